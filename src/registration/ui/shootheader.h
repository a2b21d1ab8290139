#pragma once
// The shoot shown at the top of the registration windows: its name and
// dates in sunken value labels under their captions.
#include <QString>
#include <QVariant>

class QGridLayout;
class QLabel;
class QWidget;

namespace vl {

// A stored date as these windows show it, "M/d/yyyy" whatever the machine's
// locale; empty for no date.
QString shootDateText(const QVariant& stored);

// Captions "Shoot Name", "Start Date", "End Date" over the labels
// lblShootName, lblStartDate and lblEndDate, side by side; the name takes
// twice the width of a date. The window puts the grid into its layout.
QGridLayout* shootHeaderRow(QWidget* parent, QLabel*& shootName, QLabel*& startDate, QLabel*& endDate);

} // namespace vl
