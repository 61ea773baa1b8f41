/*
 * Checks what reaches the log: JSON bodies with secret members starred out and long ones cut,
 * header lines, single secrets and one-line message summaries. A _data slot fills a table, and the
 * slot of the same name runs once per row. The expected texts are literal, so a change to the
 * mask, the cut mark or a summary's wording must be made here too. The cut rows are computed from
 * LogTextLimit and follow it.
 */
#include "core/logmask.h"

#include <QtTest>

class tst_LogMask : public QObject
{
    Q_OBJECT

private slots:
    void masksSecretMembers_data();
    void masksSecretMembers();
    void longBodiesKeepAMaskedPrefix_data();
    void longBodiesKeepAMaskedPrefix();
    void hugeBodyCostsOnlyItsPrefix();
    void headers_data();
    void headers();
    void secretsShowOnlyWhetherSet();
    void messageSummaries_data();
    void messageSummaries();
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
    // A secret need not be a string: 12345 and null go as well, and the mask is written in quotes,
    // so the logged body stays valid JSON.
    QTest::newRow("number and bare word")
        << R"({"salt":12345,"token":null,"channel":3})" << R"({"salt":"***","token":"***","channel":3})";
    QTest::newRow("nested and spaced")
        << R"({"data": {"cookie" : "sid=1; a=b", "x-download-token":"t"}})"
        << R"({"data": {"cookie" : "***", "x-download-token":"***"}})";
    // The value never closes, yet the logged text ends in a closed mask; the part that did arrive,
    // Adm, must not show.
    QTest::newRow("body cut inside the secret")
        << R"({"user":"a","password":"Adm)" << R"({"user":"a","password":"***")";
    QTest::newRow("nothing secret stays as it is")
        << R"({"result":"success","data":{"channel_param":[1,2]}})"
        << R"({"result":"success","data":{"channel_param":[1,2]}})";
    QTest::newRow("not JSON") << "plain text" << "plain text";
    QTest::newRow("names ending in PW and wireless keys")
        << R"({"SendEmailPW":"m1","UserPW":"d2","pskValue":"w3","PSK":"w4","ssid":"home"})"
        << R"({"SendEmailPW":"***","UserPW":"***","pskValue":"***","PSK":"***","ssid":"home"})";
    QTest::newRow("a switch's confirmation password")
        << R"({"secondary_authentication":"Admin123","reboot":1})"
        << R"({"secondary_authentication":"***","reboot":1})";
    QTest::newRow("PW inside a name is no secret")
        << R"({"PWMode":1,"PowerPWM":2})" << R"({"PWMode":1,"PowerPWM":2})";
    // The backslash is the last character, so there is no escaped one to step over; the scan has
    // to end there and still write the mask.
    QTest::newRow("body cut right after an escape inside the secret")
        << R"({"user":"a","password":"Adm\)" << R"({"user":"a","password":"***")";
    // Filled into both %1 places this makes a body of 60036 characters. The expected text has no
    // cut mark, so the row also needs LogTextLimit to be at least that.
    const QString longValue(30000, QLatin1Char('x'));
    QTest::newRow("secret after a long value")
        << QStringLiteral(R"({"a":"%1","password":"pw-1","b":"%1\"q"})").arg(longValue)
        << QStringLiteral(R"({"a":"%1","password":"***","b":"%1\"q"})").arg(longValue);
}

void tst_LogMask::longBodiesKeepAMaskedPrefix_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("logged");
    const QByteArray head = R"({"token":"tk-1","image":")";
    // Pads the 25 bytes of head to exactly the limit. The limit counts the body as it came in:
    // masking tk-1 saves a byte, but that makes no room for another.
    const int fill = LogTextLimit - head.size();
    QTest::newRow("exactly the limit is kept whole")
        << head + QByteArray(fill, 'A') << R"({"token":"***","image":")" + QByteArray(fill, 'A');
    QTest::newRow("one byte over is cut and sized")
        << head + QByteArray(fill + 1, 'A')
        << R"({"token":"***","image":")" + QByteArray(fill, 'A') + " ... [" + QByteArray::number(LogTextLimit + 1)
            + " bytes]";
    // A two-byte character across the limit is left out rather than broken.
    QTest::newRow("cut before a character split by the limit")
        << head + QByteArray(fill - 1, 'A') + "\xc3\xa9" + "tail"
        << R"({"token":"***","image":")" + QByteArray(fill - 1, 'A') + " ... [" + QByteArray::number(LogTextLimit + 5)
            + " bytes]";
    // The 6 bytes before the fill and the 14 after it, up to the secret's opening quote, reach the
    // limit less 4, so the kept prefix ends in pw-1. The mask replaces that piece and closes the
    // quote before the size mark. 14 more bytes follow that point, hence LogTextLimit + 10.
    QTest::newRow("secret cut by the limit")
        << QByteArray(R"({"a":")") + QByteArray(LogTextLimit - 24, 'b') + R"(","password":"pw-123456789"})"
        << QByteArray(R"({"a":")") + QByteArray(LogTextLimit - 24, 'b') + R"(","password":"***" ... [)"
            + QByteArray::number(LogTextLimit + 10) + " bytes]";
}

void tst_LogMask::longBodiesKeepAMaskedPrefix()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, logged);
    QCOMPARE(maskSecretsInJson(body), logged);
    // The text form counts characters; it cuts alike where every one is a byte.
    if (QString::fromUtf8(body).size() == body.size())
        QCOMPARE(maskSecretsInJson(QString::fromUtf8(body)).toUtf8(), logged);
}

void tst_LogMask::hugeBodyCostsOnlyItsPrefix()
{
    const QByteArray head = R"({"password":"pw-1",)";
    QByteArray huge(16 * 1024 * 1024, ' ');
    memcpy(huge.data(), head.constData(), size_t(head.size()));
    const QByteArray logged = maskSecretsInJson(huge);
    QVERIFY(logged.startsWith(R"({"password":"***",)"));
    QVERIFY(logged.endsWith(" ... [" + QByteArray::number(huge.size()) + " bytes]"));
    // The mask saves one byte and the mark, with its eight digits, adds 21, so 64 leaves room to
    // spare; a copy of the whole body would fail here.
    QVERIFY(logged.size() < LogTextLimit + 64);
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
    // The name is kept and the whole value goes. Plain literals become QString, as the third
    // column needs; the first two need the explicit QByteArray.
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
    // An unset secret gives an empty text, so the log tells set from unset, while abc and x give
    // the same three stars and reveal no length.
    QCOMPARE(maskedSecret(QString()), QString());
    QCOMPARE(maskedSecret(QByteArray("x")), QStringLiteral("***"));
}

void tst_LogMask::messageSummaries_data()
{
    // The bodies are compact with their members in order, as they are
    // measured: "%1" in a summary is the body's own length.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("summary");
    // Result [0,3] is told as a list of 2 and FaceInfo not at all, so names and phone numbers stay
    // out. The dash stands for the top-level result, which this body lacks; it is a different
    // member from data's Result.
    QTest::newRow("face reply: records left out, result list by its length")
        << QByteArray(R"({"data":{"FaceInfo":[{"IdCode":"X1234567","Image1":"UElDVFVSRQ==","Name":"Jane Q Doe",)"
                      R"("Phone":"5550199"}],"MsgId":"FaceConfigImage_modifyFaces_Zelvo","Result":[0,3]},"version":"1.0"})")
        << "MsgId FaceConfigImage_modifyFaces_Zelvo result - Result (list of 2) %1 bytes";
    QTest::newRow("HTTP reply without a message id")
        << QByteArray(R"({"data":{"Count":2,"Group":[{"Name":"Jane Q Doe"}],"Result":0},"result":"success"})")
        << "MsgId - result success Result 0 %1 bytes";
    // 8000000001 does not fit an int, and QJsonValue::toInt() would give its default instead; the
    // number must come out whole.
    QTest::newRow("result beyond 32 bits") << QByteArray(R"({"data":{"Result":8000000001}})")
                                           << "MsgId - result - Result 8000000001 %1 bytes";
    QTest::newRow("long texts told by their length")
        << QByteArray(R"({"data":{"MsgId":")" + QByteArray(65, 'm') + R"(","Result":")" + QByteArray(70, 'r')
                      + R"("}})")
        << "MsgId (text of 65 characters) result - Result (text of 70 characters) %1 bytes";
    QTest::newRow("a message id of the limit's length is shown")
        << QByteArray(R"({"data":{"MsgId":")" + QByteArray(64, 'm') + R"("}})")
        << "MsgId " + QString(64, 'm') + " result - Result - %1 bytes";
    QTest::newRow("empty object") << QByteArray("{}") << "MsgId - result - Result - %1 bytes";
    QTest::newRow("data that is no object") << QByteArray(R"({"data":"Jane Q Doe"})")
                                            << "MsgId - result - Result - %1 bytes";
    // A null that is present reads null, where an absent member reads as a dash; an object is told
    // by its kind, without its content.
    QTest::newRow("other kinds of value")
        << QByteArray(R"({"data":{"MsgId":null,"Result":{"Name":"Jane Q Doe"}},"result":true})")
        << "MsgId null result true Result (object) %1 bytes";
}

void tst_LogMask::messageSummaries()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, summary);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(jsonMessageSummary(document.object()), summary.arg(body.size()));
}

QTEST_MAIN(tst_LogMask)
#include "tst_logmask.moc"
