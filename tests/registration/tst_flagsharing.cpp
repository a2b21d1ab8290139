// Flag-sharing groups without the window: the group numbers offered, the
// members of a group, and the question before a shooter changes group.
#include "common/lookups.h"
#include "platform/recordset.h"
#include "registration/flagsharing.h"
#include "registrationfixture.h"

#include <QtTest>
#include <memory>

using namespace vl;
namespace fx = vl::test::reg;

class TestFlagSharing : public fx::RegisteredShootsTest {
    Q_OBJECT
private slots:
    // 1 to the bench count, or further when a higher group is still in use
    // in this shoot (another shoot's groups do not count).
    void groupNumbersOffered()
    {
        SetBenchCount(m->spring, 12);
        QCOMPARE(FlagGroupCount(m->spring), 12);
        SetFlagRotation(m->autumn, m->amos, 30);
        QCOMPARE(FlagGroupCount(m->spring), 12);
        SetFlagRotation(m->spring, m->bart, 14);
        QCOMPARE(FlagGroupCount(m->spring), 14);
        SetBenchCount(m->spring, 0);
        QCOMPARE(FlagGroupCount(m->spring), 14);
        SetFlagRotation(m->spring, m->bart, 0);
        QCOMPARE(FlagGroupCount(m->spring), 0);
        QCOMPARE(FlagGroupCount(fx::key('F', 1)), 0);
    }

    // Each member once (he has a row per agg), only this shoot's, only this
    // group's.
    void membersOfAGroup()
    {
        SetFlagRotation(m->spring, m->amos, 2);
        SetFlagRotation(m->spring, m->carl, 2);
        SetFlagRotation(m->spring, m->bart, 3);
        SetFlagRotation(m->autumn, m->amos, 2);
        QCOMPARE(test::countOf("SELECT count(*) FROM Matches WHERE gShooterKey = ? AND FlagRotation = 2", {m->amos}), 4);
        Recordset rs;
        OpenFlagGroup(rs, m->spring, 2);
        QStringList names;
        for (; !rs.eof(); rs.moveNext())
            names << rs.text(QStringLiteral("ShooterName"));
        names.sort();
        QCOMPARE(names, QStringList({"Oakes, Al Jr", "Oakes, Amos"}));
        OpenFlagGroup(rs, m->spring, 4);
        QVERIFY(rs.eof() && rs.bof());
    }

    // The picker offers the shoot's registered shooters only.
    void pickerOffersRegisteredShooters()
    {
        const QString dan = fx::addShooter(fx::key('B', 9), "Zed", "Dan");
        Q_UNUSED(dan);
        Recordset rs;
        rs.open(FlagSharingPickerQuery(), {m->spring});
        QStringList keys;
        for (; !rs.eof(); rs.moveNext())
            keys << rs.text(QStringLiteral("gShooterKey"));
        QCOMPARE(keys, QStringList({m->bart, m->amos, m->carl}));
    }

    void assignmentQuestion_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("ok");
        QTest::newRow("no group: no question") << 0 << false << false << true;
        QTest::newRow("in group 2, Yes") << 2 << true << true << true;
        QTest::newRow("in group 2, No") << 2 << false << true << false;
    }
    void assignmentQuestion()
    {
        QFETCH(int, group);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(bool, ok);
        SetFlagRotation(m->spring, m->amos, group);
        // His group in the other shoot plays no part.
        SetFlagRotation(m->autumn, m->amos, 7);
        test::MessageScope msgs;
        msgs->answer(answer);
        QCOMPARE(FlagAssignmentOk(m->amos, m->spring), ok);
        QCOMPARE(msgs->shown.size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(msgs->last()->title, QStringLiteral("Confirm Flag Sharing Reassignment"));
            QCOMPARE(msgs->last()->prompt,
                     QStringLiteral("Oakes, Amos is already assigned to flag sharing group 2. Do you want to "
                                    "reassign this shooter to this group?"));
        }
    }

    // A failing query is reported and the answer is True.
    void assignmentCheckErrorAnswersTrue()
    {
        test::MessageScope msgs;
        db::exec(QStringLiteral("ALTER TABLE Matches RENAME TO MatchesGone"));
        QVERIFY(FlagAssignmentOk(m->amos, m->spring));
        QCOMPARE(msgs->titles(), QStringList({"Application Error"}));
        QVERIFY(msgs->last()->prompt.startsWith(
            QStringLiteral("Error in Module frmFlagSharing Procedure FlagAssignmentOk\r\n")));
    }

private:
    bool startEach() override { return RegisteredShootsTest::startEach() && RegisterShooter(m->autumn, m->amos); }
};

QTEST_GUILESS_MAIN(TestFlagSharing)
#include "tst_flagsharing.moc"
