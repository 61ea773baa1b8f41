/*
 * Drives the live page in-process, with a hand-built recorder of eight channels in place of a
 * network device and plans put straight into the shared plan store. A test sets the plans, builds
 * a page, acts through its buttons, slots or the store's signal, and reads back the chooser, the
 * cells, the last notice and the global touringPlans map. Plans must be set before makePage(),
 * because the page fills its chooser while it is built and later follows planOPReq only. Tours are
 * stepped by calling OnTimeOut(), so no test waits for a dwell time. The store, the tree and the
 * map outlive each page, so init() and cleanup() reset them.
 */
#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "preview/grid/ktvideoscreen.h"
#include "preview/grid/previewvideoframe.h"
#include "preview/ktpreview.h"
#include "preview/ktpreviewui.h"
#include "preview/previewvideo/previewvideo.h"
#include "preview/views/ktcruiseplan.h"
#include "preview/views/ktcruiseplans.h"
#include "preview/views/kttreeitem.h"
#include "preview/views/kttreeviewmodel.h"
#include "preview/views/ktview.h"
#include "preview/views/previewtreelist.h"
#include "preview/views/touringplans.h"
#include "services/ktchannelright.h"
#include "services/ktcuruserright.h"
#include "storage/databasewrap.h"
#include "storage/ktuser.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_confirmbox.h"
#include "widgets/dialogs/widget_dialogbase.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/layouts/ktvideoscreenlayout.h"

#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "model/treefixture.h"
#include "previewvideotestdevice.h"
#include "support/basequeries.h"

#include <cstring>
#include <memory>

namespace {

constexpr qulonglong recorderId = 7;
constexpr qulonglong recorderGroup = 10;
// Channels 100..107 of the recorder.
constexpr qulonglong firstChannel = 100;
// The recorder's records, the tree rows and the user's rights are all built with this count, so a
// channel always has all three.
constexpr int channelCount = 8;
// An id with no channel in the tree, as a view keeps it after its channel was deleted.
constexpr qulonglong deletedChannel = 999;

// "name=id" per chooser item, the placeholder's id written as stored.
QStringList chooserItems(const KTXPComboBox *chooser)
{
    // The placeholder shows up as its text followed by "=-1", so one list comparison covers names,
    // ids and order.
    QStringList items;
    for (int i = 0; i < chooser->count(); ++i)
        items << chooser->itemText(i) + QLatin1Char('=') + chooser->itemData(i).toString();
    return items;
}

// Gives the entries in the map's ascending key order, with "+" on those being toured. Plan 3 idle
// and plan 8 touring give "3", "8+".
QStringList touringKeys()
{
    QStringList keys;
    for (auto it = touringPlans.constBegin(); it != touringPlans.constEnd(); ++it)
        keys << QString::number(it.key()) + (it.value() ? QStringLiteral("+") : QString());
    return keys;
}

} // namespace

// The live page's tour chooser, its tours and saved views: the chooser follows
// the plans, a tour steps through a plan's views for their dwell times and
// ends with the stop-all button, views open their channels in their cells and
// the grid's first page is saved as a view of the view list.
class tst_KTPreviewTour : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void chooserFilledFromPlans_data();
    void chooserFilledFromPlans();
    void chooserFollowsPlanChanges_data();
    void chooserFollowsPlanChanges();
    void tourStepsByDwellTimeAndWraps_data();
    void tourStepsByDwellTimeAndWraps();
    void stopAllEndsTheTour();
    void stopAllWhileAViewOpensWins();
    void tourButtonEndsARunningTour();
    void placeholderAsksThenStaysIdle();
    void planWithoutViewsStaysIdleSilently();
    void instantPlaybackRefusesTheTour();
    void viewOpensItsChannelsInTheirCells();
    void viewWithUnknownLayoutIsNotOpened();
    void viewListItemOpensOnDoubleClick();
    void saveViewTakesTheFirstPageOnly();
    void storedPlansReachTheChooser();

private:
    std::unique_ptr<KTPreview> makePage();
    // Plans replace the store's list: (id, name, views) each.
    void setPlans(const QList<KTCruisePlan *> &plans);
    // The plan belongs to the store object and takes over the given views. It reaches the chooser
    // only when passed to setPlans().
    KTCruisePlan *plan(qint64 id, const QString &name, const QList<KTView *> &views = {});
    // The view has no parent yet: pass it to plan() or hold it in a smart pointer. The map goes
    // from cell index to channel id and stream type.
    KTView *view(int screenIndex, int seconds, const QMap<qint64, ViewCellChannel> &cells = {});
    ktChannelData *channel(qulonglong id) const { return m_tree->findChannel(id); }
    // Returns 0 for an empty cell and for a cell the grid does not have, so callers need no range
    // check.
    static qulonglong channelIdIn(const KTVideoScreen *grid, int cell);
    static QString noticeText();
    static void markNotice();
    static QString spriteOf(const KTPreview *page);
    // Clicks the top-level group of the page's view list, as the operator
    // picks where a view from the live screen goes; the name dialog answers
    // name.
    static void pickTopGroup(KTPreview *page, const QString &name);
    // Hands item to the view list as the live screen's add-view does; the
    // stored view, null when the list did not keep it.
    static ktTreeItem *storeInList(KTPreview *page, ktTreeItem *item, const QString &name);
    static void doubleClickInList(KTPreview *page, ktTreeItem *item);

    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    std::unique_ptr<DeviceIteminfo> m_recorder;
    // Owned by the fixture, not by the recorder that points to it; cleanupTestCase() deletes it.
    PreviewVideoTestDevice *m_device = nullptr;
    // This and the plan store belong to the locator and must not be used after it is reset.
    ktTreeModel *m_tree = nullptr;
    KTCruisePlans *m_plans = nullptr;
};

void tst_KTPreviewTour::initTestCase()
{
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // noticeText() is empty when there is no popup, so a text missing from the language file could
    // make a notice check pass by accident.
    for (int id : {158, 312, 887, 1020, 1298})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);
    m_plans = Model_ServiceLocator::getCruisePlans();
    QVERIFY(m_plans != nullptr);

    // A recorder whose device object opens streams without a network.
    m_recorder = std::make_unique<DeviceIteminfo>(false);
    m_recorder->ID = recorderId;
    m_recorder->Name = QStringLiteral("NVR");
    m_recorder->m_DevKind = 3;
    m_recorder->m_LoginStatus = 1;
    m_recorder->m_PreviewNum = 16;
    m_recorder->m_IsHttps = 0;
    // The recorder uses this object as its connection, so opening a stream stays inside the test.
    m_device = new PreviewVideoTestDevice;
    m_recorder->m_conn = m_device;
    m_recorder->m_ParamWrap = new KTDevParamWrap(m_recorder.get());
    m_recorder->m_ParamWrap->m_IsApiDevice = true;
    for (int i = 0; i < channelCount; ++i) {
        auto *record = new KTDevParamWrap::ChannelRecord;
        // The record has no values of its own after new, so it is zeroed before the one field the
        // tests depend on is set.
        std::memset(record, 0, sizeof *record);
        record->connectStatus = 2;
        m_recorder->m_ParamWrap->m_ChannelList << record;
    }
    // Channels find their recorder by id through the lookup set below, so the recorder must be
    // registered under the same id the rows carry.
    TreeFixture::devices().insert(recorderId, m_recorder.get());
    ktChannelData::setDeviceLookup(&TreeFixture::findDevice);

    m_tree = Model_ServiceLocator::getTreeModel();
    QVERIFY(m_tree != nullptr);
    // For i = 0 this gives channel 100, "CH1", at recorder index 0, and for i = 7 channel 107,
    // "CH8", at index 7.
    QList<TreeFixture::ChannelRow> rows;
    for (int i = 0; i < channelCount; ++i)
        rows.append({firstChannel + qulonglong(i), QStringLiteral("CH%1").arg(i + 1), recorderGroup, recorderId,
                     qulonglong(i)});
    TreeFixture::load(*m_tree,
                      {{1, QStringLiteral("devices"), 0, 1},
                       {2, QStringLiteral("custom"), 0, 2},
                       {recorderGroup, QStringLiteral("NVR"), 1, 1}},
                      rows);
    QVERIFY(channel(firstChannel) != nullptr);
    // The views with a deleted channel depend on this id being unknown to the tree.
    QVERIFY(channel(deletedChannel) == nullptr);

    // An operator account that may watch and play back every channel.
    auto *user = new KTUser;
    user->ID = 12;
    user->Name = QStringLiteral("operator");
    user->Type = 1;
    // Returns the rights cache of the new user, which the loop below fills. Rights cached before
    // this call would belong to another user.
    KTCurUserRight *rights = Model_ServiceLocator::setCurrentUser(user);
    QVERIFY(rights != nullptr);
    for (int i = 0; i < channelCount; ++i) {
        const qint64 id = qint64(firstChannel) + i;
        auto *right = new KTChannelRight;
        right->init(12, id);
        right->LiveView = true;
        right->Playback = true;
        rights->cacheChannelRight(id, right);
    }
}

void tst_KTPreviewTour::init()
{
    deviceLoginMode = 0;
    // The map is global and keeps its entries when a page goes, so entries from an earlier test
    // would show up in touringKeys().
    touringPlans.clear();
    setPlans({});
    KTPreview::setDialogRunner(nullptr);
    // Opening or saving views changes the channels' stream type. The reset to 1 makes a later 0 a
    // result of the test itself.
    for (int i = 0; i < channelCount; ++i) {
        channel(firstChannel + qulonglong(i))->m_previewStatus = 1;
        channel(firstChannel + qulonglong(i))->m_streamType = 1;
    }
    // The view list starts from the template's one top-level group.
    QVERIFY(BaseQueries::run(QStringLiteral("DELETE FROM TTreeChannel")));
    // Group 1 has to stay, because pickTopGroup() looks it up by that id as the place for new
    // views.
    QVERIFY(BaseQueries::run(QStringLiteral("DELETE FROM TTreeGroup WHERE ID <> 1")));
    // Comes last, so the marker is the newest notice when the test begins.
    markNotice();
}

void tst_KTPreviewTour::cleanup()
{
    KTPreview::setDialogRunner(nullptr);
    // Deletes the test's plans, and their views with them, after the page that used them has gone.
    setPlans({});
    touringPlans.clear();
}

// The order matters: the user and the service objects go while the recorder still exists, because
// the tree's channels refer to it. Then the lookup is removed, and after that the recorder and its
// connection.
void tst_KTPreviewTour::cleanupTestCase()
{
    Model_ServiceLocator::setCurrentUser(nullptr);
    m_locator.reset();
    ktChannelData::setDeviceLookup(nullptr);
    TreeFixture::devices().clear();
    if (m_recorder) {
        // Detached first, so that the recorder's destructor cannot touch the connection, which is
        // deleted separately below.
        m_recorder->m_conn = nullptr;
        m_recorder.reset();
    }
    delete m_device;
    // Closed before the temporary folder is removed, which happens when the fixture itself is
    // destroyed.
    DataBaseWrap::closeDataBase(QStringLiteral("base"));
}

std::unique_ptr<KTPreview> tst_KTPreviewTour::makePage()
{
    auto page = std::make_unique<KTPreview>();
    page->resize(1024, 768);
    KTVideoScreen *grid = page->videoScreen();
    // Without a pause a view's channels are in their cells when the opening call returns, so tests
    // can check them directly.
    grid->setViewChannelPause(0);
    // Several tests fill cells 0 to 3 before any view is opened, so these cells must exist from
    // the start.
    while (grid->cells().size() < 4)
        grid->createCell(false);
    return page;
}

// Deletes the old plans and takes over the new ones without sending a signal. A page built earlier
// is not told of the change, and pointers to earlier plans are invalid afterwards.
void tst_KTPreviewTour::setPlans(const QList<KTCruisePlan *> &plans)
{
    qDeleteAll(m_plans->plans);
    m_plans->plans = plans;
}

KTCruisePlan *tst_KTPreviewTour::plan(qint64 id, const QString &name, const QList<KTView *> &views)
{
    auto *record = new KTCruisePlan(m_plans);
    record->ID = id;
    record->Name = name;
    for (KTView *v : views) {
        // As a child of the plan the view is deleted with it, so setPlans() frees both.
        v->setParent(record);
        v->CruisePlanID = id;
        record->views << v;
    }
    return record;
}

KTView *tst_KTPreviewTour::view(int screenIndex, int seconds, const QMap<qint64, ViewCellChannel> &cells)
{
    auto *record = new KTView;
    record->ScreenIndex = screenIndex;
    record->Time = seconds;
    record->cells = cells;
    return record;
}

qulonglong tst_KTPreviewTour::channelIdIn(const KTVideoScreen *grid, int cell)
{
    // The range is tested before the cell is read, because the number of cells depends on what was
    // opened before.
    if (cell < 0 || cell >= grid->cells().size() || grid->cells().at(cell)->channel() == nullptr)
        return 0;
    return grid->cells().at(cell)->channel()->id();
}

QString tst_KTPreviewTour::noticeText()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

void tst_KTPreviewTour::markNotice()
{
    // Tests also call this halfway through, to tell a new notice from an earlier one with the same
    // text.
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-- marker --"), NoticeKind::Information);
}

QString tst_KTPreviewTour::spriteOf(const KTPreview *page)
{
    // Keeps only the file's base name, so the checks do not depend on the skin folder or the image
    // type.
    return QFileInfo(page->ui()->m_pBtnAutoSwitchScreen->stateImage()).completeBaseName();
}

void tst_KTPreviewTour::pickTopGroup(KTPreview *page, const QString &name)
{
    previewtreelist *list = page->ui()->m_pListView;
    // The name is captured by value because the list keeps this runner after the function has
    // returned. Returning true stands for a confirmed name dialog.
    list->setNameRunner([name](int, const QString &, qint64, QString &answer) {
        answer = name;
        return true;
    });
    ktTreeViewModel *model = list->treeModel();
    // Emitting the signal replaces a mouse click, which would need a visible list and screen
    // positions.
    emit list->clicked(model->indexOf(model->findItem(1)));
}

ktTreeItem *tst_KTPreviewTour::storeInList(KTPreview *page, ktTreeItem *item, const QString &name)
{
    pickTopGroup(page, name);
    // The list may delete an item it does not keep. The guarded pointer then turns null, so
    // callers can test the result instead of holding a dangling pointer.
    QPointer<ktTreeItem> kept = item;
    page->ui()->m_pListView->addoralter(item, 2);
    return kept.data();
}

void tst_KTPreviewTour::doubleClickInList(KTPreview *page, ktTreeItem *item)
{
    previewtreelist *list = page->ui()->m_pListView;
    emit list->doubleClicked(list->treeModel()->indexOf(item));
}

void tst_KTPreviewTour::chooserFilledFromPlans_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("touring");
    QTest::newRow("no plan: the placeholder")
        << QStringList() << QStringList{LanguageTable::text(158) + QStringLiteral("=-1")} << QStringList();
    // The chooser keeps the list's order, 5 before 2, while the touring entries come back sorted
    // by id, 2 before 5.
    QTest::newRow("plans in list order, each entered as not touring")
        << QStringList{QStringLiteral("5:Night"), QStringLiteral("2:Day")}
        << QStringList{QStringLiteral("Night=5"), QStringLiteral("Day=2")}
        << QStringList{QStringLiteral("2"), QStringLiteral("5")};
}

void tst_KTPreviewTour::chooserFilledFromPlans()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, items);
    QFETCH(QStringList, touring);
    QList<KTCruisePlan *> plans;
    // "5:Night" is split at the first colon into id 5 and name "Night".
    for (const QString &entry : names)
        plans << plan(entry.section(QLatin1Char(':'), 0, 0).toLongLong(), entry.section(QLatin1Char(':'), 1));
    setPlans(plans);
    auto page = makePage();
    KTXPComboBox *chooser = page->ui()->m_pComSwitch;
    QCOMPARE(chooserItems(chooser), items);
    QCOMPARE(touringKeys(), touring);
    // Besides its value, the type of the stored id tells the two cases apart: the placeholder's -1
    // is an int and a plan's id is a 64-bit number.
    if (names.isEmpty())
        QCOMPARE(chooser->itemData(0).type(), QVariant::Int);
    else
        QCOMPARE(chooser->itemData(0).type(), QVariant::LongLong);
}

// In the operations 0 adds, 1 renames and 2 deletes a plan. Removing a plan leaves its touring
// entry in place, and the entry with the smallest id goes only when an added plan replaces the
// placeholder.
void tst_KTPreviewTour::chooserFollowsPlanChanges_data()
{
    // Operations "op:id:name" as the store announces them; touring entries
    // before the first operation; then the chooser and the entries.
    QTest::addColumn<QStringList>("initial");
    QTest::addColumn<QList<qint64>>("entriesBefore");
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("touring");
    const QString placeholder = LanguageTable::text(158) + QStringLiteral("=-1");

    QTest::newRow("added plan appended")
        << QStringList{QStringLiteral("1:A")} << QList<qint64>() << QStringList{QStringLiteral("0:5:E")}
        << QStringList{QStringLiteral("A=1"), QStringLiteral("E=5")} << QStringList{QStringLiteral("1"), QStringLiteral("5")};
    // The entries are 3 and 7 when plan 9 arrives on the placeholder. The smallest, 3, is dropped
    // and 9 is added, which leaves 7 and 9.
    QTest::newRow("added plan replaces the placeholder and the smallest entry")
        << QStringList() << QList<qint64>{7, 3} << QStringList{QStringLiteral("0:9:N")}
        << QStringList{QStringLiteral("N=9")} << QStringList{QStringLiteral("7"), QStringLiteral("9")};
    // Id 1 is also the beginning of 11, so a search by partial text could rename the wrong item.
    QTest::newRow("renamed by its exact id")
        << QStringList{QStringLiteral("1:A"), QStringLiteral("11:B")} << QList<qint64>()
        << QStringList{QStringLiteral("1:1:Z")} << QStringList{QStringLiteral("Z=1"), QStringLiteral("B=11")}
        << QStringList{QStringLiteral("1"), QStringLiteral("11")};
    QTest::newRow("rename of a plan not listed changes nothing")
        << QStringList{QStringLiteral("1:A")} << QList<qint64>() << QStringList{QStringLiteral("1:4:Z")}
        << QStringList{QStringLiteral("A=1")} << QStringList{QStringLiteral("1")};
    QTest::newRow("deleted plan removed, its entry kept")
        << QStringList{QStringLiteral("1:A"), QStringLiteral("2:B")} << QList<qint64>()
        << QStringList{QStringLiteral("2:1:")} << QStringList{QStringLiteral("B=2")}
        << QStringList{QStringLiteral("1"), QStringLiteral("2")};
    QTest::newRow("deleting the only plan brings the placeholder back")
        << QStringList{QStringLiteral("1:A")} << QList<qint64>() << QStringList{QStringLiteral("2:1:")}
        << QStringList{placeholder} << QStringList{QStringLiteral("1")};
    // Deleting plan 1 brings the placeholder back but keeps entry 1. Adding plan 4 then replaces
    // the placeholder, and entry 1, now the smallest, goes with it.
    QTest::newRow("delete, then add: placeholder and smallest entry go")
        << QStringList{QStringLiteral("1:A")} << QList<qint64>()
        << QStringList{QStringLiteral("2:1:"), QStringLiteral("0:4:D")} << QStringList{QStringLiteral("D=4")}
        << QStringList{QStringLiteral("4")};
}

void tst_KTPreviewTour::chooserFollowsPlanChanges()
{
    QFETCH(QStringList, initial);
    QFETCH(QList<qint64>, entriesBefore);
    QFETCH(QStringList, ops);
    QFETCH(QStringList, items);
    QFETCH(QStringList, touring);
    QList<KTCruisePlan *> plans;
    for (const QString &entry : initial)
        plans << plan(entry.section(QLatin1Char(':'), 0, 0).toLongLong(), entry.section(QLatin1Char(':'), 1));
    setPlans(plans);
    auto page = makePage();
    // Inserted after the page is built, so these entries add to whatever the first fill of the
    // chooser left.
    for (qint64 id : entriesBefore)
        touringPlans.insert(id, false);
    for (const QString &op : ops) {
        // Only the signal is sent and the store's list stays as it was, so the chooser has to
        // follow the signal's arguments. A delete carries an empty name.
        emit m_plans->planOPReq(op.section(QLatin1Char(':'), 1, 1).toLongLong(), op.section(QLatin1Char(':'), 2),
                                op.section(QLatin1Char(':'), 0, 0).toInt());
    }
    QCOMPARE(chooserItems(page->ui()->m_pComSwitch), items);
    QCOMPARE(touringKeys(), touring);
}

void tst_KTPreviewTour::tourStepsByDwellTimeAndWraps_data()
{
    // Views as "layout/seconds"; then per shown step the page's layout and
    // the timer's interval, from the start over the following steps.
    QTest::addColumn<QStringList>("views");
    QTest::addColumn<QList<int>>("layouts");
    QTest::addColumn<QList<int>>("intervals");
    QTest::addColumn<bool>("notice");
    // The first value is the state right after the start and each further one follows a timeout.
    // Three views and five values therefore cover the wrap from the third view back to the first
    // and second.
    QTest::newRow("10/20/10 s, then the first again")
        << QStringList{QStringLiteral("4/10"), QStringLiteral("10/20"), QStringLiteral("0/10")}
        << QList<int>{4, 10, 0, 4, 10} << QList<int>{10000, 20000, 10000, 10000, 20000} << false;
    // Dwell times 0 and -5 both become 10000 ms, while 3 is kept as 3000 ms, so a short positive
    // time is not raised to the default.
    QTest::newRow("dwell 0 or less runs as 10 s")
        << QStringList{QStringLiteral("4/0"), QStringLiteral("10/-5"), QStringLiteral("0/3")}
        << QList<int>{4, 10, 0, 4} << QList<int>{10000, 10000, 3000, 10000} << false;
    // Layouts 26 and -1 are passed over within one step: from layout 4 the next timeout lands on
    // 10, whose 30 s then apply. The skipped views' 20 s never reach the timer.
    QTest::newRow("a view with a layout outside the list is skipped")
        << QStringList{QStringLiteral("4/10"), QStringLiteral("26/20"), QStringLiteral("-1/20"), QStringLiteral("10/30")}
        << QList<int>{4, 10, 4, 10} << QList<int>{10000, 30000, 10000, 30000} << true;
    // With 99 skipped, one usable view is left. Each timeout goes past 99 and opens layout 10
    // again, so the tour keeps running on a single view.
    QTest::newRow("a first view outside the list: the tour starts with the next")
        << QStringList{QStringLiteral("99/10"), QStringLiteral("10/30")} << QList<int>{10, 10, 10}
        << QList<int>{30000, 30000, 30000} << true;
}

void tst_KTPreviewTour::tourStepsByDwellTimeAndWraps()
{
    QFETCH(QStringList, views);
    QFETCH(QList<int>, layouts);
    QFETCH(QList<int>, intervals);
    QFETCH(bool, notice);
    QList<KTView *> records;
    for (const QString &entry : views) {
        // Each view puts the same channel in cell 0, so the loop below can check that the view's
        // channels were opened whatever its layout.
        records << view(entry.section(QLatin1Char('/'), 0, 0).toInt(), entry.section(QLatin1Char('/'), 1).toInt(),
                        {{0, {firstChannel, 1}}});
    }
    // The plan to be toured is second in the list, so a tour that took the first plan instead of
    // the selected one would be noticed.
    setPlans({plan(3, QStringLiteral("Other")), plan(8, QStringLiteral("Round"), records)});
    auto page = makePage();
    page->ui()->m_pComSwitch->setCurrentIndex(1);
    // None of the tested views uses layout 1, so the first check proves that starting the tour
    // changed the layout.
    page->switchScreenLayout(1);

    page->ui()->m_pBtnAutoSwitchScreen->click();
    QVERIFY(page->isTouring());
    QVERIFY(!page->ui()->m_pComSwitch->isEnabled());
    QCOMPARE(spriteOf(page.get()), QStringLiteral("TourStop"));
    // Only the selected plan is marked as touring; plan 3 keeps its idle entry.
    QCOMPARE(touringKeys(), (QStringList{QStringLiteral("3"), QStringLiteral("8+")}));
    QTimer *timer = page->tourTimer();
    // Step 0 checks the view opened by the click itself, and only later steps call the timeout
    // slot.
    for (int step = 0; step < layouts.size(); ++step) {
        if (step > 0)
            page->OnTimeOut();
        QVERIFY2(timer->isActive(), qPrintable(QString::number(step)));
        QCOMPARE(page->layoutIndex(), layouts.at(step));
        QCOMPARE(timer->interval(), intervals.at(step));
        QCOMPARE(channelIdIn(page->videoScreen(), 0), firstChannel);
    }
    // Compared as a yes or no, so a notice that appears without being expected fails as well as a
    // missing one.
    QCOMPARE(noticeText() == LanguageTable::text(1020), notice);
    QVERIFY(page->isTouring());
}

void tst_KTPreviewTour::stopAllEndsTheTour()
{
    setPlans({plan(4, QStringLiteral("Round"), {view(4, 10, {{1, {firstChannel, 1}}})})});
    auto page = makePage();
    page->ui()->m_pBtnAutoSwitchScreen->click();
    QVERIFY(page->isTouring());
    QVERIFY(page->tourTimer()->isActive());
    QCOMPARE(channelIdIn(page->videoScreen(), 1), firstChannel);

    // A new name reaches the chooser; the tour runs on.
    emit m_plans->planOPReq(4, QStringLiteral("Renamed"), 1);
    QCOMPARE(page->ui()->m_pComSwitch->currentText(), QStringLiteral("Renamed"));
    QVERIFY(page->isTouring());
    QVERIFY(page->tourTimer()->isActive());
    QVERIFY(isPlanTouring(4));

    page->ui()->m_pBtnStopAll->click();
    QVERIFY(!page->isTouring());
    QVERIFY(!page->tourTimer()->isActive());
    QVERIFY(page->ui()->m_pComSwitch->isEnabled());
    QCOMPARE(spriteOf(page.get()), QStringLiteral("auto-switch-screen"));
    // The entry stays in the map without its "+": ending a tour marks the plan idle and does not
    // remove it.
    QCOMPARE(touringKeys(), QStringList{QStringLiteral("4")});
    QCOMPARE(channelIdIn(page->videoScreen(), 1), qulonglong(0));
}

// Emptying the cells for the next view lets the event loop run; a stop of
// all cells that comes then is the operator's last word: the view that was
// being opened does not open afterwards, and the tour stays ended.
void tst_KTPreviewTour::stopAllWhileAViewOpensWins()
{
    // The second view has another layout and another channel than the first, so any part of it
    // that still opened would be visible below.
    setPlans({plan(4, QStringLiteral("Round"),
                   {view(4, 10, {{1, {firstChannel, 1}}}), view(1, 10, {{0, {firstChannel + 2, 1}}})})});
    auto page = makePage();
    page->ui()->m_pBtnAutoSwitchScreen->click();
    QVERIFY(page->isTouring());
    QCOMPARE(channelIdIn(page->videoScreen(), 1), firstChannel);

    // Queued, so the click is not handled here but when OnTimeOut() lets the event loop run while
    // it empties the cells. A direct click would end the tour before the step began and test
    // nothing.
    QMetaObject::invokeMethod(page->ui()->m_pBtnStopAll, "click", Qt::QueuedConnection);
    page->OnTimeOut();
    QVERIFY(!page->isTouring());
    QVERIFY(!page->tourTimer()->isActive());
    QVERIFY(page->ui()->m_pComSwitch->isEnabled());
    for (const PreviewVideoFrame *cell : page->videoScreen()->cells())
        QCOMPARE(cell->channel(), nullptr);
    // Still the first view's layout 4. A step that went on after the stop would have switched to
    // layout 1.
    QCOMPARE(page->layoutIndex(), 4);
}

void tst_KTPreviewTour::tourButtonEndsARunningTour()
{
    // Views without channels are enough for a tour; only a plan without views is not started.
    setPlans({plan(4, QStringLiteral("Round"), {view(4, 10), view(1, 10)})});
    auto page = makePage();
    page->ui()->m_pBtnAutoSwitchScreen->click();
    QVERIFY(isPlanTouring(4));
    // A second click on the same button takes the running tour as something to stop, and the
    // chooser is free again afterwards.
    page->ui()->m_pBtnAutoSwitchScreen->click();
    QVERIFY(!page->isTouring());
    QVERIFY(!isPlanTouring(4));
    QVERIFY(!page->tourTimer()->isActive());
    QVERIFY(page->ui()->m_pComSwitch->isEnabled());
    QCOMPARE(spriteOf(page.get()), QStringLiteral("auto-switch-screen"));
}

void tst_KTPreviewTour::placeholderAsksThenStaysIdle()
{
    // No plans are set, so the chooser holds only the placeholder when the button is clicked.
    auto page = makePage();
    QStringList asked;
    bool touringWhileAsked = false;
    // The runner refers to local variables of this test, so it must not outlive it; cleanup()
    // removes it.
    KTPreview::setDialogRunner([&](QWidget *content, const QString &title) {
        auto *box = qobject_cast<Widget_ConfirmBox *>(content);
        asked << title << (box != nullptr && box->checkBox()->isHidden() ? QStringLiteral("no box") : QString());
        for (QLabel *label : content->findChildren<QLabel *>()) {
            if (label->text() == LanguageTable::text(887))
                asked << QStringLiteral("887");
        }
        // Taken while the dialog is open: the page already counts as touring with the chooser
        // locked, and so it has to undo both when the dialog is cancelled.
        touringWhileAsked = page->isTouring() && !page->ui()->m_pComSwitch->isEnabled();
        return int(ResultCancelled);
    });
    page->ui()->m_pBtnAutoSwitchScreen->click();
    QCOMPARE(asked, (QStringList{LanguageTable::text(312), QStringLiteral("no box"), QStringLiteral("887")}));
    QVERIFY(touringWhileAsked);
    QVERIFY(!page->isTouring());
    QVERIFY(page->ui()->m_pComSwitch->isEnabled());
    QVERIFY(!page->tourTimer()->isActive());
    QCOMPARE(spriteOf(page.get()), QStringLiteral("auto-switch-screen"));
    // The placeholder's id -1 must not become an entry in the map.
    QVERIFY(touringPlans.isEmpty());
}

void tst_KTPreviewTour::planWithoutViewsStaysIdleSilently()
{
    // The chooser holds a real plan here and no placeholder, which is why the page has nothing to
    // ask.
    setPlans({plan(6, QStringLiteral("Empty"))});
    auto page = makePage();
    // Counts the dialogs instead of failing inside the runner, so the page can finish its click
    // before the check.
    int asked = 0;
    KTPreview::setDialogRunner([&](QWidget *, const QString &) {
        ++asked;
        return int(ResultConfirmed);
    });
    page->ui()->m_pBtnAutoSwitchScreen->click();
    QCOMPARE(asked, 0);
    QCOMPARE(noticeText(), QStringLiteral("-- marker --"));
    QVERIFY(!page->isTouring());
    QVERIFY(!isPlanTouring(6));
    QVERIFY(page->ui()->m_pComSwitch->isEnabled());
}

void tst_KTPreviewTour::instantPlaybackRefusesTheTour()
{
    setPlans({plan(4, QStringLiteral("Round"), {view(4, 10, {{0, {firstChannel + 1, 1}}})})});
    auto page = makePage();
    page->show();
    KTVideoScreen *grid = page->videoScreen();
    // Cell 2 gets a channel first, because instant playback plays back the channel of its cell.
    grid->cells().at(2)->setChannel(channel(firstChannel), true);
    grid->cells().at(2)->openInstantPlayback();
    QVERIFY(grid->showsInstantPlayback());

    // Marked again, so the notice checked below can only come from the click on the tour button.
    markNotice();
    page->ui()->m_pBtnAutoSwitchScreen->click();
    QCOMPARE(noticeText(), LanguageTable::text(1298));
    QVERIFY(!page->isTouring());
    QVERIFY(!isPlanTouring(4));
    QVERIFY(page->ui()->m_pComSwitch->isEnabled());
    QCOMPARE(spriteOf(page.get()), QStringLiteral("auto-switch-screen"));
    // The plan's view would have put channel 101 in cell 0. An empty cell shows that the tour was
    // refused before anything was opened.
    QCOMPARE(channelIdIn(grid, 0), qulonglong(0));
    QVERIFY(grid->showsInstantPlayback());
}

void tst_KTPreviewTour::viewOpensItsChannelsInTheirCells()
{
    auto page = makePage();
    KTVideoScreen *grid = page->videoScreen();
    // What the grid showed before, also a channel the view shows again.
    grid->cells().at(0)->setChannel(channel(firstChannel + 4), true);
    // The view lists this channel again in the same cell 1 and also in cell 6, so the old picture
    // must go even where the view names its cell.
    grid->cells().at(1)->setChannel(channel(firstChannel), true);
    QCOMPARE(channelIdIn(grid, 1), firstChannel);

    // Channel 100 in cells 1 and 6, main stream in the later; a deleted
    // channel in cell 3.
    std::unique_ptr<KTView> record(view(10, 10,
                                        {{1, {firstChannel, 1}},
                                         {2, {firstChannel + 2, 0}},
                                         {3, {deletedChannel, 1}},
                                         {6, {firstChannel, 0}}}));
    // Calls the slot directly, as a request to open a view would, and leaves the record with the
    // test.
    page->OnSwitchScreenViewRsp(record.get());
    QCOMPARE(page->layoutIndex(), 10);
    QCOMPARE(channelIdIn(grid, 0), qulonglong(0));
    // Channel 100 is listed for cells 1 and 6 and ends up in the later one only, since a channel
    // is shown in one cell at a time.
    QCOMPARE(channelIdIn(grid, 1), qulonglong(0));
    QCOMPARE(channelIdIn(grid, 2), firstChannel + 2);
    QCOMPARE(channelIdIn(grid, 3), qulonglong(0));
    QCOMPARE(channelIdIn(grid, 6), firstChannel);
    // Counts over the whole grid: cells 2 and 6 hold a channel. A third would mean that the
    // deleted channel or an old picture had kept a cell.
    int occupied = 0;
    for (const PreviewVideoFrame *cell : grid->cells())
        occupied += cell->channel() != nullptr ? 1 : 0;
    QCOMPARE(occupied, 2);
    // init() set this to 1, so the 0 comes from the entry for cell 6, not from the one for cell 1.
    QCOMPARE(channel(firstChannel)->streamType(), qulonglong(0));
    QCOMPARE(channel(firstChannel + 2)->streamType(), qulonglong(0));
}

void tst_KTPreviewTour::viewWithUnknownLayoutIsNotOpened()
{
    auto page = makePage();
    KTVideoScreen *grid = page->videoScreen();
    // This channel must survive each refusal: the layout has to be checked before the grid is
    // emptied for the view.
    grid->cells().at(0)->setChannel(channel(firstChannel + 4), true);
    for (int layout : {26, -1, 1000}) {
        std::unique_ptr<KTView> record(view(layout, 10, {{1, {firstChannel, 1}}}));
        markNotice();
        page->OnSwitchScreenViewRsp(record.get());
        QCOMPARE(noticeText(), LanguageTable::text(1020));
        // The page's layout after it was built, as no test step has switched it.
        QCOMPARE(page->layoutIndex(), 1);
        QCOMPARE(channelIdIn(grid, 0), firstChannel + 4);
        QCOMPARE(channelIdIn(grid, 1), qulonglong(0));

        // The same layout is now tried through the view list, which opens views on another path
        // and needs the same check.
        auto *item = new ktTreeItem;
        item->ScreenIndex = layout;
        item->cells = record->cells;
        ktTreeItem *stored = storeInList(page.get(), item, QStringLiteral("Layout%1").arg(layout + 1));
        // The list stores the view in spite of its layout. The refusal comes only when it is
        // opened.
        QVERIFY(stored != nullptr);
        // The direct call above left the same notice 1020, so without a fresh marker the next
        // check would pass on the old one.
        markNotice();
        doubleClickInList(page.get(), stored);
        QCOMPARE(noticeText(), LanguageTable::text(1020));
        QCOMPARE(channelIdIn(grid, 0), firstChannel + 4);
        QCOMPARE(channelIdIn(grid, 1), qulonglong(0));
    }
}

void tst_KTPreviewTour::viewListItemOpensOnDoubleClick()
{
    auto page = makePage();
    KTVideoScreen *grid = page->videoScreen();
    grid->cells().at(0)->setChannel(channel(firstChannel + 4), true);
    auto *item = new ktTreeItem;
    item->ScreenIndex = 4;
    // Channel 103 is listed twice, for cell 3 with stream 0 and cell 5 with stream 1. The later
    // cell wins, so cell 3 stays empty and the stream type ends as 1. The deleted channel in cell
    // 7 is passed over.
    item->cells = {{3, {firstChannel + 3, 0}}, {5, {firstChannel + 3, 1}}, {7, {deletedChannel, 0}}};
    ktTreeItem *stored = storeInList(page.get(), item, QStringLiteral("Hall"));
    QVERIFY(stored != nullptr);
    doubleClickInList(page.get(), stored);
    QCOMPARE(page->layoutIndex(), 4);
    QCOMPARE(channelIdIn(grid, 0), qulonglong(0));
    QCOMPARE(channelIdIn(grid, 3), qulonglong(0));
    QCOMPARE(channelIdIn(grid, 5), firstChannel + 3);
    QCOMPARE(channel(firstChannel + 3)->streamType(), qulonglong(1));
}

void tst_KTPreviewTour::saveViewTakesTheFirstPageOnly()
{
    auto page = makePage();
    page->switchScreenLayout(1);
    KTVideoScreen *grid = page->videoScreen();
    // Four windows make cells 0 to 3 the first page, which decides what is saved below.
    QCOMPARE(grid->displayedLayout()->windowCount(), 4);
    // Cells 4 to 7 form a second page, so cell 6 can hold a channel that is not on the first.
    while (grid->cells().size() < 8)
        grid->createCell(false);
    // Two different stream types among the saved channels show that each cell stores its own
    // channel's value.
    channel(firstChannel + 1)->m_streamType = 0;
    grid->cells().at(0)->setChannel(channel(firstChannel + 1), true);
    grid->cells().at(3)->setChannel(channel(firstChannel + 2), true);
    grid->cells().at(6)->setChannel(channel(firstChannel + 5), true);
    ktTreeItem *group = page->ui()->m_pListView->treeModel()->findItem(1);
    QVERIFY(group != nullptr);
    QCOMPARE(group->childCount(), 0);

    // Has to come before the click, because saving asks the list where the view goes and what it
    // is called.
    pickTopGroup(page.get(), QStringLiteral("Entrance"));
    page->ui()->m_pBtnSaveView->click();
    QCOMPARE(group->childCount(), 1);
    const ktTreeItem *saved = group->child(0);
    QCOMPARE(saved->Name, QStringLiteral("Entrance"));
    QCOMPARE(saved->type, 0);
    QCOMPARE(saved->ScreenIndex, 1);
    // The keys are cell positions, so the gap between 0 and 3 is kept; the channel in cell 6 is
    // left out.
    QCOMPARE(saved->cells.keys(), (QList<qint64>{0, 3}));
    QCOMPARE(saved->cells.value(0).channelId, firstChannel + 1);
    QCOMPARE(saved->cells.value(0).streamType, channel(firstChannel + 1)->streamType());
    QCOMPARE(saved->cells.value(3).channelId, firstChannel + 2);
    const QString id = QString::number(saved->ID);
    // Reads the row back as "parent layout type", so "1 1 0" means group 1, layout 1 and type 0.
    // This shows the view was written to the database and not only added to the tree.
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT ParentID || ' ' || ScreenIndex || ' ' || type FROM "
                                                "TTreeGroup WHERE Name = 'Entrance'")),
             QVariantList{QStringLiteral("1 1 0")});
    // One row per occupied cell, each pointing to the saved view's id. The rows come in the order
    // in which the cells were stored.
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT GroupID || ' ' || ChID || ' ' || VideoIndex || ' ' || "
                                                "ChStream FROM TTreeChannel ORDER BY ID")),
             (QVariantList{id + QStringLiteral(" 101 0 ") + QString::number(channel(firstChannel + 1)->streamType()),
                           id + QStringLiteral(" 102 3 ") + QString::number(channel(firstChannel + 2)->streamType())}));
}

void tst_KTPreviewTour::storedPlansReachTheChooser()
{
    // The plans as start-up reads them from the database: the default plan.
    QList<KTCruisePlan *> stored;
    {
        // A separate store object reads the database again, because init() has emptied the list of
        // the shared one.
        KTCruisePlans loaded;
        stored = loaded.plans;
        loaded.plans.clear();
    }
    QCOMPARE(stored.size(), 1);
    for (KTCruisePlan *record : stored)
        record->setParent(m_plans);
    setPlans(stored);
    const qint64 defaultId = stored.first()->ID;
    auto page = makePage();
    KTXPComboBox *chooser = page->ui()->m_pComSwitch;
    // The default plan's name is text 274 with "0" added, here followed by "=" and its id.
    QCOMPARE(chooserItems(chooser),
             QStringList{LanguageTable::text(274) + QStringLiteral("0=") + QString::number(defaultId)});

    auto *night = new KTCruisePlan(m_plans);
    night->Name = QStringLiteral("Night");
    // The store assigns the id and announces the plan itself, so the existing page gets its second
    // item without a signal from the test.
    QVERIFY(m_plans->addPlan(night));
    QVERIFY(night->ID > defaultId);
    // Kept as text, so the checks after deletePlan() do not have to touch the record.
    const QString nightId = QString::number(night->ID);
    QCOMPARE(chooser->count(), 2);
    QCOMPARE(chooserItems(chooser).last(), QStringLiteral("Night=") + nightId);
    // Selects the new plan, so the check after the rename can show that the selection survives it.
    chooser->setCurrentIndex(1);

    night->Name = QStringLiteral("Late");
    QVERIFY(m_plans->renamePlan(night));
    QCOMPARE(chooserItems(chooser).last(), QStringLiteral("Late=") + nightId);
    QCOMPARE(chooser->currentIndex(), 1);
    // The rename must reach the table as well as the chooser, or the old name would be back at the
    // next start.
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT Name FROM TCruisePlan WHERE ID = ") + nightId),
             QVariantList{QStringLiteral("Late")});

    m_plans->deletePlan(night->ID);
    QCOMPARE(chooserItems(chooser).size(), 1);
    QCOMPARE(chooser->itemData(0).toLongLong(), defaultId);
    // The touring entry stays although the plan is gone from both the chooser and the table, just
    // as when the signal is sent by hand.
    QVERIFY(touringPlans.contains(nightId.toLongLong()));
    QVERIFY(BaseQueries::column(QStringLiteral("SELECT ID FROM TCruisePlan WHERE ID = ") + nightId).isEmpty());
}

QTEST_MAIN(tst_KTPreviewTour)
#include "tst_ktpreviewtour.moc"
