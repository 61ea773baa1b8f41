/*
 * Checks the way back to a forgotten administrator password: two security answers are stored at
 * registration, asked for by the reset dialog and reached through a link in the login dialog. Most
 * tests drive the real dialogs, finding fields by object name and buttons by their shown text, and
 * then read the user and answer tables back. init puts both tables into a known state before each
 * test and data row; storeKnownAnswers adds the answers, and SQL triggers let the database refuse
 * a step. The reset dialog opened from the login dialog is replaced through a static runner, which
 * cleanup has to take away again.
 */
#include "accounts/ktaccounttablemodel.h"
#include "accounts/widget_resetpwd.h"
#include "accounts/widget_superuser_register.h"
#include "accounts/widget_userlogin.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "storage/accountpassword.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/ktuser.h"
#include "storage/ktuserpwdtable.h"
#include "storage/ktusertable.h"
#include "storage/localconfig.h"
#include "storage/passwordcipher.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/dialog_titlebar.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "devices/showntexts.h"
#include "logindatabases.h"
#include "support/basequeries.h"

#include <functional>
#include <memory>

namespace {

using BaseQueries::column;

// The limit of 5 splits the two answers of a store: with questions 1 and 6 the first insert passes
// and the second fails. RAISE(ABORT) undoes only the failing statement, so if the first row is
// gone too, the storing code took it back.
const char kRefuseSecondInsert[] =
    "CREATE TRIGGER refuseAnswer BEFORE INSERT ON TUserPwdSecurity WHEN NEW.QuestionID >= 5 "
    "BEGIN SELECT RAISE(ABORT, 'answer refused'); END";
// SQLite fires this for each row to be deleted, so it refuses only while the table has rows;
// deleting from an empty table still succeeds.
const char kRefuseDelete[] =
    "CREATE TRIGGER refuseClear BEFORE DELETE ON TUserPwdSecurity BEGIN SELECT RAISE(ABORT, 'kept'); END";

// Type 0 is the administrator and 1 an ordinary account, as the tests use them. The password goes
// through setPassword, so the row holds what the program itself would store.
bool addAccount(const QString &name, const QString &password, int type)
{
    KTUser user;
    user.Name = name;
    user.Type = static_cast<quint8>(type);
    user.setPassword(password);
    return KTUserTable(nullptr).insertUser(&user);
}

int answerRows()
{
    return BaseQueries::count(QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM TUserPwdSecurity"));
}

using ShownTexts::clearNotice;
using ShownTexts::noticeText;

// The page order differs between the two dialogs. Registration has the password on page 0 and the
// questions on page 1; the reset has the questions on page 0 and the new password on page 1.
QStackedWidget *pages(QWidget *content)
{
    return content->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
}

// Matches the complete button text in the loaded language, so the language table has to be loaded
// first. Returns null when no button on the page carries the text.
QPushButton *buttonOn(QWidget *page, int textId)
{
    for (QPushButton *button : page->findChildren<QPushButton *>()) {
        if (button->text() == LanguageTable::text(textId))
            return button;
    }
    return nullptr;
}

// The search starts at the page and not at the dialog, because pages have tip labels with the same
// object name.
QLabel *tipOn(QWidget *page)
{
    return page->findChild<QLabel *>(QStringLiteral("LabelRedTip"));
}

// Sends key events instead of calling setText, so that the field's own input rules apply as they
// do for a user. A failed check here leaves only this helper: the test is marked as failed, but
// its caller runs on.
void typeInto(QWidget *page, const char *field, const QString &text)
{
    auto *edit = page->findChild<QLineEdit *>(QLatin1String(field));
    QVERIFY2(edit, field);
    edit->clear();
    // A character outside ASCII arrives as an input method delivers it.
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(edit, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Types the new password and its confirmation and presses the page's button.
void enterPassword(QWidget *page, const QString &password, const QString &confirmation, int buttonId)
{
    typeInto(page, "m_pEdtPwd", password);
    typeInto(page, "m_pEdtPwdConfirm", confirmation);
    // The button text follows the position of the page, not its content: 946 leads on from the
    // first page of either dialog and 947 finishes the second. The password page therefore takes
    // 946 in registration and 947 in the reset.
    buttonOn(page, buttonId)->click();
}

// Types the two answers and presses the page's button.
void enterAnswers(QWidget *page, const QString &answer1, const QString &answer2, int buttonId)
{
    typeInto(page, "m_pEdtAnswer1", answer1);
    typeInto(page, "m_pEdtAnswer2", answer2);
    buttonOn(page, buttonId)->click();
}

// The login dialog in its frame, where the forgotten-password link lives.
struct LoginDialog {
    // Must stay declared before frame: members are initialised in this order, and the frame takes
    // this pointer in its initialiser.
    Widget_UserLogin *login = new Widget_UserLogin(nullptr, false);
    // Deletes the content with itself.
    Dialog_Base frame{login, QString(), nullptr, true, 0};

    QWidget *accountPage() const { return login->findChild<QWidget *>(QStringLiteral("page_3")); }
    QLabel *tip() const { return tipOn(accountPage()); }
    void typeName(const QString &name) const
    {
        // The account name is an editable combo box, so the keys go to its inner line edit.
        // Selecting everything first makes the typed name replace a name that is already there.
        QLineEdit *nameEdit = login->findChild<QComboBox *>(QStringLiteral("m_EdtAccountName"))->lineEdit();
        nameEdit->selectAll();
        QTest::keyClicks(nameEdit, name);
    }
};

// Stores two answers as a registration does: question 0 "Blue7", question 7 "Rex2";
// then the trigger, if any, that makes the next store fail.
void storeKnownAnswers(const QString &trigger = QString())
{
    // The trigger has to come last. With kRefuseSecondInsert in place, question 7 would be refused
    // here already, and with kRefuseDelete the clearing would fail as soon as the table has rows.
    QVERIFY(KTUserPwdTable().clearAnswers());
    QVERIFY(KTUserPwdTable().insertAnswers({PwdSecurityItem::fromTyped(0, QStringLiteral("Blue7")),
                                            PwdSecurityItem::fromTyped(7, QStringLiteral("Rex2"))}));
    if (!trigger.isEmpty())
        QVERIFY(BaseQueries::run(trigger));
}

// The administrator's stored password row.
std::unique_ptr<KTUser> storedAdmin()
{
    // getAdminUser hands over a raw pointer that the caller deletes. Two calls, one before and one
    // after a reset, give two separate snapshots to compare.
    return std::unique_ptr<KTUser>(KTUserTable(nullptr).getAdminUser());
}

} // namespace

// The databases and the service locator are set up once and shared by all tests, while accounts,
// answers, notices, triggers and the dialog runner are put back for each one. A test that changes
// other shared state has to restore it itself.
class tst_PasswordReset : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void answersAreStoredAsSaltedHashes();
    void usableForReset_data();
    void usableForReset();
    void failedStoreKeepsNothingHalfDone_data();
    void failedStoreKeepsNothingHalfDone();
    void registrationStoresTheChosenQuestions();
    void registrationAnswers_data();
    void registrationAnswers();
    void answerFieldsTakeLettersAndDigitsOnly();
    void resetAsksTheStoredQuestions();
    void resetAnswers_data();
    void resetAnswers();
    void resetNewPassword_data();
    void resetNewPassword();
    void resetRefusedWithoutUsableAnswers_data();
    void resetRefusedWithoutUsableAnswers();
    void forgottenPasswordLink_data();
    void forgottenPasswordLink();
    void resetThroughTheLoginDialog();
    void accountPageKeepsRoomForItsTitle();

private:
    // Declared first and so destroyed last, after the objects that use the databases kept in it.
    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
};

void tst_PasswordReset::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(LoginDatabases::start(m_dir.path()));
    BaseQueries::repairUserTable();
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    // Many checks compare a label with LanguageTable::text. If the texts were not loaded, an
    // expected text could be empty and match an empty label, so one of them is looked up here as a
    // sample.
    QVERIFY(!LanguageTable::text(964).isEmpty());
    LocalConfig::instance()->completeVersion = true;
    // Created only once the databases and the language are ready, and kept for the whole run,
    // because the dialogs reach their data through its static getters.
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    // Notices stay up until the test has read them.
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
}

void tst_PasswordReset::init()
{
    // A refuseClear trigger left by an earlier test would make this delete fail, which is one
    // reason why cleanup drops both triggers.
    QVERIFY(BaseQueries::run(QStringLiteral("DELETE FROM TUserPwdSecurity")));
    QVERIFY(BaseQueries::run(QStringLiteral("DELETE FROM TUser")));
    QVERIFY(addAccount(QStringLiteral("admin"), QStringLiteral("Admin123"), 0));
    QVERIFY(addAccount(QStringLiteral("operator"), QStringLiteral("Watch4321"), 1));
    // The rows were changed straight in the table, so the account model is loaded again; otherwise
    // it could still hold the accounts of the test before.
    Model_ServiceLocator::getAccountTableModel()->loadUsers();
    clearNotice();
}

void tst_PasswordReset::cleanup()
{
    // The runner is static and outlives the test that set it, while its lambdas refer to local
    // variables of that test. It has to go before another test can open a reset.
    Widget_ResetPwd::setDialogRunner(nullptr);
    // Most tests create no trigger, hence IF EXISTS. QtTest also calls cleanup after a failed
    // test, so a trigger does not reach the next one.
    BaseQueries::run(QStringLiteral("DROP TRIGGER IF EXISTS refuseAnswer"));
    BaseQueries::run(QStringLiteral("DROP TRIGGER IF EXISTS refuseClear"));
}

void tst_PasswordReset::cleanupTestCase()
{
    // The shared objects go first, while the databases they work on are still open.
    m_locator.reset();
    LoginDatabases::close();
}

void tst_PasswordReset::answersAreStoredAsSaltedHashes()
{
    // The same answer twice: the salts make the stored texts differ.
    QVERIFY(KTUserPwdTable().insertAnswers({PwdSecurityItem::fromTyped(3, QStringLiteral("Blue7")),
                                            PwdSecurityItem::fromTyped(8, QStringLiteral("Blue7"))}));
    QCOMPARE(column(QStringLiteral("SELECT QuestionID FROM TUserPwdSecurity ORDER BY ID")), (QVariantList{3, 8}));
    const QVariantList stored = column(QStringLiteral("SELECT Answer FROM TUserPwdSecurity ORDER BY ID"));
    QCOMPARE(stored.size(), 2);
    for (const QVariant &answer : stored) {
        // encryptPasswordText can be undone by decryptPasswordText, so it is not enough that the
        // plain answer is absent. The stored text must be a hash, must differ from the scrambled
        // form and must not turn back into the answer.
        QVERIFY(AccountPassword::isHash(answer.toString()));
        QVERIFY(!answer.toString().contains(QLatin1String("Blue7")));
        QVERIFY(answer.toString() != encryptPasswordText(QStringLiteral("Blue7")));
        QVERIFY(decryptPasswordText(answer.toString()) != QLatin1String("Blue7"));
    }
    QVERIFY(stored.at(0) != stored.at(1));

    const QList<PwdSecurityItem> items = KTUserPwdTable().answers();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.at(0).QuestionID, 3);
    QVERIFY(items.at(0).matches(QStringLiteral("Blue7")));
    // A match needs the whole answer in the same case: "blue7", the beginning "Blue" and an empty
    // answer all fail.
    QVERIFY(!items.at(0).matches(QStringLiteral("blue7")));
    QVERIFY(!items.at(0).matches(QStringLiteral("Blue")));
    QVERIFY(!items.at(0).matches(QString()));

    // An answer kept scrambled by an earlier installation still matches.
    const PwdSecurityItem earlier{2, encryptPasswordText(QStringLiteral("Blue7"))};
    // This item is built directly and skips the hashing done by fromTyped, so matches has to tell
    // the two stored forms apart. The comparison is just as strict about case for the older form.
    QVERIFY(earlier.matches(QStringLiteral("Blue7")));
    QVERIFY(!earlier.matches(QStringLiteral("blue7")));
}

void tst_PasswordReset::usableForReset_data()
{
    QTest::addColumn<QList<int>>("questions");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("usable");

    const QStringList two = {QStringLiteral("a"), QStringLiteral("b")};
    // Questions are numbered 0 to 9, so this row takes both ends of the range.
    QTest::newRow("two rows of known questions") << QList<int>{0, 9} << two << true;
    // Only the first two rows are judged. Question 99 would be out of range, but it stands third
    // and does not count.
    QTest::newRow("a third row is left aside") << QList<int>{4, 5, 99} << (two + QStringList{"c"}) << true;
    QTest::newRow("no row") << QList<int>{} << QStringList{} << false;
    QTest::newRow("one row") << QList<int>{2} << QStringList{"a"} << false;
    QTest::newRow("question 10 is past the list") << QList<int>{1, 10} << two << false;
    QTest::newRow("negative question") << QList<int>{-1, 6} << two << false;
    QTest::newRow("second answer empty") << QList<int>{1, 6} << QStringList{"a", ""} << false;
}

void tst_PasswordReset::usableForReset()
{
    QFETCH(QList<int>, questions);
    QFETCH(QStringList, answers);
    QFETCH(bool, usable);

    QList<PwdSecurityItem> items;
    // The answers are plain letters, not hashes; usableForReset accepts them, since it looks at
    // the number of rows, the question numbers and whether an answer is empty.
    for (int i = 0; i < questions.size(); ++i)
        items.append(PwdSecurityItem{questions.at(i), answers.at(i)});
    QCOMPARE(KTUserPwdTable::usableForReset(items), usable);
}

void tst_PasswordReset::failedStoreKeepsNothingHalfDone_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("clearOk");
    QTest::addColumn<bool>("insertOk");
    // Each case starts with two stored rows. Normally these go and two new ones come, which leaves
    // 2. If the second insert is refused, the old rows are gone and the first new one is taken
    // back, which leaves 0. If the delete is refused, the two old rows stay beside the two new
    // ones, which makes 4.
    QTest::addColumn<int>("rowsAfter");

    QTest::newRow("both stored") << QString() << true << true << 2;
    QTest::newRow("second answer refused: the first is taken back")
        << QString::fromLatin1(kRefuseSecondInsert) << true << false << 0;
    QTest::newRow("delete refused: reported, the old rows stay")
        << QString::fromLatin1(kRefuseDelete) << false << true << 4;
}

void tst_PasswordReset::failedStoreKeepsNothingHalfDone()
{
    QFETCH(QString, trigger);
    QFETCH(bool, clearOk);
    QFETCH(bool, insertOk);
    QFETCH(int, rowsAfter);

    storeKnownAnswers(trigger);
    KTUserPwdTable table;
    QCOMPARE(table.clearAnswers(), clearOk);
    // Called even when clearing failed, because the table class does not connect the two steps; it
    // is up to its caller to stop after a failed clear.
    QCOMPARE(table.insertAnswers({PwdSecurityItem::fromTyped(1, QStringLiteral("Green")),
                                  PwdSecurityItem::fromTyped(6, QStringLiteral("Cat"))}),
             insertOk);
    QCOMPARE(answerRows(), rowsAfter);
}

void tst_PasswordReset::registrationStoresTheChosenQuestions()
{
    Widget_SuperUser_register content;
    // The dialog content runs without a frame here, so its wish to close shows only as this
    // signal, whose first argument is the result.
    QSignalSpy done(&content, &Widget_DialogBase::doneRequest);
    enterPassword(pages(&content)->widget(0), QStringLiteral("Admin123"), QStringLiteral("Admin123"), 946);
    QCOMPARE(pages(&content)->currentIndex(), 1);

    QWidget *questionsPage = pages(&content)->widget(1);
    // The third entry of the second chooser.
    questionsPage->findChild<QComboBox *>(QStringLiteral("m_pComQ2"))->setCurrentIndex(2);
    typeInto(questionsPage, "m_pEdtAnswer1", QStringLiteral("Blue7"));
    typeInto(questionsPage, "m_pEdtAnswer2", QStringLiteral("Rex2"));
    // Return in an answer field presses Finish.
    QTest::keyClick(questionsPage->findChild<QLineEdit *>(QStringLiteral("m_pEdtAnswer2")), Qt::Key_Return);

    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), 1);
    // The first chooser was left alone and gives question 0. The entries of the second one begin
    // at question 5, so index 2 gives question 5 + 2 = 7.
    QCOMPARE(column(QStringLiteral("SELECT QuestionID FROM TUserPwdSecurity ORDER BY ID")), (QVariantList{0, 7}));
    const QList<PwdSecurityItem> items = KTUserPwdTable().answers();
    QVERIFY(items.at(0).matches(QStringLiteral("Blue7")));
    QVERIFY(items.at(1).matches(QStringLiteral("Rex2")));

    // The reset asks the chosen question.
    Widget_ResetPwd reset;
    // The question texts begin at 954 for question 0, so question 7 is text 954 + 7 = 961.
    QCOMPARE(reset.findChild<QLineEdit *>(QStringLiteral("m_pEdtQ2"))->text(), LanguageTable::text(961));
}

void tst_PasswordReset::registrationAnswers_data()
{
    QTest::addColumn<QString>("answer1");
    QTest::addColumn<QString>("answer2");
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("finished");
    // In this column and the next, -1 means that no text is expected.
    QTest::addColumn<int>("tip");
    QTest::addColumn<int>("notice");
    QTest::addColumn<int>("rowsAfter");

    // Two answers of an earlier, unfinished registration lie in the table.
    QTest::newRow("both answered") << "Blue7" << "Rex2" << QString() << true << -1 << -1 << 2;
    // The first answer is checked before the table is touched, so the two earlier rows remain. An
    // empty second answer is noticed only after they have been cleared, which is why the next row
    // expects 0.
    QTest::newRow("answer 1 empty: notice, nothing touched") << "" << "Rex2" << QString() << false << -1 << 1843 << 2;
    QTest::newRow("answer 2 empty: earlier answers gone") << "Blue7" << "" << QString() << false << 968 << -1 << 0;
    QTest::newRow("second answer refused: stays with a tip")
        << "Blue7" << "Rex2" << QString::fromLatin1(kRefuseSecondInsert) << false << 1171 << -1 << 0;
    // Registration stops when clearing fails and inserts nothing, so the count stays at 2. Calling
    // the table class directly, as failedStoreKeepsNothingHalfDone does, goes on to insert and
    // ends with 4.
    QTest::newRow("delete refused: stays with a tip")
        << "Blue7" << "Rex2" << QString::fromLatin1(kRefuseDelete) << false << 1171 << -1 << 2;
}

void tst_PasswordReset::registrationAnswers()
{
    QFETCH(QString, answer1);
    QFETCH(QString, answer2);
    QFETCH(QString, trigger);
    QFETCH(bool, finished);
    QFETCH(int, tip);
    QFETCH(int, notice);
    QFETCH(int, rowsAfter);

    storeKnownAnswers(trigger);

    Widget_SuperUser_register content;
    QSignalSpy done(&content, &Widget_DialogBase::doneRequest);
    enterPassword(pages(&content)->widget(0), QStringLiteral("Admin123"), QStringLiteral("Admin123"), 946);
    QWidget *questionsPage = pages(&content)->widget(1);
    enterAnswers(questionsPage, answer1, answer2, 947);

    QCOMPARE(done.count(), finished ? 1 : 0);
    // The dialog stays on the questions page in every case; a finished registration is told by the
    // signal alone.
    QCOMPARE(pages(&content)->currentIndex(), 1);
    QCOMPARE(tipOn(questionsPage)->text(), tip < 0 ? QString() : LanguageTable::text(tip));
    QCOMPARE(noticeText(), notice < 0 ? QString() : LanguageTable::text(notice));
    QCOMPARE(answerRows(), rowsAfter);

    // Only the cases where the database refused go on from here, to show that a refusal does not
    // leave the dialog stuck.
    if (trigger.isEmpty())
        return;
    // Once the database takes the answers again, Finish completes.
    QVERIFY(BaseQueries::run(QStringLiteral("DROP TRIGGER IF EXISTS refuseAnswer")));
    QVERIFY(BaseQueries::run(QStringLiteral("DROP TRIGGER IF EXISTS refuseClear")));
    // Nothing is typed again: the fields still hold both answers from the refused try. That try
    // sent no signal, so the total after this click is 1.
    buttonOn(questionsPage, 947)->click();
    QCOMPARE(done.count(), 1);
    // Both choosers were left at their first entries, questions 0 and 5. The earlier rows were 0
    // and 7, so the 5 shows that the old answers were replaced.
    QCOMPARE(column(QStringLiteral("SELECT QuestionID FROM TUserPwdSecurity ORDER BY ID")), (QVariantList{0, 5}));
}

void tst_PasswordReset::answerFieldsTakeLettersAndDigitsOnly()
{
    Widget_SuperUser_register registration;
    Widget_ResetPwd reset;
    // The same rule has to hold where answers are set and where they are asked for; otherwise an
    // answer could be registered that cannot be typed again later.
    const QList<QLineEdit *> fields = {registration.findChild<QLineEdit *>(QStringLiteral("m_pEdtAnswer1")),
                                       registration.findChild<QLineEdit *>(QStringLiteral("m_pEdtAnswer2")),
                                       reset.findChild<QLineEdit *>(QStringLiteral("m_pEdtAnswer1")),
                                       reset.findChild<QLineEdit *>(QStringLiteral("m_pEdtAnswer2"))};
    for (QLineEdit *field : fields) {
        QVERIFY(field);
        // Of these seven characters the space, the hyphen and the exclamation mark are dropped,
        // which leaves "Rex2".
        QTest::keyClicks(field, QStringLiteral("Rex 2-!"));
        // A letter outside A to Z, as an input method delivers it.
        QTest::sendKeyEvent(QTest::Press, field, Qt::Key_unknown, QStringLiteral("\u00e9"), Qt::NoModifier);
        // A plain letter afterwards shows that the field still takes input after refusing one,
        // which gives "Rex2b".
        QTest::keyClick(field, 'b');
        QCOMPARE(field->text(), QStringLiteral("Rex2b"));
    }
}

void tst_PasswordReset::resetAsksTheStoredQuestions()
{
    storeKnownAnswers();
    Widget_ResetPwd content;
    QVERIFY(content.isResetPossible());
    QCOMPARE(pages(&content)->currentIndex(), 0);
    auto *question1 = content.findChild<QLineEdit *>(QStringLiteral("m_pEdtQ1"));
    auto *question2 = content.findChild<QLineEdit *>(QStringLiteral("m_pEdtQ2"));
    // The stored numbers 0 and 7 lead to texts 954 + 0 and 954 + 7.
    QCOMPARE(question1->text(), LanguageTable::text(954));
    QCOMPARE(question2->text(), LanguageTable::text(961));
    // The questions are shown in line edits, which are disabled so that the user can read but not
    // change them.
    QVERIFY(!question1->isEnabled());
    QVERIFY(!question2->isEnabled());

    QSignalSpy done(&content, &Widget_DialogBase::doneRequest);
    buttonOn(pages(&content)->widget(0), 755)->click();
    QCOMPARE(done.count(), 1);
    // Cancelling reports -1, while a completed reset reports 1; the login dialog can tell the two
    // apart by this value.
    QCOMPARE(done.at(0).at(0).toInt(), -1);
}

void tst_PasswordReset::resetAnswers_data()
{
    QTest::addColumn<QString>("answer1");
    QTest::addColumn<QString>("answer2");
    QTest::addColumn<bool>("passes");

    QTest::newRow("both right") << "Blue7" << "Rex2" << true;
    QTest::newRow("first in other case") << "blue7" << "Rex2" << false;
    QTest::newRow("second in other case") << "Blue7" << "REX2" << false;
    // Each answer is checked against its own question, so two right answers in the wrong fields
    // are refused.
    QTest::newRow("answers swapped") << "Rex2" << "Blue7" << false;
    QTest::newRow("second missing") << "Blue7" << "" << false;
}

void tst_PasswordReset::resetAnswers()
{
    QFETCH(QString, answer1);
    QFETCH(QString, answer2);
    QFETCH(bool, passes);

    storeKnownAnswers();
    Widget_ResetPwd content;
    QWidget *questionsPage = pages(&content)->widget(0);
    // A wrong try first: there is no limit on tries.
    enterAnswers(questionsPage, QStringLiteral("Wrong1"), QStringLiteral("Wrong2"), 946);
    // All wrong tries give the same tip, which does not tell which of the two answers was wrong.
    QCOMPARE(tipOn(questionsPage)->text(), LanguageTable::text(964));

    // typeInto clears each field first, so nothing of the wrong try is left in the answers that
    // are judged here.
    enterAnswers(questionsPage, answer1, answer2, 946);
    QCOMPARE(pages(&content)->currentIndex(), passes ? 1 : 0);
    // The tip of the wrong try has to disappear once the answers are right, even though the dialog
    // has already moved on to the next page.
    QCOMPARE(tipOn(questionsPage)->text(), passes ? QString() : LanguageTable::text(964));
}

void tst_PasswordReset::resetNewPassword_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<int>("tip");

    // Eight characters is the shortest length accepted; the next row is one short of it.
    QTest::newRow("8 characters are taken") << "NewPass9" << "NewPass9" << -1;
    QTest::newRow("7 characters are too few") << "NewPas9" << "NewPas9" << 1323;
    QTest::newRow("confirmation differs") << "NewPass9" << "NewPass8" << 934;
    QTest::newRow("confirmation empty") << "NewPass9" << "" << 934;
    // Eleven characters of three bytes each: too long to keep, so never
    // stored as an empty password.
    const QString wide(11, QChar(0x20AC));
    // 11 characters of 3 bytes make 33 bytes, one more than the limit. At 11 characters the
    // password passes the minimum length of 8, so only the byte limit can refuse it.
    QTest::newRow("over 32 bytes of UTF-8") << wide << wide << 599;
}

void tst_PasswordReset::resetNewPassword()
{
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(int, tip);

    storeKnownAnswers();
    const QVariantList answersBefore = column(QStringLiteral("SELECT Answer FROM TUserPwdSecurity ORDER BY ID"));
    const std::unique_ptr<KTUser> before = storedAdmin();
    // The current user gets a copy, because the reset changes that object and the values in
    // "before" are still needed for the comparisons below.
    Model_ServiceLocator::setCurrentUser(new KTUser(*before));

    Widget_ResetPwd content;
    QSignalSpy done(&content, &Widget_DialogBase::doneRequest);
    enterAnswers(pages(&content)->widget(0), QStringLiteral("Blue7"), QStringLiteral("Rex2"), 946);
    QWidget *passwordPage = pages(&content)->widget(1);
    enterPassword(passwordPage, password, confirmation, 947);

    const std::unique_ptr<KTUser> after = storedAdmin();
    QVERIFY(after);
    if (tip >= 0) {
        QCOMPARE(done.count(), 0);
        QCOMPARE(tipOn(passwordPage)->text(), LanguageTable::text(tip));
        // The stored text is compared, not just the old password tried, so even storing the same
        // password anew would show up here.
        QCOMPARE(after->Password, before->Password);
        return;
    }
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), 1);
    QVERIFY(after->checkPassword(password));
    QVERIFY(!after->checkPassword(QStringLiteral("Admin123")));
    // The length is kept in characters: 8 for "NewPass9".
    QCOMPARE(after->PwdLength, password.size());
    // A reset replaces only the password; the login count and the account type are carried over.
    QCOMPARE(after->LoginTimes, before->LoginTimes);
    QCOMPARE(after->Type, quint8(0));
    // The operator and the security answers are left as they were.
    const std::unique_ptr<KTUser> operatorAccount(
        KTUserTable(nullptr).getUserByNameAndPassword(QStringLiteral("operator"), QStringLiteral("Watch4321")));
    QVERIFY(operatorAccount);
    QCOMPARE(column(QStringLiteral("SELECT Answer FROM TUserPwdSecurity ORDER BY ID")), answersBefore);
    // The logged-in administrator's copy follows: the lock panel checks it.
    KTUser *current = Model_ServiceLocator::getCurrentUser();
    QVERIFY(current);
    QCOMPARE(current->Name, QStringLiteral("admin"));
    QVERIFY(current->checkPassword(password));
}

void tst_PasswordReset::resetRefusedWithoutUsableAnswers_data()
{
    // The text is the list of rows for the VALUES clause, written straight into the table. An
    // empty text means that no insert is made at all.
    QTest::addColumn<QString>("rows");
    QTest::newRow("no answers") << QString();
    QTest::newRow("one answer") << QStringLiteral("(3, 'x')");
    // Two rows are present, but question 12 lies beyond the last number, 9, so the pair cannot be
    // used.
    QTest::newRow("question number past the list") << QStringLiteral("(3, 'x'), (12, 'y')");
}

void tst_PasswordReset::resetRefusedWithoutUsableAnswers()
{
    QFETCH(QString, rows);
    if (!rows.isEmpty())
        QVERIFY(BaseQueries::run(QStringLiteral("INSERT INTO TUserPwdSecurity(QuestionID, Answer) VALUES ") + rows));

    {
        Widget_ResetPwd content;
        QVERIFY(!content.isResetPossible());
        // The dialog can still be built without usable answers, but its Next button is disabled,
        // so the password page stays out of reach.
        QVERIFY(!buttonOn(pages(&content)->widget(0), 946)->isEnabled());
    }

    // The link refuses with a notice and opens nothing.
    int opened = 0;
    // The runner would report success, so if the reset were opened by mistake, both the counter
    // and the notice checked below would differ.
    Widget_ResetPwd::setDialogRunner([&opened](Widget_ResetPwd *, const QString &) {
        ++opened;
        return 1;
    });
    LoginDialog dialog;
    QSignalSpy done(dialog.login, &Widget_DialogBase::doneRequest);
    // The administrator's name passes the account check, which leaves the missing answers as the
    // only reason to refuse.
    dialog.typeName(QStringLiteral("admin"));
    dialog.login->openUrl(QString());
    QCOMPARE(opened, 0);
    QCOMPARE(noticeText(), LanguageTable::text(1020));
    QCOMPARE(done.count(), 0);
}

void tst_PasswordReset::forgottenPasswordLink_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("tip");
    QTest::addColumn<bool>("opened");

    // The two refusals have different tips: 979 when the name is unknown, 980 when the account
    // exists but is not the administrator.
    QTest::newRow("no such account") << "root" << 979 << false;
    QTest::newRow("an ordinary account") << "operator" << 980 << false;
    QTest::newRow("the administrator") << "admin" << -1 << true;
}

void tst_PasswordReset::forgottenPasswordLink()
{
    QFETCH(QString, name);
    QFETCH(int, tip);
    QFETCH(bool, opened);

    // The answers are usable in every row, so only the typed name decides whether the reset opens.
    storeKnownAnswers();
    QStringList titles;
    // Returning -1 stands for a cancelled reset, and the collected titles also tell how often it
    // was opened.
    Widget_ResetPwd::setDialogRunner([&titles](Widget_ResetPwd *, const QString &title) {
        titles << title;
        return -1;
    });
    LoginDialog dialog;
    auto *link = dialog.login->findChild<QLabel *>(QStringLiteral("m_LabForgotPwd"));
    QVERIFY(link);
    // The dialog is not shown in this test, so isVisible would be false in any case; isHidden
    // tells whether the link itself was hidden.
    QVERIFY(!link->isHidden());
    QVERIFY(link->text().contains(LanguageTable::text(975)));

    dialog.typeName(name);
    // Sends the signal that a click on the link would send, so the connection to the login dialog
    // is covered too. The other tests call openUrl directly.
    emit link->linkActivated(QStringLiteral("#"));

    QCOMPARE(titles, opened ? QStringList{LanguageTable::text(981)} : QStringList{});
    QCOMPARE(dialog.tip()->text(), tip < 0 ? QString() : LanguageTable::text(tip));
    // A cancelled reset shows no notice.
    QCOMPARE(noticeText(), QString());
}

void tst_PasswordReset::resetThroughTheLoginDialog()
{
    storeKnownAnswers();
    QString wrongTip;
    // The runner plays the user inside the real reset dialog: it gets the content that would have
    // been shown, works through both pages and returns the result as a closed dialog would.
    Widget_ResetPwd::setDialogRunner([&wrongTip](Widget_ResetPwd *content, const QString &) {
        int result = 0;
        // The lambda runs inside the emit, so result is already set when enterPassword returns. If
        // the dialog never finished, the runner would return 0.
        QObject::connect(content, &Widget_DialogBase::doneRequest, [&result](ResultType r, QObject *) { result = r; });
        QWidget *questionsPage = pages(content)->widget(0);
        // Typed in other case first: refused.
        enterAnswers(questionsPage, QStringLiteral("BLUE7"), QStringLiteral("Rex2"), 946);
        // Kept for a check outside, because a failing QCOMPARE returns without a value and so does
        // not fit into a lambda that returns an int.
        wrongTip = tipOn(questionsPage)->text();
        // Only the first answer is typed again; "Rex2" was right and is still in its field.
        typeInto(questionsPage, "m_pEdtAnswer1", QStringLiteral("Blue7"));
        // Return in an answer field presses Next.
        QTest::keyClick(questionsPage->findChild<QLineEdit *>(QStringLiteral("m_pEdtAnswer1")), Qt::Key_Return);
        enterPassword(pages(content)->widget(1), QStringLiteral("Fresh-Start1"), QStringLiteral("Fresh-Start1"), 947);
        return result;
    });

    LoginDialog dialog;
    QSignalSpy done(dialog.login, &Widget_DialogBase::doneRequest);
    auto *passwordEdit = dialog.login->findChild<QLineEdit *>(QStringLiteral("m_EdtAccountPwd"));
    QLabel *tips = dialog.tip();
    auto *loginButton = dialog.accountPage()->findChild<QPushButton *>(QStringLiteral("LoginBtn"));
    dialog.typeName(QStringLiteral("admin"));

    dialog.login->openUrl(QString());
    QCOMPARE(wrongTip, LanguageTable::text(964));
    // openUrl returns after the runner has finished, so the success notice, text 982, can be read
    // at once.
    QCOMPARE(noticeText(), LanguageTable::text(982));

    // The old password now fails, the new one logs in.
    passwordEdit->clear();
    QTest::keyClicks(passwordEdit, QStringLiteral("Admin123"));
    loginButton->click();
    QCOMPARE(tips->text(), LanguageTable::text(978));
    // The failed login keeps the dialog open, so the single signal counted at the end belongs to
    // the new password.
    QCOMPARE(done.count(), 0);
    passwordEdit->clear();
    QTest::keyClicks(passwordEdit, QStringLiteral("Fresh-Start1"));
    loginButton->click();
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), 1);
}

// With the forgotten-password link shown, the account page still gives its
// title and fields their height, under the program's style sheet.
void tst_PasswordReset::accountPageKeepsRoomForItsTitle()
{
    QFile sheet(QStringLiteral(":/qss/res/darkgreen/Quillon_gray1.qss"));
    QVERIFY(sheet.open(QIODevice::ReadOnly));
    // The style sheet applies to the whole application and changes the sizes that widgets ask for,
    // so it is set before the dialog is built.
    qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    {
        LoginDialog dialog;
        dialog.frame.titleBar()->setVisible(false);
        dialog.frame.show();
        // Layouts give the widgets their final sizes only when the window is shown, so measuring
        // has to wait until then.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog.frame));
        QWidget *page = dialog.accountPage();
        auto *link = page->findChild<QLabel *>(QStringLiteral("m_LabForgotPwd"));
        QVERIFY(link->isVisible());
        // A link pushed out of the page could still have its full height, so its position is
        // checked separately from the heights below.
        QVERIFY(page->rect().contains(link->geometry()));
        const QList<QWidget *> parts = {page->findChild<QLabel *>(QStringLiteral("LabLogin")),
                                        page->findChild<QWidget *>(QStringLiteral("m_EdtAccountName")),
                                        page->findChild<QWidget *>(QStringLiteral("m_EdtAccountPwd")),
                                        page->findChild<QWidget *>(QStringLiteral("LoginBtn")), link};
        for (QWidget *part : parts) {
            QVERIFY(part);
            // A layout short of room squeezes widgets below the height they ask for. The message
            // names the widget and gives both heights, so a failure tells which one lost its room.
            QVERIFY2(part->height() >= part->sizeHint().height(),
                     qPrintable(QStringLiteral("%1: %2 high, %3 wanted")
                                    .arg(part->objectName())
                                    .arg(part->height())
                                    .arg(part->sizeHint().height())));
        }
    }
    // Taken back only after the inner scope has destroyed the dialog, so the application is left
    // without a style sheet, as the other tests have it.
    qApp->setStyleSheet(QString());
}

QTEST_MAIN(tst_PasswordReset)
#include "tst_passwordreset.moc"
