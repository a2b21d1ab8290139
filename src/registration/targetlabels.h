#pragma once
// Target labels: one row of the work table TargetLabels per target of the
// chosen aggs, relays and benches, printed through "TargetLabels.rpt" onto
// sheets of 3 x 10 labels.
#include <QString>
#include <QStringList>

namespace vl {

// The agg list of the label window: gAggKey and AggDesc ("Abbrev -
// Description") of the shoot's aggs (bound value: the shoot key), by
// distance and abbreviation.
QString TargetLabelsAggListQuery();

// "H-207-3": the first letter of the agg type's abbreviation, the
// competitor number of the relay and bench, and "W" for the warm-up (match
// 0) or the match number.
QString TargetLabelText(const QString& abbrev, int relay, int bench, int match);

// The first failed check of the four range boxes (texts as typed), in the
// window's order; field names the box that gets the focus. Empty title: the
// range is good.
struct TargetLabelRangeFault {
    QString title;
    QString message;
    QString field; // "txtFromRelay", "txtToRelay", "txtFirstBench", "txtLastBench"
    bool ok() const { return title.isEmpty(); }
};
TargetLabelRangeFault CheckTargetLabelRange(const QString& fromRelay, const QString& toRelay,
                                            const QString& firstBench, const QString& lastBench);

// Empties TargetLabels and writes the labels of the aggs, in the order
// given, each agg's matches (warm-up first when it has one), relays and
// benches; ShootName holds the shoot name, two blanks and the agg type's
// abbreviation. One transaction: a failure (reported under frmTargetLabels,
// BuildTargetLabels) leaves the labels built before. Answers the rows
// written, or -1 after a failure.
int BuildTargetLabels(const QString& shootName, const QStringList& aggKeys, int fromRelay, int toRelay,
                      int firstBench, int lastBench);

} // namespace vl
