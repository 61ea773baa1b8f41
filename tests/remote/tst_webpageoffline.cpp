// The built-in pages in a real browser on a recorder in the simulator, while
// the recorder goes away and comes back: Read and Save end with "Failed" and
// a failure notice in words when the device is gone before the click, goes
// during the request or does not answer in time; a reply after that changes
// nothing; once the device is back both work again without the page being
// opened anew. The e-mail test shows the device's own result, a failure the
// device scripts, and a test without result as failed; the log search fails
// while the device is away, and the status panel shows itself not current.
#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devicewatch.h"
#include "comm/eventcatcher.h"
#include "comm/ktdevparamwrap.h"
#include "comm/ktdevwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "pagescript.h"
#include "remote/ktwebpage.h"
#include "remote/ktwebview.h"
#include "storage/localconfig.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"
#include "support/webengineenv.h"
#include "webpageprobe.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

namespace {

const char kPassword[] = "Offline#Pages26";
const char kDevice[] = "nvr";
// The motion page's result lines.
constexpr char kReadDone[] = "Read from the device.";
constexpr char kReadFailed[] = "Read failed: the device did not answer.";
constexpr char kSaveFailed[] = "Save failed: the device refused the values; your values are still on screen.";

// Bytes into a motion record (page 516) of its sensitivity.
const int kSensitivityOffset = 8;
// Every request time-out is waited this share of: 30 s become 1.5 s.
const int kTimeoutPercent = 5;

int waitMs()
{
    return TestTimeScale::ms(60000);
}

QString quoted(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// The e-mail test's reply record as a device sends it: the result at 0, the
// device's words at 4, 504 bytes.
QString mailReply(qint32 result, const QByteArray &words)
{
    QByteArray record(504, '\0');
    for (int i = 0; i < 4; ++i)
        record[i] = char((quint32(result) >> (8 * i)) & 0xff);
    record.replace(4, words.size(), words);
    return QString::fromLatin1(record.toHex());
}

} // namespace

class tst_WebPageOffline : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void readAndSaveEndWhenTheDeviceGoes_data();
    void readAndSaveEndWhenTheDeviceGoes();
    void silentDeviceEndsAtTheTimeOut();
    void emailTestShowsTheDeviceResult_data();
    void emailTestShowsTheDeviceResult();
    void logSearchEndsWhenTheDeviceGoes();

private:
    QVariant js(const QString &script);
    QString text(const QString &id) { return js(QStringLiteral("kt.byId(%1).textContent").arg(quoted(id))).toString(); }
    bool failedLook(const QString &id)
    {
        return js(QStringLiteral("kt.byId(%1).classList.contains('failed')").arg(quoted(id))).toBool();
    }
    bool click(const QString &id)
    {
        return js(QStringLiteral("(function(){var e=kt.byId(%1);if(!e)return false;e.click();return true;})()")
                      .arg(quoted(id)))
            .toBool();
    }
    // The notice shown last, and whether it wears the failure look.
    QString notice() const;
    bool noticeIsFailure() const;
    void clearNotice();
    // The recorder is gone (refused and dropped), the session says so.
    bool takeDeviceAway();
    bool bringDeviceBack();
    // Reads channel 1's motion record into the page: "Done".
    bool readMotion();
    int heldSensitivity();
    void shot(const QString &name);

    std::unique_ptr<Model_ServiceLocator> m_locator;
    DevsimProcess m_devsim;
    std::unique_ptr<DeviceIteminfo> m_session;
    std::unique_ptr<ktWebPage> m_page;
};

void tst_WebPageOffline::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
    deviceLoginMode = 0;
    DeviceReplyWait::setTimeoutPercent(kTimeoutPercent);

    const QJsonObject recorder{{"id", kDevice}, {"class", "nvr"}, {"channels", 4}, {"http_port", -1},
                               {"ui_type", 40}, {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{recorder}}}), qPrintable(m_devsim.errorText()));

    m_session = std::make_unique<DeviceIteminfo>(true);
    m_session->ID = 61;
    m_session->Name = QStringLiteral("Hall NVR");
    m_session->Address = QStringLiteral("127.0.0.1");
    m_session->Port = quint16(m_devsim.devicePort(kDevice));
    m_session->User = QStringLiteral("admin");
    m_session->Password = QString::fromLatin1(kPassword);
    m_session->login(0, 1, QString());
    QTRY_VERIFY_WITH_TIMEOUT(DeviceWatch::sessionIsCurrent(m_session.get()) && m_session->m_ParamWrap != nullptr,
                             waitMs());

    // One page for every case, as the operator keeps it open.
    m_page = std::make_unique<ktWebPage>();
    m_page->resize(964, 708);
    m_page->show();
    m_page->setDevice(m_session.get());
    m_page->startPage(0, QString(), QStringLiteral("ENU"), -1);
    QVERIFY(WebPageProbe::webView(*m_page) != nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(js(QStringLiteral("typeof kt !== 'undefined' && kt.state")).toString()
                                 == QLatin1String("ready"),
                             waitMs());
    QTRY_VERIFY_WITH_TIMEOUT(WebPageProbe::webLoggedIn(*m_page), waitMs());
    QTRY_COMPARE_WITH_TIMEOUT(text(QStringLiteral("conn-state")), QStringLiteral("Connected"), waitMs());
    // The motion page from the test's own descriptions.
    QVERIFY(js(QStringLiteral("ktForms.load('qrc:/formsfixture/'); true")).toBool());
    QTRY_VERIFY_WITH_TIMEOUT(js(QStringLiteral("ktForms.ready")).toBool(), waitMs());
    QVERIFY(click(QStringLiteral("menu-forms-alarm")));
    QTRY_COMPARE_WITH_TIMEOUT(js(QStringLiteral("ktForms.state().page")).toInt(), 516, waitMs());
    QTRY_VERIFY_WITH_TIMEOUT(!js(QStringLiteral("ktForms.state().busy")).toBool(), waitMs());
}

void tst_WebPageOffline::cleanupTestCase()
{
    m_page.reset();
    if (m_session != nullptr && m_session->m_conn != nullptr)
        m_session->logout(true);
    m_session.reset();
    m_devsim.stop();
    DeviceReplyWait::setTimeoutPercent(100);
    m_locator.reset();
}

void tst_WebPageOffline::init()
{
    QVERIFY(bringDeviceBack());
    clearNotice();
}

void tst_WebPageOffline::cleanup()
{
    m_devsim.control({{"cmd", "delay"}, {"device", kDevice}, {"ms", 0}});
    m_devsim.control({{"cmd", "remote_test"}, {"device", kDevice}, {"type", 427}});
}

QVariant tst_WebPageOffline::js(const QString &script)
{
    return PageScript::result(WebPageProbe::webView(*m_page), script);
}

QString tst_WebPageOffline::notice() const
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr && popup->isVisible() ? popup->textLabel()->text() : QString();
}

bool tst_WebPageOffline::noticeIsFailure() const
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr && popup->showsFailure();
}

void tst_WebPageOffline::clearNotice()
{
    if (Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow())
        popup->hide();
}

bool tst_WebPageOffline::takeDeviceAway()
{
    if (!m_devsim.control({{"cmd", "refuse"}, {"device", kDevice}, {"on", true}}).value("ok").toBool()
        || !m_devsim.control({{"cmd", "drop"}, {"device", kDevice}}).value("ok").toBool())
        return false;
    return QTest::qWaitFor([this] { return !DeviceWatch::sessionIsCurrent(m_session.get()); }, waitMs());
}

bool tst_WebPageOffline::bringDeviceBack()
{
    if (!m_devsim.control({{"cmd", "refuse"}, {"device", kDevice}, {"on", false}}).value("ok").toBool())
        return false;
    // The session logs in again by itself; the page answers the new login
    // and shows the device connected.
    return QTest::qWaitFor(
        [this] {
            return DeviceWatch::sessionIsCurrent(m_session.get())
                && text(QStringLiteral("conn-state")) == QLatin1String("Connected");
        },
        waitMs());
}

bool tst_WebPageOffline::readMotion()
{
    if (!click(QStringLiteral("btn-forms-read")))
        return false;
    // Read, or a failure for a read that ended without its answer.
    QString shown;
    (void)QTest::qWaitFor(
        [this, &shown] {
            shown = text(QStringLiteral("forms-state"));
            return shown == QLatin1String(kReadDone) || shown == QLatin1String(kReadFailed);
        },
        waitMs());
    return shown == QLatin1String(kReadDone)
        && js(QStringLiteral("ktForms.choose(0); ktForms.state().channel")).toInt() == 0;
}

int tst_WebPageOffline::heldSensitivity()
{
    QByteArray device;
    QList<QByteArray> channels;
    if (!m_devsim.readParam(kDevice, 516, device, channels) || channels.isEmpty())
        return -1;
    return quint8(channels.first().at(kSensitivityOffset));
}

void tst_WebPageOffline::shot(const QString &name)
{
    const QString folder = qEnvironmentVariable("ZELVO_E2E_SHOTS");
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    QCoreApplication::processEvents();
    WebPageProbe::view(*m_page)->grab().save(QDir(folder).filePath(QStringLiteral("webpageoffline-%1.png").arg(name)));
    if (Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow()) {
        if (popup->isVisible())
            popup->grab().save(QDir(folder).filePath(QStringLiteral("webpageoffline-%1-notice.png").arg(name)));
    }
}

void tst_WebPageOffline::readAndSaveEndWhenTheDeviceGoes_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("goneBefore");
    QTest::addColumn<QString>("waiting");
    QTest::addColumn<QString>("failure");
    QTest::newRow("read, device gone before") << "btn-forms-read" << "Read" << true << "Reading…" << kReadFailed;
    QTest::newRow("save, device gone before") << "btn-forms-save" << "Save" << true << "Saving…" << kSaveFailed;
    QTest::newRow("read, device goes during it") << "btn-forms-read" << "Read" << false << "Reading…" << kReadFailed;
    QTest::newRow("save, device goes during it") << "btn-forms-save" << "Save" << false << "Saving…" << kSaveFailed;
}

void tst_WebPageOffline::readAndSaveEndWhenTheDeviceGoes()
{
    QFETCH(QString, button);
    QFETCH(QString, what);
    QFETCH(bool, goneBefore);
    QFETCH(QString, waiting);
    QFETCH(QString, failure);
    // A save writes back what a read brought.
    QVERIFY(readMotion());
    const QString failed = deviceFailureText(DeviceFailure::Offline, what);

    if (goneBefore) {
        QVERIFY(takeDeviceAway());
        QVERIFY(click(button));
    } else {
        // The device holds its answer back; it goes while the page waits.
        QVERIFY(m_devsim.control({{"cmd", "delay"}, {"device", kDevice}, {"ms", 600000}}).value("ok").toBool());
        QVERIFY(click(button));
        QTRY_COMPARE_WITH_TIMEOUT(text(QStringLiteral("forms-state")), waiting, waitMs());
        QVERIFY(takeDeviceAway());
    }
    // The page stops waiting and says so; the operator is told why.
    QTRY_COMPARE_WITH_TIMEOUT(text(QStringLiteral("forms-state")), failure, waitMs());
    QVERIFY(failedLook(QStringLiteral("forms-state")));
    QTRY_COMPARE_WITH_TIMEOUT(notice(), failed, waitMs());
    QVERIFY(noticeIsFailure());
    QCOMPARE(failed, QStringLiteral("%1 failed. The device is offline.").arg(what));
    // The page shows the device offline, not connected.
    QTRY_COMPARE_WITH_TIMEOUT(text(QStringLiteral("conn-state")), QStringLiteral("Connection state: Offline"), waitMs());
    if (goneBefore)
        shot(button == QLatin1String("btn-forms-read") ? QStringLiteral("read-offline")
                                                         : QStringLiteral("save-offline"));

    // Back: Read and Save work on the same page.
    m_devsim.control({{"cmd", "delay"}, {"device", kDevice}, {"ms", 0}});
    QVERIFY(bringDeviceBack());
    QVERIFY(readMotion());
    QVERIFY(!failedLook(QStringLiteral("forms-state")));
    const int held = heldSensitivity();
    QVERIFY(held > 0);
    const int edited = held == 6 ? 3 : 6;
    QVERIFY(js(QStringLiteral("ktForms.set('Sensitivity', %1); ktForms.value('Sensitivity')").arg(edited)).toInt()
            == edited);
    QVERIFY(click(QStringLiteral("btn-forms-save")));
    QTRY_COMPARE_WITH_TIMEOUT(text(QStringLiteral("forms-state")), QStringLiteral("Saved."), waitMs());
    QTRY_VERIFY_WITH_TIMEOUT(!js(QStringLiteral("ktForms.state().busy")).toBool(), waitMs());
    QCOMPARE(heldSensitivity(), edited);
}

void tst_WebPageOffline::silentDeviceEndsAtTheTimeOut()
{
    QVERIFY(readMotion());
    // The device is there but answers after the page's time-out.
    const int lateMs = 4 * DeviceReplyWait::scaledTimeout(30000);
    QVERIFY(m_devsim.control({{"cmd", "delay"}, {"device", kDevice}, {"ms", lateMs}}).value("ok").toBool());
    QVERIFY(click(QStringLiteral("btn-forms-read")));
    QTRY_COMPARE_WITH_TIMEOUT(text(QStringLiteral("forms-state")), QLatin1String(kReadFailed), waitMs());
    QTRY_COMPARE_WITH_TIMEOUT(notice(), QStringLiteral("Read failed. The device did not answer in time."), waitMs());
    QVERIFY(noticeIsFailure());
    QVERIFY(DeviceWatch::sessionIsCurrent(m_session.get()));
    shot(QStringLiteral("read-no-answer"));

    // The late answer finds nobody waiting: the page keeps its failure.
    // Requests run in order: once a read of our own queued behind it has
    // come back, the late answer has been delivered.
    const QString kept = js(QStringLiteral("(kt.byId('last-5') || {}).textContent || ''")).toString();
    m_devsim.control({{"cmd", "delay"}, {"device", kDevice}, {"ms", 0}});
    EventCatcher sentinel;
    ktDevWrap::instance()->sendMsg(0, m_session->m_conn->connection(), 516,
                                   QStringLiteral("{\"message\":516,\"type\":1000,\"data\":\"\"}"), &sentinel);
    QTRY_VERIFY_WITH_TIMEOUT(!sentinel.events.isEmpty(), waitMs());
    ktDevWrap::instance()->unregisterReceiver(&sentinel);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(text(QStringLiteral("forms-state")), QLatin1String(kReadFailed));
    QCOMPARE(js(QStringLiteral("(kt.byId('last-5') || {}).textContent || ''")).toString(), kept);

    // Answers held back behind the slow one drain; then reads work again.
    QVERIFY(bringDeviceBack());
    QTRY_VERIFY_WITH_TIMEOUT(readMotion(), waitMs());
}

void tst_WebPageOffline::emailTestShowsTheDeviceResult_data()
{
    QTest::addColumn<QJsonObject>("script");   // the device's scripted reply; empty: its own
    QTest::addColumn<bool>("offline");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("noticed");      // empty: no notice
    QTest::newRow("the device's result") << QJsonObject() << false << "Result: Done (ok)" << "";
    QTest::newRow("the device reports a failure")
        << QJsonObject{{"hex", mailReply(-1, "smtp login failed")}} << false << "Result: Failed (smtp login failed)"
        << "";
    QTest::newRow("the device never answers") << QJsonObject{{"none", true}} << false << "Result: Failed"
                                              << "E-mail test failed. The device did not answer in time.";
    QTest::newRow("the device is offline") << QJsonObject() << true << "Result: Failed"
                                           << "E-mail test failed. The device is offline.";
}

void tst_WebPageOffline::emailTestShowsTheDeviceResult()
{
    QFETCH(QJsonObject, script);
    QFETCH(bool, offline);
    QFETCH(QString, shown);
    QFETCH(QString, noticed);
    if (!script.isEmpty()) {
        script.insert("cmd", "remote_test");
        script.insert("device", kDevice);
        script.insert("type", 427);
        QVERIFY(m_devsim.control(script).value("ok").toBool());
    }
    m_devsim.control({{"cmd", "remote_tests"}, {"device", kDevice}, {"clear", true}});
    if (offline)
        QVERIFY(takeDeviceAway());
    QVERIFY(click(QStringLiteral("menu-tests")));
    QVERIFY(js(QStringLiteral("kt.byId('mail-sender').value = 'Front desk';"
                              "kt.byId('mail-receiver').value = 'guard@site.example';"
                              "kt.byId('mail-result').textContent = ''; true"))
                .toBool());
    QVERIFY(click(QStringLiteral("btn-mail-test")));
    QTRY_VERIFY_WITH_TIMEOUT(text(QStringLiteral("mail-result")) != QStringLiteral("Waiting…")
                                 && !text(QStringLiteral("mail-result")).isEmpty(),
                             waitMs());
    QCOMPARE(text(QStringLiteral("mail-result")), shown);
    QCOMPARE(failedLook(QStringLiteral("mail-result")), shown.contains(QLatin1String("Failed")));
    if (noticed.isEmpty()) {
        QCOMPARE(notice(), QString());
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(notice(), noticed, waitMs());
        QVERIFY(noticeIsFailure());
    }
    // The test reached the device unless the device was gone.
    const QJsonArray asked =
        m_devsim.control({{"cmd", "remote_tests"}, {"device", kDevice}}).value("requests").toArray();
    QCOMPARE(asked.size(), offline ? 0 : 1);
    if (!offline)
        QCOMPARE(asked.first().toObject().value("type").toInt(), 427);
    shot(QStringLiteral("mail-%1").arg(QString::fromLatin1(QTest::currentDataTag()).remove(QLatin1Char('\'')).replace(QLatin1Char(' '), QLatin1Char('-'))));
    // The motion page from the test's own descriptions.
    QVERIFY(js(QStringLiteral("ktForms.load('qrc:/formsfixture/'); true")).toBool());
    QTRY_VERIFY_WITH_TIMEOUT(js(QStringLiteral("ktForms.ready")).toBool(), waitMs());
    QVERIFY(click(QStringLiteral("menu-forms-alarm")));
    QTRY_COMPARE_WITH_TIMEOUT(js(QStringLiteral("ktForms.state().page")).toInt(), 516, waitMs());
    QTRY_VERIFY_WITH_TIMEOUT(!js(QStringLiteral("ktForms.state().busy")).toBool(), waitMs());
}

void tst_WebPageOffline::logSearchEndsWhenTheDeviceGoes()
{
    QVERIFY(click(QStringLiteral("menu-status")));
    QVERIFY(takeDeviceAway());
    QVERIFY(click(QStringLiteral("btn-log-query")));
    QTRY_COMPARE_WITH_TIMEOUT(text(QStringLiteral("log-count")), QStringLiteral("Failed"), waitMs());
    QVERIFY(failedLook(QStringLiteral("log-count")));
    QTRY_COMPARE_WITH_TIMEOUT(notice(), QStringLiteral("Device query failed. The device is offline."), waitMs());
    QVERIFY(noticeIsFailure());
    // The status shown is the device's last, and says so.
    QTRY_VERIFY_WITH_TIMEOUT(text(QStringLiteral("status-not-current")).startsWith(QLatin1String("Device offline")),
                             waitMs());
    shot(QStringLiteral("log-offline"));

    // Back: the search answers, in parts, until the last.
    QVERIFY(bringDeviceBack());
    QVERIFY(click(QStringLiteral("btn-log-query")));
    QTRY_VERIFY_WITH_TIMEOUT(text(QStringLiteral("log-count")).startsWith(QLatin1String("Entries:"))
                                 && !text(QStringLiteral("log-count")).endsWith(QStringLiteral("…")),
                             waitMs());
    QVERIFY(!failedLook(QStringLiteral("log-count")));
    QCOMPARE(text(QStringLiteral("status-not-current")), QString());
    // The motion page from the test's own descriptions.
    QVERIFY(js(QStringLiteral("ktForms.load('qrc:/formsfixture/'); true")).toBool());
    QTRY_VERIFY_WITH_TIMEOUT(js(QStringLiteral("ktForms.ready")).toBool(), waitMs());
    QVERIFY(click(QStringLiteral("menu-forms-alarm")));
    QTRY_COMPARE_WITH_TIMEOUT(js(QStringLiteral("ktForms.state().page")).toInt(), 516, waitMs());
    QTRY_VERIFY_WITH_TIMEOUT(!js(QStringLiteral("ktForms.state().busy")).toBool(), waitMs());
}

int main(int argc, char **argv)
{
    setUpWebEngineEnvironment();
    QApplication app(argc, argv);
    tst_WebPageOffline test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webpageoffline.moc"
