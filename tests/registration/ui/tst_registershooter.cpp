// The single-shooter registration dialog.
#include "../registrationfixture.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/forms.h"
#include "registration/ui/registershooterdialog.h"
#include "uitestsupport.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

using namespace vl;
namespace fx = vl::test::reg;

namespace {
// Acts on the dialog while it is open; a failed check closes it.
void whileOpen(std::function<void(QWidget*)> act)
{
    // The act is registered before ShowForm is called, which is why each test calls whileOpen
    // first and checks the results after ShowForm.
    test::onNextModal([act = std::move(act)](QWidget* dlg) {
        act(dlg);
        // A failed QCOMPARE returns early from the act and can leave the dialog open; rejecting it
        // here ends the dialog so the test goes on.
        if (dlg->isVisible())
            qobject_cast<QDialog*>(dlg)->done(QDialog::Rejected);
    });
}
// The group value is held in the line edit named txtFlagRotation.
QLineEdit* groupBox(QWidget* dlg)
{
    return dlg->findChild<QLineEdit*>(QStringLiteral("txtFlagRotation"));
}
void press(QWidget* dlg, const char* name)
{
    // This requires that the dialog has a push button with that object name.
    dlg->findChild<QPushButton*>(QString::fromLatin1(name))->click();
}
} // namespace

class TestRegisterShooter : public fx::ShootsTest {
    Q_OBJECT
private slots:
    // A shooter without rows gets one per agg; Cancel with Yes takes exactly
    // those away again, with No the dialog stays.
    void newRegistrationCancelled()
    {
        // Amos has a row in Autumn only, so opening Spring for him is a new registration.
        QVERIFY(RegisterShooter(m->autumn, m->amos));
        test::MessageScope msgs;
        bool stayed = false;
        whileOpen([&](QWidget* dlg) {
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Register Shooter - Spring"));
            QCOMPARE(dlg->findChild<QLabel*>(QStringLiteral("lblShooterName"))->text(), QStringLiteral("Oakes, Amos "));
            QCOMPARE(groupBox(dlg)->text(), QStringLiteral("0"));
            // By the time the user can act, the dialog has already inserted one Matches row for
            // each of the 3 Spring aggs.
            QCOMPARE(fx::rowsOf(m->amos, m->spring), 3);
            QCOMPARE(dlg->findChild<DbGrid*>(QStringLiteral("dbgMatches"))->rowCount(), 3);
            // The first Cancel is answered No, and the dialog must still be visible afterwards;
            // the second Cancel is answered Yes.
            msgs->answer(false);
            press(dlg, "cmdCancel");
            stayed = dlg->isVisible();
            msgs->answer(true);
            press(dlg, "cmdCancel");
        });
        frmRegisterShooter::ShowForm(m->spring, m->amos);
        QVERIFY(stayed);
        QCOMPARE(msgs->last()->title, QStringLiteral("Confirm Cancel Registration"));
        QCOMPARE(msgs->last()->prompt, QStringLiteral("Cancel Registration of Oakes, Amos ?"));
        // The Yes answer deletes the 3 Spring rows, while his Autumn row stays.
        QCOMPARE(fx::rowsOf(m->amos, m->spring), 0);
        QCOMPARE(fx::rowsOf(m->amos, m->autumn), 1);
    }

    // Ok without touching the group stores none; a cleared box stores 0 on
    // all his rows of the shoot; a typed one is stored too.
    void okStoresTheGroupOnlyWhenChanged_data()
    {
        // Any value other than "-" clears the box and then types that text followed by "x".
        QTest::addColumn<QString>("typed"); // "-" leaves the box alone
        QTest::addColumn<QList<int>>("groups");
        QTest::newRow("untouched") << "-" << QList<int>{2, 5, 5};
        QTest::newRow("cleared") << "" << QList<int>{0, 0, 0};
        // "7x" stores 7 and "x" alone stores 0, so the stored values show that the typed x is not
        // kept.
        QTest::newRow("typed") << "7" << QList<int>{7, 7, 7};
    }
    void okStoresTheGroupOnlyWhenChanged()
    {
        QFETCH(QString, typed);
        QFETCH(QList<int>, groups);
        QVERIFY(RegisterShooter(m->spring, m->bart));
        QVERIFY(RegisterShooter(m->autumn, m->bart));
        // All of Bart's rows are set to 5, then the first Spring agg is set to 2; this gives {2,
        // 5, 5} when the box is left untouched.
        db::exec("UPDATE Matches SET FlagRotation = 5 WHERE gShooterKey = ?", {m->bart});
        db::exec("UPDATE Matches SET FlagRotation = 2 WHERE gAggKey = ?", {m->springAggs[0]});
        test::MessageScope msgs;
        whileOpen([&](QWidget* dlg) {
            if (typed != QLatin1String("-")) {
                groupBox(dlg)->clear();
                QTest::keyClicks(groupBox(dlg), typed + QStringLiteral("x"));
            }
            press(dlg, "cmdOk");
        });
        frmRegisterShooter::ShowForm(m->spring, m->bart);
        QList<int> stored;
        // countOf is used here to read a single FlagRotation value, not to count rows.
        for (const QString& agg : m->springAggs)
            stored << test::countOf("SELECT FlagRotation FROM Matches WHERE gAggKey = ? AND gShooterKey = ?",
                                {agg, m->bart});
        QCOMPARE(stored, groups);
        // The Autumn agg keeps its 5 in every case, which shows that Ok writes only the rows of
        // this shoot.
        QCOMPARE(test::countOf("SELECT FlagRotation FROM Matches WHERE gAggKey = ?", {m->autumnAgg}), 5);
        QCOMPARE(fx::rowsOf(m->bart, m->spring), 3);
        QVERIFY(msgs->shown.isEmpty());
    }

    // A registered shooter's Cancel after a group change asks to abandon it.
    void cancelAfterGroupChangeAsks()
    {
        QVERIFY(RegisterShooter(m->spring, m->bart));
        test::MessageScope msgs;
        whileOpen([&](QWidget* dlg) {
            // Once the group has been typed into, Cancel asks about abandoning changes; answering
            // Yes leaves the stored group at 0 and keeps all 3 of his rows.
            QTest::keyClicks(groupBox(dlg), QStringLiteral("3"));
            msgs->answer(true);
            press(dlg, "cmdCancel");
        });
        frmRegisterShooter::ShowForm(m->spring, m->bart);
        QCOMPARE(msgs->titles(), QStringList({"Confirm Abandoning Changes"}));
        QCOMPARE(GetFlagRotation(m->spring, m->bart), 0);
        QCOMPARE(fx::rowsOf(m->bart, m->spring), 3);
    }
};

QTEST_MAIN(TestRegisterShooter)
#include "tst_registershooter.moc"
