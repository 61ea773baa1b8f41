#include "services/devicepassword/devicepasswordrules.h"

#include "core/languagetable.h"

#include <QJsonArray>
#include <QJsonValue>

namespace DevicePasswordRules {

namespace {

QStringList rulesTextList(const QJsonValue &value)
{
    QStringList out;
    const QJsonArray array = value.toArray();
    for (const QJsonValue &entry : array) {
        if (entry.isString())
            out << entry.toString();
    }
    return out;
}

qint64 rulesNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    if (!(number > 0))
        return 0;
    return number > 2147483647.0 ? 2147483647 : qint64(number);
}

void rulesRemoveWord(QString &sentence, int wordId)
{
    const QString word = LanguageTable::text(wordId);
    if (!word.isEmpty())
        sentence.remove(word);
}

int rulesClassesPresent(const View &rules, const QString &password)
{
    const QByteArray bytes = password.toUtf8();
    const QString specialSet = rules.specialSet ? *rules.specialSet : QString();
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
    if (rules.special && hasSpecial)
        ++count;
    if (rules.digit && hasDigit)
        ++count;
    if (rules.lowerCase && hasLower)
        ++count;
    if (rules.upperCase && hasUpper)
        ++count;
    if (rules.allLetters && (hasLower || hasUpper))
        ++count;
    if (rules.mixedLetters && (hasLower || hasUpper))
        ++count;
    return count;
}

const QStringList &rulesListOrEmpty(const QStringList *list)
{
    static const QStringList empty;
    return list ? *list : empty;
}

} // namespace

qint64 nonNegative(qint64 value)
{
    return value < 0 ? 0 : value;
}

Parsed parse(const QJsonObject &rules)
{
    Parsed parsed;
    parsed.minLength = rulesNumber(rules.value(QStringLiteral("min_length")));
    parsed.maxLength = rulesNumber(rules.value(QStringLiteral("max_length")));
    parsed.requiredClasses = rulesNumber(rules.value(QStringLiteral("character_combinations_num")));
    parsed.notSameUserName = rules.value(QStringLiteral("not_same_username")).toBool();
    parsed.classNames = rulesTextList(rules.value(QStringLiteral("character_combinations")));
    parsed.denyList = rulesTextList(rules.value(QStringLiteral("deny_password")));
    parsed.specialSet = rules.value(QStringLiteral("special")).toString();
    return parsed;
}

ClassFlags classFlags(const QStringList &names)
{
    ClassFlags flags;
    flags.digit = names.contains(QStringLiteral("digit"));
    flags.lowerCase = names.contains(QStringLiteral("alpha"));
    flags.upperCase = names.contains(QStringLiteral("ALPHA"));
    flags.mixedLetters = names.contains(QStringLiteral("Alpha"));
    flags.special = names.contains(QStringLiteral("special"));
    flags.allLetters = names.contains(QStringLiteral("ALLAlpha"));
    return flags;
}

bool check(const View &rules, const QString &password, const QString &userName, QString &message)
{
    const QStringList &denyList = rulesListOrEmpty(rules.denyList);
    if (qint64(password.length()) < rules.minLength) {
        message = LanguageTable::text(1888).arg(QString::number(rules.minLength), QString::number(rules.maxLength));
        return false;
    }
    if (rules.notSameUserName && password == userName) {
        message = LanguageTable::text(1889);
        return false;
    }
    if (!denyList.isEmpty() && denyList.contains(password)) {
        message = LanguageTable::text(1890) + denyList.join(QLatin1Char(','));
        return false;
    }
    if (qint64(rulesClassesPresent(rules, password)) >= rules.requiredClasses)
        return true;
    message = LanguageTable::text(1891).arg(QString::number(rules.requiredClasses),
                                            QString::number(rulesListOrEmpty(rules.classNames).size()));
    return false;
}

QString ruleText(const View &rules)
{
    const QStringList &classNames = rulesListOrEmpty(rules.classNames);
    const QString specialSet = rules.specialSet ? *rules.specialSet : QString();
    QString text;
    if (rules.minLength != 0 && rules.maxLength != 0)
        text += LanguageTable::text(1892).arg(QString::number(rules.minLength), QString::number(rules.maxLength));
    if (!classNames.isEmpty()) {
        QString classes = LanguageTable::text(1893).arg(QString::number(rules.requiredClasses));
        if (!classNames.contains(QStringLiteral("Alpha"))) {
            if (!classNames.contains(QStringLiteral("alpha")))
                rulesRemoveWord(classes, 1896);
            if (!classNames.contains(QStringLiteral("ALPHA")))
                rulesRemoveWord(classes, 1897);
        }
        if (!classNames.contains(QStringLiteral("digit")))
            rulesRemoveWord(classes, 1898);
        if (specialSet.isEmpty())
            rulesRemoveWord(classes, 1899);
        text += classes;
    }
    if (!specialSet.isEmpty())
        text += LanguageTable::text(1894).arg(specialSet);
    if (rules.notSameUserName)
        text += LanguageTable::text(1895);
    // Tool tips do not wrap on their own: a break every 40 characters, at most 10.
    constexpr int lineLength = 40;
    int position = lineLength;
    for (int breaks = 0; breaks < 10 && position < text.length(); ++breaks) {
        text.insert(position, QLatin1Char('\n'));
        position += lineLength + 1;
    }
    return text;
}

bool hasLowerCase(const QString &password)
{
    for (QChar c : password) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            return true;
    }
    return false;
}

bool hasUpperCase(const QString &password)
{
    for (QChar c : password) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            return true;
    }
    return false;
}

} // namespace DevicePasswordRules
