#include "accounts/ktaccounttablebtndelegate.h"
#include "accounts/ktaccounttablemodel.h"
#include "accounts/ktaccounttableview.h"
#include "accounts/widget_account_table.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "model/tableviewsortproxy.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/ktuser.h"
#include "storage/ktusertable.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/waitingdialog.h"
#include "widgets/dialogs/widget_confirmbox.h"
#include "widgets/dialogs/widget_popup.h"

#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QtTest>

#include "support/basequeries.h"
#include "support/checkdelegateprobe.h"

#include <memory>

using BaseQueries::column;
using BaseQueries::run;

namespace {

constexpr qulonglong accountTreeGroupId = 81;

// Accounts in the order they are stored: sorted by name the order changes.
const QStringList accountNames{QStringLiteral("admin"), QStringLiteral("amy"), QStringLiteral("zed"),
                               QStringLiteral("max")};

QString noticeText()
{
    Model_MsgHelper *notices = Model_MsgHelper::instance();
    if (notices == nullptr || notices->popupWindow() == nullptr)
        return QString();
    return notices->popupWindow()->textLabel()->text();
}

QString text(int id)
{
    return LanguageTable::text(id);
}

} // namespace

// The account page over the account model and a real "base" database: who
// may add and delete, the check boxes, and the row buttons of a sorted table.
class tst_WidgetAccountTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void pageByAccount_data();
    void pageByAccount();
    void headerBoxAndRowBoxes();
    void deleteChecked_data();
    void deleteChecked();
    void sortedRowButtons_data();
    void sortedRowButtons();
    void addOpensAnEmptyDialog();

private:
    ktAccountTableModel *model() const { return Model_ServiceLocator::getAccountTableModel(); }
    AccountCheckBoxTableView *view() const { return m_page->accountTable(); }
    int viewRowOf(const QString &name) const;
    QPoint buttonCentre(int viewRow, int button) const;
    QRect checkBoxRect(int viewRow) const;
    void clickCheckBox(const QString &name);
    int checkStateOf(const QString &name) const;
    bool switchTo(const QString &name);

    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    std::unique_ptr<Widget_Account_Table> m_page;
    QStringList m_questions;
    int m_answer = 0;
    QList<QVariantList> m_dialogs;
};

void tst_WidgetAccountTable::initTestCase()
{
    registerSqlCipherDriver();
    QVERIFY(m_dir.isValid());
    qRegisterMetaType<Qt::CheckState>("Qt::CheckState");
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    BaseQueries::repairUserTable();
    DataBaseWrap::instance(QStringLiteral("Alarm"))->setBatchInterval(50);
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Alarm"), m_dir.filePath(QStringLiteral("Alarm.db"))));
    deviceLoginMode = 0;
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    auto *group = new ktGroupData(nullptr);
    group->m_id = accountTreeGroupId;
    QVERIFY(Model_ServiceLocator::getTreeModel()->addGroup(group, false));
    Model_ServiceLocator::getTreeModel()->insertSorted(Model_ServiceLocator::getTreeModel()->root(), group);
    QVERIFY(Model_ServiceLocator::getTreeModel()->index(0, 0).isValid());
}

void tst_WidgetAccountTable::cleanupTestCase()
{
    Model_ServiceLocator::getTreeModel()->deleteGroup(accountTreeGroupId);
    m_locator.reset();
    DataBaseWrap::closeDataBase(QStringLiteral("Alarm"));
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

void tst_WidgetAccountTable::init()
{
    QVERIFY(run(QStringLiteral("DELETE FROM TUser")));
    QVERIFY(run(QStringLiteral("DELETE FROM TChannelRight")));
    for (const QString &name : accountNames) {
        KTUser user;
        user.Name = name;
        user.Type = name == QLatin1String("admin") ? 0 : 1;
        user.setPassword(name == QLatin1String("admin") ? QStringLiteral("Admin123") : QStringLiteral("Pw123456"));
        QVERIFY(KTUserTable(nullptr).insertUser(&user));
        QVERIFY(run(QStringLiteral("INSERT INTO TChannelRight(UserID, GroupChannelID, LiveView, PTZControl, Capture, "
                                   "Record, Playback, DownloadRecord, RemoteRecord, LocalPlayBack) "
                                   "VALUES(%1, 5, 1, 1, 1, 1, 1, 1, 1, 1)").arg(user.ID)));
    }
    QVERIFY(switchTo(QStringLiteral("admin")));
    QCOMPARE(model()->rowCount(), accountNames.size());
    if (Model_MsgHelper::instance()->popupWindow() != nullptr)
        Model_MsgHelper::instance()->popupWindow()->textLabel()->clear();

    m_questions.clear();
    m_dialogs.clear();
    m_answer = 0;
    m_page = std::make_unique<Widget_Account_Table>();
    m_page->setDialogRunner([this](QWidget *content, const QString &title) {
        m_questions << title;
        if (auto *box = qobject_cast<Widget_ConfirmBox *>(content))
            m_questions.last() += QStringLiteral(": ") + box->findChild<QLabel *>()->text();
        return m_answer;
    });
    m_page->setAccountDialogFactory([this](bool addMode, KTUser *account, int row) -> QWidget * {
        m_dialogs << QVariantList{addMode, account != nullptr ? account->Name : QString(), row};
        // The dialog disables the device tree while the account in use edits itself.
        Model_ServiceLocator::getTreeModel()->setItemsDisabled(true);
        return new Widget_DialogBase;
    });
    m_page->resize(697, 444);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
}

void tst_WidgetAccountTable::cleanup()
{
    m_page.reset();
    QTRY_VERIFY(!model()->logRemovalPending());
}

bool tst_WidgetAccountTable::switchTo(const QString &name)
{
    return model()->switchUser(name, name == QLatin1String("admin") ? QStringLiteral("Admin123")
                                                                    : QStringLiteral("Pw123456"),
                               false, false, false);
}

int tst_WidgetAccountTable::viewRowOf(const QString &name) const
{
    for (int row = 0; row < view()->model()->rowCount(); ++row) {
        if (view()->model()->index(row, 1).data().toString() == name)
            return row;
    }
    return -1;
}

QPoint tst_WidgetAccountTable::buttonCentre(int viewRow, int button) const
{
    return ktAccountTableBtnDelegate::buttonRect(view()->visualRect(view()->model()->index(viewRow, 3)), button)
        .center();
}

QRect tst_WidgetAccountTable::checkBoxRect(int viewRow) const
{
    const QModelIndex index = view()->model()->index(viewRow, 4);
    const CheckDelegateProbe<ktAccountTableBtnDelegate> probe(4);
    QStyleOptionViewItem option;
    option.initFrom(view());
    option.rect = view()->visualRect(index);
    option.widget = view();
    probe.initStyleOption(&option, index);
    if (!(option.features & QStyleOptionViewItem::HasCheckIndicator))
        return QRect();
    return view()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view());
}

void tst_WidgetAccountTable::clickCheckBox(const QString &name)
{
    const QRect box = checkBoxRect(viewRowOf(name));
    QVERIFY2(box.isValid(), qPrintable(name));
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
}

int tst_WidgetAccountTable::checkStateOf(const QString &name) const
{
    return view()->model()->index(viewRowOf(name), 4).data(Qt::CheckStateRole).toInt();
}

void tst_WidgetAccountTable::pageByAccount_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("the administrator") << "admin" << true << accountNames;
    QTest::newRow("an ordinary account") << "amy" << false << QStringList{"amy"};
}

void tst_WidgetAccountTable::pageByAccount()
{
    QFETCH(QString, account);
    QFETCH(bool, administrator);
    QFETCH(QStringList, listed);
    QVERIFY(switchTo(account));
    QCOMPARE(m_page->addButton()->isEnabled(), administrator);
    QCOMPARE(m_page->deleteButton()->isEnabled(), administrator);
    QCOMPARE(view()->model()->columnCount(), administrator ? 5 : 4);
    QStringList names;
    for (int row = 0; row < view()->model()->rowCount(); ++row)
        names << view()->model()->index(row, 1).data().toString();
    QCOMPARE(names, listed);
    // The account in use shows no check box and an inactive delete button;
    // a click on it asks nothing.
    const int own = viewRowOf(account);
    const QModelIndex operations = view()->model()->index(own, 3);
    QCOMPARE(ktAccountTableBtnDelegate::buttonShown(operations, 1), !administrator);
    QVERIFY(!ktAccountTableBtnDelegate::buttonActive(operations, 1));
    QVERIFY(ktAccountTableBtnDelegate::buttonActive(operations, 0));
    QVERIFY(!checkBoxRect(own).isValid());
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, buttonCentre(own, 1));
    QCoreApplication::processEvents();
    QVERIFY(m_questions.isEmpty());

    // Another account's switch tells the page again who may add and delete.
    QVERIFY(switchTo(administrator ? QStringLiteral("zed") : QStringLiteral("admin")));
    QCOMPARE(m_page->addButton()->isEnabled(), !administrator);
    QCOMPARE(m_page->deleteButton()->isEnabled(), !administrator);
}

void tst_WidgetAccountTable::headerBoxAndRowBoxes()
{
    AccountCheckBoxHeaderView *header = view()->checkBoxHeader();
    QCOMPARE(header->checkColumn(), 4);
    const QRect box = header->checkBoxRect();
    int before = 0;
    for (int section = 0; section < 4; ++section)
        before += header->sectionSize(section);
    QCOMPARE(box, QRect(3 + before, 9, 13, 13));

    QSignalSpy reported(header, &CheckBoxHeaderView::checkState);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    QCOMPARE(header->currentCheckState(), Qt::Checked);
    QCOMPARE(reported.count(), 1);
    for (const QString &name : accountNames)
        QCOMPARE(checkStateOf(name), name == QLatin1String("admin") ? 0 : 2);
    QVERIFY(!checkBoxRect(viewRowOf(QStringLiteral("admin"))).isValid());

    // A row box unchecked: the summary counts the rows, the header follows.
    clickCheckBox(QStringLiteral("zed"));
    QCOMPARE(checkStateOf(QStringLiteral("zed")), 0);
    QCOMPARE(header->currentCheckState(), Qt::PartiallyChecked);
    clickCheckBox(QStringLiteral("zed"));
    QCOMPARE(checkStateOf(QStringLiteral("zed")), 2);
    QCOMPARE(header->currentCheckState(), Qt::PartiallyChecked);

    // The header box pressed again, from checked: every row unchecked.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
    QCOMPARE(header->currentCheckState(), Qt::Unchecked);
    for (const QString &name : accountNames)
        QCOMPARE(checkStateOf(name), 0);
    // A press beside the box in its section checks nothing.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, box.center() + QPoint(30, 0));
    QCOMPARE(checkStateOf(QStringLiteral("amy")), 0);
}

void tst_WidgetAccountTable::deleteChecked_data()
{
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<bool>("emptyTable");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<int>("notice");
    QTest::addColumn<QStringList>("left");
    const QString question = text(940) + QStringLiteral(": ") + text(939);
    QTest::newRow("two accounts checked") << QStringList{"amy", "max"} << false << 0 << QStringList{question} << -1
                                          << QStringList{"admin", "zed"};
    QTest::newRow("declined") << QStringList{"amy"} << false << -1 << QStringList{question} << -1 << accountNames;
    QTest::newRow("nothing checked") << QStringList() << false << 0 << QStringList() << 938 << accountNames;
    // Only through the model: the administrator's row has no box.
    QTest::newRow("the administrator checked") << QStringList{"admin", "amy"} << false << 0 << QStringList{question}
                                               << 941 << accountNames;
    QTest::newRow("no account") << QStringList() << true << 0 << QStringList() << 937 << QStringList();
}

void tst_WidgetAccountTable::deleteChecked()
{
    QFETCH(QStringList, checked);
    QFETCH(bool, emptyTable);
    QFETCH(int, answer);
    QFETCH(QStringList, questions);
    QFETCH(int, notice);
    QFETCH(QStringList, left);
    if (emptyTable) {
        QVERIFY(run(QStringLiteral("DELETE FROM TUser")));
        QVERIFY(run(QStringLiteral("DELETE FROM TChannelRight")));
        model()->reloadUsers();
    }
    for (const QString &name : checked) {
        if (name == QLatin1String("admin"))
            QVERIFY(view()->model()->setData(view()->model()->index(viewRowOf(name), 4), Qt::Checked,
                                             Qt::CheckStateRole));
        else
            clickCheckBox(name);
    }
    m_answer = answer;
    QSignalSpy waitRequests(m_page.get(), &Widget_Account_Table::StartWaitForDialgRequest);
    QTest::mouseClick(m_page->deleteButton(), Qt::LeftButton);
    QCOMPARE(m_questions, questions);
    QCOMPARE(noticeText(), notice < 0 ? QString() : text(notice));
    // Every refusal here wears the failure look.
    if (notice >= 0)
        QVERIFY(Model_MsgHelper::instance()->popupWindow()->showsFailure());
    QStringList listed;
    model()->userNames(listed);
    QCOMPARE(listed, left);

    const bool deleted = !emptyTable && left.size() < accountNames.size();
    QCOMPARE(waitRequests.count(), answer == 0 && !questions.isEmpty() ? 1 : 0);
    // The page waits, busy, until the deleted accounts' log rows are gone.
    QCOMPARE(m_page->waitingDialog() != nullptr, deleted);
    if (deleted) {
        QVERIFY(m_page->waitingDialog()->isVisible());
        const QPoint centre = view()->mapToGlobal(view()->rect().center());
        QVERIFY((m_page->waitingDialog()->geometry().center() - centre).manhattanLength() <= 2);
    }
    QTRY_VERIFY(m_page->waitingDialog() == nullptr);
    QTRY_COMPARE(column(QStringLiteral("SELECT COUNT(*) FROM TUser")).value(0).toInt(), left.size());
    QStringList stored;
    for (const QVariant &name : column(QStringLiteral("SELECT Name FROM TUser ORDER BY ID")))
        stored << name.toString();
    QCOMPARE(stored, left);
    QCOMPARE(column(QStringLiteral("SELECT COUNT(*) FROM TChannelRight")).value(0).toInt(), left.size());
}

void tst_WidgetAccountTable::sortedRowButtons_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<int>("button");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("edit") << "max" << 0 << QStringList{text(513)} << accountNames;
    QTest::newRow("delete") << "max" << 1 << QStringList{text(940) + QStringLiteral(": ") + text(512)}
                            << QStringList{"admin", "amy", "zed"};
    QTest::newRow("delete spot of the administrator's row") << "admin" << 1 << QStringList() << accountNames;
}

void tst_WidgetAccountTable::sortedRowButtons()
{
    QFETCH(QString, account);
    QFETCH(int, button);
    QFETCH(QStringList, questions);
    QFETCH(QStringList, left);
    // Sorted by name, descending: no account is shown in its model row.
    view()->sortByColumn(1, Qt::DescendingOrder);
    QStringList shown;
    for (int row = 0; row < view()->model()->rowCount(); ++row)
        shown << view()->model()->index(row, 1).data().toString();
    QCOMPARE(shown, (QStringList{"zed", "max", "amy", "admin"}));
    const int viewRow = viewRowOf(account);
    QVERIFY(accountNames.indexOf(account) != viewRow);

    QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, buttonCentre(viewRow, button));
    QCoreApplication::processEvents();
    QTRY_COMPARE(m_questions, questions);
    if (button == 0) {
        QCOMPARE(m_dialogs, (QList<QVariantList>{{false, account, int(accountNames.indexOf(account))}}));
        QCOMPARE(noticeText(), text(514));
        // The device tree is enabled again after the dialog.
        ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
        QVERIFY(tree->flags(tree->index(0, 0)) != Qt::NoItemFlags);
    } else {
        QVERIFY(m_dialogs.isEmpty());
    }
    QStringList listed;
    model()->userNames(listed);
    QCOMPARE(listed, left);
    QTRY_COMPARE(column(QStringLiteral("SELECT COUNT(*) FROM TUser")).value(0).toInt(), left.size());
}

void tst_WidgetAccountTable::addOpensAnEmptyDialog()
{
    QTest::mouseClick(m_page->addButton(), Qt::LeftButton);
    QCOMPARE(m_questions, QStringList{text(942)});
    QCOMPARE(m_dialogs, (QList<QVariantList>{{true, QString(), -1}}));
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    QVERIFY(tree->flags(tree->index(0, 0)) != Qt::NoItemFlags);
    QCOMPARE(noticeText(), QString());
}

QTEST_MAIN(tst_WidgetAccountTable)
#include "tst_widget_account_table.moc"
