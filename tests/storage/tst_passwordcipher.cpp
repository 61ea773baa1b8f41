#include "storage/accountpassword.h"
#include "storage/configitem.h"
#include "storage/passwordcipher.h"

#include <QtTest>

#include <cstring>

class tst_PasswordCipher : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void refusesWhatCannotBeKept_data();
    void refusesWhatCannotBeKept();
    void sameValueSameText();
    void keyComesFromTheSetting();
    void base64Decode_data();
    void base64Decode();
    void base64EncodeOf32Bytes();
    void recognisesScrambledText_data();
    void recognisesScrambledText();
    void accountHash_data();
    void accountHash();
    void accountHashIsSaltedAndOneWay();
};

void tst_PasswordCipher::roundTrip_data()
{
    QTest::addColumn<QString>("plain");
    QTest::newRow("one byte") << "a";
    QTest::newRow("ordinary password") << "Admin123!";
    QTest::newRow("exactly 16 bytes") << "0123456789abcdef";
    QTest::newRow("exactly 32 bytes") << "0123456789abcdef0123456789ABCDEF";
    QTest::newRow("non-ASCII as UTF-8") << QString::fromUtf8("pässwörd€");
    QTest::newRow("quote and dashes") << "admin' --";
}

void tst_PasswordCipher::roundTrip()
{
    QFETCH(QString, plain);
    const QString scrambled = encryptPasswordText(plain);
    QCOMPARE(scrambled.size(), 44);
    QVERIFY(scrambled.endsWith(QLatin1Char('=')));
    QVERIFY(scrambled != plain);
    QCOMPARE(decryptPasswordText(scrambled), plain);
    QVERIFY(passwordTextFits(plain));
}

void tst_PasswordCipher::refusesWhatCannotBeKept_data()
{
    QTest::addColumn<QString>("plain");
    QTest::newRow("empty") << QString();
    QTest::newRow("33 ASCII bytes") << QString(33, QLatin1Char('x'));
    QTest::newRow("17 characters, 34 bytes of UTF-8") << QString(17, QChar(0x00e9));
}

void tst_PasswordCipher::refusesWhatCannotBeKept()
{
    QFETCH(QString, plain);
    QVERIFY(encryptPasswordText(plain).isNull());
    QVERIFY(!passwordTextFits(plain));
}

void tst_PasswordCipher::sameValueSameText()
{
    QCOMPARE(encryptPasswordText(QStringLiteral("secret")), encryptPasswordText(QStringLiteral("secret")));
    QVERIFY(decryptPasswordText(QString()).isNull());
    QVERIFY(decryptPasswordText(QString(65, QLatin1Char('A'))).isNull());
}

void tst_PasswordCipher::keyComesFromTheSetting()
{
    const QByteArray original = PasswordCipher::key();
    QCOMPARE(original.size(), PasswordCipher::KeySize);
    QCOMPARE(QString::fromLatin1(original), PasswordCipher::keySetting().defaultValue.toString());
    const QString withDefault = encryptPasswordText(QStringLiteral("secret"));

    QVERIFY(!PasswordCipher::setKey("short"));
    QVERIFY(PasswordCipher::setKey("another key 16by"));
    const QString withOther = encryptPasswordText(QStringLiteral("secret"));
    QVERIFY(withOther != withDefault);
    QCOMPARE(decryptPasswordText(withOther), QStringLiteral("secret"));
    QVERIFY(PasswordCipher::setKey(original));
    QCOMPARE(encryptPasswordText(QStringLiteral("secret")), withDefault);
}

void tst_PasswordCipher::base64Decode_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("three whole groups") << QByteArray("TWFuTWFuTWFu") << 9 << QByteArray("ManManMan");
    QTest::newRow("one byte padded") << QByteArray("TQ==") << 1 << QByteArray("M");
    QTest::newRow("two bytes padded") << QByteArray("TWE=") << 2 << QByteArray("Ma");
    QTest::newRow("leading carriage return") << QByteArray("\rTWFu") << 0 << QByteArray();
    QTest::newRow("plus and blank skipped") << QByteArray("+ TWFu") << 3 << QByteArray("Man");
    QTest::newRow("bad character in second group") << QByteArray("TWFu*WFu") << -1 << QByteArray("Man");
    QTest::newRow("stops at carriage return") << QByteArray("TWFu\rTWFu") << 3 << QByteArray("Man");
    QTest::newRow("padded third place, next group follows")
        << QByteArray("QQ=AQUJD") << 4 << QByteArray("AABC");
    QTest::newRow("both places padded ends the text") << QByteArray("QQ==QUJD") << 1 << QByteArray("A");
}

void tst_PasswordCipher::base64Decode()
{
    QFETCH(QByteArray, text);
    QFETCH(int, result);
    QFETCH(QByteArray, bytes);
    unsigned char out[64] = {};
    QCOMPARE(PasswordCipher::base64Decode(out, text.constData()), result);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(out), bytes.size()), bytes);
}

void tst_PasswordCipher::base64EncodeOf32Bytes()
{
    unsigned char data[32];
    for (int i = 0; i < 32; ++i)
        data[i] = static_cast<unsigned char>(i * 7);
    char out[48];
    std::memset(out, 'x', sizeof out);
    PasswordCipher::base64Encode(out, data, 32);
    QCOMPARE(std::strlen(out), size_t(44));
    QCOMPARE(out[43], '=');
    QCOMPARE(QByteArray(out), QByteArray(reinterpret_cast<const char *>(data), 32).toBase64());
}

void tst_PasswordCipher::recognisesScrambledText_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("plain");
    QTest::newRow("scrambled") << encryptPasswordText(QStringLiteral("Admin123")) << "Admin123";
    QTest::newRow("typed") << "Admin123" << "Admin123";
    QTest::newRow("typed, looks like base64")
        << "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWY=" << "QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWY=";
}

void tst_PasswordCipher::recognisesScrambledText()
{
    QFETCH(QString, given);
    QFETCH(QString, plain);
    QCOMPARE(plainPasswordText(given), plain);
}

void tst_PasswordCipher::accountHash_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("attempt");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("right password") << "Admin123!" << "Admin123!" << true;
    QTest::newRow("wrong password") << "Admin123!" << "admin123!" << false;
    QTest::newRow("empty attempt") << "Admin123!" << "" << false;
    QTest::newRow("injection attempt") << "Admin123!" << "' OR '1'='1" << false;
    QTest::newRow("long password") << QString(100, QLatin1Char('p')) << QString(100, QLatin1Char('p')) << true;
}

void tst_PasswordCipher::accountHash()
{
    QFETCH(QString, password);
    QFETCH(QString, attempt);
    QFETCH(bool, accepted);
    const QString stored = AccountPassword::hash(password, 1000);
    QVERIFY(AccountPassword::isHash(stored));
    QCOMPARE(AccountPassword::verify(attempt, stored), accepted);
}

void tst_PasswordCipher::accountHashIsSaltedAndOneWay()
{
    const QString first = AccountPassword::hash(QStringLiteral("secret"));
    const QString second = AccountPassword::hash(QStringLiteral("secret"));
    QVERIFY(first.startsWith(QStringLiteral("pbkdf2$")));
    QVERIFY(first != second);
    QVERIFY(!first.contains(QStringLiteral("secret")));
    QVERIFY(decryptPasswordText(first) != QStringLiteral("secret"));
    // A stored text of the older scrambled form still checks, so restored
    // accounts can log in once and be re-hashed.
    QVERIFY(AccountPassword::verify(QStringLiteral("secret"), encryptPasswordText(QStringLiteral("secret"))));
    QVERIFY(!AccountPassword::verify(QStringLiteral("other"), encryptPasswordText(QStringLiteral("secret"))));
    QVERIFY(!AccountPassword::verify(QStringLiteral("secret"), QStringLiteral("pbkdf2$0$AAAA$AAAA")));
}

QTEST_GUILESS_MAIN(tst_PasswordCipher)
#include "tst_passwordcipher.moc"
