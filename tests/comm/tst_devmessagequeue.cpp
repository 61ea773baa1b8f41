// What waits of a device's messages: a repeated message replaces the one
// still waiting and goes to the end, the limits hold whatever the device
// sends, a message beyond them replaces the newest one of its code or is
// dropped, login statuses always pass; through the registry, a flood from an
// SDK thread reaches the receiver bounded and in order.

#include "comm/devmessagequeue.h"
#include "comm/devopcode.h"
#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/ktdev.h"
#include "comm/qalaramevent.h"
#include "comm/qdevdataevent.h"

#include "eventcatcher.h"
#include "fakewrapper.h"

#include <QtTest>

#include <thread>

namespace {

// The event is allocated here and handed to the queue by offer. Whoever takes it out again deletes
// it, as drain does. The size is passed along with the pointer, so the record does not depend on a
// terminating zero.
QEvent *alarm(int code, const QByteArray &bytes)
{
    return new QAlaramEvent(DevOpCode::AlarmData, code, bytes.constData(), bytes.size(), nullptr);
}

// The name comes back as text() and the text as data(), which is how describe prints the pair.
QEvent *message(const char *name, const char *text)
{
    return new QDevDataEvent(DevOpCode::OwnDeviceMessage, name, text, nullptr);
}

QEvent *loginStatus(const char *text)
{
    return new QDevDataEvent(DevOpCode::LoginStatus, text, nullptr);
}

// "code:bytes" of an alarm, "name:text" of a message, "status:text" of a login status.
QString describe(QEvent *event)
{
    // The casts below are unchecked, so the event type must be looked at first: an alarm record
    // goes one way, and both other kinds share QDevDataEvent.
    if (int(event->type()) == DevOpCode::AlarmData) {
        auto *record = static_cast<QAlaramEvent *>(event);
        return QStringLiteral("%1:%2").arg(record->alarmCode()).arg(QString::fromLatin1(record->data()));
    }
    auto *data = static_cast<QDevDataEvent *>(event);
    // A login status is built without a name, so a fixed word stands in for it and keeps it apart
    // from a named message in the expected lists.
    const QString name = int(event->type()) == DevOpCode::LoginStatus ? QStringLiteral("status") : data->text();
    return name + QLatin1Char(':') + QString::fromLatin1(data->data());
}

// Empties the queue in delivery order. take hands the event over, so it is deleted here once its
// description is noted. Anything to be checked about the waiting state has to be read before this
// call.
QStringList drain(DevMessageQueue &queue)
{
    QStringList taken;
    QObject *receiver = nullptr;
    QEvent *event = nullptr;
    while (queue.take(&receiver, &event)) {
        taken << describe(event);
        delete event;
    }
    return taken;
}

} // namespace

// Offered in order: "a<code>=<bytes>" an alarm record, "m<name>=<text>" a
// named message, "s=<text>" a login status.
using Offers = QStringList;

// Most cases drive a DevMessageQueue directly on one thread, which makes order and counters exact.
// The last one goes through the device callbacks and the registry with a second thread, where only
// bounds, sums and the two ends of the order can be foretold.
class tst_DevMessageQueue : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init before each data row as well, so no row starts with what the fake wrapper
    // kept from an earlier one.
    void init() { fakewrapper::reset(); }
    void waitingMessages_data();
    void waitingMessages();
    void byteLimitHoldsForLargeMessages();
    void forgottenReceiverGetsNothing();
    void floodThroughTheRegistryStaysBoundedAndInOrder();
};

void tst_DevMessageQueue::waitingMessages_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<Offers>("offers");
    // The expected strings are in the form describe gives, listed in the order take hands the
    // messages out.
    QTest::addColumn<QStringList>("waiting");
    QTest::addColumn<int>("coalesced");
    QTest::addColumn<int>("merged");
    QTest::addColumn<int>("dropped");

    // Both 213 records stay because their bytes differ, 4 and 2; sharing a code is not enough to
    // be a repeat while there is room.
    QTest::newRow("different messages all wait, in order")
        << 8 << Offers{"a213=4", "a191=1", "a213=2", "mName=x"}
        << QStringList{"213:4", "191:1", "213:2", "Name:x"} << 0 << 0 << 0;
    // The third offer equals the first: the waiting 213:4 goes and the new one is appended behind
    // 191:1, so the count stays at two.
    QTest::newRow("a repeat replaces the one waiting and goes last")
        << 8 << Offers{"a213=4", "a191=1", "a213=4"} << QStringList{"191:1", "213:4"} << 1 << 0 << 0;
    // The first offer is queued and the other 999 each replace the one waiting, which gives 999
    // coalesced although the limit of 8 is never reached.
    QTest::newRow("a thousand equal disk states wait as one")
        << 8 << Offers(QVector<QString>(1000, QStringLiteral("a213=4")).toList()) << QStringList{"213:4"} << 999 << 0 << 0;
    QTest::newRow("the same bytes under another code are no repeat")
        << 8 << Offers{"a213=4", "a214=4"} << QStringList{"213:4", "214:4"} << 0 << 0 << 0;
    // Only the third offer matches an earlier one in name and text. It replaces One:x at the
    // front, which leaves Two:x first.
    QTest::newRow("the same text under another name is no repeat")
        << 8 << Offers{"mOne=x", "mTwo=x", "mOne=x"} << QStringList{"Two:x", "One:x"} << 1 << 0 << 0;
    // The queue is full with 213:1, 191:1 and 213:2. The fourth offer takes the place of 213:2,
    // the newest of its code, and the older 213:1 is kept.
    QTest::newRow("beyond the limit the newest of its code is replaced")
        << 3 << Offers{"a213=1", "a191=1", "a213=2", "a213=3"} << QStringList{"213:1", "191:1", "213:3"} << 0 << 1
        << 0;
    QTest::newRow("beyond the limit a code with none waiting is dropped")
        << 2 << Offers{"a213=1", "a191=1", "a192=1"} << QStringList{"213:1", "191:1"} << 0 << 0 << 1;
    // The alarm alone fills the limit of 1, yet three statuses follow it. The two equal
    // "connecting" texts both stay, so statuses are exempt from coalescing too.
    QTest::newRow("login statuses pass the limit and are never replaced")
        << 1 << Offers{"a213=1", "s=connecting", "s=connecting", "s=success"}
        << QStringList{"213:1", "status:connecting", "status:connecting", "status:success"} << 0 << 0 << 0;
    // 191:1 and 213:1 fill the queue; states 2, 3 and 4 then replace one another in the same slot,
    // which makes three merges and no drop.
    QTest::newRow("changing states beyond the limit leave the last one waiting")
        << 2 << Offers{"a191=1", "a213=1", "a213=2", "a213=3", "a213=4"} << QStringList{"191:1", "213:4"} << 0 << 3
        << 0;
}

void tst_DevMessageQueue::waitingMessages()
{
    QFETCH(int, limit);
    QFETCH(Offers, offers);
    QFETCH(QStringList, waiting);
    QFETCH(int, coalesced);
    QFETCH(int, merged);
    QFETCH(int, dropped);
    DevMessageQueue::Limits limits;
    // Only the message count is narrowed; the byte limit keeps its default and these tiny offers
    // do not come near it.
    limits.messages = limit;
    DevMessageQueue queue(limits);
    QObject receiver;
    for (const QString &offer : qAsConst(offers)) {
        const QString key = offer.section(QLatin1Char('='), 0, 0);
        // The section runs from the first '=' to the end, so a value may itself contain '='.
        const QByteArray value = offer.section(QLatin1Char('='), 1).toLatin1();
        QEvent *event = nullptr;
        if (key.startsWith(QLatin1Char('a')))
            event = alarm(key.mid(1).toInt(), value);
        else if (key.startsWith(QLatin1Char('m')))
            event = message(key.mid(1).toLatin1().constData(), value.constData());
        else
            event = loginStatus(value.constData());
        // The event is not touched after this call, since the queue may already have replaced or
        // dropped it.
        queue.offer(&receiver, event);
        // Checked after each offer, not just at the end. Login statuses may exceed the limit, so
        // their number is added: limit 1 with three statuses allows 4.
        QVERIFY(queue.size() <= qMax(limit, 1) + offers.filter(QStringLiteral("s=")).size());
    }
    QCOMPARE(int(queue.counters().coalesced), coalesced);
    QCOMPARE(int(queue.counters().merged), merged);
    QCOMPARE(int(queue.counters().dropped), dropped);
    QCOMPARE(drain(queue), waiting);
    // The byte count has to fall back to zero with the last message taken; a remainder would eat
    // into the limit for good.
    QCOMPARE(queue.bytes(), qint64(0));
}

// Large records: the bytes waiting stay within the limit, yet one record fits
// an empty queue whatever its size.
void tst_DevMessageQueue::byteLimitHoldsForLargeMessages()
{
    DevMessageQueue::Limits limits;
    limits.bytes = 3 * 1024 * 1024;
    DevMessageQueue queue(limits);
    QObject receiver;
    const int size = 1024 * 1024;
    // The codes 300 to 319 are all different, so no record can coalesce with or replace another:
    // each one is either queued or dropped.
    for (int i = 0; i < 20; ++i) {
        queue.offer(&receiver, alarm(300 + i, QByteArray(size, char('a' + i))));
        QVERIFY(queue.bytes() <= limits.bytes);
    }
    // The third record would bring the data alone to exactly 3 MiB, and it no longer fits. Two
    // stay and the other 18 are dropped.
    QCOMPARE(queue.size(), 2);
    QCOMPARE(int(queue.counters().dropped), 18);
    QVERIFY(queue.counters().peakBytes <= limits.bytes);

    DevMessageQueue small(limits);
    // 4 MiB is over the limit of 3 MiB, but the queue is empty. Without this exception such a
    // record could never be delivered.
    QCOMPARE(small.offer(&receiver, alarm(287, QByteArray(4 * 1024 * 1024, 'x'))), DevMessageQueue::Outcome::Queued);
    // The queue is now beyond its byte limit and no record of code 288 is waiting to be replaced,
    // so even 16 bytes are refused.
    QCOMPARE(small.offer(&receiver, alarm(288, QByteArray(16, 'y'))), DevMessageQueue::Outcome::Dropped);
    QCOMPARE(small.size(), 1);
}

void tst_DevMessageQueue::forgottenReceiverGetsNothing()
{
    DevMessageQueue queue;
    QObject gone;
    QObject stays;
    queue.offer(&gone, alarm(213, "1"));
    queue.offer(&stays, alarm(213, "1"));
    // A login status passes the limits, but it does not outlive its receiver: forgetReceiver has
    // to remove it together with the alarm.
    queue.offer(&gone, loginStatus("success"));
    queue.forgetReceiver(&gone);
    QObject *receiver = nullptr;
    QEvent *event = nullptr;
    QVERIFY(queue.take(&receiver, &event));
    QCOMPARE(receiver, &stays);
    delete event;
    QVERIFY(!queue.take(&receiver, &event));
    // The bytes of the forgotten messages are given back as well, not only those of the one taken.
    QCOMPARE(queue.bytes(), qint64(0));
}

// An SDK thread sends 100,000 changing disk states while the GUI thread is
// busy elsewhere: at most the limit waits, the receiver then gets the login
// status first and the last state last, and no more than the limit of them.
void tst_DevMessageQueue::floodThroughTheRegistryStaysBoundedAndInOrder()
{
    EventCatcher receiver;
    ktDev *device = createDevice(0);
    DevLoginRequest request{&receiver, nullptr, "{}\n"};
    device->login(&request);
    constexpr int floodSize = 100000;
    std::thread sdk([device] {
        // The status is sent before the flood from the same thread, so it must also be the first
        // event received.
        onLoginStatus("{\"status\":\"success\",\"info\":{}}", device);
        for (int i = 1; i <= floodSize; ++i) {
            const QByteArray state = QByteArray::number(i);
            onAlarmData(213, reinterpret_cast<const uint8_t *>(state.constData()), uint32_t(state.size()), device);
        }
    });
    // The join blocks this thread without running its event loop, so nothing is delivered during
    // the flood. Afterwards the counters no longer change under the checks.
    sdk.join();
    DeviceMessageStats stats;
    QVERIFY(deviceMessageStats(device, &stats));
    QVERIFY2(stats.waiting <= stats.limits.messages, qPrintable(QString::number(stats.waiting)));
    QVERIFY(stats.counters.peakMessages <= stats.limits.messages);
    QVERIFY(stats.counters.peakBytes <= stats.limits.bytes);
    // Each message ends in exactly one of the four counters, so their sum is the 100,000 states
    // plus the one login status: 100,001.
    QCOMPARE(int(stats.counters.queued + stats.counters.merged + stats.counters.dropped
                  + stats.counters.coalesced),
             floodSize + 1);

    // The events are delivered while this macro runs the event loop. The isEmpty test comes first
    // because last() must not be called on an empty list.
    QTRY_VERIFY(!receiver.events.isEmpty() && receiver.events.last().data == QByteArray::number(floodSize));
    QCOMPARE(receiver.events.first().type, DevOpCode::LoginStatus);
    QVERIFY(receiver.events.size() <= stats.limits.messages);
    QVERIFY(deviceMessageStats(device, &stats));
    QCOMPARE(stats.waiting, 0);
    destroyDevice(&device);
    // Once the device is destroyed, the registry no longer knows the pointer and the question is
    // answered with false.
    QVERIFY(!deviceMessageStats(device, &stats));
}

QTEST_MAIN(tst_DevMessageQueue)
#include "tst_devmessagequeue.moc"
