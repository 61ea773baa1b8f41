/*
 * Runs the account add, edit and copy dialogs without a user: it fills fields, clicks boxes and
 * buttons, then compares the form, the shared tree, the account list, the base tables and the
 * account log with what is expected. Rights are written as strings of eight digits per channel,
 * and the same digit order is used to store, read and predict them. The service locator, the
 * databases and the channel tree live for the whole run, while accounts, rights and log entries
 * are rebuilt before each data row. Rights and log entries can reach their tables after the click
 * returns, so these are awaited with QTRY_COMPARE, while the account row is read at once.
 */
#include "accounts/ktaccounttablemodel.h"
#include "accounts/widget_account_add.h"
#include "accounts/widget_account_copy.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "services/ktchannelright.h"
#include "services/ktchannelrighttable.h"
#include "services/ktcuruserright.h"
#include "storage/ktuser.h"
#include "storage/ktusertable.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/tables/kttreeview.h"

#include "alarms/alarmlogdb.h"
#include "model/treefixture.h"
#include "support/basequeries.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The recorder's eight channels and one camera channel, by GroupChannelID.
const QList<qulonglong> recorderChannels = {101, 102, 103, 104, 105, 106, 107, 108};
// Sits in a group of its own, so a set for all channels covers nine ids in two groups.
constexpr qulonglong cameraChannel = 201;

// The feature boxes' labels, in the dialog's flag order; the last is the
// hidden local recording box.
const int featureTextIds[] = {1378, 915, 917, 918, 1747, 1851, 1677, 1678, 1679, 1523, 916};

// Returns the id that insertUser put into the user, or 0 when the insert failed; callers test for
// a value above 0.
qint64 addAccount(const QString &name, const QString &password, int type)
{
    KTUser user;
    user.Name = name;
    user.Type = static_cast<quint8>(type);
    user.setPassword(password);
    return KTUserTable(nullptr).insertUser(&user) ? user.ID : 0;
}

// Goes to the table and not to the account list, so it sees what a later login would see. The
// returned user belongs to the caller and is freed by the unique_ptr.
bool logsIn(const QString &name, const QString &password)
{
    std::unique_ptr<KTUser> user(KTUserTable(nullptr).getUserByNameAndPassword(name, password));
    return user != nullptr;
}

// Stored rights of an account: channel id -> the eight rights as "10110111".
QMap<qlonglong, QString> storedRights(qint64 userId)
{
    QMap<qlonglong, QString> rights;
    // The lambda fills the local map by reference, so it relies on sendSql having run it before it
    // returns.
    BaseQueries::base()->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        // The column order fixes the meaning of each digit and must match the field list in
        // storeRights. "01111111" lacks only LiveView, "11011111" only Capture, "11110111" only
        // Playback.
        query.prepare(QStringLiteral("SELECT GroupChannelID, LiveView, PTZControl, Capture, Record, Playback, "
                                     "DownloadRecord, RemoteRecord, LocalPlayBack FROM TChannelRight "
                                     "WHERE UserID = ?"));
        query.addBindValue(userId);
        // A failed query leaves the map empty, which then shows as a difference in the caller's
        // comparison.
        if (!query.exec())
            return;
        while (query.next()) {
            QString bits;
            // Column 0 is the channel id, so the eight rights are columns 1 to 8.
            for (int i = 1; i <= 8; ++i)
                bits += query.value(i).toInt() != 0 ? QLatin1Char('1') : QLatin1Char('0');
            rights.insert(query.value(0).toLongLong(), bits);
        }
    });
    return rights;
}

// Every channel of the tree with the same rights, except the given ones.
QMap<qlonglong, QString> rightsOfAll(const QString &bits, const QMap<qlonglong, QString> &except = {})
{
    QMap<qlonglong, QString> rights;
    for (qulonglong id : recorderChannels)
        rights.insert(qlonglong(id), bits);
    rights.insert(qlonglong(cameraChannel), bits);
    // The exceptions come last because insert replaces the value of a key already there. With
    // "01111111" and {101: "11111111"}, channel 101 gets every right and the other eight lack live
    // view.
    for (auto it = except.cbegin(); it != except.cend(); ++it)
        rights.insert(it.key(), it.value());
    return rights;
}

// Writes one row per map entry. Each string needs at least eight digits, since every position is
// read. The row objects belong to this function and are freed after insertRights returns; a caller
// that depends on the rows being in the table waits for them.
void storeRights(qint64 userId, const QMap<qlonglong, QString> &rights)
{
    KTChannelRightMap rows;
    for (auto it = rights.cbegin(); it != rights.cend(); ++it) {
        auto *row = new KTChannelRight(nullptr);
        row->init(userId, it.key());
        // Pointers to members, in the digit order of storedRights: changing one order without the
        // other would silently swap rights.
        bool KTChannelRight::*fields[8] = {&KTChannelRight::LiveView, &KTChannelRight::PTZControl,
                                           &KTChannelRight::Capture, &KTChannelRight::Record,
                                           &KTChannelRight::Playback, &KTChannelRight::DownloadRecord,
                                           &KTChannelRight::RemoteRecord, &KTChannelRight::LocalPlayBack};
        for (int i = 0; i < 8; ++i)
            row->*fields[i] = it.value().at(i) == QLatin1Char('1');
        rows.insert(it.key(), row);
    }
    KTChannelRightTable(nullptr).insertRights(rows);
    qDeleteAll(rows);
}

// Returns the account list's own object, which callers must not delete, unlike the users that
// KTUserTable hands out. It is null for a name that is not listed.
KTUser *listedAccount(const QString &name)
{
    for (KTUser *user : Model_ServiceLocator::getAccountTableModel()->users()) {
        if (user->Name == name)
            return user;
    }
    return nullptr;
}

// For an unknown or empty name listedAccount gives null, which indexOf does not find, so the row
// is -1. That is also the row the tests pass for a new account.
int rowOf(const QString &name)
{
    return Model_ServiceLocator::getAccountTableModel()->users().indexOf(listedAccount(name));
}

// The account-rights checks the tree shows, channel id -> 0 or 2.
QMap<qlonglong, int> treeChecks()
{
    // Reads the checks from the tree model itself. The tree shows one right type at a time, so the
    // result belongs to the type selected in the dialog's list.
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    QMap<qlonglong, int> checks;
    const QMap<qulonglong, ktChannelData *> channels = tree->channelMap();
    for (ktChannelData *channel : channels)
        checks.insert(qlonglong(channel->m_id),
                      tree->data(tree->indexForItem(channel), ktTreeModel::AccountRightCheckRole).toInt());
    return checks;
}

// Builds the map that treeChecks is compared with. For example, checksOfAll(2, {102}, 0) expects
// every channel checked except 102, and checksOfAll(0, {101}, 2) expects only 101 checked.
QMap<qlonglong, int> checksOfAll(int state, const QList<qulonglong> &others = {}, int otherState = 0)
{
    QMap<qlonglong, int> checks;
    for (qulonglong id : recorderChannels)
        checks.insert(qlonglong(id), state);
    checks.insert(qlonglong(cameraChannel), state);
    for (qulonglong id : others)
        checks.insert(qlonglong(id), otherState);
    return checks;
}

// What a click on a channel's box in the rights tree does.
void setTreeCheck(qulonglong channelId, int state)
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    // A failing QVERIFY leaves only this helper: the calling case is marked as failed but runs on.
    QVERIFY(tree->setData(tree->indexForItem(tree->findChannel(channelId)), state, ktTreeModel::AccountRightCheckRole));
}

QStringList accountLogEntries()
{
    // Sorted by ID, so the entries come in the order they were written and can be compared as a
    // list.
    return AlarmLogDb::column(QStringLiteral("SELECT Comment FROM TSystemLog WHERE LogType = 7 ORDER BY ID"));
}

// Builds the expected comment of a log entry: the text, a colon and a blank, then the name, as in
// ": op9" after text 710.
QString addedEntry(const QString &name)
{
    return LanguageTable::text(710) + QStringLiteral(": ") + name;
}

QString modifiedEntry(const QString &name)
{
    return LanguageTable::text(712) + QStringLiteral(": ") + name;
}

} // namespace

// The account dialogs offscreen: the form's rules, the feature and channel
// rights they store, the copy of rights to other accounts, and a failed
// insert that must leave the dialog open.
class tst_WidgetAccountAdd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls init and cleanup around each data row and not just around each test function,
    // so no row sees the accounts another row changed.
    void init();
    void cleanup();
    void cleanupTestCase();

    void validationOrder_data();
    void validationOrder();
    void allBoxFollowsFeatureBoxes_data();
    void allBoxFollowsFeatureBoxes();
    void formOfEachMode_data();
    void formOfEachMode();
    void addStoresAccountWithChosenRights();
    void editOfAnotherAccount_data();
    void editOfAnotherAccount();
    void editingSelf();
    void rightTypesKeepTheirOwnChecks();
    void clickInTheTreeTogglesTheRight();
    void defaultGrantsEverything();
    void copyGivesChosenAccountsTheSameRights();
    void failedInsertKeepsTheDialog();

private:
    static QCheckBox *featureBox(Widget_Account_Add &dialog, int index);
    static QCheckBox *allBox(Widget_Account_Add &dialog);
    static QPushButton *button(QWidget &dialog, int textId);
    static QLineEdit *edit(Widget_Account_Add &dialog, const char *name);
    static QString tip(Widget_Account_Add &dialog);
    static void type(Widget_Account_Add &dialog, const QString &name, const QString &current,
                     const QString &password, const QString &confirmation);
    void makeCurrent(const QString &name);

    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    // The four ids are taken anew in every init, since the accounts are deleted and inserted again
    // each time.
    qint64 m_adminId = 0;
    qint64 m_op1Id = 0;
    qint64 m_op2Id = 0;
    qint64 m_op3Id = 0;
};

QCheckBox *tst_WidgetAccountAdd::featureBox(Widget_Account_Add &dialog, int index)
{
    // Boxes are found by their label, so the language table must be loaded and the labels must
    // differ. findChildren also returns hidden widgets, which is how index 10 is reached. A label
    // that is not found ends the whole run through qFatal, so callers use the result without a
    // null check.
    const QString text = LanguageTable::text(featureTextIds[index]);
    for (QCheckBox *box : dialog.findChildren<QCheckBox *>()) {
        if (box->text() == text)
            return box;
    }
    qFatal("no feature box %d", index);
    return nullptr;
}

QCheckBox *tst_WidgetAccountAdd::allBox(Widget_Account_Add &dialog)
{
    const QString text = LanguageTable::text(795);
    for (QCheckBox *box : dialog.findChildren<QCheckBox *>()) {
        if (box->text() == text)
            return box;
    }
    qFatal("no select-all box");
    return nullptr;
}

// Finds a button by the id of its text. In these tests 754 is OK, 922 grants every right and 756
// opens the copy of rights.
QPushButton *tst_WidgetAccountAdd::button(QWidget &dialog, int textId)
{
    for (QPushButton *found : dialog.findChildren<QPushButton *>()) {
        if (found->text() == LanguageTable::text(textId))
            return found;
    }
    qFatal("no button %d", textId);
    return nullptr;
}

// Fields are found by object name, so renaming one in the dialog breaks the lookup here at run
// time and not at compile time.
QLineEdit *tst_WidgetAccountAdd::edit(Widget_Account_Add &dialog, const char *name)
{
    auto *found = dialog.findChild<QLineEdit *>(QLatin1String(name));
    if (found == nullptr)
        qFatal("no field %s", name);
    return found;
}

// Empty when the last validation passed; otherwise it holds the text of the first rule that was
// broken.
QString tst_WidgetAccountAdd::tip(Widget_Account_Add &dialog)
{
    return dialog.findChild<QLabel *>(QStringLiteral("LabelRedTip"))->text();
}

// Fills all four fields, including the current password while that field is hidden. setText emits
// textChanged but not textEdited.
void tst_WidgetAccountAdd::type(Widget_Account_Add &dialog, const QString &name, const QString &current,
                                const QString &password, const QString &confirmation)
{
    edit(dialog, "m_pEdtUserName")->setText(name);
    edit(dialog, "m_pEdtCurPwd")->setText(current);
    edit(dialog, "m_pEdtNewPwd")->setText(password);
    edit(dialog, "m_pEdtConfirm")->setText(confirmation);
}

// Reads a fresh object from the table, so the logged-in user and the listed account of the same
// name are two objects. The case where an account edits itself depends on this, as both have to
// follow the change.
void tst_WidgetAccountAdd::makeCurrent(const QString &name)
{
    KTUser *stored = KTUserTable(nullptr).getUserByName(name);
    QVERIFY(stored != nullptr);
    Model_ServiceLocator::setCurrentUser(stored);
}

void tst_WidgetAccountAdd::initTestCase()
{
    registerSqlCipherDriver();
    // QSignalSpy can record the argument of doneRequest only if its type is registered.
    qRegisterMetaType<ResultType>("ResultType");
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Checks that the language file was really read. With empty texts, lookups by label and
    // comparisons of tips would prove nothing.
    QVERIFY(!LanguageTable::text(933).isEmpty());
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    BaseQueries::repairUserTable();
    QString alarmPath;
    // The log has to be open before a dialog adds or changes an account, because each such change
    // writes an entry.
    AlarmLogDb::start(m_dir, 10, alarmPath);
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    QVERIFY(tree != nullptr);
    // The recorder's channel numbers count from zero and the names from one: id 101 is CH1 with
    // number 0, id 108 is CH8 with number 7.
    QList<TreeFixture::ChannelRow> channels;
    for (int i = 0; i < recorderChannels.size(); ++i)
        channels.append({recorderChannels.at(i), QStringLiteral("CH%1").arg(i + 1), 10, 1, qulonglong(i)});
    channels.append({cameraChannel, QStringLiteral("Camera"), 20, 2, 0});
    // Group 2 gets no channel, so the tree also holds an empty branch. The order of calls matters:
    // the tree belongs to the locator's objects and exists only after createObjects.
    TreeFixture::load(*tree,
                      {{1, QStringLiteral("Devices"), 0, 1}, {2, QStringLiteral("Custom"), 0, 1},
                       {10, QStringLiteral("NVR"), 1, 1}, {20, QStringLiteral("IPC"), 1, 1}},
                      channels);
    QCOMPARE(tree->channelMap().size(), 9);
}

void tst_WidgetAccountAdd::init()
{
    QVERIFY(BaseQueries::run(QStringLiteral("DELETE FROM TUser")));
    QVERIFY(BaseQueries::run(QStringLiteral("DELETE FROM TChannelRight")));
    QVERIFY(AlarmLogDb::run(QStringLiteral("DELETE FROM TSystemLog"), {}));
    // Log entries of the case before may still wait for their batch on a busy
    // machine: a delete queued behind them takes them too.
    AlarmLogDb::alarm()->queueSql(QStringLiteral("DELETE FROM TSystemLog"));
    // Type 0 is the administrator and type 1 an ordinary account. The names and passwords set here
    // are the ones the data rows below rely on.
    m_adminId = addAccount(QStringLiteral("admin"), QStringLiteral("Admin123"), 0);
    m_op1Id = addAccount(QStringLiteral("op1"), QStringLiteral("Pw123456"), 1);
    m_op2Id = addAccount(QStringLiteral("op2"), QStringLiteral("Pw223456"), 1);
    m_op3Id = addAccount(QStringLiteral("op3"), QStringLiteral("Pw323456"), 1);
    QVERIFY(m_adminId > 0 && m_op1Id > 0 && m_op2Id > 0 && m_op3Id > 0);
    // Every account holds full rights on every channel, as the grants give them.
    for (qint64 id : {m_adminId, m_op1Id, m_op2Id, m_op3Id})
        storeRights(id, rightsOfAll(QStringLiteral("11111111")));
    // The rows may arrive after storeRights returns. op3 is stored last, so the wait is on its
    // nine rows.
    QTRY_COMPARE(storedRights(m_op3Id).size(), 9);
    // The account list still holds the accounts of the previous row, so it is read again once the
    // new ones are in the table. The current user follows for the same reason: its old object
    // carries a deleted id.
    Model_ServiceLocator::getAccountTableModel()->loadUsers();
    makeCurrent(QStringLiteral("admin"));
}

void tst_WidgetAccountAdd::cleanup()
{
    // Every dialog leaves the rights tree usable for the other pages.
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    // Channel 101 is checked on behalf of the whole tree. The dialogs are locals of the case and
    // already destroyed here, so one that made the tree read-only has to have given it back by
    // then.
    QCOMPARE(tree->flags(tree->indexForItem(tree->findChannel(101))) & Qt::ItemIsEnabled, Qt::ItemIsEnabled);
}

void tst_WidgetAccountAdd::cleanupTestCase()
{
    // The locator's objects go first, as they use both the log and the base database closed after
    // them.
    m_locator.reset();
    AlarmLogDb::stop();
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

// A tip id of 0 means the form is accepted. The "self " prefix makes the account log in before it
// is edited. Taken together, the rows fix the order of the rules: password length, then
// confirmation, then a taken name, then the current password. Each "before" row breaks two rules
// and expects the tip of the earlier one.
void tst_WidgetAccountAdd::validationOrder_data()
{
    QTest::addColumn<QString>("editing");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<int>("tipId");

    // A new account.
    QTest::newRow("seven characters") << "" << "op9" << "" << "Abc1234" << "Abc1234" << 1323;
    QTest::newRow("empty password") << "" << "op9" << "" << "" << "" << 1323;
    // Three characters are too few and the confirmation differs as well; the length is reported.
    QTest::newRow("short before different") << "" << "op9" << "" << "Abc" << "Abcd" << 1323;
    QTest::newRow("confirmation differs") << "" << "op9" << "" << "Abcd1234" << "Abcd1235" << 943;
    QTest::newRow("confirmation empty") << "" << "op9" << "" << "Abcd1234" << "" << 943;
    // The name is taken and the confirmation is wrong; the confirmation is reported.
    QTest::newRow("different before taken name") << "" << "op1" << "" << "Abcd1234" << "x" << 943;
    QTest::newRow("name taken") << "" << "op1" << "" << "Abcd1234" << "Abcd1234" << 931;
    QTest::newRow("empty name") << "" << "" << "" << "Abcd1234" << "Abcd1234" << 932;
    QTest::newRow("eight characters") << "" << "op9" << "" << "Abcd1234" << "Abcd1234" << 0;
    // Another ordinary account, edited by the administrator.
    QTest::newRow("other: empty fields keep the password") << "op1" << "op1" << "" << "" << "" << 0;
    QTest::newRow("other: renamed") << "op1" << "op7" << "" << "" << "" << 0;
    // Keeping the own name, as in the rows for op1 above, is no clash, but the name of another
    // account is.
    QTest::newRow("other: renamed to a taken name") << "op1" << "op2" << "" << "" << "" << 931;
    QTest::newRow("other: empty name") << "op1" << "" << "" << "" << "" << 932;
    // A confirmation alone already counts as an attempt to change the password, so the empty
    // password fails the length rule instead of being read as no change.
    QTest::newRow("other: only the confirmation") << "op1" << "op1" << "" << "" << "Abcd1234" << 1323;
    QTest::newRow("other: short password") << "op1" << "op1" << "" << "Abc" << "Abc" << 1323;
    QTest::newRow("other: no confirmation") << "op1" << "op1" << "" << "Abcd1234" << "" << 943;
    QTest::newRow("other: new password") << "op1" << "op1" << "" << "Abcd1234" << "Abcd1234" << 0;
    // The logged-in account edits itself.
    QTest::newRow("self: empty fields") << "self op1" << "op1" << "Pw123456" << "" << "" << 1323;
    QTest::newRow("self: no current password") << "self op1" << "op1" << "" << "Abcd1234" << "Abcd1234" << 933;
    // One character away from the stored Pw123456, so the whole password has to be compared.
    QTest::newRow("self: wrong current password") << "self op1" << "op1" << "Pw123457" << "Abcd1234" << "Abcd1234"
                                                  << 933;
    // The current password is empty too, which would give 933; the taken name is found first.
    QTest::newRow("self: taken name before current password")
        << "self op1" << "op2" << "" << "Abcd1234" << "Abcd1234" << 931;
    QTest::newRow("self: own name and password") << "self op1" << "op1" << "Pw123456" << "Abcd1234" << "Abcd1234"
                                                 << 0;
    // The administrator edits himself: his name is fixed.
    QTest::newRow("administrator: wrong current password")
        << "self admin" << "admin" << "Admin124" << "Abcd1234" << "Abcd1234" << 933;
    QTest::newRow("administrator: right current password")
        << "self admin" << "admin" << "Admin123" << "Abcd1234" << "Abcd1234" << 0;
}

void tst_WidgetAccountAdd::validationOrder()
{
    QFETCH(QString, editing);
    QFETCH(QString, name);
    QFETCH(QString, current);
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(int, tipId);

    KTUser *account = nullptr;
    if (editing.startsWith(QLatin1String("self "))) {
        // Cuts off the five characters of "self ", so "self op1" becomes "op1". The login has to
        // change before the dialog is built, since the dialog compares its account with the
        // current user.
        editing = editing.mid(5);
        makeCurrent(editing);
    }
    // Without a name the account stays null and rowOf gives -1, the arguments of a new account.
    if (!editing.isEmpty())
        account = listedAccount(editing);
    Widget_Account_Add dialog(editing.isEmpty(), account, rowOf(editing));
    // For a new account this is an object of the dialog's own, as null was passed in. Name and
    // hash are noted before typing, to show later that a refused form left them alone.
    KTUser *edited = dialog.account();
    const QString nameBefore = edited->Name;
    const QString hashBefore = edited->Password;
    type(dialog, name, current, password, confirmation);

    // validateInput does more than check: when it accepts the form it also writes the name and any
    // new password into the account, which the lines below compare. Nothing has been stored in the
    // table at this point.
    QCOMPARE(dialog.validateInput(), tipId == 0);
    QCOMPARE(tip(dialog), tipId == 0 ? QString() : LanguageTable::text(tipId));
    if (tipId != 0) {
        // A refused form changes nothing of the account.
        QCOMPARE(edited->Name, nameBefore);
        QCOMPARE(edited->Password, hashBefore);
        return;
    }
    QCOMPARE(edited->Name, name);
    if (password.isEmpty()) {
        QCOMPARE(edited->Password, hashBefore);
    } else {
        // Only the hash is kept, so the password can be tested but not read back; its length is
        // stored beside it, 8 for "Abcd1234".
        QVERIFY(edited->checkPassword(password));
        QCOMPARE(edited->PwdLength, password.size());
    }
}

void tst_WidgetAccountAdd::allBoxFollowsFeatureBoxes_data()
{
    QTest::addColumn<QList<int>>("clicks"); // feature box index, -1 the select-all box
    QTest::addColumn<int>("allState");
    QTest::addColumn<int>("checkedBoxes"); // of all eleven, the hidden one included

    QTest::newRow("new account") << QList<int>{} << int(Qt::Checked) << 11;
    // Ten of eleven boxes remain checked, so the select-all box shows the state in between.
    QTest::newRow("one box off") << QList<int>{3} << int(Qt::PartiallyChecked) << 10;
    QTest::newRow("one box off and on") << QList<int>{3, 3} << int(Qt::Checked) << 11;
    // The hidden box cannot be clicked away one by one and stays checked, hence the count of 1.
    // The select-all box ignores it and shows unchecked.
    QTest::newRow("every visible box off") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << int(Qt::Unchecked) << 1;
    // The select-all box does reach the hidden box, so here the count falls to 0, unlike in the
    // row above.
    QTest::newRow("all off") << QList<int>{-1} << int(Qt::Unchecked) << 0;
    QTest::newRow("all off, one on") << QList<int>{-1, 5} << int(Qt::PartiallyChecked) << 1;
    // From the partly checked state a click fills up the rest; it does not clear the boxes.
    QTest::newRow("all from partly") << QList<int>{3, -1} << int(Qt::Checked) << 11;
    // The second click goes from none to all and must not stop at the partly checked state between
    // them.
    QTest::newRow("all from none") << QList<int>{-1, -1} << int(Qt::Checked) << 11;
}

void tst_WidgetAccountAdd::allBoxFollowsFeatureBoxes()
{
    QFETCH(QList<int>, clicks);
    QFETCH(int, allState);
    QFETCH(int, checkedBoxes);

    Widget_Account_Add dialog(true, nullptr, -1);
    // click() toggles a box and emits its signals as a mouse click would, so the dialog updates
    // the other boxes after each step. The order of the list therefore matters.
    for (int click : qAsConst(clicks))
        (click < 0 ? allBox(dialog) : featureBox(dialog, click))->click();
    QCOMPARE(int(allBox(dialog)->checkState()), allState);
    int checked = 0;
    for (int i = 0; i < 11; ++i)
        checked += featureBox(dialog, i)->isChecked() ? 1 : 0;
    QCOMPARE(checked, checkedBoxes);
    // The dialog is never shown, so isVisible would be false for every box. isHidden tells the box
    // that was hidden on purpose from the rest.
    QVERIFY(featureBox(dialog, 10)->isHidden());
}

// The mode follows from two names: an empty editing name adds an account, equal names mean editing
// oneself, and different names mean editing somebody else. Only oneself is asked for the current
// password, and only oneself cannot change rights.
void tst_WidgetAccountAdd::formOfEachMode_data()
{
    QTest::addColumn<QString>("editing");
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("roleText");
    QTest::addColumn<bool>("currentPasswordShown");
    QTest::addColumn<bool>("nameEditable");
    QTest::addColumn<bool>("rightsEditable");
    QTest::addColumn<int>("passwordLabel");

    QTest::newRow("add") << "" << "admin" << 923 << false << true << true << 177;
    QTest::newRow("another account") << "op1" << "admin" << 923 << false << true << true << 911;
    QTest::newRow("oneself") << "op1" << "op1" << 923 << true << true << false << 911;
    // Differs from the row above in two points: the role text is 924 and the name cannot be
    // changed.
    QTest::newRow("the administrator, oneself") << "admin" << "admin" << 924 << true << false << false << 911;
}

void tst_WidgetAccountAdd::formOfEachMode()
{
    QFETCH(QString, editing);
    QFETCH(QString, current);
    QFETCH(int, roleText);
    QFETCH(bool, currentPasswordShown);
    QFETCH(bool, nameEditable);
    QFETCH(bool, rightsEditable);
    QFETCH(int, passwordLabel);

    makeCurrent(current);
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    // A tree left read-only by an earlier dialog opens as the mode needs it.
    tree->setItemsDisabled(rightsEditable);
    {
        // The tree was just put into the state opposite to the expected one, so a dialog that does
        // not touch it fails the check on channel 105 below. The inner scope destroys the dialog
        // before the case ends.
        Widget_Account_Add dialog(editing.isEmpty(), editing.isEmpty() ? nullptr : listedAccount(editing),
                                  rowOf(editing));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("m_pLabRoleRight"))->text(),
                 LanguageTable::text(roleText));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("m_pLabNewPwd"))->text(),
                 LanguageTable::text(passwordLabel));
        // isHidden is used because the dialog is not shown here; isVisible would be false in every
        // mode.
        QCOMPARE(!edit(dialog, "m_pEdtCurPwd")->isHidden(), currentPasswordShown);
        QCOMPARE(!dialog.findChild<QLabel *>(QStringLiteral("m_pLabCurPwd"))->isHidden(), currentPasswordShown);
        QCOMPARE(edit(dialog, "m_pEdtUserName")->isEnabled(), nameEditable);
        QCOMPARE(edit(dialog, "m_pEdtUserName")->text(), editing);
        // Both password fields start empty: only a hash of the password is kept.
        QVERIFY(edit(dialog, "m_pEdtNewPwd")->text().isEmpty());
        QVERIFY(edit(dialog, "m_pEdtConfirm")->text().isEmpty());
        QCOMPARE(allBox(dialog)->isEnabled(), rightsEditable);
        // Covers the ten visible boxes; index 10, the hidden one, is left out.
        for (int i = 0; i < 10; ++i)
            QCOMPARE(featureBox(dialog, i)->isEnabled(), rightsEditable);
        QCOMPARE(button(dialog, 922)->isEnabled(), rightsEditable);
        // flags returns a set of bits, so the enabled bit is masked out before the comparison with
        // a bool.
        QCOMPARE(bool(tree->flags(tree->indexForItem(tree->findChannel(105))) & Qt::ItemIsEnabled), rightsEditable);
        // The copy of rights is offered only by the brand that has it.
        QVERIFY(button(dialog, 756)->isHidden());
        auto *list = dialog.findChild<QListWidget *>(QStringLiteral("m_pListRights"));
        // One entry for each of the eight rights, in the digit order of the stored strings. The
        // first, live view, is selected when the dialog opens, which is why tests that do not
        // touch the list change live view.
        QCOMPARE(list->count(), 8);
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(list->item(0)->text(), LanguageTable::text(925));
        QCOMPARE(list->item(7)->text(), LanguageTable::text(930));
        auto *view = dialog.findChild<KtTreeView *>(QStringLiteral("m_pTreeGroup"));
        QVERIFY(view != nullptr && view->model() != nullptr);
        QVERIFY(!view->channelDragEnabled());
    }
}

void tst_WidgetAccountAdd::addStoresAccountWithChosenRights()
{
    // An earlier dialog left channels unchecked: a new account still starts
    // with every right on every channel.
    setTreeCheck(102, 0);
    Widget_Account_Add dialog(true, nullptr, -1);
    // The tree is shared between dialogs, so the constructor has to overwrite the check that was
    // cleared on 102.
    QCOMPARE(treeChecks(), checksOfAll(2));
    QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);

    type(dialog, QStringLiteral("op9"), QString(), QStringLiteral("Abcd1234"), QStringLiteral("Abcd1234"));
    // The boxes start checked in a new account, so a single click takes the feature away.
    featureBox(dialog, 1)->click(); // no log page
    featureBox(dialog, 2)->click(); // no alarm configuration
    // Live view on channels 1 to 4 of the recorder only.
    for (qulonglong id : {105, 106, 107, 108, 201})
        setTreeCheck(id, 0);
    // Capture (right type 2) not on channel 1.
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("m_pListRights"));
    // The five live view boxes just cleared must not show under capture: after the change of row
    // all nine channels are checked again.
    list->setCurrentRow(2);
    QCOMPARE(dialog.selectedRightType(), 2);
    QCOMPARE(treeChecks(), checksOfAll(2));
    setTreeCheck(101, 0);
    // OK validates the form, inserts the account, stores the rights of all eight types and not
    // just the shown one, and then emits doneRequest.
    button(dialog, 754)->click();

    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), int(ResultConfirmed));
    // Finding the account by name and password shows that the hash was stored and not just the
    // name. The object is deleted below after its id has been noted.
    KTUser *stored = KTUserTable(nullptr).getUserByNameAndPassword(QStringLiteral("op9"), QStringLiteral("Abcd1234"));
    QVERIFY(stored != nullptr);
    const qint64 id = stored->ID;
    QCOMPARE(stored->Type, quint8(1));
    QVERIFY(!stored->LogOP);
    QVERIFY(!stored->AlarmConfig);
    QVERIFY(stored->DeviceOP && stored->EmapOP && stored->AIConfigOP && stored->LocalRecScheOP);
    QCOMPARE(stored->PwdLength, 8);
    delete stored;
    // The account list follows the insert without being loaded again by the test.
    QVERIFY(listedAccount(QStringLiteral("op9")) != nullptr);

    // The default string lacks live view and holds for 105 to 108 and the camera. Channel 101 kept
    // live view but lost capture, the third digit. 102 to 104 were not touched and keep all eight.
    const QMap<qlonglong, QString> expected = rightsOfAll(
        QStringLiteral("01111111"), {{101, QStringLiteral("11011111")},
                                     {102, QStringLiteral("11111111")},
                                     {103, QStringLiteral("11111111")},
                                     {104, QStringLiteral("11111111")}});
    QTRY_COMPARE(storedRights(id), expected);
    QTRY_COMPARE(accountLogEntries(), QStringList{addedEntry(QStringLiteral("op9"))});

    // Logged in, the account may watch channel 3 of the recorder but not channel 5.
    KTUser *op9 = KTUserTable(nullptr).getUserByName(QStringLiteral("op9"));
    // Built after the wait above has seen the rows in the table. 103 still has live view, while
    // 105 lost it in the tree.
    KTCurUserRight rights(op9);
    QVERIFY(rights.canLiveView(Model_ServiceLocator::getTreeModel()->findChannel(103)));
    QVERIFY(!rights.canLiveView(Model_ServiceLocator::getTreeModel()->findChannel(105)));
    QVERIFY(!rights.hasLogRight());
    delete op9;
}

void tst_WidgetAccountAdd::editOfAnotherAccount_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("logsInWith");
    // A password that must no longer log in; empty when the old one stays valid and there is
    // nothing to refuse.
    QTest::addColumn<QString>("refused");

    QTest::newRow("empty fields keep the password") << "" << "Pw123456" << "";
    QTest::newRow("a typed password replaces it") << "New12345" << "New12345" << "Pw123456";
}

void tst_WidgetAccountAdd::editOfAnotherAccount()
{
    QFETCH(QString, password);
    QFETCH(QString, logsInWith);
    QFETCH(QString, refused);

    Widget_Account_Add dialog(false, listedAccount(QStringLiteral("op1")), rowOf(QStringLiteral("op1")));
    QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
    QCOMPARE(treeChecks(), checksOfAll(2));
    // Name and current password are left as the dialog set them: the name is already filled in,
    // and the current password is not asked for when editing another account.
    edit(dialog, "m_pEdtNewPwd")->setText(password);
    edit(dialog, "m_pEdtConfirm")->setText(password);
    featureBox(dialog, 3)->click(); // no e-map
    // Live view is the type shown at the start, so only the first digit of channel 106 turns to 0.
    setTreeCheck(106, 0);
    button(dialog, 754)->click();
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), int(ResultConfirmed));
    KTUser *stored = KTUserTable(nullptr).getUserByNameAndPassword(QStringLiteral("op1"), logsInWith);
    QVERIFY(stored != nullptr);
    QVERIFY(!stored->EmapOP);
    // The log box was not clicked, so storing the e-map flag must not disturb its neighbours.
    QVERIFY(stored->LogOP);
    // Holds in both rows, since Pw123456 and New12345 have eight characters each.
    QCOMPARE(stored->PwdLength, 8);
    delete stored;
    if (!refused.isEmpty())
        QVERIFY(!logsIn(QStringLiteral("op1"), refused));
    QTRY_COMPARE(storedRights(m_op1Id), rightsOfAll(QStringLiteral("11111111"), {{106, QStringLiteral("01111111")}}));
    QTRY_COMPARE(accountLogEntries(), QStringList{modifiedEntry(QStringLiteral("op1"))});
    // The other accounts keep theirs.
    QCOMPARE(storedRights(m_op2Id), rightsOfAll(QStringLiteral("11111111")));
}

void tst_WidgetAccountAdd::editingSelf()
{
    makeCurrent(QStringLiteral("op1"));
    // Fetched before the edit and read after it: the dialog has to change this very object,
    // because others hold on to it.
    KTUser *current = Model_ServiceLocator::getCurrentUser();
    {
        Widget_Account_Add dialog(false, listedAccount(QStringLiteral("op1")), rowOf(QStringLiteral("op1")));
        QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
        // Everything but the current password is valid, so 933 can only concern that field.
        type(dialog, QStringLiteral("op1b"), QStringLiteral("wrong123"), QStringLiteral("Abcd1234"),
             QStringLiteral("Abcd1234"));
        button(dialog, 754)->click();
        QCOMPARE(tip(dialog), LanguageTable::text(933));
        QCOMPARE(done.count(), 0);

        // Only the refused field is typed again. The new name and password must still be in the
        // form after the failed attempt, or the second OK would not store them.
        edit(dialog, "m_pEdtCurPwd")->setText(QStringLiteral("Pw123456"));
        button(dialog, 754)->click();
        QCOMPARE(done.count(), 1);
    }
    // The new name and the new password have to work together, and the old password must fail
    // under the new name.
    QVERIFY(logsIn(QStringLiteral("op1b"), QStringLiteral("Abcd1234")));
    QVERIFY(!logsIn(QStringLiteral("op1b"), QStringLiteral("Pw123456")));
    // The logged-in account's own object follows: the title bar and the lock
    // panel read it.
    QCOMPARE(current->Name, QStringLiteral("op1b"));
    QVERIFY(current->checkPassword(QStringLiteral("Abcd1234")));
    // The rights were not editable: they stay as they were.
    QTRY_COMPARE(accountLogEntries(), QStringList{modifiedEntry(QStringLiteral("op1b"))});
    QCOMPARE(storedRights(m_op1Id), rightsOfAll(QStringLiteral("11111111")));
}

void tst_WidgetAccountAdd::rightTypesKeepTheirOwnChecks()
{
    // op1: live view on channels 1 to 4, playback (type 4) everywhere but on
    // channel 8; no row at all for the camera, whose box an earlier dialog
    // left unchecked.
    QVERIFY(BaseQueries::run(QStringLiteral("DELETE FROM TChannelRight WHERE UserID = %1").arg(m_op1Id)));
    // Channels 105 to 107 lack only live view. 108 reads "01110111" and lacks playback, the fifth
    // digit, as well. 101 to 104 have everything.
    QMap<qlonglong, QString> rows = rightsOfAll(QStringLiteral("01111111"), {{101, QStringLiteral("11111111")},
                                                                              {102, QStringLiteral("11111111")},
                                                                              {103, QStringLiteral("11111111")},
                                                                              {104, QStringLiteral("11111111")},
                                                                              {108, QStringLiteral("01110111")}});
    // With the camera taken out, eight rows are stored for nine channels.
    rows.remove(qlonglong(cameraChannel));
    storeRights(m_op1Id, rows);
    setTreeCheck(cameraChannel, 0);
    Widget_Account_Add dialog(false, listedAccount(QStringLiteral("op1")), rowOf(QStringLiteral("op1")));
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("m_pListRights"));
    // A channel without a row shows every right, as OK would store it.
    QCOMPARE(treeChecks(), checksOfAll(0, {101, 102, 103, 104, cameraChannel}, 2));
    // The list row equals the right type. Type 4 is playback, so only channel 108 is unchecked,
    // and the camera without a row again counts as granted.
    list->setCurrentRow(4);
    QCOMPARE(treeChecks(), checksOfAll(2, {108}, 0));
    // A change of one right type stays with it when another is shown.
    setTreeCheck(101, 0);
    // Going to live view and back covers both directions: 101 must still show live view although
    // its playback was cleared, and the cleared playback must return with type 4.
    list->setCurrentRow(0);
    QCOMPARE(treeChecks(), checksOfAll(0, {101, 102, 103, 104, cameraChannel}, 2));
    list->setCurrentRow(4);
    QCOMPARE(treeChecks(), checksOfAll(2, {101, 108}, 0));
    // rights() is read before OK, so it shows the rows held in the dialog's memory. They already
    // contain the change made in the tree.
    QCOMPARE(dialog.rights().value(101)->Playback, false);
    QCOMPARE(dialog.rights().value(101)->LiveView, true);
    // The row the dialog made up for the camera carries the id of op1, under which OK would store
    // it.
    QCOMPARE(dialog.rights().value(qint64(cameraChannel))->UserID, m_op1Id);
}

void tst_WidgetAccountAdd::clickInTheTreeTogglesTheRight()
{
    Widget_Account_Add dialog(false, listedAccount(QStringLiteral("op1")), rowOf(QStringLiteral("op1")));
    // The view needs a real layout for visualRect and the mouse click to mean anything, so this
    // case shows the dialog and waits for its window.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *view = dialog.findChild<KtTreeView *>(QStringLiteral("m_pTreeGroup"));
    // The view works on a proxy model, so an index of the tree model has to be mapped before the
    // view can use it.
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(view->model());
    QVERIFY(proxy != nullptr);
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    const QModelIndex at = proxy->mapFromSource(tree->indexForItem(tree->findChannel(102)));
    QVERIFY(at.isValid());
    // An item outside the visible part would give a rectangle that the click could not hit.
    view->scrollTo(at);
    // Rebuilds enough of the item's style option to ask the style where the check box is drawn.
    // Without HasCheckIndicator the style would reserve no place for a box.
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(at);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.widget = view;
    const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    // The click goes to the viewport, as the rectangle is in its coordinates and item views
    // receive their mouse events there.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    QCOMPARE(treeChecks(), checksOfAll(2, {102}, 0));
    // The click counts for the right type shown, on OK.
    button(dialog, 754)->click();
    QTRY_COMPARE(storedRights(m_op1Id), rightsOfAll(QStringLiteral("11111111"), {{102, QStringLiteral("01111111")}}));
}

void tst_WidgetAccountAdd::defaultGrantsEverything()
{
    QVERIFY(BaseQueries::run(QStringLiteral("DELETE FROM TChannelRight WHERE UserID = %1").arg(m_op1Id)));
    // Rows full of zeros are not the same as no rows: a channel without a row would show every
    // right as granted.
    storeRights(m_op1Id, rightsOfAll(QStringLiteral("00000000")));
    // Written past the account list, so the list has to be loaded again before the dialog takes
    // its account from it.
    QVERIFY(BaseQueries::run(QStringLiteral("UPDATE TUser SET LogOP = 0, EmapOP = 0 WHERE ID = %1").arg(m_op1Id)));
    Model_ServiceLocator::getAccountTableModel()->loadUsers();
    makeCurrent(QStringLiteral("admin"));

    Widget_Account_Add dialog(false, listedAccount(QStringLiteral("op1")), rowOf(QStringLiteral("op1")));
    QCOMPARE(int(allBox(dialog)->checkState()), int(Qt::PartiallyChecked));
    QCOMPARE(treeChecks(), checksOfAll(0));
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("m_pListRights"));
    // Another type than the first is selected, so a button that resets only the shown type, or
    // only type 0, is caught by the loop below.
    list->setCurrentRow(3);
    button(dialog, 922)->click();
    QCOMPARE(int(allBox(dialog)->checkState()), int(Qt::Checked));
    QCOMPARE(treeChecks(), checksOfAll(2));
    // Selecting each type in turn shows its checks in the tree, since the tree holds just one type
    // at a time.
    for (int type = 0; type < Widget_Account_Add::RightTypeCount; ++type) {
        list->setCurrentRow(type);
        QCOMPARE(treeChecks(), checksOfAll(2));
    }
    button(dialog, 754)->click();
    QTRY_COMPARE(storedRights(m_op1Id), rightsOfAll(QStringLiteral("11111111")));
    KTUser *stored = KTUserTable(nullptr).getUserByName(QStringLiteral("op1"));
    QVERIFY(stored->LogOP && stored->EmapOP);
    delete stored;
}

void tst_WidgetAccountAdd::copyGivesChosenAccountsTheSameRights()
{
    // op3 has no rights rows yet; op4 is offered but not chosen.
    QVERIFY(BaseQueries::run(QStringLiteral("DELETE FROM TChannelRight WHERE UserID = %1").arg(m_op3Id)));
    // Inserted after init loaded the account list; the copy dialog is expected to offer it all the
    // same.
    const qint64 op4Id = addAccount(QStringLiteral("op4"), QStringLiteral("Pw423456"), 1);
    storeRights(op4Id, rightsOfAll(QStringLiteral("11111111")));
    Widget_Account_Add dialog(false, listedAccount(QStringLiteral("op1")), rowOf(QStringLiteral("op1")));
    QStringList offered;
    QStringList titles;
    // Takes the place of showing the copy dialog. It notes what is offered, ticks everyone but
    // op4, saves and reports confirmation, all before OnBtnCopy returns. If the content is not the
    // expected widget it cancels, and the empty list of offered names fails the case.
    dialog.setDialogRunner([&](QWidget *content, const QString &title) {
        titles << title;
        auto *copy = qobject_cast<Widget_Account_Copy *>(content);
        auto *table = copy != nullptr ? copy->findChild<QTableWidget *>(QStringLiteral("tableWidget")) : nullptr;
        if (table == nullptr)
            return int(ResultCancelled);
        for (int row = 0; row < table->rowCount(); ++row) {
            // Column 1 holds the account name and column 0 the check box.
            offered << table->item(row, 1)->text();
            if (table->item(row, 1)->text() != QLatin1String("op4"))
                table->item(row, 0)->setCheckState(Qt::Checked);
        }
        copy->OnBtnSave();
        return int(ResultConfirmed);
    });
    featureBox(dialog, 1)->click(); // no log page
    // Live view on channels 1 to 4 only; the checks are taken along though
    // no other right type was chosen.
    for (qulonglong id : {105, 106, 107, 108, 201})
        setTreeCheck(id, 0);

    // The copy takes what the form shows at this moment and not what is stored for op1, so the
    // cleared log box and the five cleared channels go along although OK was never pressed. The
    // expected names do not include the administrator either.
    dialog.OnBtnCopy();
    QCOMPARE(titles, QStringList{LanguageTable::text(756)});
    // The source account is not offered, and no row is empty.
    QCOMPARE(offered, (QStringList{QStringLiteral("op2"), QStringLiteral("op3"), QStringLiteral("op4")}));
    const QMap<qlonglong, QString> chosen = rightsOfAll(QStringLiteral("01111111"),
                                                        {{101, QStringLiteral("11111111")},
                                                         {102, QStringLiteral("11111111")},
                                                         {103, QStringLiteral("11111111")},
                                                         {104, QStringLiteral("11111111")}});
    // op3 starts without rows and op2 with full ones, so the copy has to add rows for the one and
    // replace them for the other, with the same result.
    QTRY_COMPARE(storedRights(m_op3Id), chosen);
    QCOMPARE(storedRights(m_op2Id), chosen);
    for (const QString &name : {QStringLiteral("op2"), QStringLiteral("op3")}) {
        std::unique_ptr<KTUser> stored(KTUserTable(nullptr).getUserByName(name));
        QVERIFY(!stored->LogOP);
        QVERIFY(stored->DeviceOP);
        // The flag has to change both in the table and in the listed object, or a dialog opened
        // next would show the old state.
        QVERIFY(!listedAccount(name)->LogOP);
    }
    // Only features and rights are copied; the password of the target account stays its own.
    QVERIFY(logsIn(QStringLiteral("op2"), QStringLiteral("Pw223456")));
    QTRY_COMPARE(accountLogEntries(),
                 (QStringList{modifiedEntry(QStringLiteral("op2")), modifiedEntry(QStringLiteral("op3"))}));
    QCOMPARE(Model_MsgHelper::instance()->popupWindow()->textLabel()->text(), LanguageTable::text(720));
    // Neither the account left out nor the edited one changed.
    QCOMPARE(storedRights(op4Id), rightsOfAll(QStringLiteral("11111111")));
    std::unique_ptr<KTUser> op4(KTUserTable(nullptr).getUserByName(QStringLiteral("op4")));
    QVERIFY(op4->LogOP);
    // The source account keeps its stored rights until OK, even though its form already shows
    // fewer.
    QCOMPARE(storedRights(m_op1Id), rightsOfAll(QStringLiteral("11111111")));
    KTUser *op1 = KTUserTable(nullptr).getUserByName(QStringLiteral("op1"));
    QVERIFY(op1->LogOP);
    delete op1;

    // OK afterwards stores the edited account's own rows, under its own id.
    setTreeCheck(108, 2);
    button(dialog, 754)->click();
    // Live view is back on 108 only, so 105 to 107 and the camera keep the leading 0. Had the copy
    // changed the user id in the dialog's own rows, they would now land under op2 or op3.
    QTRY_COMPARE(storedRights(m_op1Id), rightsOfAll(QStringLiteral("01111111"),
                                                     {{101, QStringLiteral("11111111")},
                                                      {102, QStringLiteral("11111111")},
                                                      {103, QStringLiteral("11111111")},
                                                      {104, QStringLiteral("11111111")},
                                                      {108, QStringLiteral("11111111")}}));
    // The later change to 108 stays with op1: the copy happened once and leaves no link between
    // the accounts.
    QCOMPARE(storedRights(m_op2Id), chosen);
    // Its entry is written before the next case clears the log.
    QTRY_COMPARE(accountLogEntries(), (QStringList{modifiedEntry(QStringLiteral("op2")), modifiedEntry(QStringLiteral("op3")),
                                                   modifiedEntry(QStringLiteral("op1"))}));
}

void tst_WidgetAccountAdd::failedInsertKeepsTheDialog()
{
    // Another client added the name since the account list was read.
    QVERIFY(addAccount(QStringLiteral("op9"), QStringLiteral("Other123"), 1) > 0);
    // The account list was read in init, before op9 was inserted, so the check for a taken name
    // passes and the clash shows only when the table refuses the insert. That is why the tip is
    // 1171 and not 931.
    Widget_Account_Add dialog(true, nullptr, -1);
    QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
    type(dialog, QStringLiteral("op9"), QString(), QStringLiteral("Abcd1234"), QStringLiteral("Abcd1234"));
    button(dialog, 754)->click();
    QCOMPARE(done.count(), 0);
    QCOMPARE(tip(dialog), LanguageTable::text(1171));
    QCOMPARE(edit(dialog, "m_pEdtUserName")->text(), QStringLiteral("op9"));
    // The refused attempt must not replace the password of the op9 already in the table.
    QVERIFY(!logsIn(QStringLiteral("op9"), QStringLiteral("Abcd1234")));

    // Another name then goes through; its rows and entry are the only new ones.
    edit(dialog, "m_pEdtUserName")->setText(QStringLiteral("op10"));
    button(dialog, 754)->click();
    QCOMPARE(done.count(), 1);
    // A single entry proves that the failed attempt logged nothing. The first op9 left no entry
    // either, as it was inserted directly into the table.
    QTRY_COMPARE(accountLogEntries(), QStringList{addedEntry(QStringLiteral("op10"))});
    KTUser *op10 = KTUserTable(nullptr).getUserByName(QStringLiteral("op10"));
    QVERIFY(op10 != nullptr);
    // The rights must be stored under the id of the second, successful insert.
    QTRY_COMPARE(storedRights(op10->ID), rightsOfAll(QStringLiteral("11111111")));
    delete op10;
    // Rights written for an account that had not yet received an id would end up under user 0.
    QCOMPARE(BaseQueries::count(QStringLiteral("base"), QStringLiteral("SELECT COUNT(*) FROM TChannelRight WHERE UserID = 0")),
             0);
}

QTEST_MAIN(tst_WidgetAccountAdd)
#include "tst_widget_account_add.moc"
