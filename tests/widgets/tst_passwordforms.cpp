/*
 * Drives the password prompt, the change form and two line edits with simulated keys, clicks and
 * events, then checks the signals they emit, the text they hold and the messages they show. A
 * function ending in _data fills a table, and the function of the same name without that ending
 * runs once per row. Signal spies are created before the gesture they watch, because a spy records
 * only what is emitted after its construction. Expected messages are looked up by number in the
 * language table that initTestCase loads, so that step has to succeed first. ScriptedPolicy
 * replaces the rules of a device, which lets one form be taken through acceptance, refusal and
 * failed encryption.
 */
#include "ai/library/ktclearlineedit.h"
#include "core/languagetable.h"
#include "preview/checkcurrentpassword.h"
#include "widgets/dialogs/passwordpolicy.h"
#include "widgets/dialogs/widget_changepwd.h"
#include "widgets/inputs/ktlineedit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

// A policy whose answers the test sets, standing in for a device's rules.
class ScriptedPolicy : public PasswordPolicy
{
public:
    // The defaults describe the accepting path: rules exist, the check passes and encryption
    // returns text. A test changes just the answer it is about.
    bool rules = true;
    bool passes = true;
    // An empty value plays a failed encryption; the row "sealing fails" sets it so and expects the
    // error message.
    QString cipher = QStringLiteral("0c2VhbGVk");
    QString explanation = QStringLiteral("too short");
    // Holds the password last handed to encryptPassword. The name suggests checkPassword, but that
    // method leaves it alone.
    QString checked;

    bool hasDeviceRules() const override { return rules; }
    // 7 differs from the 0 that a form without a policy reports, so a test can tell whether the
    // form really asked.
    int keySequence() const override { return 7; }
    std::string publicKey() const override { return "0cHVibGlj"; }
    QString ruleText() const override { return QStringLiteral("8 to 16 characters"); }
    // The argument is stored before the answer is given, so it is on record even when the cipher
    // is empty and the form treats the call as failed.
    QString encryptPassword(const QString &password) override
    {
        checked = password;
        return cipher;
    }
    // Receives no password and answers from the passes field alone. The error string is written on
    // refusal only, and only if the caller supplied one, so after a pass it keeps its earlier
    // content.
    bool checkPassword(QString *error) const override
    {
        if (!passes && error)
            *error = explanation;
        return passes;
    }
};

class tst_PasswordForms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void currentPasswordWithExpected_data();
    void currentPasswordWithExpected();
    void currentPasswordHandsBackTypedText();
    void currentPasswordTakesDevicePasswordLength();
    void currentPasswordCancel();
    void changePwdRefusesEmptyOrDifferent_data();
    void changePwdRefusesEmptyOrDifferent();
    void changePwdLimitsLength();
    void changePwdRefusesNonAscii();
    void changePwdWithoutPolicy();
    void changePwdWithPolicy_data();
    void changePwdWithPolicy();
    void changePwdCancel();
    void changePwdShowsAndHidesPassword();
    void changePwdWizardColours();
    void lineEditRefusesClipboardAndSelection_data();
    void lineEditRefusesClipboardAndSelection();
    void lineEditRefusesDrop();
    void lineEditCutsLongTextInOneStep();
    void clearLineEditButton();
};

// Qt Test calls this once before the test functions and runs none of them if it fails. The path is
// built from ZELVO_SOURCE_DIR; with that variable unset it would begin at /resources.
void tst_PasswordForms::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Guards later comparisons: if text 943 were empty, a tip label left blank would equal it and
    // the refusal tests would prove nothing.
    QVERIFY(!LanguageTable::text(943).isEmpty());
    // Spies copy signal arguments into QVariants by registered type, so the registration happens
    // before the first spy is made.
    qRegisterMetaType<ResultType>("ResultType");
}

// "admin124" has the length of the expected password and differs in the last character only, so
// comparing lengths or a prefix would not be enough to pass this row.
void tst_PasswordForms::currentPasswordWithExpected_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("right password ends with 1") << "admin123" << true;
    QTest::newRow("wrong password stays open") << "admin124" << false;
    QTest::newRow("empty entry stays open") << "" << false;
}

// The prompt does the comparison itself. A match ends it with result 1 and a null result object; a
// mismatch emits nothing, keeps it open and explains itself in a tooltip.
void tst_PasswordForms::currentPasswordWithExpected()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    CheckCurrentPassword prompt(nullptr, QStringLiteral("admin123"));
    prompt.show();
    QSignalSpy done(&prompt, &Widget_DialogBase::doneRequest);
    // Both refusing rows expect the same text 1264, so a tooltip from an earlier row is told to
    // hide before this row's click.
    QToolTip::hideText();
    QTest::keyClicks(prompt.lineEdit(), typed);
    QTest::mouseClick(prompt.okButton(), Qt::LeftButton);
    if (accepted) {
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.at(0).at(0).toInt(), 1);
        QCOMPARE(done.at(0).at(1).value<QObject *>(), nullptr);
    } else {
        QCOMPARE(done.count(), 0);
        QCOMPARE(QToolTip::text(), LanguageTable::text(1264));
    }
}

// Built without an expected password, the prompt has nothing to compare with: OK ends with 1 for
// the typed text, and the caller reads it from enteredPassword() and judges it there.
void tst_PasswordForms::currentPasswordHandsBackTypedText()
{
    CheckCurrentPassword prompt(nullptr, QString());
    QSignalSpy done(&prompt, &Widget_DialogBase::doneRequest);
    QTest::keyClicks(prompt.lineEdit(), QStringLiteral("secret"));
    QTest::mouseClick(prompt.okButton(), Qt::LeftButton);
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), 1);
    // The text travels through the content, never as the result object.
    QCOMPARE(done.at(0).at(1).value<QObject *>(), nullptr);
    QCOMPARE(prompt.enteredPassword(), QStringLiteral("secret"));
}

// The expected password sets the length limit of the field. 32 characters plus "extra" make 37 key
// clicks, of which the last 5 are dropped. A limit below 32 would make this password impossible to
// enter.
void tst_PasswordForms::currentPasswordTakesDevicePasswordLength()
{
    const QString longPassword(32, QLatin1Char('p'));
    CheckCurrentPassword prompt(nullptr, longPassword);
    QSignalSpy done(&prompt, &Widget_DialogBase::doneRequest);
    QTest::keyClicks(prompt.lineEdit(), longPassword + QStringLiteral("extra"));
    QCOMPARE(prompt.lineEdit()->text(), longPassword);
    QCOMPARE(prompt.lineEdit()->echoMode(), QLineEdit::Password);
    // The cut text is the full expected password again, so the surplus keys do not spoil the
    // match.
    QTest::mouseClick(prompt.okButton(), Qt::LeftButton);
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), 1);
}

// Cancel ends the prompt with -1 without a look at the entry: the field is empty here, which OK
// would have refused.
void tst_PasswordForms::currentPasswordCancel()
{
    CheckCurrentPassword prompt(nullptr, QStringLiteral("admin"));
    QSignalSpy done(&prompt, &Widget_DialogBase::doneRequest);
    QTest::mouseClick(prompt.cancelButton(), Qt::LeftButton);
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), -1);
}

void tst_PasswordForms::changePwdRefusesEmptyOrDifferent_data()
{
    QTest::addColumn<QString>("newText");
    QTest::addColumn<QString>("confirmText");
    QTest::newRow("both empty") << "" << "";
    QTest::newRow("confirm empty") << "abcd1234" << "";
    QTest::newRow("new empty") << "" << "abcd1234";
    QTest::newRow("different") << "abcd1234" << "abcd1235";
}

// Empty and differing entries are refused before a policy is consulted, so the same expectations
// hold with and without one.
void tst_PasswordForms::changePwdRefusesEmptyOrDifferent()
{
    QFETCH(QString, newText);
    QFETCH(QString, confirmText);
    // Two passes for each of the four rows, eight in all, with a new policy and form every time so
    // that no text or tip carries over.
    for (bool withPolicy : {false, true}) {
        // The form is given the policy's address and calls it on OK. Declared first, the policy is
        // destroyed last and outlives the form.
        ScriptedPolicy policy;
        widget_ChangePwd form;
        if (withPolicy)
            form.setPasswordPolicy(&policy);
        QSignalSpy done(&form, &Widget_DialogBase::doneRequest);
        QSignalSpy plain(&form, &widget_ChangePwd::changePwd);
        QSignalSpy sealed(&form, &widget_ChangePwd::encryChangePwd);
        QTest::keyClicks(form.newPasswordEdit(), newText);
        QTest::keyClicks(form.confirmPasswordEdit(), confirmText);
        QTest::mouseClick(form.okButton(), Qt::LeftButton);
        // One message serves all four rows, for a missing entry as well as for a mismatch.
        QCOMPARE(form.tipLabel()->text(), LanguageTable::text(943));
        QCOMPARE(done.count(), 0);
        QCOMPARE(plain.count(), 0);
        QCOMPARE(sealed.count(), 0);
        // Shows that encryption was not attempted: in the row "different", a form that sealed
        // first and compared later would leave "abcd1234" here.
        QVERIFY(policy.checked.isEmpty());
    }
}

// The form accepts 16 characters. Of 17 typed, the "q" is dropped and the first 16 stay as they
// were.
void tst_PasswordForms::changePwdLimitsLength()
{
    widget_ChangePwd form;
    QSignalSpy changed(form.newPasswordEdit(), &ktLineEdit::pwdChanged);
    const QString sixteen = QStringLiteral("abcdefghijklmnop");
    QTest::keyClicks(form.newPasswordEdit(), sixteen + QStringLiteral("q"));
    QCOMPARE(form.newPasswordEdit()->text(), sixteen);
    // Only the last signal is compared, so the number of signals during typing is left open, but
    // listeners must end up with the text in the field.
    QCOMPARE(changed.last().at(0).toString(), sixteen);
}

// Unwanted characters are dropped one at a time and the rest of the entry survives: five events
// for a, b, U+00E9, c and U+4E2D leave "abc".
void tst_PasswordForms::changePwdRefusesNonAscii()
{
    widget_ChangePwd form;
    // Typed as a keyboard layout sends them: one key event per character.
    const auto type = [](QWidget *edit, const QString &text) {
        for (const QChar c : text) {
            // With key code 0 the event is described by its text alone, so the edit has to decide
            // by the text and not by the key.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
    };
    // U+00E9 still fits in Latin-1 while U+4E2D does not. Both must go, which puts the limit at
    // ASCII and not at one-byte characters.
    type(form.newPasswordEdit(), QStringLiteral("ab\u00e9c\u4e2d"));
    QCOMPARE(form.newPasswordEdit()->text(), QStringLiteral("abc"));
    type(form.confirmPasswordEdit(), QStringLiteral("\u00e9"));
    QCOMPARE(form.confirmPasswordEdit()->text(), QString());
}

// Without a policy the password leaves in plain form through changePwd, the sealed signal stays
// silent, and key sequence and public key read 0 and empty. The result can be taken from the
// signal or from originalPwd.
void tst_PasswordForms::changePwdWithoutPolicy()
{
    widget_ChangePwd form;
    QCOMPARE(form.keySeq(), 0);
    QVERIFY(form.publicKey().isEmpty());
    QSignalSpy done(&form, &Widget_DialogBase::doneRequest);
    QSignalSpy plain(&form, &widget_ChangePwd::changePwd);
    QSignalSpy sealed(&form, &widget_ChangePwd::encryChangePwd);
    QTest::keyClicks(form.newPasswordEdit(), QStringLiteral("abcd1234"));
    QTest::keyClicks(form.confirmPasswordEdit(), QStringLiteral("abcd1234"));
    QTest::mouseClick(form.okButton(), Qt::LeftButton);
    QCOMPARE(plain.count(), 1);
    QCOMPARE(plain.at(0).at(0).toString(), QStringLiteral("abcd1234"));
    QCOMPARE(sealed.count(), 0);
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), 1);
    QCOMPARE(form.originalPwd, QStringLiteral("abcd1234"));
    QVERIFY(form.encryptedPwd.isEmpty());
}

// The outcome column selects the branch of checks: sealed, plain or open. The tip column is read
// for "open" only, where "error" is a marker for language text 1020 and other words are the
// label's literal text.
void tst_PasswordForms::changePwdWithPolicy_data()
{
    QTest::addColumn<bool>("rules");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QString>("cipher");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QString>("tip");

    QTest::newRow("check passes: sealed password goes out") << true << true << "0c2VhbGVk" << "sealed" << "";
    QTest::newRow("check fails: explanation, stays open") << true << false << "0c2VhbGVk" << "open"
                                                          << "too short";
    QTest::newRow("sealing fails: error, stays open, nothing sent") << true << true << "" << "open"
                                                                    << "error";
    // The cipher is filled in although the plain password is expected: without device rules a
    // usable cipher makes no difference.
    QTest::newRow("policy without device rules: plain password") << false << true << "0c2VhbGVk"
                                                                 << "plain" << "";
}

void tst_PasswordForms::changePwdWithPolicy()
{
    QFETCH(bool, rules);
    QFETCH(bool, passes);
    QFETCH(QString, cipher);
    QFETCH(QString, outcome);
    QFETCH(QString, tip);

    ScriptedPolicy policy;
    policy.rules = rules;
    policy.passes = passes;
    policy.cipher = cipher;
    widget_ChangePwd form;
    form.setPasswordPolicy(&policy);
    // Rule text, key sequence and public key are available as soon as the policy is set, also in
    // the row whose policy reports no device rules.
    QCOMPARE(form.newPasswordEdit()->toolTip(), QStringLiteral("8 to 16 characters"));
    QCOMPARE(form.confirmPasswordEdit()->toolTip(), QStringLiteral("8 to 16 characters"));
    QCOMPARE(form.keySeq(), 7);
    QCOMPARE(form.publicKey(), QStringLiteral("0cHVibGlj"));

    QSignalSpy done(&form, &Widget_DialogBase::doneRequest);
    QSignalSpy plain(&form, &widget_ChangePwd::changePwd);
    QSignalSpy sealed(&form, &widget_ChangePwd::encryChangePwd);
    QTest::keyClicks(form.newPasswordEdit(), QStringLiteral("abcd1234"));
    QTest::keyClicks(form.confirmPasswordEdit(), QStringLiteral("abcd1234"));
    QTest::mouseClick(form.okButton(), Qt::LeftButton);

    if (outcome == QLatin1String("sealed")) {
        QCOMPARE(policy.checked, QStringLiteral("abcd1234"));
        QCOMPARE(sealed.count(), 1);
        // The sealed signal carries the typed password first and its encrypted form second; a
        // receiver that swaps them would send the wrong one.
        QCOMPARE(sealed.at(0).at(0).toString(), QStringLiteral("abcd1234"));
        QCOMPARE(sealed.at(0).at(1).toString(), cipher);
        QCOMPARE(form.encryptedPwd, cipher);
        QCOMPARE(plain.count(), 0);
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.at(0).at(0).toInt(), 1);
    } else if (outcome == QLatin1String("plain")) {
        QCOMPARE(plain.count(), 1);
        QCOMPARE(sealed.count(), 0);
        QCOMPARE(done.count(), 1);
    } else {
        QCOMPARE(done.count(), 0);
        QCOMPARE(plain.count(), 0);
        QCOMPARE(sealed.count(), 0);
        // In the row "check fails" the policy has a non-empty cipher to give, yet nothing of it
        // may remain in the form after the refusal.
        QVERIFY(form.encryptedPwd.isEmpty());
        QCOMPARE(form.tipLabel()->text(), tip == QLatin1String("error") ? LanguageTable::text(1020) : tip);
        // Without this, a language table lacking text 1020 would let two empty strings compare
        // equal.
        QVERIFY(!form.tipLabel()->text().isEmpty());
    }
}

// Cancel also emits changePwd, with an empty string, besides ending with -1. Receivers must be
// ready for that empty value; OK never sends one, since it refuses empty fields.
void tst_PasswordForms::changePwdCancel()
{
    widget_ChangePwd form;
    QSignalSpy done(&form, &Widget_DialogBase::doneRequest);
    QSignalSpy plain(&form, &widget_ChangePwd::changePwd);
    QTest::mouseClick(form.cancelButton(), Qt::LeftButton);
    QCOMPARE(plain.count(), 1);
    QVERIFY(plain.at(0).at(0).toString().isEmpty());
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), -1);
}

// The one action on the field switches its echo mode back and forth. The confirm field has its own
// state and stays hidden.
void tst_PasswordForms::changePwdShowsAndHidesPassword()
{
    widget_ChangePwd form;
    QLineEdit *edit = form.newPasswordEdit();
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    QList<QAction *> actions = edit->actions();
    // Checked before first() is used below, which requires a non-empty list.
    QCOMPARE(actions.size(), 1);
    actions.first()->trigger();
    QCOMPARE(edit->echoMode(), QLineEdit::Normal);
    QCOMPARE(form.confirmPasswordEdit()->echoMode(), QLineEdit::Password);
    actions.first()->trigger();
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
}

void tst_PasswordForms::changePwdWizardColours()
{
    widget_ChangePwd form;
    form.showWizardAlert(QStringLiteral("device refused"));
    QCOMPARE(form.wizardLabel()->text(), QStringLiteral("device refused"));
    // Palette colours are kept per group, and a window without focus draws with Inactive. Reading
    // that group shows that the red is not limited to the active window.
    QCOMPARE(form.wizardLabel()->palette().color(QPalette::Inactive, QPalette::WindowText), QColor(Qt::red));
    // Called after the alert, so the black has to replace a red that was really set.
    form.showDefaultWarning();
    QCOMPARE(form.wizardLabel()->text(), LanguageTable::text(993));
    QCOMPARE(form.wizardLabel()->palette().color(QPalette::Active, QPalette::WindowText), QColor(Qt::black));
}

// The words in this column select a branch in the test. A new row needs a branch of its own,
// because an unknown word performs no gesture and the row would pass.
void tst_PasswordForms::lineEditRefusesClipboardAndSelection_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::newRow("Ctrl+V pastes nothing") << "paste";
    QTest::newRow("Shift+Insert pastes nothing") << "shift-insert";
    QTest::newRow("Ctrl+A selects nothing") << "select-all";
    QTest::newRow("Shift+Left selects nothing") << "shift-left";
    QTest::newRow("Shift+Home selects nothing") << "shift-home";
    QTest::newRow("Ctrl+Shift+Left selects nothing") << "word-left";
    QTest::newRow("Shift+Up selects nothing") << "shift-up";
    QTest::newRow("middle click pastes nothing") << "middle";
    QTest::newRow("double click selects nothing") << "double";
    QTest::newRow("mouse drag selects nothing") << "drag";
}

// Every gesture must leave "secret" unchanged and unselected. Typing one more key afterwards also
// reveals a selection that hasSelectedText() would not report.
void tst_PasswordForms::lineEditRefusesClipboardAndSelection()
{
    QFETCH(QString, gesture);
    // Gives a paste something to insert; with an empty clipboard the paste rows would pass
    // whatever the edit did. The separate selection buffer, which a middle click pastes from, is
    // filled where the platform has one.
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    if (QGuiApplication::clipboard()->supportsSelection())
        QGuiApplication::clipboard()->setText(QStringLiteral("selected"), QClipboard::Selection);
    ktLineEdit edit;
    edit.resize(200, 30);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QTest::keyClicks(&edit, QStringLiteral("secret"));

    if (gesture == QLatin1String("paste"))
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    else if (gesture == QLatin1String("shift-insert"))
        QTest::keyClick(&edit, Qt::Key_Insert, Qt::ShiftModifier);
    else if (gesture == QLatin1String("select-all"))
        QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    else if (gesture == QLatin1String("shift-left"))
        QTest::keyClick(&edit, Qt::Key_Left, Qt::ShiftModifier);
    else if (gesture == QLatin1String("shift-home"))
        QTest::keyClick(&edit, Qt::Key_Home, Qt::ShiftModifier);
    else if (gesture == QLatin1String("word-left"))
        QTest::keyClick(&edit, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
    else if (gesture == QLatin1String("shift-up"))
        QTest::keyClick(&edit, Qt::Key_Up, Qt::ShiftModifier);
    else if (gesture == QLatin1String("middle"))
        QTest::mouseClick(&edit, Qt::MiddleButton, Qt::NoModifier, QPoint(20, 15));
    else if (gesture == QLatin1String("double"))
        QTest::mouseDClick(&edit, Qt::LeftButton, Qt::NoModifier, QPoint(20, 15));
    else if (gesture == QLatin1String("drag")) {
        QTest::mousePress(&edit, Qt::LeftButton, Qt::NoModifier, QPoint(2, 15));
        // The move names LeftButton among the pressed buttons, since a line edit extends a
        // selection only while that button is held.
        QMouseEvent move(QEvent::MouseMove, QPointF(150, 15), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&edit, &move);
        QTest::mouseRelease(&edit, Qt::LeftButton, Qt::NoModifier, QPoint(150, 15));
    }
    QCOMPARE(edit.text(), QStringLiteral("secret"));
    QVERIFY(!edit.hasSelectedText());
    // A selection would be replaced by the next key; here it only adds.
    QTest::keyClicks(&edit, QStringLiteral("x"));
    // Six characters plus one. Had "secret" been selected, the x would have replaced it and the
    // length would be 1.
    QCOMPARE(edit.text().length(), 7);
    // The gesture may have moved the cursor, so the x is found from the cursor, which stands just
    // behind it. At the end that means "secretx", cursor 7, index 6 removed; at the start it would
    // be "xsecret", cursor 1, index 0.
    QCOMPARE(QString(edit.text()).remove(edit.cursorPosition() - 1, 1), QStringLiteral("secret"));
}

// No real drag session is needed: the events are sent straight to the edit. The enter event must
// come back unaccepted, and the text must survive a drop that follows all the same.
void tst_PasswordForms::lineEditRefusesDrop()
{
    ktLineEdit edit;
    edit.setText(QStringLiteral("secret"));
    QVERIFY(!edit.acceptDrops());
    QMimeData mime;
    mime.setText(QStringLiteral("dropped"));
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&edit, &enter);
    QVERIFY(!enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&edit, &drop);
    QCOMPARE(edit.text(), QStringLiteral("secret"));
}

// The limit applies to text set by code as well as to typing. 26 letters become 8 with a single
// pwdChanged, so listeners do not see the long text or a cut made letter by letter.
void tst_PasswordForms::lineEditCutsLongTextInOneStep()
{
    ktLineEdit edit;
    edit.setPwdMaxLength(8);
    QSignalSpy changed(&edit, &ktLineEdit::pwdChanged);
    edit.setText(QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    QCOMPARE(edit.text(), QStringLiteral("abcdefgh"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("abcdefgh"));
}

// Follows the button through hovering, filling and clearing. Entering a new, empty edit shows it,
// while entering after a clear does not, so the outcome depends on what happened to the text
// before and not on emptiness alone.
void tst_PasswordForms::clearLineEditButton()
{
    ktClearLineEdit edit;
    // sendEvent does not take ownership, so these stack objects can be sent again, as the enter
    // event is at the end.
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    QVERIFY(!edit.clearAction->isVisible());
    QApplication::sendEvent(&edit, &enter);
    QVERIFY(edit.clearAction->isVisible());
    QApplication::sendEvent(&edit, &leave);
    QVERIFY(!edit.clearAction->isVisible());

    // The owner's first fill shows no button; typing does.
    edit.setText(QStringLiteral("front door"));
    QVERIFY(!edit.clearAction->isVisible());
    // A second setText takes the part of typing here: the edit tells the first fill from later
    // changes, not code from keys.
    edit.setText(QStringLiteral("front door 2"));
    QVERIFY(edit.clearAction->isVisible());

    edit.clearAction->trigger();
    QVERIFY(edit.text().isEmpty());
    QVERIFY(!edit.clearAction->isVisible());
    QApplication::sendEvent(&edit, &enter);
    QVERIFY(!edit.clearAction->isVisible());
}

// Supplies main() with a QApplication. The Q_OBJECT class is defined in a .cpp, so its generated
// meta-object code is included after it.
QTEST_MAIN(tst_PasswordForms)
#include "tst_passwordforms.moc"
