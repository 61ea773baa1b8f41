#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// The password rules a device states (length range, character classes of
// which a number must be present, refused words, the user-name rule), read,
// checked and put into words once for both password records: the policy of a
// first-login or initialisation and the security record of a reset. The
// records keep the rule fields under the same member names; the templates
// below only hand those fields to the one implementation.
namespace DevicePasswordRules {

// One record's rules as the check and the rule text read them.
struct View
{
    qint64 minLength = 0;
    qint64 maxLength = 0;
    bool digit = false;
    bool lowerCase = false;
    bool upperCase = false;
    bool mixedLetters = false;
    bool special = false;
    bool allLetters = false;
    bool notSameUserName = false;
    qint64 requiredClasses = 0;
    const QStringList *classNames = nullptr;
    const QStringList *denyList = nullptr;
    const QString *specialSet = nullptr;
};

// The "password" object of the device's account rules. Numbers that are
// missing, not numbers or negative give 0.
struct Parsed
{
    qint64 minLength = 0;
    qint64 maxLength = 0;
    qint64 requiredClasses = 0;
    bool notSameUserName = false;
    QStringList classNames;
    QStringList denyList;
    QString specialSet;
};
Parsed parse(const QJsonObject &rules);

// Which class flags a list of class names turns on. The found-device name
// "ALLAlpha" counts only where the record has that flag.
struct ClassFlags
{
    bool digit = false;
    bool lowerCase = false;
    bool upperCase = false;
    bool mixedLetters = false;
    bool special = false;
    bool allLetters = false;
};
ClassFlags classFlags(const QStringList &names);

// True when password satisfies the rules; otherwise false and message gets
// the reason (left unchanged on success). The maximum length is not tested.
bool check(const View &rules, const QString &password, const QString &userName, QString &message);
// The rules in words, broken into lines for a tool tip.
QString ruleText(const View &rules);
// Whether the password holds an ASCII lower-case / upper-case letter.
bool hasLowerCase(const QString &password);
bool hasUpperCase(const QString &password);

// A non-negative length or count from outside input.
qint64 nonNegative(qint64 value);

template <class Record>
View view(const Record &record)
{
    View v;
    v.minLength = qint64(record.minLength);
    v.maxLength = qint64(record.maxLength);
    v.digit = record.digit;
    v.lowerCase = record.lowerCase;
    v.upperCase = record.upperCase;
    v.mixedLetters = record.mixedLetters;
    v.special = record.special;
    v.allLetters = record.allLetters;
    v.notSameUserName = record.notSameUserName;
    v.requiredClasses = qint64(record.requiredClasses);
    v.classNames = &record.classNames;
    v.denyList = &record.denyList;
    v.specialSet = &record.specialSet;
    return v;
}

// Sets, never clears, the flags of the names found: a second rules object
// read without a reset keeps the flags of the first.
template <class Record>
void raiseClassFlags(Record &record, const QStringList &names, bool withAllLetters)
{
    const ClassFlags flags = classFlags(names);
    record.digit = record.digit || flags.digit;
    record.lowerCase = record.lowerCase || flags.lowerCase;
    record.upperCase = record.upperCase || flags.upperCase;
    record.mixedLetters = record.mixedLetters || flags.mixedLetters;
    record.special = record.special || flags.special;
    if (withAllLetters)
        record.allLetters = record.allLetters || flags.allLetters;
}

// Fills the record's rule fields from the device's JSON rules object. The
// found-device name "ALLAlpha" is not a JSON class and sets nothing here.
template <class Record>
void read(Record &record, const QJsonObject &rules)
{
    Parsed parsed = parse(rules);
    using Length = decltype(record.minLength);
    using Count = decltype(record.requiredClasses);
    record.minLength = Length(qMin<qint64>(parsed.minLength, 0x7fffffff));
    record.maxLength = Length(qMin<qint64>(parsed.maxLength, 0x7fffffff));
    record.requiredClasses = Count(qMin<qint64>(parsed.requiredClasses, 0x7fffffff));
    record.notSameUserName = parsed.notSameUserName;
    record.classNames = std::move(parsed.classNames);
    record.denyList = std::move(parsed.denyList);
    record.specialSet = std::move(parsed.specialSet);
    raiseClassFlags(record, record.classNames, false);
}

} // namespace DevicePasswordRules
