// The JSON pass-through page against the network library fake: queries and
// sets pass their texts unchanged, an asynchronous set blocks only its own
// connection's sets until its completion, and the completion reaches the
// connection whose set it was.

#include "params/jsonpage.h"
#include "params/paramjson.h"
#include "support/fakektnet.h"
#include "testparamconnection.h"

#include <QtTest>

#include <cstring>

namespace {

QString text(const Json::Value &value)
{
    return QString::fromStdString(paramjson::write(value)).trimmed();
}

JsonSetRecord setRecord(const fakektnet::Call &call)
{
    JsonSetRecord record;
    std::memcpy(&record, call.record.constData(), sizeof record);
    return record;
}

} // namespace

class tst_JsonPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void query_data();
    void query();
    void queryRecord();
    void setKinds_data();
    void setKinds();
    void asyncSetBlocksItsConnectionUntilDone();
    void asyncStartRefusedLeavesPageFree();
    void pendingSetBelongsToItsConnection();
    void loginEndClearsPendingSet();
    void completion_data();
    void completion();
    void completionReachesTheSettingConnection();
    void completionDoesNotWaitForThePageLock();
    void getParamAnswersErr();
};

void tst_JsonPage::init()
{
    fakektnet::reset();
}

void tst_JsonPage::query_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("withReply");
    QTest::addColumn<qint64>("login");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("sent");
    QTest::newRow("reply passes unchanged") << "{\"a\":1}" << QByteArray("{ \"b\" : [1, 2] }\n") << true
                                            << qint64(3) << "{ \"b\" : [1, 2] }\n" << true;
    QTest::newRow("reply that is not JSON passes too") << "{}" << QByteArray("oops") << true << qint64(3) << "oops"
                                                       << true;
    QTest::newRow("empty request answers err") << "" << QByteArray("{}") << true << qint64(3) << "err" << false;
    QTest::newRow("request that is not JSON answers err") << "{a" << QByteArray("{}") << true << qint64(3) << "err"
                                                          << false;
    QTest::newRow("no reply answers err") << "{}" << QByteArray() << false << qint64(3) << "err" << true;
    QTest::newRow("not logged in answers err") << "{}" << QByteArray("{}") << true << qint64(0) << "err" << false;
}

void tst_JsonPage::query()
{
    QFETCH(QString, request);
    QFETCH(QByteArray, reply);
    QFETCH(bool, withReply);
    QFETCH(qint64, login);
    QFETCH(QString, expected);
    QFETCH(bool, sent);
    fakektnet::setJsonQueryReply(reply, withReply ? 1 : 0, withReply);
    JsonPage page;
    TestParamConnection device(login);
    page.connection = &device;
    QCOMPARE(QString::fromStdString(page.queryWithArg(request.toStdString())), expected);
    QCOMPARE(fakektnet::callsOf("KTNetQueryParamJson").size(), sent ? 1 : 0);
}

void tst_JsonPage::queryRecord()
{
    JsonPage page;
    TestParamConnection device(3);
    page.connection = &device;
    page.queryWithArg("{\"Page\": 1}");
    const fakektnet::Call call = fakektnet::callsOf("KTNetQueryParamJson").value(0);
    JsonQueryRecord record;
    std::memcpy(&record, call.record.constData(), sizeof record);
    QCOMPARE(record.paramId, 429);
    QCOMPARE(record.textLength, 11u);
    QCOMPARE(call.texts.value(0), QByteArray("{\"Page\": 1}"));
    QCOMPARE(call.handle, KTNetHandle(3));
}

void tst_JsonPage::setKinds_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("deviceResult");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QByteArray>("function");
    QTest::newRow("without Async is synchronous") << "{\"a\":1}" << 1 << 1 << QByteArray("KTNetSetParamJson");
    QTest::newRow("Async false is synchronous") << "{\"Async\":false}" << 1 << 1 << QByteArray("KTNetSetParamJson");
    QTest::newRow("failed synchronous set") << "{}" << 0 << 0 << QByteArray("KTNetSetParamJson");
    QTest::newRow("Async as text is synchronous") << "{\"Async\":\"yes\"}" << 1 << 1
                                                  << QByteArray("KTNetSetParamJson");
    QTest::newRow("array document is synchronous") << "[1]" << 1 << 1 << QByteArray("KTNetSetParamJson");
    QTest::newRow("Async true starts") << "{\"Async\":true}" << 1 << -1 << QByteArray("KTNetAsyncStartSetParamJson");
    QTest::newRow("Async 1 starts") << "{\"Async\":1}" << 1 << -1 << QByteArray("KTNetAsyncStartSetParamJson");
    QTest::newRow("null text") << "null" << 1 << 0 << QByteArray();
    QTest::newRow("text that is not JSON") << "{\"Async\":" << 1 << 0 << QByteArray();
}

void tst_JsonPage::setKinds()
{
    QFETCH(QString, request);
    QFETCH(int, deviceResult);
    QFETCH(int, expected);
    QFETCH(QByteArray, function);
    fakektnet::setJsonSetResult(deviceResult);
    JsonPage page;
    TestParamConnection device(4);
    page.connection = &device;
    QCOMPARE(page.setParam(request.toStdString()), expected);
    const QVector<fakektnet::Call> calls = fakektnet::calls();
    QCOMPARE(calls.size(), function.isEmpty() ? 0 : 1);
    if (function.isEmpty())
        return;
    QCOMPARE(calls.first().function, function);
    const JsonSetRecord record = setRecord(calls.first());
    QCOMPARE(record.paramId, 429);
    QCOMPARE(int(record.async), function == "KTNetAsyncStartSetParamJson" ? 1 : 0);
    QVERIFY(record.onDone != nullptr);
    QCOMPARE(calls.first().texts.value(0), request.toUtf8());
}

void tst_JsonPage::asyncSetBlocksItsConnectionUntilDone()
{
    JsonPage page;
    TestParamConnection device(4);
    page.connection = &device;
    QCOMPARE(page.setParam("{\"Async\":true}"), -1);
    QVERIFY(page.setPending(&device));
    QCOMPARE(page.setParam("{\"Async\":true}"), -3);
    QCOMPARE(page.setParam("null"), -3); // refused before the text is looked at
    QCOMPARE(fakektnet::calls().size(), 1);
    // Queries are not affected.
    QCOMPARE(QString::fromStdString(page.queryWithArg("{}")), QString("{}"));
    QVERIFY(fakektnet::deliverJsonDone("{\"data\":{\"result\":1}}", 0));
    QVERIFY(!page.setPending(&device));
    QCOMPARE(page.setParam("{}"), 1);
}

void tst_JsonPage::asyncStartRefusedLeavesPageFree()
{
    fakektnet::setJsonAsyncStartResult(0);
    JsonPage page;
    TestParamConnection device(4);
    page.connection = &device;
    QCOMPARE(page.setParam("{\"Async\":true}"), -2);
    QVERIFY(!page.setPending(&device));
    QCOMPARE(page.setParam("{}"), 1);
}

void tst_JsonPage::pendingSetBelongsToItsConnection()
{
    JsonPage page;
    TestParamConnection recorder(1), camera(2);
    page.connection = &recorder;
    QCOMPARE(page.setParam("{\"Async\":true}"), -1);
    page.connection = &camera;
    QCOMPARE(page.setParam("{\"Async\":true}"), -1);
    QCOMPARE(page.setParam("{}"), -3);
    page.connection = &recorder;
    QCOMPARE(page.setParam("{}"), -3);
}

void tst_JsonPage::loginEndClearsPendingSet()
{
    JsonPage page;
    TestParamConnection recorder(1), camera(2);
    page.connection = &recorder;
    QCOMPARE(page.setParam("{\"Async\":true}"), -1);
    page.connection = &camera;
    QCOMPARE(page.setParam("{\"Async\":true}"), -1);
    page.loginEnded(&recorder);
    QVERIFY(!page.setPending(&recorder));
    QVERIFY(page.setPending(&camera));
    page.connection = &recorder;
    QCOMPARE(page.setParam("{}"), 1);
}

void tst_JsonPage::completion_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("note");
    QTest::newRow("result copied up from data")
        << QByteArray("{\"data\":{\"result\":0},\"x\":1}")
        << "{\"Page\":429,\"ParamData\":{\"data\":{\"result\":0},\"result\":0,\"x\":1}}";
    QTest::newRow("reply without data gets a null result")
        << QByteArray("{\"x\":1}") << "{\"Page\":429,\"ParamData\":{\"result\":null,\"x\":1}}";
    QTest::newRow("data that is not an object") << QByteArray("{\"data\":5}")
                                                << "{\"Page\":429,\"ParamData\":{\"data\":5,\"result\":null}}";
    QTest::newRow("reply that is not an object passes as it is") << QByteArray("[1]")
                                                                << "{\"Page\":429,\"ParamData\":[1]}";
    QTest::newRow("reply that is not JSON")
        << QByteArray("{\"data\"") << "{\"Page\":429,\"ParamData\":\"JsonPage json parse err.\"}";
}

void tst_JsonPage::completion()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, note);
    JsonPage page;
    TestParamConnection device(4);
    page.connection = &device;
    QCOMPARE(page.setParam("{\"Async\":true}"), -1);
    QVERIFY(fakektnet::deliverJsonDone(reply));
    QCOMPARE(device.notes().size(), 1);
    QCOMPARE(std::get<0>(device.notes().first()), 35);
    QCOMPARE(std::get<1>(device.notes().first()), 5);
    QCOMPARE(text(std::get<2>(device.notes().first())), note);
}

void tst_JsonPage::completionReachesTheSettingConnection()
{
    JsonPage page;
    TestParamConnection recorder(1), camera(2);
    page.connection = &recorder;
    QCOMPARE(page.setParam("{\"Async\":true}"), -1);
    const KTNetHandle recorderSet = fakektnet::pendingJsonSets().value(0);
    // The page is called for another device in between.
    fakektnet::setJsonSetResult(1, "{\"sync\":1}");
    page.connection = &camera;
    QCOMPARE(page.setParam("{}"), 1);
    QCOMPARE(camera.notes().size(), 1); // the synchronous set's own completion
    QVERIFY(fakektnet::deliverJsonDone("{\"async\":1}", 1, recorderSet));
    QCOMPARE(recorder.notes().size(), 1);
    QCOMPARE(text(std::get<2>(recorder.notes().first())),
             QString("{\"Page\":429,\"ParamData\":{\"async\":1,\"result\":null}}"));
    QCOMPARE(camera.notes().size(), 1);
    QVERIFY(!page.setPending(&recorder));
}

void tst_JsonPage::completionDoesNotWaitForThePageLock()
{
    JsonPage page;
    TestParamConnection device(4);
    page.connection = &device;
    QCOMPARE(page.setParam("{\"Async\":true}"), -1);
    // Another call holds the page lock while the login's thread completes.
    const std::lock_guard<std::mutex> busy(page.pageLock());
    QVERIFY(fakektnet::deliverJsonDone("{}"));
    QVERIFY(!page.setPending(&device));
}

void tst_JsonPage::getParamAnswersErr()
{
    JsonPage page;
    TestParamConnection device(4);
    page.connection = &device;
    QCOMPARE(QString::fromStdString(page.getParam(false)), QString("err"));
    QCOMPARE(QString::fromStdString(page.getParam(true)), QString("err"));
    QVERIFY(fakektnet::calls().isEmpty());
}

QTEST_GUILESS_MAIN(tst_JsonPage)
#include "tst_jsonpage.moc"
