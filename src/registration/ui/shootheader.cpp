#include "registration/ui/shootheader.h"

#include "platform/ui/editorkit.h"

#include <QDateTime>
#include <QGridLayout>
#include <QLabel>

namespace vl {

QString shootDateText(const QVariant& stored)
{
    const QDateTime dt = stored.toDateTime();
    return dt.isValid() ? dt.date().toString(QStringLiteral("M/d/yyyy")) : QString();
}

QGridLayout* shootHeaderRow(QWidget* parent, QLabel*& shootName, QLabel*& startDate, QLabel*& endDate)
{
    shootName = editorkit::valueLabel(parent, "lblShootName");
    startDate = editorkit::valueLabel(parent, "lblStartDate");
    endDate = editorkit::valueLabel(parent, "lblEndDate");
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
