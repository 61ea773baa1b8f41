#include "devices/devicepasswordpolicy.h"

#include "core/languagetable.h"
#include "curvebox/curvebox.h"

#include <QJsonArray>

namespace DevicePasswordRules {

QStringList textList(const QJsonValue &value)
{
    QStringList out;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &entry : array)
        out << entry.toString();
    return out;
}

void removeWord(QString &sentence, int wordId)
{
    const QString word = LanguageTable::text(wordId);
    if (!word.isEmpty())
        sentence.remove(word);
}

quint32 unsignedValue(const QJsonValue &value)
{
    return value.isDouble() ? quint32(value.toInt()) : 0;
}

} // namespace DevicePasswordRules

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
    m_peerKey.clear();
}

void DevicePasswordPolicy::parseRules(const QJsonObject &rules)
{
    rulesLoaded = true;
    minLength = DevicePasswordRules::unsignedValue(rules.value(QStringLiteral("min_length")));
    maxLength = DevicePasswordRules::unsignedValue(rules.value(QStringLiteral("max_length")));
    requiredClasses = DevicePasswordRules::unsignedValue(rules.value(QStringLiteral("character_combinations_num")));
    notSameUserName = rules.value(QStringLiteral("not_same_username")).toBool();
    classNames = DevicePasswordRules::textList(rules.value(QStringLiteral("character_combinations")));
    denyList = DevicePasswordRules::textList(rules.value(QStringLiteral("deny_password")));
    specialSet = rules.value(QStringLiteral("special")).toString();
    // Flags are only ever set here: a page resets the record before a new exchange.
    if (classNames.contains(QStringLiteral("ALPHA")))
        upperCase = true;
    if (classNames.contains(QStringLiteral("alpha")))
        lowerCase = true;
    if (classNames.contains(QStringLiteral("digit")))
        digit = true;
    if (classNames.contains(QStringLiteral("special")))
        special = true;
    if (classNames.contains(QStringLiteral("Alpha")))
        mixedLetters = true;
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

int DevicePasswordPolicy::classesPresent() const
{
    const QByteArray bytes = passwordUnderCheck.toUtf8();
    bool hasSpecial = false;
    bool hasDigit = false;
    bool hasLower = false;
    bool hasUpper = false;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes of a multi-byte character are no character of their own.
        if (byte < 0x80 && specialSet.contains(QLatin1Char(char(byte))))
            hasSpecial = true;
        if (byte >= '0' && byte <= '9')
            hasDigit = true;
        if (byte >= 'a' && byte <= 'z')
            hasLower = true;
        if (byte >= 'A' && byte <= 'Z')
            hasUpper = true;
    }
    int count = 0;
    if (special && hasSpecial)
        ++count;
    if (digit && hasDigit)
        ++count;
    if (lowerCase && hasLower)
        ++count;
    if (upperCase && hasUpper)
        ++count;
    if (allLetters && (hasLower || hasUpper))
        ++count;
    if (mixedLetters && (hasLower || hasUpper))
        ++count;
    return count;
}

bool DevicePasswordPolicy::checkPassword(QString *error) const
{
    QString message;
    bool passed = false;
    if (quint32(passwordUnderCheck.length()) < minLength) {
        message = LanguageTable::text(1888).arg(QString::number(minLength), QString::number(maxLength));
    } else if (notSameUserName && passwordUnderCheck == userName) {
        message = LanguageTable::text(1889);
    } else if (!denyList.isEmpty() && denyList.contains(passwordUnderCheck)) {
        message = LanguageTable::text(1890) + denyList.join(QLatin1Char(','));
    } else if (quint32(classesPresent()) >= requiredClasses) {
        passed = true;
    } else {
        message = LanguageTable::text(1891).arg(QString::number(requiredClasses),
                                                QString::number(classNames.size()));
    }
    if (!passed && error)
        *error = message;
    return passed;
}

QString DevicePasswordPolicy::ruleText() const
{
    QString text;
    if (minLength != 0 && maxLength != 0)
        text += LanguageTable::text(1892).arg(QString::number(minLength), QString::number(maxLength));
    if (!classNames.isEmpty()) {
        QString classes = LanguageTable::text(1893).arg(requiredClasses);
        if (!classNames.contains(QStringLiteral("Alpha"))) {
            if (!classNames.contains(QStringLiteral("alpha")))
                DevicePasswordRules::removeWord(classes, 1896);
            if (!classNames.contains(QStringLiteral("ALPHA")))
                DevicePasswordRules::removeWord(classes, 1897);
        }
        if (!classNames.contains(QStringLiteral("digit")))
            DevicePasswordRules::removeWord(classes, 1898);
        if (specialSet.isEmpty())
            DevicePasswordRules::removeWord(classes, 1899);
        text += classes;
    }
    if (!specialSet.isEmpty())
        text += LanguageTable::text(1894).arg(specialSet);
    if (notSameUserName)
        text += LanguageTable::text(1895);
    // Tool tips do not wrap on their own.
    int position = RuleLineLength;
    for (int breaks = 0; breaks < 10 && position < text.length(); ++breaks) {
        text.insert(position, QLatin1Char('\n'));
        position += RuleLineLength + 1;
    }
    return text;
}
