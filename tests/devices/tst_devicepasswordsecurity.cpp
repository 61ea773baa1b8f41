/*
 * Feeds a DevicePasswordSecurity record with hand-written JSON replies, keys and salts and
 * compares its fields and results with fixed values; no device or network takes part. The hash
 * tests call setSalt first, because hashAnswer works from the salt and iteration count stored
 * there. The sealing tests let a second curvebox context play the device: its public key goes in
 * through setPeerKey, the record seals, and the context decrypts with the record's own public key.
 * Refused input shows up as an empty string, so the tests check for emptiness and expect no error
 * code.
 */
#include "core/languagetable.h"
#include "curvebox/curvebox.h"
#include "services/devicepassword/devicepasswordsecurity.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtConcurrent>
#include <QtTest>

// What a device tells the client for a password reset, the key pair each
// copy of the record seals with, and the answer hashes the device checks.
class tst_DevicePasswordSecurity : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void authorizationRange();
    void authorizationQuestions_data();
    void authorizationQuestions();
    void resetKeepsKeysAndSalt();
    void answerHashMatchesReference_data();
    void answerHashMatchesReference();
    void answerHashRefused_data();
    void answerHashRefused();
    void answerHashOnWorkerThreads();
    void sealedPasswordOpensForTheDevice();
    void failedSealingGivesNothing();
    void copyHasItsOwnKeyPair();
    void keyInfoEmptyWithoutKey();
};

void tst_DevicePasswordSecurity::initTestCase()
{
    // The path is built from ZELVO_SOURCE_DIR, so the variable has to name the source tree; when
    // it is unset the path starts at the file system root.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
}

void tst_DevicePasswordSecurity::authorizationRange()
{
    DevicePasswordSecurity security;
    // A mode from before the reply makes the comparison below fail if parsing appends to the list
    // instead of replacing it.
    security.modes << QStringLiteral("left over");
    // The 7 among the modes is no string and is dropped, while the other three keep their order.
    // The certificate limits 1024 and 1 stand beside the answer limits, so 32 and 2 below prove
    // that the limits come from enc_answers.
    const QJsonObject reply{
        {"result", "success"},
        {"data", QJsonObject{{"mode", QJsonObject{{"items", QJsonArray{"Answer", 7, "Certificate", "SuperPwd"}}}},
                             {"enc_answers", QJsonObject{{"items", QJsonArray{QJsonObject{{"max_len", 32},
                                                                                           {"min_len", 2}}}}}},
                             {"certificate", QJsonObject{{"max_len", 1024}, {"min_len", 1}}}}}};
    security.parseAuthorizationRange(reply);
    QCOMPARE(security.modes, (QStringList{"Answer", "Certificate", "SuperPwd"}));
    QCOMPARE(security.answerMaxLength, 32);
    QCOMPARE(security.answerMinLength, 2);

    // A reply without answer limits keeps the earlier ones and still sets the modes.
    security.parseAuthorizationRange(QJsonObject{{"data", QJsonObject{{"mode", QJsonObject{{"items", QJsonArray{"SuperPwd"}}}}}}});
    QCOMPARE(security.modes, QStringList{"SuperPwd"});
    QCOMPARE(security.answerMaxLength, 32);
}

void tst_DevicePasswordSecurity::authorizationQuestions_data()
{
    QTest::addColumn<QJsonObject>("data");
    QTest::addColumn<QList<int>>("ids");
    QTest::newRow("answer mode") << QJsonObject{{"mode", "Answer"}, {"questions", QJsonArray{3, 9, 14}}}
                                 << QList<int>{3, 9, 14};
    // The text "9" and the fraction 2.5 are skipped without leaving a gap, so four values give the
    // two ids 3 and 14.
    QTest::newRow("only whole numbers are ids")
        << QJsonObject{{"mode", "Answer"}, {"questions", QJsonArray{3, "9", 2.5, 14}}} << QList<int>{3, 14};
    // The ids are those of the first row and only the mode differs, so the empty result can come
    // from nothing but the mode.
    QTest::newRow("certificate mode adds none")
        << QJsonObject{{"mode", "Certificate"}, {"questions", QJsonArray{3, 9, 14}}} << QList<int>();
    QTest::newRow("mode compared exactly") << QJsonObject{{"mode", "answer"}, {"questions", QJsonArray{3}}}
                                           << QList<int>();
    // The reply still has a "data" key here, holding an empty object with neither mode nor
    // questions.
    QTest::newRow("no data") << QJsonObject() << QList<int>();
}

void tst_DevicePasswordSecurity::authorizationQuestions()
{
    QFETCH(QJsonObject, data);
    QFETCH(QList<int>, ids);
    DevicePasswordSecurity security;
    security.parseAuthorization(QJsonObject{{"result", "success"}, {"data", data}});
    QCOMPARE(security.questionIds, ids);
}

// Fills both kinds of state and then resets. What the rules and the authorization reply set goes
// back to empty, while the key, the salt, their sequence numbers and the iteration count stay, so
// a caller need not fetch them again after a reset.
void tst_DevicePasswordSecurity::resetKeepsKeysAndSalt()
{
    DevicePasswordSecurity security;
    security.setPeerKey("0peer", 4);
    security.setSalt("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=", 5, 1000);
    security.parseRules(QJsonObject{{"min_length", 8}, {"character_combinations", QJsonArray{"digit"}}});
    security.parseAuthorization(QJsonObject{{"data", QJsonObject{{"mode", "Answer"}, {"questions", QJsonArray{1}}}}});
    security.reset();
    QCOMPARE(security.minLength, 0);
    QVERIFY(!security.digit);
    QVERIFY(security.classNames.isEmpty());
    QVERIFY(security.questionIds.isEmpty());
    QCOMPARE(security.peerKeyInfo().key, std::string("0peer"));
    QCOMPARE(security.peerKeyInfo().seq, 4);
    // saltInfo() hands out the decoded bytes, not the text given to setSalt: 44 base64 characters
    // with one '=' make 11 * 3 - 1 = 32 bytes.
    QCOMPARE(security.saltInfo().key.size(), size_t(32));
    QCOMPARE(security.saltInfo().seq, 5);
    QCOMPARE(security.iterations, 1000);
}

void tst_DevicePasswordSecurity::answerHashMatchesReference_data()
{
    // Expected values computed outside this code base, with Python:
    //   base64.b64encode(hashlib.pbkdf2_hmac('sha256', answer, salt, iterations, 32))
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("saltText");
    QTest::addColumn<int>("iterations");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("salt bytes 0..31, 1000 rounds")
        << QByteArray("Blue whale") << QByteArray("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=") << 1000
        << QByteArray("RW29v2QV4JIMD/c/WvazSO8Zq37lElE97elL1hAKLzE=");
    // One round is the lowest count that is taken, since answerHashRefused shows 0 being turned
    // down. The answer goes in as its raw UTF-8 bytes.
    QTest::newRow("UTF-8 answer, one round")
        << QByteArray("\xe5\x8c\x97\xe4\xba\xac") << QByteArray("MDEyMzQ1Njc4OWFiY2RlZjAxMjM0NTY3ODlhYmNkZWY=") << 1
        << QByteArray("KisFK0ybhezInjblCxvwci6T0SgRfmXn68okc6QsiS8=");
    // Cutting the salt to its first 32 bytes would give another hash. The answer of this row is
    // empty and still gets a full hash, so an empty result from hashAnswer means a bad salt or
    // count, not an empty answer.
    QTest::newRow("a 40-byte salt is used whole")
        << QByteArray() << QByteArray("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJw==") << 4096
        << QByteArray("kWwBgHSNz9THZf8IzGyivRGB4uWoQPp2SnkDDdg6dqQ=");
}

void tst_DevicePasswordSecurity::answerHashMatchesReference()
{
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, saltText);
    QFETCH(int, iterations);
    QFETCH(QByteArray, expected);
    DevicePasswordSecurity security;
    security.setSalt(saltText.toStdString(), 11, iterations);
    const std::string first = security.hashAnswer(answer.toStdString());
    // The hash has 32 bytes, and base64 writes each started group of three as four characters: 11
    // groups make 44.
    QCOMPARE(first.size(), size_t(44));
    QCOMPARE(QByteArray::fromStdString(first), expected);
    // A second call must give the same text, so hashing may not use up or change the stored salt
    // and count.
    QCOMPARE(security.hashAnswer(answer.toStdString()), first);
    // A copy hashes with the same salt and count.
    const DevicePasswordSecurity copy(security);
    QCOMPARE(copy.hashAnswer(answer.toStdString()), first);
}

void tst_DevicePasswordSecurity::answerHashRefused_data()
{
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<int>("iterations");
    // Long enough to be accepted, so the iteration rows below can fail only because of their
    // count.
    const QByteArray salt32(32, 's');
    // One byte under the shortest salt that is taken; the 32-byte salt in
    // answerHashMatchesReference works.
    QTest::newRow("salt of 31 bytes") << QByteArray(31, 's') << 1000;
    QTest::newRow("no salt") << QByteArray() << 1000;
    // The leading '*' tells answerHashRefused to pass this text on as it stands instead of
    // encoding it.
    QTest::newRow("salt that is no base64") << QByteArray("*not base64*") << 1000;
    QTest::newRow("iterations 0") << salt32 << 0;
    QTest::newRow("iterations negative") << salt32 << -5;
    QTest::newRow("iterations 1,000,001") << salt32 << 1000001;
}

void tst_DevicePasswordSecurity::answerHashRefused()
{
    QFETCH(QByteArray, salt);
    QFETCH(int, iterations);
    DevicePasswordSecurity security;
    // The rows give raw salt bytes; the device sends them as base64.
    const QByteArray text = salt.startsWith('*') ? salt : salt.toBase64();
    security.setSalt(text.toStdString(), 1, iterations);
    QVERIFY(security.hashAnswer("answer").empty());
}

void tst_DevicePasswordSecurity::answerHashOnWorkerThreads()
{
    DevicePasswordSecurity security;
    security.setSalt("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=", 1, 1000);
    // Through a const reference the workers can call const methods only. The salt is set before
    // the first run starts, so nothing writes to the record while the threads read it.
    const DevicePasswordSecurity &record = security;
    QList<QFuture<QByteArray>> runs;
    for (int i = 0; i < 8; ++i)
        runs << QtConcurrent::run([&record] { return QByteArray::fromStdString(record.hashAnswer("Blue whale")); });
    // result() blocks until its run has finished, and each of the eight must equal the reference
    // value for the same answer, salt and count.
    for (QFuture<QByteArray> &run : runs)
        QCOMPARE(run.result(), QByteArray("RW29v2QV4JIMD/c/WvazSO8Zq37lElE97elL1hAKLzE="));
    // The largest count a device may ask for is still taken.
    const KeyWithSeq salt = security.saltInfo();
    // The static function takes the raw salt bytes that saltInfo() returns, not base64, and needs
    // no record.
    QCOMPARE(DevicePasswordSecurity::deriveAnswerHash("a", salt.key, DevicePasswordSecurity::MaxIterations).size(),
             size_t(44));
}

void tst_DevicePasswordSecurity::sealedPasswordOpensForTheDevice()
{
    void *device = createCurvebox();
    DevicePasswordSecurity security;
    QCOMPARE(security.ownPublicKey().size(), size_t(45));
    // The device's public key has to be in place before encryptPassword; without one the result is
    // empty, as failedSealingGivesNothing shows.
    security.setPeerKey(getPublicKey(device, true), 8);
    const std::string sealed = security.encryptPassword("New#Pass1");
    QVERIFY(!sealed.empty());
    QCOMPARE(sealed.at(0), '0');
    std::string opened;
    // The device opens the text with its own context and the sender's public key, so
    // ownPublicKey() has to reach it together with the sealed password.
    QVERIFY(decrypt(device, security.ownPublicKey(), sealed, opened));
    QCOMPARE(opened, std::string("New#Pass1"));
    destroyCurvebox(device);
}

void tst_DevicePasswordSecurity::failedSealingGivesNothing()
{
    void *device = createCurvebox();
    DevicePasswordSecurity security;
    QVERIFY(security.encryptPassword("first").empty());
    security.setPeerKey(getPublicKey(device, true), 1);
    QVERIFY(!security.encryptPassword("second").empty());
    security.setPeerKey("0notakey", 2);
    // The unusable key replaces the good one. Falling back to the earlier key would give a text
    // here that the current device key does not match.
    QVERIFY(security.encryptPassword("third").empty());
    destroyCurvebox(device);
}

void tst_DevicePasswordSecurity::copyHasItsOwnKeyPair()
{
    void *device = createCurvebox();
    DevicePasswordSecurity original;
    original.setPeerKey(getPublicKey(device, true), 21);
    original.setSalt("AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=", 22, 1000);
    // The names in character_combinations become separate flags: "digit" sets digit and "alpha"
    // sets lowerCase, which compareCopied reads back.
    original.parseRules(QJsonObject{{"min_length", 8}, {"max_length", 16}, {"not_same_username", true},
                                    {"character_combinations_num", 2},
                                    {"character_combinations", QJsonArray{"digit", "alpha"}},
                                    {"deny_password", QJsonArray{"12345678"}}, {"special", "!#"}});
    original.parseAuthorizationRange(QJsonObject{{"data", QJsonObject{{"mode", QJsonObject{{"items", QJsonArray{"Answer"}}}}}}});
    original.parseAuthorization(QJsonObject{{"data", QJsonObject{{"mode", "Answer"}, {"questions", QJsonArray{2, 5, 9}}}}});
    original.passwordUnderCheck = QStringLiteral("typed");
    original.userName = QStringLiteral("someone");

    // Serves both the copy constructor and the assignment. A failed check inside leaves only this
    // lambda; the test is marked as failed but goes on.
    auto compareCopied = [&](const DevicePasswordSecurity &copy) {
        QVERIFY(!copy.ownPublicKey().empty());
        QVERIFY(copy.ownPublicKey() != original.ownPublicKey());
        QCOMPARE(copy.modes, original.modes);
        QCOMPARE(copy.questionIds, original.questionIds);
        QCOMPARE(copy.minLength, 8);
        QCOMPARE(copy.maxLength, 16);
        QVERIFY(copy.digit && copy.lowerCase && copy.notSameUserName);
        QCOMPARE(copy.denyList, original.denyList);
        QCOMPARE(copy.specialSet, original.specialSet);
        QCOMPARE(copy.peerKeyInfo().seq, 21);
        QCOMPARE(copy.saltInfo().key, original.saltInfo().key);
        QCOMPARE(copy.saltInfo().seq, 22);
        QCOMPARE(copy.iterations, 1000);
        // What belongs to one use of the record is not copied: the typed password starts empty and
        // the user name is "admin" again, although the original holds "typed" and "someone".
        QVERIFY(copy.passwordUnderCheck.isEmpty());
        QCOMPARE(copy.userName, QStringLiteral("admin"));
    };

    DevicePasswordSecurity copy(original);
    compareCopied(copy);
    // What the copy seals opens only with the copy's own key.
    const std::string sealed = copy.encryptPassword("Reset#2024");
    std::string opened;
    // The context and the sealed text are the same in both calls and only the sender's key
    // differs. Sending the original's public key with a text sealed by a copy would therefore make
    // it unreadable for the device.
    QVERIFY(!decrypt(device, original.ownPublicKey(), sealed, opened));
    QVERIFY(decrypt(device, copy.ownPublicKey(), sealed, opened));
    QCOMPARE(opened, std::string("Reset#2024"));

    DevicePasswordSecurity assigned;
    const std::string assignedKey = assigned.ownPublicKey();
    assigned = original;
    compareCopied(assigned);
    // Assignment takes over the other fields but leaves the target's key pair alone, so a public
    // key that was already handed out stays valid.
    QCOMPARE(assigned.ownPublicKey(), assignedKey);
    destroyCurvebox(device);
}

// Before any key or salt is set, both getters return an empty key with sequence number 0 and do
// not fail.
void tst_DevicePasswordSecurity::keyInfoEmptyWithoutKey()
{
    DevicePasswordSecurity security;
    QVERIFY(security.peerKeyInfo().key.empty());
    QCOMPARE(security.peerKeyInfo().seq, 0);
    QVERIFY(security.saltInfo().key.empty());
    QCOMPARE(security.saltInfo().seq, 0);
}

// QTEST_MAIN supplies main(). The .moc include after it is needed because the Q_OBJECT class is
// defined in this .cpp; without it the meta-object code would be missing at link time.
QTEST_MAIN(tst_DevicePasswordSecurity)
#include "tst_devicepasswordsecurity.moc"
