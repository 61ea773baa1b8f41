#pragma once

#include "widgets/dialogs/passwordpolicy.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <string>

struct DEV_INFO_S;

// The password rules and key-agreement context of one device: what the device
// accepts as a new password, and the client key pair that seals the password
// for the device's public key. Owned by the page that talks to the device.
class DevicePasswordPolicy : public PasswordPolicy
{
public:
    DevicePasswordPolicy();
    ~DevicePasswordPolicy() override;
    DevicePasswordPolicy(const DevicePasswordPolicy &) = delete;
    DevicePasswordPolicy &operator=(const DevicePasswordPolicy &) = delete;

    // The device's public key text and the sequence number that came with it.
    void setPeerKey(std::string key, int seq);
    // Reads the "password" object of the device's account rules.
    void parseRules(const QJsonObject &rules);
    // Takes the rules a found device reported in its search answer: length
    // range, class names and their flags, required classes, special set. The
    // rules-loaded and user-name flags stay as they are.
    void setFromFoundDevice(const DEV_INFO_S &device);
    // Checks passwordUnderCheck against the rules; message gets the reason.
    bool check(QString &message) const;
    // Whether passwordUnderCheck holds an ASCII lower / upper case letter.
    bool hasLowerCase() const;
    bool hasUpperCase() const;
    // Clears rules, flags, key sequence, peer key and the password under
    // check; the user name, the context and the own key stay.
    void reset();

    bool hasDeviceRules() const override { return rulesLoaded; }
    int keySequence() const override { return int(keySeq); }
    std::string publicKey() const override { return m_ownPublicKey; }
    QString ruleText() const override;
    // Keeps the password as passwordUnderCheck and returns it sealed for the
    // peer key. Empty when it cannot be sealed (no or unusable peer key): the
    // caller then sends nothing; an older cipher text is never returned.
    QString encryptPassword(const QString &password) override;
    bool checkPassword(QString *error) const override;

    // Rule text longer than this is broken into lines of this many characters.
    static constexpr int RuleLineLength = 40;

    quint32 keySeq = 0;
    quint32 minLength = 0;
    quint32 maxLength = 0;
    bool digit = false;
    bool lowerCase = false;
    bool upperCase = false;
    bool mixedLetters = false;
    bool special = false;
    bool allLetters = false;
    bool notSameUserName = false;
    bool rulesLoaded = false;
    quint32 requiredClasses = 0;
    QStringList classNames;
    QStringList denyList;
    QString specialSet;
    QString passwordUnderCheck;
    QString userName = QStringLiteral("admin");

private:
    QString m_cipherText;
    std::string m_peerKey;
    std::string m_ownPublicKey;
    void *m_context = nullptr;
};
