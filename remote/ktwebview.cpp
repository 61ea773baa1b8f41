#include "remote/ktwebview.h"

#include "remote/ktwebconext.h"
#include "remote/ktwebpage.h"
#include "remote/weblogging.h"

#include <QDesktopServices>
#include <QJsonValue>
#include <QUrl>

#include <cmath>
#include <limits>

namespace {

// The page's names for the message numbers the view routes.
enum WebMessage {
    WebInit = 0,
    WebLogin = 1,
    WebVideoClose = 2,
    WebOpenUrl = 3,
    MainMsgRemoteUpgrade = 36,
    MainMsgRemoteTest = 41,
    MainMsgRemoteParamBackup = 54,
    MainMsgAutoUpgrade = 105,
    MainMsgExportExcel = 109,
    MainMsgSimpleCmd = 125,
    MainMsgAlarmParam = 136,
    MainMsgJsonAsync = 138,
    MainMsgImExportParam = 139,
};

} // namespace

ktWebView::ktWebView(ktWebPage *parent)
    : QWebEnginePage(parent)
    , m_webConext(new ktWebConext(this))
{
    connect(m_webConext, &ktWebConext::recvMsgJson, this, &ktWebView::getMsgFromWeb);
    connect(m_webConext, &ktWebConext::recvMsg, this, &ktWebView::recvMsg);
    connect(this, &QWebEnginePage::loadStarted, this, &ktWebView::pageLoadStart);
    connect(this, &QWebEnginePage::loadFinished, this, &ktWebView::webLoadFinished);
}

void ktWebView::sendToWeb(const Json::Value &value)
{
    if (m_webConext)
        m_webConext->sendToWeb(value);
}

void ktWebView::sendJson(const QJsonObject &object)
{
    if (m_webConext)
        m_webConext->sendJson(object);
}

void ktWebView::triggerAction(QWebEnginePage::WebAction action, bool checked)
{
    // A reload tears the page down: its picture stream stops first.
    if (action == QWebEnginePage::Reload)
        emit closeVideo();
    QWebEnginePage::triggerAction(action, checked);
}

bool ktWebView::acceptNavigationRequest(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame)
{
    Q_UNUSED(type)
    Q_UNUSED(isMainFrame)
    if (url.scheme().compare(QLatin1String("qrc"), Qt::CaseInsensitive) == 0)
        return true;
    // Links out of the built-in pages open in the desktop's browser; the
    // embedded one stays where it is.
    openInWebBrowser(url);
    return false;
}

bool ktWebView::openInWebBrowser(const QUrl &url)
{
    // The desktop opens whatever its handler for the scheme does: a page
    // gets the web browser, nothing else (no local files, shares or programs).
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        qCDebug(lcWebBridge) << "link not opened, scheme" << scheme;
        return false;
    }
    qCDebug(lcWebBridge) << "link handed to the desktop's browser, scheme" << scheme;
    return QDesktopServices::openUrl(url);
}

void ktWebView::webLoadFinished(bool ok)
{
    m_pageLoaded = ok;
}

bool ktWebView::messageNumber(const QJsonObject &message, int *number)
{
    const QJsonValue value = message.value(QLatin1String("msgID"));
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    if (!std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<int>::min()
        || d > std::numeric_limits<int>::max())
        return false;
    *number = static_cast<int>(d);
    return true;
}

void ktWebView::getMsgFromWeb(const QJsonObject &val)
{
    int number = 0;
    if (!messageNumber(val, &number)) {
        qCDebug(lcWebBridge) << "page message without a message number dropped";
        return;
    }
    switch (number) {
    case WebInit:
        // The start data goes out once the page has loaded; an earlier
        // handshake is not answered later.
        if (m_pageLoaded)
            emit pageLoadFinished(true);
        break;
    case WebLogin:
        emit sendLoginRsp(true);
        break;
    case WebVideoClose:
        emit closeVideo();
        break;
    case WebOpenUrl: {
        const QJsonValue url = val.value(QLatin1String("Url"));
        if (!url.isNull())
            emit openNewUrl(url.toString());
        break;
    }
    case MainMsgRemoteUpgrade:
    case MainMsgRemoteTest:
    case MainMsgRemoteParamBackup:
    case MainMsgExportExcel:
    case MainMsgSimpleCmd:
    case MainMsgJsonAsync:
    case MainMsgImExportParam:
        emit remoteTestSig(val);
        break;
    case MainMsgAutoUpgrade:
        emit upgradeWebReq();
        break;
    case MainMsgAlarmParam:
        emit faceWebSig(val);
        break;
    default:
        break;
    }
}
