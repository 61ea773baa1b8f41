// curvebox's internals against the published vectors: X25519 (RFC 7748),
// HKDF-Expand (RFC 5869), AES-256-GCM (McGrew and Viega's GCM test cases)
// and the key text and sealed payload layouts.

#include "curvebox/aesgcm.h"
#include "curvebox/keyexchange.h"
#include "curvebox/keytext.h"

#include <QtTest>

#include <string>

namespace {

// fromHex skips characters that are not hex digits instead of failing, so a mistyped vector shows
// up later as a wrong length or value. The std::string keeps embedded zero bytes.
std::string hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text)).toStdString();
}

// Byte strings are compared as hex so that a failing QCOMPARE prints readable digits instead of
// binary.
QByteArray toHex(const std::string &bytes)
{
    return QByteArray::fromStdString(bytes).toHex();
}

// Every byte from first to last, as RFC 5869 writes its inputs.
std::string byteRange(int first, int last)
{
    std::string bytes;
    // Both ends are included: 0xf0 to 0xf9 gives 10 bytes. The counter has to be wider than a
    // byte, because an unsigned char could not go past 0xff and the 0xb0 to 0xff range would loop
    // forever.
    for (int b = first; b <= last; ++b)
        bytes += char(b);
    return bytes;
}

} // namespace

// Qt Test runs the private slots in declaration order. A slot ending in _data is not a test
// itself: it fills the table for the slot of the same name, which then runs once per row. Renaming
// one of a pair without the other breaks the link.
class tst_CurveboxPrimitives : public QObject
{
    Q_OBJECT

private slots:
    void x25519Rfc7748();
    void x25519RefusesBadPeerKeys_data();
    void x25519RefusesBadPeerKeys();
    void hkdfExpandRfc5869_data();
    void hkdfExpandRfc5869();
    void hkdfExpandRefusals();
    void hkdfLabelsFollowTheInfoPrefix();
    void aesGcmVectors_data();
    void aesGcmVectors();
    void sealedPayloadLayout();
    void sealAndOpenRefusals();
    void keyText_data();
    void keyText();
    void keyTextRefusals();
};

// Checks both halves of the agreement: each private key must yield its published public key, and
// each side combined with the other's public key must reach the same secret.
void tst_CurveboxPrimitives::x25519Rfc7748()
{
    // RFC 7748, section 6.1.
    const std::string alicePrivate =
        hex("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a");
    const std::string alicePublic =
        hex("8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a");
    const std::string bobPrivate =
        hex("5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb");
    const std::string bobPublic =
        hex("de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f");
    // This is hex text, not raw bytes, so it is compared with toHex(secret) directly.
    const QByteArray shared = "4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742";

    curvebox::PkeyPtr alice = curvebox::x25519KeyFromPrivate(alicePrivate);
    curvebox::PkeyPtr bob = curvebox::x25519KeyFromPrivate(bobPrivate);
    QVERIFY(alice && bob);

    std::string publicKey;
    QVERIFY(curvebox::x25519RawPublicKey(alice.get(), publicKey));
    QCOMPARE(toHex(publicKey), toHex(alicePublic));
    // The string still holds Alice's key here, so the call has to replace the contents; appending
    // would give 64 bytes and fail the comparison.
    QVERIFY(curvebox::x25519RawPublicKey(bob.get(), publicKey));
    QCOMPARE(toHex(publicKey), toHex(bobPublic));

    std::string secret;
    QVERIFY(curvebox::x25519SharedSecret(alice.get(), bobPublic, secret));
    QCOMPARE(toHex(secret), shared);
    // Both directions expect the same value, so without clearing, Alice's result could pass for
    // Bob's.
    secret.clear();
    QVERIFY(curvebox::x25519SharedSecret(bob.get(), alicePublic, secret));
    QCOMPARE(toHex(secret), shared);
}

void tst_CurveboxPrimitives::x25519RefusesBadPeerKeys_data()
{
    QTest::addColumn<QByteArray>("peerKey");
    QTest::newRow("empty") << QByteArray();
    // The lengths 31 and 33 sit on either side of the required 32, so both a short and an overlong
    // key must be refused.
    QTest::newRow("31 bytes") << QByteArray(31, '\x09');
    QTest::newRow("33 bytes") << QByteArray(33, '\x09');
    // This row and the next have the right length but encode the little-endian coordinates 0 and
    // 1. Both are points of small order: a clamped X25519 scalar is a multiple of 8, so the shared
    // secret would be all zeros whatever the private key.
    QTest::newRow("32 zero bytes") << QByteArray(32, '\0');
    QTest::newRow("order-1 point") << (QByteArray(1, '\x01') + QByteArray(31, '\0'));
}

void tst_CurveboxPrimitives::x25519RefusesBadPeerKeys()
{
    QFETCH(QByteArray, peerKey);
    curvebox::PkeyPtr own = curvebox::generateX25519Key();
    QVERIFY(own);
    // The marker text shows that a refused exchange leaves the caller's output as it was.
    std::string secret = "untouched";
    QVERIFY(!curvebox::x25519SharedSecret(own.get(), peerKey.toStdString(), secret));
    QCOMPARE(secret, std::string("untouched"));
}

void tst_CurveboxPrimitives::hkdfExpandRfc5869_data()
{
    // RFC 5869, appendix A, test cases 1 to 3: the PRK of each case expanded
    // with its info.
    QTest::addColumn<QByteArray>("prk");
    // The prk and info columns hold raw bytes, while okm holds hex text; the test relies on this
    // when it halves the okm length.
    QTest::addColumn<QByteArray>("info");
    QTest::addColumn<QByteArray>("okm");
    QTest::newRow("case 1, basic")
        << QByteArray::fromHex("077709362c2e32df0ddc3f0dc47bba6390b6c73bb50f9c3122ec844ad7c2b3e5")
        << QByteArray::fromStdString(byteRange(0xf0, 0xf9))
        << QByteArray("3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf"
                      "34007208d5b887185865");
    // The 80-byte info and 82-byte output need three SHA-256 blocks (32 + 32 + 18), so the
    // chaining from block to block is covered. The other two cases ask for 42 bytes, which takes
    // two blocks.
    QTest::newRow("case 2, long info and output")
        << QByteArray::fromHex("06a6b88c5853361a06104c9ceb35b45cef760014904671014a193f40c15fc244")
        << QByteArray::fromStdString(byteRange(0xb0, 0xff))
        << QByteArray("b11e398dc80327a1c8e7f78c596a49344f012eda2d4efad8a050cc4c19afa97c"
                      "59045a99cac7827271cb41c65e590e09da3275600c2f09b8367793a9aca3db71"
                      "cc30c58179ec3e87c14c01d5c1f3434f1d87");
    QTest::newRow("case 3, no info")
        << QByteArray::fromHex("19ef24a32c717b167f33a91d6f648bdf96596776afdb6377ac434c1c293ccb04")
        << QByteArray()
        << QByteArray("8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d"
                      "9d201395faa4b61a96c8");
}

void tst_CurveboxPrimitives::hkdfExpandRfc5869()
{
    QFETCH(QByteArray, prk);
    QFETCH(QByteArray, info);
    QFETCH(QByteArray, okm);
    // The size of the output string is the requested length, so it must be set before the call.
    // For case 1, 84 hex digits give 42 bytes.
    std::string out(std::size_t(okm.size() / 2), '\0');
    QVERIFY(curvebox::hkdfExpandWithInfo(prk.toStdString(), info.toStdString(), out));
    QCOMPARE(toHex(out), okm);

    // Only the first 32 bytes of a longer secret are the key.
    std::string fromLonger(out.size(), '\0');
    // The secret is now 32 + 12 = 44 bytes. Using all of it as the HMAC key would change the
    // output.
    QVERIFY(curvebox::hkdfExpandWithInfo(prk.toStdString() + "ignored tail", info.toStdString(),
                                         fromLonger));
    QCOMPARE(toHex(fromLonger), okm);
}

void tst_CurveboxPrimitives::hkdfExpandRefusals()
{
    const std::string secret(32, '\x0b');
    std::string empty;
    // The secret is valid here, so the refusal comes from the zero-length output alone.
    QVERIFY(!curvebox::hkdfExpandWithInfo(secret, "info", empty));
    std::string out(32, '\0');
    // One byte short of the 32-byte key. Longer secrets are cut, but shorter ones are refused
    // rather than padded.
    QVERIFY(!curvebox::hkdfExpandWithInfo(std::string(31, '\x0b'), "info", out));
    QVERIFY(!curvebox::hkdfExpandWithInfo(std::string(), "info", out));
}

void tst_CurveboxPrimitives::hkdfLabelsFollowTheInfoPrefix()
{
    // Peers expand with the same seven-byte prefix: ASCII, ending in a blank.
    const std::string prefix(curvebox::hkdfInfoPrefix);
    QCOMPARE(prefix.size(), std::size_t(7));
    QCOMPARE(prefix.back(), ' ');
    // Accepts 0x20 to 0x7e. A byte of 0x80 or more fails either way: it is negative where char is
    // signed, and too large where it is not.
    for (char c : prefix)
        QVERIFY(c >= 0x20 && c < 0x7f);

    const std::string secret(32, '\x42');
    std::string labelled(12, '\0');
    std::string explicitInfo(12, '\0');
    // hkdfExpand takes a bare label and must add the prefix itself, so "iv" stands for a nine-byte
    // info: seven of prefix and two of label.
    QVERIFY(curvebox::hkdfExpand(secret, "iv", labelled));
    QVERIFY(curvebox::hkdfExpandWithInfo(secret, prefix + "iv", explicitInfo));
    QCOMPARE(toHex(labelled), toHex(explicitInfo));
}

void tst_CurveboxPrimitives::aesGcmVectors_data()
{
    // "The Galois/Counter Mode of Operation (GCM)", McGrew and Viega, test
    // cases 13 to 16 (256-bit keys).
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("iv");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<QByteArray>("aad");
    QTest::addColumn<QByteArray>("cipher");
    QTest::addColumn<QByteArray>("tag");
    const QByteArray zeroKey(32, '\0');
    const QByteArray zeroIv(12, '\0');
    const QByteArray key = QByteArray::fromHex(
        "feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308");
    const QByteArray iv = QByteArray::fromHex("cafebabefacedbaddecaf888");
    const QByteArray plain = QByteArray::fromHex(
        "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
        "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255");
    const QByteArray cipher = QByteArray::fromHex(
        "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
        "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad");
    // With no plaintext and no additional data the ciphertext is empty, and the tag is the only
    // output.
    QTest::newRow("13, nothing to encrypt")
        << zeroKey << zeroIv << QByteArray() << QByteArray() << QByteArray()
        << QByteArray::fromHex("530f8afbc74536b9a963b4f1c4cb738b");
    QTest::newRow("14, one zero block")
        << zeroKey << zeroIv << QByteArray(16, '\0') << QByteArray()
        << QByteArray::fromHex("cea7403d4d606b6e074ec5d3baf39d18")
        << QByteArray::fromHex("d0d1c8a799996bf0265b98b5d48ab919");
    QTest::newRow("15, four blocks") << key << iv << plain << QByteArray() << cipher
                                     << QByteArray::fromHex("b094dac5d93471bdec1a502270e3cc6c");
    // 60 bytes are three full blocks and 12 bytes more. GCM encrypts in counter mode, so the
    // ciphertext is simply the first 60 bytes of case 15's; the tag differs because it covers the
    // additional data and both lengths.
    QTest::newRow("16, partial block and additional data")
        << key << iv << plain.left(60)
        << QByteArray::fromHex("feedfacedeadbeeffeedfacedeadbeefabaddad2") << cipher.left(60)
        << QByteArray::fromHex("76fc6ece0f4e1768cddf8853bb2d551b");
}

void tst_CurveboxPrimitives::aesGcmVectors()
{
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, iv);
    QFETCH(QByteArray, plain);
    QFETCH(QByteArray, aad);
    QFETCH(QByteArray, cipher);
    QFETCH(QByteArray, tag);

    std::string cipherText;
    std::string authTag;
    QVERIFY(curvebox::aes256GcmEncrypt(key.toStdString(), iv.toStdString(), aad.toStdString(),
                                       plain.toStdString(), cipherText, authTag));
    QCOMPARE(toHex(cipherText), cipher.toHex());
    QCOMPARE(toHex(authTag), tag.toHex());

    // Successful decryption has to replace the old contents, even in row 13, where the result is
    // empty.
    std::string opened = "stale";
    QVERIFY(curvebox::aes256GcmDecrypt(key.toStdString(), iv.toStdString(), aad.toStdString(),
                                       cipher.toStdString(), tag.toStdString(), opened));
    QCOMPARE(toHex(opened), plain.toHex());

    // A changed tag bit or additional-data byte, and nothing comes out.
    std::string badTag = tag.toStdString();
    // Flips the lowest bit of the last of the 16 tag bytes; in row 13 that turns 0x8b into 0x8a.
    badTag[15] = char(badTag[15] ^ 0x01);
    opened = "stale";
    QVERIFY(!curvebox::aes256GcmDecrypt(key.toStdString(), iv.toStdString(), aad.toStdString(),
                                        cipher.toStdString(), badTag, opened));
    QCOMPARE(opened, std::string("stale"));
    // The tag is the right one again, so only the extra byte can cause the refusal. In the rows
    // without additional data, "x" becomes the whole of it.
    QVERIFY(!curvebox::aes256GcmDecrypt(key.toStdString(), iv.toStdString(),
                                        aad.toStdString() + "x", cipher.toStdString(),
                                        tag.toStdString(), opened));
}

void tst_CurveboxPrimitives::sealedPayloadLayout()
{
    // GCM test case 15 in the sealed layout: ciphertext, IV, tag.
    const std::string key =
        hex("feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308");
    const std::string iv = hex("cafebabefacedbaddecaf888");
    const std::string plain =
        hex("d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
            "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255");
    const std::string expected =
        hex("522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
            "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad")
        + iv + hex("b094dac5d93471bdec1a502270e3cc6c");

    std::string sealed;
    QVERIFY(curvebox::sealAes256Gcm(key, iv, plain, sealed));
    // The overhead is fixed: 12 bytes of IV and 16 of tag, so 64 bytes of text seal to 92. The
    // expected tag is that of case 15, which has no additional data, so the sealed form carries
    // none either.
    QCOMPARE(sealed.size(), plain.size() + 28);
    QCOMPARE(toHex(sealed), toHex(expected));

    // Opening takes the IV from the payload, not from the caller.
    std::string opened;
    QVERIFY(curvebox::openAes256Gcm(key, expected, opened));
    QCOMPARE(toHex(opened), toHex(plain));
}

void tst_CurveboxPrimitives::sealAndOpenRefusals()
{
    const std::string key(32, '\x01');
    const std::string iv(12, '\x02');
    std::string sealed = "untouched";
    // Sealing refuses empty text, although aes256GcmEncrypt accepts it, as row 13 shows.
    QVERIFY(!curvebox::sealAes256Gcm(key, iv, std::string(), sealed));
    QVERIFY(!curvebox::sealAes256Gcm(key.substr(1), iv, "text", sealed));
    QVERIFY(!curvebox::sealAes256Gcm(key, iv + "x", "text", sealed));
    QVERIFY(!curvebox::sealAes256Gcm(key, iv.substr(1), "text", sealed));
    // One check covers all four refusals, since a write by any of them would have replaced the
    // marker text.
    QCOMPARE(sealed, std::string("untouched"));

    QVERIFY(curvebox::sealAes256Gcm(key, iv, "t", sealed));
    std::string opened;
    QVERIFY(!curvebox::openAes256Gcm(key.substr(1), sealed, opened));
    // A one-byte text seals to 29 bytes. Dropping the first leaves 28, just the IV and tag with no
    // ciphertext.
    QVERIFY(!curvebox::openAes256Gcm(key, sealed.substr(1), opened));
    QVERIFY(!curvebox::openAes256Gcm(key, std::string(), opened));
    // The same key and payload open when intact, which ties the refusals above to the altered
    // arguments.
    QVERIFY(curvebox::openAes256Gcm(key, sealed, opened));
    QCOMPARE(opened, std::string("t"));
}

void tst_CurveboxPrimitives::keyText_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("base64");
    QTest::addColumn<QByteArray>("text");
    // The first byte is a marker. Base64 form uses the kind itself, here '0' (0x30); raw form
    // flips its top bit, giving 0xb0. The payload follows: "f" encodes to "Zg==".
    QTest::newRow("base64, one byte") << QByteArray("f") << true << QByteArray("0Zg==");
    QTest::newRow("base64, one group") << QByteArray("foo") << true << QByteArray("0Zm9v");
    QTest::newRow("base64, 32-byte key") << QByteArray(32, '\0') << true
                                         << (QByteArray("0") + QByteArray(43, 'A') + '=');
    // The literal is split because "\xb0f" would be read as one hex escape.
    QTest::newRow("raw, one byte") << QByteArray("f") << false << QByteArray("\xb0" "f");
    // The explicit lengths keep the trailing zero byte, which would otherwise end the string. Only
    // the first byte counts as a marker; the payload's own 0x30 and 0xb0 must pass through
    // unchanged.
    QTest::newRow("raw, bytes that look like markers")
        << QByteArray("\x30\xb0\x00", 3) << false << QByteArray("\xb0\x30\xb0\x00", 4);
}

void tst_CurveboxPrimitives::keyText()
{
    QFETCH(QByteArray, payload);
    QFETCH(bool, base64);
    QFETCH(QByteArray, text);

    std::string written;
    QVERIFY(curvebox::formatKeyText(curvebox::keyTextKind, payload.toStdString(), base64,
                                    written));
    QCOMPARE(QByteArray::fromStdString(written).toHex(), text.toHex());
    const std::size_t m = std::size_t(payload.size());
    // Base64 writes four characters for every started group of three bytes: 32 bytes give 1 + 4 *
    // 11 = 45 characters. Raw form adds only the marker, giving 33.
    QCOMPARE(written.size(), base64 ? 1 + 4 * ((m + 2) / 3) : 1 + m);

    // Starting from 0 shows that the parser sets the kind itself, in both forms.
    unsigned char kind = 0;
    std::string read;
    QVERIFY(curvebox::parseKeyText(text.toStdString(), kind, read));
    QCOMPARE(int(kind), int(curvebox::keyTextKind));
    QCOMPARE(QByteArray::fromStdString(read).toHex(), payload.toHex());
}

void tst_CurveboxPrimitives::keyTextRefusals()
{
    std::string text = "untouched";
    QVERIFY(!curvebox::formatKeyText(curvebox::keyTextKind, std::string(), true, text));
    QVERIFY(!curvebox::formatKeyText(curvebox::keyTextKind, std::string(), false, text));
    QCOMPARE(text, std::string("untouched"));

    unsigned char kind = 0;
    std::string payload;
    QVERIFY(!curvebox::parseKeyText(std::string(), kind, payload));
    // Padding is required: "Zg" is not a whole group of four. The next text has four characters
    // after the marker, so it fails on its newline and not on its length.
    QVERIFY(!curvebox::parseKeyText("0Zg", kind, payload));
    QVERIFY(!curvebox::parseKeyText("0Zg=\n", kind, payload));

    // Marker 0x00 is raw form of kind 0x80; 0xFF raw form of kind 0x7F.
    QVERIFY(curvebox::parseKeyText(std::string("\x00" "ab", 3), kind, payload));
    QCOMPARE(int(kind), 0x80);
    QCOMPARE(payload, std::string("ab"));
    // No length is needed here, as the text holds no zero byte. The literal is split because 'a'
    // and 'b' are hex digits.
    QVERIFY(curvebox::parseKeyText("\xff" "ab", kind, payload));
    QCOMPARE(int(kind), 0x7f);

    // A marker alone: an empty payload, which no caller accepts as a key.
    QVERIFY(curvebox::parseKeyText("0", kind, payload));
    // The payload still held "ab" from the previous call, so the parser must have emptied it.
    // formatKeyText refuses to write such a text, but parsing accepts it, so callers have to check
    // for an empty payload.
    QVERIFY(payload.empty());
}

QTEST_APPLESS_MAIN(tst_CurveboxPrimitives)
#include "tst_curvebox_primitives.moc"
