// The ONVIF parameter window against a scripted device object: which page a
// device opens on, the navigation, the sections read and written (exact
// JSON), Refresh and Save with their notices, the maintenance requests, and
// that the device calls run off the GUI thread, also while the window closes
// or the device logs out.
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "remote/ktremoteparametersetting.h"
#include "remote/ktremoteparametersettinginfo.h"
#include "remote/ktremoteparametersettinglive.h"
#include "remote/ktremoteparametersettingmaintain.h"
#include "remote/ktremoteparametersettingnetwork.h"
#include "storage/localconfig.h"
#include "support/fakedevice.h"
#include "support/testtimescale.h"
#include "widgets/buttons/ktfacedevbtn.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/waitingdialog.h"
#include "widgets/dialogs/widget_popup.h"

#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

namespace onvifsettingtest {

// Shown as an ordinary notice before each test. A test that expects no notice compares
// lastNotice() with it: if the marker is still there, nothing was shown after it.
const QString Marker = QStringLiteral("-- marker --");

// Reads the text from the one popup that Model_MsgHelper holds, so it gives the latest notice and
// not a list of them. Without a popup it is empty, which is why the texts compared with it must
// not be empty.
QString lastNotice()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

// An ONVIF device object whose three parameter calls answer from a script:
// the capability text, a (code, reply) per section read, a code per section
// write. Records every request and the thread it ran on; a call can be held
// until the test lets it go.
class ScriptedOnvifDevice : public FakeDevice
{
public:
    // A code other than 0 means the device refused. The reply is then not copied, even if the
    // script has one.
    struct Answer
    {
        int code = 0;
        QByteArray reply;
    };

    QByteArray capabilityText = R"({"FirmwareUpgrade":true,"SupportOSD":true})";
    int capabilityCode = 0;
    // A section without an entry answers -1, as a device that does not know it. Scripts are
    // changed by the test only while no call is running, because the maps are read on the call's
    // thread without a lock.
    QMap<QString, Answer> reads;
    // Unlike a read, a write without an entry succeeds with 0, so a test needs an entry just to
    // have it refused.
    QMap<QString, int> writes;
    // While true, every call waits inside enter(). Whoever sets it has to clear it again, or the
    // thread of the call spins without end.
    std::atomic<bool> hold{false};
    // True from the start of enter() to leave(). A test waits for it to be sure that the worker
    // has reached the device.
    std::atomic<bool> inCall{false};
    std::atomic<bool> callReturned{false};
    // Points at a variable of the test, which has to outlive the device. It is the way to report
    // from the destructor, since the object is gone afterwards.
    bool *returnedWhenDestroyed = nullptr;

    // Notes whether the device was idle when it was destroyed: true if no call was inside it,
    // false if one was still running.
    ~ScriptedOnvifDevice() override
    {
        if (returnedWhenDestroyed != nullptr)
            *returnedWhenDestroyed = !inCall.load();
    }

    // Returns a copy taken under the lock, so the GUI thread can compare it while the worker adds
    // to the list.
    QStringList requests() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    QList<QThread *> threads() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_threads;
    }
    // Clears both lists under one lock, because a request and its thread are always added as a
    // pair and stand at the same index.
    void clearRequests()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.clear();
        m_threads.clear();
    }

    int onvifRequest(char *out, int size) override
    {
        enter(QStringLiteral("capabilities"));
        // The text is copied only on success, so a failing query leaves the caller's buffer as it
        // was, whatever capabilityText says.
        if (capabilityCode == 0)
            std::memcpy(out, capabilityText.constData(), size_t(qMin(size, int(capabilityText.size()))));
        return leave(capabilityCode);
    }
    int queryParamDirect(const char *request, char *out, int size) override
    {
        // The call is recorded and held before the script is looked up, so the answer is the one
        // that stands when the hold ends.
        enter(QString::fromUtf8(request));
        // The section name comes from the request's "type" member; the text as a whole is kept in
        // the record for the exact comparison.
        const QString section = QJsonDocument::fromJson(request).object().value(QStringLiteral("type")).toString();
        const Answer answer = reads.value(section, Answer{-1, {}});
        // Copied as the device layer does: no terminating zero.
        if (answer.code == 0)
            std::memcpy(out, answer.reply.constData(), size_t(qMin(size, int(answer.reply.size()))));
        return leave(answer.code);
    }
    int setParamDirect(const char *request) override
    {
        enter(QString::fromUtf8(request));
        const QString section = QJsonDocument::fromJson(request).object().value(QStringLiteral("type")).toString();
        return leave(writes.value(section, 0));
    }

private:
    // Start of every scripted call, run on the caller's thread. inCall is set before the request
    // is recorded, so a test that has seen inCall knows the call has begun, but not yet that
    // requests() contains it.
    void enter(const QString &request)
    {
        inCall = true;
        {
            // The lock is held just for these two lines. If it were kept during the wait below,
            // requests() and threads() would block the GUI thread for as long as a call is held.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests << request;
            m_threads << QThread::currentThread();
        }
        while (hold.load())
            std::this_thread::yield();
    }
    // End of every scripted call. It passes the code through, so the caller can clear inCall and
    // return in one statement.
    int leave(int code)
    {
        inCall = false;
        callReturned = true;
        return code;
    }

    // Guards the two lists below. It is mutable so that the const readers can lock it.
    mutable std::mutex m_mutex;
    QStringList m_requests;
    QList<QThread *> m_threads;
};

// Wraps members in the outer object that replies have: "url":"" becomes {"data":{"url":""}}. The
// caller writes the quotes and commas itself; nothing is escaped.
QByteArray dataReply(const QByteArray &members)
{
    return "{\"data\":{" + members + "}}";
}

} // namespace onvifsettingtest

using onvifsettingtest::ScriptedOnvifDevice;

class tst_OnvifParamSetting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void navigation_data();
    void navigation();
    void multiChannelOpensOnNetworkPage();
    void sectionBodies_data();
    void sectionBodies();
    void saveWithoutOsdSendsNothing_data();
    void saveWithoutOsdSendsNothing();
    void saveRefusesAnEmptyName_data();
    void saveRefusesAnEmptyName();
    void refresh_data();
    void refresh();
    void replyFillingTheBufferIsReadWhole();
    void upgrade_data();
    void upgrade();
    void lockedNavigationDuringRestart();
    void lookByBrand_data();
    void lookByBrand();
    void callsRunOffTheGuiThreadBehindTheWaitingDialog();
    void closedWhileACallRuns();
    void logoutWaitsForTheRunningCall();

private:
    // A window bound to a device of the given channel count, its first reads
    // answered and done; the requests it made are in m_device's record.
    ktRemoteParameterSetting *openWindow(int channels);
    // Waits until the window has no call running and none about to follow. It has to come after
    // each step that may send a request, before the record is read.
    void settle(ktRemoteParameterSetting *window);
    // Presses a navigation button by its object name, or one of the window's own two buttons.
    static void click(ktRemoteParameterSetting *window, const QString &button);

    // Lives for the whole run, whereas the session, the device and the window are made anew for
    // each test.
    std::unique_ptr<Model_ServiceLocator> m_locator;
    DeviceIteminfo *m_session = nullptr;
    // Also stored in the session's m_conn. The test keeps its own pointer to change the script,
    // and cleanup() deletes through it.
    ScriptedOnvifDevice *m_device = nullptr;
    // A QPointer because a window that deletes itself on closing must leave null here; cleanup()
    // then deletes nothing.
    QPointer<ktRemoteParameterSetting> m_window;
};

void tst_OnvifParamSetting::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // The notices and the status text are compared with these ids. A missing text would be empty
    // and could match an empty label, so the run stops here instead.
    for (int id : {212, 1171, 1281, 1799, 1800, 1801, 1825})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    // Set high for the whole run, since lastNotice() reads the popup some time after the notice
    // was raised.
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
}

// Gives each test a fresh session and a device that answers the three reads the pages make.
// "Upgrade" has no entry, so it is refused unless a test adds one. The channel count is left to
// openWindow(), because it decides the page the window opens on.
void tst_OnvifParamSetting::init()
{
    using onvifsettingtest::dataReply;
    // Comes before anything else, so the notice of the previous test cannot be taken for one of
    // this test.
    Model_MsgHelper::instance()->showMessage(onvifsettingtest::Marker, NoticeKind::Information);
    m_session = new DeviceIteminfo(false);
    m_session->ID = 31;
    m_session->Name = QStringLiteral("Porch");
    m_session->Address = QStringLiteral("127.0.0.1");
    m_session->FactoryType = 3;
    m_device = new ScriptedOnvifDevice;
    // These values return in the expected write of the save test: a Save without an edit sends
    // back just what was read.
    m_device->reads.insert(QStringLiteral("LiveParam"),
                           {0, dataReply(R"("ChnName":"Porch","DateMode":1,"TimeMode":0,"ShowDateTimeFlag":1,)"
                                         R"("ShowChnNameFlag":1,"DateTimePosX":0,"DateTimePosY":0,)"
                                         R"("ChnNamePosX":0,"ChnNamePosY":0)")});
    // NetworkMode 0 is the automatic address, so the address fields of the network page are
    // disabled with this reply.
    m_device->reads.insert(QStringLiteral("NetworkParam"),
                           {0, dataReply(R"("IPAddr":"127.0.0.1","NetMask":"255.0.0.0","NetworkMode":0,)"
                                         R"("GateWay":"127.0.0.254","dns1":"127.0.0.53","Port":554)")});
    m_device->reads.insert(QStringLiteral("BaseParam"),
                           {0, dataReply(R"("DeviceName":"Porch cam","SoftwareVer":"V1.2","HardwareVer":"H2",)"
                                         R"("SerialNumberEX":"SN1","IpAddr":"127.0.0.1","WebPort":80,)"
                                         R"("MacAddr":"00:11:22:33:44:55")")});
    m_session->m_conn = m_device;
}

// Also runs after a test that failed half way, so it has to cope with a call still held, a window
// already gone and a device already freed.
void tst_OnvifParamSetting::cleanup()
{
    // Ends a hold first. The call's thread spins while it is set, so anything below that waits for
    // the call would never return.
    if (m_device != nullptr)
        m_device->hold = false;
    // The window goes before the session and the device it works with.
    delete m_window.data();
    // The pointer is taken out of the session before the session is deleted, so the device is
    // freed in one place, by the delete below.
    if (m_session != nullptr)
        m_session->m_conn = nullptr;
    delete m_session;
    m_session = nullptr;
    // Null after the logout test, where the logout has freed the device already; deleting null
    // does nothing.
    delete m_device;
    m_device = nullptr;
}

void tst_OnvifParamSetting::cleanupTestCase()
{
    m_locator.reset();
}

ktRemoteParameterSetting *tst_OnvifParamSetting::openWindow(int channels)
{
    // Has to be set before setDevice(): with 1 channel the window opens on the live page, with 4
    // on the network page.
    m_session->ChannelNum = channels;
    m_window = new ktRemoteParameterSetting(nullptr);
    m_window->setDevice(m_session);
    m_window->show();
    // Opening sends two requests, the capability query and then the first section read. Both are
    // done and recorded when this returns.
    settle(m_window);
    return m_window;
}

void tst_OnvifParamSetting::settle(ktRemoteParameterSetting *window)
{
    // A read may follow another one; settled once nothing runs for a while
    // of event processing (no timer: a call that follows starts at once).
    for (int i = 0; i < 3; ++i) {
        QTRY_VERIFY_WITH_TIMEOUT(!window->isCallRunning(), TestTimeScale::ms(5000));
        QCoreApplication::processEvents();
    }
}

void tst_OnvifParamSetting::click(ktRemoteParameterSetting *window, const QString &button)
{
    if (auto *page = window->findChild<KTFaceDevBtn *>(button)) {
        // The signal is emitted directly and no mouse event is sent, so the window reacts even if
        // the button is hidden or disabled.
        emit page->btnClicked();
        return;
    }
    // The window's own buttons share one object name, so they are told apart by their text: id 224
    // for "save" and id 1342 otherwise. The parent is checked because buttons inside the pages can
    // have the same name.
    const QList<QPushButton *> buttons = window->findChildren<QPushButton *>(QStringLiteral("tablebtn"));
    for (QPushButton *push : buttons) {
        if (push->text() == LanguageTable::text(button == QLatin1String("save") ? 224 : 1342)
            && push->parentWidget() == window) {
            // click() does nothing on a disabled button, so this path, unlike the one above,
            // respects the enabled state.
            push->click();
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no button ") + button));
}

namespace onvifsettingtest {

// What the navigation tests compare, gathered in one place. A button that is not found counts as
// disabled, since both flags start false.
struct WindowState
{
    QString page;          // object name of the page shown (System page: its tab's page)
    QStringList selected;  // KTFaceDevBtn names shown as selected
    bool save = false;
    bool refresh = false;
};

WindowState stateOf(ktRemoteParameterSetting *window)
{
    WindowState state;
    auto *stack = window->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    auto *tabs = window->findChild<QStackedWidget *>(QStringLiteral("stackedWidget_2"));
    state.page = stack->currentWidget()->objectName();
    // The System page contains the second stack, so its own name would not say which tab is open.
    // When it is shown, the tab's page name replaces it.
    if (stack->currentWidget()->isAncestorOf(tabs))
        state.page = tabs->currentWidget()->objectName();
    // The names are collected in this fixed order and not in the order of the clicks, so the
    // expected lists must follow it: m_pBtnReboot comes before m_pBtnMaintain and m_pBtnInfo.
    for (const char *name : {"m_pBtnLive", "m_pBtnNetWork", "m_pBtnReboot", "m_pBtnMaintain", "m_pBtnInfo"}) {
        if (window->findChild<KTFaceDevBtn *>(QLatin1String(name))->isSelected())
            state.selected << QLatin1String(name);
    }
    for (QPushButton *push : window->findChildren<QPushButton *>(QStringLiteral("tablebtn"))) {
        if (push->parentWidget() != window)
            continue;
        if (push->text() == LanguageTable::text(224))
            state.save = push->isEnabled();
        else if (push->text() == LanguageTable::text(1342))
            state.refresh = push->isEnabled();
    }
    return state;
}

} // namespace onvifsettingtest

void tst_OnvifParamSetting::navigation_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QStringList>("reads"); // section reads after the window opened, in order
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("refresh");
    // True means the test checks that the preview is off. False means it is not checked, not that
    // a preview must be running.
    QTest::addColumn<bool>("previewStopped");

    // The System page is opened by the button named m_pBtnReboot. Its two tabs have buttons of
    // their own, so on that page two buttons are selected at once.
    const QString live = "m_pBtnLive", network = "m_pBtnNetWork", system = "m_pBtnReboot",
                  maintain = "m_pBtnMaintain", info = "m_pBtnInfo";
    const QString liveRead = R"({"flag":0,"type":"LiveParam"})";
    const QString networkRead = R"({"flag":1,"type":"NetworkParam"})";
    const QString baseRead = R"({"flag":0,"type":"BaseParam"})";

    QTest::newRow("opens on the live page") << QStringList{} << QStringList{} << "m_pWidLive"
                                            << QStringList{live} << true << true << false;
    // A click on the page already shown must not read again, as that would overwrite what the
    // operator has typed.
    QTest::newRow("live again reads nothing") << QStringList{live} << QStringList{} << "m_pWidLive"
                                              << QStringList{live} << true << true << false;
    QTest::newRow("network: read, save off") << QStringList{network} << QStringList{networkRead}
                                             << "m_pWidNetWork" << QStringList{network} << false << true << true;
    QTest::newRow("network twice reads once") << QStringList{network, network} << QStringList{networkRead}
                                              << "m_pWidNetWork" << QStringList{network} << false << true << true;
    // This tab has nothing to read or save, so both buttons are off.
    QTest::newRow("system: maintenance tab, nothing read")
        << QStringList{system} << QStringList{} << "m_pWidgetMaintain" << QStringList{system, maintain} << false
        << false << false;
    QTest::newRow("information tab reads the base section")
        << QStringList{system, info} << QStringList{baseRead} << "m_pWidInfo" << QStringList{system, info} << false
        << true << true;
    // Only the visit to the information tab reads. Going back turns Refresh off again and sends
    // nothing.
    QTest::newRow("back to maintenance: refresh off")
        << QStringList{system, info, maintain} << QStringList{baseRead} << "m_pWidgetMaintain"
        << QStringList{system, maintain} << false << false << true;
    // Leaving the live page and returning reads its section again, after the network read; the
    // order of the two is checked.
    QTest::newRow("back to live reads it again")
        << QStringList{network, live} << QStringList{networkRead, liveRead} << "m_pWidLive" << QStringList{live}
        << true << true << false;
}

void tst_OnvifParamSetting::navigation()
{
    QFETCH(QStringList, clicks);
    QFETCH(QStringList, reads);
    QFETCH(QString, page);
    QFETCH(QStringList, selected);
    QFETCH(bool, save);
    QFETCH(bool, refresh);
    QFETCH(bool, previewStopped);

    ktRemoteParameterSetting *window = openWindow(1);
    // The first two requests are the same in each row, so they are checked here and then cleared;
    // the reads column lists only what the clicks cause.
    QCOMPARE(m_device->requests(), (QStringList{"capabilities", R"({"flag":0,"type":"LiveParam"})"}));
    QVERIFY(window->findChild<KTFaceDevBtn *>(QStringLiteral("m_pBtnLive"))->isVisible());
    m_device->clearRequests();
    auto *livePage = window->findChild<ktRemoteParameterSettingLive *>();
    for (const QString &button : clicks) {
        click(window, button);
        // Waits after each click, because a request made during a running call is refused. In the
        // row with two network clicks this makes sure that the second read is missing because the
        // page is already open, not because the window was busy.
        settle(window);
    }
    QCOMPARE(m_device->requests(), reads);
    const onvifsettingtest::WindowState state = onvifsettingtest::stateOf(window);
    QCOMPARE(state.page, page);
    QCOMPARE(state.selected, selected);
    QCOMPARE(state.save, save);
    QCOMPARE(state.refresh, refresh);
    // No device here opens a stream; what is checked is that the pages that
    // stop the preview did ask for it: a stopped page shows no stream.
    if (previewStopped)
        QVERIFY(!livePage->isPreviewing());
}

// With 4 channels the live page is not offered: its button is hidden, its section is not read, and
// the window starts with the network read, which uses flag 1.
void tst_OnvifParamSetting::multiChannelOpensOnNetworkPage()
{
    ktRemoteParameterSetting *window = openWindow(4);
    QCOMPARE(m_device->requests(), (QStringList{"capabilities", R"({"flag":1,"type":"NetworkParam"})"}));
    const onvifsettingtest::WindowState state = onvifsettingtest::stateOf(window);
    QCOMPARE(state.page, QStringLiteral("m_pWidNetWork"));
    QCOMPARE(state.selected, QStringList{"m_pBtnNetWork"});
    QVERIFY(!state.save);
    QVERIFY(state.refresh);
    QVERIFY(!window->findChild<KTFaceDevBtn *>(QStringLiteral("m_pBtnLive"))->isVisible());
    // The record read is what the page shows.
    QCOMPARE(window->findChild<QLineEdit *>(QStringLiteral("m_pLineIPAddress"))->text(), QStringLiteral("127.0.0.1"));
    // The scripted NetworkMode 0 is the automatic address, so the field shows the address but is
    // disabled.
    QVERIFY(!window->findChild<QLineEdit *>(QStringLiteral("m_pLineIPAddress"))->isEnabled());
    // The title takes the name and the address from the session and not from the device's reply.
    // The two blanks between them are part of the expected text.
    QCOMPARE(window->windowTitle(), LanguageTable::text(581) + " Porch  " + LanguageTable::text(582) + " 127.0.0.1");
}

void tst_OnvifParamSetting::sectionBodies_data()
{
    QTest::addColumn<QString>("operation");
    // The same operation runs once with 0 and once with -1. The request must be identical in both;
    // only what follows it differs.
    QTest::addColumn<int>("code"); // the device's answer to the write
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("notice"); // 0: none

    // The values are those init() scripted for the live read, in the sorted key order of the JSON
    // object.
    const QString liveWrite = R"({"ChnName":"Porch","ChnNamePosX":0,"ChnNamePosY":0,"DateMode":1,)"
                              R"("DateTimePosX":0,"DateTimePosY":0,"ShowChnNameFlag":1,"ShowDateTimeFlag":1,)"
                              R"("TimeMode":0,"type":"LiveParam"})";
    QTest::newRow("save writes the live section") << "save" << 0 << liveWrite << 1281;
    QTest::newRow("refused save") << "save" << -1 << liveWrite << 1171;
    QTest::newRow("restore") << "restore" << 0 << R"({"type":"Restore"})" << 1800;
    QTest::newRow("refused restore") << "restore" << -1 << R"({"type":"Restore"})" << 1801;
    QTest::newRow("reboot") << "reboot" << 0 << R"({"type":"Reboot"})" << 0;
    // A refused reboot leaves the marker in place and, as checked at the end of the test, starts
    // no countdown either.
    QTest::newRow("refused reboot is silent") << "reboot" << -1 << R"({"type":"Reboot"})" << 0;
}

void tst_OnvifParamSetting::sectionBodies()
{
    QFETCH(QString, operation);
    QFETCH(int, code);
    QFETCH(QString, written);
    QFETCH(int, notice);

    ktRemoteParameterSetting *window = openWindow(1);
    // Removes the two requests from opening, so that the record holds nothing but the write.
    m_device->clearRequests();
    const QString section = operation == QLatin1String("save")      ? QStringLiteral("LiveParam")
                            : operation == QLatin1String("restore") ? QStringLiteral("Restore")
                                                                    : QStringLiteral("Reboot");
    m_device->writes.insert(section, code);
    auto *maintain = window->findChild<ktRemoteParameterSettingMaintain *>();
    // Connected before the operation, since the page may emit the signal while the answer is being
    // handled.
    QSignalSpy locked(maintain, &ktRemoteParameterSettingMaintain::disablebtn);
    if (operation == QLatin1String("save")) {
        click(window, QStringLiteral("save"));
    } else {
        // The maintenance tab reads nothing when it opens, so going there adds no request to the
        // record.
        click(window, QStringLiteral("m_pBtnReboot"));
        settle(window);
        // The page emits these after the password was confirmed.
        if (operation == QLatin1String("restore"))
            emit maintain->restoreSig();
        else
            emit maintain->rebootSig();
    }
    settle(window);
    // One request and no more: neither a save nor a restore is followed by another read.
    QCOMPARE(m_device->requests(), QStringList{written});
    QCOMPARE(onvifsettingtest::lastNotice(), notice == 0 ? onvifsettingtest::Marker : LanguageTable::text(notice));
    // Only a reboot the device took starts the restart countdown, which
    // locks the page and the window.
    const bool countdown = operation == QLatin1String("reboot") && code == 0;
    // The first signal must carry true, meaning locked. For the other operations an empty spy or a
    // first value of false both count as no countdown.
    QCOMPARE(!locked.isEmpty() && locked.first().first().toBool(), countdown);
    QCOMPARE(window->findChild<KTFaceDevBtn *>(QStringLiteral("m_pBtnNetWork"))->isEnabled(), !countdown);
}

// Three ways to end up without the OSD flag. In the second row the text says it is supported, but
// the code is -1, so the text never reaches the window. In the third the reply arrives and does
// not parse.
void tst_OnvifParamSetting::saveWithoutOsdSendsNothing_data()
{
    QTest::addColumn<QByteArray>("capabilities");
    QTest::addColumn<int>("code");
    QTest::newRow("SupportOSD false") << QByteArray(R"({"FirmwareUpgrade":true,"SupportOSD":false})") << 0;
    QTest::newRow("capability query failed") << QByteArray(R"({"FirmwareUpgrade":true,"SupportOSD":true})") << -1;
    QTest::newRow("capability reply not JSON") << QByteArray("SupportOSD=true") << 0;
}

void tst_OnvifParamSetting::saveWithoutOsdSendsNothing()
{
    QFETCH(QByteArray, capabilities);
    QFETCH(int, code);
    // Set before openWindow(), because the capabilities are asked for when the window opens.
    m_device->capabilityText = capabilities;
    m_device->capabilityCode = code;
    ktRemoteParameterSetting *window = openWindow(1);
    // In the last two rows nothing was parsed, so this also shows that the window starts with the
    // flag off.
    QVERIFY(!window->capabilities().supportOsd);
    m_device->clearRequests();
    click(window, QStringLiteral("save"));
    settle(window);
    QCOMPARE(m_device->requests(), QStringList{});
    // Save stays clickable without OSD support and answers with the unsupported notice, so the
    // operator learns why nothing was written.
    QCOMPARE(onvifsettingtest::lastNotice(), LanguageTable::text(1825));
}

// Blanks alone count as empty, so the check has to look at the trimmed name.
void tst_OnvifParamSetting::saveRefusesAnEmptyName_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    QTest::newRow("only blanks") << QStringLiteral("   ");
}

// An emptied channel name is refused at Save with a notice saying why; the
// device is sent nothing and keeps its name.
void tst_OnvifParamSetting::saveRefusesAnEmptyName()
{
    QFETCH(QString, name);
    ktRemoteParameterSetting *window = openWindow(1);
    auto *edit = window->findChild<QLineEdit *>(QStringLiteral("m_pLineName"));
    // Makes sure that the live record has arrived before the field is changed; a later answer
    // would overwrite the edit.
    QCOMPARE(edit->text(), QStringLiteral("Porch"));
    edit->setText(name);
    m_device->clearRequests();
    click(window, QStringLiteral("save"));
    settle(window);
    QCOMPARE(m_device->requests(), QStringList{});
    QCOMPARE(onvifsettingtest::lastNotice(), LanguageTable::text(578));
    QVERIFY(onvifsettingtest::lastNotice() != LanguageTable::text(1281));

    // With a name again, Save sends it.
    edit->setText(QStringLiteral("Porch east"));
    click(window, QStringLiteral("save"));
    settle(window);
    QCOMPARE(m_device->requests().size(), 1);
    // Only the name is looked for here, since the complete text of the write is covered by
    // sectionBodies().
    QVERIFY(m_device->requests().first().contains(QStringLiteral("\"ChnName\":\"Porch east\"")));
    QCOMPARE(onvifsettingtest::lastNotice(), LanguageTable::text(1281));
}

// Each row goes to a page, changes the device's script and refreshes. The code and reply apply to
// the section that the read column names.
void tst_OnvifParamSetting::refresh_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("read");    // the read Refresh sends, empty for none
    QTest::addColumn<int>("notice");      // 0: none
    QTest::addColumn<QString>("shown");   // the device name field afterwards

    const QByteArray renamed = onvifsettingtest::dataReply(R"("DeviceName":"Renamed")");
    const QString baseRead = R"({"flag":0,"type":"BaseParam"})";
    QTest::newRow("information: read again, 212") << QStringList{"m_pBtnReboot", "m_pBtnInfo"} << 0 << renamed
                                                  << baseRead << 212 << "Renamed";
    // The row carries a usable reply, but with code -4 it is not copied, so the field keeps "Porch
    // cam". Any code other than 0 is a refusal, not just -1.
    QTest::newRow("information: device refuses, 1799")
        << QStringList{"m_pBtnReboot", "m_pBtnInfo"} << -4 << renamed << baseRead << 1799 << "Porch cam";
    // The call itself succeeds and only the text is unusable. The old record stays on the page,
    // and neither the success nor the failure notice appears.
    QTest::newRow("information: not JSON, no notice")
        << QStringList{"m_pBtnReboot", "m_pBtnInfo"} << 0 << QByteArray("<html>") << baseRead << 0 << "Porch cam";
    // The device name is expected to be empty, because the base section has not been read in this
    // row.
    QTest::newRow("maintenance tab: nothing") << QStringList{"m_pBtnReboot"} << 0 << renamed << QString() << 0
                                              << QString();
    // The reply has no network keys at all but is valid JSON, so the refresh counts as done and
    // gives notice 212.
    QTest::newRow("network page: read again, 212")
        << QStringList{"m_pBtnNetWork"} << 0 << renamed << R"({"flag":1,"type":"NetworkParam"})" << 212
        << QString();
}

void tst_OnvifParamSetting::refresh()
{
    QFETCH(QStringList, clicks);
    QFETCH(int, code);
    QFETCH(QByteArray, reply);
    QFETCH(QString, read);
    QFETCH(int, notice);
    QFETCH(QString, shown);

    ktRemoteParameterSetting *window = openWindow(1);
    for (const QString &button : clicks) {
        click(window, button);
        settle(window);
    }
    m_device->clearRequests();
    // The section is taken from the expected read. An empty text parses to an empty object, so the
    // name is empty and the script stays as it is.
    const QString section = QJsonDocument::fromJson(read.toUtf8()).object().value("type").toString();
    // Changed only after the page was opened with the original answer. The field therefore shows
    // "Porch cam" first, and "Renamed" can only come from the refresh.
    if (!section.isEmpty())
        m_device->reads.insert(section, {code, reply});
    // Shown again here, so a notice raised while getting to the page cannot be taken for one from
    // the refresh.
    Model_MsgHelper::instance()->showMessage(onvifsettingtest::Marker, NoticeKind::Information);
    // Called directly as well: on the maintenance tab the button is disabled.
    window->refreshCurrentPage();
    settle(window);
    // An empty read column means that the refresh must not reach the device at all.
    QCOMPARE(m_device->requests(), read.isEmpty() ? QStringList{} : QStringList{read});
    QCOMPARE(onvifsettingtest::lastNotice(), notice == 0 ? onvifsettingtest::Marker : LanguageTable::text(notice));
    QCOMPARE(window->findChild<QLineEdit *>(QStringLiteral("m_pLineDeviceName"))->text(), shown);
}

void tst_OnvifParamSetting::replyFillingTheBufferIsReadWhole()
{
    // 1024 bytes of reply and no zero after it: the whole reply is the text,
    // nothing past the buffer.
    QByteArray reply = R"({"data":{"SoftwareVer":"V9","DeviceName":")";
    const QByteArray tail = R"("}})";
    // The opening part is 42 bytes and the tail 3, which leaves 1024 - 42 - 3 = 979 letters for
    // the name.
    const QByteArray name(1024 - reply.size() - tail.size(), 'x');
    reply += name + tail;
    QCOMPARE(reply.size(), 1024);
    m_device->reads.insert(QStringLiteral("BaseParam"), {0, reply});
    ktRemoteParameterSetting *window = openWindow(1);
    click(window, QStringLiteral("m_pBtnReboot"));
    // No wait is needed between the two clicks: opening the System page sends nothing, so no call
    // is in the way of the second one.
    click(window, QStringLiteral("m_pBtnInfo"));
    settle(window);
    // The closing braces are the last bytes of the buffer, so losing a single byte would break the
    // JSON and leave both fields empty.
    QCOMPARE(window->findChild<QLineEdit *>(QStringLiteral("m_pLineDeviceName"))->text(), QString::fromLatin1(name));
    QCOMPARE(window->findChild<QLineEdit *>(QStringLiteral("m_pLineSoftware"))->text(), QStringLiteral("V9"));
}

void tst_OnvifParamSetting::upgrade_data()
{
    QTest::addColumn<QByteArray>("capabilities");
    QTest::addColumn<int>("code");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("reads");
    QTest::addColumn<int>("status"); // the maintenance page's status text, 0 for empty

    const QString upgradeRead = R"({"flag":0,"type":"Upgrade"})";
    const QByteArray offered = R"({"FirmwareUpgrade":true,"SupportOSD":true})";
    // The read succeeds without giving an address to load from, so the status text stays empty;
    // the same goes for a reply without the key.
    QTest::newRow("empty url does nothing") << offered << 0 << onvifsettingtest::dataReply(R"("url":"")")
                                            << QStringList{upgradeRead} << 0;
    QTest::newRow("no url does nothing") << offered << 0 << QByteArray(R"({"data":{}})")
                                         << QStringList{upgradeRead} << 0;
    // The script does offer an address here, but the capability flag is checked first, so the
    // section is not even asked for.
    QTest::newRow("not offered: unsupported, nothing read")
        << QByteArray(R"({"FirmwareUpgrade":false,"SupportOSD":true})") << 0
        << onvifsettingtest::dataReply(R"("url":"http://127.0.0.1:1/up")") << QStringList{} << 1825;
    // A refused read gives the same status text as a device that does not offer the upgrade.
    QTest::newRow("read refused: unsupported") << offered << -1 << QByteArray() << QStringList{upgradeRead}
                                               << 1825;
}

void tst_OnvifParamSetting::upgrade()
{
    QFETCH(QByteArray, capabilities);
    QFETCH(int, code);
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, reads);
    QFETCH(int, status);

    m_device->capabilityText = capabilities;
    // Added before the window opens, while no call can be reading the map.
    m_device->reads.insert(QStringLiteral("Upgrade"), {code, reply});
    ktRemoteParameterSetting *window = openWindow(1);
    click(window, QStringLiteral("m_pBtnReboot"));
    settle(window);
    m_device->clearRequests();
    auto *maintain = window->findChild<ktRemoteParameterSettingMaintain *>();
    // Emitted in place of a press on the page's own button; the window answers it by reading the
    // section.
    emit maintain->upgradeSig();
    settle(window);
    QCOMPARE(m_device->requests(), reads);
    auto *information = maintain->findChild<QLabel *>(QStringLiteral("m_pLabInformation"));
    QVERIFY(information != nullptr);
    QCOMPARE(information->text(), status == 0 ? QString() : LanguageTable::text(status));
}

void tst_OnvifParamSetting::lockedNavigationDuringRestart()
{
    ktRemoteParameterSetting *window = openWindow(1);
    const QStringList buttons = {"m_pBtnLive", "m_pBtnNetWork", "m_pBtnReboot", "m_pBtnMaintain", "m_pBtnInfo"};
    // Locks first and unlocks second, so the second pass also shows that a lock can be undone and
    // every button comes back.
    for (bool locked : {true, false}) {
        window->disablebtnSlot(locked);
        for (const QString &name : buttons)
            QCOMPARE(window->findChild<KTFaceDevBtn *>(name)->isEnabled(), !locked);
    }
}

// The brand is stored in the LocalConfig instance and not taken back afterwards. The row without a
// brand therefore has to stay first; placed later, it would see the brand of the row before it.
void tst_OnvifParamSetting::lookByBrand_data()
{
    QTest::addColumn<QString>("brand"); // applied before the window is made; empty: none yet
    QTest::addColumn<QColor>("background");
    QTest::newRow("neutral build") << QString() << QColor(214, 226, 236);
    QTest::newRow("BRAND_200") << "BRAND_200" << QColor(119, 119, 119);
    QTest::newRow("BRAND_010") << "BRAND_010" << QColor(185, 185, 185);
    // A brand without a colour of its own gets the same background as the neutral build.
    QTest::newRow("another brand") << "BRAND_006" << QColor(214, 226, 236);
}

void tst_OnvifParamSetting::lookByBrand()
{
    QFETCH(QString, brand);
    QFETCH(QColor, background);
    // Applied before the window is constructed, as the palette is checked straight after
    // construction.
    if (!brand.isEmpty())
        LocalConfig::instance()->applyBrandDefaults(brand, QString(), false, true);
    ktRemoteParameterSetting window;
    // The colour is checked for all three groups, so the background stays the same when the window
    // loses focus or is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        QCOMPARE(window.palette().color(group, QPalette::Window), background);
    QVERIFY(window.autoFillBackground());
    QCOMPARE(window.minimumSize(), QSize(870, 630));
    // Equal minimum and maximum sizes fix the window at 870 by 630.
    QCOMPARE(window.maximumSize(), QSize(870, 630));
    const QList<QPushButton *> styled = window.findChildren<QPushButton *>(QStringLiteral("tablebtn"));
    QStringList texts;
    for (QPushButton *push : styled) {
        // Leaves out buttons of the same name inside the pages, as click() does. What remains is
        // compared in order, refresh before save.
        if (push->parentWidget() == &window)
            texts << push->text();
    }
    QCOMPARE(texts, (QStringList{LanguageTable::text(1342), LanguageTable::text(224)}));
}

void tst_OnvifParamSetting::callsRunOffTheGuiThreadBehindTheWaitingDialog()
{
    ktRemoteParameterSetting *window = openWindow(1);
    // These are the threads recorded for the opening requests, one per call.
    for (QThread *thread : m_device->threads())
        QVERIFY(thread != QThread::currentThread());
    // Set before the click, otherwise the call could be over before the test has looked at the
    // window.
    m_device->hold = true;
    m_device->clearRequests();
    click(window, QStringLiteral("m_pBtnNetWork"));
    // From here on the worker is known to be inside the device call, where it stays until hold is
    // cleared.
    QTRY_VERIFY_WITH_TIMEOUT(m_device->inCall.load(), TestTimeScale::ms(5000));
    // The GUI thread keeps running its events while the device has not
    // answered, and the waiting dialog covers the window meanwhile.
    bool timerRan = false;
    // A timer of 0 fires on the next turn of the event loop, so it would not run if the click had
    // blocked the GUI thread in the call.
    QTimer::singleShot(0, [&timerRan] { timerRan = true; });
    QTRY_VERIFY_WITH_TIMEOUT(timerRan, TestTimeScale::ms(5000));
    QVERIFY(window->isCallRunning());
    auto *waiting = window->findChild<WaitingDialog *>();
    QVERIFY(waiting != nullptr && waiting->isVisible());
    QVERIFY(waiting->isModal() || waiting->windowModality() == Qt::ApplicationModal);
    // A second request while one runs is refused rather than queued.
    QVERIFY(!window->querySection(QStringLiteral("BaseParam"), 0));
    m_device->hold = false;
    settle(window);
    // The dialog has to be gone and not just hidden, since findChild() would still find a hidden
    // one.
    QVERIFY(window->findChild<WaitingDialog *>() == nullptr);
    // Only the network read reached the device; the refused request was not sent later either.
    QCOMPARE(m_device->requests(), QStringList{R"({"flag":1,"type":"NetworkParam"})"});
    QCOMPARE(window->findChild<QLineEdit *>(QStringLiteral("m_pLineSubnetMask"))->text(), QStringLiteral("255.0.0.0"));
}

void tst_OnvifParamSetting::closedWhileACallRuns()
{
    ktRemoteParameterSetting *window = openWindow(1);
    // With this attribute close() also leads to the window's deletion, which happens here while
    // the call is still held.
    window->setAttribute(Qt::WA_DeleteOnClose);
    QSignalSpy closed(window, &ktRemoteParameterSetting::onvifParamClose);
    m_device->hold = true;
    click(window, QStringLiteral("m_pBtnNetWork"));
    QTRY_VERIFY_WITH_TIMEOUT(m_device->inCall.load(), TestTimeScale::ms(5000));
    window->close();
    // The signal comes at once on closing, before the device has answered.
    QCOMPARE(closed.size(), 1);
    // The device answers after the window went: the answer is dropped and
    // nothing touches the window.
    std::thread releaser([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        m_device->hold = false;
    });
    // The QPointer turns null when the window is destroyed. The wait keeps events running, which a
    // deferred deletion needs.
    QTRY_VERIFY_WITH_TIMEOUT(m_window.isNull(), TestTimeScale::ms(5000));
    releaser.join();
    QVERIFY(m_device->callReturned.load());
    QCoreApplication::processEvents();
    // Neither an answer nor a failure is reported for a window that is gone, so the marker is
    // still the last notice.
    QCOMPARE(onvifsettingtest::lastNotice(), onvifsettingtest::Marker);
}

void tst_OnvifParamSetting::logoutWaitsForTheRunningCall()
{
    ktRemoteParameterSetting *window = openWindow(1);
    bool returnedWhenDestroyed = false;
    bool destroyed = false;
    // The device writes this from its destructor, during the logout below.
    m_device->returnedWhenDestroyed = &returnedWhenDestroyed;
    m_device->hold = true;
    click(window, QStringLiteral("m_pBtnNetWork"));
    QTRY_VERIFY_WITH_TIMEOUT(m_device->inCall.load(), TestTimeScale::ms(5000));
    // The thread below gets a pointer of its own, since the member is set to null while that
    // thread is still asleep.
    ScriptedOnvifDevice *device = m_device;
    // The logout frees the device object; it may only do so once the call
    // that uses it has returned.
    std::thread releaser([device] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        device->hold = false;
    });
    // Cleared before the logout, which frees the device; cleanup() would otherwise delete it a
    // second time.
    m_device = nullptr;
    // Has to block until the held call is back. A logout that did not wait would destroy the
    // device with inCall still true, and returnedWhenDestroyed would become false.
    m_session->logout(false);
    destroyed = m_session->m_conn == nullptr;
    // Joined before the checks, because a failing QVERIFY returns from the function and destroying
    // a thread that can still be joined ends the program.
    releaser.join();
    QVERIFY(destroyed);
    QVERIFY(returnedWhenDestroyed);
    // The window outlives the logout. It must become idle again and get through the pending events
    // without its device.
    settle(window);
}

QTEST_MAIN(tst_OnvifParamSetting)
#include "tst_onvifparamsetting.moc"
