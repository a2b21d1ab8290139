// The cash-option list of a shoot.
#include "platform/recordset.h"
#include "registration/cashoption.h"
#include "registration/registrationdata.h"
#include "registrationfixture.h"

#include <QtTest>
#include <memory>

using namespace vl;
namespace fx = vl::test::reg;

class TestCashOption : public fx::ShootsTest {
    Q_OBJECT
private slots:
    // The three calls add three rows. Each has its own key shaped like a braced GUID, and the same
    // shooter may appear in both shoots.
    void addTestRemove()
    {
        test::MessageScope msgs;
        QVERIFY(!CashOptionShooterExists(m->amos, m->spring));
        AddCashOptionShooter(m->spring, m->amos);
        AddCashOptionShooter(m->autumn, m->amos);
        AddCashOptionShooter(m->spring, m->bart);
        QVERIFY(CashOptionShooterExists(m->amos, m->spring));
        QVERIFY(!CashOptionShooterExists(m->carl, m->spring));
        QCOMPARE(test::countOf("SELECT count(DISTINCT gCashOptionKey) FROM CashOption"), 3);
        QVERIFY(test::countOf("SELECT count(*) FROM CashOption WHERE gCashOptionKey LIKE '{%-%-%-%-%}'") == 3);

        // Only the pair amos/spring goes. Amos in autumn and Bart in spring stay.
        DeleteCashOptionShooter(m->amos, m->spring);
        QVERIFY(!CashOptionShooterExists(m->amos, m->spring));
        QVERIFY(CashOptionShooterExists(m->amos, m->autumn));
        QVERIFY(CashOptionShooterExists(m->bart, m->spring));
        // A quoted key removes nothing.
        DeleteCashOptionShooter("x' OR '1'='1", m->spring);
        // The count staying at 2 shows that the quoted key matched no row. No message is shown
        // through the whole sequence.
        QCOMPARE(test::countOf("SELECT count(*) FROM CashOption"), 2);
        QVERIFY(msgs->shown.isEmpty());
    }

    // Sorted by the name parts, not the display name.
    void listOrder()
    {
        // Sorting the displayed strings would put "Oakes, Al Jr" before "Oakes, Amos". The
        // expected order shows that the list is not sorted that way. Bart's autumn row is left out
        // of spring's list.
        for (const QString& s : {m->carl, m->amos, m->bart})
            AddCashOptionShooter(m->spring, s);
        AddCashOptionShooter(m->autumn, m->bart);
        Recordset rs;
        rs.open(CashOptionQuery(), {m->spring});
        QStringList names;
        for (; !rs.eof(); rs.moveNext())
            names << rs.value("ShooterName").toString();
        QCOMPARE(names, QStringList({"Brand, Bo", "Oakes, Amos", "Oakes, Al Jr"}));
    }

    // The picker: registered shooters of the shoot, each once; without an
    // address row with empty city and state.
    void pickerListsRegisteredShootersOnce()
    {
        // The last argument adds Ned with no address row. Bart is registered only in autumn, so
        // spring's picker has two rows. The Nowhere row comes first, with a null City.
        fx::addShooter(fx::key('B', 9), "Nowhere", "Ned", {}, {}, false);
        QVERIFY(RegisterShooter(m->spring, m->amos));
        QVERIFY(RegisterShooter(m->spring, fx::key('B', 9)));
        QVERIFY(RegisterShooter(m->autumn, m->bart));
        Recordset rs;
        rs.open(CashOptionPickerQuery(), {m->spring});
        QCOMPARE(rs.recordCount(), 2);
        QCOMPARE(rs.value("LastName").toString(), QStringLiteral("Nowhere"));
        QVERIFY(rs.isNull("City"));
        rs.moveNext();
        QCOMPARE(rs.value("LastName").toString(), QStringLiteral("Oakes"));
        QCOMPARE(rs.value("City").toString(), QStringLiteral("Ames"));
    }

    // Removing the registration leaves the cash-option row; deleting the
    // shooter takes it.
    void rowOutlivesRegistrationNotShooter()
    {
        QVERIFY(RegisterShooter(m->spring, m->amos));
        AddCashOptionShooter(m->spring, m->amos);
        // Removing the registration alone does not take the cash-option row away. Deleting the
        // Shooter row does.
        RemoveShooterRegistration(m->spring, m->amos);
        QVERIFY(CashOptionShooterExists(m->amos, m->spring));
        db::exec("DELETE FROM Shooter WHERE gShooterKey = ?", {m->amos});
        QVERIFY(!CashOptionShooterExists(m->amos, m->spring));
    }
};

QTEST_GUILESS_MAIN(TestCashOption)
#include "tst_cashoption.moc"
