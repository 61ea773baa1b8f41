/*
 * Runs PBKDF2_HMAC_SHA256 against known keys and against arguments it has to refuse. Two tests are
 * table-driven: Qt Test calls the slot ending in _data first and then runs the matching slot once
 * per row, with QFETCH reading the row's columns by name. A column's name and type must therefore
 * agree between the two slots. Output buffers in the table-driven tests start as 0xA5 bytes, so a
 * result or a cleared buffer can be told from memory the call never wrote.
 */
#include <pbkdf.h>

#include <QtTest>

// Expected keys are published PBKDF2-HMAC-SHA256 vectors (RFC 7914 section 11
// gives 64-byte keys; the first 32 bytes are the 32-byte key) or were computed
// with Python's hashlib.pbkdf2_hmac("sha256", password, salt, rounds, 32).
class tst_Pbkdf : public QObject
{
    Q_OBJECT

private slots:
    void derivesKnownKeys_data();
    void derivesKnownKeys();
    void refusesBadArguments_data();
    void refusesBadArguments();
    void refusesNullOutput();
};

void tst_Pbkdf::derivesKnownKeys_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<int>("iterations");
    QTest::addColumn<QByteArray>("keyHex");

    // Bytes 0x00 to 0x1f. The first one is zero, so code that took the salt for a C string would
    // see an empty salt and derive another key.
    QByteArray deviceSalt;
    for (int i = 0; i < 32; ++i)
        deviceSalt.append(char(i));

    QTest::newRow("one round")
        << QByteArray("password") << QByteArray("salt") << 1
        << QByteArray("120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
    QTest::newRow("two rounds")
        << QByteArray("password") << QByteArray("salt") << 2
        << QByteArray("ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43");
    QTest::newRow("4096 rounds")
        << QByteArray("password") << QByteArray("salt") << 4096
        << QByteArray("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
    QTest::newRow("RFC 7914 passwd")
        << QByteArray("passwd") << QByteArray("salt") << 1
        << QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");
    QTest::newRow("RFC 7914 Password NaCl")
        << QByteArray("Password") << QByteArray("NaCl") << 80000
        << QByteArray("4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56");
    // 24 password bytes and 36 salt bytes, so the salt is longer than one 32-byte SHA-256 result.
    QTest::newRow("long password and salt")
        << QByteArray("passwordPASSWORDpassword") << QByteArray("saltSALTsaltSALTsaltSALTsaltSALTsalt") << 4096
        << QByteArray("348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1");
    // The explicit sizes 9 and 5 keep the embedded zeros. Without them QByteArray would stop at
    // the first zero and the row would test "pass" and "sa".
    QTest::newRow("zero bytes inside password and salt")
        << QByteArray("pass\0word", 9) << QByteArray("sa\0lt", 5) << 4096
        << QByteArray("89b69d0516f829893c696226650a86878c029ac13ee276509d5ae58b6466a724");
    // The 14 characters become 17 bytes, since ü, ß and ä take two each in UTF-8. The length
    // passed on is the byte count, not the character count.
    QTest::newRow("UTF-8 answer, 32-byte device salt")
        << QStringLiteral("Grüße, Schäfer").toUtf8() << deviceSalt << 10000
        << QByteArray("b2733cb4f61d62defb369cf362931e0ee9fc31b89a277719159b53ec4165f873");
    // The first 16 bytes, 0x00 to 0x0f. Padding them to 32 with zeros or reading on into the full
    // salt would change the hash input.
    QTest::newRow("salt under 32 bytes is used at its length")
        << QByteArray("blue") << deviceSalt.left(16) << 1000
        << QByteArray("af44c535207f2f512db36d063455287e16f6a903a454e6ad81863f021a4ea0bf");
    // A password of length 0 with a non-null pointer is valid input, unlike a salt of length 0,
    // which refusesBadArguments expects to be refused.
    QTest::newRow("empty password")
        << QByteArray("") << QByteArray("salt") << 1
        << QByteArray("f135c27993baf98773c5cdb40a5706ce6a345cde61b000a67858650cd6a324d7");
    // Pairs with the row of 1000001 rounds in the refusal table: together they pin the limit at
    // exactly 1000000, inclusive.
    QTest::newRow("highest iteration count")
        << QByteArray("blue") << deviceSalt << 1000000
        << QByteArray("ce40a10e8361c32d4ad57014fe179ebbe3ad2d90673eef012e90495ffd25f0a3");
}

void tst_Pbkdf::derivesKnownKeys()
{
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, salt);
    QFETCH(int, iterations);
    QFETCH(QByteArray, keyHex);

    // If the call reported success without writing, the key would still read a5a5... and the
    // comparison below would fail.
    QByteArray key(PBKDF_KEY_LENGTH, '\xA5');
    const int32_t result = PBKDF2_HMAC_SHA256(reinterpret_cast<const uint8_t *>(password.constData()),
                                              password.size(),
                                              reinterpret_cast<const uint8_t *>(salt.constData()),
                                              salt.size(), iterations,
                                              reinterpret_cast<uint8_t *>(key.data()), key.size());
    // QCOMPARE leaves the function on failure, so a refused call is reported by its result code
    // and not as a wrong key. The cast gives both sides the same type, which QCOMPARE needs.
    QCOMPARE(result, int32_t(PBKDF_OK));
    // toHex() writes lowercase digits, so the keys in the table must be lowercase too.
    QCOMPARE(key.toHex(), keyHex);
}

// Each row spoils one argument and leaves the others at valid values: 4 password bytes, 32 salt
// bytes, 1000 rounds and 32 output bytes. A refusal can then be traced to that argument alone.
void tst_Pbkdf::refusesBadArguments_data()
{
    QTest::addColumn<bool>("nullPassword");
    QTest::addColumn<int>("passwordLength");
    QTest::addColumn<bool>("nullSalt");
    QTest::addColumn<int>("saltLength");
    QTest::addColumn<int>("iterations");
    QTest::addColumn<int>("outLength");

    //                                     null pw  pw len  null salt  salt len  rounds    out len
    QTest::newRow("null password")      << true  << 4    << false   << 32     << 1000    << 32;
    QTest::newRow("negative password length") << false << -1 << false << 32    << 1000    << 32;
    QTest::newRow("null salt")          << false << 4    << true    << 32     << 1000    << 32;
    QTest::newRow("salt length 0")      << false << 4    << false   << 0      << 1000    << 32;
    QTest::newRow("negative salt length") << false << 4  << false   << -32    << 1000    << 32;
    QTest::newRow("no iterations")      << false << 4    << false   << 32     << 0       << 32;
    QTest::newRow("negative iterations") << false << 4   << false   << 32     << -1      << 32;
    QTest::newRow("one over the limit") << false << 4    << false   << 32     << 1000001 << 32;
    // With the row below, this asks for an exact output length: 16 is too short, and 64 is refused
    // although the buffer has that much room.
    QTest::newRow("short output")       << false << 4    << false   << 32     << 1000    << 16;
    QTest::newRow("long output")        << false << 4    << false   << 32     << 1000    << 64;
}

void tst_Pbkdf::refusesBadArguments()
{
    QFETCH(bool, nullPassword);
    QFETCH(int, passwordLength);
    QFETCH(bool, nullSalt);
    QFETCH(int, saltLength);
    QFETCH(int, iterations);
    QFETCH(int, outLength);

    // Four bytes, matching the password length of 4 in the rows that do not test that length.
    const QByteArray password("blue");
    const QByteArray salt(32, '\x11');
    // Room for the longest output asked for; a refused call leaves no stale
    // bytes where a key would be.
    QByteArray out(64, '\xA5');
    const int32_t result = PBKDF2_HMAC_SHA256(
        nullPassword ? nullptr : reinterpret_cast<const uint8_t *>(password.constData()), passwordLength,
        nullSalt ? nullptr : reinterpret_cast<const uint8_t *>(salt.constData()), saltLength,
        iterations, reinterpret_cast<uint8_t *>(out.data()), outLength);
    QCOMPARE(result, int32_t(PBKDF_ERR_ARGUMENT));
    // The buffer held 0xA5, so zeros here must have been written by the refused call. For output
    // lengths 16 and 64 just the result code is checked.
    if (outLength == PBKDF_KEY_LENGTH)
        QCOMPARE(out.left(PBKDF_KEY_LENGTH), QByteArray(PBKDF_KEY_LENGTH, '\0'));
}

// Kept apart from the table because refusesBadArguments always passes a real output buffer. The
// other arguments are valid, so the null pointer is the sole reason to refuse.
void tst_Pbkdf::refusesNullOutput()
{
    const QByteArray password("blue");
    const QByteArray salt(32, '\x11');
    QCOMPARE(PBKDF2_HMAC_SHA256(reinterpret_cast<const uint8_t *>(password.constData()), password.size(),
                                reinterpret_cast<const uint8_t *>(salt.constData()), salt.size(),
                                1000, nullptr, PBKDF_KEY_LENGTH),
             int32_t(PBKDF_ERR_ARGUMENT));
}

// Creates a main() with a QCoreApplication, so no display is needed. The .moc include after it is
// required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_Pbkdf)
#include "tst_pbkdf.moc"
