/*
 * Sets the common options of the read-only list grids and sizes their visible columns. Each column
 * first gets a share of the grid's usable width in proportion to a natural width measured in the
 * form's font. When the grid sits in a layout, a second pass holds any column that falls below its
 * least width at that width. The columns not held then share what is left, and the pass repeats
 * until no column falls short. Each procedure runs inside Trap under this unit's name, and a null
 * grid or form raises ObjectRequired.
 */
#include "platform/ui/gridsetup.h"

#include "platform/errorlog.h"
#include "platform/recordset.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/placement.h"
#include "platform/ui/textfit.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QLayout>
#include <QStyle>
#include <QTableView>
#include <QWidget>
#include <cmath>

namespace vl {

namespace {
constexpr const char* kUnit = "modGridUtil";
}

double TextWidthTwips(const QWidget* form, const QString& text)
{
    // The text's pixel advance in the form's font, multiplied by TwipsPerPixel.
    return QFontMetricsF(form->font()).horizontalAdvance(text) * TwipsPerPixel;
}

void SetGridDefaults(DbGrid* grid)
{
    Trap(kUnit, "SetGridDefaults", [&] {
        if (!grid)
            vl::raise(err::ObjectRequired, QStringLiteral("Object required"));
        grid->setAllowUpdate(false);
        grid->setMarqueeUnique(true);
        grid->setMarqueeStyle(0, DbGrid::HighlightRow);
        grid->setRecordSelectors(0, false);
        grid->setPartialRightColumn(0, true);
        grid->setExtendRightColumn(0, true);
        grid->setAllowColSelect(0, false);
    });
}

void SetProportionalColumnWidths(QWidget* form, DbGrid* grid, const Recordset& rs)
{
    Trap(kUnit, "SetProportionalColumnWidths", [&] {
        if (!form || !grid)
            vl::raise(err::ObjectRequired, QStringLiteral("Object required"));
        // A grid narrower than the margin leaves nothing to share.
        const double usable = std::max(0.0, std::round(double(grid->widthTwips()) - 285));
        // Hidden columns keep a natural width of 0, so they add nothing to total, and their zero
        // share is never set.
        QList<double> natural(grid->columnCount(), 0.0);
        double total = 0;
        for (int c = 0; c < grid->columnCount(); ++c) {
            if (!grid->columnVisible(c))
                continue;
            const FieldInfo& f = rs.field(grid->dataField(c));
            // A date field counts as 12 characters whatever its defined size; a 30-character field
            // captioned Name gets 32 letters of X.
            const int size = isDateType(f.type) ? 12 : f.definedSize;
            const int letters = std::max(size, int(grid->columnCaption(c).size())) + 2;
            natural[c] = TextWidthTwips(form, QString(letters, QLatin1Char('X')));
            total = std::round(total + natural[c]);
        }
        // With no visible column nothing is set, and every width stays as it was.
        if (total <= 0)
            return;
        QList<double> width(grid->columnCount(), 0.0);
        for (int c = 0; c < grid->columnCount(); ++c)
            width[c] = usable * natural[c] / total;
        // A grid in a window's layout keeps room for every caption in the
        // header's font, and for the text of its rows; the other columns
        // share what is left in proportion.
        // (A grid not yet given its width, narrower than all captions
        // together, keeps the plain shares until it is.)
        if (grid->parentWidget() && grid->parentWidget()->layout() && grid->view()) {
            const QHeaderView* header = grid->view()->horizontalHeader();
            const QFontMetricsF hm(header->font());
            const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            QList<double> leastWidth(grid->columnCount(), 0.0);
            for (int c = 0; c < grid->columnCount(); ++c) {
                if (!grid->columnVisible(c))
                    continue;
                // The caption's pixels plus the header margin on both sides and one pixel, rounded
                // up.
                const double caption = std::ceil(hm.horizontalAdvance(grid->columnCaption(c)) + 2 * margin + 1);
                leastWidth[c] = std::max(caption, double(ui::ColumnNeed(grid, c))) * TwipsPerPixel;
            }
            auto least = [&](int c) { return leastWidth[c]; };
            double allCaptions = 0;
            for (int c = 0; c < grid->columnCount(); ++c)
                if (grid->columnVisible(c))
                    allCaptions += least(c);
            QList<bool> held(grid->columnCount(), false);
            // Runs only when all least widths fit in usable; each further pass holds at least one
            // more column, so the loop ends. Example: usable 3000, naturals 1000 and 2000, least
            // widths 1200 and 500. Pass one gives 1000 and 2000 and holds the first at 1200. Pass
            // two shares the remaining 1800 to the second column, which stays above its 500.
            for (bool again = allCaptions <= usable; again;) {
                again = false;
                double room = usable;
                double share = 0;
                for (int c = 0; c < grid->columnCount(); ++c) {
                    if (!grid->columnVisible(c))
                        continue;
                    if (held[c])
                        room -= width[c];
                    else
                        share = std::round(share + natural[c]);
                }
                for (int c = 0; c < grid->columnCount(); ++c) {
                    if (!grid->columnVisible(c) || held[c])
                        continue;
                    width[c] = share > 0 ? std::max(0.0, room) * natural[c] / share : 0;
                    if (width[c] < least(c)) {
                        width[c] = least(c);
                        held[c] = true;
                        again = true;
                    }
                }
            }
        }
        for (int c = 0; c < grid->columnCount(); ++c) {
            if (grid->columnVisible(c))
                grid->setColumnWidth(c, width[c]);
        }
    });
}

} // namespace vl
