#include "remote/ktwebpage.h"

#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devicewatch.h"
#include "comm/ktdevparamwrap.h"
#include "comm/ktdevwrap.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/logmask.h"
#include "core/skinresource.h"
#include "remote/ktwebclientdef.h"
#include "remote/ktwebconext.h"
#include "remote/ktwebserver.h"
#include "remote/ktwebview.h"
#include "remote/webengineviewnosslerror.h"
#include "remote/weblogging.h"
#include "remote/webpagerequest.h"
#include "remote/webwritefile.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/waitingdialog.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QGridLayout>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWebChannel>
#include <QWebEngineCookieStore>
#include <QWebEngineHttpRequest>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

// UI texts of the page host.
constexpr int TextDeviceName = 581;
constexpr int TextDeviceAddress = 582;
constexpr int TextCertificateChanged = 986;
constexpr int TextLoadTimeout = 987;

// The browser draws in software: the flag must be there before the engine
// starts, which the first browser view does.
void disableBrowserGpu()
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (!flags.contains("--disable-gpu")) {
        flags += " --disable-gpu";
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
    }
    qCDebug(lcWebBridge) << "get chromiumFlags1:" << flags.constData();
}

} // namespace

ktWebPage::ktWebPage(QWidget *parent)
    : QWidget(parent)
    , m_parentWidget(parent)
{
    disableBrowserGpu();
    // The asynchronous JSON reply comes on a device thread, queued.
    qRegisterMetaType<QDevDataEvent *>("QDevDataEvent*");

    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktWebPage"));
    setWindowTitle(QStringLiteral("Form"));
    auto *layout = new QGridLayout(this);
    layout->setObjectName(QStringLiteral("gridLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QWebEngineView(this);
    m_view->setObjectName(QStringLiteral("webView"));
    m_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(m_view, 0, 0);

    int width = 1024;
    const int height = 768;
    if (deviceLoginMode == 0) {
        QScreen *screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
        const int available = screen != nullptr ? screen->availableGeometry().width() : 0;
        if (available - 1024 > 300)
            width = available - 300;
    }
    resize(width - 60, height);

    m_blackPicture.load(skinImagePath(QStringLiteral("file/black"), true, QStringLiteral("png")));
}

ktWebPage::~ktWebPage()
{
    // The waits end here without a word: nobody is left to tell.
    for (WebPageRequest *request : findChildren<WebPageRequest *>(QString(), Qt::FindDirectChildrenOnly))
        delete request;
    delete m_remoteTestWait;
    m_remoteTestWait = nullptr;
    delete m_jsonQueryWait;
    m_jsonQueryWait = nullptr;
    delete m_ipcImportWait;
    m_ipcImportWait = nullptr;
    // In device-login mode the main window stops the pending request itself
    // before it logs the device out.
    if (deviceLoginMode == 0)
        stopPendingRequest();
    // Nothing of the file bridge's threads may reach it from here on.
    if (m_fileBridge != nullptr)
        m_fileBridge->stopWorker();
    if (ktDevWrap *requests = ktDevWrap::existingInstance())
        requests->unregisterReceiver(this);
    releaseDeviceSessions();
    closeWaitingDialog();
}

void ktWebPage::setDevice(DeviceIteminfo *device)
{
    if (device == nullptr || device == m_device)
        return;
    // One device at a time: the earlier one's reports no longer reach the page.
    if (m_device != nullptr)
        disconnect(m_device, nullptr, this, nullptr);
    m_device = device;
    if (m_deviceWatch == nullptr) {
        m_deviceWatch = new DeviceWatch(this);
        connect(m_deviceWatch, &DeviceWatch::lost, this, &ktWebPage::deviceLost);
    }
    m_deviceWatch->watch(device);
    connect(device, &DeviceIteminfo::webConnectstatus, this, &ktWebPage::connectStatus);
    connect(device, &DeviceIteminfo::AlarmRptSgl, this, &ktWebPage::AlarmRpt);
    connect(device, &DeviceIteminfo::faceLinkStatus, this, &ktWebPage::faceLinkStatusRsp);
    connect(device, &DeviceIteminfo::faceWebParam, this, &ktWebPage::faceWebParamRsp);
    connect(device, &DeviceIteminfo::DevLogout, this, &ktWebPage::recvCloseAllStream);
    setWindowTitle(QStringLiteral("%1 %2  %3 %4")
                       .arg(LanguageTable::text(TextDeviceName), device->Name,
                            LanguageTable::text(TextDeviceAddress), device->Address));
}

DeviceIteminfo *ktWebPage::device() const
{
    return m_device;
}

void ktWebPage::startPage(int vendorType, const QString &brandToken, const QString &languageCode, int clientType)
{
    if (m_device == nullptr)
        return;
    if (m_device->m_IsHttps == 2)
        startBuiltInPages(vendorType, brandToken, languageCode, clientType);
    else
        startDeviceWeb(languageCode);
}

void ktWebPage::startBuiltInPages(int vendorType, const QString &brandToken, const QString &languageCode,
                                  int clientType)
{
    if (m_started)
        return;
    // A set-up after a time-out reuses the bridge objects of the first one.
    if (m_webView == nullptr) {
        m_webView = new ktWebView(this);
        m_channel = new QWebChannel(this);
        m_channel->registerObject(QStringLiteral("ktWebConext"), m_webView->webConext());
        m_webView->setWebChannel(m_channel);

        m_fileBridge = new webWriteFile(this);
        connect(m_fileBridge, &webWriteFile::sendResultSig, this, &ktWebPage::writeFileSlot);

        m_server = new ktWebServer(this);

        m_loadTimer = new QTimer(this);
        m_loadTimer->setSingleShot(true);
        connect(m_loadTimer, &QTimer::timeout, this, &ktWebPage::onLoadTimeout);

        connect(m_server, &ktWebServer::startStream, this, &ktWebPage::startStream);
        connect(m_webView, &ktWebView::recvMsg, this, &ktWebPage::recvFromWeb);
        connect(m_webView, &ktWebView::pageLoadStart, this, &ktWebPage::pageLoadStart);
        connect(m_webView, &ktWebView::pageLoadFinished, this, &ktWebPage::pageLoadFinished);
        connect(m_webView, &ktWebView::sendLoginRsp, this, &ktWebPage::LoginRspToWeb);
        connect(m_webView, &ktWebView::closeVideo, this, &ktWebPage::stopStream);
        connect(m_webView, &ktWebView::remoteTestSig, this, &ktWebPage::remoteTest);
        connect(m_webView, &ktWebView::openNewUrl, this, &ktWebPage::reqOpenNewUrl);
        connect(m_webView, &ktWebView::faceWebSig, this, &ktWebPage::faceWebReq);
        connect(m_webView, &ktWebView::upgradeWebReq, this, &ktWebPage::upgradeWebRsp);
        // Emitted on a device callback thread.
        connect(this, &ktWebPage::sendSyncJson, this, &ktWebPage::sendSyncJsonRsp, Qt::QueuedConnection);
    }
    if (m_view->page() != m_webView)
        m_view->setPage(m_webView);

    m_vendorType = vendorType;
    m_languageCode = languageCode;
    m_clientType = clientType == -1 ? KTWebClientDef::getClientType(brandToken) : clientType;
    m_started = true;

    int uiType = m_device->m_ParamWrap != nullptr ? m_device->m_ParamWrap->uiType() : 0;
    if (uiType < 4)
        uiType = 40;
    m_webView->load(QUrl(QStringLiteral("qrc:/www/res/login.html?UiType=%1").arg(uiType)));

    if (m_waitingDialog == nullptr)
        showWaitingDialog();
}

// The pages log in within the load time or the wait ends with a notice. The
// dialog keeps the user off the page meanwhile without holding up the caller.
void ktWebPage::showWaitingDialog()
{
    m_waitingDialog = new WaitingDialog(this, 1);
    m_waitingDialog->setWindowModality(Qt::WindowModal);
    m_waitingDialog->start();
    m_waitingDialog->show();
    m_waitingDialog->activateWindow();
    m_waitingDialog->raise();
    m_loadTimer->start(m_loadTimeoutMs);
}

void ktWebPage::startDeviceWeb(const QString &languageCode)
{
    const int webMode = m_device->m_IsHttps;
    const QString host = m_device->m_HttpIp;
    const int port = m_device->m_HttpPort;
    const QUrl url(QStringLiteral("%1://%2:%3/?zelvo=1")
                       .arg(webMode == 1 ? QStringLiteral("https") : QStringLiteral("http"), host)
                       .arg(port));
    qCDebug(lcWebBridge) << "strUrl:" << url.toString();

    const QStringList cookieParts = m_device->m_HttpCookie.split(QLatin1Char('='));
    if (cookieParts.size() < 2)
        return;
    const QString session = cookieParts.at(1);
    const QString token = m_device->m_Httptoken;

    auto *page = new WebEngineViewNoSslError(this);
    WebEngineViewNoSslError *previous = m_devicePage;
    m_view->setPage(page);
    delete previous;
    m_devicePage = page;

    QWebEngineProfile *profile = page->profile();
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    m_cookieStore = profile->cookieStore();
    m_cookieStore->deleteAllCookies();
    m_cookieStore->deleteSessionCookies();
    m_cookies.clear();
    connect(m_cookieStore, &QWebEngineCookieStore::cookieAdded, this, &ktWebPage::handleCookieAdded,
            Qt::UniqueConnection);

    qCDebug(lcWebBridge).noquote() << "cook:" << maskedSecret(session) << "token: " << maskedSecret(token)
                                   << " lan: " << languageCode;

    const QWebEngineHttpRequest request(url);
    auto loadWithCookies = [this, page, host, session, token, languageCode, webMode, request] {
        setDeviceCookie(host, "session", session, webMode);
        setDeviceCookie(host, "token", token, webMode);
        setDeviceCookie(host, "lg", languageCode, webMode);
        page->load(request);
    };
    if (webMode != 1) {
        loadWithCookies();
        return;
    }
    // The cookies are set only once the device has shown the certificate
    // held for it: one it cannot show never receives them.
    connect(page, &WebEngineViewNoSslError::certificateRefused, this, &ktWebPage::refuseDeviceCertificate);
    connect(page, &WebEngineViewNoSslError::deviceChecked, this,
            [this, page, request, loadWithCookies](WebEngineViewNoSslError::DeviceCheck result) {
                switch (result) {
                case WebEngineViewNoSslError::DeviceCheck::Accepted:
                    loadWithCookies();
                    break;
                case WebEngineViewNoSslError::DeviceCheck::Refused:
                    refuseDeviceCertificate();
                    break;
                case WebEngineViewNoSslError::DeviceCheck::Unreachable:
                    // The browser shows why; without a certificate to trust
                    // there are no cookies to offer.
                    page->load(request);
                    break;
                }
            });
    page->checkDevice(host, port);
}

void ktWebPage::refuseDeviceCertificate()
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showTypedMessage(LanguageTable::text(TextCertificateChanged), NoticeContent::Text,
                                  NoticeKind::Failure);
}

void ktWebPage::stopPendingRequest()
{
    // Stopped on purpose: its end is no failure to tell.
    if (m_jsonQueryWait != nullptr)
        m_jsonQueryWait->cancel();
    if (m_asyncJsonHandle == 0)
        return;
    if (devBase *device = contextHolder()) {
        device->stopAsyncParamJson(m_asyncJsonHandle);
        m_asyncJsonHandle = 0;
    }
}

void ktWebPage::suspendStreams(bool hidden)
{
    m_streamsSuspended = hidden;
    // Only the built-in pages show a live picture.
    if (m_webView == nullptr || (m_device != nullptr && m_device->m_IsHttps != 2))
        return;
    if (hidden)
        stopStream();
    else
        startStream(m_currentChannel, m_streamType);
}

void ktWebPage::pageLoadStart()
{
    qCDebug(lcWebBridge).noquote() << "start pageLoadStart  time:" << "curtime:"
                                   << QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"));
}

void ktWebPage::reqOpenNewUrl(QString url)
{
    ktWebView::openInWebBrowser(QUrl(QString::fromLatin1(url.toLatin1())));
}

void ktWebPage::upgradeWebRsp()
{
    if (m_device != nullptr)
        m_device->startOnlineUpgrade(0);
}

void ktWebPage::handleCookieAdded(QNetworkCookie cookie)
{
    for (const QNetworkCookie &known : qAsConst(m_cookies)) {
        if (known.hasSameIdentifier(cookie))
            return;
    }
    m_cookies.append(cookie);
    qCDebug(lcWebBridge).noquote() << "add cookie:" << QString::fromLatin1(cookie.name())
                                   << "value:" << maskedSecret(cookie.value());
}

void ktWebPage::recvCloseAllStream()
{
    releaseDeviceSessions();
}

void ktWebPage::closeEvent(QCloseEvent *event)
{
    emit webPageClose();
    QWidget::closeEvent(event);
}

void ktWebPage::resizeEvent(QResizeEvent *event)
{
    SendChangeSize(event->size().width(), event->size().height());
    QWidget::resizeEvent(event);
}

void ktWebPage::releaseDeviceSessions()
{
    // The test and the upgrade end on the device object that started them,
    // which a new login may have replaced.
    endRemoteTest();
    endUpgrade();
    devBase *device = contextHolder();
    if (device == nullptr)
        return;
    if (m_previewHandle != nullptr) {
        device->closePreview(m_previewHandle);
        m_previewHandle = nullptr;
    }
}

void ktWebPage::setDeviceCookie(const QString &host, const QByteArray &name, const QString &value, int webMode)
{
    if (m_cookieStore == nullptr)
        return;
    QNetworkCookie cookie(name, value.toLocal8Bit());
    cookie.setDomain(host);
    cookie.setPath(QStringLiteral("/"));
    cookie.setExpirationDate(QDateTime::currentDateTime().addDays(1));
    cookie.setSecure(webMode == 1);
    cookie.setHttpOnly(false);
    m_cookieStore->setCookie(cookie, QUrl());
}

void ktWebPage::onLoadTimeout()
{
    m_started = false;
    closeWaitingDialog();
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showTypedMessage(LanguageTable::text(TextLoadTimeout), NoticeContent::Text,
                                  NoticeKind::Failure);
}

void ktWebPage::closeWaitingDialog()
{
    // The pages answered: the load time no longer runs, even when the
    // dialog went another way.
    if (m_loadTimer != nullptr)
        m_loadTimer->stop();
    if (m_waitingDialog == nullptr)
        return;
    m_waitingDialog->stop();
    delete m_waitingDialog;
}

// The device object is read again before each device operation: a session
// that went offline has none, and a later login makes a new one.
devBase *ktWebPage::currentDevice() const
{
    if (m_device == nullptr || !m_device->isOnline())
        return nullptr;
    return m_device->m_conn;
}

// A stream, test, upgrade or request is released on the device object that
// holds it, whether or not the session still counts as online: the session
// asks the pages to let go (DevLogout) as it goes offline.
devBase *ktWebPage::contextHolder() const
{
    return m_device != nullptr ? m_device->m_conn : nullptr;
}
