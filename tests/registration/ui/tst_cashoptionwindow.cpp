// The cash-option window.
#include "../registrationfixture.h"
#include "dialoganswers.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/forms.h"
#include "registration/cashoption.h"
#include "registration/ui/cashoptionwindow.h"
#include "uitestsupport.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <memory>

using namespace vl;
namespace fx = vl::test::reg;

namespace {
// Each helper looks the window up again through frmCashOption::instance(), so it acts on whatever
// window is current at the moment of the call.
frmCashOption* form()
{
    return frmCashOption::instance();
}
void click(const char* name)
{
    test::clickEnabled(form(), name);
}
// Gives the texts of column 0 of the first grid view, in the order the rows are shown.
QStringList listed()
{
    return test::columnTexts(form()->grid()->view(0)->model(), 0);
}
} // namespace

class TestCashOptionWindow : public test::WindowsClosedTest<fx::RegisteredShootsTest, frmCashOption> {
    Q_OBJECT
private slots:
    void addAndRemove()
    {
        // This row belongs to Autumn, so the Spring window must neither list it nor remove it.
        AddCashOptionShooter(m->autumn, m->amos);
        frmCashOption::ShowForm(m->spring);
        QCOMPARE(form()->windowTitle(), QStringLiteral("Cash Option Shooters - Spring"));
        QCOMPARE(test::child<QLabel>(form(), "lblShootName")->text(), QStringLiteral("Spring"));
        QVERIFY(listed().isEmpty());

        test::MessageScope msgs;
        // The queued answers are used in order: the button takes carl, and then Enter in the grid
        // opens the picker again and takes amos.
        test::PickerAnswers pickers;
        pickers << m->carl << m->amos;
        click("cmdAddShooter");
        // The picker offers the shoot's registered shooters; no New button.
        QCOMPARE(pickers.asked.first().args.value("showNewButton").toBool(), false);
        QCOMPARE(pickers.asked.first().args.value("params").toList(), QVariantList({m->spring}));
        // Enter in the grid opens the same picker as the Add button, and it uses the second queued
        // answer.
        QTest::keyClick(form()->grid()->view(0), Qt::Key_Return);
        QCOMPARE(listed(), QStringList({"Oakes, Amos", "Oakes, Al Jr"}));
        // Amos was added last but sorts first, and the row just added is the one made current.
        QCOMPARE(form()->grid()->row(), 0); // the added one is current

        // Adding a shooter who is already listed is refused with a message, so Spring keeps its 2
        // rows.
        pickers << m->amos;
        click("cmdAddShooter");
        QCOMPARE(msgs->last()->title, QStringLiteral("Shooter Already in Cash Option"));
        QCOMPARE(msgs->last()->prompt, QStringLiteral("Oakes, Amos  is already in the Cash Option"));
        QCOMPARE(test::countOf("SELECT count(*) FROM CashOption WHERE gShootKey = ?", {m->spring}), 2);

        // No answer is left in the queue, so the picker closes without a choice; the total stays
        // at 3, which is the two Spring rows plus the Autumn one.
        click("cmdAddShooter"); // closed without a choice
        QCOMPARE(test::countOf("SELECT count(*) FROM CashOption"), 3);

        // A No answer to the confirmation leaves the current row, Amos, in place.
        msgs->answer(false);
        click("cmdRemoveShooter");
        QCOMPARE(msgs->last()->title, QStringLiteral("Confirm Remove Shooter"));
        QCOMPARE(msgs->last()->prompt,
                 QStringLiteral("Are you sure you want to remove Oakes, Amos  from the Cash Option?"));
        QCOMPARE(listed().size(), 2);
        // Two removals that are both answered Yes empty the Spring list.
        msgs->answer(true);
        click("cmdRemoveShooter");
        msgs->answer(true);
        click("cmdRemoveShooter");
        QVERIFY(listed().isEmpty());
        // The other shoot's row stays.
        QVERIFY(CashOptionShooterExists(m->amos, m->autumn));
        // Once the list is empty, Remove shows no message at all, and ranDry must stay false.
        const int shown = int(msgs->shown.size());
        click("cmdRemoveShooter"); // empty list: nothing at all
        QCOMPARE(int(msgs->shown.size()), shown);
        QVERIFY(!msgs->ranDry);
    }

    // One window; it names the shoot it was last pointed at.
    void oneWindowForTheLastShoot()
    {
        // Bart's Spring row shows that pointing the window at Autumn reloads the list rather than
        // keeping the old one.
        AddCashOptionShooter(m->spring, m->bart);
        frmCashOption::ShowForm(m->spring);
        frmCashOption* first = form();
        frmCashOption::ShowForm(m->autumn);
        QCOMPARE(form(), first);
        QCOMPARE(form()->windowTitle(), QStringLiteral("Cash Option Shooters - Autumn"));
        QVERIFY(listed().isEmpty());
        test::MessageScope msgs;
        // No shoot has this key, so the window warns, its title loses the shoot name, and Add then
        // opens no picker.
        frmCashOption::ShowForm(fx::key('F', 1));
        QCOMPARE(msgs->last()->title, QStringLiteral("Error Opening Shoot Record"));
        QCOMPARE(form()->windowTitle(), QStringLiteral("Cash Option Shooters"));
        test::PickerAnswers pickers;
        click("cmdAddShooter");
        QVERIFY(pickers.asked.isEmpty());
    }
};

QTEST_MAIN(TestCashOptionWindow)
#include "tst_cashoptionwindow.moc"
