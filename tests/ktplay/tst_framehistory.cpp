// The frames a record play holds for reverse play: the group of pictures
// before a time, one copy per moment, and the byte budget.
#include <platform/ktplay/src/framehistory.h>

#include <QtTest>

namespace {

HeldFrame frame(int64_t time, bool key, std::size_t bytes = 10)
{
    HeldFrame held;
    held.header.kind = key ? devsim::MediaKey : devsim::MediaDelta;
    held.header.timestampUs = time;
    held.payload.assign(bytes, key ? 'k' : 'd');
    return held;
}

// Time stamps of a group.
QList<qint64> times(const std::vector<const HeldFrame *> &group)
{
    QList<qint64> result;
    for (const HeldFrame *held : group)
        result.append(held->header.timestampUs);
    return result;
}

} // namespace

class tst_FrameHistory : public QObject
{
    Q_OBJECT

private slots:
    void groupBefore_data();
    void groupBefore();
    void keepsOneCopyPerMoment();
    void dropsOldestPastBudget();
};

void tst_FrameHistory::groupBefore_data()
{
    QTest::addColumn<qint64>("before");
    QTest::addColumn<QList<qint64>>("expected");
    // Key frames at 0 and 40; deltas between.
    QTest::newRow("inside the second group") << qint64(43) << QList<qint64>{40, 41, 42};
    QTest::newRow("right after a key frame") << qint64(41) << QList<qint64>{40};
    QTest::newRow("at a key frame takes the group before") << qint64(40) << QList<qint64>{0, 1, 2, 3};
    QTest::newRow("far after the last") << qint64(1000) << QList<qint64>{40, 41, 42, 43};
    QTest::newRow("at the first key frame: nothing") << qint64(0) << QList<qint64>{};
}

void tst_FrameHistory::groupBefore()
{
    QFETCH(qint64, before);
    QFETCH(QList<qint64>, expected);
    FrameHistory history;
    // Received out of order, as reverse play gets them.
    for (int64_t time : {40, 41, 42, 43})
        history.add(frame(time, time == 40));
    for (int64_t time : {0, 1, 2, 3})
        history.add(frame(time, time == 0));
    QCOMPARE(times(history.groupBefore(before)), expected);
}

void tst_FrameHistory::keepsOneCopyPerMoment()
{
    FrameHistory history;
    history.add(frame(0, true));
    history.add(frame(1, false));
    // A restarted record play sends the same moments again.
    history.add(frame(0, true));
    history.add(frame(1, false));
    history.add(frame(2, false));
    QCOMPARE(times(history.groupBefore(10)), (QList<qint64>{0, 1, 2}));
    history.dropFrom(1);
    QCOMPARE(times(history.groupBefore(10)), (QList<qint64>{0}));
    history.clear();
    QVERIFY(history.empty());
    QCOMPARE(history.earliestUs(), int64_t(0));
}

void tst_FrameHistory::dropsOldestPastBudget()
{
    FrameHistory history;
    const std::size_t bytes = FrameHistory::kMaxBytes / 8;
    for (int64_t time = 0; time < 12; ++time)
        history.add(frame(time, true, bytes));
    // Eight frames fit the budget: the four oldest went.
    QCOMPARE(history.earliestUs(), int64_t(4));
    QCOMPARE(times(history.groupBefore(100)), (QList<qint64>{11}));
    QVERIFY(history.groupBefore(4).empty());
}

QTEST_APPLESS_MAIN(tst_FrameHistory)
#include "tst_framehistory.moc"
