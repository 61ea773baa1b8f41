#pragma once

#include "remote/ktwebpage.h"
#include "remote/webengineviewnosslerror.h"
#include "widgets/dialogs/waitingdialog.h"

#include <QTimer>

// Reaches the page's state the way the set-up leaves it, so that a test can
// bind a built-in page or a device object without loading the page set.
// Each accessor returns the member itself.
class WebPageProbe
{
public:
    static ktWebView *&webView(ktWebPage &page) { return page.m_webView; }
    static ktWebServer *&server(ktWebPage &page) { return page.m_server; }
    static webWriteFile *&fileBridge(ktWebPage &page) { return page.m_fileBridge; }
    static bool &webLoggedIn(ktWebPage &page) { return page.m_webLoggedIn; }
    static bool &started(ktWebPage &page) { return page.m_started; }
    static int &channelCount(ktWebPage &page) { return page.m_channelCount; }
    static int &clientType(ktWebPage &page) { return page.m_clientType; }
    static Json::Value &deviceInfo(ktWebPage &page) { return page.m_deviceInfo; }

    // --- remote tests, upgrades and local files ---
    static void handleUpgradeRequest(ktWebPage &page, Json::Value &out, const Json::Value &message, int subType)
    {
        page.handleUpgradeRequest(out, message, subType);
    }
    static QString upgradeFileTypeName(int fileType) { return ktWebPage::upgradeFileTypeName(fileType); }
    // Answers every file dialog of the page in place of the user.
    static std::function<void(KTFileDialog &dialog)> &fileChooser(ktWebPage &page) { return page.m_fileChooser; }
    static int &pendingJsonQuery(ktWebPage &page) { return page.m_asyncJsonHandle; }
    // The device objects a remote test and an upgrade were started on.
    static QPointer<devBase> &remoteTestDevice(ktWebPage &page) { return page.m_remoteTestDevice; }
    static QPointer<devBase> &upgradeDevice(ktWebPage &page) { return page.m_upgradeDevice; }
    static bool upgradeRunning(ktWebPage &page) { return page.m_upgradeContext != nullptr; }
    static bool remoteTestRunning(ktWebPage &page) { return page.m_remoteTestContext != nullptr; }
    static RemoteTestContext *heldRemoteTest(ktWebPage &page) { return page.m_remoteTestContext; }

    // --- bridge messages and status reports (tst_webpagemessages) ---
    static auto &device(ktWebPage &page) { return page.m_device; }
    static QString &languageCode(ktWebPage &page) { return page.m_languageCode; }
    static void sendWebMessage(ktWebPage &page, int subType, unsigned mainType, const Json::Value &data, int number)
    {
        page.sendWebMessage(subType, mainType, &data, number);
    }
    static void sendParamError(ktWebPage &page, int subType, int number) { page.sendParamError(subType, number); }

    // --- page host ---
    static QWebEngineView *view(ktWebPage &page) { return page.m_view; }
    static QWebEnginePage *devicePage(ktWebPage &page) { return page.m_devicePage.data(); }
    static WaitingDialog *waitingDialog(ktWebPage &page) { return page.m_waitingDialog; }
    static QTimer *loadTimer(ktWebPage &page) { return page.m_loadTimer; }
    static int &loadTimeoutMs(ktWebPage &page) { return page.m_loadTimeoutMs; }
    static const QVector<QNetworkCookie> &cookies(ktWebPage &page) { return page.m_cookies; }
    static void *&previewHandle(ktWebPage &page) { return page.m_previewHandle; }
    static RemoteTestContext *&remoteTestContext(ktWebPage &page) { return page.m_remoteTestContext; }
    static UpgradeContext *&upgradeContext(ktWebPage &page) { return page.m_upgradeContext; }
    static int &asyncJsonHandle(ktWebPage &page) { return page.m_asyncJsonHandle; }
    static const QPixmap &blackPicture(ktWebPage &page) { return page.m_blackPicture; }
    static void closeWaitingDialog(ktWebPage &page) { page.closeWaitingDialog(); }

    // --- live picture ---
    static int &currentChannel(ktWebPage &page) { return page.m_currentChannel; }
    static int &streamType(ktWebPage &page) { return page.m_streamType; }
    static QTimer *&keepAliveTimer(ktWebPage &page) { return page.m_keepAliveTimer; }
    static QPixmap &placeholderPicture(ktWebPage &page) { return page.m_blackPicture; }
    static qint64 &lastPictureMs(ktWebPage &page) { return page.m_lastPictureMs; }
    static void keepPictureAlive(ktWebPage &page) { page.keepPictureAlive(); }
    static void onPreviewPicture(const uint8_t *data, int32_t length, int64_t timestamp, void *context)
    {
        ktWebPage::onPreviewPicture(data, length, timestamp, context);
    }
    static quintptr streamGeneration(ktWebPage &page) { return page.m_streamGeneration; }
};
