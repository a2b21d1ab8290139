#include "registration/ui/shootheader.h"

#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>

namespace vl {

QLabel* valueLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

QString shootDateText(const QVariant& stored)
{
    const QDateTime dt = stored.toDateTime();
    return dt.isValid() ? dt.date().toString(QStringLiteral("M/d/yyyy")) : QString();
}

QGridLayout* shootHeaderRow(QWidget* parent, QLabel*& shootName, QLabel*& startDate, QLabel*& endDate)
{
    shootName = valueLabel(parent, "lblShootName");
    startDate = valueLabel(parent, "lblStartDate");
    endDate = valueLabel(parent, "lblEndDate");
    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Shoot Name"), parent), 0, 0);
    top->addWidget(new QLabel(QStringLiteral("Start Date"), parent), 0, 1);
    top->addWidget(new QLabel(QStringLiteral("End Date"), parent), 0, 2);
    top->addWidget(shootName, 1, 0);
    top->addWidget(startDate, 1, 1);
    top->addWidget(endDate, 1, 2);
    top->setColumnStretch(0, 2);
    top->setColumnStretch(1, 1);
    top->setColumnStretch(2, 1);
    return top;
}

} // namespace vl
