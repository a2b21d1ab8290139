#pragma once
// The shoot shown at the top of the registration windows: its name and
// dates in sunken value labels under their captions.
#include <QString>
#include <QVariant>

class QGridLayout;
class QLabel;
class QWidget;

namespace vl {

class Recordset;

// A stored date as these windows show it, "M/d/yyyy" whatever the machine's
// locale; empty for no date.
QString shootDateText(const QVariant& stored);

// The three value labels of a window's shoot header.
struct ShootHeader {
    QLabel* shootName = nullptr;
    QLabel* startDate = nullptr;
    QLabel* endDate = nullptr;
};

// Where the header puts the shoot's name: beside the dates, taking twice the
// width of a date, or on a line of its own over them, for a window whose
// column is too narrow for a long name and both dates side by side.
enum class ShootNamePlace { BesideDates, OverDates };

// Captions "Shoot Name", "Start Date", "End Date" over the labels
// lblShootName, lblStartDate and lblEndDate, the name placed as given. The
// window puts the grid into its layout.
QGridLayout* shootHeaderRow(QWidget* parent, ShootHeader& header,
                            ShootNamePlace namePlace = ShootNamePlace::BesideDates);

// Opens the shoot's row into shoot and shows its name and dates in the
// header, the window's caption becoming "<captionPrefix><name>". When there
// is no such shoot the row is closed, the header left empty, the caption set
// to bareCaption, and the answer is false; the caller reports it with
// ShowShootNotFound.
bool ShowShootHeader(QWidget* window, const ShootHeader& header, Recordset& shoot, const QString& gShootKey,
                     const QString& bareCaption, const QString& captionPrefix);

// "Shoot Record not found!"
void ShowShootNotFound();

} // namespace vl
