#include "comm/loginrequest.h"
#include "comm/loginstatusrules.h"

#include <QJsonDocument>
#include <QtTest>

#include <limits>

Q_DECLARE_METATYPE(LoginRequestFields)

// The login status rules of a device session without a session: what each
// status word of the device means, how repeated closes and lock-outs are
// taken, what a status report holds and what the login request asks for.
class tst_LoginStatusRules : public QObject
{
    Q_OBJECT
private slots:
    void statusWord_data();
    void statusWord();
    void codeRules_data();
    void codeRules();
    void losesConnection_data();
    void losesConnection();
    void closeCount_data();
    void closeCount();
    void lockoutRetryWait_data();
    void lockoutRetryWait();
    void secondsLeft_data();
    void secondsLeft();
    void loginReport_data();
    void loginReport();
    void specialDeviceId_data();
    void specialDeviceId();
    void flagValue_data();
    void flagValue();
    void connectionClosedLogRecord();
    void loginRequest_data();
    void loginRequest();
    void loginRequestIsTheSdkCompactForm();
};

void tst_LoginStatusRules::statusWord_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("code");
    QTest::newRow("connection closed") << "close" << 2;
    QTest::newRow("no connection: the same code") << "connect fail" << 2;
    QTest::newRow("failed logins or a block") << "login_failed_or_block" << 16;
    QTest::newRow("unknown error") << "unknown error" << 3;
    QTest::newRow("user logged in elsewhere") << "user logined" << 4;
    QTest::newRow("wrong user or password") << "user or password error" << 5;
    QTest::newRow("no right") << "user no right" << 6;
    QTest::newRow("address filter") << "ip filter" << 7;
    QTest::newRow("too many users") << "max user" << 8;
    QTest::newRow("user disabled") << "user disabled" << 9;
    QTest::newRow("password must change") << "force change password" << 10;
    QTest::newRow("browser closed by force") << "force close brower" << 11;
    QTest::newRow("address locked out") << "forbidden ip" << 12;
    QTest::newRow("P2P link") << "p2p mode" << 13;
    QTest::newRow("relay link") << "relay mode" << 14;
    QTest::newRow("connecting") << "connecting" << 0;
    QTest::newRow("bad parameter") << "illegal_param" << 17;
    QTest::newRow("LAN link") << "lan mode" << 18;
    QTest::newRow("success is no status word") << "success" << -1;
    QTest::newRow("words are case-sensitive") << "Close" << -1;
    QTest::newRow("empty word") << "" << -1;
}

void tst_LoginStatusRules::statusWord()
{
    QFETCH(QString, word);
    QFETCH(int, code);
    QCOMPARE(LoginStatusRules::codeOfStatus(word), code);
}

void tst_LoginStatusRules::codeRules_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("refusal");
    QTest::addColumn<bool>("logsOut");
    QTest::addColumn<bool>("lockout");
    QTest::addColumn<int>("textId");
    QTest::addColumn<int>("noticeId");
    QTest::newRow("connecting")          << 0  << false << false << false << false << 66   << -1;
    QTest::newRow("logged in")           << 1  << true  << false << false << false << 68   << -1;
    QTest::newRow("closed: out of reach, no refusal") << 2 << false << false << false << false << 67 << 500;
    QTest::newRow("unknown error")       << 3  << false << false << false << false << 63   << -1;
    QTest::newRow("logged in elsewhere: refused, stays") << 4 << false << true << false << false << 301 << -1;
    QTest::newRow("wrong password")      << 5  << false << true  << true  << false << 305  << 495;
    QTest::newRow("no right")            << 6  << false << true  << true  << false << 316  << 496;
    QTest::newRow("address filter: refused, stays") << 7 << false << true << false << false << 64 << -1;
    QTest::newRow("too many users")      << 8  << false << true  << true  << false << 290  << 497;
    QTest::newRow("user disabled")       << 9  << false << true  << true  << false << 304  << 498;
    QTest::newRow("password must change") << 10 << false << true << false << false << 95   << -1;
    QTest::newRow("browser closed")      << 11 << false << true  << true  << false << 126  << -1;
    QTest::newRow("address locked out")  << 12 << false << true  << true  << true  << 1302 << 499;
    QTest::newRow("P2P link")            << 13 << true  << false << false << false << 172  << -1;
    QTest::newRow("relay link")          << 14 << true  << false << false << false << 174  << -1;
    QTest::newRow("first password")      << 15 << false << false << false << false << 1845 << -1;
    QTest::newRow("blocked")             << 16 << false << true  << true  << true  << 1900 << 1850;
    QTest::newRow("bad parameter")       << 17 << false << true  << false << false << 1905 << -1;
    QTest::newRow("LAN link")            << 18 << true  << false << false << false << 1906 << -1;
    QTest::newRow("past the table: the text of 0") << 19 << false << false << false << false << 66 << -1;
    QTest::newRow("no status: the text of 0") << -1 << false << false << false << false << 66 << -1;
}

void tst_LoginStatusRules::codeRules()
{
    QFETCH(int, code);
    QFETCH(bool, online);
    QFETCH(bool, refusal);
    QFETCH(bool, logsOut);
    QFETCH(bool, lockout);
    QFETCH(int, textId);
    QFETCH(int, noticeId);
    QCOMPARE(LoginStatusRules::isOnline(code), online);
    // Online but not logged in is a link through P2P, relay or LAN.
    QCOMPARE(LoginStatusRules::isLinkedMode(code), online && code != 1);
    QCOMPARE(LoginStatusRules::isRefusal(code), refusal);
    QCOMPARE(LoginStatusRules::logsOut(code), logsOut);
    QCOMPARE(LoginStatusRules::isLockout(code), lockout);
    QCOMPARE(LoginStatusRules::textId(code), textId);
    QCOMPARE(LoginStatusRules::textTakesLockFigures(code), code == 12);
    QCOMPARE(LoginStatusRules::deviceLoginNoticeId(code), noticeId);
}

void tst_LoginStatusRules::losesConnection_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("lost");
    QTest::newRow("closed") << "close" << true;
    QTest::newRow("no connection") << "connect fail" << true;
    QTest::newRow("failed logins or a block") << "login_failed_or_block" << true;
    QTest::newRow("address locked out: the device answers") << "forbidden ip" << false;
    QTest::newRow("wrong password: the device answers") << "user or password error" << false;
    QTest::newRow("connecting") << "connecting" << false;
}

void tst_LoginStatusRules::losesConnection()
{
    QFETCH(QString, word);
    QFETCH(bool, lost);
    QCOMPARE(LoginStatusRules::losesConnection(word), lost);
}

void tst_LoginStatusRules::closeCount_data()
{
    // One letter a word: y when the word is taken as the status.
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("reported");
    QTest::addColumn<int>("count");
    const QString close = QStringLiteral("close");
    QTest::newRow("the third close in a row counts")
        << QStringList{close, close, close} << "nny" << 0;
    QTest::newRow("a fourth close starts a new count")
        << QStringList{close, close, close, close} << "nnyn" << 1;
    QTest::newRow("connecting leaves the count")
        << QStringList{close, "connecting", close, close} << "nyny" << 0;
    QTest::newRow("another word starts it again")
        << QStringList{close, close, "forbidden ip", close, close} << "nnynn" << 2;
    QTest::newRow("words that are no close always count")
        << QStringList{"connect fail", "max user"} << "yy" << 0;
}

void tst_LoginStatusRules::closeCount()
{
    QFETCH(QStringList, words);
    QFETCH(QString, reported);
    QFETCH(int, count);
    int kept = 0;
    QString seen;
    for (const QString &word : words) {
        const LoginStatusRules::CloseCount step = LoginStatusRules::countClose(word, kept);
        kept = step.count;
        seen += step.reported ? QLatin1Char('y') : QLatin1Char('n');
    }
    QCOMPARE(seen, reported);
    QCOMPARE(kept, count);
}

void tst_LoginStatusRules::lockoutRetryWait_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("remainSeconds");
    QTest::addColumn<int>("perSecondMs");
    QTest::addColumn<int>("withoutMs");
    QTest::addColumn<int>("waitMs");
    QTest::newRow("reported lock-out: half a second past it") << 12 << 30 << 1000 << 60000 << 30500;
    QTest::newRow("one second left") << 12 << 1 << 1000 << 60000 << 1500;
    QTest::newRow("none reported: the wait without") << 12 << -1 << 1000 << 60000 << 60000;
    QTest::newRow("passed: the wait without") << 12 << 0 << 1000 << 60000 << 60000;
    QTest::newRow("a block has no reported end") << 16 << 30 << 1000 << 60000 << 60000;
    QTest::newRow("shortened timings") << 12 << 3 << 10 << 500 << 35;
    QTest::newRow("bounded to an int") << 12 << 3000000 << 1000 << 60000 << std::numeric_limits<int>::max();
}

void tst_LoginStatusRules::lockoutRetryWait()
{
    QFETCH(int, code);
    QFETCH(int, remainSeconds);
    QFETCH(int, perSecondMs);
    QFETCH(int, withoutMs);
    QFETCH(int, waitMs);
    QCOMPARE(LoginStatusRules::lockoutRetryWaitMs(code, remainSeconds, perSecondMs, withoutMs), waitMs);
}

void tst_LoginStatusRules::secondsLeft_data()
{
    QTest::addColumn<int>("ms");
    QTest::addColumn<int>("seconds");
    QTest::newRow("nothing left") << 0 << 0;
    QTest::newRow("a moment is a second") << 1 << 1;
    QTest::newRow("whole second") << 1000 << 1;
    QTest::newRow("just past rounds up") << 1001 << 2;
    QTest::newRow("a minute") << 59999 << 60;
}

void tst_LoginStatusRules::secondsLeft()
{
    QFETCH(int, ms);
    QFETCH(int, seconds);
    QCOMPARE(LoginStatusRules::secondsLeft(ms), seconds);
}

void tst_LoginStatusRules::loginReport_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("vpg");
    QTest::addColumn<bool>("hasInfo");
    QTest::addColumn<bool>("hasChannelStates");
    QTest::addColumn<bool>("awaits");
    const QString channels = QStringLiteral(R"("{\"result\":\"success\"}")");
    QTest::newRow("a plain status") << R"({"status":"forbidden ip"})" << "forbidden ip" << "" << false << false
                                    << false;
    QTest::newRow("device id in hex") << R"({"status":"success","vid":43590,"pid":13107,"gid":13107})"
                                      << "success" << "aa46_3333_3333" << false << false << false;
    QTest::newRow("no id without all three") << R"({"status":"close","vid":1,"pid":2})" << "close" << ""
                                             << false << false << false;
    QTest::newRow("a null part is none") << R"({"status":"close","vid":1,"pid":2,"gid":null})" << "close" << ""
                                         << false << false << false;
    QTest::newRow("HTTP API success before its channel states")
        << R"({"status":"success","info":{"ip":"10.0.0.9"}})" << "success" << "" << true << false << true;
    QTest::newRow("HTTP API success with its channel states")
        << QStringLiteral(R"({"status":"success","info":{"ip":"10.0.0.9","channel_info":%1}})").arg(channels)
        << "success" << "" << true << true << false;
    QTest::newRow("HTTP API refusal waits for nothing")
        << R"({"status":"user or password error","info":{"ip":"10.0.0.9"}})" << "user or password error" << ""
        << true << false << false;
    QTest::newRow("channel states that are no JSON") << R"({"status":"success","info":{"channel_info":"x"}})"
                                                     << "success" << "" << true << false << true;
    QTest::newRow("not JSON") << "status=close" << "" << "" << false << false << false;
}

void tst_LoginStatusRules::loginReport()
{
    QFETCH(QString, text);
    QFETCH(QString, status);
    QFETCH(QString, vpg);
    QFETCH(bool, hasInfo);
    QFETCH(bool, hasChannelStates);
    QFETCH(bool, awaits);
    const LoginStatusRules::LoginReport report = LoginStatusRules::parseLoginReport(text);
    QCOMPARE(report.status, status);
    QCOMPARE(report.vpg, vpg);
    QCOMPARE(!report.info.isEmpty(), hasInfo);
    QCOMPARE(!report.channelStates.isEmpty(), hasChannelStates);
    QCOMPARE(report.awaitsChannelStates(), awaits);
}

void tst_LoginStatusRules::specialDeviceId_data()
{
    QTest::addColumn<QString>("vpg");
    QTest::addColumn<bool>("special");
    QTest::newRow("listed") << "aa46_3333_3333" << true;
    QTest::newRow("any letter case") << "AA46_4444_4444" << true;
    QTest::newRow("listed in capitals, read in hex") << "aa46_a119_a119" << true;
    QTest::newRow("one digit off") << "aa46_3333_3334" << false;
    QTest::newRow("no id") << "" << false;
}

void tst_LoginStatusRules::specialDeviceId()
{
    QFETCH(QString, vpg);
    QFETCH(bool, special);
    QCOMPARE(LoginStatusRules::isSpecialDeviceId(vpg), special);
}

void tst_LoginStatusRules::flagValue_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("flag");
    QTest::newRow("true") << QJsonValue(true) << true;
    QTest::newRow("false") << QJsonValue(false) << false;
    QTest::newRow("1") << QJsonValue(1) << true;
    QTest::newRow("0") << QJsonValue(0) << false;
    QTest::newRow("any other number") << QJsonValue(-2) << true;
    QTest::newRow("text is no flag") << QJsonValue(QStringLiteral("1")) << false;
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false;
}

void tst_LoginStatusRules::flagValue()
{
    QFETCH(QJsonValue, value);
    QFETCH(bool, flag);
    QCOMPARE(LoginStatusRules::flagValue(value), flag);
}

void tst_LoginStatusRules::connectionClosedLogRecord()
{
    QCOMPARE(LoginStatusRules::connectionClosedLogRecord(),
             QByteArray("{\"logInfo\":{\"MainType\":6,\"Operation\":19,\"SubType\":0}}\n"));
}

void tst_LoginStatusRules::loginRequest_data()
{
    QTest::addColumn<LoginRequestFields>("fields");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("p2pType");
    QTest::addColumn<QString>("oem");
    QTest::addColumn<bool>("httpCheck");

    LoginRequestFields base;
    base.oemTypes = QStringList{QStringLiteral("default"), QStringLiteral("oemA")};
    base.p2pTypes = QStringList{QStringLiteral("none"), QStringLiteral("ddns"), QStringLiteral("kt")};
    base.address = QStringLiteral("192.168.001.010");
    base.p2pId = QStringLiteral("P2P-1");

    QTest::newRow("address login without leading zeros") << base << "192.168.1.10" << "none" << "default" << true;
    LoginRequestFields fields = base;
    fields.address = QStringLiteral("cam.example.net");
    QTest::newRow("a host name as it is") << fields << "cam.example.net" << "none" << "default" << true;
    fields = base;
    fields.loginType = 2;
    QTest::newRow("id login: the P2P id") << fields << "P2P-1" << "kt" << "default" << true;
    fields.idText = QStringLiteral("REAL-ID");
    QTest::newRow("id login: the id given instead") << fields << "REAL-ID" << "kt" << "default" << true;
    fields = base;
    fields.loginType = 6;
    QTest::newRow("type past the table: the first P2P type") << fields << "P2P-1" << "none" << "default" << true;
    fields = base;
    fields.oemType = 1;
    QTest::newRow("oem word of the build") << fields << "192.168.1.10" << "none" << "oemA" << true;
    fields.oemType = 5;
    QTest::newRow("oem past the table: default") << fields << "192.168.1.10" << "none" << "default" << true;
    fields = base;
    fields.enableHttpCheck = false;
    QTest::newRow("HTTP check off") << fields << "192.168.1.10" << "none" << "default" << false;
    fields.forceHttpCheck = true;
    QTest::newRow("HTTP check forced") << fields << "192.168.1.10" << "none" << "default" << true;
    fields.factoryType = 1;
    QTest::newRow("no HTTP check of another maker's device") << fields << "192.168.1.10" << "none"
                                                             << "default" << false;
}

void tst_LoginStatusRules::loginRequest()
{
    QFETCH(LoginRequestFields, fields);
    QFETCH(QString, target);
    QFETCH(QString, p2pType);
    QFETCH(QString, oem);
    QFETCH(bool, httpCheck);
    const LoginRequestText request = buildLoginRequest(fields);
    QCOMPARE(request.target, target);
    QCOMPARE(request.p2pType, p2pType);
    const QJsonObject json = QJsonDocument::fromJson(request.json).object();
    QCOMPARE(json.value(QStringLiteral("ip or id")).toString(), target);
    QCOMPARE(json.value(QStringLiteral("p2p type")).toString(), p2pType);
    QCOMPARE(json.value(QStringLiteral("oem type")).toString(), oem);
    QCOMPARE(json.value(QStringLiteral("enable_http_check")).toBool(), httpCheck);
}

void tst_LoginStatusRules::loginRequestIsTheSdkCompactForm()
{
    LoginRequestFields fields;
    fields.oemTypes = QStringList{QStringLiteral("default")};
    fields.p2pTypes = QStringList{QStringLiteral("none")};
    fields.user = QStringLiteral("admin");
    fields.password = QStringLiteral("pässwort");
    fields.address = QStringLiteral("10.0.0.9");
    fields.mediaPort = 9000;
    fields.ddnsServer = QStringLiteral("ddns.example");
    QCOMPARE(buildLoginRequest(fields).json,
             QStringLiteral("{\"ddns id server addr\":\"ddns.example\",\"enable_http_check\":true,"
                            "\"ip or id\":\"10.0.0.9\",\"media port\":9000,\"oem type\":\"default\","
                            "\"p2p type\":\"none\",\"password\":\"pässwort\",\"user\":\"admin\"}\n")
                 .toUtf8());
}

QTEST_APPLESS_MAIN(tst_LoginStatusRules)
#include "tst_loginstatusrules.moc"
