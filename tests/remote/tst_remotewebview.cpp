#include "pagescript.h"
#include "remote/ktwebclientdef.h"
#include "remote/ktwebconext.h"
#include "remote/ktwebview.h"
#include "support/webengineenv.h"

#include <QApplication>
#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QUrl>
#include <QWebChannel>
#include <QWebEngineView>
#include <QtTest>

#include <json/reader.h>
#include <json/value.h>

#include <memory>

namespace {

// Receives what the view hands to the desktop's browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;

public slots:
    void openUrl(const QUrl &url) { urls.append(url); }
};

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Every typed signal of the view, in the order it came, with its argument.
QStringList *recordSignals(ktWebView *view)
{
    auto *seen = new QStringList;
    QObject::connect(view, &QObject::destroyed, [seen] { delete seen; });
    QObject::connect(view, &ktWebView::pageLoadFinished, [seen](bool ok) {
        seen->append(QStringLiteral("pageLoadFinished %1").arg(ok));
    });
    QObject::connect(view, &ktWebView::sendLoginRsp, [seen](bool ok) {
        seen->append(QStringLiteral("sendLoginRsp %1").arg(ok));
    });
    QObject::connect(view, &ktWebView::closeVideo, [seen] { seen->append(QStringLiteral("closeVideo")); });
    QObject::connect(view, &ktWebView::remoteTestSig, [seen](const QJsonObject &val) {
        seen->append(QStringLiteral("remoteTestSig ") + compact(val));
    });
    QObject::connect(view, &ktWebView::faceWebSig, [seen](const QJsonObject &val) {
        seen->append(QStringLiteral("faceWebSig ") + compact(val));
    });
    QObject::connect(view, &ktWebView::recvMsg, [seen](const QString &msg) {
        seen->append(QStringLiteral("recvMsg ") + msg);
    });
    QObject::connect(view, &ktWebView::openNewUrl, [seen](const QString &url) {
        seen->append(QStringLiteral("openNewUrl ") + url);
    });
    QObject::connect(view, &ktWebView::upgradeWebReq, [seen] { seen->append(QStringLiteral("upgradeWebReq")); });
    return seen;
}

} // namespace

class tst_RemoteWebView : public QObject
{
    Q_OBJECT

private slots:
    void clientType_data();
    void clientType();
    void clientListKeepsFirstOfRepeatedTokens();

    void routing_data();
    void routing();
    void startHandshake_data();
    void startHandshake();
    void reloadStopsPictureFirst_data();
    void reloadStopsPictureFirst();

    void sendToWeb_data();
    void sendToWeb();
    void sendJsonIsIndented();
    void pageTexts_data();
    void pageTexts();

    void pageOnTheWebChannel();
    void navigation_data();
    void navigation();

    void cleanup();

private:
    // A built-in page loaded in a real browser view, the bridge registered
    // on a web channel as the host does it.
    bool loadBridgePage();

    std::unique_ptr<QWebEngineView> m_browser;
    ktWebView *m_page = nullptr;
    UrlCatcher m_desktop;
};

void tst_RemoteWebView::cleanup()
{
    for (const char *scheme : {"http", "https", "file"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    m_desktop.urls.clear();
}

void tst_RemoteWebView::clientType_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<int>("clientType");
    QTest::newRow("first position") << "BRAND_034" << 0;
    QTest::newRow("brand in upper case") << "BRAND_001" << 1;
    QTest::newRow("same brand in lower case") << "brand_001" << 1;
    QTest::newRow("mixed-case token of the list") << "BRAND068" << 22;
    QTest::newRow("neutral brand at its position") << "BRAND_020" << 23;
    QTest::newRow("the token after it") << "BRAND_227" << 24;
    QTest::newRow("last position") << "BRAND_420" << 89;
    QTest::newRow("empty token") << "" << 23;
    QTest::newRow("unknown token") << "BRAND_999" << 23;
    QTest::newRow("token with a blank") << "BRAND_001 " << 23;
}

void tst_RemoteWebView::clientType()
{
    QFETCH(QString, token);
    QFETCH(int, clientType);
    QCOMPARE(KTWebClientDef::instance()->clientTypes().size(), 90);
    QCOMPARE(KTWebClientDef::getClientType(token), clientType);
}

void tst_RemoteWebView::clientListKeepsFirstOfRepeatedTokens()
{
    // A list as the page set writes it: comments (even quoted words in
    // them) are no entries, a token may stand twice.
    const QByteArray text = "// \"COMMENT\" is not an entry\n"
                            "var ktClientTypes = [\n"
                            "    \"ALPHA\", // 0\n"
                            "    \"BETA\", // 1 \"NOT\"\n"
                            "    \"alpha\", // 2\n"
                            "    \"GAMMA\", \"DELTA\"\n"
                            "];\n";
    const QStringList list = KTWebClientDef::parseClientList(text);
    QCOMPARE(list, (QStringList{"ALPHA", "BETA", "alpha", "GAMMA", "DELTA"}));
    QCOMPARE(KTWebClientDef::clientTypeIn(list, QStringLiteral("Alpha")), 0);
    QCOMPARE(KTWebClientDef::clientTypeIn(list, QStringLiteral("delta")), 4);
    QCOMPARE(KTWebClientDef::clientTypeIn(list, QStringLiteral("NOT")), KTWebClientDef::NeutralClientType);
}

void tst_RemoteWebView::routing_data()
{
    QTest::addColumn<QString>("pageText");
    QTest::addColumn<QStringList>("emitted");
    const QString whole = QStringLiteral("{\"Data\":{\"Chn\":[3,5]},\"MainType\":%1,\"SubType\":2,\"msgID\":%1}");
    QTest::newRow("1 login") << "{\"msgID\":1}" << QStringList{"sendLoginRsp 1"};
    QTest::newRow("2 video close") << "{\"msgID\":2}" << QStringList{"closeVideo"};
    QTest::newRow("3 with url") << "{\"msgID\":3,\"Url\":\"http://127.0.0.1/help\"}"
                                << QStringList{"openNewUrl http://127.0.0.1/help"};
    QTest::newRow("3 without url") << "{\"msgID\":3}" << QStringList{"openNewUrl "};
    QTest::newRow("3 with null url") << "{\"msgID\":3,\"Url\":null}" << QStringList{};
    for (int type : {36, 41, 54, 109, 125, 138, 139}) {
        const QString message = whole.arg(type);
        QTest::addRow("%d remote test", type) << message << QStringList{"remoteTestSig " + message};
    }
    QTest::newRow("105 online upgrade") << "{\"msgID\":105}" << QStringList{"upgradeWebReq"};
    QTest::newRow("136 alarm parameters") << whole.arg(136) << QStringList{"faceWebSig " + whole.arg(136)};
    QTest::newRow("number without a row") << "{\"msgID\":140}" << QStringList{};
    QTest::newRow("negative number") << "{\"msgID\":-1}" << QStringList{};
    QTest::newRow("not JSON") << "msgID=1" << QStringList{};
    QTest::newRow("cut JSON") << "{\"msgID\":1" << QStringList{};
    QTest::newRow("array") << "[{\"msgID\":1}]" << QStringList{};
    QTest::newRow("number alone") << "1" << QStringList{};
    QTest::newRow("message number missing") << "{\"MainType\":1}" << QStringList{};
    QTest::newRow("message number as text") << "{\"msgID\":\"1\"}" << QStringList{};
    QTest::newRow("message number null") << "{\"msgID\":null}" << QStringList{};
    QTest::newRow("message number fractional") << "{\"msgID\":1.5}" << QStringList{};
    QTest::newRow("message number beyond int") << "{\"msgID\":4294967297}" << QStringList{};
    QTest::newRow("message number an object") << "{\"msgID\":{\"n\":1}}" << QStringList{};
}

void tst_RemoteWebView::routing()
{
    QFETCH(QString, pageText);
    QFETCH(QStringList, emitted);
    ktWebView view;
    const QStringList *seen = recordSignals(&view);
    view.webLoadFinished(true);
    view.webConext()->recvJsonData(pageText);
    QCOMPARE(*seen, emitted);
}

void tst_RemoteWebView::startHandshake_data()
{
    // Steps: "loaded" and "failed" are the browser's loadFinished(true/false),
    // "hello" the page's message 0.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("answers");
    QTest::newRow("after a successful load") << QStringList{"loaded", "hello"} << 1;
    QTest::newRow("before any load") << QStringList{"hello"} << 0;
    QTest::newRow("before the load is not answered later") << QStringList{"hello", "loaded"} << 0;
    QTest::newRow("after a failed load") << QStringList{"failed", "hello"} << 0;
    QTest::newRow("after a load that failed later") << QStringList{"loaded", "failed", "hello"} << 0;
    QTest::newRow("each hello of a loaded page") << QStringList{"loaded", "hello", "hello"} << 2;
}

void tst_RemoteWebView::startHandshake()
{
    QFETCH(QStringList, steps);
    QFETCH(int, answers);
    ktWebView view;
    QSignalSpy spy(&view, &ktWebView::pageLoadFinished);
    for (const QString &step : qAsConst(steps)) {
        if (step == QLatin1String("hello"))
            view.webConext()->recvJsonData(QStringLiteral("{\"msgID\": 0}"));
        else
            view.webLoadFinished(step == QLatin1String("loaded"));
    }
    QCOMPARE(spy.count(), answers);
    for (const QList<QVariant> &arguments : qAsConst(spy))
        QCOMPARE(arguments.at(0).toBool(), true);
}

void tst_RemoteWebView::reloadStopsPictureFirst_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("stopsPicture");
    QTest::newRow("reload") << int(QWebEnginePage::Reload) << true;
    QTest::newRow("stop") << int(QWebEnginePage::Stop) << false;
    QTest::newRow("back") << int(QWebEnginePage::Back) << false;
    QTest::newRow("select all") << int(QWebEnginePage::SelectAll) << false;
}

void tst_RemoteWebView::reloadStopsPictureFirst()
{
    QFETCH(int, action);
    QFETCH(bool, stopsPicture);
    ktWebView view;
    QSignalSpy spy(&view, &ktWebView::closeVideo);
    view.triggerAction(QWebEnginePage::WebAction(action));
    QCOMPARE(spy.count(), stopsPicture ? 1 : 0);
}

void tst_RemoteWebView::sendToWeb_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("text");
    QTest::newRow("null value") << "null" << "null\n";
    QTest::newRow("message on one line") << "{\n  \"MainType\": 7,\n  \"Data\": {\"Chn\": [1, 2]}\n}"
                                         << "{\"Data\":{\"Chn\":[1,2]},\"MainType\":7}\n";
    QTest::newRow("text with quotes") << "{\"Name\": \"a\\\"b\"}" << "{\"Name\":\"a\\\"b\"}\n";
}

void tst_RemoteWebView::sendToWeb()
{
    QFETCH(QString, json);
    QFETCH(QString, text);
    // jsoncpp's own reader builds the value, not the program's helpers.
    Json::Value value;
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    const QByteArray bytes = json.toUtf8();
    QVERIFY(reader->parse(bytes.constData(), bytes.constData() + bytes.size(), &value, nullptr));
    ktWebView view;
    QSignalSpy spy(view.webConext(), &ktWebConext::sendToWebData);
    view.sendToWeb(value);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), text);
    QCOMPARE(view.webConext()->lastSentText(), text);
}

void tst_RemoteWebView::sendJsonIsIndented()
{
    ktWebConext bridge;
    QSignalSpy spy(&bridge, &ktWebConext::sendJsonToWeb);
    const QJsonObject event{{"MainType", 200}, {"Data", QJsonObject{{"lang", "ENU"}}}};
    bridge.sendJson(event);
    QCOMPARE(spy.count(), 1);
    const QString text = spy.at(0).at(0).toString();
    QCOMPARE(text, QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Indented)));
    QVERIFY(text.count(QLatin1Char('\n')) > 1);
    QCOMPARE(bridge.lastSentObject(), event);
    QCOMPARE(bridge.lastSentText(), text);
}

void tst_RemoteWebView::pageTexts_data()
{
    QTest::addColumn<bool>("encoded");
    QTest::addColumn<QString>("pageText");
    QTest::addColumn<QString>("message");
    const QString request = QStringLiteral("{\"message\":516,\"type\":\"get\",\"data\":{\"Chn\":0},\"optType\":0}");
    QTest::newRow("plain text unchanged") << false << request << request;
    QTest::newRow("plain text that is not JSON") << false << "not json" << "not json";
    // base64 of {"a":"é"} in UTF-8: eyJhIjoiw6kifQ==
    QTest::newRow("base64") << true << "eyJhIjoiw6kifQ==" << QString::fromUtf8("{\"a\":\"\xc3\xa9\"}");
    QTest::newRow("base64 with foreign characters") << true << "ey#Jh Ij\noi*w6kifQ==" << QString::fromUtf8("{\"a\":\"\xc3\xa9\"}");
    QTest::newRow("base64 of nothing") << true << "" << "";
    QTest::newRow("base64 cut by a lone pad") << true << "e=yJh" << "";
}

void tst_RemoteWebView::pageTexts()
{
    QFETCH(bool, encoded);
    QFETCH(QString, pageText);
    QFETCH(QString, message);
    ktWebView view;
    QSignalSpy spy(&view, &ktWebView::recvMsg);
    if (encoded)
        view.webConext()->recvFromWebEncode(pageText);
    else
        view.webConext()->recvMsgFromWeb(pageText);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), message);
    QCOMPARE(view.webConext()->lastReceivedText(), message);
}

bool tst_RemoteWebView::loadBridgePage()
{
    // One browser for the whole run: a page load in a fresh view starts a
    // renderer process of its own, the costliest step of these tests.
    const QUrl bridgePage(QStringLiteral("qrc:/remotewebview/bridgepage.html"));
    // Asked while a reload runs, the document may not have the variable yet.
    const QString bridgeReady = QStringLiteral("typeof bridge !== 'undefined' && bridge !== null");
    if (!m_browser) {
        m_browser.reset(new QWebEngineView);
        m_page = new ktWebView;
        m_page->setParent(m_browser.get());
        m_browser->setPage(m_page);
        auto *channel = new QWebChannel(m_page);
        channel->registerObject(QStringLiteral("ktWebConext"), m_page->webConext());
        m_page->setWebChannel(channel);
        m_browser->resize(640, 480);
        m_browser->show();
    } else if (m_page->url() == bridgePage && PageScript::result(m_page, bridgeReady).toBool()) {
        return true;
    }
    QSignalSpy loaded(m_page, &QWebEnginePage::loadFinished);
    m_page->load(bridgePage);
    if (!QTest::qWaitFor([&loaded] { return !loaded.isEmpty(); }, TestTimeScale::ms(60000)))
        return false;
    if (!loaded.last().at(0).toBool())
        return false;
    // The channel opens after the load; the page's script then holds the bridge.
    return QTest::qWaitFor([this, &bridgeReady] { return PageScript::result(m_page, bridgeReady).toBool(); },
                           TestTimeScale::ms(20000));
}

void tst_RemoteWebView::pageOnTheWebChannel()
{
    QVERIFY(loadBridgePage());
    const QStringList *seen = recordSignals(m_page);

    // A number or null where the text belongs comes to nothing (the channel
    // itself refuses objects and arrays); the page's handshake after its
    // load reaches the host as the load answer.
    PageScript::result(m_page, QStringLiteral("bridge.recvJsonData(1); bridge.recvJsonData(null)"));
    PageScript::result(m_page, QStringLiteral("bridge.recvJsonData(JSON.stringify({msgID: 0}))"));
    QTRY_COMPARE(*seen, QStringList{"pageLoadFinished 1"});

    // A parameter request reaches the host unchanged, plain or encoded.
    const QString request = QStringLiteral("{\"message\":516,\"type\":\"get\"}");
    PageScript::result(m_page, QStringLiteral("bridge.recvMsgFromWeb('%1')").arg(request));
    PageScript::result(m_page, QStringLiteral("bridge.recvFromWebEncode(btoa('%1'))").arg(request));
    QTRY_COMPARE(seen->size(), 3);
    QCOMPARE(seen->mid(1), (QStringList{"recvMsg " + request, "recvMsg " + request}));

    // The program's message and event reach the page's handlers.
    Json::Value message;
    message["MainType"] = 7;
    message["Data"]["ChannelNum"] = 8;
    m_page->sendToWeb(message);
    m_page->sendJson(QJsonObject{{"MainType", 201}});
    QTRY_COMPARE(PageScript::result(m_page, QStringLiteral("messages.length + events.length")).toInt(), 2);
    QCOMPARE(PageScript::result(m_page, QStringLiteral("messages[0]")).toString(),
             QStringLiteral("{\"Data\":{\"ChannelNum\":8},\"MainType\":7}\n"));
    QCOMPARE(PageScript::result(m_page, QStringLiteral("JSON.parse(events[0]).MainType")).toInt(), 201);

    // The page indexes the same client list the program reads.
    const QStringList pageList = PageScript::result(m_page, QStringLiteral("ktClientTypes")).toStringList();
    QCOMPARE(pageList, KTWebClientDef::instance()->clientTypes());
    QCOMPARE(pageList.value(KTWebClientDef::NeutralClientType), QStringLiteral("BRAND_020"));

    // A reload stops the picture before the page goes away.
    QStringList order;
    connect(m_page, &ktWebView::closeVideo, this, [&order] { order.append(QStringLiteral("closeVideo")); });
    connect(m_page, &ktWebView::pageLoadStart, this, [&order] { order.append(QStringLiteral("loadStarted")); });
    QSignalSpy reloaded(m_page, &QWebEnginePage::loadFinished);
    m_page->triggerAction(QWebEnginePage::Reload);
    QTRY_VERIFY(order.contains(QStringLiteral("loadStarted")));
    QCOMPARE(order.first(), QStringLiteral("closeVideo"));
    disconnect(m_page, nullptr, this, nullptr);
    // The next test finds the reloaded page, not the one going away.
    QTRY_VERIFY(!reloaded.isEmpty());
}

void tst_RemoteWebView::navigation_data()
{
    QTest::addColumn<QString>("script");
    // What the desktop is handed; "refused": nothing, neither inside nor out.
    QTest::addColumn<QString>("handedOut");
    QTest::addColumn<QString>("pageAfter");
    QTest::newRow("http link opens on the desktop")
        << "document.getElementById('outside').click()" << "http://127.0.0.1:9/manual"
        << "qrc:/remotewebview/bridgepage.html";
    QTest::newRow("script navigation to https")
        << "location.href = 'https://127.0.0.1:9/login'" << "https://127.0.0.1:9/login"
        << "qrc:/remotewebview/bridgepage.html";
    QTest::newRow("file address refused")
        << "location.href = 'file:///etc/hostname'" << "refused" << "qrc:/remotewebview/bridgepage.html";
    QTest::newRow("share address refused")
        << "location.href = 'smb://127.0.0.1/share/setup.exe'" << "refused" << "qrc:/remotewebview/bridgepage.html";
    QTest::newRow("program's own scheme refused")
        << "location.href = 'zelvo-test:run'" << "refused" << "qrc:/remotewebview/bridgepage.html";
    QTest::newRow("resource link navigates inside")
        << "document.getElementById('inside').click()" << "" << "qrc:/remotewebview/second.html";
}

void tst_RemoteWebView::navigation()
{
    QFETCH(QString, script);
    QFETCH(QString, handedOut);
    QFETCH(QString, pageAfter);
    const QStringList schemes{"http", "https", "file", "smb", "zelvo-test"};
    for (const QString &scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, &m_desktop, "openUrl");
    const auto restore = qScopeGuard([&schemes] {
        for (const QString &scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    });
    QVERIFY(loadBridgePage());

    QSignalSpy loads(m_page, &QWebEnginePage::loadFinished);
    PageScript::result(m_page, script);
    if (handedOut.isEmpty()) {
        QTRY_COMPARE(m_page->url().toString(), pageAfter);
        QTRY_VERIFY(!loads.isEmpty());
        QCOMPARE(loads.last().at(0).toBool(), true);
        QVERIFY(m_desktop.urls.isEmpty());
        return;
    }
    if (handedOut == QLatin1String("refused")) {
        // A web link after it comes through alone: the refused one never
        // reached the desktop.
        handedOut = QStringLiteral("http://127.0.0.1:9/after");
        PageScript::result(m_page, QStringLiteral("location.href = '%1'").arg(handedOut));
    }
    QTRY_COMPARE(m_desktop.urls.size(), 1);
    QCOMPARE(m_desktop.urls.first().toString(), handedOut);
    // The refused navigation left the page as it was, bridge and all.
    QCOMPARE(m_page->url().toString(), pageAfter);
    QCOMPARE(PageScript::result(m_page, QStringLiteral("bridge !== null && document.title")).toString(),
             QStringLiteral("bridge"));
}

int main(int argc, char **argv)
{
    setUpWebEngineEnvironment();
    QApplication app(argc, argv);
    tst_RemoteWebView test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_remotewebview.moc"
