#pragma once

#include <QByteArray>
#include <QString>

class ConfigItem;

// Reversible scrambling of the credentials the client must be able to hand back
// (device user names and passwords, remembered logins): AES-128 in ECB mode over
// the UTF-8 text zero-padded to 32 bytes, written as 44 characters of base64.
// The key is the installation's: the user setting "gen/credentialKey", whose
// default is the key every earlier installation used.
class PasswordCipher
{
public:
    static constexpr int KeySize = 16;
    static constexpr int MaxPlainBytes = 32;

    // The setting that holds the key (16 characters of Latin-1 text).
    static const ConfigItem &keySetting();

    // Replaces the key of the process; a key of another length is refused.
    static bool setKey(const QByteArray &key);
    // The key in use: the one set, else the setting's value read on first use.
    static QByteArray key();
    // Drops the key in use, so that the next use reads the setting again.
    static void forgetKey();

    // Encrypt or decrypt in place, whole 16-byte blocks. encryptBuffer with a
    // length of 0 takes the zero-terminated text plus its terminator.
    static char *encryptBuffer(char *buffer, int length);
    static char *decryptBuffer(char *buffer, int length);

    // base64 with "=" padding and a terminating zero.
    static void base64Encode(char *out, const unsigned char *data, unsigned int length);
    // Number of bytes written, 0 for a text that begins with a carriage return,
    // -1 when a character outside the alphabet stopped the decoding.
    static int base64Decode(unsigned char *out, const char *text);
};

// The scrambled text; a null text for an empty value or one over 32 bytes of UTF-8.
QString encryptPasswordText(const QString &plain);
// The plain text; a null text for an empty text or one over 64 bytes.
QString decryptPasswordText(const QString &scrambled);
// Whether the value can be kept in scrambled form (1 to 32 bytes of UTF-8),
// so that forms can refuse a longer one with a message instead of losing it.
bool passwordTextFits(const QString &plain);
// The plain text of a value that may be scrambled or not: a scrambled text is
// recognised by scrambling back to itself, anything else is returned as it is.
QString plainPasswordText(const QString &maybeScrambled);
