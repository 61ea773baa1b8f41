/*
 * Runs the password scrambler, its raw AES and base64 helpers and the account hash against round
 * trips, fixed known answers and refused input. Slots come in pairs: the one ending in _data fills
 * a table, and its partner runs once per row and fetches the columns by name. The scrambler's key
 * is shared by the whole process, so the tests that swap it read it first with
 * PasswordCipher::key() and put it back at the end. encryptPasswordText and decryptPasswordText
 * follow whichever key is in force, while the account hash is checked without touching that key.
 */
#include "storage/accountpassword.h"
#include "storage/configitem.h"
#include "storage/localconfig.h"
#include "storage/passwordcipher.h"

#include <QtTest>

#include <cstring>

class tst_PasswordCipher : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order they are declared. storedValueOfDefaultKey comes after
    // the two tests that swap the key, so it relies on both having restored it.
    void roundTrip_data();
    void roundTrip();
    void refusesWhatCannotBeKept_data();
    void refusesWhatCannotBeKept();
    void sameValueSameText();
    void keyComesFromTheSetting();
    void aesKnownAnswers_data();
    void aesKnownAnswers();
    void storedValueOfDefaultKey();
    void encryptBufferOfTerminatedText_data();
    void encryptBufferOfTerminatedText();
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
    // This is the longest text that fits, since the record holds 32 bytes and needs no terminator
    // inside them.
    QTest::newRow("exactly 32 bytes") << "0123456789abcdef0123456789ABCDEF";
    // The limit counts UTF-8 bytes, not characters: these 9 characters take 13 bytes, because ä
    // and ö need two each and € needs three.
    QTest::newRow("non-ASCII as UTF-8") << QString::fromUtf8("pässwörd€");
    QTest::newRow("quote and dashes") << "admin' --";
}

void tst_PasswordCipher::roundTrip()
{
    QFETCH(QString, plain);
    const QString scrambled = encryptPasswordText(plain);
    // Every record is filled up to 32 bytes, so the length does not depend on the password. Ten
    // groups of three bytes give 40 characters, and the two bytes left over give three more plus
    // one '=', which makes 44.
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
    // Each é is one character but two bytes, so 17 of them make 34 bytes. A limit that counted
    // characters would let this row through.
    QTest::newRow("17 characters, 34 bytes of UTF-8") << QString(17, QChar(0x00e9));
}

void tst_PasswordCipher::refusesWhatCannotBeKept()
{
    QFETCH(QString, plain);
    // A refused value comes back as a null string, not as a shortened password. passwordTextFits
    // must agree, so that a caller can ask before storing.
    QVERIFY(encryptPasswordText(plain).isNull());
    QVERIFY(!passwordTextFits(plain));
}

void tst_PasswordCipher::sameValueSameText()
{
    // Nothing random goes into the text, so equal passwords give equal texts as long as the key
    // stays the same.
    QCOMPARE(encryptPasswordText(QStringLiteral("secret")), encryptPasswordText(QStringLiteral("secret")));
    QVERIFY(decryptPasswordText(QString()).isNull());
    // 'A' belongs to the base64 alphabet, so a bad character cannot be the reason for refusing
    // this text.
    QVERIFY(decryptPasswordText(QString(65, QLatin1Char('A'))).isNull());
}

void tst_PasswordCipher::aesKnownAnswers_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("cipher");
    QTest::newRow("FIPS-197 C.1")
        << QByteArray::fromHex("000102030405060708090a0b0c0d0e0f")
        << QByteArray::fromHex("00112233445566778899aabbccddeeff")
        << QByteArray::fromHex("69c4e0d86a7b0430d8cdb78070b4c55a");
    // Two blocks in one call show that each is scrambled on its own: if the first block were
    // chained into the second, the last 16 bytes would differ from the published ones.
    QTest::newRow("SP 800-38A F.1.1, blocks 1 and 2")
        << QByteArray::fromHex("2b7e151628aed2a6abf7158809cf4f3c")
        << QByteArray::fromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51")
        << QByteArray::fromHex("3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf");
}

// The scrambler is plain AES-128 over whole blocks: published vectors in and out.
void tst_PasswordCipher::aesKnownAnswers()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, cipher);
    const QByteArray original = PasswordCipher::key();
    QVERIFY(PasswordCipher::setKey(key));
    // data() detaches the copy, so plain keeps its bytes and can be compared again after
    // decryption.
    QByteArray buffer = plain;
    PasswordCipher::encryptBuffer(buffer.data(), buffer.size());
    QCOMPARE(buffer.toHex(), cipher.toHex());
    PasswordCipher::decryptBuffer(buffer.data(), buffer.size());
    QCOMPARE(buffer.toHex(), plain.toHex());
    QVERIFY(PasswordCipher::setKey(original));
}

// A stored value written by hand from the record rules: "admin" zero-padded to 32
// bytes, AES-128-ECB under the default key "Zv7#kq2LmT9!wX4p", base64 of the 32 bytes.
void tst_PasswordCipher::storedValueOfDefaultKey()
{
    const QString stored = QStringLiteral("fG+OxeuRbB6GZSSHBSfDZbw+n/6Js3t6glTEDMQ01Ps=");
    // The fixed text is valid only under this key, so a wrong key fails here rather than as a
    // puzzling mismatch below.
    QCOMPARE(PasswordCipher::key(), QByteArray("Zv7#kq2LmT9!wX4p"));
    QCOMPARE(encryptPasswordText(QStringLiteral("admin")), stored);
    QCOMPARE(decryptPasswordText(stored), QStringLiteral("admin"));
}

void tst_PasswordCipher::encryptBufferOfTerminatedText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("cipher");
    // Length 0 takes the text and its terminator, rounded up to whole blocks.
    QTest::newRow("3 characters: one block")
        << QByteArray("abc") << QByteArray::fromHex("2df8b1d9d8f1128f1fc2c0921ad054b9");
    // 16 characters and the terminator make 17 bytes, which round up to 32. With "abc" the same
    // sum is 4 bytes, which round up to 16.
    QTest::newRow("16 characters: the terminator needs a second block")
        << QByteArray("0123456789abcdef")
        << QByteArray::fromHex("507071c9299683a768c7329a2c9c3febbc3e9ffe89b37b7a8254c40cc434d4fb");
}

void tst_PasswordCipher::encryptBufferOfTerminatedText()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, cipher);
    // The zeros supply the terminator and the padding behind the text. 48 bytes also leave at
    // least one whole block after the longest cipher, which the check for untouched bytes needs.
    char buffer[48] = {};
    std::memcpy(buffer, text.constData(), static_cast<size_t>(text.size()));
    PasswordCipher::encryptBuffer(buffer, 0);
    QCOMPARE(QByteArray(buffer, cipher.size()).toHex(), cipher.toHex());
    // Nothing past the last block is touched.
    QCOMPARE(QByteArray(buffer + cipher.size(), 48 - cipher.size()), QByteArray(48 - cipher.size(), '\0'));
    // The size is given here because scrambled bytes are not text and have no terminator to
    // measure by.
    PasswordCipher::decryptBuffer(buffer, cipher.size());
    // This constructor stops at the first zero byte, so the comparison also proves that the
    // terminator was restored.
    QCOMPARE(QByteArray(buffer), text);

    // The device-list file keeps the scrambled bytes as base64 text.
    char encoded[72] = {};
    PasswordCipher::base64Encode(encoded, reinterpret_cast<const unsigned char *>(cipher.constData()),
                                 static_cast<unsigned int>(cipher.size()));
    QCOMPARE(QByteArray(encoded), cipher.toBase64());
    unsigned char decoded[64] = {};
    QCOMPARE(PasswordCipher::base64Decode(decoded, encoded), cipher.size());
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(decoded), cipher.size()), cipher);
}

void tst_PasswordCipher::keyComesFromTheSetting()
{
    const QByteArray original = PasswordCipher::key();
    QCOMPARE(original.size(), PasswordCipher::KeySize);
    QCOMPARE(QString::fromLatin1(original), PasswordCipher::keySetting().defaultValue.toString());
    const QString withDefault = encryptPasswordText(QStringLiteral("secret"));

    QVERIFY(!PasswordCipher::setKey("short"));
    // A key must have exactly 16 bytes. "short" has 5 and is refused, while "another key 16by" has
    // 16.
    QVERIFY(PasswordCipher::setKey("another key 16by"));
    const QString withOther = encryptPasswordText(QStringLiteral("secret"));
    QVERIFY(withOther != withDefault);
    QCOMPARE(decryptPasswordText(withOther), QStringLiteral("secret"));
    QVERIFY(PasswordCipher::setKey(original));
    QCOMPARE(encryptPasswordText(QStringLiteral("secret")), withDefault);

    // Another key in the setting: the text changes to the known answer for that
    // key, and what the default key scrambled no longer opens.
    const QString underDefault = encryptPasswordText(QStringLiteral("admin"));
    getUserSettings()->setValue(PasswordCipher::keySetting().key, QStringLiteral("another key 16by"));
    // The changed setting is picked up after forgetKey(), so each change to it in this test is
    // followed by that call.
    PasswordCipher::forgetKey();
    QCOMPARE(PasswordCipher::key(), QByteArray("another key 16by"));
    const QString underSetting = encryptPasswordText(QStringLiteral("admin"));
    QCOMPARE(underSetting, QStringLiteral("aagENGZmkO4M791e87JUNqzOg2yTMZnjP823nU3rkXQ="));
    // Opening a text with the wrong key need not give a null string, so the test asks only that
    // the password does not come back.
    QVERIFY(decryptPasswordText(underDefault) != QStringLiteral("admin"));
    QCOMPARE(decryptPasswordText(underSetting), QStringLiteral("admin"));

    // With the setting gone the default key applies again, which the tests that follow depend on.
    getUserSettings()->remove(PasswordCipher::keySetting().key);
    PasswordCipher::forgetKey();
    QCOMPARE(PasswordCipher::key(), original);
}

void tst_PasswordCipher::base64Decode_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("three whole groups") << QByteArray("TWFuTWFuTWFu") << 9 << QByteArray("ManManMan");
    QTest::newRow("one byte padded") << QByteArray("TQ==") << 1 << QByteArray("M");
    QTest::newRow("two bytes padded") << QByteArray("TWE=") << 2 << QByteArray("Ma");
    // A carriage return ends the text wherever it stands, so at the start it gives zero bytes and
    // no error.
    QTest::newRow("leading carriage return") << QByteArray("\rTWFu") << 0 << QByteArray();
    // The '+' is passed over here although it is a letter of the standard base64 alphabet.
    QTest::newRow("plus and blank skipped") << QByteArray("+ TWFu") << 3 << QByteArray("Man");
    // The first group has already been written when the second one fails, so a caller must go by
    // the -1 and not by what the buffer holds.
    QTest::newRow("bad character in second group") << QByteArray("TWFu*WFu") << -1 << QByteArray("Man");
    QTest::newRow("stops at carriage return") << QByteArray("TWFu\rTWFu") << 3 << QByteArray("Man");
    // The '=' in third place cuts its group to one byte, but the 'A' after it lets decoding go on:
    // 1 byte and then 3 give 4.
    QTest::newRow("padded third place, next group follows")
        << QByteArray("QQ=AQUJD") << 4 << QByteArray("AABC");
    // With '=' in both places the text is over, so the second group is not read and the result is
    // 1.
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
    // The values run from 0 to 217, so none wraps, and those from 133 upwards check that bytes
    // above 127 are not treated as negative.
    for (int i = 0; i < 32; ++i)
        data[i] = static_cast<unsigned char>(i * 7);
    char out[48];
    // The filler makes strlen below depend on base64Encode writing the terminator itself, in the
    // 45th byte.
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
    // The text is made when the table is filled, so the key must still be the same when the row
    // runs.
    QTest::newRow("scrambled") << encryptPasswordText(QStringLiteral("Admin123")) << "Admin123";
    QTest::newRow("typed") << "Admin123" << "Admin123";
    // This has the shape of a scrambled text, 44 characters ending in '=', yet it must come back
    // as typed. Shape alone therefore cannot decide the matter.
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
    // 100 characters are far beyond the 32 bytes of the scrambled form, and the hash has to take
    // them.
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
    // Two hashes of one password differ, so a stored hash has to be checked with verify() and not
    // by hashing again and comparing texts.
    QVERIFY(first != second);
    QVERIFY(!first.contains(QStringLiteral("secret")));
    QVERIFY(decryptPasswordText(first) != QStringLiteral("secret"));
    // A stored text of the older scrambled form still checks, so restored
    // accounts can log in once and be re-hashed.
    QVERIFY(AccountPassword::verify(QStringLiteral("secret"), encryptPasswordText(QStringLiteral("secret"))));
    QVERIFY(!AccountPassword::verify(QStringLiteral("other"), encryptPasswordText(QStringLiteral("secret"))));
    // The prefix alone is not enough: with 0 in the second field the text is refused.
    QVERIFY(!AccountPassword::verify(QStringLiteral("secret"), QStringLiteral("pbkdf2$0$AAAA$AAAA")));
}

QTEST_GUILESS_MAIN(tst_PasswordCipher)
#include "tst_passwordcipher.moc"
