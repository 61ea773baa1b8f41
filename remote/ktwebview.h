#pragma once

#include <QJsonObject>
#include <QWebEnginePage>

class ktWebConext;
class ktWebPage;

namespace Json {
class Value;
}

// The browser page that shows the built-in device pages. It owns the bridge
// object the pages talk through, keeps navigation inside the resources
// (anything else opens in the desktop's browser), and turns the pages' JSON
// messages into the typed signals the host handles.
class ktWebView : public QWebEnginePage
{
    Q_OBJECT
public:
    explicit ktWebView(ktWebPage *parent = nullptr);

    ktWebConext *webConext() const { return m_webConext; }
    bool isPageLoaded() const { return m_pageLoaded; }

    void sendToWeb(const Json::Value &value);
    void sendJson(const QJsonObject &object);

    void triggerAction(QWebEnginePage::WebAction action, bool checked = false) override;

    // The message number of a page message: false when "msgID" is missing or
    // not a whole number within int.
    static bool messageNumber(const QJsonObject &message, int *number);
    // Hands an http or https address to the desktop's web browser; any other
    // scheme (a local file, a share, a program's scheme) is not opened.
    // True when the desktop took it.
    static bool openInWebBrowser(const QUrl &url);

public slots:
    void webLoadFinished(bool ok);
    void getMsgFromWeb(const QJsonObject &val);

signals:
    void pageLoadStart();
    void pageLoadFinished(bool ok);
    void sendLoginRsp(bool ok);
    void closeVideo();
    void remoteTestSig(const QJsonObject &val);
    void faceWebSig(const QJsonObject &val);
    void recvMsg(const QString &msg);
    void openNewUrl(const QString &url);
    void upgradeWebReq();

protected:
    bool acceptNavigationRequest(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame) override;

private:
    bool m_pageLoaded = false;
    ktWebConext *m_webConext = nullptr;
};
