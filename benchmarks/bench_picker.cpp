// The Add Shooter picker of the registration window with 300, 3,000 and
// 10,000 shooters on file: its own query in the order of names, opened and
// painted, beside the same rows in the plain case-insensitive order in a
// bare QTableView over a list of texts, painted; and the two queries alone,
// read whole into a recordset. Target: the picker within 1.3 times the bare table.
//
// Then one keystroke of the type-ahead filter with the repaint that
// follows, beside the bare table with a QSortFilterProxyModel. Keys are
// typed only once the window is shown and has painted, and each key is
// timed until the event loop has painted the list again: "paints_per_key"
// says how often the list was painted per key: below 1 the figure leaves
// out what the user waits for. Target: within 16 ms a key.
#include "benchmain.h"
#include "benchroster.h"
#include "benchwindows.h"
#include "platform/connection.h"
#include "platform/recordset.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/recordpicker.h"
#include "registration/registrationdata.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

using namespace vl;
using namespace vl::bench;

namespace {
// The columns of the registration window's Add Shooter picker.
const QString Columns =
    QStringLiteral("LastName|Last Name;FirstName|First Name;MiddleName|Middle Name;NickName|Nickname;"
                   "Suffix|Suffix;KelvoId|KELVO Id;City|City;State|State");
const QStringList Fields{"LastName", "FirstName", "MiddleName", "NickName", "Suffix", "KelvoId", "City", "State"};
// Three letters typed, then taken back: six keystrokes that end where they began.
const QList<int> Cycle{'s', 'm', 'i', Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace};

std::unique_ptr<test::ProgramFolder> g_folder;
int g_onFile = 0;
// The picker's size as it opened: the bare table is painted as large.
QSize g_pickerSize(600, 300);

// The roster holds exactly the shooters asked for.
void useRoster(benchmark::State& state)
{
    const int wanted = int(state.range(0));
    if (wanted < g_onFile) {
        db::exec(QStringLiteral("DELETE FROM Shooter"));
        db::exec(QStringLiteral("DELETE FROM ShooterAddress"));
        g_onFile = 0;
    }
    addRoster(g_onFile, wanted);
    g_onFile = wanted;
}

QString pickerSql()
{
    return ShooterPickerQuery();
}

// The picker's rows in the plain order: the same statement up to its order.
QString plainSql()
{
    const QString sql = ShooterPickerQuery();
    return sql.left(sql.indexOf(QStringLiteral(" ORDER BY "))) +
           QStringLiteral(" ORDER BY LastName COLLATE NOCASE, FirstName COLLATE NOCASE");
}

QString pick()
{
    return frmSelectList::SelectRecordFromQuery({}, QStringLiteral("Select a Shooter"), QStringLiteral("Shooters"),
                                                pickerSql(), QStringLiteral("gShooterKey"), Columns, true, true);
}

// The rows of the plain order in a model, as the bare table shows them.
void fillModel(QStandardItemModel& model)
{
    Recordset rs;
    rs.open(plainSql(), {}, CursorType::Static, LockType::ReadOnly);
    model.setColumnCount(int(Fields.size()));
    model.setRowCount(rs.recordCount());
    for (int r = 0; !rs.eof(); rs.moveNext(), ++r)
        for (int c = 0; c < Fields.size(); ++c)
            model.setItem(r, c, new QStandardItem(rs.text(Fields[c])));
}

// Runs act on the picker once it is shown, then closes it.
void whenShown(std::function<void(QWidget*)> act)
{
    whenModalShown([act = std::move(act)](QWidget* modal) {
        act(modal);
        static_cast<QDialog*>(modal)->reject();
    });
}

void BM_PickerOpen(benchmark::State& state)
{
    useRoster(state);
    for (auto _ : state) {
        whenShown([](QWidget* dlg) {
            settle(dlg);
            g_pickerSize = dlg->size();
        });
        pick();
    }
}

void BM_BareOpen(benchmark::State& state)
{
    useRoster(state);
    for (auto _ : state)
        if (paintBareRows(plainSql(), Fields, g_pickerSize) != g_onFile)
            state.SkipWithError("the table does not list every shooter");
}

void readWhole(benchmark::State& state, const QString& sql)
{
    useRoster(state);
    for (auto _ : state) {
        Recordset rs;
        rs.open(sql, {}, CursorType::Static, LockType::ReadOnly);
        if (rs.recordCount() != g_onFile)
            state.SkipWithError("the query does not list every shooter");
    }
}

void BM_PickerQuery(benchmark::State& state)
{
    readWhole(state, pickerSql());
}

void BM_PlainQuery(benchmark::State& state)
{
    readWhole(state, plainSql());
}

// Types the i-th key of the cycle into the box, and lets the event loop do
// what follows (the filter, a layout it may put off, the repaint).
void typeNext(QLineEdit* box, int i)
{
    const int key = Cycle[i % Cycle.size()];
    if (key == Qt::Key_Backspace)
        QTest::keyClick(box, Qt::Key_Backspace);
    else
        QTest::keyClick(box, char(key));
    for (int round = 0; round < 3; ++round)
        QApplication::processEvents();
}

void reportPaints(benchmark::State& state, const PaintCounter& counter)
{
    state.counters["paints_per_key"] = double(counter.paints) / double(state.iterations());
}

void BM_PickerKeystroke(benchmark::State& state)
{
    useRoster(state);
    whenShown([&state](QWidget* dlg) {
        settle(dlg);
        auto* box = dlg->findChild<QLineEdit*>(QStringLiteral("txtField0"));
        auto* grid = dlg->findChild<DbGrid*>(QStringLiteral("dbg"));
        box->setFocus();
        PaintCounter counter(grid->view(0)->viewport());
        int i = 0;
        for (auto _ : state) {
            typeNext(box, i++);
            if (i == 1)
                state.counters["rows_after_s"] = grid->rowCount();
            if (i == 3)
                state.counters["rows_after_smi"] = grid->rowCount();
        }
        state.counters["rows_after_cycle"] = grid->rowCount();
        reportPaints(state, counter);
    });
    pick();
}

void BM_BareKeystroke(benchmark::State& state)
{
    useRoster(state);
    QStandardItemModel model;
    fillModel(model);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setFilterKeyColumn(0);
    QWidget w;
    auto* box = new QLineEdit(&w);
    auto* view = new QTableView(&w);
    view->setGeometry(0, 30, 600, 270);
    view->setModel(&proxy);
    QObject::connect(box, &QLineEdit::textChanged, &proxy, [&proxy](const QString& text) {
        proxy.setFilterRegularExpression(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(text),
                                                            QRegularExpression::CaseInsensitiveOption));
    });
    w.resize(600, 300);
    w.show();
    settle(&w);
    box->setFocus();
    PaintCounter counter(view->viewport());
    int i = 0;
    for (auto _ : state)
        typeNext(box, i++);
    reportPaints(state, counter);
}

// Each size opened in the picker and then bare, so that both meet the same
// file in the same state of the machine.
void sizes(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)->MinTime(1.0);
}
BENCHMARK(BM_PickerOpen)->Apply(sizes)->Arg(300);
BENCHMARK(BM_BareOpen)->Apply(sizes)->Arg(300);
BENCHMARK(BM_PickerQuery)->Apply(sizes)->Arg(300);
BENCHMARK(BM_PlainQuery)->Apply(sizes)->Arg(300);
BENCHMARK(BM_PickerOpen)->Apply(sizes)->Arg(3000);
BENCHMARK(BM_BareOpen)->Apply(sizes)->Arg(3000);
BENCHMARK(BM_PickerQuery)->Apply(sizes)->Arg(3000);
BENCHMARK(BM_PlainQuery)->Apply(sizes)->Arg(3000);
BENCHMARK(BM_PickerOpen)->Apply(sizes)->Arg(10000);
BENCHMARK(BM_BareOpen)->Apply(sizes)->Arg(10000);
BENCHMARK(BM_PickerQuery)->Apply(sizes)->Arg(10000);
BENCHMARK(BM_PlainQuery)->Apply(sizes)->Arg(10000);
BENCHMARK(BM_PickerKeystroke)->Unit(benchmark::kMillisecond)->Iterations(600)->Arg(10000);
BENCHMARK(BM_BareKeystroke)->Unit(benchmark::kMillisecond)->Iterations(600)->Arg(10000);
} // namespace

int main(int argc, char** argv)
{
    offscreenUnlessSet();
    QApplication app(argc, argv);
    g_folder = std::make_unique<test::ProgramFolder>();
    runBenchmarks(argc, argv);
    g_folder.reset();
    return 0;
}
