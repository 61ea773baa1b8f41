// The built-in parameter pages in a real browser, on a recorder and a camera
// in the simulator that have no web side of their own: for a page of each
// group the form reads the device, one member is changed as the operator
// would, saved, found changed in the device's records and shown again after
// the re-read. A save the device refuses keeps the operator's value on screen
// with the failure look; a read while the device is away ends in words.
#include "comm/deviceiteminfo.h"
#include "comm/devicewatch.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "pagescript.h"
#include "remote/ktwebpage.h"
#include "remote/ktwebview.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"
#include "support/webengineenv.h"
#include "webpageprobe.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

namespace {

// Goes into the simulator's user record and into the sessions' login, so both sides agree by
// construction.
const char kPassword[] = "Forms#Pages26";

// Upper limit for the waits on device and browser: 60000 ms, put through TestTimeScale. The waits
// poll, so a quick run does not spend this time.
int waitMs()
{
    return TestTimeScale::ms(60000);
}

// Makes a JavaScript string literal by writing the text as a one-element JSON array and cutting
// off the brackets: A"B becomes ["A\"B"] and then "A\"B", outer quotes included. Quotes and
// backslashes in the text therefore cannot end the literal early when it is pasted into a script.
QString quoted(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// Describes one simulated device. The id is the key for everything later: the simulator's ports
// and records, the refusals asked of it, and the entry in m_sessions.
QJsonObject device(const char *id, const char *kind, int channels, int uiType)
{
    return QJsonObject{{"id", id}, {"class", kind}, {"channels", channels}, {"alarm_inputs", 1},
                       {"alarm_outputs", 1}, {"http_port", -1}, {"ui_type", uiType},
                       {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

} // namespace

// The two sessions are opened once and shared by all tests, which run in the order of the slots.
// Values changed by one test stay changed for the next, so each test derives its new value from
// the one the form shows instead of assuming a default.
class tst_WebPageForms : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void changeSavesAndRereads_data();
    void changeSavesAndRereads();
    void refusedSaveKeepsTheValue();
    void readWhileTheDeviceIsAway();

private:
    // The page works on the session object behind info by plain pointer. Members are destroyed in
    // reverse order, so page has to stay declared after info.
    struct Session
    {
        std::unique_ptr<DeviceIteminfo> info;
        std::unique_ptr<ktWebPage> page;
    };
    bool openSession(const QString &id, Session *session);
    QVariant js(const QString &deviceId, const QString &script);
    QJsonObject formState(const QString &deviceId);
    // Opens a page (and a channel) and waits for its read to end.
    bool openPage(const QString &deviceId, int page, int channel);
    bool waitIdle(const QString &deviceId);
    QByteArray heldRecords(const QString &deviceId, int page);
    void shot(const QString &deviceId, const QString &name);

    std::unique_ptr<Model_ServiceLocator> m_locator;
    DevsimProcess m_devsim;
    // Owns its sessions; cleanupTestCase() deletes them. js() finds the page of a device here.
    QMap<QString, Session *> m_sessions;
};

void tst_WebPageForms::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
    deviceLoginMode = 0;
    // The recorder in the www4 page set, the camera in www5.
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{device("nvr", "nvr", 4, 51), device("ipc", "ipc", 1, 52)}}}),
             qPrintable(m_devsim.errorText()));
    // Each session is entered in the map before it is opened, because openSession() already runs
    // scripts through js(), which looks the page up by id. It also means a session that failed to
    // open is still cleaned up.
    for (const QString &id : {QStringLiteral("nvr"), QStringLiteral("ipc")}) {
        auto *session = new Session;
        m_sessions.insert(id, session);
        QVERIFY(openSession(id, session));
    }
}

void tst_WebPageForms::cleanupTestCase()
{
    // The page goes first, while the session it is bound to still exists; then comes the logout,
    // while the simulator can still answer it. Simulator and service locator are taken down only
    // after the last session.
    for (Session *session : qAsConst(m_sessions)) {
        session->page.reset();
        if (session->info != nullptr && session->info->m_conn != nullptr)
            session->info->logout(true);
        delete session;
    }
    m_sessions.clear();
    m_devsim.stop();
    m_locator.reset();
}

// Brings one device from nothing to a usable form in three waits: the session is current and has
// its parameter object, the form script reports ready, and the pages have logged in. False from
// here means that one of these steps did not come about in time.
bool tst_WebPageForms::openSession(const QString &id, Session *session)
{
    session->info = std::make_unique<DeviceIteminfo>(true);
    session->info->ID = id == QLatin1String("nvr") ? 71 : 72;
    session->info->Name = id == QLatin1String("nvr") ? QStringLiteral("Workshop NVR") : QStringLiteral("Stairwell Camera");
    session->info->Address = QStringLiteral("127.0.0.1");
    // The simulator knows its port only once it runs, so start() has to come before this.
    session->info->Port = quint16(m_devsim.devicePort(id));
    session->info->User = QStringLiteral("admin");
    session->info->Password = QString::fromLatin1(kPassword);
    session->info->login(0, 1, QString());
    // The outcome of login() is polled for, not taken from the call. The parameter object is
    // waited for as well, since a current session alone does not show that it is there.
    if (!QTest::qWaitFor([session] { return DeviceWatch::sessionIsCurrent(session->info.get())
                                            && session->info->m_ParamWrap != nullptr; },
                         waitMs()))
        return false;
    session->page = std::make_unique<ktWebPage>();
    session->page->resize(1100, 760);
    session->page->show();
    session->page->setDevice(session->info.get());
    session->page->startPage(0, QString(), QStringLiteral("ENU"), -1);
    // A null view here means that the built-in pages were not started, and there would be nothing
    // to run scripts in.
    if (WebPageProbe::webView(*session->page) == nullptr)
        return false;
    // The typeof test lets the script be asked before the page has loaded: it then gives false,
    // where naming ktForms directly would throw.
    return QTest::qWaitFor([this, id] { return js(id, QStringLiteral("typeof ktForms !== 'undefined' && ktForms.ready"))
                                                   .toBool(); },
                           waitMs())
        && QTest::qWaitFor([session] { return WebPageProbe::webLoggedIn(*session->page); }, waitMs());
}

// Runs a script in the page of the device and returns its value. The id must be in m_sessions with
// its page made, since neither is checked here.
QVariant tst_WebPageForms::js(const QString &deviceId, const QString &script)
{
    return PageScript::result(WebPageProbe::webView(*m_sessions.value(deviceId)->page), script);
}

// The state crosses from the browser as JSON text. If the script yields nothing, the result is an
// empty object, in which every flag reads as false and the page as 0.
QJsonObject tst_WebPageForms::formState(const QString &deviceId)
{
    const QString text = js(deviceId, QStringLiteral("JSON.stringify(ktForms.state())")).toString();
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

bool tst_WebPageForms::waitIdle(const QString &deviceId)
{
    // Idle needs both flags. An empty state has busy false too, and without the demand for done it
    // would pass for a finished read.
    return QTest::qWaitFor(
        [this, deviceId] {
            // One snapshot serves both tests, so that busy and done belong to the same moment.
            const QJsonObject state = formState(deviceId);
            return !state.value("busy").toBool() && state.value("done").toBool();
        },
        waitMs());
}

bool tst_WebPageForms::openPage(const QString &deviceId, int page, int channel)
{
    // A page that open() turns down fails at once, without using up the waiting time.
    if (!js(deviceId, QStringLiteral("ktForms.open(%1)").arg(page)).toBool() || !waitIdle(deviceId))
        return false;
    if (formState(deviceId).value("failed").toBool())
        return false;
    // Channels count from zero: 2 picks what the test data calls channel 3. For 0 nothing is
    // chosen and the form stays as open() left it.
    if (channel > 0)
        js(deviceId, QStringLiteral("ktForms.choose(%1); true").arg(channel));
    // The page list beside the form is the page's group, the page marked in it.
    const QString marked = js(deviceId, QStringLiteral("(function(){var b=document.querySelector('#forms-pages "
                                                       "button.current');return b?b.getAttribute('data-page'):'';})()"))
                               .toString();
    // With no button marked the text is empty and cannot equal a page number, so a missing mark
    // fails like a wrong one.
    if (marked != QString::number(page)) {
        qWarning("page %d open, the list marks \"%s\"", page, qPrintable(marked));
        return false;
    }
    return formState(deviceId).value("page").toInt() == page;
}

// Asks the simulator, not the page, what the device holds. The device record and the channel
// records are joined with '|', for example D|A|B for two channels, so a change in any of them
// changes the result. It serves only for comparing; empty means that the read failed.
QByteArray tst_WebPageForms::heldRecords(const QString &deviceId, int page)
{
    QByteArray deviceRecord;
    QList<QByteArray> channels;
    if (!m_devsim.readParam(deviceId, page, deviceRecord, channels))
        return {};
    QByteArray all = deviceRecord;
    for (const QByteArray &record : channels)
        all += '|' + record;
    return all;
}

// Pictures are taken only if the environment names a folder. One that cannot be made is passed
// over, so pictures do not decide a test.
void tst_WebPageForms::shot(const QString &deviceId, const QString &name)
{
    const QString folder = qEnvironmentVariable("ZELVO_E2E_SHOTS");
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    // Pending events, repaints among them, are handled first so that the picture shows the present
    // state.
    QCoreApplication::processEvents();
    WebPageProbe::view(*m_sessions.value(deviceId)->page)
        ->grab()
        .save(QDir(folder).filePath(QStringLiteral("webpageforms-%1.png").arg(name)));
}

void tst_WebPageForms::changeSavesAndRereads_data()
{
    QTest::addColumn<QString>("deviceId");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("key");
    // A new value from the value read: a switch turns over, a number takes
    // `first` or, when it holds that already, `second`; a text gets `first`.
    QTest::addColumn<QVariant>("first");
    QTest::addColumn<QVariant>("second");

    QTest::newRow("system: device name") << "nvr" << 502 << 0 << "DeviceName" << QVariant("Workshop NVR 2")
                                         << QVariant("Workshop NVR 3");
    QTest::newRow("network: RTSP port") << "nvr" << 548 << 0 << "RtspPort" << QVariant(5544) << QVariant(5545);
    QTest::newRow("channels and image: brightness of channel 3") << "nvr" << 508 << 2 << "Brightness" << QVariant(77)
                                                                 << QVariant(78);
    // An invalid QVariant in the value columns marks a switch, whose new value is the opposite of
    // the one read.
    QTest::newRow("recording: pre-record") << "nvr" << 519 << 1 << "PreRecSwitch" << QVariant() << QVariant();
    QTest::newRow("recording: pack time, the device's own value, changed on channel 2")
        << "nvr" << 519 << 1 << "PackTime" << QVariant(30) << QVariant(45);
    QTest::newRow("alarms: PTZ linkage, records inside the answer") << "ipc" << 814 << 0 << "MotionLinkage" << QVariant()
                                                                    << QVariant();
    QTest::newRow("alarms: motion sensitivity") << "nvr" << 516 << 0 << "Sensitivity" << QVariant(6) << QVariant(3);
    QTest::newRow("intelligent analysis: human detection") << "nvr" << 705 << 0 << "Sensitive" << QVariant(40)
                                                           << QVariant(41);
    QTest::newRow("maintenance: automatic upgrade") << "nvr" << 556 << 0 << "AutoUpgradeEnable" << QVariant()
                                                    << QVariant();
    QTest::newRow("camera, www5: brightness") << "ipc" << 508 << 0 << "Brightness" << QVariant(90) << QVariant(91);
}

void tst_WebPageForms::changeSavesAndRereads()
{
    QFETCH(QString, deviceId);
    QFETCH(int, page);
    QFETCH(int, channel);
    QFETCH(QString, key);
    QFETCH(QVariant, first);
    QFETCH(QVariant, second);

    QVERIFY(openPage(deviceId, page, channel));
    // A key the form does not know gives no valid value, and the row then fails with the key's
    // name.
    const QVariant shown = js(deviceId, QStringLiteral("ktForms.value(%1)").arg(quoted(key)));
    QVERIFY2(shown.isValid(), qPrintable(key));
    // Comparison is done on text because a JavaScript number arrives as a double: 77.0 reads "77"
    // and so matches the integer 77 of the data row. In that case 78 is taken, so the save is a
    // real change even on a second run.
    QVariant wanted;
    if (!first.isValid())
        wanted = !shown.toBool();
    else if (first.type() == QVariant::String)
        wanted = shown.toString() == first.toString() ? second : first;
    else
        wanted = shown.toString() == first.toString() ? second : first;
    // The value as JavaScript source: true or false, a quoted string, or the bare digits of a
    // number.
    const QString literal = wanted.type() == QVariant::Bool ? (wanted.toBool() ? QStringLiteral("true") : QStringLiteral("false"))
                          : wanted.type() == QVariant::String ? quoted(wanted.toString())
                                                              : wanted.toString();

    // Taken before the save, as the later check only asks for a difference. An empty result would
    // differ from any record and prove nothing, so it is ruled out here.
    const QByteArray before = heldRecords(deviceId, page);
    QVERIFY(!before.isEmpty());
    // Scripts run only for their effect end in "true", which gives them a plain boolean as their
    // value.
    js(deviceId, QStringLiteral("ktForms.set(%1, %2); true").arg(quoted(key), literal));
    js(deviceId, QStringLiteral("ktForms.save(); true"));
    QVERIFY(waitIdle(deviceId));
    const QJsonObject saved = formState(deviceId);
    QVERIFY2(!saved.value("failed").toBool(), qPrintable(saved.value("text").toString()));

    // The device holds the change, and the page shows it after reading again.
    QTRY_VERIFY_WITH_TIMEOUT(heldRecords(deviceId, page) != before, waitMs());
    QVERIFY(openPage(deviceId, page, channel));
    // String() brings switches, numbers and texts to one form, so that 45 is compared as "45" and
    // a switch as "true" or "false".
    QCOMPARE(js(deviceId, QStringLiteral("String(ktForms.value(%1))").arg(quoted(key))).toString(),
             wanted.type() == QVariant::Bool ? (wanted.toBool() ? QStringLiteral("true") : QStringLiteral("false"))
                                             : wanted.toString());
    shot(deviceId, QStringLiteral("%1-%2").arg(deviceId).arg(page));
}

void tst_WebPageForms::refusedSaveKeepsTheValue()
{
    QVERIFY(openPage("nvr", 516, 0));
    const int shown = js("nvr", QStringLiteral("Number(ktForms.value('Sensitivity'))")).toInt();
    // Differs from the value shown in each case: 2 becomes 7, anything else becomes 2.
    const int edited = shown == 2 ? 7 : 2;
    const QByteArray before = heldRecords("nvr", 516);
    // Set after the form and the records were read and directly before the save, which is the
    // request meant to meet the refusal.
    QVERIFY(m_devsim.failNextParam("nvr", 516, 0));
    js("nvr", QStringLiteral("ktForms.set('Sensitivity', %1); ktForms.save(); true").arg(edited));
    // openPage() has already established that failed was not set, so seeing it now is the work of
    // this save.
    QTRY_VERIFY_WITH_TIMEOUT(formState("nvr").value("failed").toBool(), waitMs());
    QVERIFY(!formState("nvr").value("busy").toBool());
    // The operator's value stays for another try; the device kept its own.
    QCOMPARE(js("nvr", QStringLiteral("Number(ktForms.value('Sensitivity'))")).toInt(), edited);
    QVERIFY(js("nvr", QStringLiteral("kt.byId('forms-state').classList.contains('failed')")).toBool());
    QCOMPARE(heldRecords("nvr", 516), before);
    shot("nvr", QStringLiteral("refused-save"));
}

void tst_WebPageForms::readWhileTheDeviceIsAway()
{
    DeviceIteminfo *info = m_sessions.value("nvr")->info.get();
    // New connections are refused before the present one is dropped. The other way round the
    // session could be back before the test looks.
    QVERIFY(m_devsim.control({{"cmd", "refuse"}, {"device", "nvr"}, {"on", true}}).value("ok").toBool());
    QVERIFY(m_devsim.control({{"cmd", "drop"}, {"device", "nvr"}}).value("ok").toBool());
    // The page is opened only once the session itself has noticed the loss.
    QTRY_VERIFY_WITH_TIMEOUT(!DeviceWatch::sessionIsCurrent(info), waitMs());

    // The value of open() is dropped here, unlike in openPage(), because the outcome is judged by
    // the form's state.
    js("nvr", QStringLiteral("ktForms.open(548); true"));
    // A failed read must also end as done and not busy; a form left waiting would run into the
    // time limit here.
    QVERIFY(waitIdle("nvr"));
    const QJsonObject state = formState("nvr");
    QVERIFY(state.value("failed").toBool());
    QVERIFY2(!state.value("text").toString().trimmed().isEmpty(), "the failure is said in words");
    shot("nvr", QStringLiteral("read-offline"));

    QVERIFY(m_devsim.control({{"cmd", "refuse"}, {"device", "nvr"}, {"on", false}}).value("ok").toBool());
    // No login is called from the test: the session has to come back by itself once connections
    // are accepted.
    QTRY_VERIFY_WITH_TIMEOUT(DeviceWatch::sessionIsCurrent(info), waitMs());
    // Back: the same page reads again.
    QTRY_VERIFY_WITH_TIMEOUT(openPage("nvr", 548, 0), waitMs());
}

// Written out because the web engine's environment is set up before QApplication is constructed.
// The result of qExec() becomes the exit code, so failed tests show to the caller.
int main(int argc, char **argv)
{
    setUpWebEngineEnvironment();
    QApplication app(argc, argv);
    tst_WebPageForms test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webpageforms.moc"
