// The one rule of pages that show a device's data or wait on its answers:
// the watch tells each loss and each return once, a wait ends once with its
// reason, and the mark shows stale data for what it is.

#include "comm/deviceiteminfo.h"
#include "comm/devicewatch.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "storage/databasewrap.h"
#include "widgets/notcurrentmark.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include "support/fakedevice.h"
#include "support/recordingsessionlistener.h"

Q_DECLARE_METATYPE(DeviceFailure)

namespace {

void sendStatus(DeviceIteminfo &session, const char *word)
{
    const QByteArray text =
        QJsonDocument(QJsonObject{{QStringLiteral("status"), QString::fromLatin1(word)}}).toJson(QJsonDocument::Compact);
    QDevDataEvent event(1000, text.constData(), &session);
    QCoreApplication::sendEvent(&session, &event);
}

void dropDevice(DeviceIteminfo &session)
{
    // The device object reports a closed link three times before the session
    // gives up on it.
    for (int i = 0; i < 3; ++i)
        sendStatus(session, "close");
}

} // namespace

class tst_DeviceWatch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void watchTellsEachLossAndReturnOnce();
    void watchOfADeletedSession();
    void lossIsDatedWhenItIsTold();
    void waitEnds_data();
    void waitEnds();
    void failureTexts();
    void markShowsStaleDataAndClearsOnReturn();

private:
    DeviceIteminfo *loggedInSession();

    RecordingSessionListener *m_listener = nullptr;
    QList<DeviceIteminfo *> m_sessions;
};

void tst_DeviceWatch::initTestCase()
{
    qRegisterMetaType<DeviceFailure>();
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(LanguageTable::count() > 2000);
    DeviceIteminfo::setClock([] { return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)); });
    DeviceWatch::setClock([] { return QDateTime(QDate(2024, 5, 6), QTime(10, 42, 13)); });
}

void tst_DeviceWatch::init()
{
    m_listener = new RecordingSessionListener;
    DeviceReplyWait::setTimeoutPercent(100);
}

void tst_DeviceWatch::cleanup()
{
    qDeleteAll(m_sessions);
    m_sessions.clear();
    delete m_listener;
    m_listener = nullptr;
}

void tst_DeviceWatch::cleanupTestCase()
{
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

DeviceIteminfo *tst_DeviceWatch::loggedInSession()
{
    auto *session = new DeviceIteminfo(true, nullptr);
    session->ID = 7;
    session->Name = QStringLiteral("nvr");
    session->Address = QStringLiteral("127.0.0.1");
    session->m_conn = new FakeDevice;
    m_sessions << session;
    sendStatus(*session, "success");
    return session;
}

void tst_DeviceWatch::watchTellsEachLossAndReturnOnce()
{
    DeviceIteminfo *session = loggedInSession();
    QVERIFY(session->isOnline());
    DeviceWatch watch;
    QSignalSpy lost(&watch, &DeviceWatch::lost);
    QSignalSpy back(&watch, &DeviceWatch::back);
    watch.watch(session);
    QVERIFY(watch.isCurrent());

    // Two closed links in a row are a blip the session rides out.
    sendStatus(*session, "close");
    sendStatus(*session, "close");
    QVERIFY(watch.isCurrent());
    QCOMPARE(lost.count(), 0);

    sendStatus(*session, "close");
    QVERIFY(!watch.isCurrent());
    QCOMPARE(lost.count(), 1);
    QCOMPARE(watch.notCurrentText(), QStringLiteral("Device offline, not updated since 10:42:13"));
    // The device object goes on trying: every failure it reports is the same loss.
    dropDevice(*session);
    sendStatus(*session, "connect fail");
    QCOMPARE(lost.count(), 1);

    sendStatus(*session, "success");
    QTRY_COMPARE(back.count(), 1);
    QVERIFY(watch.isCurrent());
    QCOMPARE(lost.count(), 1);

    // A logout is a loss too (the operator edits the device, a wrong password).
    session->logout(false);
    QCOMPARE(lost.count(), 2);
    QVERIFY(!watch.isCurrent());

    // Watching nothing says nothing more.
    watch.watch(nullptr);
    sendStatus(*session, "success");
    QTest::qWait(0);
    QCOMPARE(back.count(), 1);
}

void tst_DeviceWatch::watchOfADeletedSession()
{
    DeviceIteminfo *session = loggedInSession();
    DeviceWatch watch;
    QSignalSpy lost(&watch, &DeviceWatch::lost);
    watch.watch(session);
    m_sessions.removeOne(session);
    delete session;
    QTRY_COMPARE(lost.count(), 1);
    QVERIFY(!watch.isCurrent());
    QCOMPARE(watch.session(), nullptr);

    // A watch of a device never seen online has no time to name.
    DeviceWatch never;
    never.watch(nullptr);
    QCOMPARE(never.notCurrentText(), QStringLiteral("Device offline"));
}

// A device watched since 09:00 that goes at 10:42:13 was current until then,
// whatever the session last reported in between.
void tst_DeviceWatch::lossIsDatedWhenItIsTold()
{
    QTime now(9, 0, 0);
    DeviceWatch::setClock([&now] { return QDateTime(QDate(2024, 5, 6), now); });
    struct FixedClockAgain
    {
        ~FixedClockAgain() { DeviceWatch::setClock([] { return QDateTime(QDate(2024, 5, 6), QTime(10, 42, 13)); }); }
    } fixedAgain;
    DeviceIteminfo *session = loggedInSession();
    DeviceWatch watch;
    watch.watch(session);
    now = QTime(10, 42, 13);
    dropDevice(*session);
    QVERIFY(!watch.isCurrent());
    now = QTime(11, 0, 0);
    sendStatus(*session, "connect fail");
    QCOMPARE(watch.notCurrentText(), QStringLiteral("Device offline, not updated since 10:42:13"));
}

void tst_DeviceWatch::waitEnds_data()
{
    QTest::addColumn<QString>("course");
    QTest::addColumn<int>("timeoutMs");
    // -1: the wait ends without failed().
    QTest::addColumn<int>("failure");
    QTest::addColumn<bool>("finishCounts");

    QTest::newRow("answer in time") << "answer" << 60000 << -1 << true;
    QTest::newRow("no answer") << "silence" << 30 << int(DeviceFailure::NoAnswer) << false;
    QTest::newRow("device drops while waiting") << "drop" << 60000 << int(DeviceFailure::Offline) << false;
    QTest::newRow("device says no") << "refuse" << 60000 << int(DeviceFailure::Refused) << false;
    QTest::newRow("device offline at the start") << "offline" << 60000 << int(DeviceFailure::Offline) << false;
    QTest::newRow("cancelled") << "cancel" << 30 << -1 << false;
}

void tst_DeviceWatch::waitEnds()
{
    QFETCH(QString, course);
    QFETCH(int, timeoutMs);
    QFETCH(int, failure);
    QFETCH(bool, finishCounts);

    DeviceIteminfo *session = loggedInSession();
    if (course == QLatin1String("offline"))
        dropDevice(*session);
    DeviceReplyWait wait;
    QSignalSpy failed(&wait, &DeviceReplyWait::failed);
    wait.start(session, timeoutMs);
    // Nothing is told inside start(): the page has not finished its own steps.
    QCOMPARE(failed.count(), 0);
    QVERIFY(wait.isWaiting());

    if (course == QLatin1String("drop"))
        dropDevice(*session);
    else if (course == QLatin1String("refuse"))
        wait.refuse();
    else if (course == QLatin1String("cancel"))
        wait.cancel();
    else if (course == QLatin1String("answer"))
        QVERIFY(wait.finish());

    if (failure >= 0) {
        QTRY_COMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).value<DeviceFailure>(), DeviceFailure(failure));
    } else {
        // Past the time-out of a cancelled wait: still nothing.
        QTest::qWait(timeoutMs < 1000 ? 3 * timeoutMs : 0);
        QCOMPARE(failed.count(), 0);
    }
    QVERIFY(!wait.isWaiting());
    // A reply after the end is late: the page does not act on it.
    QCOMPARE(wait.finish(), false);
    Q_UNUSED(finishCounts)
    QCOMPARE(failed.count(), failure >= 0 ? 1 : 0);
}

void tst_DeviceWatch::failureTexts()
{
    QCOMPARE(deviceFailureText(DeviceFailure::Offline, QStringLiteral("Save")),
             QStringLiteral("Save failed. The device is offline."));
    QCOMPARE(deviceFailureText(DeviceFailure::NoAnswer), QStringLiteral("The device did not answer in time."));
    QCOMPARE(deviceFailureText(DeviceFailure::Refused, QStringLiteral("Read")),
             QStringLiteral("Read failed. The device refused the request."));

    // Tests shorten every wait by one figure; a wait is never zero.
    DeviceReplyWait::setTimeoutPercent(10);
    QCOMPARE(DeviceReplyWait::scaledTimeout(30000), 3000);
    QCOMPARE(DeviceReplyWait::scaledTimeout(5), 1);
    DeviceReplyWait::setTimeoutPercent(0);
    QCOMPARE(DeviceReplyWait::scaledTimeout(30000), 30000);
}

void tst_DeviceWatch::markShowsStaleDataAndClearsOnReturn()
{
    DeviceIteminfo *session = loggedInSession();
    QWidget panel;
    panel.resize(320, 200);
    auto *value = new QLabel(QStringLiteral("17"), &panel);
    panel.show();
    DeviceWatch watch;
    watch.watch(session);
    auto *mark = new NotCurrentMark(&panel);
    mark->follow(&watch);
    QVERIFY(!mark->isMarked());
    QVERIFY(!panel.property("notCurrent").toBool());

    dropDevice(*session);
    QVERIFY(mark->isMarked());
    QCOMPARE(mark->caption(), QStringLiteral("Device offline, not updated since 10:42:13"));
    QVERIFY(panel.property("notCurrent").toBool());
    // The last value stays for the operator to read, under the caption.
    QVERIFY(value->isVisible());
    auto *caption = panel.findChild<QLabel *>(QStringLiteral("notCurrentCaption"));
    QVERIFY(caption != nullptr && caption->isVisible());
    QCOMPARE(caption->width(), panel.width());
    panel.resize(500, 260);
    QTRY_COMPARE(caption->width(), 500);

    sendStatus(*session, "success");
    QTRY_VERIFY(!mark->isMarked());
    QVERIFY(!panel.property("notCurrent").toBool());
    QVERIFY(!caption->isVisible());

    // Following a watch that is already not current marks at once.
    dropDevice(*session);
    QWidget other;
    NotCurrentMark late(&other);
    late.follow(&watch);
    QVERIFY(late.isMarked());
}

QTEST_MAIN(tst_DeviceWatch)
#include "tst_devicewatch.moc"
