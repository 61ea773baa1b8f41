// The messages between the web configuration page and its built-in pages:
// the shape of every message the pages get, device replies turned into
// messages, the login answer and start data (no password), login states and
// status reports only after the web login, and the pages' parameter requests
// end to end through the request thread against a simulated recorder.
#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devopcode.h"
#include "comm/eventcatcher.h"
#include "comm/ktdevparamwrap.h"
#include "comm/ktdevwrap.h"
#include "comm/qdevdataevent.h"
#include "remote/ktwebconext.h"
#include "remote/ktwebpage.h"
#include "remote/ktwebview.h"
#include "storage/databasewrap.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/recordingsessionlistener.h"
#include "support/webengineenv.h"
#include "widgets/dialogs/ktfiledialog.h"
#include "webpageprobe.h"

#include <ktnet/ktnet.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <json/reader.h>
#include <json/value.h>

#include <memory>

namespace {

// The simulated devices are created with this password and the sessions log in with it. Two tests
// also search the outgoing text for it, so it must stay free of characters that JSON would escape,
// or a plain text search would miss it.
const char kPassword[] = "Pages#2024";
const char kDevice[] = "nvr";
// The recorder's channel_names list and the name list in loginAnswerAndStatusReports have one
// entry per channel, so a new count needs both lists changed too.
const int kChannels = 4;
// Bytes into a motion record (page 516) of its sensitivity.
const int kSensitivityOffset = 8;

// This is an upper limit and not a delay: the waits below end as soon as their condition holds, so
// a large value costs time only when a test fails.
int waitMs()
{
    return TestTimeScale::ms(60000);
}

// Malformed text, and also a JSON array, gives an empty object rather than an error. Two broken
// texts would therefore compare equal, so the expected side of a comparison has to be valid.
QJsonObject objectOf(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// The parse result is not checked here. Text that does not parse shows up later, as a message that
// differs from the expected one.
Json::Value jsonValue(const QString &text)
{
    Json::Value value;
    Json::CharReaderBuilder builder;
    std::string errors;
    const std::string bytes = text.toStdString();
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    reader->parse(bytes.data(), bytes.data() + bytes.size(), &value, &errors);
    return value;
}

// QJsonObject keeps its keys sorted, so two objects with the same content give the same text
// whatever order they were written in. An expected text starting with MainType and a message
// starting with Data both come out as Data, MainType, SubType, and a failed comparison prints both
// texts in full.
QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Stands in for the main window: its web area size reaches the page by signal.
class WebArea : public QWidget
{
    Q_OBJECT
signals:
    void sizeChanged(int width, int height);
};

} // namespace

// One simulator and one logged-in session serve the whole run, while the page and its spies are
// made anew for each data row. A test lends the shared session to its page through WebPageProbe,
// so whatever it changes in that session it has to put back itself.
class tst_WebPageMessages : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // QtTest fills the table from the slot ending in _data and then runs the slot of the same name
    // once per row, with init and cleanup around each row.
    void messageShapes_data();
    void messageShapes();
    void deviceReplies_data();
    void deviceReplies();
    void loginStatesOnlyAfterWebLogin_data();
    void loginStatesOnlyAfterWebLogin();
    void faceLinkStatus_data();
    void faceLinkStatus();
    void pageSize();
    void nothingWithoutBuiltInPage();

    void startDataWithoutPassword();
    void startDataCarriesCapabilities_data();
    void startDataCarriesCapabilities();
    void parametersReadAndWritten();
    void failedParameterRequests_data();
    void failedParameterRequests();
    void requestsThatGoNowhere_data();
    void requestsThatGoNowhere();
    void parameterFileGoesWhereTheUserChose_data();
    void parameterFileGoesWhereTheUserChose();
    void loginAnswerAndStatusReports();
    void faceParameterRequests();

private:
    // The messages (sendToWebData) the page got since the test began.
    QList<QJsonObject> messages() const;
    // Main types used with it here: 0 for login, 3 for status reports, 5 for parameter replies and
    // 18 for face parameter replies.
    QList<QJsonObject> messagesOf(int mainType) const;
    // Everything the request thread held before this call has been answered
    // and delivered: a read of our own queued behind it has come back.
    bool drainRequests();
    // The page's parameter reply to its request.
    QJsonObject request(const QString &text, int subType);
    // Gives the raw record as the simulator holds it, with channels counted from 0. This checks a
    // write independently of the JSON the page is shown.
    QByteArray channelRecord(int paramId, int channel);

    // Holds base.db. The directory goes with the test object, by which time cleanupTestCase has
    // closed the database.
    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    // Made before the session and deleted after it.
    RecordingSessionListener *m_listener = nullptr;
    // Owned by the test object; the pages only borrow it. It stays logged in from initTestCase to
    // cleanupTestCase.
    DeviceIteminfo *m_session = nullptr;
    // QtTest runs cleanupTestCase even when initTestCase failed, so this records whether there is
    // a KTNetInit to undo.
    bool m_libraryStarted = false;

    ktWebPage *m_page = nullptr;
    // m_sent records the messages that carry a MainType, m_events the start data sent when a page
    // has loaded. Both listen to the view that init gives to m_page, so a test with a second page
    // needs spies of its own.
    QSignalSpy *m_sent = nullptr;
    QSignalSpy *m_events = nullptr;
};

// Each failed check returns from here at once, so the steps build on one another: database,
// network library, simulator, then the session that needs all three. The cleanup has to cope with
// stopping at any of them.
void tst_WebPageMessages::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The session keeps its device row in step.
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QCOMPARE(KTNetInit(), 0);
    m_libraryStarted = true;
    // Later tests read these values back: the names as CurChnName in report 611, the disks 1 and 3
    // as the first entries of HddStatus in report 610. Change them together with
    // loginAnswerAndStatusReports.
    const QJsonObject recorder{{"id", kDevice},
                               {"class", "nvr"},
                               {"channels", kChannels},
                               {"http_port", -1},
                               {"ui_type", 52},
                               {"channel_names", QJsonArray{"Gate", "Lobby", "Yard", "Dock"}},
                               {"disks", QJsonArray{1, 3}},
                               // face ability: the session opens a face parameter channel
                               {"capabilities", QJsonObject{{"ControlBitArray", QJsonArray{128, 0, 0, 0, 0, 0, 0, 0}}}},
                               {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
    // Builds a device from common defaults plus its own entries. The entries of more go in last,
    // and insert replaces an existing key, so a device can also override a default.
    const auto device = [](const char *id, const char *kind, int channels, const QJsonObject &more) {
        QJsonObject config{{"id", id}, {"class", kind}, {"channels", channels}, {"http_port", -1},
                           {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
        for (auto it = more.begin(); it != more.end(); ++it)
            config.insert(it.key(), it.value());
        return config;
    };
    // The devices whose capabilities the start data names.
    const QJsonArray capsDevices{
        device("caps-nvr", "nvr", 8, {{"alarm_inputs", 4}, {"alarm_outputs", 2}}),
        device("caps-ipc", "ipc", 1, {{"capabilities", QJsonObject{{"PtzHiddenFlag", true}}}}),
        device("caps-fisheye", "ipc", 1,
               {{"alarm_inputs", 1},
                {"capabilities", QJsonObject{{"isFishEye", 1},
                                             {"PageControl2", double((1u << 27) | 0x1000u)},
                                             {"UserSetRight", 512},
                                             {"DualtalkShowTag", 1},
                                             {"ControlBit", double(1u << 28)}}}}),
        device("caps-hvr", "hvr", 4, {{"analog_channels", 2}, {"alarm_outputs", 1}}),
    };
    // The further devices are appended one by one because appending the array itself would add it
    // as a single nested element.
    QJsonArray devices{recorder};
    for (const QJsonValue &value : capsDevices)
        devices.append(value);
    // The simulator has to be running before the sessions are set up, since their port comes from
    // devicePort.
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", devices}}), qPrintable(m_devsim.errorText()));

    m_listener = new RecordingSessionListener;
    m_session = new DeviceIteminfo(true, nullptr);
    m_session->ID = 45;
    m_session->Name = QStringLiteral("Recorder");
    m_session->Address = QStringLiteral("127.0.0.1");
    m_session->Port = quint16(m_devsim.devicePort(kDevice));
    m_session->User = QStringLiteral("admin");
    m_session->Password = QString::fromLatin1(kPassword);
    // A known device: its channels need not be stored again before the
    // session sets up its sessions.
    m_session->ChannelNum = kChannels;
    // The spy is set up before the login so that a quick answer cannot be missed.
    QSignalSpy loggedIn(m_session, &DeviceIteminfo::loginSuccess);
    m_session->login(0, 1, QString());
    // The signal alone is not enough: the session must also report itself online, as the tests
    // send requests over it straight away.
    QTRY_VERIFY_WITH_TIMEOUT(!loggedIn.isEmpty() && m_session->isOnline(), waitMs());
    // drainRequests takes the connection from m_conn without a check of its own.
    QVERIFY(m_session->m_conn != nullptr);
}

// Takes things down in reverse: the session logs out while the simulator and the library are still
// there, and the library is released only after the session is gone.
void tst_WebPageMessages::cleanupTestCase()
{
    // Still null when initTestCase stopped before it made the session.
    if (m_session != nullptr) {
        m_session->logout(false);
        delete m_session;
    }
    delete m_listener;
    m_devsim.stop();
    if (m_libraryStarted)
        KTNetRelease();
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

// Gives each row a page whose view and counts start fresh. No web page has to be loaded, because
// the messages are caught at the signals of the view's web conext.
void tst_WebPageMessages::init()
{
    m_page = new ktWebPage;
    auto *view = new ktWebView(m_page);
    // The probe hands out references to the page's own members, so the tests can set them as well
    // as read them.
    WebPageProbe::webView(*m_page) = view;
    m_sent = new QSignalSpy(view->webConext(), &ktWebConext::sendToWebData);
    m_events = new QSignalSpy(view->webConext(), &ktWebConext::sendJsonToWeb);
}

// Runs after a failed row too, so a test that stops halfway still releases its page and the
// borrowed session.
void tst_WebPageMessages::cleanup()
{
    delete m_sent;
    delete m_events;
    m_sent = m_events = nullptr;
    // Replies still on their way to the page are dropped from here on.
    ktDevWrap::instance()->unregisterReceiver(m_page);
    // The session outlives the page and is used by later rows, so the page lets go of it before it
    // is deleted.
    WebPageProbe::device(*m_page) = nullptr;
    delete m_page;
    m_page = nullptr;
}

// The first argument of each recorded signal is the message text. The order is the order of
// sending, which request relies on when it picks a reply by index.
QList<QJsonObject> tst_WebPageMessages::messages() const
{
    QList<QJsonObject> list;
    for (const QList<QVariant> &arguments : *m_sent)
        list.append(objectOf(arguments.at(0).toString()));
    return list;
}

// A message without a numeric MainType reads as 0 and would be counted among the login messages.
QList<QJsonObject> tst_WebPageMessages::messagesOf(int mainType) const
{
    QList<QJsonObject> list;
    for (const QJsonObject &message : messages()) {
        if (message.value("MainType").toInt() == mainType)
            list.append(message);
    }
    return list;
}

// Lets a test state that nothing was sent. Requests are answered in turn, so once a read queued
// last has its reply, the earlier ones have theirs. Returns false when that reply does not come
// within the time limit.
bool tst_WebPageMessages::drainRequests()
{
    // The reply goes to this catcher and not to the page, so the extra read leaves no trace in
    // m_sent.
    EventCatcher sentinel;
    ktDevWrap::instance()->sendMsg(0, m_session->m_conn->connection(), 516,
                                   QStringLiteral("{\"message\":516,\"type\":1000,\"data\":\"\"}"), &sentinel);
    const bool answered = QTest::qWaitFor([&sentinel] { return !sentinel.events.isEmpty(); }, waitMs());
    // The catcher lives on the stack, so it has to be unregistered before the return, also after a
    // timeout when a reply could still arrive.
    ktDevWrap::instance()->unregisterReceiver(&sentinel);
    // Replies may already be posted to the page but not yet handled; this delivers them before the
    // caller counts messages.
    QCoreApplication::sendPostedEvents();
    return answered;
}

// Returns the Data part of the first parameter reply sent after the call. An empty object means
// that no reply came in time or that it had another SubType, so a caller sees both as a failed
// comparison.
QJsonObject tst_WebPageMessages::request(const QString &text, int subType)
{
    // Counted before sending, because a reply can come while recvFromWeb is still running. With
    // one earlier reply this is 1, and the new reply is the one at index 1.
    const int before = messagesOf(5).size();
    m_page->recvFromWeb(text);
    (void)QTest::qWaitFor([this, before] { return messagesOf(5).size() > before; }, waitMs());
    const QList<QJsonObject> replies = messagesOf(5);
    // The size is tested first, which also covers a timed-out wait and keeps the index within the
    // list.
    if (replies.size() <= before || replies.at(before).value("SubType").toInt() != subType)
        return QJsonObject();
    return replies.at(before).value("Data").toObject();
}

// An empty array means that the simulator could not read the parameter or that the channel is past
// the last record.
QByteArray tst_WebPageMessages::channelRecord(int paramId, int channel)
{
    QByteArray device;
    QList<QByteArray> channels;
    if (!m_devsim.readParam(kDevice, paramId, device, channels) || channel >= channels.size())
        return QByteArray();
    return channels.at(channel);
}

// A mainType of -1 is not sent as such: it makes the test call sendParamError instead of
// sendWebMessage. The number column matters for parameter messages, where it becomes Page.
void tst_WebPageMessages::messageShapes_data()
{
    QTest::addColumn<int>("mainType");
    QTest::addColumn<int>("subType");
    QTest::addColumn<QString>("data");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("expected"); // empty: nothing is sent

    // The login answer is the one shape that wraps its data: the object given goes under LoginRsp
    // and EncodePWD is added beside it.
    QTest::newRow("login answer with the fixed password word")
        << 0 << 101 << "{\"ChannelNum\":4}" << 0
        << "{\"MainType\":0,\"SubType\":101,\"Data\":{\"LoginRsp\":{\"ChannelNum\":4},\"EncodePWD\":\"EncodePassword\"}}";
    // Data is passed in but must not appear in the message: for main type 0, sub type 113 carries
    // just the two type numbers.
    QTest::newRow("login state without data")
        << 0 << 113 << "{\"ChannelNum\":4}" << 0 << "{\"MainType\":0,\"SubType\":113}";
    QTest::newRow("status report as it is")
        << 3 << 610 << "{\"HddStatus\":[1,3]}" << 0 << "{\"MainType\":3,\"SubType\":610,\"Data\":{\"HddStatus\":[1,3]}}";
    // Main type 5 adds the number as Page, so 300 comes out as Page 300 next to the data under
    // ParamData.
    QTest::newRow("parameter reply with its page")
        << 5 << 0 << "{\"Chn\":1}" << 300 << "{\"MainType\":5,\"SubType\":0,\"Data\":{\"ParamData\":{\"Chn\":1},\"Page\":300}}";
    QTest::newRow("parameter error")
        << -1 << 0 << "" << 516 << "{\"MainType\":5,\"SubType\":0,\"Data\":{\"ParamData\":\"err\",\"Page\":516}}";
    // These types pass their data on unchanged, without a wrapper and without a Page.
    for (int mainType : {6, 7, 54, 55, 56, 57}) {
        QTest::addRow("main type %d as it is", mainType)
            << mainType << 9 << "{\"Code\":0}" << 0
            << QStringLiteral("{\"MainType\":%1,\"SubType\":9,\"Data\":{\"Code\":0}}").arg(mainType);
    }
    QTest::newRow("unknown main type") << 4 << 0 << "{\"Code\":0}" << 0 << "";
    QTest::newRow("face status only through its own slot") << 17 << 0 << "{\"ConStatus\":true}" << 0 << "";
}

// Sending is synchronous here, so the count can be checked right after the call, also for the rows
// that expect nothing.
void tst_WebPageMessages::messageShapes()
{
    QFETCH(int, mainType);
    QFETCH(int, subType);
    QFETCH(QString, data);
    QFETCH(int, number);
    QFETCH(QString, expected);
    if (mainType < 0)
        WebPageProbe::sendParamError(*m_page, subType, number);
    else
        WebPageProbe::sendWebMessage(*m_page, subType, unsigned(mainType), jsonValue(data), number);
    if (expected.isEmpty()) {
        QCOMPARE(m_sent->count(), 0);
        return;
    }
    // The text is trimmed before the search below, so a line break at its end is accepted and one
    // inside it is not.
    QCOMPARE(m_sent->count(), 1);
    // One line of JSON.
    QVERIFY(!m_sent->first().at(0).toString().trimmed().contains(QLatin1Char('\n')));
    QCOMPARE(compact(messages().first()), compact(objectOf(expected)));
}

// For the event route, number is the parameter page in replies 1027 and 1028 and the sub type in
// 1038. The sync and face routes use neither number nor result.
void tst_WebPageMessages::deviceReplies_data()
{
    QTest::addColumn<QString>("route"); // "event": customEvent; "sync", "face": the slots
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected"); // empty: nothing is sent

    QTest::newRow("read reply as JSON") << "event" << 1027 << 300 << 0 << QByteArray("{\"Chn\": 1}")
        << "{\"MainType\":5,\"SubType\":0,\"Data\":{\"ParamData\":{\"Chn\":1},\"Page\":300}}";
    QTest::newRow("read reply that is not JSON goes as text") << "event" << 1027 << 161121 << 0 << QByteArray("suc")
        << "{\"MainType\":5,\"SubType\":0,\"Data\":{\"ParamData\":\"suc\",\"Page\":161121}}";
    // The single byte E9 is not valid UTF-8. The page has to get it as the character U+00E9, not
    // as a broken text that would spoil the whole message.
    QTest::newRow("read reply text made valid") << "event" << 1027 << 7 << 0 << QByteArray("caf\xe9")
        << QString::fromUtf8("{\"MainType\":5,\"SubType\":0,\"Data\":{\"ParamData\":\"caf\u00e9\",\"Page\":7}}");
    // The failure code outweighs the text: with a result of -1 even valid JSON is replaced by
    // "err".
    QTest::newRow("failed read") << "event" << 1027 << 516 << -1 << QByteArray("{\"Chn\": 1}")
        << "{\"MainType\":5,\"SubType\":0,\"Data\":{\"ParamData\":\"err\",\"Page\":516}}";
    // The two results run opposite ways. The device's 0 for success becomes result 1 for the page,
    // and its -4 in the next row becomes 0.
    QTest::newRow("write done") << "event" << 1028 << 516 << 0 << QByteArray()
        << "{\"MainType\":5,\"SubType\":1,\"Data\":{\"ParamData\":{\"result\":1},\"Page\":516}}";
    QTest::newRow("write refused") << "event" << 1028 << 516 << -4 << QByteArray()
        << "{\"MainType\":5,\"SubType\":1,\"Data\":{\"ParamData\":{\"result\":0},\"Page\":516}}";
    // Progress gets a Code of 0 added to its own object, so text that is not a JSON object, as in
    // the next two rows, is dropped.
    QTest::newRow("upgrade progress") << "event" << 1008 << 0 << 0 << QByteArray("{\"Progress\": 50}")
        << "{\"MainType\":6,\"SubType\":38,\"Data\":{\"Progress\":50,\"Code\":0}}";
    QTest::newRow("upgrade progress not JSON") << "event" << 1008 << 0 << 0 << QByteArray("50%") << "";
    QTest::newRow("upgrade progress not an object") << "event" << 1008 << 0 << 0 << QByteArray("[50]") << "";
    QTest::newRow("remote test result by its type") << "event" << 1038 << 41 << 0 << QByteArray("{\"Result\": 0}")
        << "{\"MainType\":7,\"SubType\":41,\"Data\":{\"Result\":0}}";
    QTest::newRow("remote test text not JSON") << "event" << 1038 << 41 << 0 << QByteArray("done") << "";
    // The outcome travels in Code here: 0 stays 0, while the device's 5 reaches the page as 3. The
    // event type alone does not decide, as the same type with number 611 sends nothing.
    QTest::newRow("cloud certificate stored") << "event" << 1029 << 824 << 0 << QByteArray()
        << "{\"MainType\":7,\"SubType\":122,\"Data\":{\"Code\":0}}";
    QTest::newRow("cloud certificate refused") << "event" << 1029 << 824 << 5 << QByteArray()
        << "{\"MainType\":7,\"SubType\":122,\"Data\":{\"Code\":3}}";
    QTest::newRow("status request reply") << "event" << 1029 << 611 << 0 << QByteArray() << "";
    QTest::newRow("other event") << "event" << 1030 << 516 << 0 << QByteArray("{\"Chn\": 1}") << "";
    QTest::newRow("asynchronous reply") << "sync" << 1045 << 0 << 0 << QByteArray("{\"data\": [1]}")
        << "{\"MainType\":19,\"SubType\":0,\"Data\":{\"data\":[1]}}";
    // Unlike the event replies above, text that is not JSON still produces a message, with Data
    // set to null. Only a reply with no text at all is dropped.
    QTest::newRow("asynchronous reply not JSON") << "sync" << 1045 << 0 << 0 << QByteArray("<html>")
        << "{\"MainType\":19,\"SubType\":0,\"Data\":null}";
    QTest::newRow("asynchronous reply without text") << "sync" << 1045 << 0 << 0 << QByteArray() << "";
    QTest::newRow("asynchronous reply of another type") << "sync" << 1027 << 0 << 0 << QByteArray("{}") << "";
    QTest::newRow("face parameter reply") << "face" << 1034 << 0 << 0 << QByteArray("{\"msgType\": \"a\"}")
        << "{\"MainType\":18,\"SubType\":0,\"Data\":{\"msgType\":\"a\"}}";
    QTest::newRow("face parameter reply not JSON") << "face" << 1034 << 0 << 0 << QByteArray("{") << "";
}

void tst_WebPageMessages::deviceReplies()
{
    QFETCH(QString, route);
    QFETCH(int, type);
    QFETCH(int, number);
    QFETCH(int, result);
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);
    // A null QByteArray still returns a pointer to an empty string from constData, so the case
    // without text has to be passed on as a null pointer explicitly.
    const char *bytes = text.isNull() ? nullptr : text.constData();
    if (route == QLatin1String("event")) {
        // sendEvent handles the event before it returns and does not take ownership, so the event
        // can live on the stack.
        QDevDataEvent event(type, number, result, bytes, nullptr);
        QCoreApplication::sendEvent(m_page, &event);
    } else if (route == QLatin1String("sync")) {
        // The slot takes the event handed over from the device's thread.
        m_page->sendSyncJsonRsp(new QDevDataEvent(type, bytes, nullptr));
    } else {
        // This slot leaves the event to its caller, so a stack object is right here, while
        // sendSyncJsonRsp above needs one made with new.
        QDevDataEvent event(type, bytes, nullptr);
        m_page->faceWebParamRsp(&event);
    }
    if (expected.isEmpty()) {
        QCOMPARE(m_sent->count(), 0);
        return;
    }
    QCOMPARE(m_sent->count(), 1);
    QCOMPARE(compact(messages().first()), compact(objectOf(expected)));
}

// The pairs are written out because no fixed offset links them: 5 becomes 104, 6 becomes 106 and 9
// becomes 110, while 2 and 3 stay as they are.
void tst_WebPageMessages::loginStatesOnlyAfterWebLogin_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("subType"); // -1: never sent
    const QList<QPair<int, int>> states{{2, 2},     {3, 3},     {5, 104},  {6, 106},  {7, 107},  {8, 108}, {9, 110},
                                        {10, 111}, {11, 112}, {12, 113}, {0, -1},   {4, -1},   {13, -1}, {18, -1}};
    for (const auto &state : states)
        QTest::addRow("state %d", state.first) << state.first << state.second;
}

void tst_WebPageMessages::loginStatesOnlyAfterWebLogin()
{
    QFETCH(int, state);
    QFETCH(int, subType);
    m_page->connectStatus(state);
    QCOMPARE(m_sent->count(), 0);
    // The same state is reported again after the login flag is set. The single message expected
    // below also shows that the first report was dropped and not kept for later.
    WebPageProbe::webLoggedIn(*m_page) = true;
    m_page->connectStatus(state);
    if (subType < 0) {
        QCOMPARE(m_sent->count(), 0);
        return;
    }
    QCOMPARE(m_sent->count(), 1);
    QCOMPARE(compact(messages().first()), QStringLiteral("{\"MainType\":0,\"SubType\":%1}").arg(subType));
}

// Just the text "success" counts as connected. A number, another text or a missing status all read
// as not connected.
void tst_WebPageMessages::faceLinkStatus_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("connected");
    QTest::newRow("success") << "{\"status\": \"success\"}" << true;
    QTest::newRow("failed") << "{\"status\": \"failed\"}" << false;
    QTest::newRow("not a text") << "{\"status\": 1}" << false;
    QTest::newRow("none") << "{}" << false;
}

// The web login flag is not set here: unlike login states, the face link status goes out without
// it.
void tst_WebPageMessages::faceLinkStatus()
{
    QFETCH(QString, status);
    QFETCH(bool, connected);
    m_page->faceLinkStatusRsp(objectOf(status));
    QCOMPARE(m_sent->count(), 1);
    // Written with its keys already in sorted order, because this text is not passed through
    // objectOf and compact.
    QCOMPARE(compact(messages().first()),
             QStringLiteral("{\"Data\":{\"ConStatus\":%1},\"MainType\":17,\"SubType\":0}").arg(connected ? "true" : "false"));
}

// Checks that one slot serves two purposes. A size from the main window's signal is sent and
// remembered as the web area, while a size from a direct call is only sent.
void tst_WebPageMessages::pageSize()
{
    // A page of its own window reports its size and has no web area.
    m_page->SendChangeSize(800, 600);
    QCOMPARE(m_sent->count(), 1);
    QCOMPARE(compact(messages().first()), QStringLiteral("{\"Data\":{\"Code\":0,\"height\":600,\"width\":800},"
                                                         "\"MainType\":57,\"SubType\":0}"));

    // The main window's web area (its size less the frame) reaches the page
    // and is the size of its start data.
    WebArea window;
    // This page is built with the window, and it has a view and spies of its own because those
    // from init watch m_page.
    auto *tab = new ktWebPage(&window);
    auto *view = new ktWebView(tab);
    WebPageProbe::webView(*tab) = view;
    QSignalSpy sent(view->webConext(), &ktWebConext::sendToWebData);
    QSignalSpy events(view->webConext(), &ktWebConext::sendJsonToWeb);
    connect(&window, &WebArea::sizeChanged, tab, &ktWebPage::SendChangeSize);
    emit window.sizeChanged(1278, 712);
    QCOMPARE(sent.count(), 1);
    QCOMPARE(objectOf(sent.first().at(0).toString()).value("Data").toObject(),
             (QJsonObject{{"width", 1278}, {"height", 712}, {"Code", 0}}));
    // Its own resizes are sent, but are not the web area.
    tab->SendChangeSize(300, 200);
    tab->pageLoadFinished(true);
    QCOMPARE(events.count(), 1);
    // The event's data is itself JSON text inside JSON, so it is parsed twice: once for the event
    // and once for the start data.
    const QJsonObject start = objectOf(objectOf(events.first().at(0).toString()).value("data").toString());
    // Still 1278 and not 300, although the direct call with 300 x 200 came later.
    QCOMPARE(start.value("width").toInt(), 1278);
    QCOMPARE(start.value("height").toInt(), 712);
}

// Goes through the routes that the other tests show sending something: size, login state, face
// link, start data, status report and parameter reply.
void tst_WebPageMessages::nothingWithoutBuiltInPage()
{
    // The device's own web interface: the page has no built-in page, and a
    // view it does not use hears nothing.
    ktWebView *unused = WebPageProbe::webView(*m_page);
    WebPageProbe::webView(*m_page) = nullptr;
    // Set so that the silence comes from the missing view. Without it, login states and reports
    // would be dropped for lack of a login and prove nothing.
    WebPageProbe::webLoggedIn(*m_page) = true;
    m_page->SendChangeSize(800, 600);
    m_page->connectStatus(12);
    m_page->faceLinkStatusRsp(QJsonObject{{"status", "success"}});
    m_page->pageLoadFinished(true);
    QByteArray report(2220, '\0');
    m_page->AlarmRpt(610, report.data(), uint(report.size()));
    QDevDataEvent reply(DevOpCode::ParamGetReply, 516, 0, "{}", nullptr);
    QCoreApplication::sendEvent(m_page, &reply);
    QCOMPARE(m_sent->count(), 0);
    QCOMPARE(m_events->count(), 0);
    // Put back so that cleanup finds the page as init made it.
    WebPageProbe::webView(*m_page) = unused;
}

void tst_WebPageMessages::startDataWithoutPassword()
{
    WebPageProbe::device(*m_page) = m_session;
    WebPageProbe::clientType(*m_page) = 23;
    WebPageProbe::languageCode(*m_page) = QStringLiteral("ENU");
    // The session is shared, so its face link status is kept and put back. That happens before the
    // first check, because a failed check returns at once and would leave the changed value to
    // later tests.
    const QJsonObject faceLink = m_session->m_FaceLinkStatus;
    m_session->m_FaceLinkStatus = QJsonObject{{"status", "success"}};
    m_page->pageLoadFinished(true);
    m_session->m_FaceLinkStatus = faceLink;

    QCOMPARE(m_events->count(), 1);
    const QString eventText = m_events->first().at(0).toString();
    const QJsonObject event = objectOf(eventText);
    QCOMPARE(event.value("msgID").toInt(), 0);
    const QString dataText = event.value("data").toString();
    // Events are indented text, their data too.
    QVERIFY(dataText.contains(QLatin1Char('\n')));
    const QJsonObject start = objectOf(dataText);
    // The whole object is compared, so an added key fails the test as well as a missing one. The
    // caps are copied from the message itself to leave them out of this comparison;
    // startDataCarriesCapabilities checks them. Client type 23 appears twice, as version and as
    // logo, and the size is 0 because no web area was reported.
    const QJsonObject expected{{"defaultLg", "ENU"}, {"ip", "127.0.0.1"}, {"port", 0},          {"streamUrl", ""}, {"version", 23},
                               {"logo", 23},         {"width", 0},         {"height", 0},        {"user", "admin"},
                               {"password", ""},     {"logintype", false},
                               {"UiType", m_session->m_ParamWrap->uiType()},
                               {"caps", start.value("caps")}};
    QCOMPARE(compact(start), compact(expected));
    QCOMPARE(start.value("caps").toObject().value("channels").toInt(), kChannels);
    // Searches the complete event text, so the password would be found under whatever key it
    // appeared.
    QVERIFY(!eventText.contains(QLatin1String(kPassword)));
    QVERIFY(m_session->m_ParamWrap->uiType() >= 4);
    // The session's face link follows as its own message.
    QCOMPARE(m_sent->count(), 1);
    QCOMPARE(messages().first().value("MainType").toInt(), 17);
    QCOMPARE(messages().first().value("Data").toObject().value("ConStatus").toBool(), true);
}

void tst_WebPageMessages::startDataCarriesCapabilities_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QJsonObject>("caps");
    // Builds the capabilities the page should get. The seven named features are always present,
    // true when listed in on and false otherwise, and ipc is derived from the kind: 4 gives true,
    // 3 or 6 gives false.
    const auto caps = [](int in, int out, int kind, bool ptz, QStringList on) {
        QJsonObject object{{"alarmIn", in}, {"alarmOut", out}, {"deviceKind", kind}, {"ipc", kind == 4}, {"ptz", ptz}};
        for (const char *name : {"fisheye", "floodlight", "sound", "talk", "smartRecord", "pir", "analog"})
            object.insert(QLatin1String(name), on.contains(QLatin1String(name)));
        return object;
    };
    // The numbers come from the device's settings in initTestCase: alarm_inputs 4 and
    // alarm_outputs 2 become alarmIn 4 and alarmOut 2.
    QTest::newRow("recorder") << "caps-nvr" << 8 << caps(4, 2, 3, false, {});
    // This device sets PtzHiddenFlag, hence no PTZ. The fisheye camera below does not set it and
    // is expected to have PTZ.
    QTest::newRow("camera without PTZ") << "caps-ipc" << 1 << caps(0, 0, 4, false, {});
    QTest::newRow("fisheye camera with light, sound and talk")
        << "caps-fisheye" << 1 << caps(1, 0, 4, true, {"fisheye", "floodlight", "sound", "talk", "smartRecord", "pir"});
    // Its two analog_channels are what is expected to make analog true; the number itself is not
    // passed on.
    QTest::newRow("hybrid recorder") << "caps-hvr" << 4 << caps(0, 1, 6, false, {"analog"});
}

// Uses a session of its own for each device, so the shared recorder session is not touched.
void tst_WebPageMessages::startDataCarriesCapabilities()
{
    QFETCH(QString, device);
    QFETCH(int, channels);
    QFETCH(QJsonObject, caps);
    DeviceIteminfo session(true, nullptr);
    session.ID = 46;
    session.Name = device;
    session.Address = QStringLiteral("127.0.0.1");
    session.Port = quint16(m_devsim.devicePort(device));
    session.User = QStringLiteral("admin");
    session.Password = QString::fromLatin1(kPassword);
    session.ChannelNum = channels;
    QSignalSpy loggedIn(&session, &DeviceIteminfo::loginSuccess);
    session.login(0, 1, QString());
    QTRY_VERIFY_WITH_TIMEOUT(!loggedIn.isEmpty() && session.isOnline(), waitMs());
    QVERIFY(session.m_ParamWrap != nullptr);
    // The channel count is waited for separately, as being online does not by itself show that the
    // count has its final value.
    QTRY_COMPARE_WITH_TIMEOUT(session.m_ParamWrap->channelCount(), channels, waitMs());

    WebPageProbe::device(*m_page) = &session;
    m_page->pageLoadFinished(true);
    // The local session ends with this function, before cleanup runs. The page therefore lets go
    // of it, and it logs out, ahead of the checks that could return early.
    WebPageProbe::device(*m_page) = nullptr;
    session.logout(false);
    QCOMPARE(m_events->count(), 1);
    const QJsonObject start = objectOf(objectOf(m_events->first().at(0).toString()).value("data").toString());
    // The channel count is a column of its own, so it is added to the expected object here.
    caps.insert("channels", channels);
    QCOMPARE(compact(start.value("caps").toObject()), compact(caps));
}

// Follows one value the whole way round: read through the page, compared with the simulator's
// bytes, changed, written back and read again.
void tst_WebPageMessages::parametersReadAndWritten()
{
    WebPageProbe::device(*m_page) = m_session;
    const QString get = QStringLiteral("{\"message\":516,\"type\":1000,\"data\":\"\",\"optType\":0}");
    QJsonObject reply = request(get, 0);
    QCOMPARE(reply.value("Page").toInt(), 516);
    QJsonArray channels = reply.value("ParamData").toArray();
    QCOMPARE(channels.size(), kChannels);
    const int factory = channels.at(0).toObject().value("Sensitivity").toInt();
    // The byte goes through quint8 so that a value above 127 would not turn negative.
    QCOMPARE(int(quint8(channelRecord(516, 0).at(kSensitivityOffset))), factory);

    // The page edits channel 1 and writes every channel back.
    const int edited = factory == 5 ? 4 : 5;
    // Reading from a QJsonArray gives a copy, so the changed object has to be put back with
    // replace. The new value differs from the old one in any case: a factory value of 5 becomes 4,
    // anything else becomes 5.
    QJsonObject first = channels.at(0).toObject();
    first.insert("Sensitivity", edited);
    channels.replace(0, first);
    // The channels travel as JSON text inside the request, not as a nested array. A nested array
    // is refused, as a row of requestsThatGoNowhere shows.
    const QJsonObject set{{"message", 516},
                          {"type", 2000},
                          {"optType", 1},
                          {"data", QString::fromUtf8(QJsonDocument(channels).toJson(QJsonDocument::Compact))}};
    reply = request(compact(set), 1);
    QCOMPARE(reply, (QJsonObject{{"ParamData", QJsonObject{{"result", 1}}}, {"Page", 516}}));
    QCOMPARE(int(quint8(channelRecord(516, 0).at(kSensitivityOffset))), edited);
    // The second channel must keep its value, which shows that writing all channels back changed
    // just the edited one. It also relies on both channels starting with the same sensitivity.
    QCOMPARE(int(quint8(channelRecord(516, 1).at(kSensitivityOffset))), factory);

    reply = request(get, 0);
    QCOMPARE(reply.value("ParamData").toArray().at(0).toObject().value("Sensitivity").toInt(), edited);
}

// The two failures look different to the page: a read gives the text "err", a write an object with
// result 0.
void tst_WebPageMessages::failedParameterRequests_data()
{
    QTest::addColumn<int>("optType");
    QTest::addColumn<QString>("expected");
    QTest::newRow("read") << 0 << "{\"ParamData\":\"err\",\"Page\":516}";
    QTest::newRow("write") << 1 << "{\"ParamData\":{\"result\":0},\"Page\":516}";
}

void tst_WebPageMessages::failedParameterRequests()
{
    QFETCH(int, optType);
    QFETCH(QString, expected);
    WebPageProbe::device(*m_page) = m_session;
    // A write needs the records of a read on the same link.
    const QJsonArray channels =
        request(QStringLiteral("{\"message\":516,\"type\":1000,\"data\":\"\",\"optType\":0}"), 0)
            .value("ParamData")
            .toArray();
    QCOMPARE(channels.size(), kChannels);

    // Set after the read above, so that read still succeeds. For the write row the failure is tied
    // to the set request through "on".
    QJsonObject command{{"cmd", "param-fail"}, {"device", kDevice}, {"id", 516}, {"result", 0}};
    if (optType == 1)
        command.insert("on", "set");
    QVERIFY(m_devsim.control(command).value("ok").toBool());
    // The write sends back the channels exactly as they were read, so its data is valid and the
    // refusal comes from the device.
    const QJsonObject failing{{"message", 516},
                              {"type", optType == 0 ? 1000 : 2000},
                              {"optType", optType},
                              {"data", optType == 0 ? QString() : QString::fromUtf8(QJsonDocument(channels).toJson())}};
    QCOMPARE(compact(request(compact(failing), optType)), compact(objectOf(expected)));
}

// Requests that cannot be understood get no answer at all. Those that name a parameter and a known
// optType but cannot be carried out get the usual failure reply.
void tst_WebPageMessages::requestsThatGoNowhere_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("answer"); // the page's only message; empty: none

    const QString set = QStringLiteral("{\"message\":516,\"type\":2000,\"optType\":1,\"data\":\"[]\"}");
    QTest::newRow("not JSON") << "{\"message\":516," << true << "";
    QTest::newRow("not an object") << "[516, 1]" << true << "";
    QTest::newRow("message as text") << "{\"message\":\"516\",\"optType\":1,\"data\":\"[]\"}" << true << "";
    QTest::newRow("optType other than read or write") << "{\"message\":516,\"optType\":2,\"data\":\"[]\"}" << true << "";
    QTest::newRow("offline device: the write fails at once")
        << set << false << "{\"MainType\":5,\"SubType\":1,\"Data\":{\"ParamData\":{\"result\":0},\"Page\":516}}";
    QTest::newRow("offline device: the read fails at once")
        << "{\"message\":516,\"type\":1000,\"optType\":0,\"data\":\"\"}" << false
        << "{\"MainType\":5,\"SubType\":0,\"Data\":{\"ParamData\":\"err\",\"Page\":516}}";
    QTest::newRow("write data not text")
        << "{\"message\":516,\"type\":2000,\"optType\":1,\"data\":[{\"Sensitivity\":1}]}" << true
        << "{\"MainType\":5,\"SubType\":1,\"Data\":{\"ParamData\":{\"result\":0},\"Page\":516}}";
    // The data is plain text and not JSON, so no file can be offered. The page must get the error
    // without the user being asked for a file name.
    QTest::newRow("parameter file without JSON data")
        << "{\"message\":161121,\"type\":900,\"optType\":0,\"data\":\"filePath=/tmp\"}" << true
        << "{\"MainType\":5,\"SubType\":0,\"Data\":{\"ParamData\":\"err\",\"Page\":161121}}";
}

void tst_WebPageMessages::requestsThatGoNowhere()
{
    QFETCH(QString, request);
    QFETCH(bool, online);
    QFETCH(QString, answer);
    WebPageProbe::device(*m_page) = m_session;
    bool asked = false;
    // Takes the place of the file dialog and only notes that it was called.
    WebPageProbe::fileChooser(*m_page) = [&asked](KTFileDialog &) { asked = true; };
    // The simulator's count of writes to this parameter, taken before the request, shows later
    // whether anything reached the device.
    const int sets = m_devsim.control({{"cmd", "param"}, {"device", kDevice}, {"id", 516}}).value("sets").toInt();
    // The session is made to look offline by its status alone; the link itself stays up. The
    // status is put back right after the request, because drainRequests and later tests need the
    // session.
    const int status = m_session->m_LoginStatus;
    if (!online)
        m_session->m_LoginStatus = 0;
    // Called directly and not through the request helper, since rows without an answer would wait
    // there for the full time limit.
    m_page->recvFromWeb(request);
    m_session->m_LoginStatus = status;

    // Without this, a count of 0 below could simply mean that a reply is still on its way.
    QVERIFY(drainRequests());
    QCOMPARE(m_devsim.control({{"cmd", "param"}, {"device", kDevice}, {"id", 516}}).value("sets").toInt(), sets);
    QVERIFY(!asked);
    if (answer.isEmpty()) {
        QCOMPARE(m_sent->count(), 0);
        return;
    }
    QCOMPARE(m_sent->count(), 1);
    QCOMPARE(compact(messages().first()), compact(objectOf(answer)));
}

void tst_WebPageMessages::parameterFileGoesWhereTheUserChose_data()
{
    QTest::addColumn<bool>("choose");
    QTest::newRow("user names a file elsewhere") << true;
    QTest::newRow("user cancels") << false;
}

// The page proposes a folder, but the user's choice decides. The two folders are kept apart so
// that a file in the wrong one is noticed.
void tst_WebPageMessages::parameterFileGoesWhereTheUserChose()
{
    QFETCH(bool, choose);
    WebPageProbe::device(*m_page) = m_session;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString offered = dir.filePath(QStringLiteral("offered"));
    const QString chosen = dir.filePath(QStringLiteral("chosen"));
    QVERIFY(QDir().mkpath(offered) && QDir().mkpath(chosen));
    const QString target = QDir(chosen).filePath(QStringLiteral("backup.bin"));
    QString startedIn;
    bool saving = false;
    // Stands in for the user at the dialog: it notes how the dialog was set up and names a file.
    // Leaving selectedFile alone counts as cancelling.
    WebPageProbe::fileChooser(*m_page) = [&](KTFileDialog &dialog) {
        startedIn = dialog.directory;
        saving = dialog.acceptMode == QFileDialog::AcceptSave;
        if (choose)
            dialog.selectedFile = target;
    };
    const QJsonObject data{{"filePath", offered}, {"fileName", "default.bin"}};
    const QJsonObject backup{{"message", 161121}, {"type", 900}, {"optType", 0}, {"data", compact(data)}};
    const QJsonObject reply = request(compact(backup), 0);
    QCOMPARE(startedIn, offered);
    QVERIFY(saving);
    QCOMPARE(reply.value("Page").toInt(), 161121);
    // A cancelled dialog is reported to the page as an error, and neither folder may hold a file
    // afterwards.
    if (!choose) {
        QCOMPARE(reply.value("ParamData").toString(), QStringLiteral("err"));
        QVERIFY(QDir(chosen).isEmpty() && QDir(offered).isEmpty());
        return;
    }
    QCOMPARE(reply.value("ParamData").toString(), QStringLiteral("suc"));
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The simulator gives its backup as hexadecimal text, so it is turned back into bytes before
    // the comparison.
    const QByteArray expected =
        QByteArray::fromHex(m_devsim.control({{"cmd", "backup"}, {"device", kDevice}}).value("payload").toString().toLatin1());
    // Without this check, an empty file would match an empty payload and the test would pass
    // without proving anything.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(file.readAll(), expected);
    QVERIFY(QDir(offered).isEmpty());
}

// Takes one page through three stages: before any login answer, after an answer that is no web
// login, and after the web login. Reports must reach the page only in the last.
void tst_WebPageMessages::loginAnswerAndStatusReports()
{
    WebPageProbe::device(*m_page) = m_session;
    // Connected before the page is, and used to tell that a report has arrived at all. Otherwise
    // "no message" could just mean that the report was still under way.
    QSignalSpy reports(m_session, &DeviceIteminfo::AlarmRptSgl);
    connect(m_session, &DeviceIteminfo::AlarmRptSgl, m_page, &ktWebPage::AlarmRpt);

    // Before the web login a report is dropped.
    QCOMPARE(m_devsim.pushMessage(kDevice, 610, QByteArray(2220, '\0')), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!reports.isEmpty(), waitMs());
    QCoreApplication::sendPostedEvents();
    QCOMPARE(messagesOf(3).size(), 0);

    // A login answer that is no web login: the answer only.
    m_page->LoginRspToWeb(false);
    QCOMPARE(m_sent->count(), 1);
    const QJsonObject answer = messages().first();
    QCOMPARE(answer.value("MainType").toInt(), 0);
    QCOMPARE(answer.value("SubType").toInt(), 101);
    QCOMPARE(answer.value("Data").toObject().value("EncodePWD").toString(), QStringLiteral("EncodePassword"));
    const QJsonObject info = answer.value("Data").toObject().value("LoginRsp").toObject();
    QVERIFY(!info.isEmpty());
    QVERIFY(!compact(info).contains(QLatin1String(kPassword)));
    QVERIFY(!WebPageProbe::webLoggedIn(*m_page));
    // The channel count is taken over even from an answer that is no web login.
    QCOMPARE(WebPageProbe::channelCount(*m_page), kChannels);
    // Emptied so that the next wait is for the second report and is not satisfied by the first.
    reports.clear();
    QCOMPARE(m_devsim.pushMessage(kDevice, 610, QByteArray(2220, '\0')), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!reports.isEmpty(), waitMs());
    QCOMPARE(messagesOf(3).size(), 0);

    // The web login asks the device for its channels and its status, which
    // reach the page.
    m_page->LoginRspToWeb(true);
    QVERIFY(WebPageProbe::webLoggedIn(*m_page));
    // One answer from each of the two LoginRspToWeb calls; the web login adds no other message of
    // main type 0 at this point.
    QCOMPARE(messagesOf(0).size(), 2);
    // Returns the data of the first report of the given type. Undefined means that none has come
    // yet, which keeps a missing report apart from one with empty or null data.
    auto reportOf = [this](int type) {
        for (const QJsonObject &message : messagesOf(3)) {
            if (message.value("SubType").toInt() == type)
                return message.value("Data");
        }
        return QJsonValue(QJsonValue::Undefined);
    };
    // The two reports are waited for together, so their order does not matter.
    QTRY_VERIFY_WITH_TIMEOUT(!reportOf(611).isUndefined() && !reportOf(610).isUndefined(), waitMs());
    const QJsonArray channels = reportOf(611).toArray();
    QCOMPARE(channels.size(), kChannels);
    const QStringList names{"Gate", "Lobby", "Yard", "Dock"};
    for (int i = 0; i < kChannels; ++i)
        QCOMPARE(channels.at(i).toObject().value("CurChnName").toString(), names.at(i));
    const QJsonArray disks = reportOf(610).toObject().value("HddStatus").toArray();
    // The list has eight places although the recorder has two disks: 1 and 3 come first, and the
    // third place is checked to be 0.
    QCOMPARE(disks.size(), 8);
    QCOMPARE(disks.at(0).toInt(), 1);
    QCOMPARE(disks.at(1).toInt(), 3);
    QCOMPARE(disks.at(2).toInt(), 0);

    // Login states now reach the page.
    m_page->connectStatus(12);
    QCOMPARE(messagesOf(0).last(), (QJsonObject{{"MainType", 0}, {"SubType", 113}}));
}

// Runs a face request from the page to the device and back, and checks from the simulator's log
// that only a well-formed request arrives, and in what form.
void tst_WebPageMessages::faceParameterRequests()
{
    WebPageProbe::device(*m_page) = m_session;
    connect(m_session, &DeviceIteminfo::faceWebParam, m_page, &ktWebPage::faceWebParamRsp);
    // The session opens its face parameter channel with its device queries.
    bool changed = false;
    m_session->queryDevInfo(changed);
    QVERIFY(m_session->m_FaceParamSession != nullptr);
    // Asks the simulator and not the session, so the wait below ends when the device itself sees
    // the channel open.
    auto openChannels = [this] {
        return m_devsim.control({{"cmd", "face_param_log"}, {"device", kDevice}}).value("param_channels").toInt();
    };
    QTRY_VERIFY_WITH_TIMEOUT(openChannels() > 0, waitMs());
    const QString answer = QStringLiteral("{\"msgType\":\"FDGroup_getGroups\",\"data\":{\"Groups\":[1,2]}}");
    QVERIFY(m_devsim.control({{"cmd", "face_param_reply"}, {"device", kDevice}, {"text", answer}}).value("ok").toBool());
    // Clears what the log has gathered so far, so that the count of received messages at the end
    // covers this test's requests only.
    m_devsim.control({{"cmd", "face_param_log"}, {"device", kDevice}, {"clear", true}});

    // Requests whose parameters are no object do not reach the device.
    const QJsonObject data{{"Channel", 1}};
    // Three requests that must be held back: no Data, Data as a text, and an inner data that is a
    // text. The valid one comes last, so by the time its answer arrives the others would have
    // reached the log too.
    m_page->faceWebReq(QJsonObject{{"MainType", 136}, {"SubType", 0}});
    m_page->faceWebReq(QJsonObject{{"MainType", 136}, {"Data", "FDGroup_getGroups"}});
    m_page->faceWebReq(QJsonObject{{"MainType", 136}, {"Data", QJsonObject{{"msgType", "FDGroup_getGroups"}, {"data", "1"}}}});
    m_page->faceWebReq(QJsonObject{{"MainType", 136},
                                   {"SubType", 0},
                                   {"Data", QJsonObject{{"msgType", "FDGroup_getGroups"}, {"data", data}, {"extra", 1}}}});

    QTRY_VERIFY_WITH_TIMEOUT(!messagesOf(18).isEmpty(), waitMs());
    QCOMPARE(messagesOf(18).size(), 1);
    QCOMPARE(compact(messagesOf(18).first()),
             compact(QJsonObject{{"MainType", 18}, {"SubType", 0}, {"Data", objectOf(answer)}}));
    const QJsonArray received =
        m_devsim.control({{"cmd", "face_param_log"}, {"device", kDevice}}).value("messages").toArray();
    QCOMPARE(received.size(), 1);
    // The entry "extra" is gone: just msgType and data are passed on to the device.
    QCOMPARE(compact(objectOf(received.first().toString())),
             compact(QJsonObject{{"msgType", "FDGroup_getGroups"}, {"data", data}}));
}

int main(int argc, char **argv)
{
    // Has to run before QApplication is created, as the web engine takes its settings from the
    // environment when it starts.
    setUpWebEngineEnvironment();
    QApplication app(argc, argv);
    tst_WebPageMessages test;
    // qExec returns the number of failed tests, so the process ends with 0 only when all have
    // passed.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_webpagemessages.moc"
