/*
 * Drives ktWebPage from outside and looks into it through WebPageProbe, partly against simulated
 * devices and partly against hand-made sessions. A session without a web side leads to the
 * built-in pages in a ktWebView, one with a web side to the device's own interface in a separate
 * device page, and the tests tell the paths apart by which of the two exists. Simulator sessions
 * come from loggedIn(), which logs each device in once and shares it among the tests, while every
 * test makes its own page. The tests about letting go use a recording ktDev in place of a
 * connection, so that the order of the releases can be compared.
 */
#include "comm/certificatepins.h"
#include "comm/deviceiteminfo.h"
#include "comm/ktdev.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "remote/ktwebclientdef.h"
#include "remote/ktwebpage.h"
#include "remote/ktwebview.h"
#include "remote/webwritefile.h"
#include "sdk/wrapper_api.h"
#include "storage/localconfig.h"
#include "support/devsimprocess.h"
#include "support/logcapture.h"
#include "support/testtimescale.h"
#include "support/webengineenv.h"
#include "webpageprobe.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QNetworkCookie>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtTest>

#include <memory>
#include <thread>

namespace {

constexpr char kPassword[] = "Web#2024";

// A device object that only notes which of the page's contexts it was asked
// to let go of, and holds the answer of an asynchronous request back.
class ReleaseRecorder : public ktDev
{
public:
    ReleaseRecorder() : ktDev(0) {}

    // One entry for each release, in the order of the calls, so comparing the list checks order
    // and number together.
    QStringList released;
    // Stays null until a request has been made, which is how a test sees that the request has
    // arrived.
    WrapperStatusCallback importCallback = nullptr;
    void *importUser = nullptr;

    // Keeps the callback and its user pointer, then returns without answering. The request so
    // stays pending under handle 21 until the test answers it or the page stops it.
    int asyncQueryParamJson(AsyncJsonParamRequest *request) override
    {
        importCallback = request->callback;
        importUser = request->user;
        return 21;
    }

    // The handles in these tests are small numbers cast to pointers, and they are only printed
    // back as numbers, never followed: pointer 11 becomes "preview 11".
    void closePreview(void *preview) override { released << QStringLiteral("preview %1").arg(quintptr(preview)); }
    void releaseRemoteTest(RemoteTestContext *context) override
    {
        released << QStringLiteral("test %1").arg(quintptr(context));
    }
    void stopUpgrade(UpgradeContext *context) override
    {
        released << QStringLiteral("upgrade %1").arg(quintptr(context));
    }
    // Handle 21 becomes "json 21" in the list.
    int stopAsyncParamJson(int handle) override
    {
        released << QStringLiteral("json %1").arg(handle);
        return 0;
    }
};

// Receives what the page hands to the desktop.
class DesktopCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;

public slots:
    // Has to remain a slot of this name, since QDesktopServices calls its handler by the name
    // given at registration.
    void openUrl(const QUrl &url) { urls.append(url); }
};

// Gives an empty text when there is no popup, so callers can poll it without asking for the window
// first.
QString noticeText()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

} // namespace

// The page host: its set-up of the built-in pages on a recorder without an
// HTTP side, the device's own HTTPS web interface logged in by cookies over
// the certificate held for it, and what the page lets go of.
class tst_WebPageHost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test runs this before each test function and again before each data row.
    void init();

    void bindingNamesTheDeviceInTheTitle();
    void pageLinksOpenOnlyInTheWebBrowser_data();
    void pageLinksOpenOnlyInTheWebBrowser();
    void builtInPagesStartOnceWithTheEntryPage();
    void entryPageNamesThePageSet_data();
    void entryPageNamesThePageSet();
    void builtInPagesTimeOutAndStartAgain();
    void deviceWebLogsInWithCookies_data();
    void deviceWebLogsInWithCookies();
    void deviceWithAnotherCertificateGetsNothing();
    void contextsAreReleasedOnLogoutAndDestruction();
    void closingStopsAPendingImport();

private:
    DeviceIteminfo *loggedIn(const QString &id);

    std::unique_ptr<Model_ServiceLocator> m_locator;
    DevsimProcess m_devsim;
    // Owns the sessions, which live until cleanupTestCase(). Pages are local to their tests and
    // are gone before that.
    QMap<QString, DeviceIteminfo *> m_sessions;
};

void tst_WebPageHost::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    // Long show times keep a notice up while a test is still polling for its text.
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
    deviceLoginMode = 0;

    // A recorder whose login carries no HTTP side (the built-in pages), with
    // a UiType the page set has no pages for; a camera with its own web
    // interface over HTTPS.
    const QJsonArray users{DevsimProcess::user(QStringLiteral("admin"), QLatin1String(kPassword))};
    const QJsonObject nvr{{"id", "nvr"}, {"class", "nvr"}, {"channels", 4}, {"http_port", -1},
                          {"ui_type", 3},   {"users", users}};
    // insert() replaces the value under an existing key, so this recorder differs from the first
    // only in its id and UiType.
    QJsonObject nvr50 = nvr;
    nvr50.insert("id", "nvr50");
    nvr50.insert("ui_type", 50);
    const QJsonObject cam{{"id", "cam"}, {"class", "ipc"}, {"channels", 1}, {"https", true},
                          {"web_ui", true}, {"users", users}};
    // The same camera without HTTPS, to run the cookie login over both schemes.
    QJsonObject plainCam = cam;
    plainCam.insert("id", "plaincam");
    plainCam.insert("https", false);
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{nvr, nvr50, cam, plainCam}}}),
             qPrintable(m_devsim.errorText()));
}

void tst_WebPageHost::cleanupTestCase()
{
    // Only sessions that have a connection are logged out, and this happens while the simulator is
    // still running to answer.
    for (DeviceIteminfo *session : qAsConst(m_sessions)) {
        if (session->m_conn != nullptr)
            session->logout(true);
    }
    qDeleteAll(m_sessions);
    m_sessions.clear();
    m_devsim.stop();
    m_locator.reset();
}

void tst_WebPageHost::init()
{
    // Overwrites the notice an earlier test left behind. Without it, a wait for a certain text
    // could be met by the old one.
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-- marker --"), NoticeKind::Information);
}

// Returns the shared session for a device, logging in on first use. Null means that the login did
// not complete in time, so callers check the result before using it.
DeviceIteminfo *tst_WebPageHost::loggedIn(const QString &id)
{
    if (DeviceIteminfo *known = m_sessions.value(id))
        return known;
    auto *session = new DeviceIteminfo(true);
    // The map's size before the insertion keeps the IDs apart: the first session gets 30, the
    // second 31.
    session->ID = qulonglong(30 + m_sessions.size());
    session->Name = id + QStringLiteral(" hall");
    session->Address = QStringLiteral("127.0.0.1");
    session->Port = quint16(m_devsim.devicePort(id));
    session->User = QStringLiteral("admin");
    session->Password = QString::fromLatin1(kPassword);
    // Entered before the login is tried, so that cleanup also deletes a session that never came
    // online.
    m_sessions.insert(id, session);
    session->login(0, 1, QString());
    // A device with a web side needs more than the login: its scheme must be known (m_IsHttps no
    // longer 2) and its session cookie present. A recorder without one keeps the 2, and waiting
    // for those would never end well.
    const bool withWeb = m_devsim.httpPort(id) > 0;
    const bool online = QTest::qWaitFor(
        [session, withWeb] {
            return session->m_LoginStatus == 1 && session->m_ParamWrap != nullptr
                && (!withWeb || (session->m_IsHttps != 2 && !session->m_HttpCookie.isEmpty()));
        },
        TestTimeScale::ms(60000));
    return online ? session : nullptr;
}

void tst_WebPageHost::bindingNamesTheDeviceInTheTitle()
{
    ktWebPage page;
    QCOMPARE(page.objectName(), QStringLiteral("ktWebPage"));
    QCOMPARE(page.windowTitle(), QStringLiteral("Form"));
    QVERIFY(!WebPageProbe::blackPicture(page).isNull());
    {
        // As the main window's tab the page keeps its first size, whatever
        // the screen.
        deviceLoginMode = 1;
        // The mode is global. The guard sets it back even when the comparison below fails and
        // returns early, so the other tests do not run as tabs.
        const auto back = qScopeGuard([] { deviceLoginMode = 0; });
        ktWebPage tab;
        QCOMPARE(tab.size(), QSize(964, 768));
    }

    // Declared after the page and therefore destroyed before it, so the page also outlives its
    // bound device at the end of this test.
    DeviceIteminfo device(false);
    // The name holds a "%1" on purpose: a title filled in by chained arg() calls would put the
    // address in its place.
    device.Name = QStringLiteral("Hall %1");
    device.Address = QStringLiteral("192.0.2.7");
    page.setDevice(&device);
    // Joined with plus signs, so the "%1" of the name stays as it is in the expected title too.
    const QString title = LanguageTable::text(581) + QStringLiteral(" Hall %1  ") + LanguageTable::text(582)
        + QStringLiteral(" 192.0.2.7");
    QCOMPARE(page.windowTitle(), title);

    // A null device or the one bound already changes nothing.
    device.Name = QStringLiteral("renamed");
    // The name was changed first, so binding again would show as a new title.
    page.setDevice(&device);
    page.setDevice(nullptr);
    QCOMPARE(page.windowTitle(), title);
    QCOMPARE(page.device(), &device);

    // Nothing starts without a device, nor once its session was deleted
    // (its device removed) while the page was open.
    ktWebPage unbound;
    // On the heap, so that it can be deleted while the page is still bound to it.
    auto *removed = new DeviceIteminfo(false);
    unbound.setDevice(removed);
    delete removed;
    // The page must notice the deletion by itself; the calls below then have to do nothing,
    // without touching the deleted session.
    QVERIFY(unbound.device() == nullptr);
    unbound.startPage(0, QString(), QStringLiteral("ENU"), -1);
    unbound.suspendStreams(true);
    unbound.stopPendingRequest();
    QVERIFY(WebPageProbe::webView(unbound) == nullptr);
    QVERIFY(!WebPageProbe::started(unbound));

    // Its opener learns that it closes.
    QSignalSpy closed(&page, &ktWebPage::webPageClose);
    page.show();
    page.close();
    QCOMPARE(closed.count(), 1);
}

// An empty second column means that nothing may reach the desktop.
void tst_WebPageHost::pageLinksOpenOnlyInTheWebBrowser_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("opened");
    QTest::newRow("web page") << "https://example.com/help?a=1" << "https://example.com/help?a=1";
    // QUrl writes the scheme in small letters, hence the different text on the right. Capitals
    // must not keep a web link from opening.
    QTest::newRow("plain http, capitals") << "HTTP://example.com/" << "http://example.com/";
    QTest::newRow("local file") << "file:///etc/passwd" << "";
    QTest::newRow("network share") << "smb://127.0.0.1/share/setup.exe" << "";
    QTest::newRow("other scheme") << "ssh://example.com" << "";
    // Without a scheme the text parses as a relative URL with an empty scheme, which is why the
    // test registers a handler for "" as well.
    QTest::newRow("no scheme") << "example.com" << "";
}

void tst_WebPageHost::pageLinksOpenOnlyInTheWebBrowser()
{
    QFETCH(QString, link);
    QFETCH(QString, opened);
    DesktopCatcher desktop;
    // Covers each scheme of the data rows, the refused ones too. A link let through by mistake is
    // then counted here instead of starting a program on the machine.
    for (const char *scheme : {"http", "https", "file", "smb", "ssh", ""})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &desktop, "openUrl");
    // Declared after the catcher, so the handlers are removed before the object they point to is
    // destroyed.
    const auto restore = qScopeGuard([] {
        for (const char *scheme : {"http", "https", "file", "smb", "ssh", ""})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    });
    ktWebPage page;
    page.reqOpenNewUrl(link);
    if (opened.isEmpty()) {
        QVERIFY(desktop.urls.isEmpty());
    } else {
        QCOMPARE(desktop.urls.size(), 1);
        QCOMPARE(desktop.urls.first().toString(), opened);
    }
}

void tst_WebPageHost::builtInPagesStartOnceWithTheEntryPage()
{
    DeviceIteminfo *nvr = loggedIn(QStringLiteral("nvr"));
    QVERIFY(nvr != nullptr);
    // A value of 2 stands for no web interface, which sends startPage() to the built-in pages.
    QCOMPARE(nvr->m_IsHttps, 2);
    QCOMPARE(nvr->m_ParamWrap->uiType(), 3);

    ktWebPage page;
    page.setDevice(nvr);
    page.startPage(0, QString(), QStringLiteral("ENU"), -1);

    ktWebView *view = WebPageProbe::webView(page);
    QVERIFY(view != nullptr);
    QCOMPARE(WebPageProbe::view(page)->page(), static_cast<QWebEnginePage *>(view));
    // The recorder reports UiType 3, for which there are no pages, so the address carries the
    // default 40. It is polled for because the request need not have been made when startPage()
    // returns.
    QTRY_COMPARE(view->requestedUrl().toString(), QStringLiteral("qrc:/www/res/login.html?UiType=40"));
    QVERIFY(WebPageProbe::server(page) != nullptr);
    QVERIFY(WebPageProbe::fileBridge(page) != nullptr);
    // With -1 as the last argument the type comes from getClientType(); a number such as 5 is
    // taken as given.
    QCOMPARE(WebPageProbe::clientType(page), KTWebClientDef::getClientType(QString()));
    // startPage came back at once; the dialog waits for the pages' login.
    WaitingDialog *dialog = WebPageProbe::waitingDialog(page);
    QVERIFY(dialog != nullptr);
    QVERIFY(dialog->isVisible());
    QVERIFY(WebPageProbe::loadTimer(page)->isActive());
    QCOMPARE(WebPageProbe::loadTimer(page)->interval(), 120000);

    // While loading, another start changes nothing.
    QSignalSpy loads(view, &QWebEnginePage::loadStarted);
    // Brand, language and client type all differ from the first call, so a second start that took
    // effect would show in the type, the view or the load count.
    page.startPage(0, QStringLiteral("BRAND_200"), QStringLiteral("DEU"), 7);
    QCOMPARE(WebPageProbe::webView(page), view);
    QCOMPARE(WebPageProbe::waitingDialog(page), dialog);
    QCOMPARE(WebPageProbe::clientType(page), KTWebClientDef::getClientType(QString()));
    QCOMPARE(loads.count(), 0);

    // The pages' login answer ends the wait and the load time with it.
    WebPageProbe::closeWaitingDialog(page);
    QVERIFY(WebPageProbe::waitingDialog(page) == nullptr);
    // The timer must stop together with the dialog. Left running, it would end in the timeout
    // notice and mark the page as not started although the login had succeeded.
    QVERIFY(!WebPageProbe::loadTimer(page)->isActive());
    QVERIFY(WebPageProbe::started(page));
}

void tst_WebPageHost::entryPageNamesThePageSet_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("uiType");
    QTest::newRow("UiType 3 has no page set: the default one") << "nvr" << 40;
    QTest::newRow("UiType 50") << "nvr50" << 50;
}

// Checks the step from the UiType in the device's login to the page set in the address: 3 falls
// back to 40, 50 is kept.
void tst_WebPageHost::entryPageNamesThePageSet()
{
    QFETCH(QString, device);
    QFETCH(int, uiType);
    DeviceIteminfo *session = loggedIn(device);
    QVERIFY(session != nullptr);
    ktWebPage page;
    page.setDevice(session);
    page.startPage(0, QString(), QStringLiteral("ENU"), -1);
    QVERIFY(WebPageProbe::webView(page) != nullptr);
    QTRY_COMPARE(WebPageProbe::webView(page)->requestedUrl().toString(),
                 QStringLiteral("qrc:/www/res/login.html?UiType=%1").arg(uiType));
}

void tst_WebPageHost::builtInPagesTimeOutAndStartAgain()
{
    DeviceIteminfo *nvr = loggedIn(QStringLiteral("nvr"));
    QVERIFY(nvr != nullptr);
    ktWebPage page;
    page.setDevice(nvr);
    // The probe hands out a reference, so this sets the page's own limit. It has to be set before
    // startPage(), which starts the timer. 50 ms is meant to run out before the pages have logged
    // in.
    WebPageProbe::loadTimeoutMs(page) = 50;
    page.startPage(0, QString(), QStringLiteral("ENU"), 5);
    QCOMPARE(WebPageProbe::clientType(page), 5);

    QTRY_COMPARE(noticeText(), LanguageTable::text(987));
    // The timeout has to clear this flag, since a start is ignored while an earlier one is still
    // loading.
    QVERIFY(!WebPageProbe::started(page));
    QVERIFY(WebPageProbe::waitingDialog(page) == nullptr);

    // The next start sets the pages up again and waits anew.
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-- marker --"), NoticeKind::Information);
    // Back to a long limit, or the second start could time out in the middle of the checks below.
    WebPageProbe::loadTimeoutMs(page) = 120000;
    page.startPage(0, QString(), QStringLiteral("ENU"), 6);
    QVERIFY(WebPageProbe::started(page));
    // 6 in place of the earlier 5 shows that this start was carried out with its own arguments.
    QCOMPARE(WebPageProbe::clientType(page), 6);
    QVERIFY(WebPageProbe::waitingDialog(page) != nullptr);
    QVERIFY(WebPageProbe::loadTimer(page)->isActive());
}

void tst_WebPageHost::deviceWebLogsInWithCookies_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("scheme");
    QTest::newRow("HTTPS: secure cookies") << "cam" << "https";
    QTest::newRow("plain HTTP") << "plaincam" << "http";
}

void tst_WebPageHost::deviceWebLogsInWithCookies()
{
    QFETCH(QString, device);
    QFETCH(QString, scheme);
    DeviceIteminfo *cam = loggedIn(device);
    QVERIFY(cam != nullptr);
    // 1 stands for HTTPS and 0 for plain HTTP.
    QCOMPARE(cam->m_IsHttps, scheme == QLatin1String("https") ? 1 : 0);
    // Takes everything after the first '=': "name=ab=c" gives "ab=c", so a value that contains the
    // sign itself stays whole.
    const QString session = cam->m_HttpCookie.section(QLatin1Char('='), 1);
    const QString token = cam->m_Httptoken;
    QVERIFY(!session.isEmpty());
    QVERIFY(!token.isEmpty());
    // Set up before the page exists, so that all its log output from the start on falls into the
    // capture.
    LogCapture capture(LogCapture::Everything);
    ktWebPage page;
    page.setDevice(cam);
    // Lower bound for the expiry check, so it must be taken before the cookies are set.
    const QDateTime before = QDateTime::currentDateTime();
    page.startPage(0, QString(), QStringLiteral("ENU"), -1);

    QWebEngineView *view = WebPageProbe::view(page);
    QTRY_VERIFY(WebPageProbe::devicePage(page) != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("matched"), TestTimeScale::ms(60000));
    QCOMPARE(view->url().toString(),
             QStringLiteral("%1://127.0.0.1:%2/?zelvo=1").arg(scheme).arg(m_devsim.httpPort(device)));
    // The device's interface runs in the device page; a ktWebView here would mean that the
    // built-in pages had been started instead.
    QVERIFY(WebPageProbe::webView(page) == nullptr);

    // Cookies are reported by the browser's store with a delay, so their number is polled for:
    // session, token and language.
    QTRY_COMPARE(WebPageProbe::cookies(page).size(), 3);
    QMap<QString, QString> values;
    for (const QNetworkCookie &cookie : WebPageProbe::cookies(page)) {
        values.insert(QString::fromLatin1(cookie.name()), QString::fromLatin1(cookie.value()));
        // Must follow the scheme. A browser does not send a secure cookie over plain HTTP, so
        // marking it there would lose the login.
        QCOMPARE(cookie.isSecure(), scheme == QLatin1String("https"));
        // The cookies stay readable for scripts in the device's page.
        QVERIFY(!cookie.isHttpOnly());
        QCOMPARE(cookie.path(), QStringLiteral("/"));
        QVERIFY(cookie.domain().endsWith(QStringLiteral("127.0.0.1")));
        // The cookies should last one day. With a minute of tolerance on both sides, the expiry
        // must lie between 86340 seconds after the start and 86460 seconds after now.
        QVERIFY(cookie.expirationDate() >= before.addSecs(24 * 3600 - 60));
        QVERIFY(cookie.expirationDate() <= QDateTime::currentDateTime().addSecs(24 * 3600 + 60));
    }
    QCOMPARE(values.value("session"), session);
    QCOMPARE(values.value("token"), token);
    QCOMPARE(values.value("lg"), QStringLiteral("ENU"));

    capture.finish();
    // Neither the session value nor the token may appear in the log. The capture is finished
    // first, so that the whole output is examined.
    LogCapture::verifyNoneShown({session, token});
}

// Leaves the simulated camera with a certificate that differs from the held one. Tests that open
// its web interface must therefore stay ahead of this one in the list of slots.
void tst_WebPageHost::deviceWithAnotherCertificateGetsNothing()
{
    DeviceIteminfo *cam = loggedIn(QStringLiteral("cam"));
    QVERIFY(cam != nullptr);
    const int port = m_devsim.httpPort(QStringLiteral("cam"));
    ktWebPage page;
    page.setDevice(cam);
    // A device whose page was opened once: its certificate is held.
    page.startPage(0, QString(), QStringLiteral("ENU"), -1);
    QWebEngineView *view = WebPageProbe::view(page);
    QTRY_COMPARE_WITH_TIMEOUT(view->title(), QStringLiteral("matched"), TestTimeScale::ms(60000));
    // The first visit stored this fingerprint; it is compared with the simulator's own, so the
    // check further down starts from a known value.
    const QByteArray held = CertificatePins::pin(QStringLiteral("127.0.0.1"), port);
    QCOMPARE(QString::fromLatin1(held), m_devsim.certificateFingerprint(QStringLiteral("cam")));

    // Then it shows another one.
    QVERIFY(!m_devsim.replaceCertificate(QStringLiteral("cam")).isEmpty());
    // The list returned is of no interest. The first visit did request the page, so those entries
    // must be out of the record before the loop at the end can prove anything.
    m_devsim.httpRequests(QStringLiteral("cam"), true);
    page.startPage(0, QString(), QStringLiteral("ENU"), -1);
    QTRY_COMPARE_WITH_TIMEOUT(noticeText(), LanguageTable::text(986), TestTimeScale::ms(60000));

    // The cookies of the first visit must be gone as well, not just new ones held back.
    QVERIFY(WebPageProbe::cookies(page).isEmpty());
    QWebEnginePage *devicePage = WebPageProbe::devicePage(page);
    QVERIFY(devicePage != nullptr);
    QCOMPARE(view->page(), devicePage);
    // An empty address shows that the load was never begun, not merely broken off when the
    // certificate came.
    QVERIFY(devicePage->requestedUrl().isEmpty());
    // The new certificate must not replace the held one, or the next start would accept it.
    QCOMPARE(CertificatePins::pin(QStringLiteral("127.0.0.1"), port), held);
    // The device heard of no page request and no cookie.
    for (const QJsonValue &request : m_devsim.httpRequests(QStringLiteral("cam"))) {
        QVERIFY2(request.toObject().value("path").toString() != QLatin1String("/"), "the page was requested");
        QVERIFY(!request.toObject().value("cookie_matched").toBool());
    }
}

void tst_WebPageHost::contextsAreReleasedOnLogoutAndDestruction()
{
    ReleaseRecorder device;
    DeviceIteminfo session(false);
    session.ID = 77;
    session.m_conn = &device;
    session.m_LoginStatus = 1;
    // The session must not destroy a device object it does not own.
    const auto unbind = qScopeGuard([&session] { session.m_conn = nullptr; });

    // On the heap, because the moment of its destruction is part of the test.
    auto *page = new ktWebPage;
    page->setDevice(&session);
    // Made-up handles, each with its own number so that the entries in the list can be told apart.
    // Test and upgrade also carry the device they were started on, which is set along with them.
    WebPageProbe::previewHandle(*page) = reinterpret_cast<void *>(quintptr(11));
    WebPageProbe::remoteTestContext(*page) = reinterpret_cast<RemoteTestContext *>(quintptr(12));
    WebPageProbe::remoteTestDevice(*page) = &device;
    WebPageProbe::upgradeContext(*page) = reinterpret_cast<UpgradeContext *>(quintptr(13));
    WebPageProbe::upgradeDevice(*page) = &device;
    WebPageProbe::asyncJsonHandle(*page) = 14;

    // The session lets its streams go: every context is released once; the
    // asynchronous request is no stream and stays.
    emit session.DevLogout(session.ID, -1);
    QCOMPARE(device.released, (QStringList{"test 12", "upgrade 13", "preview 11"}));
    // The second signal must add nothing, which shows that the handles were cleared on release.
    emit session.DevLogout(session.ID, -1);
    QCOMPARE(device.released.size(), 3);
    QCOMPARE(WebPageProbe::asyncJsonHandle(*page), 14);

    // Closing the page stops the pending request before anything else.
    device.released.clear();
    // The first upgrade is already released, so a new one is put in to show that destruction lets
    // go of contexts too, and does so after the request.
    WebPageProbe::upgradeContext(*page) = reinterpret_cast<UpgradeContext *>(quintptr(15));
    WebPageProbe::upgradeDevice(*page) = &device;
    delete page;
    // The request comes first: while it is pending, its answer could still arrive in a page that
    // is half taken down.
    QCOMPARE(device.released, (QStringList{"json 14", "upgrade 15"}));
}

void tst_WebPageHost::closingStopsAPendingImport()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("ipc.bin")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\x01\x02");
    file.close();

    ReleaseRecorder device;
    DeviceIteminfo session(false);
    session.m_conn = &device;
    session.m_LoginStatus = 1;
    const auto unbind = qScopeGuard([&session] { session.m_conn = nullptr; });
    auto *page = new ktWebPage;
    page->setDevice(&session);
    page->startPage(0, QString(), QStringLiteral("ENU"), -1);
    // Ends the wait by hand, as the pages' login is not part of this test.
    WebPageProbe::closeWaitingDialog(*page);
    webWriteFile *bridge = WebPageProbe::fileBridge(*page);
    QVERIFY(bridge != nullptr);
    // The spy counts by itself, so it can still be asked after the bridge has gone with the page.
    QSignalSpy results(bridge, &webWriteFile::sendResultSig);
    Json::Value request;
    request["data"]["filePath"] = file.fileName().toStdString();
    request["data"]["fileName"] = "ipc.bin";
    request["data"]["ChArr"].append(1);
    bridge->importIpcParam(request, 141, 429, &device, false);
    // The import reaches the device with a delay. Once the callback is set, the request is pending
    // under handle 21 and the page can be deleted in the middle of it.
    QTRY_VERIFY(device.importCallback != nullptr);

    // The page goes while the device has not answered: the request is
    // stopped first, and an answer that comes anyway finds nobody.
    delete page;
    // Exactly one stop, for handle 21, and nothing else, since this page held no streams.
    QCOMPARE(device.released, QStringList{"json 21"});
    // The late answer comes from another thread and uses the user pointer of the request, so
    // whatever that refers to has to outlive the page.
    std::thread sdk([&device] { device.importCallback("{\"data\":{\"Status\":[0]}}", device.importUser); });
    sdk.join();
    // Delivers calls queued for this thread. Without it, a result still on its way would be missed
    // and the count would be 0 for the wrong reason.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(results.count(), 0);
}

// As the tests need a real browser, its environment is prepared first and the application object
// made after it; that order has to be kept.
int main(int argc, char **argv)
{
    setUpWebEngineEnvironment();
    QApplication app(argc, argv);
    tst_WebPageHost test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webpagehost.moc"
