#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <string>

// A key text or salt bytes with the sequence number the device gave it.
struct KeyWithSeq
{
    std::string key;
    qint32 seq = 0;
};

// What a device told the client for a password reset: the reset means it
// offers, the questions it holds answers for, its password rules, its public
// key and its salt for the answer hashes. Each record has its own key pair;
// a copy makes a new one and copies the rest.
class DevicePasswordSecurity
{
public:
    DevicePasswordSecurity();
    DevicePasswordSecurity(const DevicePasswordSecurity &other);
    DevicePasswordSecurity &operator=(const DevicePasswordSecurity &other) { assign(other); return *this; }
    ~DevicePasswordSecurity();

    void assign(const DevicePasswordSecurity &other);
    // Limits, flags and lists cleared; keys, salt and sequence numbers stay.
    void reset();

    // The whole reply of the authorization range request.
    void parseAuthorizationRange(const QJsonObject &reply);
    // The whole reply of the authorization request.
    void parseAuthorization(const QJsonObject &reply);
    // The "password" object of the device's account rules.
    void parseRules(const QJsonObject &rules);
    // Checks passwordUnderCheck against the rules; message gets the reason.
    bool check(QString &message) const;
    // The rules in words, for tool tips.
    QString ruleText() const;
    bool hasLowerCase() const;
    bool hasUpperCase() const;

    void setPeerKey(std::string key, int seq);
    // Keeps the decoded salt, its sequence number and the iteration count.
    void setSalt(const std::string &saltText, int seq, int iterations);
    // Sealed for the peer key in text form; empty when that fails (no or
    // unusable peer key): the caller then sends nothing and reports the
    // failure; an older cipher text is never returned.
    std::string encryptPassword(const std::string &password);
    // Plain base64 of the 32-byte key derived from the answer, the salt and
    // the iteration count; empty when the salt is shorter than 32 bytes, the
    // iteration count is 0 or above 1,000,000, or the derivation fails.
    // Reads only the salt and the count: may run on a worker thread while
    // the record is not changed.
    std::string hashAnswer(const std::string &answer) const;
    // The same derivation from copies of the salt bytes and the count, for a
    // worker thread that must not read the record at all.
    static std::string deriveAnswerHash(const std::string &answer, const std::string &salt, qint32 iterations);
    KeyWithSeq peerKeyInfo() const;
    KeyWithSeq saltInfo() const;
    std::string ownPublicKey() const { return m_ownPublicKey; }

    static constexpr int MaxIterations = 1000000;
    static constexpr int SaltLength = 32;

    QStringList modes;
    QList<int> questionIds;
    qint32 answerMaxLength = 0;
    qint32 answerMinLength = 0;
    qint32 maxLength = 0;
    qint32 minLength = 0;
    bool digit = false;
    bool lowerCase = false;
    bool upperCase = false;
    bool mixedLetters = false;
    bool special = false;
    bool allLetters = false;
    bool notSameUserName = false;
    qint32 requiredClasses = 0;
    QStringList classNames;
    QStringList denyList;
    QString specialSet;
    QString passwordUnderCheck;
    QString userName = QStringLiteral("admin");

    qint32 peerKeySeq = 0;
    qint32 saltSeq = 0;
    qint32 iterations = 0;

private:
    std::string m_ownPublicKey;
    std::string m_peerKey;
    std::string m_salt;
    void *m_context = nullptr;
};
