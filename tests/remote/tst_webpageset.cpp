/*
 * Runs the built-in web pages in a QWebEngineView and checks both directions of their talk with
 * the program. Page messages and parameter requests arrive through two signals and are appended to
 * one list, m_heard, which the tests search, count and compare. Program messages go the other way
 * as JSON text, after which scripts read what the page shows. Pages load slowly, so some tables
 * share one loaded page and m_loadedFor tells which; a row there sees what earlier rows left
 * behind. When a test must prove that nothing more was sent, a marker message closes the sequence.
 */
#include "pagescript.h"
#include "remote/ktwebconext.h"
#include "remote/ktwebserver.h"
#include "remote/ktwebview.h"
#include "support/webengineenv.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QUrl>
#include <QWebChannel>
#include <QWebEngineView>
#include <QtTest>

#include <memory>

namespace {

// Text that is no JSON, or whose top level is no object, gives an empty object and no error.
// Callers for whom that matters check it themselves, as controlsSendMessages does with isEmpty().
QJsonObject parseObject(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// Used both to build messages and to print values in failure texts. A plain value such as a number
// or a string is neither array nor object, so toObject() turns it into an empty object and it
// prints as {}.
QString compact(const QJsonValue &value)
{
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

// Every member of expected stands in actual with the same value; objects
// are compared member by member, anything else exactly. The page may add
// members the test does not name (the day of a log query).
bool containsJson(const QJsonValue &actual, const QJsonValue &expected)
{
    // The kind of expected decides how the two are compared. The comparison is one-sided: swapping
    // the arguments changes the result, because only the members of expected are walked.
    // {"a":1,"b":2} contains {"a":1}, but not the reverse.
    if (expected.isObject()) {
        if (!actual.isObject())
            return false;
        const QJsonObject a = actual.toObject();
        const QJsonObject e = expected.toObject();
        for (auto it = e.begin(); it != e.end(); ++it) {
            // The key is looked up first so that a missing member differs from one that is present
            // with another value. The recursion gives nested objects the same tolerance for
            // additional members at each depth.
            if (!a.contains(it.key()) || !containsJson(a.value(it.key()), it.value()))
                return false;
        }
        return true;
    }
    if (expected.isArray()) {
        const QJsonArray a = actual.toArray();
        const QJsonArray e = expected.toArray();
        // toArray() of something that is no array gives an empty list, so without the isArray()
        // check an expected [] would also match a missing value or a string. The sizes must agree
        // because the order and number of entries count: [3,5] matches neither [5,3] nor [3,5,7].
        if (!actual.isArray() || a.size() != e.size())
            return false;
        for (int i = 0; i < e.size(); ++i) {
            if (!containsJson(a.at(i), e.at(i)))
                return false;
        }
        return true;
    }
    // Strings, numbers, booleans and null end here, type included, so the number 587 does not
    // match the text "587". The table rows rely on that where the page has to turn a text field
    // into a number.
    return actual == expected;
}

// A parameter request as the program reads it, its "data" text parsed
// where it is JSON, so that the test states the records and not their
// spelling.
QJsonObject parameterRequest(const QString &text)
{
    QJsonObject request = parseObject(text);
    // QJsonDocument takes only an array or an object at the top level. An empty "data" text
    // therefore yields a null document, neither branch below applies, and the string stays as it
    // was. The tests expect such a request with "data" equal to "".
    const QJsonDocument data = QJsonDocument::fromJson(request.value(QLatin1String("data")).toString().toUtf8());
    if (data.isArray())
        request.insert(QStringLiteral("data"), data.array());
    else if (data.isObject())
        request.insert(QStringLiteral("data"), data.object());
    // The wrapper keeps the two kinds of entries in m_heard apart. A parameter request has no
    // msgID at its top level, so the searches for page messages pass over it, and tests reach its
    // content through "request".
    return QJsonObject{{QStringLiteral("request"), request}};
}

// The width is what matters to the caller: livePictureFromServer sends a picture 64 pixels wide
// and waits until the browser reports the same natural width.
QByteArray jpegOf(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage of a given size holds undefined pixels, so it is filled before it is encoded.
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// It must differ from the msgID of each message the tests look for, otherwise the wait would end
// on a real message and removeLast() would take away the wrong entry.
constexpr int kMarker = 9999;     // a page message no host routes

} // namespace

// The built-in page set in a real browser, behind a host that does what the
// page host does on the channel: the bridge registered as "ktWebConext", the
// start data answered to the page's hello, the program's messages sent with
// the bridge's own calls. The test hears every page message in its order.
class tst_WebPageSet : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this slot once before the others and then runs the tests in the order of their
    // declaration, a data-driven one once for each row of its _data slot. The browser, the server
    // and the members below live through the whole run, so a test has to set or reset what it
    // depends on.
    void initTestCase();

    void entryPickSet_data();
    void entryPickSet();
    void controlsSendMessages_data();
    void controlsSendMessages();
    void programMessagesShown_data();
    void programMessagesShown();
    void livePictureFromServer();
    void textsFitTheWebArea_data();
    void textsFitTheWebArea();
    void formsRenderAndSave_data();
    void formsRenderAndSave();
    void formsFollowCapabilities();
    void formsEndInWords();

private:
    // False means that a wait ran out, so callers wrap it in QVERIFY and do not go on with a page
    // that is half loaded.
    bool loadPages(const QString &url);
    void sendStartData();
    void sendToPage(const QString &json);
    QVariant evaluate(const QString &script);
    QJsonObject startData() const;
    QJsonObject startDataWithoutCaps() const;
    bool loadForms();
    // A plain read of a page is expected with type 1000. The limits test passes 900 for the second
    // read that page 529 makes.
    bool answerRead(int page, const QJsonValue &expectedData, const QString &answer, int type = 1000);
    QList<QJsonObject> sentBy(const QString &script);
    bool markerSeen() const;

    // Root of the ownership: the page and the server are children of this view and the channel is
    // a child of the page. Resetting or destroying it ends them all, and the raw pointers below
    // then dangle.
    std::unique_ptr<QWebEngineView> m_browser;
    ktWebView *m_page = nullptr;
    ktWebServer *m_server = nullptr;
    // Read at the moment a page reports that it has loaded. entryPickSet sets it to false to see
    // what the page does while the start data is held back.
    bool m_answerHello = true;
    // Takes the values "controls", "shown" and "forms"; empty makes the next of these tests load
    // the page again. A table sets it only after its load has succeeded, so a failed load is tried
    // again by the next row.
    QString m_loadedFor;              // the table the loaded page serves
    QString m_language = QStringLiteral("ENU");
    // Goes into the start data, so a change has an effect only with the next page load.
    // loadPages() does not reset it, since formsFollowCapabilities sets it just before calling
    // that method.
    QJsonValue m_caps;                // the start data's capabilities, none when undefined
    // Tests clear it before the step they look at, so that a match cannot come from an earlier
    // step.
    QList<QJsonObject> m_heard;       // page messages and parameter requests, in order
};

void tst_WebPageSet::initTestCase()
{
    m_browser.reset(new QWebEngineView);
    m_page = new ktWebView;
    m_page->setParent(m_browser.get());
    m_browser->setPage(m_page);
    auto *channel = new QWebChannel(m_page);
    // The object is registered before the channel is given to the page and before a page is
    // loaded, so page scripts find it when they connect. They look it up by this exact name.
    channel->registerObject(QStringLiteral("ktWebConext"), m_page->webConext());
    m_page->setWebChannel(channel);
    m_server = new ktWebServer(m_browser.get());
    // The stream address and the start data are built from this port, so the later tests have
    // nothing to connect to without one.
    QVERIFY(m_server->port() != 0);

    // The bridge delivers page messages as objects and parameter requests as text. Both handlers
    // append to the same list, which lets a test check that a control sent one kind and not the
    // other.
    connect(m_page->webConext(), &ktWebConext::recvMsgJson, this,
            [this](const QJsonObject &message) { m_heard.append(message); });
    connect(m_page, &ktWebView::recvMsg, this,
            [this](const QString &text) { m_heard.append(parameterRequest(text)); });
    // The host answers a hello of a loaded page with the start data.
    connect(m_page, &ktWebView::pageLoadFinished, this, [this] {
        // The flag, the language and the capabilities are looked up when the signal arrives and
        // not when it is connected. A test therefore changes the members and then loads, without
        // connecting anew.
        if (m_answerHello)
            sendStartData();
    });
    // textsFitTheWebArea checks this size again before it measures, because its results hold for
    // this width only. Change both places together.
    m_browser->resize(964, 708);
    m_browser->show();
}

// Built afresh on each call, so it follows the current m_language, m_caps and server port.
QJsonObject tst_WebPageSet::startData() const
{
    QJsonObject data = startDataWithoutCaps();
    // Only an undefined value leaves the member out. The last part of formsFollowCapabilities
    // assigns QJsonValue::Undefined to get start data without capabilities.
    if (!m_caps.isUndefined())
        data.insert(QStringLiteral("caps"), m_caps);
    return data;
}

// The user and the password come back in entryPickSet, which searches the page for 'operator' and
// for the beginning 'pw-of'. A change of either text here has to be made there too, or the search
// for the password would prove nothing.
QJsonObject tst_WebPageSet::startDataWithoutCaps() const
{
    // As the host fills it for a device-table page, but with a password
    // (the host sends it empty) that the pages must not keep.
    return QJsonObject{{"defaultLg", m_language}, {"ip", "127.0.0.1"}, {"port", int(m_server->port())},
                       {"streamUrl", m_server->streamUrl()},
                       {"version", 1}, {"logo", 1}, {"width", 0}, {"height", 0}, {"user", "operator"},
                       {"password", "pw-of-the-session"}, {"logintype", false}, {"UiType", 40}};
}

void tst_WebPageSet::sendStartData()
{
    // "data" is a string that itself holds JSON, not a nested object, so the page parses twice.
    // The time message in livePictureFromServer has the same form.
    m_page->sendJson(QJsonObject{{"msgID", 0},
                                 {"data", QString::fromUtf8(QJsonDocument(startData()).toJson())}});
}

// Takes the message as text, so that a table row can state it letter by letter. The page's copy is
// later compared with lastSentText() of the bridge.
void tst_WebPageSet::sendToPage(const QString &json)
{
    PageScript::send(m_page, json);
}

// Serves both to read values and to act as the operator. Tests use the returned value at once, so
// this must not return before the script has run.
QVariant tst_WebPageSet::evaluate(const QString &script)
{
    return PageScript::result(m_page, script);
}

bool tst_WebPageSet::markerSeen() const
{
    for (const QJsonObject &message : m_heard) {
        // A parameter request has no msgID here; toInt() then gives 0, which is not the marker.
        if (message.value(QLatin1String("msgID")).toInt() == kMarker)
            return true;
    }
    return false;
}

// Loads the entry page and waits until the pages have asked for their
// login answer.
bool tst_WebPageSet::loadPages(const QString &url)
{
    // Must come before the load: a login request left from the previous page would otherwise end
    // the wait below at once. The two settings that follow are reset because a failed check in
    // entryPickSet returns early and skips its own reset at the end, which would leave the next
    // test with a silent host or another language.
    m_heard.clear();
    m_answerHello = true;
    m_language = QStringLiteral("ENU");
    m_loadedFor.clear();
    m_page->load(QUrl(url));
    const auto asked = [this] {
        for (const QJsonObject &message : qAsConst(m_heard)) {
            // Compares the whole object, so a message with msgID 1 and further members does not
            // count as the login request.
            if (message == QJsonObject{{"msgID", 1}})
                return true;
        }
        return false;
    };
    // Two waits one after the other: first for the login request, then for the page's own state to
    // become "ready". A timeout of the first skips the second and gives false. Both limits go
    // through TestTimeScale.
    return QTest::qWaitFor(asked, TestTimeScale::ms(60000))
        && QTest::qWaitFor([this] { return evaluate(QStringLiteral("kt.state")).toString() == QLatin1String("ready"); },
                           TestTimeScale::ms(20000));
}

// The rows for 50 and 52 lead to www5 and the others to www4, which is also the answer for a
// missing, empty or unknown number.
void tst_WebPageSet::entryPickSet_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("menuFlow");     // www4: a menu down the side, www5: tabs across
    QTest::addColumn<QString>("language");     // the start data's language code
    QTest::newRow("UiType 40") << "?UiType=40" << "www4" << "column" << "ENU";
    QTest::newRow("UiType 52") << "?UiType=52" << "www5" << "row" << "ENU";
    QTest::newRow("UiType 50") << "?UiType=50" << "www5" << "row" << "ENU";
    QTest::newRow("no UiType") << "" << "www4" << "column" << "ENU";
    QTest::newRow("UiType without a number") << "?UiType=" << "www4" << "column" << "ENU";
    QTest::newRow("UiType 3") << "?UiType=3" << "www4" << "column" << "ENU";
    // 520 begins with 52, so this row fails if the page compares only the beginning of the number.
    QTest::newRow("UiType 520") << "?UiType=520" << "www4" << "column" << "ENU";
    // Without a table of its own the page speaks English; a code that is
    // no language code names no file.
    QTest::newRow("language without a table") << "?UiType=52" << "www5" << "row" << "CHS";
    QTest::newRow("language code as a path") << "?UiType=40" << "www4" << "column" << "../../login";
}

void tst_WebPageSet::entryPickSet()
{
    QFETCH(QString, query);
    QFETCH(QString, set);
    QFETCH(QString, menuFlow);
    QFETCH(QString, language);
    m_language = language;

    // The host holds back its answer: the page keeps saying hello and does
    // not ask for the login before it has the start data and its texts.
    m_heard.clear();
    // Set before the load, since the start data is sent as soon as the page reports that it has
    // loaded.
    m_answerHello = false;
    // This load replaces the page that a table may have been sharing, so the mark for it goes too.
    m_loadedFor.clear();
    m_page->load(QUrl(QStringLiteral("qrc:/www/res/login.html") + query));
    // The entry page moves on to the index page of the chosen set. The comparison covers the whole
    // address, so the query must not be carried along.
    QTRY_COMPARE(m_page->url().toString(), QStringLiteral("qrc:/www/res/%1/index.html").arg(set));
    // One hello could be a single attempt; a second one shows that the page repeats it while no
    // answer comes. Only then is the absence of a login request, checked next, worth something.
    QTRY_VERIFY(m_heard.count(QJsonObject{{"msgID", 0}}) >= 2);
    QVERIFY(!m_heard.contains(QJsonObject{{"msgID", 1}}));
    QCOMPARE(evaluate(QStringLiteral("kt.state")).toString(), QStringLiteral("channel"));

    sendStartData();
    QTRY_VERIFY(m_heard.contains(QJsonObject{{"msgID", 1}}));
    // Everything heard before the login request has to be a hello, and the request may come only
    // once. This catches a page that asks for something else before it has its start data.
    const int login = m_heard.indexOf(QJsonObject{{"msgID", 1}});
    QCOMPARE(m_heard.count(QJsonObject{{"msgID", 1}}), 1);
    for (int i = 0; i < login; ++i)
        QCOMPARE(m_heard.at(i), (QJsonObject{{"msgID", 0}}));
    // The texts of the set's table are in place when the login is asked,
    // every one of them.
    QCOMPARE(evaluate(QStringLiteral("kt.byId('menu-status').textContent")).toString(), QStringLiteral("Status"));
    // Collects the keys of the elements that are still without text. The expected result is an
    // empty list, and a failure names the missing keys instead of only counting them.
    QCOMPARE(evaluate(QStringLiteral("Array.prototype.filter.call(document.querySelectorAll('[data-lg]'),"
                                     " function (e) { return !e.textContent; }).map(function (e) {"
                                     " return e.getAttribute('data-lg'); }).join(',')")).toString(),
             QString());
    QCOMPARE(evaluate(QStringLiteral("document.title")).toString(), QStringLiteral("Remote configuration"));
    // The client is named by the product's name, never by the brand's token.
    QCOMPARE(evaluate(QStringLiteral("kt.clientTypeName")).toString(), QStringLiteral("BRAND_001"));
    QCOMPARE(evaluate(QStringLiteral("kt.byId('info-client').textContent")).toString(), QStringLiteral("Zelvo Pro"));
    // The menu's direction is taken from the computed style, so it shows that the style sheet of
    // the chosen set is really in effect and not only that the address is right.
    QCOMPARE(evaluate(QStringLiteral("getComputedStyle(kt.byId('menu')).flexDirection")).toString(), menuFlow);
    // indexOf gives -1 when the text is not found, so "operator|-1|-1" reads: the user was kept,
    // and the password stands neither in the kept start data nor in the document. The user's name
    // is part of the check because an empty start object would also give -1.
    QCOMPARE(evaluate(QStringLiteral("kt.start.user + '|' + JSON.stringify(kt.start).indexOf('pw-of')"
                                     " + '|' + document.documentElement.outerHTML.indexOf('pw-of')")).toString(),
             QStringLiteral("operator|-1|-1"));
    m_answerHello = true;
    m_language = QStringLiteral("ENU");
}

void tst_WebPageSet::controlsSendMessages_data()
{
    // answers: the program's messages before the script; script: what the
    // operator does; sent: what the page sends, in order ({"request": ...}
    // for a parameter request, its "data" text parsed).
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("sent");

    // These answers and tick35 are shared by several rows. They bring the page into the state that
    // a control needs: a number of channels, a chosen folder or file, or the names and states of
    // two channels.
    const QString login = QStringLiteral(
        R"({"MainType":0,"SubType":101,"Data":{"LoginRsp":{"DeviceName":"NVR","ChannelNum":8},"EncodePWD":"EncodePassword"}})");
    const QString folder = QStringLiteral(R"({"MainType":54,"SubType":55,"Data":{"Code":0,"Path":"/srv/exports"}})");
    const QString file = QStringLiteral(R"({"MainType":54,"SubType":56,"Data":{"Code":0,"Path":"/srv/in/ipc_3.bin"}})");
    const QString names = QStringLiteral(
        R"({"MainType":3,"SubType":611,"Data":[{"CurChnName":"Gate","CurChnState":1,"RecState":1},)"
        R"({"CurChnName":"Yard","CurChnState":0,"RecState":0}]})");
    // The boxes are numbered from 0, so ipc-ch-3 is the channel shown as CH4. Boxes other than the
    // two are cleared by the same assignment, which matters because the page is shared and earlier
    // rows may have ticked them.
    const QString tick35 = QStringLiteral("document.querySelectorAll('#ipc-channels input').forEach("
                                          "function (b) { b.checked = b.id === 'ipc-ch-3' || b.id === 'ipc-ch-5'; });");

    // The two requests are compared by position, so 611 has to leave the page before 610.
    QTest::newRow("status refresh asks channels, then device")
        << QStringList{} << "kt.byId('btn-status-refresh').click()"
        << QStringList{R"({"msgID":125,"MainType":125,"SubType":0,"Data":{"CmdMainType":890,"CmdSubType":611}})",
                       R"({"msgID":125,"MainType":125,"SubType":0,"Data":{"CmdMainType":890,"CmdSubType":610}})"};
    // Three rows for two channels, because the heading counts as one. The third column joins two
    // values of the answer: Gate with CurChnState 1 and RecState 1 becomes "Online, Yes", Yard
    // with 0 and 0 becomes "Offline, No".
    QTest::newRow("status workbook")
        << QStringList{folder, names} << "kt.byId('btn-status-export').click()"
        << QStringList{R"({"msgID":109,"MainType":109,"SubType":0,"Data":{"Path":"/srv/exports",)"
                       R"("FileName":"channel_status.xlsx","FileRow":3,"FileCol":3,"ExcelType":1,"FileData":[)"
                       R"({"time":"Channel","oper":"Name","info":"State"},)"
                       R"({"time":"1","oper":"Gate","info":"Online, Yes"},)"
                       R"({"time":"2","oper":"Yard","info":"Offline, No"}]}})"};
    QTest::newRow("device log of today")
        << QStringList{} << "kt.byId('btn-log-query').click()"
        << QStringList{R"({"msgID":138,"MainType":138,"Data":{"param":{"msgType":"LOG_getlogInfo",)"
                       R"("data":{"MainType":255,"StartTime":{"time":{"hour":0,"minute":0,"second":0}},)"
                       R"("EndTime":{"time":{"hour":23,"minute":59,"second":59}}}}}})"};
    // With the box ticked, the account fields are not asked for: server, user and password are
    // sent as "Auto" with port 465 and SSL on. Only the sender and the receiver come from the
    // form.
    QTest::newRow("mail test through the relay")
        << QStringList{}
        << "kt.byId('mail-auto').checked = true; kt.byId('mail-sender').value = 'front desk';"
           "kt.byId('mail-receiver').value = 'ops@example.org'; kt.byId('btn-mail-test').click()"
        << QStringList{R"({"msgID":41,"MainType":41,"SubType":427,"Data":{"RemoteTestData":{"SMTP":"Auto",)"
                       R"("username":"Auto","SendEmailPW":"Auto","SendEmail":"front desk","RecvEmail":"ops@example.org",)"
                       R"("Port":465,"SSLSwitch":1,"TestType":1,"StopTest":0}}})"};
    // Setting checked from a script fires no event, so the change event is sent by hand to let the
    // page react to the box. The port is typed as '587' and has to arrive as the number 587.
    QTest::newRow("mail test with an own account")
        << QStringList{}
        << "kt.byId('mail-auto').checked = false; kt.byId('mail-auto').dispatchEvent(new Event('change'));"
           "kt.byId('mail-smtp').value = 'smtp.example.org'; kt.byId('mail-user').value = 'cam';"
           "kt.byId('mail-password').value = 'pw1'; kt.byId('mail-port').value = '587';"
           "kt.byId('mail-ssl').checked = false; kt.byId('btn-mail-test').click()"
        << QStringList{R"({"msgID":41,"MainType":41,"SubType":427,"Data":{"RemoteTestData":{)"
                       R"("SMTP":"smtp.example.org","username":"cam","SendEmailPW":"pw1","Port":587,"SSLSwitch":0}}})"};
    QTest::newRow("AI parameters of a channel")
        << QStringList{login} << "kt.byId('ai-channel').value = '2'; kt.byId('btn-ai-read').click()"
        << QStringList{R"({"msgID":136,"MainType":136,"SubType":0,"Data":{"msgType":"getAlarmParam","data":{"Channel":[2]}}})"};
    QTest::newRow("firmware choice")
        << QStringList{} << "kt.byId('btn-upgrade-choose').click()"
        << QStringList{R"({"msgID":36,"MainType":36,"SubType":37,"Data":{"FilePath":""}})"};
    // The path is not typed by the operator. It comes from the program's answer to the file choice
    // and has to return unchanged in the start request.
    QTest::newRow("firmware start after the choice")
        << QStringList{QStringLiteral(R"({"MainType":6,"SubType":37,"Data":{"Code":0,"Data":"/srv/fw/nvr.sw"}})")}
        << "kt.byId('btn-upgrade-start').click()"
        << QStringList{R"({"msgID":36,"MainType":36,"SubType":38,"Data":{"FilePath":"/srv/fw/nvr.sw","Filetype":0,)"
                       R"("Channelmask":0,"time_sleep":0}})"};
    QTest::newRow("firmware stop")
        << QStringList{} << "kt.byId('btn-upgrade-stop').click()"
        << QStringList{R"({"msgID":36,"MainType":36,"SubType":39,"Data":{}})"};
    QTest::newRow("online upgrade") << QStringList{} << "kt.byId('btn-upgrade-online').click()"
                                    << QStringList{R"({"msgID":105})"};
    QTest::newRow("cloud account file choice")
        << QStringList{} << "kt.byId('btn-cloud-account').click()"
        << QStringList{R"({"msgID":36,"MainType":36,"SubType":120,"Data":{"Filetype":"csv"}})"};
    QTest::newRow("cloud account file read")
        << QStringList{QStringLiteral(R"({"MainType":6,"SubType":120,"Data":{"Code":0,"Data":"/srv/keys.csv"}})")}
        << "kt.byId('btn-cloud-read').click()"
        << QStringList{R"({"msgID":36,"MainType":36,"SubType":121,"Data":{"FilePath":"/srv/keys.csv"}})"};
    QTest::newRow("cloud certificate")
        << QStringList{}
        << "kt.byId('cloud-endpoint').value = 'ep.local'; kt.byId('cloud-thing').value = 'nvr-1';"
           "kt.byId('cloud-cert').value = 'CERT'; kt.byId('cloud-key').value = 'KEY'; kt.byId('btn-cloud-send').click()"
        << QStringList{R"({"msgID":36,"MainType":36,"SubType":122,"Data":{"ID":0,"Data":{"EndPoint":"ep.local",)"
                       R"("CertPem":"CERT","PrivateKey":"KEY","ThingName":"nvr-1"}}})"};
    QTest::newRow("folder choice") << QStringList{} << "kt.byId('btn-files-folder').click()"
                                   << QStringList{R"({"msgID":54,"MainType":54,"SubType":55,"Data":{}})"};
    QTest::newRow("file choice") << QStringList{} << "kt.byId('btn-files-file').click()"
                                 << QStringList{R"({"msgID":54,"MainType":54,"SubType":56,"Data":{}})"};
    // Channels go out with their index and file names with the number people see: 3 and 5 become
    // ipcParamPage_CH4 and ipcParamPage_CH6.
    QTest::newRow("IP camera export of channels 3 and 5")
        << QStringList{login, folder} << tick35 + "kt.byId('btn-ipc-export').click()"
        << QStringList{R"({"msgID":139,"MainType":139,"SubType":140,"Data":{"data":{"Channel":[3,5],)"
                       R"("filePath":"/srv/exports","fileName":["ipcParamPage_CH4","ipcParamPage_CH6"]}}})"};
    // The page sends the path and, apart from it, the last part of the path as the file name. The
    // ticked channels are named ChArr here, while the export calls them Channel.
    QTest::newRow("IP camera import into channels 3 and 5")
        << QStringList{login, file} << tick35 + "kt.byId('btn-ipc-import').click()"
        << QStringList{R"({"msgID":139,"MainType":139,"SubType":141,"Data":{"data":{"filePath":"/srv/in/ipc_3.bin",)"
                       R"("fileName":"ipc_3.bin","ChArr":[3,5]}}})"};
    // An empty list is a real expectation: after this script nothing but the marker may be heard.
    // The boxes are cleared first because the rows before have ticked some.
    QTest::newRow("IP camera export without channels sends nothing")
        << QStringList{login, folder}
        << "document.querySelectorAll('#ipc-channels input').forEach(function (b) { b.checked = false; });"
           "kt.byId('btn-ipc-export').click()"
        << QStringList{};
    // This control sends a parameter request and no page message, so the expected record is
    // wrapped in "request". The page is opened from the descriptions loaded with the pages, as
    // this table does not call loadForms().
    QTest::newRow("whole-device backup exported from the maintenance page")
        << QStringList{} << "ktForms.open(161121); kt.byId('btn-backup-export').click()"
        << QStringList{R"({"request":{"message":161121,"type":900,"optType":0,"data":{"filePath":"","fileName":""}}})"};
    QTest::newRow("address opened on the desktop")
        << QStringList{} << "kt.byId('open-url-text').value = 'http://127.0.0.1:8080/'; kt.byId('btn-open-url').click()"
        << QStringList{R"({"msgID":3,"Url":"http://127.0.0.1:8080/"})"};
}

void tst_WebPageSet::controlsSendMessages()
{
    QFETCH(QStringList, answers);
    QFETCH(QString, script);
    QFETCH(QStringList, sent);
    // The rows share one page. Loading happens for the first row, and again for a later one when
    // an earlier load has failed.
    if (m_loadedFor != QLatin1String("controls")) {
        QVERIFY(loadPages(QStringLiteral("qrc:/www/res/login.html?UiType=40")));
        m_loadedFor = QStringLiteral("controls");
    }

    // Each answer has been handled once the page shows it.
    for (const QString &answer : qAsConst(answers)) {
        sendToPage(answer);
        // The page keeps the last message of each main type in an element of its own; the folder
        // answer with MainType 54 is found under "last-54". Until that element exists, the empty
        // object in the script stands in and the comparison is tried again.
        const QString last = QStringLiteral("last-%1").arg(parseObject(answer).value("MainType").toInt());
        QTRY_COMPARE(evaluate(QStringLiteral("(kt.byId('%1') || {}).textContent").arg(last)).toString(),
                     m_page->webConext()->lastSentText());
    }
    // Cleared after the answers and before the script, so that messages sent in response to an
    // answer are not counted as the operator's.
    m_heard.clear();
    evaluate(script);
    // The marker goes the same way after the script's messages: once it is
    // in, everything the script sent is.
    evaluate(QStringLiteral("kt.send({msgID: %1})").arg(kMarker));
    QTRY_VERIFY(markerSeen());
    // The marker was sent last, so it is the last entry and has to go before the counts are
    // compared.
    m_heard.removeLast();

    // Checked before the loop so that an additional message fails the test and at(i) stays within
    // the list.
    QCOMPARE(m_heard.size(), sent.size());
    for (int i = 0; i < sent.size(); ++i) {
        const QJsonObject expected = parseObject(sent.at(i));
        // A row with a spelling error parses to an empty object, and an empty object is contained
        // in any other. Without this check such a row would pass whatever the page sent.
        QVERIFY2(!expected.isEmpty(), qPrintable(sent.at(i)));
        QVERIFY2(containsJson(m_heard.at(i), expected),
                 qPrintable(QStringLiteral("sent %1\nexpected %2").arg(compact(m_heard.at(i)), sent.at(i))));
    }
}

void tst_WebPageSet::programMessagesShown_data()
{
    // A message of the program, then what the page shows (a script's value).
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("kept");     // the page's copy of the message, when not the text itself
    QTest::newRow("login answer")
        << R"({"MainType":0,"SubType":101,"Data":{"LoginRsp":{"DeviceName":"Hall NVR","DevVer":"V5.1","ChannelNum":8},"EncodePWD":"EncodePassword"}})"
        << "kt.byId('info-DeviceName').textContent + '|' + kt.byId('info-DevVer').textContent + '|'"
           " + kt.byId('live-channel').options.length"
        << "Hall NVR|V5.1|8" << "";
    // The message carries no Data at all, so the page has to find its words from the two type
    // numbers alone.
    QTest::newRow("login state after the web login, by its words")
        << R"({"MainType":0,"SubType":113})" << "kt.byId('conn-state').textContent"
        << "Connection state: Too many failed logins; try again later" << "";
    QTest::newRow("connection closed")
        << R"({"MainType":0,"SubType":2})" << "kt.byId('conn-state').textContent" << "Connection state: Offline" << "";
    QTest::newRow("a login state the page does not know")
        << R"({"MainType":0,"SubType":77})" << "kt.byId('conn-state').textContent"
        << "Connection state: Unknown error" << "";
    // Channel numbers start at 0 in the message and at 1 on the page, so channel 6 is shown as
    // CH7.
    QTest::newRow("channel report online, in words")
        << R"({"MainType":3,"SubType":190,"Data":{"Data":{"Channel":6,"Status":2}}})"
        << "kt.byId('st-report').textContent" << "CH7: Online" << "";
    // Here the report stands directly in Data, while the row above has it one level deeper. The
    // page has to read both forms.
    QTest::newRow("channel report connecting")
        << R"({"MainType":3,"SubType":190,"Data":{"Channel":1,"Status":3}})"
        << "kt.byId('st-report').textContent" << "CH2: Connecting" << "";
    QTest::newRow("channel report asleep")
        << R"({"MainType":3,"SubType":190,"Data":{"Data":{"Channel":0,"Status":6}}})"
        << "kt.byId('st-report').textContent" << "CH1: Asleep" << "";
    QTest::newRow("channel report offline")
        << R"({"MainType":3,"SubType":190,"Data":{"Data":{"Channel":0,"Status":-1}}})"
        << "kt.byId('st-report').textContent" << "CH1: Offline" << "";
    QTest::newRow("channel report of a state without words")
        << R"({"MainType":3,"SubType":190,"Data":{"Data":{"Channel":0,"Status":9}}})"
        << "kt.byId('st-report').textContent" << "CH1: State 9" << "";
    // The status numbers are bit masks with channel 1 in the lowest bit. RecordStatus 5 is binary
    // 101 and gives CH1 and CH3, IOStatus 2 is binary 10 and gives CH2, and 0 is shown as a dash.
    // In the disk list, an entry of 0 is left out.
    QTest::newRow("device status")
        << R"({"MainType":3,"SubType":610,"Data":{"AlarmTime":"2024-03-05-17-08-09","RecordStatus":5,"MotionStatus":0,)"
           R"("IOStatus":2,"VLossStatus":0,"HddStatus":[1,2,0,0,0,0,0,0]}})"
        << "['st-time', 'st-record', 'st-motion', 'st-io', 'st-disks'].map(function (id) {"
           " return kt.byId(id).textContent; }).join('|')"
        << "2024-03-05 17:08:09|CH1, CH3|-|CH2|Disk 1: Normal, Disk 2: Unformatted" << "";
    // The second disk has state 3, and the page still says that there is no disk: 3 is treated
    // like 0 and not as a fault.
    QTest::newRow("device status without disks")
        << R"({"MainType":3,"SubType":610,"Data":{"AlarmTime":"2024-03-05-17-08-09","HddStatus":[0,3,0,0,0,0,0,0]}})"
        << "kt.byId('st-disks').textContent" << "No disk" << "";
    // The number shown is the position in the list and not a running count, so the last of the
    // eight entries is Disk 8 although four before it are left out. State 9 has no words of its
    // own and falls back to "Abnormal".
    QTest::newRow("device status with every disk state")
        << R"({"MainType":3,"SubType":610,"Data":{"AlarmTime":"2024-03-05-17-08-09","HddStatus":[4,5,9,0,0,0,0,1]}})"
        << "kt.byId('st-disks').textContent" << "Disk 1: Error, Disk 2: Full, Disk 3: Abnormal, Disk 8: Normal" << "";
    QTest::newRow("channel status names the channels")
        << R"({"MainType":3,"SubType":611,"Data":[{"CurChnName":"Gate","CurChnState":1,"RecState":1,"MDState":0},)"
           R"({"CurChnName":"Yard","CurChnState":0,"RecState":0,"VLossState":1}]})"
        << "kt.byId('stch-name-1').textContent + '|' + kt.byId('stch-state-1').textContent + '|'"
           " + kt.byId('stch-vloss-1').textContent + '|' + kt.byId('live-channel').options[0].textContent"
        << "Yard|Offline|Yes|Gate" << "";
    QTest::newRow("firmware chosen") << R"({"MainType":6,"SubType":37,"Data":{"Code":0,"Data":"/srv/fw/a.sw"}})"
                                     << "kt.byId('upgrade-file').textContent" << "/srv/fw/a.sw" << "";
    QTest::newRow("upgrade progress")
        << R"({"MainType":6,"SubType":38,"Data":{"Code":0,"status":"percent","percent":42}})"
        << "kt.byId('upgrade-percent').textContent + '|' + kt.byId('upgrade-progress').value" << "42%|42" << "";
    QTest::newRow("upgrade finished")
        << R"({"MainType":6,"SubType":38,"Data":{"Code":0,"status":"upgrade ok"}})"
        << "kt.byId('upgrade-percent').textContent + '|' + kt.byId('upgrade-state').textContent" << "100%|upgrade ok" << "";
    QTest::newRow("upgrade running in the device")
        << R"({"MainType":6,"SubType":38,"Data":{"Code":3,"status":"do in callback"}})"
        << "kt.byId('upgrade-state').textContent" << "Upgrading…" << "";
    // The secret must be missing from the whole document, the kept copy of the message included.
    // This is the row that uses the last column: the copy has to hold "***" in place of the
    // secret.
    QTest::newRow("cloud account key shown without its secret")
        << R"({"MainType":6,"SubType":121,"Data":{"Code":0,"Data":{"AWSAccessKeyId":"AKID1","AWSSecretKey":"s3cr3t"}}})"
        << "kt.byId('cloud-key-id').textContent + '|' + document.documentElement.outerHTML.indexOf('s3cr3t')"
        << "AKID1|-1"
        << R"({"MainType":6,"SubType":121,"Data":{"Code":0,"Data":{"AWSAccessKeyId":"AKID1","AWSSecretKey":"***"}}})";
    QTest::newRow("mail sent, in the device's words")
        << R"({"MainType":7,"SubType":427,"Data":{"RetVal":0,"RetMsg":"ok"}})"
        << "kt.byId('mail-result').textContent + '|' + kt.byId('mail-result').className" << "Result: Done (ok)|result"
        << "";
    QTest::newRow("mail refused by the server")
        << R"({"MainType":7,"SubType":427,"Data":{"RetVal":-1,"RetMsg":"smtp login failed"}})"
        << "kt.byId('mail-result').textContent + '|' + kt.byId('mail-result').className"
        << "Result: Failed (smtp login failed)|result failed" << "";
    // The answer has neither RetVal nor RetMsg. A missing result counts as a failure, and no empty
    // brackets are shown.
    QTest::newRow("mail test without result") << R"({"MainType":7,"SubType":427,"Data":{"Code":3}})"
                                              << "kt.byId('mail-result').textContent" << "Result: Failed" << "";
    QTest::newRow("mail result without words") << R"({"MainType":7,"SubType":427,"Data":{"RetVal":0,"RetMsg":""}})"
                                               << "kt.byId('mail-result').textContent" << "Result: Done" << "";
    QTest::newRow("certificate accepted") << R"({"MainType":7,"SubType":122,"Data":{"Code":0}})"
                                          << "kt.byId('cloud-result').textContent" << "Done" << "";
    QTest::newRow("certificate refused") << R"({"MainType":7,"SubType":122,"Data":{"Code":3}})"
                                         << "kt.byId('cloud-result').textContent" << "Failed" << "";
    QTest::newRow("AI report link down") << R"({"MainType":17,"SubType":0,"Data":{"ConStatus":false}})"
                                         << "kt.byId('ai-link').textContent" << "Failed" << "";
    QTest::newRow("AI parameters answer") << R"({"MainType":18,"SubType":0,"Data":{"result":"success","data":{}}})"
                                          << "kt.byId('ai-result').textContent" << "Done" << "";
    QTest::newRow("log query without answer") << R"({"MainType":19,"SubType":0,"Data":{"Code":3}})"
                                              << "kt.byId('log-count').textContent" << "Failed" << "";
    // Three entries have come and SendOver is 0, so the page adds an ellipsis to the count to say
    // that more follow.
    QTest::newRow("log query part")
        << R"({"MainType":19,"SubType":0,"Data":{"msgType":"LOG_getlogInfo","data":{"logInfo":[{},{},{}],"SendOver":0}}})"
        << "kt.byId('log-count').textContent" << "Entries: 3 …" << "";
    QTest::newRow("folder chosen") << R"({"MainType":54,"SubType":55,"Data":{"Code":0,"Path":"/srv/out"}})"
                                   << "kt.byId('files-folder').textContent" << "/srv/out" << "";
    // No row before this one chooses a file, so the text that has to be kept is the empty one the
    // page started with. A row that chooses a file must not be put before it without changing the
    // expected value.
    QTest::newRow("file choice cancelled keeps the file")
        << R"({"MainType":54,"SubType":56,"Data":{"Code":1}})" << "kt.byId('files-file').textContent" << "" << "";
    QTest::newRow("export progress") << R"({"MainType":55,"SubType":140,"Data":{"Exporting":[3]}})"
                                     << "kt.byId('ipc-result').textContent" << "Exported: CH4" << "";
    QTest::newRow("export finished") << R"({"MainType":55,"SubType":140,"Data":{"Failed":[],"Success":[3,5]}})"
                                     << "kt.byId('ipc-result').textContent" << "Done: 2, Failed 0" << "";
    QTest::newRow("export without the device") << R"({"MainType":55,"SubType":140,"Data":{"Code":3}})"
                                                << "kt.byId('ipc-result').textContent" << "Failed" << "";
    // The result of an import is one number for each channel: 0 counts as done and -1 as failed.
    // One failure is enough to give the line the failed style.
    QTest::newRow("import finished") << R"({"MainType":55,"SubType":141,"Data":{"Status":[0,-1]}})"
                                     << "kt.byId('ipc-result').textContent + '|' + kt.byId('ipc-result').className"
                                     << "Done: 1, Failed 1|result failed" << "";
    QTest::newRow("workbook written") << R"({"MainType":56,"SubType":0,"Data":{"Code":0}})"
                                      << "kt.byId('status-export-result').textContent" << "Done" << "";
    QTest::newRow("workbook failed") << R"({"MainType":56,"SubType":0,"Data":{"Code":1}})"
                                     << "kt.byId('status-export-result').textContent" << "Failed" << "";
    // The page shows the time of day, which differs from run to run. The script replaces the
    // digits with hh:mm:ss before the comparison.
    QTest::newRow("device gone: its status marked as last seen")
        << R"({"MainType":0,"SubType":2})"
        << "kt.byId('panel-status').classList.contains('not-current') + '|'"
           " + kt.byId('status-not-current').textContent.replace(/\\d\\d:\\d\\d:\\d\\d/, 'hh:mm:ss')"
        << "true|Device offline, not updated since hh:mm:ss" << "";
    // Depends on the row before, which has marked the panel. Only after that does "false" show
    // that a new login answer takes the mark away again.
    QTest::newRow("device back: its status current again")
        << R"({"MainType":0,"SubType":101,"Data":{"LoginRsp":{"ChannelNum":4}}})"
        << "kt.byId('panel-status').classList.contains('not-current') + '|' + kt.byId('status-not-current').textContent"
        << "false|" << "";
    QTest::newRow("web area size") << R"({"MainType":57,"SubType":0,"Data":{"width":1278,"height":712,"Code":0}})"
                                   << "document.documentElement.getAttribute('data-area')" << "1278x712" << "";
}

void tst_WebPageSet::programMessagesShown()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QFETCH(QString, expected);
    QFETCH(QString, kept);
    // One page for the table, fresh from the controls' table.
    if (m_loadedFor != QLatin1String("shown")) {
        // The load gives texts and lists their first state again, so what the controls' table
        // chose or typed cannot appear in these rows.
        QVERIFY(loadPages(QStringLiteral("qrc:/www/res/login.html?UiType=40")));
        m_loadedFor = QStringLiteral("shown");
    }

    sendToPage(message);
    // Every message is kept under its main type, as it came or with its
    // secrets masked.
    const QString last = QStringLiteral("last-%1").arg(parseObject(message).value("MainType").toInt());
    // Without a masked form the copy has to equal the text that was sent, character by character.
    // With one, both sides are parsed first, so that only the members and their values count and
    // not the spacing or the order.
    if (kept.isEmpty()) {
        QTRY_COMPARE(evaluate(QStringLiteral("(kt.byId('%1') || {}).textContent").arg(last)).toString(),
                     m_page->webConext()->lastSentText());
    } else {
        QTRY_COMPARE(parseObject(evaluate(QStringLiteral("(kt.byId('%1') || {}).textContent").arg(last)).toString()),
                     parseObject(kept));
    }
    // Compared once and without waiting: the kept copy was awaited above, and the display has to
    // be up to date by the time the copy is.
    QCOMPARE(evaluate(shown).toString(), expected);
}

void tst_WebPageSet::livePictureFromServer()
{
    QVERIFY(loadPages(QStringLiteral("qrc:/www/res/login.html?UiType=40")));
    sendToPage(QStringLiteral(R"({"MainType":0,"SubType":101,"Data":{"LoginRsp":{"ChannelNum":4}}})"));
    // The channel is chosen by its value below, and a select takes only a value for which it has
    // an option. The wait makes sure that the login answer has filled the list.
    QTRY_COMPARE(evaluate(QStringLiteral("kt.byId('live-channel').options.length")).toInt(), 4);
    // Created before the click, as a spy records only the signals that are sent after it exists.
    QSignalSpy asked(m_server, &ktWebServer::startStream);

    evaluate(QStringLiteral("kt.byId('menu-live').click(); kt.byId('live-channel').value = '1';"
                            "kt.byId('live-stream').value = '0'; kt.byId('btn-live-start').click()"));
    // The address the host gave, token and all.
    QVERIFY(m_server->streamUrl().startsWith(QStringLiteral("http://127.0.0.1:%1/").arg(m_server->port())));
    // The address is escaped because its dots and other special characters would be read as part
    // of the pattern. The number after t= changes with each request, so only its form is checked,
    // while channel, stream and size have to match exactly.
    const QRegularExpression url(QStringLiteral("^%1\\?ch=1,streamType=0,w=300,h=250,t=\\d+,end$")
                                     .arg(QRegularExpression::escape(m_server->streamUrl())));
    QVERIFY(url.match(evaluate(QStringLiteral("kt.byId('live-picture').src")).toString()).hasMatch());
    QTRY_COMPARE(asked.size(), 1);
    // The server has read channel 1 and stream 0 out of the requested address, in this order.
    QCOMPARE(asked.at(0), (QList<QVariant>{1, 0}));

    // The host accepts: the picture shows, and the page shows its time. The
    // browser shows a part once the next one begins, as the host's
    // keep-alive makes sure.
    m_server->writeStreamHeader();
    const QByteArray jpeg = jpegOf(64, 48);
    m_server->onPictur(jpeg.constData(), unsigned(jpeg.size()));
    // The comma expression runs its left part on each try, so the picture is sent again each time
    // before the width is read. A single resend before the loop could come too early for the
    // browser.
    QTRY_VERIFY_WITH_TIMEOUT(
        (m_server->resendLastPicture(QPixmap()),
         evaluate(QStringLiteral("kt.byId('live-picture').naturalWidth")).toInt() == 64),
        TestTimeScale::ms(20000));
    // The time is a text in microseconds: 1700000000000000 is 1700000000 seconds after 1970, which
    // is 2023-11-14 22:13:20 in UTC. The expected text has no zone shift, so the page must not
    // convert to local time.
    m_page->sendJson(QJsonObject{{"msgID", 2}, {"data", QStringLiteral("{\n    \"timestamp\": \"1700000000000000\"\n}\n")}});
    QTRY_COMPARE(evaluate(QStringLiteral("kt.byId('live-time').textContent")).toString(),
                 QStringLiteral("2023-11-14 22:13:20"));

    // Another panel closes the picture; coming back asks for the same channel.
    m_heard.clear();
    evaluate(QStringLiteral("kt.byId('menu-status').click()"));
    // Leaving the panel has to tell the host with msgID 2 and also remove the picture's address,
    // so that the browser does not keep the stream open.
    QTRY_VERIFY(m_heard.contains(QJsonObject{{"msgID", 2}}));
    QCOMPARE(evaluate(QStringLiteral("kt.byId('live-picture').hasAttribute('src')")).toBool(), false);
    evaluate(QStringLiteral("kt.byId('menu-live').click()"));
    QTRY_COMPARE(asked.size(), 2);
    QCOMPARE(asked.at(1), (QList<QVariant>{1, 0}));

    // Stop closes it for good: another panel and back ask for nothing.
    m_heard.clear();
    // The three clicks run in one script. Stop sends the one msgID 2 that is allowed; leaving the
    // panel afterwards must not send a second, since no picture is open any more. The missing src
    // shows that coming back did not start the picture again.
    evaluate(QStringLiteral("kt.byId('btn-live-stop').click(); kt.byId('menu-info').click(); kt.byId('menu-live').click()"));
    evaluate(QStringLiteral("kt.send({msgID: %1})").arg(kMarker));
    QTRY_VERIFY(markerSeen());
    QCOMPARE(m_heard.count(QJsonObject{{"msgID", 2}}), 1);
    QCOMPARE(evaluate(QStringLiteral("kt.byId('live-picture').hasAttribute('src')")).toBool(), false);
}

void tst_WebPageSet::textsFitTheWebArea_data()
{
    QTest::addColumn<QString>("uiType");
    QTest::newRow("www4") << "40";
    QTest::newRow("www5") << "52";
}

void tst_WebPageSet::textsFitTheWebArea()
{
    QFETCH(QString, uiType);
    QVERIFY(loadPages(QStringLiteral("qrc:/www/res/login.html?UiType=") + uiType));
    // A full device: 16 channels with names as long as the device's field
    // holds (19 characters), a status of every kind.
    sendToPage(QStringLiteral(R"({"MainType":0,"SubType":101,"Data":{"LoginRsp":{"DeviceName":"Hall NVR","ChannelNum":16}}})"));
    QJsonArray channels;
    // Counting from 10 keeps the numbers at two digits, 10 to 25, so the names are equally long.
    // The states alternate so that both words have to fit.
    for (int i = 0; i < 16; ++i)
        channels.append(QJsonObject{{"CurChnName", QStringLiteral("Loading dock west %1").arg(i + 10)},
                                    {"CurChnState", i % 2}, {"RecState", 1}, {"MDState", 0}, {"VLossState", 0}});
    sendToPage(compact(QJsonObject{{"MainType", 3}, {"SubType", 611}, {"Data", channels}}));
    // 65535 has sixteen bits set and 255 has eight, so the record line lists all sixteen channels
    // and the motion line the first eight. These are long texts that have to wrap inside the
    // panel.
    sendToPage(QStringLiteral(R"({"MainType":3,"SubType":610,"Data":{"AlarmTime":"2024-03-05-17-08-09",)"
                              R"("RecordStatus":65535,"MotionStatus":255,"IOStatus":0,"VLossStatus":0,"HddStatus":[1,1,0,0,0,0,0,0]}})"));
    // The device status was sent last, so its disk text is awaited before anything is measured.
    QTRY_COMPARE(evaluate(QStringLiteral("kt.byId('st-disks').textContent")).toString(),
                 QStringLiteral("Disk 1: Normal, Disk 2: Normal"));
    QTRY_COMPARE(evaluate(QStringLiteral("kt.byId('live-channel').options.length")).toInt(), 16);
    QCOMPARE(m_browser->size(), QSize(964, 708));

    // In every panel each text lies whole inside its element and inside the
    // page's width; a panel may scroll, but never sideways.
    const QString clipped = QStringLiteral(
        "(function () {"
        "  var bad = [];"
        "  document.querySelectorAll('[data-lg]').forEach(function (e) {"
        "    if (e.tagName === 'OPTION' || !e.offsetParent || !e.textContent) return;"
        "    var r = e.getBoundingClientRect();"
        "    if (e.scrollWidth > e.clientWidth + 1 || r.right > document.documentElement.clientWidth + 0.5)"
        "      bad.push(e.getAttribute('data-lg'));"
        "  });"
        "  var p = kt.byId('panels');"
        "  if (p.scrollWidth > p.clientWidth + 1) bad.push('panels scroll sideways');"
        "  return bad.join(',');"
        "})()");
    const QString grabFolder = qEnvironmentVariable("ZELVO_PAGESET_GRABS");
    for (const char *panel : {"info", "status", "live", "tests", "upgrade", "files"}) {
        evaluate(QStringLiteral("kt.byId('menu-%1').click()").arg(QLatin1String(panel)));
        // The measuring script skips hidden elements, so a panel that is not shown yet would pass
        // without being looked at. The height proves that it is there.
        QTRY_VERIFY(evaluate(QStringLiteral("kt.byId('panel-%1').offsetHeight > 0").arg(QLatin1String(panel))).toBool());
        QCOMPARE(evaluate(clipped).toString(), QString());
        // For a look by eye: ZELVO_PAGESET_GRABS names a folder outside the tree.
        if (!grabFolder.isEmpty()) {
            // grab() takes what has been painted, so the view gets a moment to catch up with the
            // click.
            QTest::qWait(300);
            m_browser->grab().save(QDir(grabFolder).filePath(QStringLiteral("%1_%2.png").arg(uiType, QLatin1String(panel))));
        }
    }

    // A parameter page with long labels and a week grid: labels wrap, the
    // form scrolls inside the panel, nothing goes sideways.
    QVERIFY(loadForms());
    evaluate(QStringLiteral("ktForms.open(524)"));
    // The values are chosen to be wide: a long name, a long address, the largest port and a full
    // first day in the week grid. The read request of this page carries {"Chn":0}, and the call
    // fails if it does not.
    QVERIFY(answerRead(524, QJsonObject{{"Chn", 0}},
                       QStringLiteral(R"({"Name":"Loading dock west 19","Password":"","Net":{"IPAddr":"192.168.100.200"},)"
                                      R"("Gateway":"192.168.100.1","Port":65535,"Mode":1,"Dst":true,"Mask":65535,)"
                                      R"("Week":[{"NormalLo":-1,"NormalHi":65535},{"NormalLo":0,"NormalHi":0},)"
                                      R"({"NormalLo":0,"NormalHi":0},{"NormalLo":0,"NormalHi":0},{"NormalLo":0,"NormalHi":0},)"
                                      R"({"NormalLo":0,"NormalHi":0},{"NormalLo":0,"NormalHi":0}],"Version":"V2.3"})")));
    // Works like the script above, but picks elements by kind, since labels and headings built
    // from page descriptions are not found by data-lg. A table is measured even when it holds no
    // text, because the cells of a week grid are empty.
    const QString formClipped = QStringLiteral(
        "(function () {"
        "  var bad = [];"
        "  document.querySelectorAll('#panel-forms label, #panel-forms button, #panel-forms h2, #panel-forms h3,"
        "      #forms-state, #menu button[data-group], #forms-area table.week').forEach(function (e) {"
        "    if (!e.offsetParent || !e.textContent && e.tagName !== 'TABLE') return;"
        "    var r = e.getBoundingClientRect();"
        "    if (e.scrollWidth > e.clientWidth + 1 || r.right > document.documentElement.clientWidth + 0.5)"
        "      bad.push(e.id || e.textContent);"
        "  });"
        "  var p = kt.byId('panels');"
        "  if (p.scrollWidth > p.clientWidth + 1) bad.push('panels scroll sideways');"
        "  return bad.join(',');"
        "})()");
    QCOMPARE(evaluate(formClipped).toString(), QString());
    // A device page has no chooser; the week grid fits without a scroll bar.
    QCOMPARE(evaluate(QStringLiteral("kt.byId('forms-chooser').offsetHeight + '|' + kt.byId('btn-forms-copy').offsetHeight"
                                     " + '|' + (function (b) { return b.scrollWidth > b.clientWidth; })("
                                     "kt.byId('fld-Week'))")).toString(),
             QStringLiteral("0|0|false"));
    // Labels, values, boxes and buttons read well on what lies behind them.
    const QString contrast = QStringLiteral(
        "(function () {"
        "  function rgb(c) { var m = c.match(/[\\d.]+/g).map(Number); return m.length > 3 && m[3] === 0 ? null : m; }"
        "  function lum(c) { return c.slice(0, 3).map(function (v) { v /= 255;"
        "    return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4); })"
        "    .reduce(function (a, v, i) { return a + v * [0.2126, 0.7152, 0.0722][i]; }, 0); }"
        "  function back(e) { for (; e; e = e.parentElement) { var c = rgb(getComputedStyle(e).backgroundColor);"
        "    if (c) return c; } return [255, 255, 255]; }"
        "  var worst = 99, what = '';"
        "  document.querySelectorAll('#panel-forms label, #panel-forms h2, #panel-forms h3, #panel-forms button,"
        "      #forms-area input, #forms-area select, #forms-area .value, #forms-area .unit, #forms-state,"
        "      #menu button[data-group]').forEach(function (e) {"
        "    if (!e.offsetParent) return;"
        "    var a = lum(rgb(getComputedStyle(e).color)), b = lum(back(e));"
        "    var r = (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);"
        "    if (r < worst) { worst = r; what = e.id || e.textContent; }"
        "  });"
        "  return worst >= 4.5 ? '' : what + ' ' + worst.toFixed(2);"
        "})()");
    QCOMPARE(evaluate(contrast).toString(), QString());
    // The long label takes more than one line rather than being cut.
    QVERIFY(evaluate(QStringLiteral("(function () { var l = kt.byId('fld-Mode').parentNode.parentNode.firstChild;"
                                    " return l.getBoundingClientRect().height > 2 * parseFloat(getComputedStyle(l).fontSize); })()"))
                .toBool());
    if (!grabFolder.isEmpty()) {
        QTest::qWait(300);
        m_browser->grab().save(QDir(grabFolder).filePath(QStringLiteral("%1_forms.png").arg(uiType)));
    }
    // The page now holds the test's own descriptions and a full device, so a later table must load
    // its own page.
    m_loadedFor.clear();
    evaluate(QStringLiteral("kt.byId('menu-info').click()"));
}

// The test's own page descriptions take the place of the shipped ones.
bool tst_WebPageSet::loadForms()
{
    evaluate(QStringLiteral("ktForms.load('qrc:/formsfixture/'); true"));
    // The descriptions are fetched after the script has returned, so the flag is asked for until
    // it is set or the time runs out.
    return QTest::qWaitFor([this] { return evaluate(QStringLiteral("ktForms.ready")).toBool(); },
                           TestTimeScale::ms(20000));
}

// Waits for the page's read request of a page and answers it as the host
// does; false when the request did not come as expected.
bool tst_WebPageSet::answerRead(int page, const QJsonValue &expectedData, const QString &answer, int type)
{
    // The request has to equal this object as a whole, so a missing or additional member counts as
    // no request. expectedData is an object or a plain string, in the form parameterRequest()
    // leaves it.
    const QJsonObject read{{"message", page}, {"type", type}, {"optType", 0}, {"data", expectedData}};
    const auto asked = [&] {
        for (const QJsonObject &message : qAsConst(m_heard)) {
            if (message.value(QLatin1String("request")).toObject() == read)
                return true;
        }
        return false;
    };
    if (!QTest::qWaitFor(asked, TestTimeScale::ms(20000))) {
        qWarning("no read request of page %d among %d messages", page, int(m_heard.size()));
        return false;
    }
    // The request has been found and is dropped here, before the answer goes out. Whatever stands
    // in the list afterwards is new, which the wait at the end relies on.
    m_heard.clear();
    // The answer is inserted as raw JSON, so a caller who wants a string has to include the
    // quotes, as the row with "err" does. It is inserted last, which keeps a percent sign inside
    // it from being taken for a placeholder.
    sendToPage(QStringLiteral(R"({"MainType":5,"SubType":0,"Data":{"Page":%1,"ParamData":%2}})").arg(page).arg(answer));
    // Done, or the next read of the page asked for.
    return QTest::qWaitFor([this] { return !evaluate(QStringLiteral("ktForms.state().busy")).toBool() || !m_heard.isEmpty(); },
                           TestTimeScale::ms(20000));
}

// What the page sends for a script, in order.
QList<QJsonObject> tst_WebPageSet::sentBy(const QString &script)
{
    // Same method as in controlsSendMessages: empty the list, run the script, send the marker and
    // wait for it. The result no longer holds the marker, so an empty list stands for a script
    // that sent nothing.
    m_heard.clear();
    evaluate(script);
    evaluate(QStringLiteral("kt.send({msgID: %1})").arg(kMarker));
    if (!QTest::qWaitFor([this] { return markerSeen(); }, TestTimeScale::ms(20000)))
        return {};
    m_heard.removeLast();
    return m_heard;
}

void tst_WebPageSet::formsRenderAndSave_data()
{
    // page and read: what is opened and what the device answers (the read
    // request's "data" as sent); script: what the operator does, then
    // ktForms.save() or a copy; written: the save's records exactly, or
    // null when nothing may be sent; reply: the device's answer to the save;
    // shown: a script's value afterwards, and expected: its value.
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("readData");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("expected");

    // The device keeps switches as the numbers 1 and 0, while the page works with true and false.
    // A save has to turn them back, so that setting Record to false writes 0.
    const QString motion = QStringLiteral(
        R"([{"ch":0,"Sensitivity":3,"ChnSwitch":1,"Record":1,"MbRow":18},)"
        R"({"ch":1,"Sensitivity":3,"ChnSwitch":1,"Record":1,"MbRow":18},)"
        R"({"ch":2,"Sensitivity":2,"ChnSwitch":0,"Record":1,"MbRow":18}])");
    // Holds one example of each form the page has to keep: an address as four items, another as
    // text, a real boolean, a password in asterisks and an unknown member Extra. Each day of the
    // week has two 32-bit numbers, slots 0 to 31 in NormalLo and from 32 on in NormalHi. The last
    // day has only the top bit of NormalHi set, written as -2147483648, which the grid does not
    // show but a save must keep.
    const QString device = QStringLiteral(
        R"({"Name":"Hall","Password":"******","Net":{"IPAddr":[{"item":192},{"item":168},{"item":1},{"item":20}]},)"
        R"("Gateway":"192.168.1.1","Port":9000,"Mode":7,"Dst":true,"Mask":3,)"
        R"("Week":[{"NormalLo":0,"NormalHi":0},{"NormalLo":1,"NormalHi":0},{"NormalLo":0,"NormalHi":0},)"
        R"({"NormalLo":0,"NormalHi":0},{"NormalLo":0,"NormalHi":0},{"NormalLo":0,"NormalHi":0},)"
        R"({"NormalLo":0,"NormalHi":-2147483648}],"Version":"V2.3","Extra":{"kept":[1,2]}})");
    const QString deviceRead = QStringLiteral(R"({"Chn":0})");
    const QString stateLine = QStringLiteral("kt.byId('forms-state').textContent + '|' + kt.byId('forms-state').className");

    // The save sends the records of all channels, not just the edited one. Only the record of
    // channel 1 may differ from what was read: Sensitivity 3 becomes 5 and Record 1 becomes 0.
    QTest::newRow("motion of the second channel, switch and choice")
        << 516 << "" << motion
        << "ktForms.choose(1); ktForms.set('Sensitivity', 5); ktForms.set('Record', false); ktForms.save()"
        << R"([{"ch":0,"Sensitivity":3,"ChnSwitch":1,"Record":1,"MbRow":18},)"
           R"({"ch":1,"Sensitivity":5,"ChnSwitch":1,"Record":0,"MbRow":18},)"
           R"({"ch":2,"Sensitivity":2,"ChnSwitch":0,"Record":1,"MbRow":18}])"
        << R"({"result":1})" << stateLine + " + '|' + ktForms.state().channel" << "Saved.|result|1";
    // "null" is no array or object, so the test reads it as "nothing may be sent". Choosing
    // another channel only changes what is shown: index 2 is the third record, listed as CH3.
    QTest::newRow("motion read shows the channel's values")
        << 516 << "" << motion << "ktForms.choose(2)" << "null" << ""
        << "ktForms.value('Sensitivity') + '|' + ktForms.value('ChnSwitch') + '|' + ktForms.value('Record') + '|'"
           " + ktForms.value('MbRow') + '|' + kt.byId('forms-channel').selectedOptions[0].textContent"
        << "2|false|true|18|CH3";
    // Sensitivity 0 has no matching choice and Extra is not part of the form. Both have to survive
    // a save without edits, or opening and saving a page would change the device.
    QTest::newRow("a value beyond the choices is written back as read")
        << 516 << "" << R"([{"ch":0,"Sensitivity":0,"ChnSwitch":1,"Extra":"x"}])" << "ktForms.save()"
        << R"([{"ch":0,"Sensitivity":0,"ChnSwitch":1,"Extra":"x"}])" << R"({"result":1})"
        << "ktForms.value('Sensitivity')" << "0";
    QTest::newRow("a refused save keeps the operator's values")
        << 516 << "" << motion << "ktForms.set('Sensitivity', 6); ktForms.save()"
        << R"([{"ch":0,"Sensitivity":6,"ChnSwitch":1,"Record":1,"MbRow":18},)"
           R"({"ch":1,"Sensitivity":3,"ChnSwitch":1,"Record":1,"MbRow":18},)"
           R"({"ch":2,"Sensitivity":2,"ChnSwitch":0,"Record":1,"MbRow":18}])"
        << R"({"result":0})" << "ktForms.value('Sensitivity') + '|' + " + stateLine
        << "6|Save failed: the device refused the values; your values are still on screen.|result failed";
    // The words of the failed read are kept in a variable on window, because the save that follows
    // replaces them with its own message and both are compared.
    QTest::newRow("a failed read shows the failure and offers nothing to save")
        << 516 << "" << R"("err")" << "window.readWords = kt.byId('forms-state').textContent; ktForms.save()"
        << "null" << "" << "readWords + '|' + " + stateLine
        << "Read failed: the device did not answer.|Read the values from the device first.|result failed";
    // The shown channel 0 is written with its new values and channel 2 receives the same ones.
    // Channel 1 was not ticked and has to go back as it was read.
    QTest::newRow("copy to the ticked channels only")
        << 516 << "" << motion
        << "ktForms.set('Sensitivity', 7); ktForms.set('ChnSwitch', false); ktForms.copyTo([2])"
        << R"([{"ch":0,"Sensitivity":7,"ChnSwitch":0,"Record":1,"MbRow":18},)"
           R"({"ch":1,"Sensitivity":3,"ChnSwitch":1,"Record":1,"MbRow":18},)"
           R"({"ch":2,"Sensitivity":7,"ChnSwitch":0,"Record":1,"MbRow":18}])"
        << R"({"result":1})" << stateLine << "Saved.|result";
    QTest::newRow("copy through the page's own buttons, the shown channel not offered")
        << 516 << "" << motion
        << "ktForms.choose(1); ktForms.set('Record', false); kt.byId('btn-forms-copy').click();"
           "window.offered = Array.prototype.map.call(document.querySelectorAll('#forms-copy-channels input'),"
           " function (b) { return b.value; }).join(',');"
           "kt.byId('forms-copy-0').checked = true; kt.byId('btn-forms-copy-go').click()"
        << R"([{"ch":0,"Sensitivity":3,"ChnSwitch":1,"Record":0,"MbRow":18},)"
           R"({"ch":1,"Sensitivity":3,"ChnSwitch":1,"Record":0,"MbRow":18},)"
           R"({"ch":2,"Sensitivity":2,"ChnSwitch":0,"Record":1,"MbRow":18}])"
        << R"({"result":1})" << "offered + '|' + kt.byId('forms-copy').hidden + '|' + " + stateLine
        << "0,2|true|Saved.|result";
    // An untouched password shows an empty field with a placeholder, and the asterisks go back to
    // the device as they came. The last number counts the marked cells: day 1, slot 0 is the only
    // one, since the top bit of the last day lies beyond the grid.
    QTest::newRow("unchanged device page written back as read, password untouched")
        << 524 << deviceRead << device << "ktForms.save()" << device << R"({"result":1})"
        << "kt.byId('fld-Password').value + '|' + kt.byId('fld-Password').placeholder + '|'"
           " + kt.byId('fld-Net_IPAddr').value + '|' + kt.byId('fld-Mode').value + '|' + ktForms.value('Mask')"
           " + '|' + document.querySelectorAll('#fld-Week td.on').length"
        << "|unchanged|192.168.1.20|7|3|1";
    // Values go back in the form they had: the first address as four items, the second as text,
    // and the port typed as '8080' as a number. NormalLo 6 is binary 110 and marks slots 1 and 2.
    // The hidden bit of the last day is still there afterwards.
    QTest::newRow("each kind written in the form it was read")
        << 524 << deviceRead << device
        << "ktForms.set('Name', 'Büro'); ktForms.set('Password', 'n3w-secret'); ktForms.set('Net.IPAddr', '10.0.0.9');"
           "ktForms.set('Gateway', '10.0.0.1'); ktForms.set('Port', '8080'); ktForms.set('Mode', 1);"
           "ktForms.set('Dst', false); ktForms.set('Mask', 5);"
           "var w = ktForms.value('Week'); w[0].NormalLo = 6; w[1].NormalLo = 0;"
           "ktForms.set('Week', w); ktForms.save()"
        << R"({"Name":"Büro","Password":"n3w-secret","Net":{"IPAddr":[{"item":10},{"item":0},{"item":0},{"item":9}]},)"
           R"("Gateway":"10.0.0.1","Port":8080,"Mode":1,"Dst":false,"Mask":5,)"
           R"("Week":[{"NormalLo":6,"NormalHi":0},{"NormalLo":0,"NormalHi":0},{"NormalLo":0,"NormalHi":0},)"
           R"({"NormalLo":0,"NormalHi":0},{"NormalLo":0,"NormalHi":0},{"NormalLo":0,"NormalHi":0},)"
           R"({"NormalLo":0,"NormalHi":-2147483648}],"Version":"V2.3","Extra":{"kept":[1,2]}})"
        << R"({"result":1})" << stateLine << "Saved.|result";
    // Dragging over slots 33 to 35 of day 3 sets bits 1 to 3 of NormalHi: 2 + 4 + 8 = 14. After
    // the button is released, moving over day 4 must paint nothing. The click on day 1 clears its
    // only bit. The expected text is made from the device record; the first replacement includes
    // the last day and the closing bracket, so it can match only at the end of the week.
    QTest::newRow("week cells painted by a drag, one toggled by a click")
        << 524 << deviceRead << device
        << "function cell(d, s) { return document.querySelector('#fld-Week td[data-day=\"' + d + '\"][data-slot=\"' + s + '\"]'); }"
           "cell(3, 33).dispatchEvent(new MouseEvent('mousedown', {bubbles: true, buttons: 1}));"
           "cell(3, 34).dispatchEvent(new MouseEvent('mouseover', {bubbles: true, buttons: 1}));"
           "cell(3, 35).dispatchEvent(new MouseEvent('mouseover', {bubbles: true, buttons: 1}));"
           "cell(3, 35).dispatchEvent(new MouseEvent('mouseup', {bubbles: true}));"
           "cell(4, 0).dispatchEvent(new MouseEvent('mouseover', {bubbles: true, buttons: 1}));"
           "cell(1, 0).dispatchEvent(new MouseEvent('mousedown', {bubbles: true, buttons: 1}));"
           "cell(1, 0).dispatchEvent(new MouseEvent('mouseup', {bubbles: true})); ktForms.save()"
        << QString(device).replace(QLatin1String(R"({"NormalLo":0,"NormalHi":0},{"NormalLo":0,"NormalHi":0},{"NormalLo":0,"NormalHi":0},)"
                                                R"({"NormalLo":0,"NormalHi":-2147483648}])"),
                                   QLatin1String(R"({"NormalLo":0,"NormalHi":14},{"NormalLo":0,"NormalHi":0},{"NormalLo":0,"NormalHi":0},)"
                                                 R"({"NormalLo":0,"NormalHi":-2147483648}])"))
               .replace(QLatin1String(R"({"NormalLo":1,"NormalHi":0})"), QLatin1String(R"({"NormalLo":0,"NormalHi":0})"))
        << R"({"result":1})" << stateLine << "Saved.|result";
    QTest::newRow("a number out of range sends nothing")
        << 524 << deviceRead << device << "ktForms.set('Port', 70000); ktForms.save()" << "null" << ""
        << stateLine << "Port: the value is out of range (1–65535)|result failed";
    // The limit counts bytes and not characters: five times Ä is five characters but ten bytes in
    // UTF-8, more than the eight allowed.
    QTest::newRow("a text longer than the device holds sends nothing")
        << 524 << deviceRead << device << "ktForms.set('Name', 'ÄÄÄÄÄ'); ktForms.save()" << "null" << ""
        << stateLine << "Name: at most 8 bytes|result failed";
    QTest::newRow("an address that is none sends nothing")
        << 524 << deviceRead << device << "ktForms.set('Gateway', '10.0.0.256'); ktForms.save()" << "null" << ""
        << stateLine << "Gateway: not an address of the form a.b.c.d|result failed";
    // The records have UserName in place of ch, so the chooser shows names instead of CH numbers.
    // The save button is hidden on this page.
    QTest::newRow("list entries by their names")
        << 526 << "" << R"([{"UserName":"admin"},{"UserName":"guard"}])" << "ktForms.choose(1)" << "null" << ""
        << "Array.prototype.map.call(kt.byId('forms-channel').options, function (o) { return o.textContent; }).join(',')"
           " + '|' + ktForms.value('UserName') + '|' + kt.byId('btn-forms-save').hidden"
        << "admin,guard|guard|true";
}

void tst_WebPageSet::formsRenderAndSave()
{
    QFETCH(int, page);
    QFETCH(QString, readData);
    QFETCH(QString, answer);
    QFETCH(QString, script);
    QFETCH(QString, written);
    QFETCH(QString, reply);
    QFETCH(QString, shown);
    QFETCH(QString, expected);
    if (m_loadedFor != QLatin1String("forms")) {
        QVERIFY(loadPages(QStringLiteral("qrc:/www/res/login.html?UiType=40")));
        sendToPage(QStringLiteral(R"({"MainType":0,"SubType":101,"Data":{"LoginRsp":{"ChannelNum":4}}})"));
        QVERIFY(loadForms());
        m_loadedFor = QStringLiteral("forms");
    }

    // Emptied before the page is opened, so the read request found later belongs to this row and
    // not to the last save of the row before.
    m_heard.clear();
    QVERIFY(evaluate(QStringLiteral("ktForms.open(%1)").arg(page)).toBool());
    // Checked without waiting. The host's answer comes only from answerRead() below, so the page
    // must still be reading at this point.
    QCOMPARE(evaluate(QStringLiteral("kt.byId('panel-forms').classList.contains('current') + '|'"
                                     " + kt.byId('forms-state').textContent")).toString(),
             QStringLiteral("true|Reading…"));
    const QJsonDocument data = QJsonDocument::fromJson(readData.toUtf8());
    // An empty readData is no JSON object and is passed on as the string "", which is how a page
    // without read parameters sends it.
    QVERIFY(answerRead(page, data.isObject() ? QJsonValue(data.object()) : QJsonValue(readData), answer));

    const QList<QJsonObject> sent = sentBy(script);
    const QJsonDocument records = QJsonDocument::fromJson(written.toUtf8());
    // The table's "null" ends here. On failure the first message that was sent is printed.
    if (records.isNull()) {
        QVERIFY2(sent.isEmpty(), sent.isEmpty() ? "" : qPrintable(compact(sent.first())));
    } else {
        QCOMPARE(sent.size(), 1);
        const QJsonObject request = sent.first().value(QLatin1String("request")).toObject();
        QCOMPARE(request.value(QLatin1String("message")).toInt(), page);
        // A save differs from a read by type 2000 and optType 1, where the read has 1000 and 0.
        QCOMPARE(request.value(QLatin1String("type")).toInt(), 2000);
        QCOMPARE(request.value(QLatin1String("optType")).toInt(), 1);
        const QJsonValue expectedRecords = records.isArray() ? QJsonValue(records.array()) : QJsonValue(records.object());
        // Plain equality and not containsJson(), because here an additional member is as wrong as
        // a lost one: the device would store it.
        QVERIFY2(request.value(QLatin1String("data")) == expectedRecords,
                 qPrintable(QStringLiteral("sent %1\nexpected %2").arg(compact(request.value("data")), written)));
        QCOMPARE(evaluate(QStringLiteral("ktForms.state().busy")).toBool(), true);
        m_heard.clear();
        // SubType 1 marks the answer to a save; answerRead() uses 0 for the answer to a read.
        sendToPage(QStringLiteral(R"({"MainType":5,"SubType":1,"Data":{"Page":%1,"ParamData":%2}})").arg(page).arg(reply));
        // A save the device took is read again; a refused one is not.
        if (QJsonDocument::fromJson(reply.toUtf8()).object().value(QLatin1String("result")).toInt() == 1) {
            // Answers the new read with the records that were just written, as a device that took
            // them would. The values shown afterwards therefore come from this second read.
            QVERIFY(answerRead(page, data.isObject() ? QJsonValue(data.object()) : QJsonValue(readData),
                               QString::fromUtf8(QJsonDocument::fromJson(written.toUtf8()).toJson(QJsonDocument::Compact))));
        } else {
            QTRY_VERIFY(!evaluate(QStringLiteral("ktForms.state().busy")).toBool());
            QVERIFY(m_heard.isEmpty());
        }
    }
    QCOMPARE(evaluate(shown).toString(), expected);
}

void tst_WebPageSet::formsFollowCapabilities()
{
    // Gives the groups twice: as the forms module reports them with their page numbers, and as the
    // menu buttons show them. A group that is known but has no button makes the two halves
    // disagree.
    const QString groups = QStringLiteral(
        "ktForms.groups().map(function (g) { return g.group + ':' + g.pages.map(function (p) {"
        " return p.page; }).join(' '); }).join(',') + '|' + Array.prototype.map.call("
        "document.querySelectorAll('#menu button[data-group]'), function (b) { return b.textContent; }).join(',')");
    // A device without a fisheye lens: no fisheye page; a hidden page never.
    m_caps = QJsonObject{{"channels", 4}, {"fisheye", false}, {"ptz", true}};
    QVERIFY(loadPages(QStringLiteral("qrc:/www/res/login.html?UiType=52")));
    QVERIFY(loadForms());
    QCOMPARE(evaluate(groups).toString(), QStringLiteral("alarm:516 524 526 528 529|Alarms"));
    evaluate(QStringLiteral("kt.byId('menu-forms-alarm').click()"));
    QTRY_COMPARE(evaluate(QStringLiteral("Array.prototype.map.call(document.querySelectorAll('#forms-pages button'),"
                                         " function (b) { return b.getAttribute('data-page') + '=' + b.textContent; }).join(',')"))
                     .toString(),
                 QStringLiteral("516=Motion detection,524=Device,526=Users,528=Backup,529=Limits"));
    // Opening a group shows its first page without a further click.
    QCOMPARE(evaluate(QStringLiteral("ktForms.state().page")).toInt(), 516);
    // A page that is not offered cannot be opened by its number either; open() says so by
    // returning false.
    QCOMPARE(evaluate(QStringLiteral("ktForms.open(525)")).toBool(), false);

    // With a fisheye lens it is offered; without capabilities every page is.
    m_caps = QJsonObject{{"fisheye", true}};
    QVERIFY(loadPages(QStringLiteral("qrc:/www/res/login.html?UiType=40")));
    QVERIFY(loadForms());
    QCOMPARE(evaluate(groups).toString(), QStringLiteral("alarm:516 524 525 526 528 529|Alarms"));
    m_caps = QJsonValue(QJsonValue::Undefined);
    QVERIFY(loadPages(QStringLiteral("qrc:/www/res/login.html?UiType=40")));
    QVERIFY(loadForms());
    QCOMPARE(evaluate(groups).toString(), QStringLiteral("alarm:516 524 525 526 528 529|Alarms"));

    // The shipped index names files that may be missing: the menu still
    // stands, without their groups.
    QVERIFY(evaluate(QStringLiteral("ktForms.load(); true")).toBool());
    QTRY_VERIFY(evaluate(QStringLiteral("ktForms.ready")).toBool());
    QCOMPARE(evaluate(QStringLiteral("kt.byId('menu-status').textContent")).toString(), QStringLiteral("Status"));
    m_loadedFor.clear();
}

void tst_WebPageSet::formsEndInWords()
{
    QVERIFY(loadPages(QStringLiteral("qrc:/www/res/login.html?UiType=40")));
    sendToPage(QStringLiteral(R"({"MainType":0,"SubType":101,"Data":{"LoginRsp":{"ChannelNum":4}}})"));
    QVERIFY(loadForms());
    const QString state = QStringLiteral("ktForms.state().busy + '|' + kt.byId('forms-state').textContent + '|'"
                                         " + kt.byId('forms-state').className");

    // An answer that never comes ends in words all the same.
    evaluate(QStringLiteral("ktForms.answerTimeoutMs = 50; ktForms.open(516)"));
    QTRY_COMPARE(evaluate(state).toString(), QStringLiteral("false|Read failed: the device did not answer.|result failed"));
    // So does a save.
    evaluate(QStringLiteral("ktForms.answerTimeoutMs = 600000; ktForms.read()"));
    QVERIFY(answerRead(516, QStringLiteral(""), QStringLiteral(R"([{"ch":0,"Sensitivity":3}])")));
    evaluate(QStringLiteral("ktForms.answerTimeoutMs = 50; ktForms.set('Sensitivity', 4); ktForms.save()"));
    QTRY_COMPARE(evaluate(state).toString(), QStringLiteral("false|Save failed: the device refused the values; your values"
                                                            " are still on screen.|result failed"));
    // A save that got no answer is treated like a refused one: the value the operator has set
    // stays and can be sent again.
    QCOMPARE(evaluate(QStringLiteral("ktForms.value('Sensitivity')")).toInt(), 4);
    evaluate(QStringLiteral("ktForms.answerTimeoutMs = 600000"));

    // While the device is away the values shown are marked as not current.
    const QString marked = QStringLiteral("kt.byId('panel-forms').classList.contains('not-current') + '|'"
                                          " + kt.byId('forms-not-current').textContent");
    sendToPage(QStringLiteral(R"({"MainType":0,"SubType":2})"));
    QTRY_COMPARE(evaluate(marked).toString(),
                 QStringLiteral("true|The device is offline; the values shown may not be current."));
    sendToPage(QStringLiteral(R"({"MainType":0,"SubType":101,"Data":{"LoginRsp":{"ChannelNum":4}}})"));
    QTRY_COMPARE(evaluate(marked).toString(), QStringLiteral("false|"));

    // Limits from a second read of the page and from the record itself.
    m_heard.clear();
    evaluate(QStringLiteral("ktForms.open(529)"));
    // This page reads twice. The first answer holds the record with ZoomMax in it, the second,
    // asked with type 900 and {"Chn":0}, holds the limits for Bright. The form is complete only
    // after both.
    QVERIFY(answerRead(529, QString(), QStringLiteral(R"({"Bright":50,"Zoom":2,"ZoomMax":4})")));
    QVERIFY(answerRead(529, QJsonObject{{"Chn", 0}}, QStringLiteral(R"({"Bright":{"min":10,"max":90}})"), 900));
    QTRY_COMPARE(evaluate(state).toString(), QStringLiteral("false|Read from the device.|result"));
    // Bright may be 10 to 90 by the second answer, so 95 is refused and nothing is sent.
    QVERIFY(sentBy(QStringLiteral("ktForms.set('Bright', 95); ktForms.save()")).isEmpty());
    QCOMPARE(evaluate(state).toString(), QStringLiteral("false|Brightness: the value is out of range (10–90)|result failed"));
    // Bright at 90 is the upper limit itself and is accepted; the message now names Zoom, whose 5
    // is above the 4 that ZoomMax gives. With Zoom at 4 the save goes out, so both limits are
    // inclusive.
    QVERIFY(sentBy(QStringLiteral("ktForms.set('Bright', 90); ktForms.set('Zoom', 5); ktForms.save()")).isEmpty());
    QCOMPARE(evaluate(state).toString(), QStringLiteral("false|Zoom: the value is out of range (0–4)|result failed"));
    const QList<QJsonObject> saved = sentBy(QStringLiteral("ktForms.set('Zoom', 4); ktForms.save()"));
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved.first().value("request").toObject().value("data"), QJsonValue(QJsonObject{{"Bright", 90}, {"Zoom", 4}, {"ZoomMax", 4}}));
    // The save is refused with result 0, so the page does not read again. The wait lets it finish
    // before the next page is opened.
    sendToPage(QStringLiteral(R"({"MainType":5,"SubType":1,"Data":{"Page":529,"ParamData":{"result":0}}})"));
    QTRY_VERIFY(!evaluate(QStringLiteral("ktForms.state().busy")).toBool());

    // A page of its own builds its content; one nobody built is not offered.
    m_heard.clear();
    evaluate(QStringLiteral("ktForms.open(528)"));
    QCOMPARE(evaluate(state).toString(), QStringLiteral("false|This device does not offer this page.|result failed"));
    // The builder is registered under the name fxbackup and called with the area to fill and the
    // page's description. Opening the same page again then shows its content in place of the
    // refusal, and the form's own buttons stay hidden.
    evaluate(QStringLiteral("ktForms.custom.fxbackup = function (area, page) { area.textContent = 'built ' + page.page; };"
                            "ktForms.open(528)"));
    QCOMPARE(evaluate(QStringLiteral("kt.byId('forms-area').textContent + '|' + kt.byId('forms-buttons').hidden")).toString(),
             QStringLiteral("built 528|true"));
    QVERIFY(sentBy(QString()).isEmpty());
    m_loadedFor.clear();
}

int main(int argc, char **argv)
{
    // Called before QApplication exists, so that the settings are in place when the application
    // and the web engine start.
    setUpWebEngineEnvironment();
    QApplication app(argc, argv);
    // Declared after the application and so destroyed before it, which lets the browser view
    // inside go while QApplication still exists.
    tst_WebPageSet test;
    // The number of failed tests becomes the exit code, so 0 means success. The arguments are
    // passed on, which allows running a single test by name; the tests load their pages themselves
    // when m_loadedFor does not fit.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webpageset.moc"
