// The shooter picker at the size of a large organisation's roster: opening
// it, and one keystroke of the type-ahead filter with the repaint that
// follows, each beside a bare QTableView over a QStandardItemModel (with a
// QSortFilterProxyModel for the filter) of the same rows. Keys are typed
// only once the window is shown and has painted, and each key is timed
// until the event loop has painted the list again: "paints_per_key" says
// how often the list was painted per key: below 1 the figure leaves out
// what the user waits for. Target: within 16 ms a key.
#include "benchmain.h"
#include "benchwindows.h"
#include "platform/connection.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/recordpicker.h"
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
constexpr int Shooters = 20000;
const QString Columns = QStringLiteral("LastName|Last Name;FirstName|First Name;City|City");
const QString Sql = QStringLiteral("SELECT gShooterKey, LastName, FirstName, City FROM BenchShooter ORDER BY LastName");
// Three letters typed, then taken back: six keystrokes that end where they began.
const QList<int> Cycle{'s', 'm', 'i', Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace};

std::unique_ptr<test::ProgramFolder> g_folder;

void makeRoster()
{
    g_folder = std::make_unique<test::ProgramFolder>();
    db::exec(QStringLiteral("CREATE TABLE BenchShooter (gShooterKey TEXT(38) PRIMARY KEY, LastName TEXT(30), "
                            "FirstName TEXT(20), City TEXT(30))"));
    const QStringList heads{"Smi", "Joh", "Wil", "Bro", "Jon", "Mil", "Dav", "Gar", "Rod", "Mar",
                            "Her", "Lop", "Gon", "And", "Tho", "Tay", "Moo", "Jac", "Whi", "Har",
                            "Cla", "Lew", "Rob", "Wal", "You", "All", "Kin", "Wri", "Sco", "Tor",
                            "Ngu", "Hil", "Flo", "Gre", "Ada", "Nel", "Bak", "Hal", "Riv", "Cam"};
    const QStringList tails{"th", "nson", "liams", "wn", "es", "ler", "is", "cia", "riguez", "tinez",
                            "nandez", "ez", "zalez", "erson", "mas", "lor", "re", "kson", "te", "ris"};
    db::Transaction t;
    for (int i = 0; i < Shooters; ++i) {
        const QString last = heads[i % heads.size()] + tails[(i / heads.size()) % tails.size()] +
                             (i % 3 == 0 ? QStringLiteral("'s") : QString());
        db::exec(QStringLiteral("INSERT INTO BenchShooter VALUES (?, ?, ?, ?)"),
                 {QStringLiteral("{K%1}").arg(i), last, QStringLiteral("First%1").arg(i % 997),
                  QStringLiteral("City%1").arg(i % 311)});
    }
    t.commit();
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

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
    for (auto _ : state) {
        whenShown([](QWidget* dlg) { settle(dlg); });
        frmSelectList::SelectRecordFromQuery({}, QStringLiteral("Select a Shooter"), QStringLiteral("Shooters"), Sql,
                                             QStringLiteral("gShooterKey"), Columns, false);
    }
}

void BM_BareOpen(benchmark::State& state)
{
    for (auto _ : state) {
        QStandardItemModel model(0, 3);
        QSqlQuery q = db::exec(Sql);
        int r = 0;
        model.setRowCount(Shooters);
        while (q.next()) {
            for (int c = 0; c < 3; ++c)
                model.setItem(r, c, new QStandardItem(q.value(c + 1).toString()));
            ++r;
        }
        QTableView view;
        view.setModel(&model);
        view.resize(360, 200);
        view.show();
        settle(&view);
    }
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
    frmSelectList::SelectRecordFromQuery({}, QStringLiteral("Select a Shooter"), QStringLiteral("Shooters"), Sql,
                                         QStringLiteral("gShooterKey"), Columns, false);
}

void BM_BareKeystroke(benchmark::State& state)
{
    QStandardItemModel model(Shooters, 3);
    QSqlQuery q = db::exec(Sql);
    for (int r = 0; q.next(); ++r)
        for (int c = 0; c < 3; ++c)
            model.setItem(r, c, new QStandardItem(q.value(c + 1).toString()));
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setFilterKeyColumn(0);
    QWidget w;
    auto* box = new QLineEdit(&w);
    auto* view = new QTableView(&w);
    view->setGeometry(0, 30, 360, 200);
    view->setModel(&proxy);
    QObject::connect(box, &QLineEdit::textChanged, &proxy, [&proxy](const QString& text) {
        proxy.setFilterRegularExpression(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(text),
                                                            QRegularExpression::CaseInsensitiveOption));
    });
    w.resize(360, 240);
    w.show();
    settle(&w);
    box->setFocus();
    PaintCounter counter(view->viewport());
    int i = 0;
    for (auto _ : state)
        typeNext(box, i++);
    reportPaints(state, counter);
}

BENCHMARK(BM_PickerOpen)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareOpen)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PickerKeystroke)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_BareKeystroke)->Unit(benchmark::kMillisecond)->Iterations(600);
} // namespace

int main(int argc, char** argv)
{
    offscreenUnlessSet();
    QApplication app(argc, argv);
    makeRoster();
    runBenchmarks(argc, argv);
    g_folder.reset();
    return 0;
}
