#include "core/logmask.h"

#include <QtTest>

class tst_LogMask : public QObject
{
    Q_OBJECT

private slots:
    void masksSecretMembers_data();
    void masksSecretMembers();
    void headers_data();
    void headers();
    void secretsShowOnlyWhetherSet();
};

void tst_LogMask::masksSecretMembers_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("logged");
    QTest::newRow("password string")
        << R"({"user":"admin","password":"Admin123"})" << R"({"user":"admin","password":"***"})";
    QTest::newRow("any case, inside the name")
        << R"({"NewPwd":"x1","X-CsrfToken":"abc","login_key":"k"})"
        << R"({"NewPwd":"***","X-CsrfToken":"***","login_key":"***"})";
    QTest::newRow("escaped quote inside the secret")
        << R"({"pwd":"a\"b","n":1})" << R"({"pwd":"***","n":1})";
    QTest::newRow("number and bare word")
        << R"({"salt":12345,"token":null,"channel":3})" << R"({"salt":"***","token":"***","channel":3})";
    QTest::newRow("nested and spaced")
        << R"({"data": {"cookie" : "sid=1; a=b", "x-download-token":"t"}})"
        << R"({"data": {"cookie" : "***", "x-download-token":"***"}})";
    QTest::newRow("body cut inside the secret")
        << R"({"user":"a","password":"Adm)" << R"({"user":"a","password":"***")";
    QTest::newRow("nothing secret stays as it is")
        << R"({"result":"success","data":{"channel_param":[1,2]}})"
        << R"({"result":"success","data":{"channel_param":[1,2]}})";
    QTest::newRow("not JSON") << "plain text" << "plain text";
}

void tst_LogMask::masksSecretMembers()
{
    QFETCH(QString, body);
    QFETCH(QString, logged);
    QCOMPARE(maskSecretsInJson(body), logged);
    QCOMPARE(maskSecretsInJson(body.toUtf8()), logged.toUtf8());
}

void tst_LogMask::headers_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("logged");
    QTest::newRow("token") << QByteArray("X-csrftoken") << QByteArray("abc") << "X-csrftoken: ***";
    QTest::newRow("cookie") << QByteArray("Cookie") << QByteArray("session=1") << "Cookie: ***";
    QTest::newRow("set-cookie") << QByteArray("Set-Cookie") << QByteArray("s=1; HttpOnly") << "Set-Cookie: ***";
    QTest::newRow("content type kept")
        << QByteArray("Content-Type") << QByteArray("application/json") << "Content-Type: application/json";
}

void tst_LogMask::headers()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, value);
    QFETCH(QString, logged);
    QCOMPARE(headerForLog(name, value), logged);
}

void tst_LogMask::secretsShowOnlyWhetherSet()
{
    QCOMPARE(maskedSecret(QStringLiteral("abc")), QStringLiteral("***"));
    QCOMPARE(maskedSecret(QString()), QString());
    QCOMPARE(maskedSecret(QByteArray("x")), QStringLiteral("***"));
}

QTEST_MAIN(tst_LogMask)
#include "tst_logmask.moc"
