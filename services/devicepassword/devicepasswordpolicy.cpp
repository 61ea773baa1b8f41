#include "services/devicepassword/devicepasswordpolicy.h"

#include "curvebox/curvebox.h"
#include "services/dev_info_s.h"
#include "services/devicepassword/devicepasswordrules.h"

DevicePasswordPolicy::DevicePasswordPolicy()
    : m_context(createCurvebox())
{
    if (m_context)
        m_ownPublicKey = getPublicKey(m_context, true);
    reset();
}

DevicePasswordPolicy::~DevicePasswordPolicy()
{
    if (m_context)
        destroyCurvebox(m_context);
}

void DevicePasswordPolicy::setPeerKey(std::string key, int seq)
{
    m_peerKey = std::move(key);
    keySeq = quint32(seq);
}

void DevicePasswordPolicy::reset()
{
    keySeq = 0;
    minLength = 0;
    maxLength = 0;
    digit = lowerCase = upperCase = mixedLetters = special = allLetters = false;
    notSameUserName = false;
    rulesLoaded = false;
    requiredClasses = 0;
    classNames.clear();
    denyList.clear();
    specialSet.clear();
    passwordUnderCheck.clear();
    m_cipherText.clear();
    m_peerKey.clear();
}

void DevicePasswordPolicy::parseRules(const QJsonObject &rules)
{
    rulesLoaded = true;
    DevicePasswordRules::read(*this, rules);
}

void DevicePasswordPolicy::setFromFoundDevice(const DEV_INFO_S &device)
{
    minLength = quint32(DevicePasswordRules::nonNegative(device.pwd_min_len));
    maxLength = quint32(DevicePasswordRules::nonNegative(device.pwd_max_len));
    classNames = device.pwd_classes;
    requiredClasses = quint32(DevicePasswordRules::nonNegative(device.pwd_class_num));
    specialSet = device.pwd_special_chars;
    DevicePasswordRules::raiseClassFlags(*this, classNames, true);
}

QString DevicePasswordPolicy::encryptPassword(const QString &password)
{
    passwordUnderCheck = password;
    std::string sealed;
    const QByteArray plain = password.toUtf8();
    if (m_context && encrypt(m_context, m_peerKey, std::string(plain.constData(), size_t(plain.size())), sealed, true)
        && !sealed.empty()) {
        m_cipherText = QString::fromStdString(sealed);
        return m_cipherText;
    }
    // An older cipher text would set a password the user did not type.
    m_cipherText.clear();
    return QString();
}

bool DevicePasswordPolicy::check(QString &message) const
{
    return DevicePasswordRules::check(DevicePasswordRules::view(*this), passwordUnderCheck, userName, message);
}

bool DevicePasswordPolicy::checkPassword(QString *error) const
{
    QString message;
    const bool passed = check(message);
    if (!passed && error)
        *error = message;
    return passed;
}

QString DevicePasswordPolicy::ruleText() const
{
    return DevicePasswordRules::ruleText(DevicePasswordRules::view(*this));
}

bool DevicePasswordPolicy::hasLowerCase() const
{
    return DevicePasswordRules::hasLowerCase(passwordUnderCheck);
}

bool DevicePasswordPolicy::hasUpperCase() const
{
    return DevicePasswordRules::hasUpperCase(passwordUnderCheck);
}
