// Every window of the program, opened as the user opens it, against the
// fonts of this platform: no caption wider than its control, no child
// outside its window, no window larger than the screen's work area.
// A new window needs one row in the table of openers.
#include "platform/connection.h"
#include "platform/ui/application.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/folderchooser.h"
#include "platform/ui/forms.h"
#include "platform/ui/textfit.h"
#include "platform/ui/inputprompt.h"
#include "platform/ui/placement.h"
#include "platform/ui/waitmessage.h"
#include "setup/ui/membershipdialog.h"
#include "setup/ui/orgwindow.h"
#include "setup/ui/rangewindow.h"
#include "setup/ui/shooterpopup.h"
#include "setup/ui/shooterwindow.h"
#include "setup/ui/shootwindow.h"
#include "shell/ui/aboutbox.h"
#include "shell/ui/maincommands.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/splash.h"
#include "uitestsupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextDocument>

using namespace vl;

namespace {

QString where(const QWidget* w)
{
    QString n = w->objectName();
    if (n.isEmpty())
        n = QString::fromLatin1(w->metaObject()->className());
    return n;
}

// True for widgets that a scroll area moves about (grid cells, editors).
bool insideScrolledPart(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()))
            if (area->viewport() == p)
                return true;
    }
    return false;
}

// What does not fit in the window as it is shown now.
QStringList fitProblems(QWidget* window)
{
    QStringList out;
    const QRect work = window->screen()->availableGeometry();
    const QSize outer = window->frameGeometry().size();
    if (outer.width() > work.width() || outer.height() > work.height())
        out << QStringLiteral("%1: %2x%3 is larger than the work area %4x%5")
                   .arg(where(window))
                   .arg(outer.width())
                   .arg(outer.height())
                   .arg(work.width())
                   .arg(work.height());
    const QRect inside = window->rect();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || insideScrolledPart(w, window) || w->isWindow())
            continue;
        if (qobject_cast<QMdiSubWindow*>(w))
            continue;
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!inside.contains(r))
            out << QStringLiteral("%1: %2,%3 %4x%5 lies outside %6 (%7x%8)")
                       .arg(where(w))
                       .arg(r.x())
                       .arg(r.y())
                       .arg(r.width())
                       .arg(r.height())
                       .arg(where(window))
                       .arg(inside.width())
                       .arg(inside.height());
        const QFontMetrics fm(w->font());
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->text().isEmpty() || Qt::mightBeRichText(l->text()))
                continue;
            const QString text = l->textFormat() == Qt::PlainText ? l->text() : ui::PlainCaption(l->text());
            const QRect c = l->contentsRect();
            const int need = l->wordWrap() ? l->heightForWidth(l->width()) : fm.horizontalAdvance(text);
            const int have = l->wordWrap() ? l->height() : c.width();
            if (need > have || fm.height() > c.height())
                out << QStringLiteral("%1: \"%2\" needs %3, has %4 (height %5 of %6)")
                           .arg(where(l), text)
                           .arg(need)
                           .arg(have)
                           .arg(fm.height())
                           .arg(c.height());
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (b->text().isEmpty())
                continue;
            const QString text = ui::PlainCaption(b->text());
            int need = fm.horizontalAdvance(text);
            if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
                need += b->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) +
                        b->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
            else
                need += 6; // the button's frame
            if (need > b->width() || fm.height() > b->height())
                out << QStringLiteral("%1: \"%2\" needs %3x%4, has %5x%6")
                           .arg(where(b), text)
                           .arg(need)
                           .arg(fm.height())
                           .arg(b->width())
                           .arg(b->height());
        } else if (auto* t = qobject_cast<QTableView*>(w)) {
            QHeaderView* h = t->horizontalHeader();
            if (!h->isVisible())
                continue;
            const QFontMetrics hm(h->font());
            const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
            for (int s = 0; s < h->count(); ++s) {
                if (h->isSectionHidden(s) || !h->model())
                    continue;
                const QString caption = h->model()->headerData(s, Qt::Horizontal).toString();
                const int need = hm.horizontalAdvance(caption) + 2 * margin;
                if (need > h->sectionSize(s))
                    out << QStringLiteral("%1: header \"%2\" needs %3, has %4")
                               .arg(where(t->parentWidget() ? t->parentWidget() : t), caption)
                               .arg(need)
                               .arg(h->sectionSize(s));
            }
        }
    }
    return out;
}

// Checks the window, and each page of its tab controls in turn.
QStringList fitProblemsOnEveryPage(QWidget* window)
{
    QStringList out = fitProblems(window);
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == was)
                continue;
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            out << fitProblems(window);
        }
        tabs->setCurrentIndex(was);
    }
    out.removeDuplicates();
    return out;
}

// How a window is opened: by a call that shows it modally (checked while it
// waits) or by one that leaves it open.
struct Opener {
    bool modal = false;
    std::function<void()> open;
    QString form; // modeless: the window's name
};

QMap<QString, Opener>& openers()
{
    static QMap<QString, Opener> table;
    return table;
}

void add(const char* row, bool modal, std::function<void()> open, const char* form = "")
{
    openers().insert(QString::fromLatin1(row), {modal, std::move(open), QString::fromLatin1(form)});
}

QAction* mainMenu(const char* name)
{
    return static_cast<frmMain*>(mainWindow())->menuItem(QString::fromLatin1(name));
}

void fillOpeners()
{
    if (!openers().isEmpty())
        return;
    // The frame and the shared dialogs.
    add("main window", false, [] {}, "frmMain");
    add("splash", false, [] { new frmSplash; }, "frmSplash");
    add("about box", true, [] { frmAbout::ShowModal(); });
    add("wait message", false, [] { frmUserMsg::ShowForm(QStringLiteral("Please wait while the shoot is exported..."),
                                                         QStringLiteral("Exporting")); },
        "frmUserMsg");
    add("input prompt", true, [] {
        frmGetInput::GetInput(QStringLiteral("S"), 50, QStringLiteral("Enter the name of the combination agg:"),
                              QString(), QStringLiteral("Combination Agg"));
    });
    add("folder chooser", true, [] { frmSelectFolder::SelectFolder(QDir::tempPath(), QStringLiteral("Export Folder")); });
    // The record pickers, as the commands open them.
    add("shoot picker", true, [] { maincmd::PickShoot(QStringLiteral("Select a Shoot"), true); });
    add("organization picker", true, [] { mainMenu("mnuEditOrganization")->trigger(); });
    add("range picker", true, [] { mainMenu("mnuEditRange")->trigger(); });
    add("shooter picker", true, [] { mainMenu("mnuEditShooter")->trigger(); });
    // The editors.
    add("organization editor", false, [] { frmOrg::ShowForm(); }, "frmOrg");
    add("range editor", false, [] { frmRange::ShowForm(); }, "frmRange");
    add("shooter editor", false, [] { frmShooter::ShowForm(); }, "frmShooter");
    add("shoot editor", false, [] { frmShoot::ShowForm(); }, "frmShoot");
    add("shooter pop-up", true, [] { frmShooterPopup::GetNewShooter(); });
    add("membership dialog", true, [] {
        const QString shooter = QStringLiteral("{5A1E0000-0000-4000-8000-000000000001}");
        db::exec(QStringLiteral("INSERT INTO Shooter (gShooterKey, LastName, FirstName) VALUES (?, 'Kestrel', 'Ann')"),
                 {shooter});
        frmEditShooterOrg::ShowForm(shooter, db::scalar(QStringLiteral("SELECT gOrgKey FROM Org")).toString(), 6840,
                                    2775);
    });
}

void closeModals()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
            d->reject();
}

} // namespace

class TestWindowFit : public test::FreshFolderTest {
    Q_OBJECT

    void fillEach() override
    {
        db::exec(QStringLiteral("INSERT INTO Org (Abbrev, OrgName) VALUES ('NBRSA', 'Benchrest Shooters Association')"));
        m_main = new frmMain;
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
    }
    void stopEach() override
    {
        closeModals();
        // Child windows go with the main window: delete what is still there.
        test::deleteLoadedWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FreshFolderTest::stopEach();
    }

private slots:
    void everyWindowFitsItsText_data()
    {
        QTest::addColumn<QString>("row");
        fillOpeners();
        for (const QString& row : openers().keys())
            QTest::newRow(qPrintable(row)) << row;
    }

    void everyWindowFitsItsText()
    {
        QFETCH(QString, row);
        const Opener o = openers().value(row);
        test::MessageScope msgs;
        for (int i = 0; i < 4; ++i)
            msgs->answer(false);
        QStringList problems;
        bool seen = false;
        if (o.modal) {
            test::onNextModal([&](QWidget* dlg) {
                seen = true;
                QCoreApplication::processEvents();
                problems = fitProblemsOnEveryPage(dlg);
                if (auto* d = qobject_cast<QDialog*>(dlg))
                    d->reject();
            });
            o.open();
        } else {
            o.open();
            QWidget* w = forms::find(o.form);
            QVERIFY2(w, qPrintable(o.form));
            seen = true;
            QCoreApplication::processEvents();
            QWidget* frame = w->parentWidget() && qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w;
            problems = fitProblemsOnEveryPage(w);
            // A child window also fits the main window's client area.
            if (frame != w) {
                const QRect area = clientArea()->viewport()->rect();
                if (frame->width() > area.width() || frame->height() > area.height())
                    problems << QStringLiteral("%1: %2x%3 is larger than the client area %4x%5")
                                    .arg(o.form)
                                    .arg(frame->width())
                                    .arg(frame->height())
                                    .arg(area.width())
                                    .arg(area.height());
                if (frame->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint))
                    problems << QStringLiteral("%1: has minimise or maximise buttons").arg(o.form);
            }
        }
        QVERIFY(seen);
        QStringList headers;
        for (const QString& p : std::as_const(problems))
            if (p.contains(QStringLiteral(": header \"")))
                headers << p;
        for (const QString& p : std::as_const(headers))
            problems.removeAll(p);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        QVERIFY2(headers.isEmpty(), qPrintable(headers.join(QLatin1Char('\n'))));
    }

private:
    QPointer<frmMain> m_main;
};

int main(int argc, char** argv)
{
    Application app(argc, argv);
    TestWindowFit t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_windowfit.moc"
