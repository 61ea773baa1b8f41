#pragma once

#include "remote/ktwebpage.h"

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
    static bool upgradeRunning(ktWebPage &page) { return page.m_upgradeContext != nullptr; }
    static bool remoteTestRunning(ktWebPage &page) { return page.m_remoteTestContext != nullptr; }
    static RemoteTestContext *heldRemoteTest(ktWebPage &page) { return page.m_remoteTestContext; }

    // --- bridge messages and status reports (tst_webpagemessages) ---
    static DeviceIteminfo *&device(ktWebPage &page) { return page.m_device; }
    static QString &languageCode(ktWebPage &page) { return page.m_languageCode; }
    static std::function<QString(const QString &)> &saveFileChooser(ktWebPage &page)
    {
        return page.m_saveFileChooser;
    }
    static void sendWebMessage(ktWebPage &page, int subType, unsigned mainType, const Json::Value &data, int number)
    {
        page.sendWebMessage(subType, mainType, &data, number);
    }
    static void sendParamError(ktWebPage &page, int subType, int number) { page.sendParamError(subType, number); }
};
