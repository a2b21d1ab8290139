/*
 * Builds and fills the shoot header that the registration windows share. shootHeaderRow makes the
 * three value labels and lays them out under captions; ShowShootHeader opens the shoot's row and
 * writes its name and dates into those labels and the caption; ShowShootNotFound reports a failed
 * open. A window calls shootHeaderRow once while it is being built and ShowShootHeader on each
 * load, with the ShootHeader struct carrying the labels from one call to the other.
 */
#include "registration/ui/shootheader.h"

#include "platform/messages.h"
#include "platform/recordset.h"
#include "platform/ui/editorkit.h"
#include "registration/registrationdata.h"

#include <QDateTime>
#include <QGridLayout>
#include <QLabel>

namespace vl {

QString shootDateText(const QVariant& stored)
{
    // A value that does not convert to a valid date-time, such as a null date, gives an invalid
    // QDateTime and so an empty text rather than a wrong date.
    const QDateTime dt = stored.toDateTime();
    return dt.isValid() ? dt.date().toString(QStringLiteral("M/d/yyyy")) : QString();
}

QGridLayout* shootHeaderRow(QWidget* parent, ShootHeader& header, ShootNamePlace namePlace)
{
    header.shootName = editorkit::valueLabel(parent, "lblShootName");
    header.startDate = editorkit::valueLabel(parent, "lblStartDate");
    header.endDate = editorkit::valueLabel(parent, "lblEndDate");
    auto* top = new QGridLayout;
    // OverDates: the name spans both columns on rows 0 and 1, and the dates sit on rows 2 and 3 in
    // two equal columns.
    if (namePlace == ShootNamePlace::OverDates) {
        top->addWidget(new QLabel(QStringLiteral("Shoot Name"), parent), 0, 0, 1, 2);
        top->addWidget(header.shootName, 1, 0, 1, 2);
        top->addWidget(new QLabel(QStringLiteral("Start Date"), parent), 2, 0);
        top->addWidget(new QLabel(QStringLiteral("End Date"), parent), 2, 1);
        top->addWidget(header.startDate, 3, 0);
        top->addWidget(header.endDate, 3, 1);
        top->setColumnStretch(0, 1);
        top->setColumnStretch(1, 1);
        return top;
    }
    top->addWidget(new QLabel(QStringLiteral("Shoot Name"), parent), 0, 0);
    top->addWidget(new QLabel(QStringLiteral("Start Date"), parent), 0, 1);
    top->addWidget(new QLabel(QStringLiteral("End Date"), parent), 0, 2);
    top->addWidget(header.shootName, 1, 0);
    top->addWidget(header.startDate, 1, 1);
    top->addWidget(header.endDate, 1, 2);
    // Stretch 2:1:1 gives the name half the width; 600 spare pixels split 300, 150, 150.
    top->setColumnStretch(0, 2);
    top->setColumnStretch(1, 1);
    top->setColumnStretch(2, 1);
    return top;
}

bool ShowShootHeader(QWidget* window, const ShootHeader& header, Recordset& shoot, const QString& gShootKey,
                     const QString& bareCaption, const QString& captionPrefix)
{
    // The bare caption and empty labels are set before the open, so a failed open leaves nothing
    // of the shoot shown before.
    window->setWindowTitle(bareCaption);
    header.shootName->clear();
    header.startDate->clear();
    header.endDate->clear();
    if (!OpenShootRow(shoot, gShootKey)) {
        shoot.close();
        return false;
    }
    const QString name = shoot.text(QStringLiteral("ShootName"));
    window->setWindowTitle(captionPrefix + name);
    header.shootName->setText(name);
    header.startDate->setText(shootDateText(shoot.value(QStringLiteral("StartDate"))));
    header.endDate->setText(shootDateText(shoot.value(QStringLiteral("EndDate"))));
    return true;
}

void ShowShootNotFound()
{
    ShowWarning(QStringLiteral("Shoot Record not found!"), QStringLiteral("Error Opening Shoot Record"));
}

} // namespace vl
