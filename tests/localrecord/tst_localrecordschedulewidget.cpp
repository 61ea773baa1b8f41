// The strategy editor of the local recording page: strategies added up to
// the limit with the next free number, deleted only when one is selected,
// and saved with their week and channels; the save's waiting dialog always
// ends, also when the schedule rows are never confirmed.

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "localrecord/recording/ktlocalrecordstrategy.h"
#include "localrecord/recording/localrecoperatmodel.h"
#include "localrecord/recording/localrecordschedulemodelmng.h"
#include "localrecord/recording/localrecordschedulewidget.h"
#include "localrecord/recording/localrecshowmodel.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "services/ktcuruserright.h"
#include "storage/databasewrap.h"
#include "storage/ktdatabase.h"
#include "storage/ktuser.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/waitingdialog.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/schedules/ktscheduleboard.h"
#include "widgets/schedules/ktscheduleframe.h"

#include "support/basequeries.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTableView>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <memory>

namespace tstschedulewidget {

// Channels 101 to 104 of the recorder "NVR" (device group 10).
const QList<qulonglong> channelIds{101, 102, 103, 104};

// Fills the load maps by hand and has the tree build itself from them: groups first, then
// channels, then the fixed groups. Channel ID 103 becomes "Gate 3" with channel number 2 in group
// 10. It is called once per run, so whatever a test changes in a channel lasts until init or that
// test puts it back.
void loadTree(ktTreeModel *tree)
{
    struct GroupRow
    {
        qulonglong id;
        const char *name;
        qulonglong parent;
    };
    for (const GroupRow &row : {GroupRow{1, "Devices", 0}, GroupRow{2, "Custom", 0}, GroupRow{10, "NVR", 1}}) {
        auto *group = new ktGroupData(nullptr);
        group->m_id = row.id;
        group->setName(QString::fromLatin1(row.name));
        group->m_parentId = row.parent;
        group->m_groupType = 1;
        tree->groupMapForLoad()->insert(row.id, group);
    }
    for (qulonglong id : channelIds) {
        auto *channel = new ktChannelData(nullptr);
        channel->m_id = id;
        channel->setName(QStringLiteral("Gate %1").arg(id - 100));
        channel->m_groupId = 10;
        channel->m_deviceId = 1;
        channel->m_channelNo = id - 101;
        tree->channelMapForLoad()->insert(id, channel);
    }
    // The load maps hold loose objects until these three calls link them, so both maps must be
    // filled by now. The recorder's state comes last because findGroup looks the group up in the
    // finished tree.
    tree->rebuildGroupMap(tree->groupMapForLoad(), true);
    tree->recreateChannels();
    tree->attachFixedGroups();
    tree->findGroup(10)->m_state = 0;
}

// Returns the first column of the result, one entry per row, read directly from the Local database
// and not through the manager. The lambda writes into a local variable that is returned straight
// after sendSql, so this relies on sendSql having run it by then. A null database, a failed query
// and a result without rows give the same empty list, whose value(0) converts to 0 or an empty
// string.
QVariantList column(const QString &sql)
{
    QVariantList values;
    DataBaseWrap::instance(QStringLiteral("Local"))->sendSql([&](ktDataBase *db) {
        if (db == nullptr)
            return;
        QSqlQuery query(db->db);
        if (!query.exec(sql))
            return;
        while (query.next())
            values << query.value(0);
    });
    return values;
}

// What the delete question was asked with, and the answer given.
struct Asked
{
    // The result handed back to the editor in place of a real dialog: 0 counts as yes, and the
    // cancelled row of the delete test uses -1. It is read when the question comes up, so a test
    // may set it after the editor is open.
    int answer = 0;
    QStringList titles;
    QStringList texts;
};

} // namespace tstschedulewidget

// The locator, the tree and the Local database are set up once in initTestCase and shared by the
// tests, while the editor is made new by each test. A test therefore stores its strategies and
// assigns its channels first, calls openEditor, and then works on the widgets.
class tst_LocalRecordScheduleWidget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls these slots by name: initTestCase and cleanupTestCase once around the run,
    // init and cleanup around each test function and each row of its data table. A slot ending in
    // _data fills the table for the test of the same name, so the two must be renamed together.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void formShowsItsTexts();
    void addStrategy_data();
    void addStrategy();
    void deleteStrategy_data();
    void deleteStrategy();
    void saveWritesTheWeekAndTheChannels();
    void saveWaitAlwaysEnds_data();
    void saveWaitAlwaysEnds();
    void boardFollowsTheSelection();
    void doubleClickedChannelShowsItsStrategy_data();
    void doubleClickedChannelShowsItsStrategy();
    void filterIsLiteralAndIgnoresCase();
    void textsFit();

private:
    // The manager and the tree are fetched from the locator on each call instead of being kept, so
    // these accessors are of use only after initTestCase has created the objects.
    localrecordscheduleModelMng *strategies() const { return Model_ServiceLocator::getLocalRecordScheduleMng(); }
    ktTreeModel *tree() const { return Model_ServiceLocator::getTreeModel(); }
    ktChannelData *channel(qulonglong id) const { return tree()->findChannel(id); }
    // A strategy stored and listed by the manager, as a page before this one made it.
    KTLocalRecordStrategy *stored(const QString &name);
    void openEditor();
    QListWidget *list() const { return m_editor->findChild<QListWidget *>(QStringLiteral("listWidget")); }
    QStringList listed() const;
    QPushButton *button(int textId) const;
    QString lastNotice() const;
    // Puts a known text into the popup, so that a notice left by an earlier test cannot be taken
    // for the one the current test waits for.
    void markNotice() { Model_MsgHelper::instance()->showMessage(QStringLiteral("-"), NoticeKind::Information); }
    bool restartLocal();

    // Members are destroyed in reverse order: the editor goes before the locator whose objects it
    // uses, and the directory with the database file goes last. Keep this order when adding
    // members.
    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    std::unique_ptr<localrecordscheduleWidget> m_editor;
    tstschedulewidget::Asked m_asked;
};

void tst_LocalRecordScheduleWidget::initTestCase()
{
    using namespace tstschedulewidget;
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // These texts must not be empty because the tests compare widgets with them and find buttons
    // by them. With an empty text, button() would return the first button without a caption, and a
    // comparison of two empty strings would pass.
    for (int id : {45, 54, 224, 502, 554, 764, 767, 1062, 1063, 1065, 1068, 1071, 1072, 1073, 1074, 1077, 1078})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    // The driver has to be registered before the Local database is opened with it, and the
    // database is started before the locator creates the objects that work on it.
    registerSqlCipherDriver();
    QVERIFY(restartLocal());
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    // lastNotice reads the text from the popup window after a click has returned, hence the long
    // show times.
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);
    QVERIFY(strategies() != nullptr);
    QVERIFY(tree() != nullptr);
    qRegisterMetaType<ktChannelData *>();
    // The administrator may record every channel.
    auto *user = new KTUser;
    user->ID = 1;
    user->Type = 0;
    QVERIFY(Model_ServiceLocator::setCurrentUser(user) != nullptr);
    loadTree(tree());
}

bool tst_LocalRecordScheduleWidget::restartLocal()
{
    return BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db")));
}

// Gives each test, and each data row, the same start: no strategies in the database or in memory,
// no channel assigned, no question recorded. Channel names are not reset here, so a test that
// renames a channel has to restore the name itself.
void tst_LocalRecordScheduleWidget::init()
{
    DataBaseWrap::instance(QStringLiteral("Local"))->sendSql([](ktDataBase *db) {
        db->exec(QStringLiteral("DELETE FROM TLocalRecordStrategy"));
        db->exec(QStringLiteral("DELETE FROM TLocalRecordSchedule"));
    });
    // The manager's list owns plain pointers: they are deleted, then the list is cleared so that
    // it keeps no dangling ones. No editor may be open at this point, since it holds a pointer to
    // the strategy it shows; cleanup has closed it.
    qDeleteAll(strategies()->strategies);
    strategies()->strategies.clear();
    for (qulonglong id : tstschedulewidget::channelIds) {
        channel(id)->m_recordStrategyId = -1;
        channel(id)->m_recordingMark = 0;
    }
    // The tree outlives the editor, so the strategy a former test had it show is replaced. As a
    // qulonglong, -1 becomes the largest possible value, an ID that no strategy of these tests
    // has.
    tree()->showStrategyChannels(qulonglong(-1));
    m_asked = tstschedulewidget::Asked();
    markNotice();
}

// Runs also when a check has ended the test early, so the editor is gone before the next init
// deletes the strategies it points to.
void tst_LocalRecordScheduleWidget::cleanup()
{
    m_editor.reset();
}

void tst_LocalRecordScheduleWidget::cleanupTestCase()
{
    m_editor.reset();
    Model_ServiceLocator::setCurrentUser(nullptr);
}

// The strategy stays the property of the manager's list and is deleted by the next init, so a test
// must not delete it. It is written to the database as well and has its ID on return, which lets
// tests assign channels to it at once.
KTLocalRecordStrategy *tst_LocalRecordScheduleWidget::stored(const QString &name)
{
    return strategies()->addStrategy(name);
}

// Opens the editor on whatever the manager and the tree hold now, so strategies, plans and channel
// assignments have to be in place before the call. It waits until the window is exposed, because
// the tests click at positions taken from the laid out widgets.
void tst_LocalRecordScheduleWidget::openEditor()
{
    m_editor = std::make_unique<localrecordscheduleWidget>();
    // Stands in for the modal dialog, which would otherwise wait for a user. It notes the title
    // and the label texts and returns the answer the test has chosen, so a click on delete runs
    // through to its end.
    m_editor->setDialogRunner([this](QWidget *content, const QString &title) {
        m_asked.titles << title;
        for (const QLabel *label : content->findChildren<QLabel *>())
            m_asked.texts << label->text();
        return m_asked.answer;
    });
    m_editor->resize(1000, 628);
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
}

QStringList tst_LocalRecordScheduleWidget::listed() const
{
    QStringList names;
    for (int row = 0; row < list()->count(); ++row)
        names << list()->item(row)->text();
    return names;
}

// Finds a button by its exact caption in the loaded language, not by object name, since the
// buttons beside the tables share the name "tablebtn". Returns null when no button has the text.
QPushButton *tst_LocalRecordScheduleWidget::button(int textId) const
{
    for (QPushButton *candidate : m_editor->findChildren<QPushButton *>()) {
        if (candidate->text() == LanguageTable::text(textId))
            return candidate;
    }
    return nullptr;
}

// Empty when no popup has been created yet; otherwise the text last shown, which is "-" if nothing
// has been reported since init.
QString tst_LocalRecordScheduleWidget::lastNotice() const
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

void tst_LocalRecordScheduleWidget::formShowsItsTexts()
{
    openEditor();
    QCOMPARE(m_editor->objectName(), QStringLiteral("localrecordscheduleWidget"));
    // Object names are how the style sheet and the other tests reach these widgets, so renaming
    // one in the form breaks more than this list. The failing name is printed as the message.
    for (const char *name : {"m_FilterEdit", "m_plocalrecordTreeView", "listWidget", "m_pSwitchVideoNotify",
                             "m_pSwitchVideoTime", "m_pMinute", "label_2", "m_ComStream", "radioNormal", "radioAlarm",
                             "Schedulesframe", "frame", "m_pTableInfoShow"})
        QVERIFY2(m_editor->findChild<QWidget *>(QString::fromLatin1(name)) != nullptr, name);
    // The buttons beside the tables carry the style sheet's name.
    for (int id : {1068, 224, 767, 54}) {
        QVERIFY2(button(id) != nullptr, qPrintable(QString::number(id)));
        QCOMPARE(button(id)->objectName(), QStringLiteral("tablebtn"));
    }
    auto *stream = m_editor->findChild<QComboBox *>(QStringLiteral("m_ComStream"));
    QCOMPARE(stream->count(), 2);
    QCOMPARE(stream->itemText(0), LanguageTable::text(1062));
    QCOMPARE(stream->itemText(1), LanguageTable::text(1063));
    auto *interval = m_editor->findChild<QSpinBox *>(QStringLiteral("m_pSwitchVideoTime"));
    QCOMPARE(interval->minimum(), 5);
    QCOMPARE(interval->maximum(), 60);
    QCOMPARE(m_editor->findChild<QLineEdit *>(QStringLiteral("m_FilterEdit"))->placeholderText(),
             LanguageTable::text(764));
    QVERIFY(m_editor->findChild<QWidget *>(QStringLiteral("radioNormal"))->isHidden());
    QVERIFY(m_editor->findChild<QWidget *>(QStringLiteral("radioAlarm"))->isHidden());
    // An empty manager gets its first strategy, shown at once.
    QCOMPARE(listed(), QStringList{LanguageTable::text(502).arg(-1)});
    QCOMPARE(list()->currentRow(), 0);
    QCOMPARE(m_editor->strategy(), strategies()->strategyAt(0));
}

void tst_LocalRecordScheduleWidget::addStrategy_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("added");
    // The number goes into the pattern together with its dash, as "-6" and not 6. The expected
    // number is one more than the highest number found after the last dash of a listed name:
    // "Rec-Plan-3" and "Day-plan-1" count as 3 and 1, so the new one ends in "-4".
    const QString pattern = LanguageTable::text(502);
    QTest::newRow("numbers 1, 2 and 5 give 6") << QStringList{"Plan-1", "Plan-2", "Plan-5"} << pattern.arg("-6");
    QTest::newRow("the number follows the last dash")
        << QStringList{"Rec-Plan-3", "Day-plan-1"} << pattern.arg("-4");
    QTest::newRow("a name without dash counts 0") << QStringList{"Weekdays"} << pattern.arg("-1");
    QTest::newRow("nine listed take a tenth") << QStringList{"P-1", "P-2", "P-3", "P-4", "P-5", "P-6", "P-7", "P-8", "P-9"}
                                              << pattern.arg("-10");
    // Ten strategies are the limit. An empty expected name marks the refusal, which the test
    // checks by the notice and by unchanged counts.
    QTest::newRow("the eleventh is refused")
        << QStringList{"P-1", "P-2", "P-3", "P-4", "P-5", "P-6", "P-7", "P-8", "P-9", "P-10"} << QString();
}

void tst_LocalRecordScheduleWidget::addStrategy()
{
    QFETCH(QStringList, names);
    QFETCH(QString, added);
    for (const QString &name : names)
        QVERIFY(stored(name) != nullptr);
    openEditor();
    QCOMPARE(listed(), names);

    QTest::mouseClick(button(767), Qt::LeftButton);
    if (added.isEmpty()) {
        QCOMPARE(lastNotice(), LanguageTable::text(554));
        QCOMPARE(listed(), names);
        // A refused strategy must leave no trace in the list, the manager or the table. The table
        // already has one row per stored name, so with ten names all three counts stay at 10.
        QCOMPARE(strategies()->strategies.size(), names.size());
        QCOMPARE(tstschedulewidget::column(QStringLiteral("SELECT COUNT(*) FROM TLocalRecordStrategy")).value(0).toInt(),
                 names.size());
        return;
    }
    QCOMPARE(listed(), names + QStringList{added});
    // The new entry is appended and selected. Rows count from 0, so after three names it is row 3.
    QCOMPARE(list()->currentRow(), names.size());
    QCOMPARE(m_editor->strategy()->Name, added);
    QVERIFY(m_editor->strategy()->ID != 0);
    // The new strategy has the highest ID, so in descending order its name comes first. This shows
    // that it is written when added and does not wait for a save.
    QCOMPARE(tstschedulewidget::column(QStringLiteral("SELECT Name FROM TLocalRecordStrategy ORDER BY ID DESC"))
                 .value(0)
                 .toString(),
             added);
}

void tst_LocalRecordScheduleWidget::deleteStrategy_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("none selected: nothing asked, nothing lost") << false << 0 << false << false;
    QTest::newRow("the question cancelled") << true << -1 << true << false;
    QTest::newRow("the question answered yes") << true << 0 << true << true;
}

void tst_LocalRecordScheduleWidget::deleteStrategy()
{
    QFETCH(bool, selected);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, deleted);
    KTLocalRecordStrategy *lobby = stored(QStringLiteral("Plan-1"));
    KTLocalRecordStrategy *yard = stored(QStringLiteral("Plan-2"));
    // The IDs are copied out because the delete may free the strategy object; after the click
    // lobby must not be read again.
    const qulonglong lobbyId = lobby->ID;
    const int yardId = int(yard->ID);
    channel(101)->m_recordStrategyId = int(lobbyId);
    channel(102)->m_recordStrategyId = int(lobbyId);
    channel(103)->m_recordStrategyId = yardId;
    openEditor();
    QCOMPARE(m_editor->strategy(), lobby);
    // The value 2 is Qt::Checked. Opening the editor has selected the first strategy, and the tree
    // ticks the channels that belong to it.
    QCOMPARE(tree()->data(tree()->indexForItem(channel(101)), ktTreeModel::RecordStrategyCheckRole).toInt(), 2);
    // Row -1 clears the selection, which the editor otherwise sets by itself on opening. This is
    // the case where the delete button must not ask anything.
    if (!selected)
        list()->setCurrentRow(-1);
    m_asked.answer = answer;

    QTest::mouseClick(button(54), Qt::LeftButton);
    QCOMPARE(m_asked.titles.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(m_asked.titles.value(0), LanguageTable::text(45));
        QVERIFY(m_asked.texts.contains(LanguageTable::text(1071)));
    }
    if (!deleted) {
        QCOMPARE(listed(), (QStringList{"Plan-1", "Plan-2"}));
        QCOMPARE(strategies()->strategies.size(), 2);
        QCOMPARE(channel(101)->m_recordStrategyId, int(lobbyId));
        QCOMPARE(channel(102)->m_recordStrategyId, int(lobbyId));
        QCOMPARE(channel(103)->m_recordStrategyId, yardId);
        return;
    }
    // The strategy's channels lose it; the other strategy keeps its own.
    QCOMPARE(listed(), QStringList{"Plan-2"});
    QCOMPARE(strategies()->findStrategy(lobbyId), nullptr);
    QCOMPARE(channel(101)->m_recordStrategyId, -1);
    QCOMPARE(channel(102)->m_recordStrategyId, -1);
    QCOMPARE(channel(103)->m_recordStrategyId, yardId);
    // The next strategy is shown with its channel.
    QCOMPARE(m_editor->strategy(), yard);
    // Channel 103 was unticked as long as Plan-1 was shown, so its tick proves that the tree has
    // followed the change to Plan-2.
    QCOMPARE(tree()->data(tree()->indexForItem(channel(103)), ktTreeModel::RecordStrategyCheckRole).toInt(), 2);
    // The list and the channels change within the click, but the row may leave the database a
    // little later, so the count is queried again until it is 0 or the time-out is reached.
    QTRY_COMPARE(tstschedulewidget::column(QStringLiteral("SELECT COUNT(*) FROM TLocalRecordStrategy WHERE ID = %1")
                                               .arg(lobbyId))
                     .value(0)
                     .toInt(),
                 0);
}

void tst_LocalRecordScheduleWidget::saveWritesTheWeekAndTheChannels()
{
    using namespace tstschedulewidget;
    KTLocalRecordStrategy *plan = stored(QStringLiteral("Plan-1"));
    KTLocalRecordStrategy *other = stored(QStringLiteral("Plan-2"));
    // Sets up the changes a save has to tell apart: 101 is new to the plan, 103 is taken out of
    // it, 104 moves over from the other strategy, and 102 stays without one.
    channel(103)->m_recordStrategyId = int(plan->ID);
    channel(104)->m_recordStrategyId = int(other->ID);
    openEditor();
    QCOMPARE(m_editor->strategy(), plan);

    // Monday's first half hour, clicked on the board.
    ktScheduleBoard *board = m_editor->findChild<ktScheduleFrame *>(QStringLiteral("Schedulesframe"))->board();
    // The board is a grid of 7 days by 48 half hours with Sunday on top. A 96th of the width is
    // the middle of the first column, and 3/14 of the height the middle of the second row. On a
    // board of 960 by 140 pixels that is the point (10, 30), in the cell from 0 to 20 across and
    // 20 to 40 down.
    const QPoint monday(board->width() / 96, board->height() * 3 / 14);
    QTest::mousePress(board, Qt::LeftButton, Qt::NoModifier, monday);
    QTest::mouseRelease(board, Qt::LeftButton, Qt::NoModifier, monday);
    // The week is one flat array, day * 48 + half hour, so Monday's first half hour is 1 * 48 + 0
    // = 48.
    QCOMPARE(board->scheduleData()[48], quint8(1));
    m_editor->findChild<QSpinBox *>(QStringLiteral("m_pSwitchVideoTime"))->setValue(15);
    m_editor->findChild<QComboBox *>(QStringLiteral("m_ComStream"))->setCurrentIndex(0);
    // Channels 101 and 104 checked, 103 (of this strategy) unchecked.
    for (qulonglong id : {101ULL, 104ULL})
        QVERIFY(tree()->setData(tree()->indexForItem(channel(id)), 2, ktTreeModel::RecordStrategyCheckRole));
    QVERIFY(tree()->setData(tree()->indexForItem(channel(103)), 0, ktTreeModel::RecordStrategyCheckRole));
    // The rows an earlier save left.
    DataBaseWrap::instance(QStringLiteral("Local"))->sendSql([&](ktDataBase *db) {
        QSqlQuery query(db->db);
        query.exec(QStringLiteral("INSERT INTO TLocalRecordSchedule(ChannelID, StrategyID, IsChecked, IsStart) "
                                  "VALUES (103, %1, 1, 1), (104, %2, 1, 1)")
                       .arg(plan->ID)
                       .arg(other->ID));
    });

    QTest::mouseClick(button(224), Qt::LeftButton);
    // The click returns once the waiting dialog has ended.
    QCOMPARE(m_editor->waiting(), nullptr);
    QCOMPARE(lastNotice(), LanguageTable::text(1073));

    // A day is stored as 48 values, each followed by a comma, the last one too. Sunday and Tuesday
    // are compared along with Monday to show that the click has not spilled into the neighbouring
    // days.
    const QString empty = QStringLiteral("0,").repeated(48);
    const QString mondayText = QStringLiteral("1,") + QStringLiteral("0,").repeated(47);
    const QVariantList row = [&] {
        QVariantList values;
        DataBaseWrap::instance(QStringLiteral("Local"))->sendSql([&](ktDataBase *db) {
            QSqlQuery query(db->db);
            query.exec(QStringLiteral("SELECT LocalRecordStreamType, RecordType, switchFileTime, SundayPlan, "
                                      "MondayPlan, TuesdayPlan FROM TLocalRecordStrategy WHERE ID = %1")
                           .arg(plan->ID));
            if (query.next()) {
                for (int i = 0; i < 6; ++i)
                    values << query.value(i);
            }
        });
        return values;
    }();
    // In column order: stream index 0, record type 0, the interval of 15 set above, then the three
    // days. A failed query leaves the row empty and fails here.
    QCOMPARE(row, (QVariantList{0, 0, 15, empty, mondayText, empty}));

    for (qulonglong id : {101ULL, 104ULL})
        QCOMPARE(channel(id)->m_recordStrategyId, int(plan->ID));
    QCOMPARE(channel(102)->m_recordStrategyId, -1);
    QCOMPARE(channel(103)->m_recordStrategyId, -1);
    // 103 lost its row, 104's row now names this strategy, 101 got one.
    QCOMPARE(column(QStringLiteral("SELECT ChannelID || ':' || StrategyID FROM TLocalRecordSchedule ORDER BY ChannelID")),
             (QVariantList{QStringLiteral("101:%1").arg(plan->ID), QStringLiteral("104:%1").arg(plan->ID)}));
}

void tst_LocalRecordScheduleWidget::saveWaitAlwaysEnds_data()
{
    QTest::addColumn<QString>("trouble");
    QTest::addColumn<int>("notice");
    QTest::addColumn<bool>("written");
    // The second column is the text number of the final notice: 1073 when the rows were confirmed,
    // 1074 for either trouble. The silent save still writes its rows, because only the
    // confirmation is held back.
    QTest::newRow("rows written: ends at their notice") << QString() << 1073 << true;
    QTest::newRow("rows never confirmed: ends at the time-out") << QStringLiteral("silent") << 1074 << true;
    QTest::newRow("Local database closed: ends without waiting") << QStringLiteral("closed") << 1074 << false;
}

void tst_LocalRecordScheduleWidget::saveWaitAlwaysEnds()
{
    QFETCH(QString, trouble);
    QFETCH(int, notice);
    QFETCH(bool, written);
    KTLocalRecordStrategy *plan = stored(QStringLiteral("Plan-1"));
    const qulonglong id = plan->ID;
    openEditor();
    // Only the silent save may reach its time-out.
    m_editor->setSaveTimeout(trouble == QLatin1String("silent") ? 1 : 3600 * 1000);
    m_editor->findChild<QSpinBox *>(QStringLiteral("m_pSwitchVideoTime"))->setValue(45);
    QVERIFY(tree()->setData(tree()->indexForItem(channel(102)), 2, ktTreeModel::RecordStrategyCheckRole));
    LocalRecOperatModel *operations = LocalRecOperatModel::instance();
    // The confirmation reaches the editor as a signal of this shared object. Blocking it before
    // the click lets the rows be written while the editor hears nothing, so only the time-out can
    // end the wait.
    if (trouble == QLatin1String("silent"))
        operations->blockSignals(true);
    if (trouble == QLatin1String("closed"))
        QVERIFY(DataBaseWrap::closeDataBase(QStringLiteral("Local")));

    QTest::mouseClick(button(224), Qt::LeftButton);
    QCOMPARE(m_editor->waiting(), nullptr);
    QCOMPARE(lastNotice(), LanguageTable::text(notice));
    if (trouble == QLatin1String("silent")) {
        // The rows went in; only their notice was lost.
        DataBaseWrap::instance(QStringLiteral("Local"))->sendSql([](ktDataBase *) {});
        // The object is a shared instance, so its signals must be let through again or later saves
        // in this run would not be confirmed either.
        operations->blockSignals(false);
    }
    if (trouble == QLatin1String("closed")) {
        // The tests that follow need the Local database, starting with the deletes in init, so it
        // is closed under its name and started again from the template. The row checks below do
        // not apply to this case, hence the return.
        QVERIFY(DataBaseWrap::closeDataBase(QStringLiteral("Local")));
        QVERIFY(restartLocal());
        return;
    }
    QCOMPARE(tstschedulewidget::column(
                 QStringLiteral("SELECT switchFileTime FROM TLocalRecordStrategy WHERE ID = %1").arg(id))
                 .value(0)
                 .toInt(),
             written ? 45 : 30);
    QCOMPARE(tstschedulewidget::column(QStringLiteral("SELECT ChannelID FROM TLocalRecordSchedule")),
             QVariantList{102});
}

void tst_LocalRecordScheduleWidget::boardFollowsTheSelection()
{
    KTLocalRecordStrategy *first = stored(QStringLiteral("Plan-1"));
    KTLocalRecordStrategy *second = stored(QStringLiteral("Plan-2"));
    // Only the strategies in memory are changed, before the editor opens. Index 0 is Sunday's
    // first half hour and 47 its last, so the two weeks differ at both ends of the same day.
    first->plans[0] = 1;
    second->plans[47] = 1;
    second->switchFileTime = 20;
    openEditor();
    ktScheduleBoard *board = m_editor->findChild<ktScheduleFrame *>(QStringLiteral("Schedulesframe"))->board();
    auto *interval = m_editor->findChild<QSpinBox *>(QStringLiteral("m_pSwitchVideoTime"));
    QCOMPARE(board->scheduleData()[0], quint8(1));

    // Clicking the strategy shown again leaves the board as edited.
    button(1068)->click();
    // The button empties the board but not the strategy: the board works on its own copy of the
    // week, and the stored plan keeps its 1 until a save.
    QCOMPARE(board->scheduleData()[0], quint8(0));
    QCOMPARE(first->plans[0], quint8(1));
    // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to the
    // list widget.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list()->visualItemRect(list()->item(0)).center());
    QCOMPARE(board->scheduleData()[0], quint8(0));

    // Another strategy and back: the stored week again, the clear was not saved.
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list()->visualItemRect(list()->item(1)).center());
    QCOMPARE(m_editor->strategy(), second);
    QCOMPARE(board->scheduleData()[47], quint8(1));
    QCOMPARE(interval->value(), 20);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list()->visualItemRect(list()->item(0)).center());
    QCOMPARE(board->scheduleData()[0], quint8(1));
    QCOMPARE(board->scheduleData()[47], quint8(0));
    // The first strategy was left at the default interval of 30, so the spin box must drop the 20
    // it took from the second one.
    QCOMPARE(interval->value(), 30);
}

void tst_LocalRecordScheduleWidget::doubleClickedChannelShowsItsStrategy_data()
{
    QTest::addColumn<qulonglong>("channelId");
    QTest::addColumn<int>("shown");
    // The second column is the list row expected afterwards. The editor opens on row 0, so only
    // the first case moves the selection; the others must leave it alone.
    QTest::newRow("a channel of the other strategy") << 103ULL << 1;
    QTest::newRow("a channel of the strategy shown") << 101ULL << 0;
    QTest::newRow("a channel without strategy") << 102ULL << 0;
    QTest::newRow("a channel of a strategy not listed") << 104ULL << 0;
}

void tst_LocalRecordScheduleWidget::doubleClickedChannelShowsItsStrategy()
{
    QFETCH(qulonglong, channelId);
    QFETCH(int, shown);
    KTLocalRecordStrategy *first = stored(QStringLiteral("Plan-1"));
    KTLocalRecordStrategy *second = stored(QStringLiteral("Plan-2"));
    channel(101)->m_recordStrategyId = int(first->ID);
    channel(103)->m_recordStrategyId = int(second->ID);
    // An ID 50 above the highest one belongs to no strategy in the list, so looking it up finds
    // nothing and the selection has to stay.
    channel(104)->m_recordStrategyId = int(second->ID + 50);
    openEditor();
    auto *view = m_editor->findChild<QTreeView *>(QStringLiteral("m_plocalrecordTreeView"));
    auto *proxy = qobject_cast<QSortFilterProxyModel *>(view->model());
    QVERIFY(proxy != nullptr);
    // The view shows the tree through a filtering proxy, so an index of the tree has to be mapped
    // before the view can use it.
    const QModelIndex index = proxy->mapFromSource(tree()->indexForItem(channel(channelId)));
    QVERIFY(index.isValid());
    // Scrolling comes first: it expands the parents and brings the row into sight. Without it the
    // rectangle could be empty or lie outside the viewport, and the clicks would miss the channel.
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    // A double click is a press, release and double-click event.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(list()->currentRow(), shown);
    QCOMPARE(m_editor->strategy(), shown == 1 ? second : first);
}

void tst_LocalRecordScheduleWidget::filterIsLiteralAndIgnoresCase()
{
    // Brackets have a meaning in regular expressions. The search text "gATE (3" has an unclosed
    // one and would be invalid as a pattern; taken literally and without regard to case it matches
    // just this name.
    channel(103)->setName(QStringLiteral("Gate (3)"));
    openEditor();
    auto *view = m_editor->findChild<QTreeView *>(QStringLiteral("m_plocalrecordTreeView"));
    auto *field = m_editor->findChild<QLineEdit *>(QStringLiteral("m_FilterEdit"));
    // Walks the view's model from the root, level by level, and so sees what the filter lets
    // through whether or not a group is expanded. Rows with children are queued; rows without are
    // taken as channels if their name begins with "Gate", which leaves out empty groups.
    const auto shownChannels = [&] {
        QStringList names;
        QList<QModelIndex> pending{QModelIndex()};
        while (!pending.isEmpty()) {
            const QModelIndex parent = pending.takeFirst();
            for (int row = 0; row < view->model()->rowCount(parent); ++row) {
                const QModelIndex index = view->model()->index(row, 0, parent);
                if (view->model()->rowCount(index) > 0)
                    pending << index;
                else if (index.data().toString().startsWith(QLatin1String("Gate")))
                    names << index.data().toString();
            }
        }
        return names;
    };
    QCOMPARE(shownChannels().size(), 4);
    // The field's clear button fades in and out in animations that free
    // themselves once they have run: each ends before the next starts, and the
    // last before the editor goes.
    QToolButton *clearButton = nullptr;
    // The lambda refers to the pointer variable, which is still null here; it may be called only
    // after the loop below has found the button.
    const auto opacity = [&] { return clearButton->property("opacity").toReal(); };
    field->setText(QStringLiteral("gATE (3"));
    // The clear button has no public accessor, so it is recognised by the object name Qt gives its
    // action.
    for (QToolButton *button : field->findChildren<QToolButton *>()) {
        if (button->defaultAction() != nullptr
            && button->defaultAction()->objectName() == QLatin1String("_q_qlineeditclearaction"))
            clearButton = button;
    }
    QVERIFY(clearButton != nullptr);
    QTRY_VERIFY(opacity() >= 1.0);
    m_editor->SearchFilter();
    QCOMPARE(shownChannels(), QStringList{"Gate (3)"});
    field->clear();
    QTRY_VERIFY(opacity() <= 0.0);
    // Processes the pending deleteLater calls now, so that a finished animation is really gone
    // before the test continues.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_editor->SearchFilter();
    QCOMPARE(shownChannels().size(), 4);
    // The tree is loaded once for the whole run and init does not touch names, so the usual one is
    // put back here.
    channel(103)->setName(QStringLiteral("Gate 3"));
}

void tst_LocalRecordScheduleWidget::textsFit()
{
    // Under the program's style sheet, with a strategy and a channel listed.
    QFile qss(QStringLiteral(":/qss/res/darkgreen/Quillon_gray1.qss"));
    QVERIFY(qss.open(QIODevice::ReadOnly));
    // Set before the editor is built, so that its widgets are laid out and measured with the fonts
    // and margins of the style sheet.
    qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
    KTLocalRecordStrategy *plan = stored(QStringLiteral("Plan-1"));
    channel(101)->m_recordStrategyId = int(plan->ID);
    LocalRecShowModel::instance()->InsertRecChnInfo(channel(101));
    openEditor();
    // Delivers waiting layout and style events, since the widths below are only meaningful once
    // the layout has settled.
    QCoreApplication::sendPostedEvents();
    for (QWidget *widget : m_editor->findChildren<QWidget *>()) {
        QString text;
        if (auto *label = qobject_cast<QLabel *>(widget))
            text = label->text();
        else if (auto *pushButton = qobject_cast<QPushButton *>(widget))
            text = pushButton->text();
        if (text.isEmpty() || !widget->isVisible())
            continue;
        // Measures the text as a single line in the widget's current font. Hidden widgets and
        // empty captions were skipped above, because they have no text on screen that could be cut
        // off.
        const int needed = widget->fontMetrics().horizontalAdvance(text);
        QVERIFY2(needed <= widget->width(),
                 qPrintable(QStringLiteral("%1: %2 > %3").arg(text).arg(needed).arg(widget->width())));
    }
    // The interval shows its largest value whole.
    auto *interval = m_editor->findChild<QSpinBox *>(QStringLiteral("m_pSwitchVideoTime"));
    // The whole spin box is wider than the room for its number, so the style is asked for the edit
    // field alone, without the arrow buttons. The widest value to fit is "60", the maximum of the
    // interval.
    QStyleOptionSpinBox box;
    box.initFrom(interval);
    box.subControls = QStyle::SC_SpinBoxEditField;
    const QRect field = interval->style()->subControlRect(QStyle::CC_SpinBox, &box, QStyle::SC_SpinBoxEditField, interval);
    QVERIFY2(interval->fontMetrics().horizontalAdvance(QStringLiteral("60")) <= field.width(),
             qPrintable(QString::number(field.width())));
    // A channel joining the table resets its model: the titles stay whole.
    LocalRecShowModel::instance()->InsertRecChnInfo(channel(102));
    auto *table = m_editor->findChild<QTableView *>(QStringLiteral("m_pTableInfoShow"));
    QCOMPARE(table->model()->rowCount(), 2);
    QHeaderView *header = table->horizontalHeader();
    // The title must be strictly narrower than its section, so one of exactly the same width
    // already fails.
    for (int section = 0; section < header->count(); ++section) {
        const QString title = table->model()->headerData(section, Qt::Horizontal).toString();
        QVERIFY2(header->fontMetrics().horizontalAdvance(title) < header->sectionSize(section),
                 qPrintable(title));
    }
    // Saves a picture of the editor when the environment variable names a file; without it the
    // test goes on as usual.
    const QString path = qEnvironmentVariable("ZELVO_SCREENSHOT");
    if (!path.isEmpty())
        QVERIFY(m_editor->grab().save(path));
    // The editor goes first, so that no view is attached while the channels are taken out of the
    // shared table model and the style sheet is removed. Both belong to the whole program and
    // would otherwise carry over into later tests.
    m_editor.reset();
    LocalRecShowModel::instance()->removeChannel(channel(101));
    LocalRecShowModel::instance()->removeChannel(channel(102));
    qApp->setStyleSheet(QString());
}

// Supplies main with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_LocalRecordScheduleWidget)
#include "tst_localrecordschedulewidget.moc"
