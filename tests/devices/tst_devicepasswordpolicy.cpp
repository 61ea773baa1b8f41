#include "core/languagetable.h"
#include "curvebox/curvebox.h"
#include "services/dev_info_s.h"
#include "services/devicepassword/devicepasswordpolicy.h"
#include "services/devicepassword/devicepasswordsecurity.h"
#include "widgets/dialogs/widget_changepwd.h"
#include "widgets/inputs/ktlineedit.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// A device's password rules: the check and its messages, the rule text, and
// the password sealed so that only the device can open it.
class tst_DevicePasswordPolicy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void check_data();
    void check();
    void secondRulesKeepEarlierFlags();
    void ruleText_data();
    void ruleText();
    void ruleTextBreaksLongLines();
    void ruleTextOfFortyCharacters();
    void foundDeviceRules();
    void letterCases_data();
    void letterCases();
    void sealedPasswordOpensOnlyForTheDevice();
    void failedSealingGivesNoOlderCipher();
    void resetKeepsOwnKey();
    void changePwdFormSendsSealedPassword();
    void changePwdFormWithUnusableDeviceKey();

private:
    static QJsonObject rules(int minLength, int maxLength, const QStringList &classes, int required,
                             const QString &special = QString(), bool notUser = false,
                             const QStringList &deny = QStringList());
};

QJsonObject tst_DevicePasswordPolicy::rules(int minLength, int maxLength, const QStringList &classes,
                                            int required, const QString &special, bool notUser,
                                            const QStringList &deny)
{
    return QJsonObject{{"min_length", minLength},
                       {"max_length", maxLength},
                       {"not_same_username", notUser},
                       {"character_combinations_num", required},
                       {"character_combinations", QJsonArray::fromStringList(classes)},
                       {"deny_password", QJsonArray::fromStringList(deny)},
                       {"special", special}};
}

void tst_DevicePasswordPolicy::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(!LanguageTable::text(1888).isEmpty());
    qRegisterMetaType<ResultType>("ResultType");
}

void tst_DevicePasswordPolicy::check_data()
{
    QTest::addColumn<QJsonObject>("rules");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");

    const QJsonObject digitsAndLetters = rules(8, 16, {"digit", "alpha", "ALPHA"}, 2);
    const QString tooShort = LanguageTable::text(1888).arg(QStringLiteral("8"), QStringLiteral("16"));
    const QString fewClasses = LanguageTable::text(1891).arg(QStringLiteral("2"), QStringLiteral("3"));
    QTest::newRow("length equal to the minimum passes") << digitsAndLetters << "abcd1234" << "";
    QTest::newRow("one short of the minimum") << digitsAndLetters << "abc1234" << tooShort;
    QTest::newRow("longer than the maximum is not refused") << digitsAndLetters << "abcd1234abcd1234xyz" << "";
    QTest::newRow("one class of two required") << digitsAndLetters << "abcdefgh" << fewClasses;
    QTest::newRow("upper and lower case are two classes") << digitsAndLetters << "abcdEFGH" << "";
    QTest::newRow("user name refused when the rule asks")
        << rules(4, 16, {}, 0, QString(), true) << "admin" << LanguageTable::text(1889);
    QTest::newRow("user name allowed without the rule") << rules(4, 16, {}, 0) << "admin" << "";
    QTest::newRow("deny list entry refused")
        << rules(4, 16, {}, 0, QString(), false, {"12345678", "password"}) << "password"
        << LanguageTable::text(1890) + QStringLiteral("12345678,password");
    QTest::newRow("deny list entry in other case passes")
        << rules(4, 16, {}, 0, QString(), false, {"password"}) << "Password" << "";
    QTest::newRow("lower case counts for alpha and Alpha")
        << rules(8, 16, {"alpha", "Alpha"}, 2) << "abcdefgh" << "";
    QTest::newRow("special character from the set counts")
        << rules(8, 16, {"digit", "special"}, 2, "!@#") << "abcd123!" << "";
    QTest::newRow("special character outside the set does not")
        << rules(8, 16, {"digit", "special"}, 2, "!@#") << "abcd123?"
        << LanguageTable::text(1891).arg(QStringLiteral("2"), QStringLiteral("2"));
    QTest::newRow("non-ASCII special character never counts")
        << rules(8, 16, {"digit", "special"}, 2, QStringLiteral("\u00e9")) << QStringLiteral("abcd123\u00e9")
        << LanguageTable::text(1891).arg(QStringLiteral("2"), QStringLiteral("2"));
    QTest::newRow("no classes, none required") << rules(0, 0, {}, 0) << "x" << "";
}

void tst_DevicePasswordPolicy::check()
{
    QFETCH(QJsonObject, rules);
    QFETCH(QString, password);
    QFETCH(QString, message);
    DevicePasswordPolicy policy;
    QVERIFY(!policy.hasDeviceRules());
    policy.parseRules(rules);
    QVERIFY(policy.hasDeviceRules());
    policy.encryptPassword(password);
    QString error = QStringLiteral("untouched");
    QCOMPARE(policy.checkPassword(&error), message.isEmpty());
    QCOMPARE(error, message.isEmpty() ? QStringLiteral("untouched") : message);

    // The reset's record reads and checks the same rules the same way.
    DevicePasswordSecurity security;
    security.parseRules(rules);
    security.passwordUnderCheck = password;
    QString securityError = QStringLiteral("untouched");
    QCOMPARE(security.check(securityError), message.isEmpty());
    QCOMPARE(securityError, message.isEmpty() ? QStringLiteral("untouched") : message);
}

void tst_DevicePasswordPolicy::secondRulesKeepEarlierFlags()
{
    DevicePasswordPolicy policy;
    policy.parseRules(rules(8, 16, {"digit"}, 1));
    policy.parseRules(rules(8, 16, {"alpha"}, 2));
    QVERIFY(policy.digit);
    QVERIFY(policy.lowerCase);
    policy.encryptPassword(QStringLiteral("abcd1234"));
    QVERIFY(policy.checkPassword(nullptr));
}

void tst_DevicePasswordPolicy::ruleText_data()
{
    QTest::addColumn<QJsonObject>("rules");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    QTest::newRow("length and digits only")
        << rules(8, 16, {"digit"}, 1) << QStringList{"8", "16", "[0-9]"}
        << QStringList{"[a-z]", "[A-Z]", "[symbols]", "Symbols", "user name"};
    QTest::newRow("mixed letters keep both letter words")
        << rules(8, 16, {"Alpha"}, 1) << QStringList{"[a-z]", "[A-Z]"} << QStringList{"[0-9]"};
    QTest::newRow("special set and user name rule")
        << rules(8, 16, {"special"}, 1, "!#", true) << QStringList{"[symbols]", "!#", "user name"}
        << QStringList{"[0-9]"};
    QTest::newRow("no length sentence with a zero limit")
        << rules(0, 16, {}, 0) << QStringList() << QStringList{"16"};
}

void tst_DevicePasswordPolicy::ruleText()
{
    QFETCH(QJsonObject, rules);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    DevicePasswordPolicy policy;
    policy.parseRules(rules);
    const QString text = policy.ruleText().remove(QLatin1Char('\n'));
    DevicePasswordSecurity security;
    security.parseRules(rules);
    QCOMPARE(security.ruleText(), policy.ruleText());
    for (const QString &word : present)
        QVERIFY2(text.contains(word), qPrintable(word + QStringLiteral(" in ") + text));
    for (const QString &word : absent)
        QVERIFY2(!text.contains(word), qPrintable(word + QStringLiteral(" in ") + text));
}

void tst_DevicePasswordPolicy::ruleTextBreaksLongLines()
{
    DevicePasswordPolicy policy;
    policy.parseRules(rules(8, 16, {"digit", "alpha", "ALPHA", "special"}, 3, "!@#$%", true));
    const QString text = policy.ruleText();
    QVERIFY(text.length() > 81);
    QCOMPARE(text.at(40), QLatin1Char('\n'));
    QCOMPARE(text.at(81), QLatin1Char('\n'));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i + 1 < lines.size(); ++i)
        QCOMPARE(lines.at(i).length(), 40);
}

void tst_DevicePasswordPolicy::ruleTextOfFortyCharacters()
{
    // A length sentence and the user-name sentence; the minimum's digits set the length.
    DevicePasswordPolicy policy;
    policy.parseRules(rules(10, 100, {}, 0, QString(), true));
    const QString forty = policy.ruleText();
    QCOMPARE(forty.length(), 40);
    QVERIFY(!forty.contains(QLatin1Char('\n')));
    policy.parseRules(rules(100, 100, {}, 0, QString(), true));
    const QString fortyOne = policy.ruleText();
    QCOMPARE(fortyOne.length(), 42);
    QCOMPARE(fortyOne.indexOf(QLatin1Char('\n')), 40);
    QCOMPARE(fortyOne.count(QLatin1Char('\n')), 1);
}

void tst_DevicePasswordPolicy::foundDeviceRules()
{
    DEV_INFO_S device;
    device.pwd_min_len = 8;
    device.pwd_max_len = 16;
    device.pwd_classes = QStringList{"ALLAlpha", "digit"};
    device.pwd_class_num = 2;
    DevicePasswordPolicy policy;
    policy.notSameUserName = true;
    policy.setFromFoundDevice(device);
    QVERIFY(policy.allLetters);
    QVERIFY(policy.digit);
    QVERIFY(!policy.lowerCase && !policy.upperCase && !policy.special);
    // The rules-loaded and user-name flags are the opener's, not the search answer's.
    QVERIFY(!policy.hasDeviceRules());
    QVERIFY(policy.notSameUserName);
    QCOMPARE(policy.minLength, 8u);
    QCOMPARE(policy.maxLength, 16u);

    QString message;
    policy.passwordUnderCheck = QStringLiteral("ABCD1234");
    QVERIFY(policy.check(message));
    policy.passwordUnderCheck = QStringLiteral("abcdefgh");
    QVERIFY(!policy.check(message));
    QCOMPARE(message, LanguageTable::text(1891).arg(QStringLiteral("2"), QStringLiteral("2")));
    policy.passwordUnderCheck = QStringLiteral("admin");
    QVERIFY(!policy.check(message));
    QCOMPARE(message, LanguageTable::text(1888).arg(QStringLiteral("8"), QStringLiteral("16")));

    // Limits below zero from a garbled answer are no limits.
    device.pwd_min_len = -3;
    device.pwd_class_num = -1;
    DevicePasswordPolicy garbled;
    garbled.setFromFoundDevice(device);
    QCOMPARE(garbled.minLength, 0u);
    QCOMPARE(garbled.requiredClasses, 0u);
}

void tst_DevicePasswordPolicy::letterCases_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("lower");
    QTest::addColumn<bool>("upper");
    QTest::newRow("lower only") << "abc123" << true << false;
    QTest::newRow("upper only") << "ABC123" << false << true;
    QTest::newRow("both") << "aB" << true << true;
    QTest::newRow("letters outside ASCII are neither") << QStringLiteral("éÉ123") << false << false;
    QTest::newRow("empty") << "" << false << false;
}

void tst_DevicePasswordPolicy::letterCases()
{
    QFETCH(QString, password);
    QFETCH(bool, lower);
    QFETCH(bool, upper);
    DevicePasswordPolicy policy;
    policy.passwordUnderCheck = password;
    QCOMPARE(policy.hasLowerCase(), lower);
    QCOMPARE(policy.hasUpperCase(), upper);
    DevicePasswordSecurity security;
    security.passwordUnderCheck = password;
    QCOMPARE(security.hasLowerCase(), lower);
    QCOMPARE(security.hasUpperCase(), upper);
}

void tst_DevicePasswordPolicy::sealedPasswordOpensOnlyForTheDevice()
{
    void *device = createCurvebox();
    const std::string deviceKey = getPublicKey(device, true);
    DevicePasswordPolicy policy;
    QCOMPARE(policy.publicKey().size(), size_t(45));
    policy.setPeerKey(deviceKey, 42);
    QCOMPARE(policy.keySequence(), 42);
    const QString sealed = policy.encryptPassword(QStringLiteral("Zelvo#2024"));
    QVERIFY(sealed.startsWith(QLatin1Char('0')));
    QVERIFY(!sealed.contains(QStringLiteral("Zelvo")));
    std::string opened;
    QVERIFY(decrypt(device, policy.publicKey(), sealed.toStdString(), opened));
    QCOMPARE(QString::fromStdString(opened), QStringLiteral("Zelvo#2024"));
    destroyCurvebox(device);
}

void tst_DevicePasswordPolicy::failedSealingGivesNoOlderCipher()
{
    void *device = createCurvebox();
    DevicePasswordPolicy policy;
    QVERIFY(policy.encryptPassword(QStringLiteral("first")).isEmpty());
    policy.setPeerKey(getPublicKey(device, true), 1);
    QVERIFY(!policy.encryptPassword(QStringLiteral("second")).isEmpty());
    policy.setPeerKey("0notakey", 2);
    QVERIFY(policy.encryptPassword(QStringLiteral("third")).isEmpty());
    QCOMPARE(policy.passwordUnderCheck, QStringLiteral("third"));
    destroyCurvebox(device);
}

void tst_DevicePasswordPolicy::resetKeepsOwnKey()
{
    DevicePasswordPolicy policy;
    const std::string ownKey = policy.publicKey();
    policy.parseRules(rules(8, 16, {"digit"}, 1));
    policy.setPeerKey("0abc", 5);
    policy.reset();
    QVERIFY(!policy.hasDeviceRules());
    QCOMPARE(policy.keySequence(), 0);
    QVERIFY(!policy.digit);
    QCOMPARE(policy.publicKey(), ownKey);
    QCOMPARE(policy.userName, QStringLiteral("admin"));
}

void tst_DevicePasswordPolicy::changePwdFormSendsSealedPassword()
{
    void *device = createCurvebox();
    DevicePasswordPolicy policy;
    policy.parseRules(rules(8, 16, {"digit", "alpha"}, 2));
    policy.setPeerKey(getPublicKey(device, true), 9);
    widget_ChangePwd form;
    form.setPasswordPolicy(&policy);
    QCOMPARE(form.keySeq(), 9);
    QCOMPARE(form.publicKey(), QString::fromStdString(policy.publicKey()));
    QSignalSpy sealed(&form, &widget_ChangePwd::encryChangePwd);

    // A password the rules refuse shows why and sends nothing.
    QTest::keyClicks(form.newPasswordEdit(), QStringLiteral("abcdefgh"));
    QTest::keyClicks(form.confirmPasswordEdit(), QStringLiteral("abcdefgh"));
    QTest::mouseClick(form.okButton(), Qt::LeftButton);
    QCOMPARE(sealed.count(), 0);
    QCOMPARE(form.tipLabel()->text(), LanguageTable::text(1891).arg(QStringLiteral("2"), QStringLiteral("2")));

    form.newPasswordEdit()->clear();
    form.confirmPasswordEdit()->clear();
    QTest::keyClicks(form.newPasswordEdit(), QStringLiteral("abcd1234"));
    QTest::keyClicks(form.confirmPasswordEdit(), QStringLiteral("abcd1234"));
    QTest::mouseClick(form.okButton(), Qt::LeftButton);
    QCOMPARE(sealed.count(), 1);
    std::string opened;
    QVERIFY(decrypt(device, policy.publicKey(), form.encryptedPwd.toStdString(), opened));
    QCOMPARE(opened, std::string("abcd1234"));
    destroyCurvebox(device);
}

void tst_DevicePasswordPolicy::changePwdFormWithUnusableDeviceKey()
{
    DevicePasswordPolicy policy;
    policy.parseRules(rules(8, 16, {"digit"}, 1));
    policy.setPeerKey("0broken", 3);
    widget_ChangePwd form;
    form.setPasswordPolicy(&policy);
    QSignalSpy done(&form, &Widget_DialogBase::doneRequest);
    QSignalSpy sealed(&form, &widget_ChangePwd::encryChangePwd);
    QTest::keyClicks(form.newPasswordEdit(), QStringLiteral("abcd1234"));
    QTest::keyClicks(form.confirmPasswordEdit(), QStringLiteral("abcd1234"));
    QTest::mouseClick(form.okButton(), Qt::LeftButton);
    QCOMPARE(sealed.count(), 0);
    QCOMPARE(done.count(), 0);
    QVERIFY(!form.tipLabel()->text().isEmpty());
}

QTEST_MAIN(tst_DevicePasswordPolicy)
#include "tst_devicepasswordpolicy.moc"
