#include "curvebox/curvebox.h"
#include "services/devicepassword/devicepasswordpolicy.h"
#include "services/devicepassword/devicepasswordrequests.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// The devices' password requests as they go on the wire: paths, bodies and
// the key entry of a key reply.
class tst_DevicePasswordRequests : public QObject
{
    Q_OBJECT

private slots:
    void paths_data();
    void paths();
    void lanUrl_data();
    void lanUrl();
    void bodies_data();
    void bodies();
    void setBodies();
    void sealedFirstLoginCarriesItsKeySeq();
    void firstKeyEntry_data();
    void firstKeyEntry();

private:
    static QByteArray wire(const QJsonObject &body) { return QJsonDocument(body).toJson(QJsonDocument::Compact); }
};

void tst_DevicePasswordRequests::paths_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("path");
    QTest::newRow("144") << 144 << "/API/FirstLogin/Password/Set";
    QTest::newRow("164") << 164 << "/API/Login/Range";
    QTest::newRow("167") << 167 << "/API/AccountRules/Get";
    QTest::newRow("168") << 168 << "/API/Login/TransKey/Get";
    QTest::newRow("171") << 171 << "/API/RecoverPassword/Range";
    QTest::newRow("172") << 172 << "/API/Login/TransKey/Get";
    QTest::newRow("173") << 173 << "/API/RecoverPassword/Certificate/Export";
    QTest::newRow("174") << 174 << "/API/RecoverPassword/Set";
    QTest::newRow("175") << 175 << "/API/RecoverPassword/Authorization/Range";
    QTest::newRow("176") << 176 << "/API/RecoverPassword/Authorization/Get";
    QTest::newRow("177") << 177 << "/API/Login/TransKey/Get";
    QTest::newRow("178") << 178 << "/API/RecoverPassword/Authorization/Set";
    QTest::newRow("unknown") << 169 << "";
}

void tst_DevicePasswordRequests::paths()
{
    QFETCH(int, index);
    QFETCH(QString, path);
    QCOMPARE(DevicePasswordRequests::path(index), path);
    QCOMPARE(DevicePasswordRequests::lanPath(index), path.mid(1));
}

void tst_DevicePasswordRequests::lanUrl_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("url");
    QTest::newRow("plain http") << "192.0.2.7" << 80 << 168 << "http://192.0.2.7:80/API/Login/TransKey/Get";
    QTest::newRow("443 is https") << "192.0.2.7" << 443 << 164 << "https://192.0.2.7:443/API/Login/Range";
    QTest::newRow("other port") << "127.0.0.2" << 8443 << 175
                                << "http://127.0.0.2:8443/API/RecoverPassword/Authorization/Range";
    QTest::newRow("unknown index") << "192.0.2.7" << 80 << 1 << "";
    QTest::newRow("no address") << "" << 80 << 168 << "";
}

void tst_DevicePasswordRequests::lanUrl()
{
    QFETCH(QString, ip);
    QFETCH(int, port);
    QFETCH(int, index);
    QFETCH(QString, url);
    QCOMPARE(DevicePasswordRequests::lanUrl(ip, port, index), url);
}

void tst_DevicePasswordRequests::bodies_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("bytes");
    // Written by hand; Qt writes the members of an object in key order.
    QTest::newRow("164 login range") << 164 << QByteArray("{}");
    QTest::newRow("167 account rules") << 167 << QByteArray(R"({"version":"1.0"})");
    QTest::newRow("168 public key") << 168 << QByteArray(R"({"data":{"type":["base_x_public"]},"version":"1.0"})");
    QTest::newRow("171 recovery range") << 171 << QByteArray("{}");
    QTest::newRow("172 public key for set-up")
        << 172 << QByteArray(R"({"data":{"type":["base_x_public"]},"version":"1.0"})");
    QTest::newRow("173 certificate") << 173 << QByteArray(R"({"data":{},"version":"1.0"})");
    QTest::newRow("175 authorization range") << 175 << QByteArray("{}");
    QTest::newRow("176 authorization") << 176 << QByteArray("{}");
    QTest::newRow("177 salt") << 177 << QByteArray(R"({"data":{"type":["base_salt"]},"version":"1.0"})");
}

void tst_DevicePasswordRequests::bodies()
{
    QFETCH(int, index);
    QFETCH(QByteArray, bytes);
    const QJsonObject body = DevicePasswordRequests::body(index);
    QCOMPARE(wire(body), bytes);
    if (DevicePasswordRequests::path(index).contains(QLatin1String("TransKey")))
        QCOMPARE(body.value("version").toString(), QStringLiteral("1.0"));
}

void tst_DevicePasswordRequests::setBodies()
{
    // The public key asked for the set-up and for a first password: one request on the wire.
    QCOMPARE(wire(DevicePasswordRequests::body(172)), wire(DevicePasswordRequests::body(168)));
    QCOMPARE(DevicePasswordRequests::path(172), DevicePasswordRequests::path(168));
    QCOMPARE(wire(DevicePasswordRequests::firstLoginPlain(QStringLiteral("N3w#pass"))),
             QByteArray(R"({"data":{"confirm_password":"N3w#pass","password":"N3w#pass"},"version":"1.0"})"));
    QCOMPARE(wire(DevicePasswordRequests::recoverSet(QJsonObject{{"super_pwd", "x"}})),
             QByteArray(R"({"data":{"super_pwd":"x"},"version":"1.0"})"));
    QCOMPARE(wire(DevicePasswordRequests::firstLoginEncrypted(QStringLiteral("0Y2lw"), 7, QStringLiteral("0a2V5"))),
             QByteArray(R"({"data":{"base_enc_password":{"cipher":"0Y2lw","peer_key":"0a2V5","seq":7}},"version":"1.0"})"));
    // A password that could not be sealed gives nothing to send.
    QVERIFY(DevicePasswordRequests::firstLoginEncrypted(QString(), 7, QStringLiteral("0a2V5")).isEmpty());
}

void tst_DevicePasswordRequests::sealedFirstLoginCarriesItsKeySeq()
{
    // The device hands out its key with seq 42 in a TransKey reply.
    void *device = createCurvebox();
    const QJsonObject reply{{"result", "success"},
                            {"data", QJsonObject{{"Key_lists", QJsonArray{QJsonObject{
                                                     {"key", QString::fromStdString(getPublicKey(device, true))},
                                                     {"seq", 42}}}}}}};
    DevicePasswordRequests::KeyEntry entry;
    QVERIFY(DevicePasswordRequests::firstKeyEntry(reply, entry));
    DevicePasswordPolicy policy;
    policy.setPeerKey(entry.key.toStdString(), entry.seq);
    const QString cipher = policy.encryptPassword(QStringLiteral("Zelvo#2024"));
    const QJsonObject body = DevicePasswordRequests::firstLoginEncrypted(
        cipher, policy.keySequence(), QString::fromStdString(policy.publicKey()));

    // The device's side: the sealed password opens with the key the body names.
    const QJsonObject sealed = body.value("data").toObject().value("base_enc_password").toObject();
    QCOMPARE(sealed.value("seq").toInt(), 42);
    std::string opened;
    QVERIFY(decrypt(device, sealed.value("peer_key").toString().toStdString(),
                    sealed.value("cipher").toString().toStdString(), opened));
    QCOMPARE(opened, std::string("Zelvo#2024"));
    destroyCurvebox(device);
}

void tst_DevicePasswordRequests::firstKeyEntry_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("seq");
    QTest::addColumn<int>("iter");
    const QJsonArray salt{QJsonObject{{"key", "c2FsdA=="}, {"seq", 3}, {"iter", 10000}},
                          QJsonObject{{"key", "other"}, {"seq", 4}}};
    QTest::newRow("whole reply") << QJsonObject{{"data", QJsonObject{{"Key_lists", salt}}}} << true << "c2FsdA==" << 3
                                 << 10000;
    QTest::newRow("its data") << QJsonObject{{"Key_lists", salt}} << true << "c2FsdA==" << 3 << 10000;
    QTest::newRow("no iter") << QJsonObject{{"data", QJsonObject{{"Key_lists", QJsonArray{QJsonObject{{"key", "0k"}, {"seq", 9}}}}}}}
                             << true << "0k" << 9 << 0;
    QTest::newRow("empty list") << QJsonObject{{"data", QJsonObject{{"Key_lists", QJsonArray()}}}} << false << "" << 0 << 0;
    QTest::newRow("no list") << QJsonObject{{"data", QJsonObject()}} << false << "" << 0 << 0;
    QTest::newRow("entry not an object") << QJsonObject{{"data", QJsonObject{{"Key_lists", QJsonArray{"0k"}}}}} << false << ""
                                         << 0 << 0;
}

void tst_DevicePasswordRequests::firstKeyEntry()
{
    QFETCH(QJsonObject, reply);
    QFETCH(bool, found);
    QFETCH(QString, key);
    QFETCH(int, seq);
    QFETCH(int, iter);
    DevicePasswordRequests::KeyEntry entry;
    QCOMPARE(DevicePasswordRequests::firstKeyEntry(reply, entry), found);
    QCOMPARE(entry.key, key);
    QCOMPARE(entry.seq, seq);
    QCOMPARE(entry.iter, iter);
}

QTEST_MAIN(tst_DevicePasswordRequests)
#include "tst_devicepasswordrequests.moc"
