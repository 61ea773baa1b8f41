/*
 * Turns a short text into base64 over AES blocks and back, under one key shared by the whole
 * process. encryptPasswordText copies the UTF-8 bytes into a zeroed buffer, encrypts that in place
 * and encodes it; decryptPasswordText runs the same steps backwards. Each cipher run asks key()
 * for a copy of the key, which is loaded from the settings on first use and then cached under a
 * mutex. A changed setting therefore takes effect after setKey or forgetKey, not by itself.
 */
#include "storage/passwordcipher.h"

#include "storage/configitem.h"
#include "storage/localconfig.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>
#include <QThread>

#include <openssl/evp.h>

#include <cstring>

namespace {

// The key of installations that never changed the setting.
const char kDefaultCredentialKey[] = "Zv7#kq2LmT9!wX4p";

const char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

QMutex &cipherKeyMutex()
{
    static QMutex mutex;
    return mutex;
}

// Empty means that no key is loaded yet. Hold cipherKeyMutex while using the reference.
QByteArray &cipherKeyStore()
{
    static QByteArray key;
    return key;
}

// Works in place on blocks * 16 bytes, which data must provide.
bool aesEcbBlocks(unsigned char *data, int blocks, bool encrypt)
{
    const QByteArray key = PasswordCipher::key();
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    if (ctx == nullptr)
        return false;
    bool ok = EVP_CipherInit_ex(ctx, EVP_aes_128_ecb(), nullptr,
                                reinterpret_cast<const unsigned char *>(key.constData()),
                                nullptr, encrypt ? 1 : 0) == 1;
    // With padding on, decryption would hold back the last block until a final call, and none is
    // made here. Whole blocks without padding come out of the update complete.
    if (ok)
        ok = EVP_CIPHER_CTX_set_padding(ctx, 0) == 1;
    int written = 0;
    if (ok && blocks > 0)
        ok = EVP_CipherUpdate(ctx, data, &written, data, blocks * 16) == 1;
    EVP_CIPHER_CTX_free(ctx);
    return ok;
}

int base64Value(char c)
{
    // strchr also finds the terminator of the alphabet, which would give 64, so a zero byte is
    // refused below. "=" gives -1 as well; the decoder tests for padding first.
    const char *at = std::strchr(kBase64Alphabet, c);
    if (c == '\0' || at == nullptr)
        return -1;
    return static_cast<int>(at - kBase64Alphabet);
}

} // namespace

const ConfigItem &PasswordCipher::keySetting()
{
    static const ConfigItem item(QStringLiteral("gen/credentialKey"),
                                 QString::fromLatin1(kDefaultCredentialKey));
    return item;
}

bool PasswordCipher::setKey(const QByteArray &key)
{
    // The store holds either nothing or exactly 16 bytes. aesEcbBlocks relies on that, because
    // OpenSSL reads 16 bytes from the bare pointer.
    if (key.size() != KeySize)
        return false;
    QMutexLocker lock(&cipherKeyMutex());
    cipherKeyStore() = key;
    return true;
}

QByteArray PasswordCipher::key()
{
    // The lock spans the settings read, so two threads cannot both load the key. The mutex is not
    // recursive: nothing called below may come back to key(), setKey() or forgetKey().
    QMutexLocker lock(&cipherKeyMutex());
    QByteArray &store = cipherKeyStore();
    if (store.isEmpty()) {
        const ConfigItem &item = keySetting();
        QByteArray configured;
        QCoreApplication *app = QCoreApplication::instance();
        if (app == nullptr || QThread::currentThread() == app->thread()) {
            configured = getSettingString(item).toLatin1();
        } else {
            // The shared settings object belongs to the GUI thread; a database
            // thread reads the same file through its own.
            const QSettings file(getUserIniFileName(), QSettings::IniFormat);
            configured = file.value(item.key, item.defaultValue).toString().toLatin1();
        }
        // A setting of the wrong length is replaced by the default instead of failing, and the
        // replacement is cached like a configured key.
        if (configured.size() != KeySize)
            configured = QByteArray(kDefaultCredentialKey, KeySize);
        store = configured;
    }
    return store;
}

void PasswordCipher::forgetKey()
{
    QMutexLocker lock(&cipherKeyMutex());
    cipherKeyStore().clear();
}

char *PasswordCipher::encryptBuffer(char *buffer, int length)
{
    if (buffer == nullptr || length < 0)
        return buffer;
    // "abc" with length 0 counts as 4 bytes and is encrypted as one block.
    if (length == 0)
        length = static_cast<int>(std::strlen(buffer)) + 1;
    // The length is rounded up to whole blocks: 20 gives (20 + 15) / 16 = 2 blocks, so the buffer
    // must have room for 32 bytes.
    aesEcbBlocks(reinterpret_cast<unsigned char *>(buffer), (length + 15) / 16, true);
    return buffer;
}

char *PasswordCipher::decryptBuffer(char *buffer, int length)
{
    // Length 0 is not measured with strlen as in encryptBuffer, since encrypted data can hold zero
    // bytes anywhere.
    if (buffer == nullptr || length <= 0)
        return buffer;
    aesEcbBlocks(reinterpret_cast<unsigned char *>(buffer), (length + 15) / 16, false);
    return buffer;
}

// Three bytes become four characters, so out needs 4 characters for each started group plus the
// terminator: 32 bytes make 11 groups, 45 bytes in all. The single byte 77 gives "TQ==".
void PasswordCipher::base64Encode(char *out, const unsigned char *data, unsigned int length)
{
    unsigned int o = 0;
    for (unsigned int i = 0; i < length; i += 3) {
        const unsigned int remaining = length - i;
        const unsigned int b0 = data[i];
        const unsigned int b1 = remaining > 1 ? data[i + 1] : 0;
        const unsigned int b2 = remaining > 2 ? data[i + 2] : 0;
        out[o++] = kBase64Alphabet[b0 >> 2];
        out[o++] = kBase64Alphabet[((b0 & 0x03) << 4) | (b1 >> 4)];
        out[o++] = remaining > 1 ? kBase64Alphabet[((b1 & 0x0f) << 2) | (b2 >> 6)] : '=';
        out[o++] = remaining > 2 ? kBase64Alphabet[b2 & 0x3f] : '=';
    }
    out[o] = '\0';
}

int PasswordCipher::base64Decode(unsigned char *out, const char *text)
{
    if (text == nullptr)
        return -1;
    if (text[0] == '+' && text[1] == ' ')
        text += 2;
    if (*text == '\r')
        return 0;
    int count = 0;
    for (;;) {
        // The characters are checked one by one from the left, so a text that ends inside a group
        // stops at its terminator before anything behind it is read. Bytes decoded earlier stay in
        // out.
        const int v0 = base64Value(text[0]);
        if (v0 < 0)
            return -1;
        const int v1 = base64Value(text[1]);
        if (v1 < 0)
            return -1;
        const bool pad2 = text[2] == '=';
        const int v2 = pad2 ? 0 : base64Value(text[2]);
        if (v2 < 0)
            return -1;
        const bool pad3 = text[3] == '=';
        const int v3 = pad3 ? 0 : base64Value(text[3]);
        if (v3 < 0)
            return -1;
        // "TWFu" has the values 19, 22, 5 and 46, which give the bytes 77, 97 and 110.
        out[count++] = static_cast<unsigned char>((v0 << 2) | (v1 >> 4));
        if (!pad2) {
            out[count++] = static_cast<unsigned char>(((v1 & 0x0f) << 4) | (v2 >> 2));
            if (!pad3)
                out[count++] = static_cast<unsigned char>(((v2 & 0x03) << 6) | v3);
        }
        text += 4;
        // A group that ends in "=" ends the text; one with "=" only in its third
        // place gave its one byte and the next group follows.
        if (pad3 || *text == '\0' || *text == '\r')
            return count;
    }
}

QString encryptPasswordText(const QString &plain)
{
    const QByteArray bytes = plain.toUtf8();
    if (bytes.isEmpty() || bytes.size() > PasswordCipher::MaxPlainBytes)
        return QString();
    // The zeroed tail makes equal texts scramble equally, which plainPasswordText depends on, and
    // ends the text after decryption.
    char buffer[PasswordCipher::MaxPlainBytes] = {};
    std::memcpy(buffer, bytes.constData(), static_cast<size_t>(bytes.size()));
    PasswordCipher::encryptBuffer(buffer, PasswordCipher::MaxPlainBytes);
    char text[48] = {};
    PasswordCipher::base64Encode(text, reinterpret_cast<const unsigned char *>(buffer),
                                 PasswordCipher::MaxPlainBytes);
    return QString::fromLatin1(text);
}

QString decryptPasswordText(const QString &scrambled)
{
    const QByteArray text = scrambled.toUtf8();
    // 64 characters decode to at most 48 bytes, which fit the buffer below.
    if (text.isEmpty() || text.size() > 64)
        return QString();
    unsigned char buffer[65] = {};
    PasswordCipher::base64Decode(buffer, text.constData());
    PasswordCipher::decryptBuffer(reinterpret_cast<char *>(buffer), PasswordCipher::MaxPlainBytes);
    // A text of the full 32 bytes has no zero padding, and a longer input may have decoded past
    // this place, so the end is set here.
    buffer[PasswordCipher::MaxPlainBytes] = '\0';
    return QString::fromUtf8(reinterpret_cast<const char *>(buffer));
}

bool passwordTextFits(const QString &plain)
{
    // Bytes count, not characters: 20 letters of two bytes each make 40 and do not fit.
    const int size = plain.toUtf8().size();
    return size > 0 && size <= PasswordCipher::MaxPlainBytes;
}

QString plainPasswordText(const QString &maybeScrambled)
{
    // 32 bytes are ten groups of three and a rest of two, hence 44 characters ending in one "=".
    // Other values skip the cipher work.
    if (maybeScrambled.size() != 44 || !maybeScrambled.endsWith(QLatin1Char('=')))
        return maybeScrambled;
    const QString plain = decryptPasswordText(maybeScrambled);
    // Decryption has no checksum to report a wrong key or a plain value that merely looks
    // scrambled, so the round trip is the test.
    if (plain.isEmpty() || encryptPasswordText(plain) != maybeScrambled)
        return maybeScrambled;
    return plain;
}
