/*
 * Drives a previewtreelist widget against a base database and compares what an action left in the
 * TTreeGroup and TTreeChannel rows, in the model's used names and in the shown tree. initTestCase
 * builds the shared services once, init puts the same stored rows back before each data row, and
 * makeList then creates a fresh list, so changes to the stored rows have to be made before that
 * call. Menu entries are triggered without opening the menu. makeList also installs a name runner
 * that records its arguments and answers from m_accept and m_answer. The last case removes that
 * runner and works the real modal dialogs from a timer.
 */
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "preview/views/addcruisetaskdialog.h"
#include "preview/views/ktchangegroupname.h"
#include "preview/views/kttreeitem.h"
#include "preview/views/kttreeviewmodel.h"
#include "preview/views/ktview.h"
#include "preview/views/ktviewscreen.h"
#include "preview/views/previewtreelist.h"
#include "preview/views/treenameentry.h"
#include "storage/ktuser.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "model/treefixture.h"
#include "support/basequeries.h"

#include <memory>

namespace {

// The stored custom tree every case starts from:
//   1 Custom (top level)            2 Site (top level)
//     10 Floor                         (empty)
//       11 Lobby (view, 2 cells)
//       12 Annex
//         13 Door (view, 1 cell)
//         14 Stairs
//     15 Roof (view in a top-level group, 1 cell)
enum : qint64 { Custom = 1, Site = 2, Floor = 10, Lobby = 11, Annex = 12, Door = 13, Stairs = 14, Roof = 15 };

// Channels of the device tree the view editor offers.
constexpr qulonglong firstChannel = 100;
// Ids run on from firstChannel without a gap, so 4 gives channels 100 to 103, the ones that
// fixtureRows and liveScreenView refer to.
constexpr int channelCount = 4;
// The fixture's channels are loaded with this device id, and m_device is entered in the device map
// under the same number.
constexpr qulonglong deviceId = 8;

// Menu order: New, New group, Alter, Delete.
enum MenuEntry { New = 0, NewGroup = 1, Alter = 2, Delete = 3 };

// The ids are written out here a second time and have to agree with the enum above. Type 1 is a
// group and 0 a view, and parent 0 marks the top level. The channel rows leave their ID to the
// database, so their order here is the order cellRows returns them in.
const char *const fixtureRows[] = {
    "INSERT INTO TTreeGroup (ID, Name, ParentID, ScreenIndex, type) VALUES (1, 'Custom', 0, 0, 1)",
    "INSERT INTO TTreeGroup (ID, Name, ParentID, ScreenIndex, type) VALUES (2, 'Site', 0, 0, 1)",
    "INSERT INTO TTreeGroup (ID, Name, ParentID, ScreenIndex, type) VALUES (10, 'Floor', 1, 0, 1)",
    "INSERT INTO TTreeGroup (ID, Name, ParentID, ScreenIndex, type) VALUES (11, 'Lobby', 10, 1, 0)",
    "INSERT INTO TTreeGroup (ID, Name, ParentID, ScreenIndex, type) VALUES (12, 'Annex', 10, 0, 1)",
    "INSERT INTO TTreeGroup (ID, Name, ParentID, ScreenIndex, type) VALUES (13, 'Door', 12, 0, 0)",
    "INSERT INTO TTreeGroup (ID, Name, ParentID, ScreenIndex, type) VALUES (14, 'Stairs', 12, 0, 1)",
    "INSERT INTO TTreeGroup (ID, Name, ParentID, ScreenIndex, type) VALUES (15, 'Roof', 1, 0, 0)",
    "INSERT INTO TTreeChannel (GroupID, ChID, VideoIndex, ChStream) VALUES (11, 100, 0, 1)",
    "INSERT INTO TTreeChannel (GroupID, ChID, VideoIndex, ChStream) VALUES (11, 101, 2, 0)",
    "INSERT INTO TTreeChannel (GroupID, ChID, VideoIndex, ChStream) VALUES (13, 102, 0, 0)",
    "INSERT INTO TTreeChannel (GroupID, ChID, VideoIndex, ChStream) VALUES (15, 103, 1, 1)",
};

// "ID name parent layout type" per TTreeGroup row, in ID order.
QStringList groupRows()
{
    // Annex reads "12 Annex 10 0 1". With rows in numeric ID order, a newly stored row with the
    // highest id comes last, which several cases use through last().
    QStringList rows;
    for (const QVariant &row : BaseQueries::column(QStringLiteral(
             "SELECT ID || ' ' || Name || ' ' || ParentID || ' ' || ScreenIndex || ' ' || type FROM TTreeGroup "
             "ORDER BY ID")))
        rows << row.toString();
    return rows;
}

// "view channel cell stream" per TTreeChannel row, in insertion order.
QStringList cellRows(const QString &where = QString())
{
    // The where text is pasted between the table name and ORDER BY, so it is either empty or a
    // whole clause starting with WHERE. Lobby's cells read "11 100 0 1" and "11 101 2 0".
    QStringList rows;
    for (const QVariant &row : BaseQueries::column(
             QStringLiteral("SELECT GroupID || ' ' || ChID || ' ' || VideoIndex || ' ' || ChStream FROM TTreeChannel ")
             + where + QStringLiteral(" ORDER BY ID")))
        rows << row.toString();
    return rows;
}

// "name@parent" per used name, sorted.
QStringList usedNames(const ktTreeViewModel *model)
{
    // Sorting makes two results comparable whatever order the model keeps its entries in. The
    // parent is part of the text, so the same name under two groups stays two different entries:
    // Annex gives "Annex@10".
    QStringList names;
    for (const TreeNameEntry *entry : model->usedNames)
        names << entry->name + QLatin1Char('@') + QString::number(entry->parentId);
    names.sort();
    return names;
}

// What the list shows: "parent/name" per row, depth first.
void collectShown(const QAbstractItemModel *model, const QModelIndex &parent, const QString &path, QStringList &out)
{
    // Walks the model and not the painted rows, so the children of a collapsed group count too.
    // Each row passes its own path down as the prefix, which makes Door read
    // "/Custom/Floor/Annex/Door".
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        const QString name = path + QLatin1Char('/') + index.data().toString();
        out << name;
        collectShown(model, index, name, out);
    }
}

QStringList shownTree(const previewtreelist &list)
{
    QStringList out;
    collectShown(list.treeModel(), QModelIndex(), QString(), out);
    return out;
}

QString notice()
{
    // Without a popup window the result is empty, which differs from the marker text, so a missing
    // window cannot pass for "no message was shown".
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

void markNotice()
{
    // Overwrites the text an earlier action left. If the marker is still there afterwards, the
    // action under test showed nothing.
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-- marker --"), NoticeKind::Information);
}

// The database, the used names and the tree at one moment.
struct Snapshot
{
    // The groups and cells come from the database, the names and shown paths from the list's
    // model, so comparing all four reveals a change that reached only one side. They are plain
    // texts and stay valid after the items they describe are deleted.
    QStringList groups;
    QStringList cells;
    QStringList names;
    QStringList shown;
};

Snapshot snapshot(const previewtreelist &list)
{
    // The braces fill the members in declared order. All four have the same type, so reordering
    // Snapshot without this line would mix them up and still compile.
    return {groupRows(), cellRows(), usedNames(list.treeModel()), shownTree(list)};
}

// A view of the live screen as the add-view button hands it over.
ktTreeItem *liveScreenView()
{
    // The item has no name, id or parent yet; the name comes from the name runner. The cases pass
    // it to addoralter and do not delete it themselves.
    auto *item = new ktTreeItem;
    item->ScreenIndex = 4;
    // The key is the cell number and the value holds channel and stream, so this one is stored as
    // "<view> 103 1 1". Cells 0 and 2 stay free, so storing a running count in place of the cell
    // number would be noticed.
    item->cells.insert(1, ViewCellChannel{103, 1});
    item->cells.insert(3, ViewCellChannel{101, 0});
    return item;
}

} // namespace

// The custom preview group list: what its context menu offers where, and how
// groups and views made, renamed, changed and deleted through it reach the
// tree, the used names and the base database.
class tst_PreviewTreeList : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs these slots in declared order, with init before each data row. A slot ending in
    // _data is not a case of its own but supplies the rows for the slot it is named after.
    void initTestCase();
    void init();
    void cleanupTestCase();

    void menuFollowsWhatIsUnderTheMouse_data();
    void menuFollowsWhatIsUnderTheMouse();
    void newGroupGoesBelowTheGroupUnderTheMouse_data();
    void newGroupGoesBelowTheGroupUnderTheMouse();
    void doubleClickOpensOnlyViews_data();
    void doubleClickOpensOnlyViews();
    void liveScreenViewNeedsAStoredGroup_data();
    void liveScreenViewNeedsAStoredGroup();
    void liveScreenViewStoredInTheClickedGroup_data();
    void liveScreenViewStoredInTheClickedGroup();
    void cancelledNameDialogChangesNothing_data();
    void cancelledNameDialogChangesNothing();
    void renamingAGroupMovesItsName();
    void deleteTakesEverythingBelow_data();
    void deleteTakesEverythingBelow();
    void editorViewStoredAndChanged();
    void realDialogsRunModally();

private:
    // Null when the window was not exposed in time, so callers check the pointer before using it.
    std::unique_ptr<previewtreelist> makeList();
    // Where the row of the stored item id is drawn, in viewport coordinates.
    QPoint pointOf(const previewtreelist &list, qint64 id) const;
    static QPoint emptySpace(const previewtreelist &list);
    void clickItem(previewtreelist &list, qint64 id);
    // Opens the menu's entry at a point as the operator would choose it; false
    // when the entry is disabled there.
    static bool choose(previewtreelist &list, const QPoint &at, MenuEntry entry);
    // Searches the device tree loaded by initTestCase, not the custom tree the list shows.
    ktChannelData *channel(qulonglong id) const { return Model_ServiceLocator::getTreeModel()->findChannel(id); }

    // Holds base.db. Being declared before m_locator, it is destroyed after it, so the folder
    // outlives the services.
    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    // Owned here while TreeFixture::devices() keeps a bare pointer to it, so that map has to be
    // emptied before this object goes.
    std::unique_ptr<DeviceIteminfo> m_device;

    // What the name runner saw and answers.
    QList<int> m_titles;
    // The three lists grow together, one entry per call of the runner, so equal positions belong
    // to the same call. A size of 0 proves that no name was asked for.
    QList<QString> m_currentNames;
    QList<qint64> m_parentIds;
    // False plays a cancelled dialog: the runner returns false and leaves the name untouched.
    bool m_accept = true;
    // Read when the runner is called, not when it is installed, so a case may still change it
    // after makeList.
    QString m_answer;
};

// If a check fails in here, QtTest runs none of the cases.
void tst_PreviewTreeList::initTestCase()
{
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Two empty texts would compare equal, so a missing translation could let a label or message
    // check pass without proving anything.
    for (int id : {54, 144, 196, 553, 1369, 1370, 1371})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    // QSignalSpy can only keep arguments whose type the meta-type system knows, and the
    // double-click case reads a ktTreeItem pointer back out of one.
    qRegisterMetaType<ktTreeItem *>();
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    // Long show times, so that a notice is still up when a case reads its text.
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);

    // Channels the view editor can place.
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    QVERIFY(tree != nullptr);
    QList<TreeFixture::ChannelRow> channels;
    // n from 0 to 3 gives CH1 with id 100 up to CH4 with id 103, all placed under node 10, the
    // NVR.
    for (int n = 0; n < channelCount; ++n)
        channels.append({firstChannel + qulonglong(n), QStringLiteral("CH%1").arg(n + 1), 10, deviceId, qulonglong(n)});
    // The ids 1, 2 and 10 are nodes of this device tree and have nothing to do with the TTreeGroup
    // rows of the same numbers.
    TreeFixture::load(*tree,
                      {{1, QStringLiteral("devices"), 0, 1},
                       {2, QStringLiteral("custom"), 0, 2},
                       {10, QStringLiteral("NVR"), 1, 1}},
                      channels);
    m_device = std::make_unique<DeviceIteminfo>(false);
    m_device->ID = deviceId;
    m_device->m_IsHttps = 0;
    TreeFixture::devices().insert(deviceId, m_device.get());
    ktChannelData::setDeviceLookup(&TreeFixture::findDevice);
    // Handed to the service locator; this class does not delete it.
    auto *user = new KTUser;
    user->ID = 1;
    user->Name = QStringLiteral("admin");
    user->Type = 0;
    Model_ServiceLocator::setCurrentUser(user);
    // Looks up the last id, 100 + 4 - 1 = 103, so an incomplete channel load stops the run here
    // and not as a null pointer in init.
    QVERIFY(channel(firstChannel + channelCount - 1) != nullptr);
}

// Restores what a case may have changed: the stored rows, the channels' stream types and the
// runner's record and answers. It touches no list, because each case creates its own afterwards
// and so loads these rows.
void tst_PreviewTreeList::init()
{
    QVERIFY(BaseQueries::run(QStringLiteral("DELETE FROM TTreeChannel")));
    QVERIFY(BaseQueries::run(QStringLiteral("DELETE FROM TTreeGroup")));
    for (const char *row : fixtureRows)
        QVERIFY2(BaseQueries::run(QString::fromLatin1(row)), row);
    // The channels live for the whole run, and editorViewStoredAndChanged sets one of them to 0.
    // Without this reset later cases would store that stream in place of the 1 they expect.
    for (int n = 0; n < channelCount; ++n)
        channel(firstChannel + qulonglong(n))->m_streamType = 1;
    m_titles.clear();
    m_currentNames.clear();
    m_parentIds.clear();
    m_accept = true;
    // No fixture row has this name, so it is free to use and a query for it finds just the new
    // group.
    m_answer = QStringLiteral("Garage");
    markNotice();
}

// The map is emptied while m_device still exists, so it is never left with a dangling pointer.
// m_device also outlives the services, which go next.
void tst_PreviewTreeList::cleanupTestCase()
{
    TreeFixture::devices().clear();
    m_locator.reset();
}

// The runner captures this object, so the list must not outlive it; the cases keep the list in a
// local variable.
std::unique_ptr<previewtreelist> tst_PreviewTreeList::makeList()
{
    auto list = std::make_unique<previewtreelist>();
    list->setHeaderHidden(true);
    // The height has to leave free room below the eight fixture rows, because emptySpace points
    // into it.
    list->resize(300, 600);
    list->setNameRunner([this](int titleId, const QString &current, qint64 parentId, QString &name) {
        m_titles << titleId;
        m_currentNames << current;
        m_parentIds << parentId;
        if (m_accept)
            name = m_answer;
        return m_accept;
    });
    list->show();
    if (!QTest::qWaitForWindowExposed(list.get()))
        return nullptr;
    return list;
}

// An unknown id ends in an invalid index and the point (-1, -1), outside the viewport. For a row
// inside a collapsed group visualRect is empty, so the groups above an item must be expanded for
// its point to mean anything.
QPoint tst_PreviewTreeList::pointOf(const previewtreelist &list, qint64 id) const
{
    ktTreeViewModel *model = list.treeModel();
    const QModelIndex index = model->indexOf(model->findItem(id));
    return index.isValid() ? list.visualRect(index).center() : QPoint(-1, -1);
}

// Five pixels above the lower edge, which is empty only while the rows end higher up. A case that
// adds many rows or shrinks the list would hit an item here.
QPoint tst_PreviewTreeList::emptySpace(const previewtreelist &list)
{
    return QPoint(10, list.viewport()->height() - 5);
}

// The click makes the item current, and addoralter later takes its target group from the current
// item.
void tst_PreviewTreeList::clickItem(previewtreelist &list, qint64 id)
{
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, pointOf(list, id));
}

// prepareMenuAt sets the entries' states for the point without opening a menu that would block the
// case. The state is checked because trigger() does nothing on a disabled action, which would look
// like an entry without effect. Any dialog the entry runs modally has closed when trigger()
// returns, so callers can check results at once.
bool tst_PreviewTreeList::choose(previewtreelist &list, const QPoint &at, MenuEntry entry)
{
    list.prepareMenuAt(at);
    QAction *action = list.menuActions().at(entry);
    if (!action->isEnabled())
        return false;
    action->trigger();
    return true;
}

void tst_PreviewTreeList::menuFollowsWhatIsUnderTheMouse_data()
{
    // 0 stands for empty space, as no stored item has that id.
    QTest::addColumn<qint64>("under");
    QTest::addColumn<QString>("enabled");
    // New, New group, Alter, Delete.
    QTest::newRow("empty space: only a new group") << qint64(0) << "-N--";
    QTest::newRow("a top-level group: only a new group") << qint64(Custom) << "-N--";
    QTest::newRow("an empty top-level group") << qint64(Site) << "-N--";
    QTest::newRow("a group below a top-level one: all") << qint64(Floor) << "VNAD";
    QTest::newRow("a nested group: all") << qint64(Stairs) << "VNAD";
    QTest::newRow("a view: change or delete it") << qint64(Lobby) << "--AD";
    QTest::newRow("a view in a top-level group") << qint64(Roof) << "--AD";
}

void tst_PreviewTreeList::menuFollowsWhatIsUnderTheMouse()
{
    QFETCH(qint64, under);
    QFETCH(QString, enabled);
    auto list = makeList();
    QVERIFY(list);
    const QList<QAction *> actions = list->menuActions();
    // menuActions has to match the real menu in content and order, since MenuEntry values are used
    // as positions in it.
    QCOMPARE(list->contextMenu()->actions(), actions);
    QStringList texts;
    for (QAction *action : actions)
        texts << action->text();
    QCOMPARE(texts, (QStringList{LanguageTable::text(1369), LanguageTable::text(1370), LanguageTable::text(1371),
                                 LanguageTable::text(54)}));

    // Opened over a view first, so every entry changes state at least once.
    list->prepareMenuAt(pointOf(*list, Lobby));
    // The states must be worked out afresh for each point: nothing set for Lobby, which gives
    // "--AD", may remain for a group.
    list->prepareMenuAt(under == 0 ? emptySpace(*list) : pointOf(*list, under));
    QString shown;
    const QString marks = QStringLiteral("VNAD");
    for (int i = 0; i < actions.size(); ++i)
        shown += actions.at(i)->isEnabled() ? marks.at(i) : QLatin1Char('-');
    QCOMPARE(shown, enabled);
}

void tst_PreviewTreeList::newGroupGoesBelowTheGroupUnderTheMouse_data()
{
    QTest::addColumn<qint64>("under");
    // Removes the row that empty space falls back on as the parent.
    QTest::addColumn<bool>("withoutGroup1");
    QTest::addColumn<qint64>("parent");
    QTest::addColumn<bool>("stored");
    QTest::newRow("empty space: below group 1") << qint64(0) << false << qint64(Custom) << true;
    QTest::newRow("a top-level group: below it") << qint64(Site) << false << qint64(Site) << true;
    QTest::newRow("a nested group: below it") << qint64(Annex) << false << qint64(Annex) << true;
    QTest::newRow("empty space with group 1 gone: not stored") << qint64(0) << true << qint64(Custom) << false;
}

void tst_PreviewTreeList::newGroupGoesBelowTheGroupUnderTheMouse()
{
    QFETCH(qint64, under);
    QFETCH(bool, withoutGroup1);
    QFETCH(qint64, parent);
    QFETCH(bool, stored);
    // Done before makeList, so the list never loads group 1. Floor and Roof stay in the table and
    // still name it as their parent.
    if (withoutGroup1)
        QVERIFY(BaseQueries::run(QStringLiteral("DELETE FROM TTreeGroup WHERE ID = 1")));
    auto list = makeList();
    QVERIFY(list);
    const Snapshot before = snapshot(*list);

    QVERIFY(choose(*list, under == 0 ? emptySpace(*list) : pointOf(*list, under), NewGroup));
    // One call, titled for a new group, with no current name to start from. The parent is already
    // settled when the name is asked for, even in the row where that parent is gone.
    QCOMPARE(m_titles, QList<int>{1370});
    QCOMPARE(m_currentNames, QList<QString>{QString()});
    QCOMPARE(m_parentIds, QList<qint64>{parent});

    ktTreeViewModel *model = list->treeModel();
    if (!stored) {
        // Its parent is not shown, so neither would the group be.
        QCOMPARE(snapshot(*list).groups, before.groups);
        QCOMPARE(usedNames(model), before.names);
        QCOMPARE(shownTree(*list), before.shown);
        return;
    }
    // The database assigns the id, so the new row has to be found by its name.
    const QVariantList ids = BaseQueries::column(QStringLiteral("SELECT ID FROM TTreeGroup WHERE Name = 'Garage'"));
    QCOMPARE(ids.size(), 1);
    const qint64 id = ids.first().toLongLong();
    // A new group is stored with layout 0 and type 1, so below Annex the row ends in "Garage 12 0
    // 1". last() finds it because its id is higher than 15, the highest in the fixture.
    QCOMPARE(groupRows().last(), QStringLiteral("%1 Garage %2 0 1").arg(id).arg(parent));
    ktTreeItem *group = model->findItem(id);
    QVERIFY(group != nullptr);
    QCOMPARE(group->parent, model->findItem(parent));
    // The parent is opened, so the new group can be seen at once.
    QVERIFY(list->isExpanded(model->indexOf(group->parent)));
    QVERIFY(usedNames(model).contains(QStringLiteral("Garage@%1").arg(parent)));
    // One more entry than before, so the name was registered once and no other was lost.
    QCOMPARE(usedNames(model).size(), before.names.size() + 1);
    QCOMPARE(cellRows(), before.cells);
    // Opening the menu at a point also moves the current item: to the item there, or to none at
    // empty space. The new group does not become current.
    QCOMPARE(list->currentTreeItem(), under == 0 ? nullptr : model->findItem(under));
}

void tst_PreviewTreeList::doubleClickOpensOnlyViews_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<bool>("opens");
    QTest::newRow("a top-level group") << qint64(Custom) << false;
    QTest::newRow("a group") << qint64(Floor) << false;
    QTest::newRow("a view") << qint64(Lobby) << true;
    QTest::newRow("a view two groups down") << qint64(Door) << true;
}

void tst_PreviewTreeList::doubleClickOpensOnlyViews()
{
    QFETCH(qint64, id);
    QFETCH(bool, opens);
    auto list = makeList();
    QVERIFY(list);
    QSignalSpy opened(list.get(), &previewtreelist::openview);
    // The press of a double click comes first, as from a real mouse.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, pointOf(*list, id));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, pointOf(*list, id));
    ktTreeItem *item = list->treeModel()->findItem(id);
    // Groups become current as well, although no signal follows for them.
    QCOMPARE(list->currentTreeItem(), item);
    // The spy also covers the single click before, so a count of 1 shows that this click alone did
    // not open the view.
    QCOMPARE(opened.count(), opens ? 1 : 0);
    if (opens) {
        auto *view = opened.at(0).at(0).value<ktTreeItem *>();
        // The signal carries the model's own item, not a copy.
        QCOMPARE(view, item);
        QVERIFY(!view->cells.isEmpty());
    }
}

void tst_PreviewTreeList::liveScreenViewNeedsAStoredGroup_data()
{
    QTest::addColumn<qint64>("clicked");
    QTest::addColumn<bool>("accept");
    // Text id of the expected message. 0 means none, because the name dialog is reached and
    // cancelled instead.
    QTest::addColumn<int>("refusal");
    QTest::newRow("nothing clicked before") << qint64(0) << true << 196;
    QTest::newRow("a view clicked before") << qint64(Lobby) << true << 196;
    QTest::newRow("a group, name dialog cancelled") << qint64(Floor) << false << 0;
}

void tst_PreviewTreeList::liveScreenViewNeedsAStoredGroup()
{
    QFETCH(qint64, clicked);
    QFETCH(bool, accept);
    QFETCH(int, refusal);
    auto list = makeList();
    QVERIFY(list);
    // With 0 the list is left without a current item.
    if (clicked != 0)
        clickItem(*list, clicked);
    const Snapshot before = snapshot(*list);
    m_accept = accept;
    markNotice();

    // A guarded pointer turns null when the item is deleted, which is how the case can see that
    // addoralter disposed of it.
    QPointer<ktTreeItem> item = liveScreenView();
    list->addoralter(item, 2);
    QCOMPARE(notice(), refusal != 0 ? LanguageTable::text(refusal) : QStringLiteral("-- marker --"));
    // A refusal comes before the name is asked for, so the runner must not have been called at
    // all.
    QCOMPARE(m_titles.size(), refusal != 0 ? 0 : 1);
    // Nothing stored, and the list does not keep what it did not store.
    QVERIFY(item.isNull());
    const Snapshot after = snapshot(*list);
    QCOMPARE(after.groups, before.groups);
    QCOMPARE(after.cells, before.cells);
    QCOMPARE(after.names, before.names);
    QCOMPARE(after.shown, before.shown);
}

void tst_PreviewTreeList::liveScreenViewStoredInTheClickedGroup_data()
{
    QTest::addColumn<qint64>("group");
    QTest::newRow("a top-level group, which offers no New") << qint64(Custom);
    QTest::newRow("a group below a top-level one") << qint64(Floor);
}

void tst_PreviewTreeList::liveScreenViewStoredInTheClickedGroup()
{
    QFETCH(qint64, group);
    auto list = makeList();
    QVERIFY(list);
    clickItem(*list, group);
    QCOMPARE(list->currentTreeItem(), list->treeModel()->findItem(group));
    const Snapshot before = snapshot(*list);
    m_answer = QStringLiteral("Gate");

    list->addoralter(liveScreenView(), 2);
    // The dialog names a view: it is titled so.
    QCOMPARE(m_titles, QList<int>{1369});
    QCOMPARE(m_currentNames, QList<QString>{QString()});
    const QVariantList ids = BaseQueries::column(QStringLiteral("SELECT ID FROM TTreeGroup WHERE Name = 'Gate'"));
    QCOMPARE(ids.size(), 1);
    const qint64 id = ids.first().toLongLong();
    // Appending to the old rows works because the list is in ID order and the new id is the
    // highest. The 4 is the layout set in liveScreenView and the final 0 marks a view.
    QCOMPARE(groupRows(), before.groups + QStringList{QStringLiteral("%1 Gate %2 4 0").arg(id).arg(group)});
    // Cells are stored by ascending cell number with their own channel and stream: cell 1 shows
    // channel 103, cell 3 channel 101.
    QCOMPARE(cellRows(QStringLiteral("WHERE GroupID = %1").arg(id)),
             (QStringList{QStringLiteral("%1 103 1 1").arg(id), QStringLiteral("%1 101 3 0").arg(id)}));
    ktTreeViewModel *model = list->treeModel();
    ktTreeItem *view = model->findItem(id);
    QVERIFY(view != nullptr);
    QCOMPARE(view->parent, model->findItem(group));
    QCOMPARE(view->type, 0);
    // usedNames returns sorted texts, so the added name must be sorted into place before the two
    // lists can match.
    QCOMPARE(usedNames(model), [&] {
        QStringList names = before.names + QStringList{QStringLiteral("Gate@%1").arg(group)};
        names.sort();
        return names;
    }());
}

void tst_PreviewTreeList::cancelledNameDialogChangesNothing_data()
{
    QTest::addColumn<qint64>("under");
    // Carried as an int, a type QFETCH can read without registering MenuEntry, and cast back for
    // choose().
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("title");
    QTest::newRow("new group at empty space") << qint64(0) << int(NewGroup) << 1370;
    QTest::newRow("new group in a group") << qint64(Floor) << int(NewGroup) << 1370;
    QTest::newRow("renaming a group") << qint64(Annex) << int(Alter) << 144;
}

void tst_PreviewTreeList::cancelledNameDialogChangesNothing()
{
    QFETCH(qint64, under);
    QFETCH(int, entry);
    QFETCH(int, title);
    auto list = makeList();
    QVERIFY(list);
    const Snapshot before = snapshot(*list);
    // Set after makeList, which works because the runner reads the flag at the time of the call.
    m_accept = false;
    QVERIFY(choose(*list, under == 0 ? emptySpace(*list) : pointOf(*list, under), MenuEntry(entry)));
    QCOMPARE(m_titles, QList<int>{title});
    const Snapshot after = snapshot(*list);
    QCOMPARE(after.groups, before.groups);
    QCOMPARE(after.cells, before.cells);
    QCOMPARE(after.names, before.names);
    QCOMPARE(after.shown, before.shown);
}

void tst_PreviewTreeList::renamingAGroupMovesItsName()
{
    auto list = makeList();
    QVERIFY(list);
    const Snapshot before = snapshot(*list);
    m_answer = QStringLiteral("Wing");
    QVERIFY(choose(*list, pointOf(*list, Annex), Alter));
    QCOMPARE(m_titles, QList<int>{144});
    QCOMPARE(m_currentNames, QList<QString>{QStringLiteral("Annex")});
    QCOMPARE(m_parentIds, QList<qint64>{Floor});

    QStringList names = before.names;
    names.removeOne(QStringLiteral("Annex@10"));
    names << QStringLiteral("Wing@10");
    names.sort();
    QCOMPARE(usedNames(list->treeModel()), names);
    QStringList groups = before.groups;
    // The pattern includes id and parent, so only the group's own row can match. Id, parent,
    // layout and type have to stay as they were.
    groups.replaceInStrings(QStringLiteral("12 Annex 10"), QStringLiteral("12 Wing 10"));
    QCOMPARE(groupRows(), groups);
    QStringList shown = before.shown;
    // Changes each path that runs through the group: "/Custom/Floor/Annex/Door" becomes
    // "/Custom/Floor/Wing/Door". Its children must still hang below it.
    shown.replaceInStrings(QStringLiteral("/Annex"), QStringLiteral("/Wing"));
    QCOMPARE(shownTree(*list), shown);
    QCOMPARE(cellRows(), before.cells);
    QCOMPARE(list->currentTreeItem(), list->treeModel()->findItem(Annex));
}

void tst_PreviewTreeList::deleteTakesEverythingBelow_data()
{
    QTest::addColumn<qint64>("id");
    // Includes the deleted item itself. goneNames lists the same items as name@parent, so both
    // columns have to be kept in step.
    QTest::addColumn<QList<qint64>>("gone");
    QTest::addColumn<QStringList>("goneNames");
    QTest::newRow("a group, two levels below it")
        << qint64(Floor) << QList<qint64>{Floor, Lobby, Annex, Door, Stairs}
        << QStringList{"Floor@1", "Lobby@10", "Annex@10", "Door@12", "Stairs@12"};
    QTest::newRow("a nested group") << qint64(Annex) << QList<qint64>{Annex, Door, Stairs}
                                    << QStringList{"Annex@10", "Door@12", "Stairs@12"};
    QTest::newRow("a view") << qint64(Lobby) << QList<qint64>{Lobby} << QStringList{"Lobby@10"};
    QTest::newRow("an empty group") << qint64(Stairs) << QList<qint64>{Stairs} << QStringList{"Stairs@12"};
}

void tst_PreviewTreeList::deleteTakesEverythingBelow()
{
    QFETCH(qint64, id);
    QFETCH(QList<qint64>, gone);
    QFETCH(QStringList, goneNames);
    auto list = makeList();
    QVERIFY(list);
    // Gives the list a current item before the deletion.
    clickItem(*list, Door);
    const Snapshot before = snapshot(*list);
    QSignalSpy opened(list.get(), &previewtreelist::openview);

    QVERIFY(choose(*list, pointOf(*list, id), Delete));
    // No question asked.
    QCOMPARE(m_titles.size(), 0);

    QStringList groups;
    for (const QString &row : before.groups) {
        // The first field is the row's id, so "12 Annex 10 0 1" drops out when 12 is among the
        // deleted ids.
        if (!gone.contains(row.section(QLatin1Char(' '), 0, 0).toLongLong()))
            groups << row;
    }
    QCOMPARE(groupRows(), groups);
    QStringList cells;
    for (const QString &row : before.cells) {
        // In a cell row the first field is the view it belongs to: with Annex deleted, "13 102 0
        // 0" goes and the cells of 11 and 15 stay.
        if (!gone.contains(row.section(QLatin1Char(' '), 0, 0).toLongLong()))
            cells << row;
    }
    QCOMPARE(cellRows(), cells);
    QStringList names = before.names;
    // removeOne fails for a name that was not registered before, so a mistake in the expected
    // names is reported by name.
    for (const QString &name : goneNames)
        QVERIFY2(names.removeOne(name), qPrintable(name));
    QCOMPARE(usedNames(list->treeModel()), names);
    ktTreeViewModel *model = list->treeModel();
    for (qint64 goneId : gone)
        QVERIFY(!model->indexOf(model->findItem(goneId)).isValid());
    // A view taken from the live screen then does not go below a deleted group.
    if (gone.contains(Door)) {
        // A deleted item must not stay current, because addoralter would take it as the target
        // group. With none current it refuses with text 196 and stores nothing.
        QCOMPARE(list->currentTreeItem(), nullptr);
        markNotice();
        list->addoralter(liveScreenView(), 2);
        QCOMPARE(notice(), LanguageTable::text(196));
        QCOMPARE(groupRows(), groups);
    }
    QCOMPARE(opened.count(), 0);
}

void tst_PreviewTreeList::editorViewStoredAndChanged()
{
    auto list = makeList();
    QVERIFY(list);
    // The list keeps one record and lends it to the editor for each edit, which is why leftovers
    // from one edit could reach the next.
    KTView *record = list->viewRecordForEditor();
    // Left over from an earlier edit: the new view must not inherit it.
    record->Name = QStringLiteral("Old");
    record->cells.insert(5, ViewCellChannel{firstChannel, 0});
    // Kept in the model's own order and not sorted, since takenNames is compared entry by entry.
    QStringList allNames;
    for (const TreeNameEntry *entry : list->treeModel()->usedNames)
        allNames << entry->name;
    // Makes channel 102 differ from the others, so the stored rows show that each cell takes the
    // stream of its own channel.
    channel(firstChannel + 2)->m_streamType = 0;

    int runs = 0;
    // A failing check inside the lambda leaves only the lambda, and a runner that is never called
    // checks nothing. Counting the runs and checking the count afterwards covers the second case.
    list->setViewEditorRunner([&](AddCruiseTaskDialog *editor) {
        ++runs;
        QCOMPARE(editor->view(), record);
        QVERIFY(!editor->isTaskMode());
        QVERIFY(record->Name.isEmpty());
        QVERIFY(record->cells.isEmpty());
        QCOMPARE(record->takenNames, allNames);
        editor->nameEdit()->setText(QStringLiteral("Hall"));
        editor->switchScreenLayout(4);
        // The two channels fill the free cells in order: 101 goes to cell 0 and 102 to cell 1.
        editor->viewScreen()->bindChannels({channel(firstChannel + 1), channel(firstChannel + 2)}, -1, false);
        editor->OnSaveBtnClick();
    });
    QVERIFY(choose(*list, pointOf(*list, Annex), New));
    QCOMPARE(runs, 1);
    QCOMPARE(m_titles.size(), 0);
    const QVariantList ids = BaseQueries::column(QStringLiteral("SELECT ID FROM TTreeGroup WHERE Name = 'Hall'"));
    QCOMPARE(ids.size(), 1);
    const qint64 id = ids.first().toLongLong();
    QCOMPARE(groupRows().last(), QStringLiteral("%1 Hall 12 4 0").arg(id));
    const QString ofHall = QStringLiteral("WHERE GroupID = %1").arg(id);
    // Channel 101 still has stream 1 from init, while 102 has the 0 set above.
    QCOMPARE(cellRows(ofHall),
             (QStringList{QStringLiteral("%1 101 0 1").arg(id), QStringLiteral("%1 102 1 0").arg(id)}));
    ktTreeViewModel *model = list->treeModel();
    ktTreeItem *hall = model->findItem(id);
    QVERIFY(hall != nullptr);
    QCOMPARE(hall->parent, model->findItem(Annex));
    QVERIFY(usedNames(model).contains(QStringLiteral("Hall@12")));

    // Changing it: the editor opens on the stored view and its cells.
    QPointer<ktTreeItem> lent;
    QList<int> informed;
    // Replaces the first runner. The record must now be filled from the stored view, the opposite
    // of the emptied one a new view gets.
    list->setViewEditorRunner([&](AddCruiseTaskDialog *editor) {
        ++runs;
        QCOMPARE(record->Name, QStringLiteral("Hall"));
        QCOMPARE(record->ID, id);
        QCOMPARE(record->ScreenIndex, 4);
        QCOMPARE(record->cells.keys(), (QList<qint64>{0, 1}));
        QVERIFY(record->takenNames.contains(QStringLiteral("Hall")));
        // The signal lends a node that is gone once the list has handled it, so the pointer is
        // kept guarded and the type is copied.
        connect(editor, &AddCruiseTaskDialog::sigInform, this, [&](ktTreeItem *node, int type) {
            lent = node;
            informed << type;
        });
        editor->nameEdit()->setText(QStringLiteral("Hall2"));
        // Cells 0 and 1 are taken, so the added channel 103 lands in cell 2 and the earlier two
        // stay.
        editor->viewScreen()->bindChannels({channel(firstChannel + 3)}, -1, false);
        editor->OnSaveBtnClick();
    });
    QVERIFY(choose(*list, pointOf(*list, id), Alter));
    QCOMPARE(runs, 2);
    QCOMPARE(informed, QList<int>{3});
    // The changed view's node was only lent to the list.
    QVERIFY(lent.isNull());
    QCOMPARE(groupRows().last(), QStringLiteral("%1 Hall2 12 4 0").arg(id));
    QCOMPARE(cellRows(ofHall), (QStringList{QStringLiteral("%1 101 0 1").arg(id), QStringLiteral("%1 102 1 0").arg(id),
                                            QStringLiteral("%1 103 2 1").arg(id)}));
    // The item in the tree is changed in place, so pointers to it stay valid; its name and cells
    // are taken over from the lent node.
    QCOMPARE(model->findItem(id), hall);
    QCOMPARE(hall->Name, QStringLiteral("Hall2"));
    QCOMPARE(hall->cells.keys(), (QList<qint64>{0, 1, 2}));
    // The old name has to be given up, or it would stay taken although nothing uses it.
    QVERIFY(!usedNames(model).contains(QStringLiteral("Hall@12")));
    QVERIFY(usedNames(model).contains(QStringLiteral("Hall2@12")));
    QCOMPARE(model->indexOf(hall).data().toString(), QStringLiteral("Hall2"));
}

void tst_PreviewTreeList::realDialogsRunModally()
{
    auto list = makeList();
    QVERIFY(list);
    // An empty runner makes the list fall back on its own modal dialog.
    list->setNameRunner({});
    // Answers each modal dialog as it comes up: first a name another group's
    // view already uses, then a free one; the view editor gets a name.
    QStringList titles;
    QString refusal;
    int answers = 0;
    // choose() does not return while a modal dialog is open, but the dialog's event loop still
    // delivers timer ticks, so the answers have to come from here.
    QTimer operatorHand;
    operatorHand.setInterval(5);
    connect(&operatorHand, &QTimer::timeout, this, [&] {
        // Null or another kind of window on ticks where no dialog of ours is up; the next tick
        // tries again.
        auto *dialog = qobject_cast<Dialog_Base *>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        if (auto *naming = qobject_cast<KTChangeGroupName *>(dialog->content())) {
            titles << dialog->windowTitle();
            markNotice();
            // View 13 below Annex already has this name. The dialog must stay open after the
            // refusal, since the second answer goes to it within the same tick.
            naming->nameEdit()->setText(QStringLiteral("Door"));
            naming->on_m_btnOk_clicked();
            // Read before the second answer, so that nothing shown later can replace the text.
            refusal = notice();
            naming->nameEdit()->setText(QStringLiteral("Wing"));
            naming->on_m_btnOk_clicked();
            ++answers;
        } else if (auto *editor = qobject_cast<AddCruiseTaskDialog *>(dialog->content())) {
            titles << dialog->windowTitle();
            editor->nameEdit()->setText(QStringLiteral("Hall"));
            editor->viewScreen()->bindChannels({channel(firstChannel)}, -1, false);
            editor->OnSaveBtnClick();
            ++answers;
        }
    });
    operatorHand.start();

    QVERIFY(choose(*list, pointOf(*list, Annex), Alter));
    // Had the dialog stayed open, later ticks would have answered it again and raised this count.
    QCOMPARE(answers, 1);
    QCOMPARE(refusal, LanguageTable::text(1373));
    QCOMPARE(list->treeModel()->findItem(Annex)->Name, QStringLiteral("Wing"));
    QVERIFY(usedNames(list->treeModel()).contains(QStringLiteral("Wing@10")));

    // The timer is still running and now meets the view editor, told apart by the type of the
    // dialog's content.
    QVERIFY(choose(*list, pointOf(*list, Annex), New));
    QCOMPARE(answers, 2);
    QCOMPARE(titles, (QStringList{LanguageTable::text(144), LanguageTable::text(553)}));
    const QVariantList ids = BaseQueries::column(QStringLiteral("SELECT ID FROM TTreeGroup WHERE Name = 'Hall'"));
    QCOMPARE(ids.size(), 1);
    // One channel was bound, so there is one cell: channel 100 in cell 0 with stream 1 from init.
    QCOMPARE(cellRows(QStringLiteral("WHERE GroupID = %1").arg(ids.first().toLongLong())),
             QStringList{QStringLiteral("%1 100 0 1").arg(ids.first().toLongLong())});
}

// Creates the application object that widgets need and runs the slots. The .moc file is included
// after it because a class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(tst_PreviewTreeList)
#include "tst_previewtreelist.moc"
