#include "platform/ui/gridsetup.h"

#include "platform/errorlog.h"
#include "platform/recordset.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/placement.h"

#include <QFontMetricsF>
#include <QWidget>
#include <cmath>

namespace vl {

namespace {
constexpr const char* kUnit = "modGridUtil";
}

double TextWidthTwips(const QWidget* form, const QString& text)
{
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
        QList<double> natural(grid->columnCount(), 0.0);
        double total = 0;
        for (int c = 0; c < grid->columnCount(); ++c) {
            if (!grid->columnVisible(c))
                continue;
            const FieldInfo& f = rs.field(grid->dataField(c));
            const int size = isDateType(f.type) ? 12 : f.definedSize;
            const int letters = std::max(size, int(grid->columnCaption(c).size())) + 2;
            natural[c] = TextWidthTwips(form, QString(letters, QLatin1Char('X')));
            total = std::round(total + natural[c]);
        }
        if (total <= 0)
            return;
        for (int c = 0; c < grid->columnCount(); ++c) {
            if (grid->columnVisible(c))
                grid->setColumnWidth(c, usable * natural[c] / total);
        }
    });
}

} // namespace vl
