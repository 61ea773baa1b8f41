// The simulator's own device passwords over HTTP, as a plain HTTP client
// meets them: the probe, the rules and keys, the first password (plain and
// encrypted), the recovery means and the reset through each of them, and the
// SDK login that asks for a first password until one is set.
#include "protocolclient.h"

#include "support/answerhash.h"
#include "support/devsimprocess.h"

#include <curvebox/curvebox.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QtTest>

namespace {

const char kFactoryPassword[] = "factory";
const char kNvrPassword[] = "Store#Room42";
const char kSuperCode[] = "SC-2024-0077";
const int kIterations = 2000;

struct HttpAnswer
{
    int status = 0;
    QJsonObject body;
};

// A key pair of the client's side.
class ClientKey
{
public:
    ClientKey() : m_context(createCurvebox()), m_public(getPublicKey(m_context, true)) {}
    ~ClientKey() { destroyCurvebox(m_context); }
    ClientKey(const ClientKey &) = delete;
    ClientKey &operator=(const ClientKey &) = delete;

    QString publicKey() const { return QString::fromStdString(m_public); }
    QString seal(const QString &deviceKey, const QString &plain) const
    {
        std::string out;
        if (!encrypt(m_context, deviceKey.toStdString(), plain.toUtf8().toStdString(), out, true))
            return QString();
        return QString::fromStdString(out);
    }

private:
    void *m_context;
    std::string m_public;
};

QJsonObject versioned(const QJsonObject &data)
{
    return QJsonObject{{"version", "1.0"}, {"data", data}};
}

} // namespace

class tst_DevsimPassword : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void probeAndRulesAnswerWithoutASession_data();
    void probeAndRulesAnswerWithoutASession();
    void sdkLoginAsksForAFirstPassword();
    void encryptedFirstPasswordRefusals_data();
    void encryptedFirstPasswordRefusals();
    void encryptedFirstPasswordIsTheNewLogin();
    void plainFirstPassword();
    void recoveryMeansNeedASession();
    void recoverySetThenResetByEachMeans_data();
    void recoverySetThenResetByEachMeans();
    void noSecretInTheRequestListOrState();

private:
    HttpAnswer post(const QString &device, const QString &path, const QJsonObject &body,
                    const QByteArray &token = QByteArray(), const QByteArray &cookie = QByteArray());
    // The device's newest public key and its sequence number.
    bool deviceKey(const QString &device, QString &key, int &seq);
    QJsonObject sealedPassword(const QString &device, const ClientKey &client, const QString &password);
    int sdkLoginStatus(const QString &device, const QString &password);

    DevsimProcess m_devsim;
    QNetworkAccessManager m_http;
    ProtocolClient m_nvrSession; // holds the web session of the recovery set-up
    QByteArray m_token;
    QByteArray m_cookie;
    QString m_certificate;
    QString m_nvrPassword = QString::fromLatin1(kNvrPassword);
};

void tst_DevsimPassword::initTestCase()
{
    const QJsonObject rules{{"min_length", 8},
                            {"max_length", 16},
                            {"character_combinations_num", 3},
                            {"character_combinations", QJsonArray{"alpha", "ALPHA", "digit", "special"}},
                            {"special", "#!"},
                            {"not_same_username", true},
                            {"deny_password", QJsonArray{"Admin#123"}}};
    const QJsonArray factory{DevsimProcess::user("admin", kFactoryPassword)};
    const QJsonObject cam{{"id", "cam"}, {"class", "ipc"}, {"activated", false}, {"password_rules", rules},
                          {"users", factory}};
    const QJsonObject plain{{"id", "plain"}, {"class", "ipc"}, {"first_login", true}, {"password_enc", false},
                            {"password_rules", rules}, {"users", factory}};
    const QJsonObject nvr{{"id", "nvr"},
                          {"class", "nvr"},
                          {"channels", 4},
                          {"password_rules", rules},
                          {"recovery", QJsonObject{{"super_code", kSuperCode},
                                                   {"iterations", kIterations},
                                                   {"answer_min_len", 2},
                                                   {"answer_max_len", 20}}},
                          {"users", QJsonArray{DevsimProcess::user("admin", kNvrPassword)}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{cam, plain, nvr}}}), qPrintable(m_devsim.errorText()));
}

HttpAnswer tst_DevsimPassword::post(const QString &device, const QString &path, const QJsonObject &body,
                                    const QByteArray &token, const QByteArray &cookie)
{
    QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_devsim.httpPort(device)).arg(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    if (!token.isEmpty())
        request.setRawHeader("X-csrftoken", token);
    if (!cookie.isEmpty())
        request.setRawHeader("Cookie", cookie);
    QNetworkReply *reply = m_http.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(30000);
    HttpAnswer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return answer;
}

bool tst_DevsimPassword::deviceKey(const QString &device, QString &key, int &seq)
{
    const HttpAnswer answer = post(device, "/API/Login/TransKey/Get",
                                   versioned(QJsonObject{{"type", QJsonArray{"base_x_public"}}}));
    const QJsonObject first = answer.body.value("data").toObject().value("Key_lists").toArray().at(0).toObject();
    key = first.value("key").toString();
    seq = first.value("seq").toInt(-1);
    return answer.status == 200 && key.size() == 45 && key.startsWith('0') && seq > 0;
}

QJsonObject tst_DevsimPassword::sealedPassword(const QString &device, const ClientKey &client, const QString &password)
{
    QString key;
    int seq = 0;
    if (!deviceKey(device, key, seq))
        return QJsonObject();
    return QJsonObject{{"cipher", client.seal(key, password)}, {"seq", seq}, {"peer_key", client.publicKey()}};
}

int tst_DevsimPassword::sdkLoginStatus(const QString &device, const QString &password)
{
    ProtocolClient client;
    if (!client.connectTo(m_devsim.devicePort(device)))
        return -1;
    return client.login("admin", password).value("status").toInt(-1);
}

void tst_DevsimPassword::probeAndRulesAnswerWithoutASession_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("member"); // of "data", as "a/b"
    QTest::addColumn<QJsonValue>("value");
    QTest::newRow("first login of a new camera") << "cam" << "/API/Login/Range" << "first_login_flag" << QJsonValue(true);
    QTest::newRow("an activated recorder") << "nvr" << "/API/Login/Range" << "first_login_flag" << QJsonValue(false);
    QTest::newRow("encrypted passwords") << "cam" << "/API/Login/Range" << "password_enc" << QJsonValue(true);
    QTest::newRow("plain passwords") << "plain" << "/API/Login/Range" << "password_enc" << QJsonValue(false);
    QTest::newRow("recovery supported") << "nvr" << "/API/Login/Range" << "support_recover_password" << QJsonValue(true);
    QTest::newRow("no means held yet") << "nvr" << "/API/Login/Range" << "use_recover_password" << QJsonValue(false);
    QTest::newRow("password limits") << "cam" << "/API/Login/Range" << "password/min_len" << QJsonValue(8);
    QTest::newRow("rules: classes") << "cam" << "/API/AccountRules/Get" << "password/character_combinations_num"
                                    << QJsonValue(3);
    QTest::newRow("rules: special set") << "cam" << "/API/AccountRules/Get" << "password/special" << QJsonValue("#!");
    QTest::newRow("reset range: nothing held") << "nvr" << "/API/RecoverPassword/Authorization/Range"
                                               << "mode/items" << QJsonValue(QJsonArray());
}

void tst_DevsimPassword::probeAndRulesAnswerWithoutASession()
{
    QFETCH(QString, device);
    QFETCH(QString, path);
    QFETCH(QString, member);
    QFETCH(QJsonValue, value);
    const HttpAnswer answer = post(device, path, QJsonObject());
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.body.value("result").toString(), QString("success"));
    QJsonObject at = answer.body.value("data").toObject();
    const QStringList parts = member.split('/');
    for (int i = 0; i + 1 < parts.size(); ++i)
        at = at.value(parts.at(i)).toObject();
    QCOMPARE(at.value(parts.last()), value);
    // Other paths still need a session.
    QCOMPARE(post(device, "/API/SystemInfo/Base/Get", QJsonObject()).status, 401);
}

void tst_DevsimPassword::sdkLoginAsksForAFirstPassword()
{
    ProtocolClient client;
    QVERIFY(client.connectTo(m_devsim.devicePort("cam")));
    const QJsonObject reply = client.login("admin", kFactoryPassword);
    QCOMPARE(reply.value("status").toInt(), int(devsim::LoginFirstPassword));
    // Served on with a web session, through which the first password goes.
    QVERIFY(!reply.value("http").toObject().value("token").toString().isEmpty());
    QCOMPARE(reply.value("http").toObject().value("password_enc").toBool(), true);
    QCOMPARE(sdkLoginStatus("cam", "wrong"), int(devsim::LoginBadUserOrPassword));
    QCOMPARE(sdkLoginStatus("nvr", m_nvrPassword), int(devsim::LoginOk));
}

void tst_DevsimPassword::encryptedFirstPasswordRefusals_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("password");
    QTest::newRow("too short") << "" << "Ab#1";
    QTest::newRow("too few kinds of characters") << "" << "abcdefgh12";
    QTest::newRow("the user name") << "" << "admin";
    QTest::newRow("on the deny list") << "" << "Admin#123";
    QTest::newRow("an unknown key sequence") << "seq" << "Gate#Cam2024";
    QTest::newRow("sealed for another key") << "other key" << "Gate#Cam2024";
    QTest::newRow("no cipher") << "empty" << "Gate#Cam2024";
    QTest::newRow("the plain form") << "plain" << "Gate#Cam2024";
}

void tst_DevsimPassword::encryptedFirstPasswordRefusals()
{
    QFETCH(QString, fault);
    QFETCH(QString, password);
    ClientKey client;
    QJsonObject sealed = sealedPassword("cam", client, password);
    QVERIFY(!sealed.isEmpty());
    if (fault == "seq") {
        sealed.insert("seq", sealed.value("seq").toInt() + 100);
    } else if (fault == "other key") {
        ClientKey stranger;
        sealed.insert("peer_key", stranger.publicKey());
    } else if (fault == "empty") {
        sealed.insert("cipher", "");
    }
    const QJsonObject data = fault == "plain"
        ? QJsonObject{{"password", password}, {"confirm_password", password}}
        : QJsonObject{{"base_enc_password", sealed}};
    const HttpAnswer answer = post("cam", "/API/FirstLogin/Password/Set", versioned(data));
    QCOMPARE(answer.status, 200);
    QVERIFY(answer.body.value("result").toString() != "success");
    QVERIFY(!answer.body.value("reason").toString().isEmpty());
    QCOMPARE(m_devsim.control(QJsonObject{{"cmd", "password"}, {"device", "cam"}}).value("first_login").toBool(), true);
    QCOMPARE(sdkLoginStatus("cam", kFactoryPassword), int(devsim::LoginFirstPassword));
}

void tst_DevsimPassword::encryptedFirstPasswordIsTheNewLogin()
{
    ClientKey client;
    // An earlier key of the device still opens the password sealed for it.
    const QJsonObject sealed = sealedPassword("cam", client, "Gate#Cam2024");
    QString later;
    int laterSeq = 0;
    QVERIFY(deviceKey("cam", later, laterSeq));
    const HttpAnswer answer =
        post("cam", "/API/FirstLogin/Password/Set", versioned(QJsonObject{{"base_enc_password", sealed}}));
    QCOMPARE(answer.body.value("result").toString(), QString("success"));
    QCOMPARE(sdkLoginStatus("cam", "Gate#Cam2024"), int(devsim::LoginOk));
    QCOMPARE(sdkLoginStatus("cam", kFactoryPassword), int(devsim::LoginBadUserOrPassword));
    const QJsonObject state = m_devsim.control(QJsonObject{{"cmd", "password"}, {"device", "cam"}});
    QCOMPARE(state.value("first_login").toBool(), false);
    QCOMPARE(state.value("activated").toBool(), true);
    // Only the first password goes this way.
    const HttpAnswer again = post("cam", "/API/FirstLogin/Password/Set",
                                  versioned(QJsonObject{{"base_enc_password", sealedPassword("cam", client, "Other#Cam2024")}}));
    QVERIFY(again.body.value("result").toString() != "success");
    QCOMPARE(sdkLoginStatus("cam", "Gate#Cam2024"), int(devsim::LoginOk));
}

void tst_DevsimPassword::plainFirstPassword()
{
    const HttpAnswer differ = post("plain", "/API/FirstLogin/Password/Set",
                                   versioned(QJsonObject{{"password", "Yard#Cam2024"}, {"confirm_password", "Yard#Cam2025"}}));
    QVERIFY(differ.body.value("result").toString() != "success");
    const HttpAnswer set = post("plain", "/API/FirstLogin/Password/Set",
                                versioned(QJsonObject{{"password", "Yard#Cam2024"}, {"confirm_password", "Yard#Cam2024"}}));
    QCOMPARE(set.body.value("result").toString(), QString("success"));
    QCOMPARE(sdkLoginStatus("plain", "Yard#Cam2024"), int(devsim::LoginOk));
}

void tst_DevsimPassword::recoveryMeansNeedASession()
{
    QCOMPARE(post("nvr", "/API/RecoverPassword/Set", versioned(QJsonObject{{"super_pwd_flag", true}})).status, 401);
    QCOMPARE(post("nvr", "/API/RecoverPassword/Certificate/Export", versioned(QJsonObject())).status, 401);

    // The set-up, as after a first password: through the login's session.
    QVERIFY(m_nvrSession.connectTo(m_devsim.devicePort("nvr")));
    const QJsonObject http = m_nvrSession.login("admin", m_nvrPassword).value("http").toObject();
    m_token = http.value("token").toString().toLatin1();
    m_cookie = http.value("cookie").toString().toLatin1();
    QVERIFY(!m_token.isEmpty());

    const HttpAnswer range = post("nvr", "/API/RecoverPassword/Range", QJsonObject(), m_token, m_cookie);
    const QJsonObject options = range.body.value("data").toObject();
    QVERIFY(options.contains("answer_flag"));
    QVERIFY(options.contains("certificate_flag"));
    QVERIFY(options.contains("super_pwd_flag"));
    QCOMPARE(options.value("questions").toObject().value("items").toArray().at(0).toObject().value("items").toArray().size(), 15);

    const HttpAnswer exported = post("nvr", "/API/RecoverPassword/Certificate/Export", versioned(QJsonObject()),
                                     m_token, m_cookie);
    m_certificate = exported.body.value("data").toObject().value("certificate").toString();
    QVERIFY(!m_certificate.isEmpty());

    ClientKey client;
    QString key;
    int seq = 0;
    QVERIFY(deviceKey("nvr", key, seq));
    const QStringList answers{"Rex", "Lisbon", "Blue"};
    QJsonArray ciphers;
    for (const QString &answer : answers)
        ciphers.append(client.seal(key, answer));
    const QJsonObject setup{{"answer_flag", true},
                            {"email_flag", false},
                            {"certificate_flag", true},
                            {"super_pwd_flag", true},
                            {"questions", QJsonArray{3, 7, 11}},
                            {"enc_answers", QJsonObject{{"seq", seq}, {"peer_key", client.publicKey()}, {"cipher", ciphers}}}};
    // An answer outside the device's lengths refuses the whole set-up.
    QJsonObject tooLong = setup;
    QJsonArray tooLongCiphers = ciphers;
    tooLongCiphers.replace(1, client.seal(key, QString(21, 'x')));
    tooLong.insert("enc_answers", QJsonObject{{"seq", seq}, {"peer_key", client.publicKey()}, {"cipher", tooLongCiphers}});
    QVERIFY(post("nvr", "/API/RecoverPassword/Set", versioned(tooLong), m_token, m_cookie).body.value("result").toString()
            != "success");
    const HttpAnswer set = post("nvr", "/API/RecoverPassword/Set", versioned(setup), m_token, m_cookie);
    QCOMPARE(set.body.value("result").toString(), QString("success"));

    const QJsonObject state = m_devsim.control(QJsonObject{{"cmd", "password"}, {"device", "nvr"}});
    QCOMPARE(state.value("recovery").toObject().value("modes").toArray(),
             QJsonArray({"Answer", "Certificate", "SuperPwd"}));
    QCOMPARE(post("nvr", "/API/Login/Range", QJsonObject()).body.value("data").toObject().value("use_recover_password"),
             QJsonValue(true));
}

void tst_DevsimPassword::recoverySetThenResetByEachMeans_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("right");
    QTest::addColumn<QString>("newPassword");
    QTest::newRow("answers, one wrong") << "Answer" << false << "Reset#One1";
    QTest::newRow("answers") << "Answer" << true << "Reset#One1";
    QTest::newRow("certificate, another text") << "Certificate" << false << "Reset#Two2";
    QTest::newRow("certificate as exported") << "Certificate" << true << "Reset#Two2";
    QTest::newRow("super code, wrong") << "SuperPwd" << false << "Reset#Three3";
    QTest::newRow("super code") << "SuperPwd" << true << "Reset#Three3";
}

void tst_DevsimPassword::recoverySetThenResetByEachMeans()
{
    QFETCH(QString, mode);
    QFETCH(bool, right);
    QFETCH(QString, newPassword);
    QVERIFY(!m_certificate.isEmpty()); // the set-up ran

    // The reset asks as for a found device: no session.
    const HttpAnswer range = post("nvr", "/API/RecoverPassword/Authorization/Range", QJsonObject());
    QVERIFY(range.body.value("data").toObject().value("mode").toObject().value("items").toArray().contains(mode));
    const HttpAnswer held = post("nvr", "/API/RecoverPassword/Authorization/Get", QJsonObject());
    QCOMPARE(held.body.value("data").toObject().value("questions").toArray(), QJsonArray({3, 7, 11}));
    const HttpAnswer saltReply = post("nvr", "/API/Login/TransKey/Get",
                                      versioned(QJsonObject{{"type", QJsonArray{"base_salt"}}}));
    const QJsonObject saltEntry = saltReply.body.value("data").toObject().value("Key_lists").toArray().at(0).toObject();
    const QByteArray salt = QByteArray::fromBase64(saltEntry.value("key").toString().toLatin1());
    QCOMPARE(salt.size(), 32);
    QCOMPARE(saltEntry.value("iter").toInt(), kIterations);

    ClientKey client;
    QJsonObject data{{"mode", mode}, {"base_enc_password", sealedPassword("nvr", client, newPassword)}};
    if (mode == "Answer") {
        const QStringList answers{"Rex", right ? "Lisbon" : "Porto", "Blue"};
        QJsonArray hashes;
        for (const QString &answer : answers)
            hashes.append(deviceAnswerHash(answer, salt, saltEntry.value("iter").toInt()));
        QCOMPARE(hashes.at(0).toString().size(), 44);
        data.insert("enc_answers", QJsonObject{{"seq", saltEntry.value("seq").toInt()}, {"cipher", hashes}});
    } else if (mode == "Certificate") {
        // The client sends the file's first line with its line end.
        data.insert("certificate", right ? m_certificate + "\n" : m_certificate.left(10) + "\n");
    } else {
        data.insert("super_pwd", right ? QString(kSuperCode) : QString("SC-2024-0078"));
    }
    const HttpAnswer answer = post("nvr", "/API/RecoverPassword/Authorization/Set", versioned(data));
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.body.value("result").toString() == "success", right);
    if (!right) {
        QCOMPARE(sdkLoginStatus("nvr", m_nvrPassword), int(devsim::LoginOk));
        return;
    }
    QCOMPARE(sdkLoginStatus("nvr", newPassword), int(devsim::LoginOk));
    QCOMPARE(sdkLoginStatus("nvr", m_nvrPassword), int(devsim::LoginBadUserOrPassword));
    m_nvrPassword = newPassword;
}

void tst_DevsimPassword::noSecretInTheRequestListOrState()
{
    const QJsonArray nvrRequests = m_devsim.httpRequests("nvr");
    QVERIFY(nvrRequests.size() > 10);
    QByteArray listed = QJsonDocument(nvrRequests).toJson() + QJsonDocument(m_devsim.httpRequests("cam")).toJson()
        + QJsonDocument(m_devsim.httpRequests("plain")).toJson();
    for (const char *device : {"nvr", "cam", "plain"})
        listed += QJsonDocument(m_devsim.control(QJsonObject{{"cmd", "password"}, {"device", device}})).toJson();
    for (const QByteArray &secret : {QByteArray("Gate#Cam2024"), QByteArray("Reset#One1"), QByteArray("Lisbon"),
                                    QByteArray(kSuperCode), m_certificate.left(16).toLatin1(),
                                    QByteArray("Yard#Cam2024")})
        QVERIFY2(!listed.contains(secret), secret.constData());
}

QTEST_MAIN(tst_DevsimPassword)
#include "tst_devsimpassword.moc"
