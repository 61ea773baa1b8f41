// libcurvebox.so through its nine exports, as the program uses it.

#include "curvebox/curvebox.h"

#include <QtTest>

#include <openssl/evp.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Copies by length and not up to the first NUL, so binary rows reach the library whole.
std::string bytes(const QByteArray &data)
{
    return data.toStdString();
}

// A character's place is its 6-bit value; everyChangedByteIsRefused() steps through it to get
// another valid character.
std::string base64Alphabet()
{
    return "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

// A context that is destroyed with the test, whatever happens.
struct Context {
    Context() : handle(createCurvebox()) {}
    // QVERIFY and QCOMPARE leave a test by return when they fail; the destructor still frees the
    // context then.
    ~Context() { destroyCurvebox(handle); }
    // A copy would hold the same handle and destroy it a second time.
    Context(const Context &) = delete;
    Context &operator=(const Context &) = delete;
    void *handle;
};

// Two contexts that have swapped public key texts.
struct Exchange {
    // getPublicKey() makes a new pair at each call, so the texts are taken once here and kept.
    // Calling it again on alice or bob makes the stored text stale, which newestKeyPairServes()
    // builds on.
    explicit Exchange(bool base64)
        : aliceKey(getPublicKey(alice.handle, base64)), bobKey(getPublicKey(bob.handle, base64))
    {
    }
    // Members are built in this order, whatever the initialiser list says: the contexts must stay
    // above the key texts, which are fetched through their handles.
    Context alice;
    Context bob;
    std::string aliceKey;
    std::string bobKey;
};

std::size_t envelopeLength(std::size_t plainLength, bool base64)
{
    // Sealing adds 28 bytes: the 12-byte IV, which twoSealsOfOneTextDiffer() finds behind the
    // ciphertext, and GCM's 16-byte tag. Base64 rounds up to whole groups of three, and the 1 is
    // the marker. For pwd that is 31 bytes sealed, 4 * 11 = 44 characters, 45 with the marker; raw
    // it is 32.
    const std::size_t sealed = plainLength + 28;
    return base64 ? 1 + 4 * ((sealed + 2) / 3) : 1 + sealed;
}

// The sealed payload of an envelope, whichever form it has.
std::string sealedPayload(const std::string &envelope)
{
    // char may be signed, and 0xb0 would then read as a negative number and never match; hence the
    // cast. at() throws on an empty envelope.
    if (static_cast<unsigned char>(envelope.at(0)) == 0xb0)
        return envelope.substr(1);
    Context any;
    std::string text = envelope.substr(1);
    std::string payload;
    base64_decode(any.handle, text, payload);
    return payload;
}

} // namespace

// The slots go from the plain base64 calls to the key exchange and then to the Ed25519 signatures,
// which use a key of their own. Each test makes its own contexts, so none depends on the order
// they run in. Where it matters, a refusal is checked by the returned false and by what is left in
// the output string: base64_decode() empties it on bad input, while encrypt(), decrypt() and
// ED25519_sign() leave it as it was.
class tst_CurveboxApi : public QObject
{
    Q_OBJECT

private slots:
    void base64RoundTrip_data();
    void base64RoundTrip();
    void base64Decode_data();
    void base64Decode();
    void base64DecodeRefused_data();
    void base64DecodeRefused();
    void nullContextIsRefused();

    void publicKeyText_data();
    void publicKeyText();
    void exchangeBothWays_data();
    void exchangeBothWays();
    void twoSealsOfOneTextDiffer();
    void everyChangedByteIsRefused_data();
    void everyChangedByteIsRefused();
    void hostileEnvelopeIsRefused_data();
    void hostileEnvelopeIsRefused();
    void hostilePeerKeyIsRefused_data();
    void hostilePeerKeyIsRefused();
    void nothingWorksBeforeAKeyPair();
    void emptyPlainTextIsRefused();
    void newestKeyPairServes();
    void contextsWorkOnThreadsAtOnce();

    void ed25519Vectors_data();
    void ed25519Vectors();
    void ed25519Refusals();
};

void tst_CurveboxApi::base64RoundTrip_data()
{
    // RFC 4648, section 10.
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("encoded");
    QTest::newRow("empty") << QByteArray("") << QByteArray("");
    QTest::newRow("one byte, two pads") << QByteArray("f") << QByteArray("Zg==");
    QTest::newRow("two bytes, one pad") << QByteArray("fo") << QByteArray("Zm8=");
    QTest::newRow("one group") << QByteArray("foo") << QByteArray("Zm9v");
    QTest::newRow("group and two pads") << QByteArray("foob") << QByteArray("Zm9vYg==");
    QTest::newRow("group and one pad") << QByteArray("fooba") << QByteArray("Zm9vYmE=");
    QTest::newRow("two groups") << QByteArray("foobar") << QByteArray("Zm9vYmFy");
    // The two characters past the letters and digits: 62 = 111110, 63 = 111111.
    QTest::newRow("plus and slash") << QByteArray::fromHex("fbffbf") << QByteArray("+/+/");
}

void tst_CurveboxApi::base64RoundTrip()
{
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, encoded);
    Context context;

    std::string in = bytes(plain);
    // A value already in the output must be replaced and not added to; for the empty row the call
    // has to clear it and still return true.
    std::string out = "stale";
    QVERIFY(base64_encode(context.handle, in, out));
    QCOMPARE(QByteArray::fromStdString(out), encoded);

    in = bytes(encoded);
    out = "stale";
    QVERIFY(base64_decode(context.handle, in, out));
    QCOMPARE(QByteArray::fromStdString(out), plain);
}

void tst_CurveboxApi::base64Decode_data()
{
    QTest::addColumn<QByteArray>("encoded");
    QTest::addColumn<QByteArray>("plain");
    // A and Q are 0 and 16, so the bits are 000000 010000: the first eight give 01, and the four
    // left over are dropped.
    QTest::newRow("two pads give one byte") << QByteArray("AQ==") << QByteArray::fromHex("01");
    // The pad counts as 0 and A, A, B as 0, 0, 1, which makes the three bytes 000001. All three
    // come out, as neither of the last two characters is a pad.
    QTest::newRow("a pad inside a group reads as zero bits")
        << QByteArray("=AAB") << QByteArray::fromHex("000001");
    // Eight characters give six bytes; the two pads end the first group and not the text, so they
    // take nothing off.
    QTest::newRow("only the last two characters shorten the output")
        << QByteArray("AA==AAAA") << QByteArray::fromHex("000000000000");
}

void tst_CurveboxApi::base64Decode()
{
    QFETCH(QByteArray, encoded);
    QFETCH(QByteArray, plain);
    Context context;
    std::string in = bytes(encoded);
    std::string out;
    QVERIFY(base64_decode(context.handle, in, out));
    QCOMPARE(QByteArray::fromStdString(out), plain);
}

void tst_CurveboxApi::base64DecodeRefused_data()
{
    QTest::addColumn<QByteArray>("encoded");
    QTest::newRow("length 5") << QByteArray("Zm9vY");
    QTest::newRow("length 1") << QByteArray("Z");
    // This row and those below are eight characters long, a length that is accepted, so the
    // character alone is the reason for the refusal.
    QTest::newRow("line break") << QByteArray("Zm9\nYmFy");
    QTest::newRow("carriage return") << QByteArray("Zm9v\rmFy");
    QTest::newRow("blank") << QByteArray("Zm9 YmFy");
    QTest::newRow("URL-safe character") << QByteArray("Zm9-YmFy");
    QTest::newRow("byte 0x80 and above") << QByteArray("Zm9\xc3YmFy");
    // The length is given because a plain literal would end at the NUL and leave Zm9v, which is
    // valid.
    QTest::newRow("NUL byte") << QByteArray("Zm9v\0mFy", 8);
}

void tst_CurveboxApi::base64DecodeRefused()
{
    QFETCH(QByteArray, encoded);
    Context context;
    std::string in = bytes(encoded);
    std::string out = "stale";
    QVERIFY(!base64_decode(context.handle, in, out));
    QVERIFY(out.empty());
}

void tst_CurveboxApi::nullContextIsRefused()
{
    std::string text = "Zm9v";
    std::string out = "untouched";
    std::string key(32, '\x01');

    QVERIFY(getPublicKey(nullptr, true).empty());
    QVERIFY(getPublicKey(nullptr, false).empty());
    QVERIFY(!encrypt(nullptr, "0AAAA", "secret", out, true));
    QVERIFY(!decrypt(nullptr, "0AAAA", "0AAAA", out));
    QVERIFY(!base64_encode(nullptr, text, out));
    QVERIFY(!base64_decode(nullptr, text, out));
    QVERIFY(!ED25519_gen_from_private_key(nullptr, key));
    QVERIFY(!ED25519_sign(nullptr, text, out));
    QCOMPARE(out, std::string("untouched"));
    QVERIFY(!destroyCurvebox(nullptr));

    void *context = createCurvebox();
    QVERIFY(context);
    QVERIFY(destroyCurvebox(context));
}

void tst_CurveboxApi::publicKeyText_data()
{
    QTest::addColumn<bool>("base64");
    QTest::newRow("base64 form") << true;
    QTest::newRow("raw form") << false;
}

void tst_CurveboxApi::publicKeyText()
{
    QFETCH(bool, base64);
    Context context;

    const std::string first = getPublicKey(context.handle, base64);
    const std::string second = getPublicKey(context.handle, base64);
    QVERIFY(first != second);
    if (base64) {
        // 32 key bytes are ten groups of three and two bytes over, so base64 gives 44 characters
        // with exactly one pad, at index 44 behind the marker. The raw form is the marker and the
        // 32 bytes.
        QCOMPARE(first.size(), std::size_t(45));
        QCOMPARE(first[0], '0');
        QCOMPARE(first[44], '=');
        QVERIFY(first[43] != '=');
    } else {
        QCOMPARE(first.size(), std::size_t(33));
        QCOMPARE(static_cast<unsigned char>(first[0]), 0xb0);
    }
    QCOMPARE(sealedPayload(first).size(), std::size_t(32));
}

void tst_CurveboxApi::exchangeBothWays_data()
{
    QTest::addColumn<bool>("base64");
    QTest::addColumn<QByteArray>("plain");
    // The length is given so that the leading NUL does not end the array; a plain text may hold
    // NUL and bytes above 0x7f.
    const QByteArray binary("\0\x01\xff\x80 zero and high bytes\0", 24);
    for (bool base64 : {true, false}) {
        const char *form = base64 ? "base64" : "raw";
        // One, two and three bytes seal to 29, 30 and 31, which leave 2, 0 and 1 over a multiple
        // of three: base64 then ends in one, no and two pads.
        QTest::addRow("%s, one byte", form) << base64 << QByteArray("x");
        QTest::addRow("%s, sealed length a multiple of 3", form) << base64 << QByteArray("pw");
        QTest::addRow("%s, sealed length 3k+1", form) << base64 << QByteArray("pwd");
        QTest::addRow("%s, password", form) << base64 << QByteArray("Adm1n#2024");
        QTest::addRow("%s, binary", form) << base64 << binary;
        QTest::addRow("%s, 4 KiB", form) << base64 << QByteArray(4096, 'q');
    }
}

void tst_CurveboxApi::exchangeBothWays()
{
    QFETCH(bool, base64);
    QFETCH(QByteArray, plain);
    Exchange exchange(base64);
    const std::string text = bytes(plain);

    std::string toBob;
    QVERIFY(encrypt(exchange.alice.handle, exchange.bobKey, text, toBob, base64));
    QCOMPARE(toBob.size(), envelopeLength(text.size(), base64));
    // 0x30 is the character 0, which starts the base64 form, and 0xb0 starts the raw one.
    // decrypt() takes no flag, so this byte has to tell it the form.
    QCOMPARE(static_cast<unsigned char>(toBob[0]), base64 ? 0x30 : 0xb0);
    std::string opened;
    QVERIFY(decrypt(exchange.bob.handle, exchange.aliceKey, toBob, opened));
    QCOMPARE(opened, text);

    std::string toAlice;
    QVERIFY(encrypt(exchange.bob.handle, exchange.aliceKey, text, toAlice, base64));
    QCOMPARE(toAlice.size(), envelopeLength(text.size(), base64));
    opened.clear();
    QVERIFY(decrypt(exchange.alice.handle, exchange.bobKey, toAlice, opened));
    QCOMPARE(opened, text);

    // The sender can check what it sealed, as the LAN search page does.
    opened.clear();
    // Both ends reach the same secret, from one's private and the other's public key, so Alice can
    // open with Bob's key text what she sealed for him.
    QVERIFY(decrypt(exchange.alice.handle, exchange.bobKey, toBob, opened));
    QCOMPARE(opened, text);

    // Either side reads either form, whatever form its own keys were sent in.
    std::string otherForm;
    QVERIFY(encrypt(exchange.alice.handle, exchange.bobKey, text, otherForm, !base64));
    QCOMPARE(otherForm.size(), envelopeLength(text.size(), !base64));
    opened.clear();
    QVERIFY(decrypt(exchange.bob.handle, exchange.aliceKey, otherForm, opened));
    QCOMPARE(opened, text);
}

void tst_CurveboxApi::twoSealsOfOneTextDiffer()
{
    // One key pair and peer give one message key; only a fresh IV per message
    // keeps GCM safe, in either direction.
    Exchange exchange(false);
    const std::string text = "same password";
    std::string first;
    std::string second;
    std::string reply;
    QVERIFY(encrypt(exchange.alice.handle, exchange.bobKey, text, first, false));
    QVERIFY(encrypt(exchange.alice.handle, exchange.bobKey, text, second, false));
    QVERIFY(encrypt(exchange.bob.handle, exchange.aliceKey, text, reply, false));
    QVERIFY(first != second);

    const auto ivOf = [&text](const std::string &envelope) {
        // GCM's ciphertext is as long as the plain text, so the IV starts at text.size(); for the
        // 13 characters of this text it is bytes 13 to 24 of the payload.
        return sealedPayload(envelope).substr(text.size(), 12);
    };
    QVERIFY(ivOf(first) != ivOf(second));
    QVERIFY(ivOf(first) != ivOf(reply));
    QVERIFY(ivOf(second) != ivOf(reply));

    for (const std::string &envelope : {first, second}) {
        std::string opened;
        QVERIFY(decrypt(exchange.bob.handle, exchange.aliceKey, envelope, opened));
        QCOMPARE(opened, text);
    }
}

void tst_CurveboxApi::everyChangedByteIsRefused_data()
{
    QTest::addColumn<bool>("base64");
    QTest::addColumn<int>("plainLength");
    QTest::newRow("raw form, short text") << false << 1;
    QTest::newRow("raw form, password") << false << 11;
    // Sealed lengths divisible by 3: no pad, so every character carries bits.
    QTest::newRow("base64 form, short text") << true << 2;
    QTest::newRow("base64 form, password") << true << 11;
}

void tst_CurveboxApi::everyChangedByteIsRefused()
{
    QFETCH(bool, base64);
    QFETCH(int, plainLength);
    Exchange exchange(base64);
    const std::string text(std::size_t(plainLength), 'p');
    std::string envelope;
    QVERIFY(encrypt(exchange.alice.handle, exchange.bobKey, text, envelope, base64));

    const std::string alphabet = base64Alphabet();
    // Starts at 0 to include the marker: 0 becomes 1 and 0xb0 becomes 0xb1, which are unknown.
    // After it, a base64 character is swapped for the next in the alphabet, with / wrapping to A,
    // so the text still decodes and the refusal has to come from the authentication tag.
    for (std::size_t i = 0; i < envelope.size(); ++i) {
        std::string changed = envelope;
        if (base64 && i > 0)
            changed[i] = alphabet[(alphabet.find(changed[i]) + 1) % alphabet.size()];
        else
            changed[i] = char(changed[i] ^ 0x01);
        std::string opened = "stale";
        if (decrypt(exchange.bob.handle, exchange.aliceKey, changed, opened))
            QFAIL(qPrintable(QStringLiteral("byte %1 of %2 changed and still opened")
                                 .arg(i)
                                 .arg(envelope.size())));
        // A refused envelope must not leave any of its text behind. GCM can produce plain text
        // before the tag is checked, so the output may be written only after that check.
        QCOMPARE(opened, std::string("stale"));
    }
    // The control: the untouched envelope still opens, so the refusals came from the changed
    // bytes, and they did not spoil the context.
    std::string opened;
    QVERIFY(decrypt(exchange.bob.handle, exchange.aliceKey, envelope, opened));
    QCOMPARE(opened, text);
}

void tst_CurveboxApi::hostileEnvelopeIsRefused_data()
{
    QTest::addColumn<QByteArray>("envelope");
    // Hand-built raw envelopes: 0xB0 then the sealed payload.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("marker only, raw") << QByteArray("\xb0");
    QTest::newRow("marker only, base64") << QByteArray("0");
    // 28 bytes are IV and tag with no ciphertext, as an empty text would seal to; encrypt()
    // refuses to make such an envelope and decrypt() to open it.
    QTest::newRow("sealed payload of 28 bytes") << (QByteArray("\xb0") + QByteArray(28, 'x'));
    QTest::newRow("sealed payload of 27 bytes, base64")
        << (QByteArray("0") + QByteArray(27, 'x').toBase64());
    // Long enough for one byte of text, so the length does not refuse it and the tag check has to.
    QTest::newRow("29 bytes that were never sealed") << (QByteArray("\xb0") + QByteArray(29, 'x'));
    QTest::newRow("base64 length not a multiple of 4")
        << (QByteArray("0") + QByteArray(40, 'x').toBase64().chopped(1));
    // Thirty bytes encode to 40 characters. The line break makes 41 and chopping one brings back
    // 40, so the length is a multiple of 4 and the break itself is refused.
    QTest::newRow("line break in base64")
        << (QByteArray("0") + QByteArray(30, 'x').toBase64().insert(20, '\n').chopped(1));
}

void tst_CurveboxApi::hostileEnvelopeIsRefused()
{
    QFETCH(QByteArray, envelope);
    Exchange exchange(true);
    std::string opened;
    QVERIFY(!decrypt(exchange.bob.handle, exchange.aliceKey, bytes(envelope), opened));
}

void tst_CurveboxApi::hostilePeerKeyIsRefused_data()
{
    QTest::addColumn<QByteArray>("peerKey");
    const QByteArray zeros(32, '\0');
    const QByteArray key = QByteArray::fromHex(
        "de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("marker only") << QByteArray("0");
    QTest::newRow("base64 marker of another kind") << (QByteArray("1") + key.toBase64());
    QTest::newRow("raw marker of another kind") << (QByteArray("\xb1") + key);
    QTest::newRow("marker 0x00") << (QByteArray(1, '\0') + key);
    QTest::newRow("base64 length not a multiple of 4")
        << (QByteArray("0") + key.toBase64().chopped(1));
    QTest::newRow("non-alphabet byte") << (QByteArray("0") + key.toBase64().replace(5, 1, "*"));
    QTest::newRow("31 bytes") << (QByteArray("\xb0") + key.left(31));
    QTest::newRow("33 bytes") << (QByteArray("\xb0") + key + 'x');
    QTest::newRow("32 zero bytes, raw") << (QByteArray("\xb0") + zeros);
    QTest::newRow("32 zero bytes, base64") << (QByteArray("0") + zeros.toBase64());
    // Order-1 point (u = 1): it too gives the all-zero secret.
    QTest::newRow("small-order point")
        << (QByteArray("\xb0") + QByteArray::fromHex("01") + QByteArray(31, '\0'));
}

void tst_CurveboxApi::hostilePeerKeyIsRefused()
{
    QFETCH(QByteArray, peerKey);
    Exchange exchange(true);
    std::string sealed;
    // A genuine envelope, so the decrypt() below has nothing but the peer key to refuse.
    QVERIFY(encrypt(exchange.alice.handle, exchange.bobKey, "text", sealed, true));

    std::string out = "untouched";
    QVERIFY(!encrypt(exchange.alice.handle, bytes(peerKey), "text", out, true));
    QCOMPARE(out, std::string("untouched"));
    QVERIFY(!decrypt(exchange.alice.handle, bytes(peerKey), sealed, out));
}

void tst_CurveboxApi::nothingWorksBeforeAKeyPair()
{
    Exchange exchange(true);
    std::string sealed;
    QVERIFY(encrypt(exchange.alice.handle, exchange.bobKey, "text", sealed, true));

    // createCurvebox() makes no key pair; until getPublicKey() is called on the context, there is
    // no private key to seal or open with.
    Context fresh;
    std::string out = "untouched";
    QVERIFY(!encrypt(fresh.handle, exchange.bobKey, "text", out, true));
    QCOMPARE(out, std::string("untouched"));
    QVERIFY(!decrypt(fresh.handle, exchange.aliceKey, sealed, out));
}

void tst_CurveboxApi::emptyPlainTextIsRefused()
{
    Exchange exchange(true);
    std::string out = "untouched";
    QVERIFY(!encrypt(exchange.alice.handle, exchange.bobKey, std::string(), out, true));
    QCOMPARE(out, std::string("untouched"));
}

void tst_CurveboxApi::newestKeyPairServes()
{
    Exchange exchange(true);
    const std::string oldAliceKey = exchange.aliceKey;
    // Replaces Alice's pair inside the same context. The older private key is not kept, as the
    // refusal of forOldKey below shows, so whatever a peer still seals for the older text can no
    // longer be opened.
    const std::string newAliceKey = getPublicKey(exchange.alice.handle, true);
    QVERIFY(!newAliceKey.empty());

    std::string forOldKey;
    std::string forNewKey;
    QVERIFY(encrypt(exchange.bob.handle, oldAliceKey, "text", forOldKey, true));
    QVERIFY(encrypt(exchange.bob.handle, newAliceKey, "text", forNewKey, true));

    std::string opened;
    QVERIFY(!decrypt(exchange.alice.handle, exchange.bobKey, forOldKey, opened));
    QVERIFY(decrypt(exchange.alice.handle, exchange.bobKey, forNewKey, opened));
    QCOMPARE(opened, std::string("text"));

    // What Alice seals now opens only for a peer that knows her new key.
    std::string toBob;
    QVERIFY(encrypt(exchange.alice.handle, exchange.bobKey, "reply", toBob, true));
    QVERIFY(!decrypt(exchange.bob.handle, oldAliceKey, toBob, opened));
    QVERIFY(decrypt(exchange.bob.handle, newAliceKey, toBob, opened));
    QCOMPARE(opened, std::string("reply"));
}

void tst_CurveboxApi::contextsWorkOnThreadsAtOnce()
{
    // Contexts share no state: exchanges on several threads at once all open.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is copied, since the loop changes it while threads run; failures is shared by
        // reference and outlives them because of the join below. Failures are counted because a
        // QVERIFY in here would return from the lambda alone.
        threads.emplace_back([&failures, t] {
            for (int round = 0; round < 50; ++round) {
                Exchange exchange(round % 2 == 0);
                const std::string text = "thread " + std::to_string(t) + " round "
                                         + std::to_string(round);
                std::string sealed;
                std::string opened;
                if (!encrypt(exchange.alice.handle, exchange.bobKey, text, sealed, true)
                    || !decrypt(exchange.bob.handle, exchange.aliceKey, sealed, opened)
                    || opened != text)
                    ++failures;
            }
        });
    }
    // A std::thread destroyed while joinable ends the program, and the count is final only after
    // the last of the 4 * 50 exchanges.
    for (std::thread &thread : threads)
        thread.join();
    QCOMPARE(failures.load(), 0);
}

void tst_CurveboxApi::ed25519Vectors_data()
{
    // RFC 8032, section 7.1.
    QTest::addColumn<QByteArray>("secretKey");
    QTest::addColumn<QByteArray>("publicKey");
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("signature");
    QTest::newRow("TEST 1, empty message")
        << QByteArray::fromHex("9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60")
        << QByteArray::fromHex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a")
        << QByteArray()
        << QByteArray::fromHex("e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b");
    QTest::newRow("TEST 2, one byte")
        << QByteArray::fromHex("4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb")
        << QByteArray::fromHex("3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c")
        << QByteArray::fromHex("72")
        << QByteArray::fromHex("92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4302aeeb00d291612bb0c00");
    QTest::newRow("TEST 3, two bytes")
        << QByteArray::fromHex("c5aa8df43f9f837bedb7442f31dcb7b166d38535076f094b85ce3a2e0b4458f7")
        << QByteArray::fromHex("fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025")
        << QByteArray::fromHex("af82")
        << QByteArray::fromHex("6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc6594a7c15e9716ed28dc027beceea1ec40a");
}

void tst_CurveboxApi::ed25519Vectors()
{
    QFETCH(QByteArray, secretKey);
    QFETCH(QByteArray, publicKey);
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, signature);
    Context context;

    std::string key = bytes(secretKey);
    QVERIFY(ED25519_gen_from_private_key(context.handle, key));
    std::string signed_;
    QVERIFY(ED25519_sign(context.handle, bytes(message), signed_));
    // Ed25519 signatures are deterministic, so the bytes can be compared with fixed ones. Hex
    // makes a mismatch readable.
    QCOMPARE(QByteArray::fromStdString(signed_).toHex(), signature.toHex());

    // The signature verifies under the RFC's public key.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> verifyKey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char *>(publicKey.constData()),
                                    std::size_t(publicKey.size())),
        &EVP_PKEY_free);
    QVERIFY(verifyKey);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 hashes by itself, so OpenSSL wants no digest here: the type stays null, and the
    // message goes in whole through EVP_DigestVerify().
    QCOMPARE(EVP_DigestVerifyInit(md.get(), nullptr, nullptr, nullptr, verifyKey.get()), 1);
    // 1 means a valid signature; 0 and negative values mean failure, so the result is compared and
    // not used as a truth value.
    QCOMPARE(EVP_DigestVerify(md.get(), reinterpret_cast<const unsigned char *>(signed_.data()),
                              signed_.size(),
                              reinterpret_cast<const unsigned char *>(message.constData()),
                              std::size_t(message.size())),
             1);
}

void tst_CurveboxApi::ed25519Refusals()
{
    Context context;
    std::string signature = "untouched";
    QVERIFY(!ED25519_sign(context.handle, "message", signature));

    // Empty, and one byte either side of 32. The signing call after the loop then shows that a
    // refused key is not kept in part.
    for (std::string key : {std::string(), std::string(31, '\x07'), std::string(33, '\x07')})
        QVERIFY2(!ED25519_gen_from_private_key(context.handle, key),
                 qPrintable(QStringLiteral("key of %1 bytes").arg(key.size())));
    QVERIFY(!ED25519_sign(context.handle, "message", signature));
    QCOMPARE(signature, std::string("untouched"));

    std::string key(32, '\x07');
    QVERIFY(ED25519_gen_from_private_key(context.handle, key));
    QVERIFY(ED25519_sign(context.handle, "message", signature));
    QCOMPARE(signature.size(), std::size_t(64));
}

QTEST_APPLESS_MAIN(tst_CurveboxApi)
#include "tst_curvebox_api.moc"
