/*
 * Checks the recording state that TreeModelStrategies works out from schedule rows: a strategy id,
 * a check state of 2 or 0 and a switched-on flag. The functions take plain values and return a
 * result, so each table row is one call with its expected outcome and nothing is shared between
 * rows.
 */
#include "model/treemodelstrategies.h"

#include <QtTest>

// What the schedule rows make of a channel's local recording at start-up.
class tst_TreeModelStrategies : public QObject
{
    Q_OBJECT

private slots:
    void fromSchedule_data();
    void fromSchedule();
    void fromAlarmManualSchedule_data();
    void fromAlarmManualSchedule();
    void widenedKeepsNone_data();
    void widenedKeepsNone();
};

void tst_TreeModelStrategies::fromSchedule_data()
{
    QTest::addColumn<qlonglong>("rowStrategy");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("started");
    QTest::addColumn<bool>("mayRecord");
    QTest::addColumn<int>("strategy");
    QTest::addColumn<int>("checkState");
    QTest::addColumn<bool>("switchedOn");
    QTest::newRow("checked and started") << 3ll << true << true << true << 3 << 2 << true;
    QTest::newRow("checked, not started") << 3ll << true << false << true << 3 << 2 << false;
    QTest::newRow("neither") << 3ll << false << false << true << 3 << 0 << false;
    // The missing right masks both flags although the row is checked and started, while strategy 3
    // is still handed over.
    QTest::newRow("account may not record: strategy only") << 3ll << true << true << false << 3 << 0 << false;
    QTest::newRow("no strategy") << -1ll << false << false << true << -1 << 0 << false;
    // 0x100000005 is 2^32 + 5; narrowing to int drops the high part and leaves 5.
    QTest::newRow("widened id keeps its low bits") << qlonglong(0x100000005ll) << true << true << true << 5 << 2
                                                   << true;
}

void tst_TreeModelStrategies::fromSchedule()
{
    QFETCH(qlonglong, rowStrategy);
    QFETCH(bool, checked);
    QFETCH(bool, started);
    QFETCH(bool, mayRecord);
    QFETCH(int, strategy);
    QFETCH(int, checkState);
    QFETCH(bool, switchedOn);
    const TreeModelStrategies::RecordState state =
        TreeModelStrategies::fromSchedule(rowStrategy, checked, started, mayRecord);
    QCOMPARE(state.strategyId, strategy);
    QCOMPARE(state.checkState, checkState);
    QCOMPARE(state.switchedOn, switchedOn);
}

void tst_TreeModelStrategies::fromAlarmManualSchedule_data()
{
    QTest::addColumn<int>("channelStrategy");
    QTest::addColumn<qlonglong>("rowStrategy");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<int>("strategy");
    QTest::addColumn<int>("checkState");
    QTest::newRow("row without strategy: the alarm strategy") << -1 << -1ll << true << 1000 << 2;
    // A row id of -1 puts 1000 in place of what the channel had, here 4, and does so for an
    // unchecked row too.
    QTest::newRow("row without strategy replaces the channel's") << 4 << -1ll << false << 1000 << 0;
    // The row's 9 is not taken over: the channel's 4 stays, and in the next row its -1 stays as
    // well.
    QTest::newRow("row with a strategy: the channel keeps its own") << 4 << 9ll << true << 4 << 2;
    QTest::newRow("unchecked row") << -1 << 9ll << false << -1 << 0;
}

void tst_TreeModelStrategies::fromAlarmManualSchedule()
{
    QFETCH(int, channelStrategy);
    QFETCH(qlonglong, rowStrategy);
    QFETCH(bool, checked);
    QFETCH(int, strategy);
    QFETCH(int, checkState);
    const TreeModelStrategies::RecordState state =
        TreeModelStrategies::fromAlarmManualSchedule(channelStrategy, rowStrategy, checked);
    QCOMPARE(state.strategyId, strategy);
    QCOMPARE(state.checkState, checkState);
    // Holds for the checked rows too: this schedule sets the check state but does not switch
    // recording on.
    QVERIFY(!state.switchedOn);
}

void tst_TreeModelStrategies::widenedKeepsNone_data()
{
    QTest::addColumn<int>("strategy");
    QTest::addColumn<qulonglong>("widened");
    QTest::newRow("a strategy") << 7 << 7ull;
    // The cast goes through qlonglong, so -1 becomes 64 set bits; widening through an unsigned
    // 32-bit value would give 4294967295 instead.
    QTest::newRow("none stays the editor's none") << -1 << qulonglong(qlonglong(-1));
}

void tst_TreeModelStrategies::widenedKeepsNone()
{
    QFETCH(int, strategy);
    QFETCH(qulonglong, widened);
    QCOMPARE(TreeModelStrategies::widened(strategy), widened);
}

QTEST_APPLESS_MAIN(tst_TreeModelStrategies)
#include "tst_treemodelstrategies.moc"
