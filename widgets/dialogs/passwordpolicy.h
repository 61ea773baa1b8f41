#pragma once

#include <QString>

#include <string>

// What the new-password form asks of a device's password rules and key
// agreement. The device pages own the object behind it; the form only keeps a
// pointer, so the shared widgets need not know the device layer.
class PasswordPolicy
{
public:
    virtual ~PasswordPolicy() = default;

    // Set once the device's password rules were read: only then does the form
    // check and encrypt through the policy.
    virtual bool hasDeviceRules() const = 0;
    // The sequence number that came with the device's key; 0 without one.
    virtual int keySequence() const = 0;
    // The client's key-agreement public key text.
    virtual std::string publicKey() const = 0;
    // The rules in words, for tool tips.
    virtual QString ruleText() const = 0;
    // Keeps the password for the next check and returns it sealed for the
    // device; empty when it could not be sealed.
    virtual QString encryptPassword(const QString &password) = 0;
    // Checks the password last given to encryptPassword; on failure error
    // (when not null) gets the reason.
    virtual bool checkPassword(QString *error) const = 0;
};
