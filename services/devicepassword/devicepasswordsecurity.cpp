#include "services/devicepassword/devicepasswordsecurity.h"

#include "curvebox/curvebox.h"
#include "services/devicepassword/devicepasswordrules.h"

#include <pbkdf.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonValue>

#include <algorithm>

namespace {

QJsonArray securityArrayAt(const QJsonObject &reply, const QString &member)
{
    return reply.value(QStringLiteral("data")).toObject().value(member).toObject().value(QStringLiteral("items")).toArray();
}

// Overwrites the bytes before the string lets them go.
void securityWipe(std::string &secret)
{
    std::fill(secret.begin(), secret.end(), '\0');
    secret.clear();
}

} // namespace

DevicePasswordSecurity::DevicePasswordSecurity()
    : m_context(createCurvebox())
{
    if (m_context)
        m_ownPublicKey = getPublicKey(m_context, true);
}

DevicePasswordSecurity::DevicePasswordSecurity(const DevicePasswordSecurity &other)
    : DevicePasswordSecurity()
{
    assign(other);
}

DevicePasswordSecurity::~DevicePasswordSecurity()
{
    securityWipe(m_salt);
    if (m_context)
        destroyCurvebox(m_context);
}

void DevicePasswordSecurity::assign(const DevicePasswordSecurity &other)
{
    if (&other == this)
        return;
    // Everything the device told, nothing of our own key pair: the copy seals
    // with its own context and sends its own public key.
    modes = other.modes;
    questionIds = other.questionIds;
    answerMaxLength = other.answerMaxLength;
    answerMinLength = other.answerMinLength;
    maxLength = other.maxLength;
    minLength = other.minLength;
    digit = other.digit;
    lowerCase = other.lowerCase;
    upperCase = other.upperCase;
    mixedLetters = other.mixedLetters;
    special = other.special;
    allLetters = other.allLetters;
    notSameUserName = other.notSameUserName;
    requiredClasses = other.requiredClasses;
    classNames = other.classNames;
    denyList = other.denyList;
    specialSet = other.specialSet;
    passwordUnderCheck.clear();
    userName = QStringLiteral("admin");
    peerKeySeq = other.peerKeySeq;
    saltSeq = other.saltSeq;
    iterations = other.iterations;
    m_peerKey = other.m_peerKey;
    m_salt = other.m_salt;
}

void DevicePasswordSecurity::reset()
{
    answerMaxLength = 0;
    answerMinLength = 0;
    maxLength = 0;
    minLength = 0;
    digit = lowerCase = upperCase = mixedLetters = special = allLetters = false;
    notSameUserName = false;
    requiredClasses = 0;
    modes.clear();
    questionIds.clear();
    classNames.clear();
    denyList.clear();
    specialSet.clear();
    passwordUnderCheck.clear();
}

void DevicePasswordSecurity::parseAuthorizationRange(const QJsonObject &reply)
{
    modes.clear();
    const QJsonArray items = securityArrayAt(reply, QStringLiteral("mode"));
    for (const QJsonValue &item : items) {
        if (item.isString())
            modes << item.toString();
    }
    const QJsonArray answers = securityArrayAt(reply, QStringLiteral("enc_answers"));
    if (!answers.isEmpty()) {
        const QJsonObject first = answers.at(0).toObject();
        answerMaxLength = qint32(DevicePasswordRules::nonNegative(first.value(QStringLiteral("max_len")).toInt()));
        answerMinLength = qint32(DevicePasswordRules::nonNegative(first.value(QStringLiteral("min_len")).toInt()));
    }
}

void DevicePasswordSecurity::parseAuthorization(const QJsonObject &reply)
{
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    if (data.value(QStringLiteral("mode")).toString() != QLatin1String("Answer"))
        return;
    const QJsonArray questions = data.value(QStringLiteral("questions")).toArray();
    for (const QJsonValue &question : questions) {
        // Only whole numbers are question ids.
        if (question.isDouble() && question.toDouble() == double(question.toInt()))
            questionIds << question.toInt();
    }
}

void DevicePasswordSecurity::parseRules(const QJsonObject &rules)
{
    DevicePasswordRules::read(*this, rules);
}

bool DevicePasswordSecurity::check(QString &message) const
{
    return DevicePasswordRules::check(DevicePasswordRules::view(*this), passwordUnderCheck, userName, message);
}

QString DevicePasswordSecurity::ruleText() const
{
    return DevicePasswordRules::ruleText(DevicePasswordRules::view(*this));
}

bool DevicePasswordSecurity::hasLowerCase() const
{
    return DevicePasswordRules::hasLowerCase(passwordUnderCheck);
}

bool DevicePasswordSecurity::hasUpperCase() const
{
    return DevicePasswordRules::hasUpperCase(passwordUnderCheck);
}

void DevicePasswordSecurity::setPeerKey(std::string key, int seq)
{
    m_peerKey = std::move(key);
    peerKeySeq = seq;
}

void DevicePasswordSecurity::setSalt(const std::string &saltText, int seq, int iterationCount)
{
    securityWipe(m_salt);
    std::string in = saltText;
    std::string decoded;
    // A salt that does not decode is no salt: the answers then cannot be hashed.
    if (m_context && !in.empty() && base64_decode(m_context, in, decoded))
        m_salt = std::move(decoded);
    saltSeq = seq;
    iterations = iterationCount;
}

std::string DevicePasswordSecurity::encryptPassword(const std::string &password)
{
    std::string sealed;
    if (!m_context || m_peerKey.empty() || !encrypt(m_context, m_peerKey, password, sealed, true))
        return std::string();
    return sealed;
}

std::string DevicePasswordSecurity::hashAnswer(const std::string &answer) const
{
    return deriveAnswerHash(answer, m_salt, iterations);
}

std::string DevicePasswordSecurity::deriveAnswerHash(const std::string &answer, const std::string &salt,
                                                     qint32 iterationCount)
{
    if (salt.size() < size_t(SaltLength) || salt.size() > size_t(0x7fffffff))
        return std::string();
    if (iterationCount <= 0 || iterationCount > MaxIterations)
        return std::string();
    if (answer.size() > size_t(0x7fffffff))
        return std::string();
    unsigned char derived[PBKDF_KEY_LENGTH] = {};
    const int32_t result = PBKDF2_HMAC_SHA256(reinterpret_cast<const uint8_t *>(answer.data()), int32_t(answer.size()),
                                              reinterpret_cast<const uint8_t *>(salt.data()), int32_t(salt.size()),
                                              iterationCount, derived, int32_t(sizeof derived));
    if (result != PBKDF_OK)
        return std::string();
    // Plain base64 of the 32 bytes: 44 characters. Qt's encoder keeps the
    // derivation free of any key-agreement context, so it runs on any thread.
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char *>(derived), int(sizeof derived)).toBase64();
    std::string out(text.constData(), size_t(text.size()));
    std::fill(std::begin(derived), std::end(derived), 0);
    return out;
}

KeyWithSeq DevicePasswordSecurity::peerKeyInfo() const
{
    if (m_peerKey.empty())
        return KeyWithSeq();
    return KeyWithSeq{m_peerKey, peerKeySeq};
}

KeyWithSeq DevicePasswordSecurity::saltInfo() const
{
    if (m_salt.empty())
        return KeyWithSeq();
    return KeyWithSeq{m_salt, saltSeq};
}
