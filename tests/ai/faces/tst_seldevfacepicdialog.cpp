// The device face picture picker against a simulated AI recorder on the HTTP
// route: snapshots of a day and the faces of a group page 30 at a time, with
// the pictures of devsim's records on the tiles; the day buttons and the
// channel pop-up change what is searched; picked pictures gather in the strip
// and come back in display order; typed page numbers, however large, give a
// page or a notice; a refused, dropped, garbled or timed-out request ends
// the waiting dialog at once.
#include "ai/faces/faceoperateobj.h"
#include "ai/faces/facepageflags.h"
#include "ai/faces/ktfaceimagewidget.h"
#include "ai/faces/ktsearchpicwidget.h"
#include "ai/faces/seldevfacepicdialog.h"
#include "ai/library/ktpicselwidget.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "comm/devicewatch.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/waitingdialog.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/inputs/ktdatetimeedit.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/inputs/selchannelwidget.h"
#include "widgets/tables/kttreeview.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

#include "model/treefixture.h"
#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/facepicturecode.h"
#include "support/testtimescale.h"

namespace SelDevFacePicTest {

// Shared by the simulated recorder's user and the session that logs in, so the two cannot drift
// apart.
const char password[] = "Picker#2051";
const int waitMs = TestTimeScale::ms(20000);
// Ties the session to its channels: the session gets it as ID, the device map uses it as key and
// each channel row of the tree names it.
const qulonglong deviceId = 31;
// Snapshots: 12 an hour on channels 1 and 2 over 08:00-12:00 of today and
// yesterday, so 48 a channel and day.
const int perChannelAndDay = 48;
// Faces: 32 in group 1, 5 in group 2, 3 in group 3.
const QList<int> facesPerGroup{32, 5, 3};
// The groups' ids on the device; the third passes 32 bits.
const QList<qint64> groupIds{1, 2, 5000000000LL};

// Face ids run on across the groups: 1 to 32 in the first, 33 to 37 in the second and 38 to 40 in
// the third. The group test relies on these ranges and on the names "Person <id>".
QJsonObject recorder()
{
    QJsonArray faces;
    int id = 1;
    // Groups count from 1 while the two lists count from 0, hence group - 1. The group id is
    // passed as a double, which holds 5000000000 exactly.
    for (int group = 1; group <= facesPerGroup.size(); ++group) {
        for (int n = 0; n < facesPerGroup.at(group - 1); ++n, ++id)
            faces.append(QJsonObject{{"Id", id},
                                     {"GrpId", double(groupIds.at(group - 1))},
                                     {"Name", QStringLiteral("Person %1").arg(id)}});
    }
    // No objects are generated, so each snapshot is a face and the totals of the tests depend on
    // per_hour alone.
    const QJsonObject ai{
        {"groups", QJsonArray{QJsonObject{{"Id", 1}, {"Name", "Staff"}, {"Policy", 0}},
                              QJsonObject{{"Id", 2}, {"Name", "Visitors"}, {"Policy", 1}},
                              QJsonObject{{"Id", double(groupIds.at(2))}, {"Name", "Barred"}, {"Policy", 2}}}},
        {"faces", faces},
        {"snapshots", QJsonObject{{"per_hour", 12}, {"objects_per_hour", 0}, {"matched_percent", 40},
                                  {"channels", QJsonArray{1, 2}}}}};
    // Four recorded hours at 12 snapshots each give the 48 a channel and day in perChannelAndDay.
    // Changing the span, the days or the channels changes the expected page counts too.
    const QJsonObject recordings{
        {"days", QJsonArray{0, 1}},
        {"channels", QJsonArray{1, 2}},
        {"spans", QJsonArray{QJsonObject{{"begin", "08:00:00"}, {"end", "12:00:00"}, {"type", 1},
                                         {"file_seconds", 3600}}}}};
    return QJsonObject{{"id", "api"},
                       {"name", "Gate NVR"},
                       {"class", "nvr"},
                       {"channels", 4},
                       {"ai", ai},
                       {"recordings", QJsonArray{recordings}},
                       {"device_info", QJsonObject{{"support_face_config", true}}},
                       {"users", QJsonArray{DevsimProcess::user("admin", password)}}};
}

// What devsim's snapshot ids say: the day's low ten bits of its Julian day
// and the channel (from 1).
int dayBitsOf(qint64 uuid)
{
    // Bits 26 to 35 of the id. Ten bits repeat after 1024 days, far more than the ranges searched
    // here span, so two days of a test cannot be mistaken for each other.
    return int((uuid >> 26) & 0x3ff);
}
int channelOf(qint64 uuid)
{
    // Bits 12 to 19 of the id. The result counts from 1, while the channels in requests and in the
    // pop-up count from 0: requested channel 0 comes back as 1 here.
    return int((uuid >> 12) & 0xff);
}
int dayBits(const QDate &day)
{
    // Reduces a date to the same ten bits that dayBitsOf takes from an id, so that the two can be
    // compared.
    return int(day.toJulianDay() & 0x3ff);
}

// The record id every tile's picture codes, in display order; {} when a
// tile's picture does not read back as kind.
QList<qint64> tileCodes(KTSearchPicWidget *grid, int kind)
{
    // A single unreadable picture, or one of the wrong kind, empties the whole result. Callers
    // compare the size or the full list and so fail, instead of passing on the tiles that happened
    // to be good.
    QList<qint64> ids;
    for (KTFaceImageWidget *tile : grid->tiles()) {
        const FacePictureCode code = FacePictureCodeReader::fromBytes(tile->picture(), false);
        if (code.kind != kind)
            return {};
        ids << code.id;
    }
    return ids;
}

// Reads the ids from the records behind the tiles, as a counterpart to tileCodes, which reads them
// from the pictures. Comparing both shows that a tile has the picture of its own record. JSON
// numbers are doubles, exact for whole numbers up to 2^53.
QList<qint64> recordIds(KTSearchPicWidget *grid, const QString &key)
{
    QList<qint64> ids;
    for (KTFaceImageWidget *tile : grid->tiles())
        ids << qint64(grid->recordOf(tile).value(key).toDouble());
    return ids;
}

// Gives the text last set in the notice window, or an empty string while no such window exists.
// init() clears the label, so a text found here was set during the running test.
QString noticeShown()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

} // namespace SelDevFacePicTest

// Each test opens a fresh picker on one shared, logged-in session and judges it from two sides:
// what the grid, strip and fields show, and which requests the simulated recorder logged.
// initTestCase builds the session and the channel tree once. init() empties the log and the notice
// before each test, and cleanup() withdraws the faults a test may have set, so the tests do not
// lean on each other.
class tst_SelDevFacePicDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void dayComboEntries();
    void noFaceSupportSelectsNothing();
    void snapshotsOfTheDayPageByThirty();
    void dayStepping_data();
    void dayStepping();
    void channelPopupNarrowsTheSearch();
    void repliesNotAskedForChangeNothing();
    void groupFacesPageByThirty();
    void pickedPicturesGatherInTheStrip();
    void okEndsTheFrameWithOne();
    void typedPage_data();
    void typedPage();
    void refusedRequestEndsTheWait_data();
    void refusedRequestEndsTheWait();
    void lostDeviceEndsTheWaitAtOnce();

private:
    std::unique_ptr<SelDevFacePicDialog> openPicker();
    // Reads the recorder's log for one message type. clear applies to the log as a whole and not
    // just to the type asked for, so by default the log is kept and can be counted again.
    QJsonArray requests(const QString &msgType, bool clear = false);
    // Button has to be the exact widget class: findChild looks for the type as well as the name.
    // The paging and day buttons are QToolButtons, while search, channels, OK and Cancel are
    // QPushButtons.
    template<typename Button> void press(SelDevFacePicDialog *picker, const char *name);
    bool clickRow(SelDevFacePicDialog *picker, bool snapshots, qulonglong group);

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    // Owns the objects that the static getters hand out, among them the tree model that the
    // pickers use. It is reset before the databases are closed.
    std::unique_ptr<Model_ServiceLocator> m_locator;
    // The tree model's services are given by address, so this object has to live until
    // cleanupTestCase withdraws it.
    TreeFixture::Services m_treeServices;
    // Owned by this class and shared by the tests, without a QObject parent. cleanupTestCase logs
    // it out and deletes it.
    DeviceIteminfo *m_session = nullptr;
};

void tst_SelDevFacePicDialog::initTestCase()
{
    using namespace SelDevFacePicTest;
    QVERIFY(m_dir.isValid());
    qRegisterMetaType<DeviceIteminfo *>();
    qRegisterMetaType<ResultType>("ResultType");
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // noticeShown() gives an empty string when there is no notice. A text missing from the
    // language table would equal that, and a notice check could pass with nothing shown; this loop
    // rules it out for the ids listed.
    for (int id : {195, 626, 999, 1000, 1001, 1002, 1303, 1312})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Alarm"), m_dir.filePath(QStringLiteral("Alarm.db"))));
    QVERIFY(QDir().mkpath(LocalConfig::instance()->faceCacheDir));
    deviceLoginMode = 0;
    // The core objects are created before the others, and both before any picker, because the
    // pickers work on the locator's tree model.
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    QVERIFY(Model_ServiceLocator::getTreeModel() != nullptr);
    // Long show times, so that a notice does not run out before the test has read it.
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
    DeviceSessionServices::install();

    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{recorder()}}}), qPrintable(m_devsim.errorText()));
    m_session = new DeviceIteminfo(true, nullptr);
    m_session->ID = deviceId;
    m_session->Name = QStringLiteral("Gate NVR");
    m_session->ChannelNum = 4;
    m_session->Address = QStringLiteral("127.0.0.1");
    m_session->Port = static_cast<quint16>(m_devsim.devicePort(QStringLiteral("api")));
    m_session->User = QStringLiteral("admin");
    m_session->Password = QString::fromLatin1(password);
    m_session->login(0, 1, QString());
    // The login completes from the event loop. The face groups, awaited below, arrive separately
    // and later tests expect rows for them in the tree, so a finished login is not enough.
    QTRY_COMPARE_WITH_TIMEOUT(m_session->m_LoginStatus, 1, waitMs);
    QCOMPARE(m_session->m_IsHttps, 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_session->faceGroupsLoaded, waitMs);

    // The device's four channels in the tree, and the tree's view of the
    // configured devices.
    TreeFixture::devices().insert(deviceId, m_session);
    // The services and the device lookup are in place, and the session is in the map, before the
    // rows are loaded that refer to it by deviceId.
    ktTreeModelServices::setServices(&m_treeServices);
    ktChannelData::setDeviceLookup(&TreeFixture::findDevice);
    // The last number of a channel row is its channel counted from 0: "Door" is 0 and "Dock" is 3.
    // The device has snapshots on the first two only, yet a search for every channel names all
    // four.
    TreeFixture::load(*Model_ServiceLocator::getTreeModel(),
                      {{1, QStringLiteral("Devices"), 0, 1}, {10, QStringLiteral("Gate NVR"), 1, 1}},
                      {{3101, QStringLiteral("Door"), 10, deviceId, 0},
                       {3102, QStringLiteral("Hall"), 10, deviceId, 1},
                       {3103, QStringLiteral("Yard"), 10, deviceId, 2},
                       {3104, QStringLiteral("Dock"), 10, deviceId, 3}});
}

// Runs before each test, and before each data row of a data-driven one.
void tst_SelDevFacePicDialog::init()
{
    // The openers' part.
    g_faceSnapEngine = 1;
    // The notice window is shared by the tests and keeps its text. Without the reset, a notice
    // from an earlier test could satisfy the check of a later one.
    if (Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow())
        popup->textLabel()->clear();
    // An empty log lets a test take the last request of a type, or count the requests, without
    // counting in those of an earlier test.
    m_devsim.control({{"cmd", "ai_requests"}, {"device", "api"}, {"clear", true}});
}

// Qt Test calls this after a failed test too, so a fault set by a test that stopped half-way does
// not reach the next one. Refusals and scripted HTTP answers are separate mechanisms and are
// cleared separately.
void tst_SelDevFacePicDialog::cleanup()
{
    g_faceSnapEngine = 0;
    m_devsim.control({{"cmd", "ai_fail"}, {"device", "api"}, {"clear", true}});
    for (const char *msgType : {"AI_searchSnapedFaces", "AI_getSnapedFaces", "AI_getSnapedFacesById"}) {
        m_devsim.control({{"cmd", "script_http"},
                          {"device", "api"},
                          {"path", FaceOperateObj::pathOfMsgType(QLatin1String(msgType))},
                          {"clear", true}});
    }
}

// Tears down in dependency order: the lookup and the tree's services go before the session they
// lead to, then the locator's objects, and the databases last.
void tst_SelDevFacePicDialog::cleanupTestCase()
{
    ktChannelData::setDeviceLookup(nullptr);
    ktTreeModelServices::setServices(nullptr);
    TreeFixture::devices().clear();
    // This also runs when initTestCase failed, possibly before a session was made.
    if (m_session != nullptr) {
        m_session->logout(false);
        delete m_session;
        m_session = nullptr;
    }
    m_locator.reset();
    for (const char *name : {"Alarm", "Local", "base"})
        DataBaseWrap::closeDataBase(QLatin1String(name));
}

// A picker for the session, shown, once its opening search has filled the grid.
std::unique_ptr<SelDevFacePicDialog> tst_SelDevFacePicDialog::openPicker()
{
    // Built on the heap so that a picker whose search never ends can be given up: the caller gets
    // a null pointer and its QVERIFY fails in the test itself.
    auto picker = std::make_unique<SelDevFacePicDialog>(m_session);
    // A row clicked while the tree still animates its opening expansion is
    // not taken as a click; the operator is never that quick, a test is.
    picker->tree()->setAnimated(false);
    picker->show();
    // The opening search runs from the event loop and waits modally for its
    // replies; it is over when the picker waits no more.
    const bool opened = QTest::qWaitFor(
        [&picker] { return picker->currentItem() != nullptr && !picker->isWaiting(); },
        SelDevFacePicTest::waitMs);
    return opened ? std::move(picker) : nullptr;
}

QJsonArray tst_SelDevFacePicDialog::requests(const QString &msgType, bool clear)
{
    QJsonArray found;
    const QJsonObject reply = m_devsim.control({{"cmd", "ai_requests"}, {"device", "api"}, {"clear", clear}});
    // The log mixes all message types in the order received, and the filter keeps that order.
    // last() is therefore the newest request of the type.
    for (const QJsonValue &request : reply.value("requests").toArray()) {
        if (request.toObject().value("msgType").toString() == msgType)
            found.append(request);
    }
    return found;
}

// Clicks the picker's button of that object name; a button that sends a
// request returns once the reply chain is over.
template<typename Button> void tst_SelDevFacePicDialog::press(SelDevFacePicDialog *picker, const char *name)
{
    auto *button = picker->findChild<Button *>(QLatin1String(name));
    QVERIFY2(button != nullptr, name);
    button->click();
}

// The operator's click on a row of the picker's tree: "Snapped faces" or a
// group's row; true once its search is over.
bool tst_SelDevFacePicDialog::clickRow(SelDevFacePicDialog *picker, bool snapshots, qulonglong group)
{
    ktTreeModel *model = Model_ServiceLocator::getTreeModel();
    ktChannelData *wanted = nullptr;
    for (ktChannelData *row : model->facePictureRows()) {
        // There is one row for snapshots, so group is ignored for it. For a group row the device's
        // group id is compared with m_channelNo, which has to hold ids beyond 32 bits.
        if (row->m_snappedFacesRow == snapshots && (snapshots || row->m_channelNo == group))
            wanted = row;
    }
    // The tree shows the model through a proxy, so the source index has to be mapped before it can
    // be scrolled to or clicked. A row that is missing or filtered out gives an invalid index and
    // the function returns false.
    const QModelIndex index = picker->treeProxy()->mapFromSource(model->indexForItem(wanted));
    if (!index.isValid())
        return false;
    KtTreeView *tree = picker->tree();
    // Brings the row into the viewport first; visualRect() of a row outside it would put the click
    // where no row can receive it.
    tree->scrollTo(index);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(index).center());
    // Only a click enables the search button.
    auto *search = picker->findChild<QPushButton *>(QStringLiteral("m_pBtnSearch"));
    // An enabled button alone does not prove that this click worked, as it stays enabled from an
    // earlier one. The wait therefore also asks for the wanted row as current item and for the end
    // of its search.
    return QTest::qWaitFor(
        [&] { return search->isEnabled() && !picker->isWaiting() && picker->currentItem() == wanted; },
        SelDevFacePicTest::waitMs);
}

void tst_SelDevFacePicDialog::dayComboEntries()
{
    std::unique_ptr<SelDevFacePicDialog> picker = openPicker();
    QVERIFY(picker);
    auto *days = picker->findChild<KTXPComboBox *>(QStringLiteral("m_pComDay"));
    QVERIFY(days != nullptr);
    const QStringList texts{QStringLiteral("1 ") + LanguageTable::text(999),
                            QStringLiteral("2 ") + LanguageTable::text(1000),
                            QStringLiteral("3 ") + LanguageTable::text(1000),
                            QStringLiteral("4 ") + LanguageTable::text(1000),
                            QStringLiteral("5 ") + LanguageTable::text(1000),
                            QStringLiteral("6 ") + LanguageTable::text(1000),
                            LanguageTable::text(1001),
                            LanguageTable::text(1002)};
    // The item data is the number of days that the day buttons move by. Indexes 0 to 5 stand for 1
    // to 6 days, index 6 for a week and index 7 for 30 days; dayStepping_data picks its rows by
    // these indexes.
    const QList<int> counts{1, 2, 3, 4, 5, 6, 7, 30};
    QCOMPARE(days->count(), 8);
    for (int i = 0; i < days->count(); ++i) {
        QCOMPARE(days->itemText(i), texts.at(i));
        QCOMPARE(days->itemData(i).toInt(), counts.at(i));
    }
    QCOMPARE(days->currentIndex(), 0);
}

void tst_SelDevFacePicDialog::noFaceSupportSelectsNothing()
{
    // A device without face functions has no rows in the picker's tree.
    DeviceIteminfo plain(true, nullptr);
    plain.ID = 77;
    SelDevFacePicDialog picker(&plain);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    // Lets work that the picker posted to the event loop run, so that an opening search wrongly
    // started would show in the checks below.
    QCoreApplication::processEvents();
    QVERIFY(picker.currentItem() == nullptr);
    QVERIFY(!picker.isWaiting());
    QVERIFY(!picker.findChild<QPushButton *>(QStringLiteral("m_pBtnSearch"))->isEnabled());
    QVERIFY(picker.searchPicWidget()->tiles().isEmpty());
    // init() emptied the log, so no entry means that this picker sent no search at all.
    QVERIFY(requests(QStringLiteral("AI_searchSnapedFaces")).isEmpty());
}

void tst_SelDevFacePicDialog::snapshotsOfTheDayPageByThirty()
{
    using namespace SelDevFacePicTest;
    std::unique_ptr<SelDevFacePicDialog> picker = openPicker();
    QVERIFY(picker);
    KTSearchPicWidget *grid = picker->searchPicWidget();
    auto *page = picker->findChild<QLineEdit *>(QStringLiteral("m_pEditPage"));
    auto *pages = picker->findChild<QLabel *>(QStringLiteral("m_pLabPage"));
    // Index 1 is the side shown for snapshots; the group test finds index 0 for the faces of a
    // group.
    QCOMPARE(picker->findChild<QStackedWidget *>(QStringLiteral("m_pRightStack"))->currentIndex(), 1);
    // The opening search: today, every channel.
    const QJsonObject search = requests(QStringLiteral("AI_searchSnapedFaces")).last().toObject();
    const QDate today = QDate::currentDate();
    QCOMPARE(search.value("data").toObject().value("StartTime").toString(),
             today.toString(QStringLiteral("yyyy-MM-dd 00:00:00")));
    QCOMPARE(search.value("data").toObject().value("EndTime").toString(),
             today.toString(QStringLiteral("yyyy-MM-dd 23:59:59")));
    QCOMPARE(search.value("data").toObject().value("Chn").toArray(), (QJsonArray{0, 1, 2, 3}));

    // 2 channels times 48 make 96 snapshots. The page count rounds up: (96 + 29) / 30 is 125 / 30,
    // which gives 4.
    const int total = 2 * perChannelAndDay;
    const int count = (total + 29) / 30;
    QCOMPARE(picker->pageCount(), count);
    QCOMPARE(pages->text(), QStringLiteral("/%1").arg(count));
    QList<qint64> seen;
    // The opening search has already shown the first page, so "next" is pressed from the second
    // round on. The sizes come out as 30, 30, 30 and 96 - 90 = 6.
    for (int p = 0; p < count; ++p) {
        if (p > 0)
            press<QToolButton>(picker.get(), "m_pBtnNext");
        QCOMPARE(picker->currentPage(), p);
        QCOMPARE(page->text(), QString::number(p + 1));
        const QList<qint64> codes = tileCodes(grid, FacePictureCode::SnapshotFace);
        QCOMPARE(codes.size(), qMin(30, total - 30 * p));
        // Each tile's picture codes the id of the snapshot it was taken from. Equal lists mean
        // that no picture landed on the tile of another record.
        QCOMPARE(codes, recordIds(grid, QStringLiteral("UUId")));
        seen << codes;
    }
    // Collecting the ids in a set shows that no snapshot came twice. With 96 different ones the
    // pages leave no gap either.
    QCOMPARE(QSet<qint64>(seen.cbegin(), seen.cend()).size(), total);
    QMap<int, int> perChannel;
    // The ids themselves tell day and channel, so the search result is checked without trusting
    // the fields of the records.
    for (qint64 uuid : qAsConst(seen)) {
        QCOMPARE(dayBitsOf(uuid), dayBits(today));
        ++perChannel[channelOf(uuid)];
    }
    QCOMPARE(perChannel, (QMap<int, int>{{1, perChannelAndDay}, {2, perChannelAndDay}}));

    // Next on the last page and previous on the first ask for nothing.
    const int asked = requests(QStringLiteral("AI_getSnapedFacesById")).size();
    press<QToolButton>(picker.get(), "m_pBtnNext");
    QCOMPARE(picker->currentPage(), count - 1);
    press<QToolButton>(picker.get(), "m_pBtnFirst");
    QCOMPARE(recordIds(grid, QStringLiteral("UUId")), seen.mid(0, 30));
    press<QToolButton>(picker.get(), "m_pBtnPrev");
    QCOMPARE(picker->currentPage(), 0);
    press<QToolButton>(picker.get(), "m_pBtnLast");
    QCOMPARE(recordIds(grid, QStringLiteral("UUId")), seen.mid(30 * (count - 1)));
    QCOMPARE(page->text(), QString::number(count));
    QCOMPARE(requests(QStringLiteral("AI_getSnapedFacesById")).size(), asked + 2);
    // The picker's own request fields.
    const QJsonObject list = requests(QStringLiteral("AI_getSnapedFaces")).last().toObject().value("data").toObject();
    QCOMPARE(list.value("Engine").toInt(), 1);
    QCOMPARE(list.value("MatchedFaces").toInt(), 0);
    QCOMPARE(list.value("Count").toInt(), total);
    QCOMPARE(list.value("WithBackgroud").toInt(), 0);
    QCOMPARE(list.value("MsgId").toString(), QStringLiteral("SelDevPicDialog_getSnapedFaces_Zelvo"));
}

void tst_SelDevFacePicDialog::dayStepping_data()
{
    QTest::addColumn<int>("comboIndex");
    QTest::addColumn<bool>("next");
    QTest::addColumn<int>("startDays"); // from today, at 00:00:00
    QTest::addColumn<int>("endDays");   // from today, at 23:59:59
    QTest::addColumn<QList<int>>("recordedDays"); // the days the pictures are of

    // Stepping back ends on the day before the range shown, and stepping forward starts on the day
    // after it. From today, two days back is -2 to -1 and a month ahead is 1 to 30. The device has
    // recorded just today and yesterday, so of these ranges only those going back find pictures,
    // all from yesterday.
    QTest::newRow("previous day") << 0 << false << -1 << -1 << QList<int>{-1};
    QTest::newRow("next day: nothing recorded") << 0 << true << 1 << 1 << QList<int>{};
    QTest::newRow("previous two days") << 1 << false << -2 << -1 << QList<int>{-1};
    QTest::newRow("previous week") << 6 << false << -7 << -1 << QList<int>{-1};
    QTest::newRow("next month") << 7 << true << 1 << 30 << QList<int>{};
}

void tst_SelDevFacePicDialog::dayStepping()
{
    using namespace SelDevFacePicTest;
    QFETCH(int, comboIndex);
    QFETCH(bool, next);
    QFETCH(int, startDays);
    QFETCH(int, endDays);
    QFETCH(QList<int>, recordedDays);
    std::unique_ptr<SelDevFacePicDialog> picker = openPicker();
    QVERIFY(picker);
    // The step length has to be chosen before the day button is pressed, since the button reads it
    // from the combo box.
    picker->findChild<KTXPComboBox *>(QStringLiteral("m_pComDay"))->setCurrentIndex(comboIndex);
    const QDate today = QDate::currentDate();

    press<QToolButton>(picker.get(), next ? "m_pBtnNextDay" : "m_pBtnPrevDay");

    // Both ends belong to the range: whole days, from midnight of the first to the last second of
    // the last.
    const QDateTime start(today.addDays(startDays), QTime(0, 0, 0));
    const QDateTime end(today.addDays(endDays), QTime(23, 59, 59));
    QCOMPARE(picker->findChild<KtDateTimeEdit *>(QStringLiteral("m_pDateStart"))->dateTime(), start);
    QCOMPARE(picker->findChild<KtDateTimeEdit *>(QStringLiteral("m_pDateEnd"))->dateTime(), end);
    const QJsonObject search =
        requests(QStringLiteral("AI_searchSnapedFaces")).last().toObject().value("data").toObject();
    QCOMPARE(search.value("StartTime").toString(), start.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    QCOMPARE(search.value("EndTime").toString(), end.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));

    // One recorded day gives 1 * 2 * 48 = 96 snapshots and 4 pages. With none, (0 + 29) / 30 is 0,
    // so the label reads "/0".
    const int total = recordedDays.size() * 2 * perChannelAndDay;
    QCOMPARE(picker->pageCount(), (total + 29) / 30);
    QCOMPARE(picker->findChild<QLabel *>(QStringLiteral("m_pLabPage"))->text(),
             QStringLiteral("/%1").arg((total + 29) / 30));
    const QList<qint64> codes = tileCodes(picker->searchPicWidget(), FacePictureCode::SnapshotFace);
    QCOMPARE(codes.size(), qMin(30, total));
    // Each picture must be from one of the recorded days of the row. For the rows without any,
    // codes is empty and the loop does not run.
    for (qint64 uuid : codes) {
        const bool ofARecordedDay = std::any_of(recordedDays.cbegin(), recordedDays.cend(), [&](int day) {
            return dayBitsOf(uuid) == dayBits(today.addDays(day));
        });
        QVERIFY2(ofARecordedDay, qPrintable(QString::number(uuid)));
    }
    // With nothing found, the page buttons ask for nothing.
    if (total == 0) {
        // An empty result has neither a next nor a last page. The page field still shows 1,
        // although the page count is 0.
        const int asked = requests(QStringLiteral("AI_getSnapedFacesById")).size();
        press<QToolButton>(picker.get(), "m_pBtnNext");
        press<QToolButton>(picker.get(), "m_pBtnLast");
        QCOMPARE(requests(QStringLiteral("AI_getSnapedFacesById")).size(), asked);
        QCOMPARE(picker->findChild<QLineEdit *>(QStringLiteral("m_pEditPage"))->text(), QStringLiteral("1"));
    }
}

void tst_SelDevFacePicDialog::channelPopupNarrowsTheSearch()
{
    using namespace SelDevFacePicTest;
    std::unique_ptr<SelDevFacePicDialog> picker = openPicker();
    QVERIFY(picker);
    // The search button works once a row was clicked.
    QVERIFY(!picker->findChild<QPushButton *>(QStringLiteral("m_pBtnSearch"))->isEnabled());
    QVERIFY(clickRow(picker.get(), true, 0));
    // The button is kept for its geometry: the pop-up must be as wide as the button and start at
    // its lower left corner, in screen coordinates.
    auto *channelsButton = picker->findChild<QPushButton *>(QStringLiteral("m_pBtnChannels"));
    press<QPushButton>(picker.get(), "m_pBtnChannels");
    SelChannelWidget *popup = picker->channelPopup();
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->width(), channelsButton->width());
    QCOMPARE(popup->height(), 450);
    QCOMPARE(popup->geometry().topLeft(),
             channelsButton->mapToGlobal(QPoint(0, channelsButton->height())));
    QList<int> rows;
    // Until the operator changes something every channel is checked, which matches the four
    // channels of the opening search.
    popup->checkedChannels(rows);
    QCOMPARE(rows, (QList<int>{0, 1, 2, 3}));

    // Only the first channel.
    popup->setCheckedChannels({0});
    popup->hide();
    press<QPushButton>(picker.get(), "m_pBtnSearch");
    const QJsonObject search =
        requests(QStringLiteral("AI_searchSnapedFaces")).last().toObject().value("data").toObject();
    QCOMPARE(search.value("Chn").toArray(), QJsonArray{0});
    QCOMPARE(picker->pageCount(), (perChannelAndDay + 29) / 30);
    const QList<qint64> codes = tileCodes(picker->searchPicWidget(), FacePictureCode::SnapshotFace);
    QCOMPARE(codes.size(), 30);
    for (qint64 uuid : codes)
        QCOMPARE(channelOf(uuid), 1);

    // No channel: a notice, no request, the grid as it was.
    popup->setCheckedChannels({});
    // Counted just before the press, so that an unchanged number proves that nothing was sent.
    const int searches = requests(QStringLiteral("AI_searchSnapedFaces")).size();
    press<QPushButton>(picker.get(), "m_pBtnSearch");
    QCOMPARE(noticeShown(), LanguageTable::text(626));
    QCOMPARE(requests(QStringLiteral("AI_searchSnapedFaces")).size(), searches);
    QCOMPARE(tileCodes(picker->searchPicWidget(), FacePictureCode::SnapshotFace), codes);

    // The row clicked again: every channel again.
    QVERIFY(clickRow(picker.get(), true, 0));
    QCOMPARE(requests(QStringLiteral("AI_searchSnapedFaces")).last().toObject().value("data").toObject().value("Chn")
                 .toArray(),
             (QJsonArray{0, 1, 2, 3}));
    QCOMPARE(picker->pageCount(), (2 * perChannelAndDay + 29) / 30);
}

void tst_SelDevFacePicDialog::repliesNotAskedForChangeNothing()
{
    using namespace SelDevFacePicTest;
    std::unique_ptr<SelDevFacePicDialog> picker = openPicker();
    QVERIFY(picker);
    const QList<qint64> shown = recordIds(picker->searchPicWidget(), QStringLiteral("UUId"));
    const int pages = picker->pageCount();
    const int lists = requests(QStringLiteral("AI_getSnapedFaces")).size();
    // A second hub, connected to the picker's slot by hand. Its replies carry the right MsgId but
    // come from another sender than the session's own hub.
    FaceOperateObj other;
    connect(&other, &FaceOperateObj::SelDevPicDialog_Req, picker.get(),
            &SelDevFacePicDialog::On_SelDevPicDialog_Req_Slot);
    // Builds a reply with just the parts that matter here: the MsgId that names the question and
    // the data that would change the picker if it were accepted.
    auto reply = [](const char *msgId, const QJsonObject &fields) {
        QJsonObject data = fields;
        data.insert("MsgId", QLatin1String(msgId));
        return QJsonObject{{"msgType", "x"}, {"data", data}};
    };

    // Accepted, a Count of 300 would turn 4 pages into 10 and send a new list request. The second
    // reply would trigger a further request for a page by id.
    emit other.SelDevPicDialog_Req(reply("SelDevPicDialog_searchSnapedFaces_Zelvo", {{"Count", 300}}));
    emit other.SelDevPicDialog_Req(
        reply("SelDevPicDialog_getSnapedFaces_Zelvo", {{"SnapedFaceInfo", QJsonArray{QJsonObject{{"UUId", 5}}}}}));
    QCOMPARE(picker->pageCount(), pages);
    QCOMPARE(requests(QStringLiteral("AI_getSnapedFaces")).size(), lists);
    // The single request is the one from the opening search; nothing has been added since.
    QCOMPARE(requests(QStringLiteral("AI_getSnapedFacesById")).size(), 1);
    QCOMPARE(recordIds(picker->searchPicWidget(), QStringLiteral("UUId")), shown);

    // Nor does one from the device's own hub that this picker did not ask for.
    emit m_session->m_FaceOperate->SelDevPicDialog_Req(
        reply("SelDevPicDialog_searchSnapedFaces_Zelvo", {{"Count", 300}}));
    emit m_session->m_FaceOperate->SelDevPicDialog_Req(
        reply("SelDevPicDialog_GetAddedFacesById_Zelvo",
              {{"Count", 1}, {"FaceInfo", QJsonArray{QJsonObject{{"Id", 9}}}}}));
    QCOMPARE(picker->pageCount(), pages);
    QCOMPARE(requests(QStringLiteral("AI_getSnapedFaces")).size(), lists);
    QCOMPARE(recordIds(picker->searchPicWidget(), QStringLiteral("UUId")), shown);
    // The last reply was about group faces while the picker shows snapshots, so the group records
    // must stay empty as well.
    QVERIFY(picker->groupPageRecords().isEmpty());
}

void tst_SelDevFacePicDialog::groupFacesPageByThirty()
{
    using namespace SelDevFacePicTest;
    std::unique_ptr<SelDevFacePicDialog> picker = openPicker();
    QVERIFY(picker);
    ktTreeModel *model = Model_ServiceLocator::getTreeModel();
    KtTreeView *tree = picker->tree();
    KTSearchPicWidget *grid = picker->searchPicWidget();
    // The device's rows: "Snapped faces" and its three groups, shown expanded.
    QStringList names;
    // Keyed by the device's group id and not by position, because the third id is far from 3.
    QMap<qulonglong, ktChannelData *> groupRows;
    for (ktChannelData *row : model->facePictureRows()) {
        names << row->name();
        if (!row->m_snappedFacesRow)
            groupRows.insert(row->m_channelNo, row);
    }
    QCOMPARE(names, (QStringList{"Snapped faces", "Staff", "Visitors", "Barred"}));

    // First face id of the current group: 1, then 33, then 38, following the order in which
    // recorder() numbered them.
    int firstFace = 1;
    for (int group = 1; group <= facesPerGroup.size(); ++group) {
        const qulonglong groupId = qulonglong(groupIds.at(group - 1));
        // The row must be reachable through the proxy, and its parent already expanded, before
        // clickRow() can hit it with the mouse.
        const QModelIndex index = picker->treeProxy()->mapFromSource(model->indexForItem(groupRows.value(groupId)));
        QVERIFY(index.isValid());
        QVERIFY(tree->isExpanded(index.parent()));
        QVERIFY(clickRow(picker.get(), false, groupId));
        QCOMPARE(picker->findChild<QStackedWidget *>(QStringLiteral("m_pRightStack"))->currentIndex(), 0);
        QVERIFY(picker->findChild<QPushButton *>(QStringLiteral("m_pBtnSearch"))->isEnabled());
        const QJsonObject search =
            requests(QStringLiteral("AI_searchAddedFaces")).last().toObject().value("data").toObject();
        // The third group is the real test: cut to 32 bits, 5000000000 would become 705032704 and
        // the search would ask for a group that does not exist.
        QCOMPARE(search.value("FaceInfo").toArray(), (QJsonArray{QJsonObject{{"GrpId", double(groupId)}}}));

        const int total = facesPerGroup.at(group - 1);
        // 32 faces make 2 pages of 30 and 2; the groups of 5 and 3 fit on one page each.
        QCOMPARE(picker->pageCount(), (total + 29) / 30);
        QList<qint64> shown;
        for (int p = 0; p < picker->pageCount(); ++p) {
            if (p > 0)
                press<QToolButton>(picker.get(), "m_pBtnNext");
            const QList<qint64> codes = tileCodes(grid, FacePictureCode::EnrolledFace);
            QCOMPARE(codes.size(), qMin(30, total - 30 * p));
            QCOMPARE(codes, recordIds(grid, QStringLiteral("Id")));
            shown << codes;
        }
        // Group faces must come in ascending id order without gaps, so the full list is compared
        // across all pages and not just its size.
        QList<qint64> expected;
        for (int id = firstFace; id < firstFace + total; ++id)
            expected << id;
        QCOMPARE(shown, expected);
        firstFace += total;
    }
    // The name filter works on the page shown: group 3 holds persons 38 to 40.
    picker->findChild<QLineEdit *>(QStringLiteral("m_pEditName"))->setText(QStringLiteral("person 39"));
    int visible = 0;
    for (KTFaceImageWidget *tile : grid->tiles())
        visible += tile->isVisibleTo(grid) ? 1 : 0;
    QCOMPARE(visible, 1);
    const QJsonObject page =
        requests(QStringLiteral("AI_getAddedFacesById")).last().toObject().value("data").toObject();
    QCOMPARE(page.value("WithImage").toInt(), 1);
    QCOMPARE(page.value("WithFeature").toInt(), 1);
    QCOMPARE(page.value("SimpleInfo").toInt(), 0);
}

void tst_SelDevFacePicDialog::pickedPicturesGatherInTheStrip()
{
    std::unique_ptr<SelDevFacePicDialog> picker = openPicker();
    QVERIFY(picker);
    // Records the dialog's request to close. Its count tells whether a button closed the dialog or
    // left it open.
    QSignalSpy done(picker.get(), &Widget_DialogBase::doneRequest);
    KTSearchPicWidget *grid = picker->searchPicWidget();
    ktPicSelwidget *strip = picker->picSelWidget();

    // OK with nothing picked keeps the dialog open.
    press<QPushButton>(picker.get(), "m_pBtnOK");
    QCOMPARE(done.count(), 0);

    // The records are copied before paging, because the grid will hold those of another page by
    // the time the strip is checked.
    const QJsonObject third = grid->recordOf(grid->tiles().at(3));
    const QJsonObject first = grid->recordOf(grid->tiles().at(1));
    // Tile 3 is picked before tile 1 on purpose: picking order and grid order then differ, and the
    // strip can be seen to keep the picking order.
    grid->tiles().at(3)->setChecked(true);
    grid->tiles().at(1)->setChecked(true);
    press<QToolButton>(picker.get(), "m_pBtnNext");
    const QJsonObject onSecondPage = grid->recordOf(grid->tiles().at(0));
    grid->tiles().at(0)->setChecked(true);
    // Back on the first page, checking a picked picture again adds nothing.
    press<QToolButton>(picker.get(), "m_pBtnFirst");
    grid->tiles().at(3)->setChecked(true);
    QCOMPARE(strip->faceTiles().size(), 3);

    QList<QJsonObject> picked;
    picker->selectedPictures(picked);
    QCOMPARE(picked.size(), 3);
    // The order of picking, across both pages, and not the order in the grid.
    const QList<QJsonObject> wanted{third, first, onSecondPage};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(picked.at(i).value("UUId"), wanted.at(i).value("UUId"));
        // Tells the two sources apart: true for a snapshot, and false further down for a face
        // taken from a group.
        QCOMPARE(picked.at(i).value("bFaceImage").toBool(), true);
        QVERIFY(picked.at(i).contains("Feature"));
        // The picture handed back is decoded again and must carry the id of its own snapshot, so a
        // mix-up inside the strip would show.
        QCOMPARE(FacePictureCodeReader::fromBytes(picked.at(i).value("FaceImage").toString().toLatin1()).id,
                 qint64(wanted.at(i).value("UUId").toDouble()));
    }
    // Appended to what the caller holds.
    QList<QJsonObject> held{QJsonObject{{"Id", 1}}};
    picker->selectedPictures(held);
    QCOMPARE(held.size(), 4);

    // Unchecked in the strip: not handed back; Cancel removes the checked
    // ones and keeps the dialog open.
    strip->faceTiles().at(1)->setChecked(false);
    picked.clear();
    picker->selectedPictures(picked);
    QCOMPARE(picked.size(), 2);
    QCOMPARE(picked.at(1).value("UUId"), onSecondPage.value("UUId"));
    press<QPushButton>(picker.get(), "m_pBtnCancel");
    QCOMPARE(done.count(), 0);
    QCOMPARE(strip->faceTiles().size(), 1);
    picked.clear();
    picker->selectedPictures(picked);
    QVERIFY(picked.isEmpty());

    // A group face in the strip shows checked when its page comes again.
    ktTreeModel *model = Model_ServiceLocator::getTreeModel();
    for (ktChannelData *row : model->facePictureRows()) {
        if (!row->m_snappedFacesRow && row->m_channelNo == 2)
            picker->doTreeItemClicked(model->indexForItem(row));
    }
    // The second group has five faces. The tile count tells its page from the snapshot page with
    // 30 tiles that was shown before.
    QTRY_VERIFY_WITH_TIMEOUT(!picker->isWaiting() && grid->tiles().size() == 5, SelDevFacePicTest::waitMs);
    grid->tiles().at(2)->setChecked(true);
    const QJsonObject face = grid->recordOf(grid->tiles().at(2));
    // Asks for the page again, so the tiles are filled anew and the check mark can only come from
    // the strip.
    press<QToolButton>(picker.get(), "m_pBtnFirst");
    QVERIFY(grid->tiles().at(2)->isChecked());
    QCOMPARE(grid->tiles().at(1)->isChecked(), false);
    picked.clear();
    picker->selectedPictures(picked);
    QCOMPARE(picked.size(), 1);
    QCOMPARE(picked.at(0).value("Id"), face.value("Id"));
    QCOMPARE(picked.at(0).value("bFaceImage").toBool(), false);
    // The unchecked snapshot left over by Cancel, plus the group face just picked.
    QCOMPARE(strip->faceTiles().size(), 2);

    // Select-all of the page and its tri-state box.
    auto *pageBox = picker->findChild<QCheckBox *>(QStringLiteral("m_pChkAllEx"));
    // One of the five tiles is checked, so the box is neither on nor off. A click from this state
    // checks the whole page, and the next click clears it.
    QCOMPARE(pageBox->checkState(), Qt::PartiallyChecked);
    pageBox->click();
    QList<QJsonObject> onPage;
    grid->getCheckedPicObjs(onPage);
    QCOMPARE(onPage.size(), 5);
    QCOMPARE(pageBox->checkState(), Qt::Checked);
    pageBox->click();
    onPage.clear();
    grid->getCheckedPicObjs(onPage);
    QVERIFY(onPage.isEmpty());
    QCOMPARE(pageBox->checkState(), Qt::Unchecked);

    // With a checked picture in the strip, OK now asks to close and passes 1 as the result; with
    // nothing picked it did not ask at all.
    press<QToolButton>(picker.get(), "m_pBtnFirst");
    grid->tiles().at(4)->setChecked(true);
    press<QPushButton>(picker.get(), "m_pBtnOK");
    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), 1);
}

void tst_SelDevFacePicDialog::okEndsTheFrameWithOne()
{
    auto *picker = new SelDevFacePicDialog(m_session);
    // The picker sits in the frame as its content. Its selection is read after exec() has returned
    // but while the frame still exists.
    Dialog_Base frame(picker, LanguageTable::text(631), nullptr, true, 0);
    QList<QJsonObject> picked;
    // The operator, once the opening search has shown its page: picks the
    // second picture and confirms.
    QTimer operatorTimer;
    connect(&operatorTimer, &QTimer::timeout, picker, [picker, &operatorTimer] {
        // The timer also fires before and during the opening search. It does nothing until that
        // search is over and there is a second tile to pick.
        if (picker->currentItem() == nullptr || picker->isWaiting() || picker->searchPicWidget()->tiles().size() < 2)
            return;
        // Stopped first, so that the picking and the click happen once even if the timer would be
        // due again.
        operatorTimer.stop();
        picker->searchPicWidget()->tiles().at(1)->setChecked(true);
        picker->findChild<QPushButton *>(QStringLiteral("m_pBtnOK"))->click();
    });
    operatorTimer.start(10);
    // Ends the frame with -1 if OK never closes it, so the test fails on the result instead of
    // hanging. The frame is the context object, so the call lapses when the frame is gone.
    QTimer::singleShot(SelDevFacePicTest::waitMs, &frame, [&frame] { frame.done(-1); });
    const int result = frame.exec();
    QCOMPARE(result, 1);
    picker->selectedPictures(picked);
    QCOMPARE(picked.size(), 1);
    QCOMPARE(picked.at(0).value("bFaceImage").toBool(), true);
}

void tst_SelDevFacePicDialog::typedPage_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused"); // notice 195, nothing asked
    QTest::addColumn<int>("firstIndex"); // of the UUIds asked, -1 for none
    QTest::addColumn<int>("tiles");

    // 96 snapshots: pages of 30, 30, 30 and 6.
    QTest::newRow("0") << "0" << true << -1 << 0;
    QTest::newRow("empty") << "" << true << -1 << 0;
    QTest::newRow("not a number") << "two" << true << -1 << 0;
    // The first index is (page - 1) * 30: page 2 starts at 30 and page 4 at 90, with 96 - 90 = 6
    // tiles left. Page 5 would start at 120, past the 96 results, so its request names no ids.
    QTest::newRow("2") << "2" << false << 30 << 30;
    QTest::newRow("last page") << "4" << false << 90 << 6;
    QTest::newRow("beyond the last") << "5" << false << -1 << 0;
    // 666666665 * 30 is about 20 billion and does not fit an int; the offset must still count as
    // past the end.
    QTest::newRow("page whose offset passes int") << "666666666" << false << -1 << 0;
    // The smallest such page: 71582789 * 30 is 2147483670, just above the int limit of 2147483647.
    // One page less gives 2147483640, which still fits.
    QTest::newRow("first page whose offset passes int") << "71582790" << false << -1 << 0;
}

void tst_SelDevFacePicDialog::typedPage()
{
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    QFETCH(int, firstIndex);
    QFETCH(int, tiles);
    std::unique_ptr<SelDevFacePicDialog> picker = openPicker();
    QVERIFY(picker);
    const QList<qint64> firstPage = SelDevFacePicTest::recordIds(picker->searchPicWidget(), QStringLiteral("UUId"));
    QCOMPARE(firstPage.size(), 30);
    // The opening search has already asked for a page, so the checks compare with this number and
    // not with zero.
    const int asked = requests(QStringLiteral("AI_getSnapedFacesById")).size();
    auto *page = picker->findChild<QLineEdit *>(QStringLiteral("m_pEditPage"));
    page->setText(typed);

    // Goes to the field itself, as typing would. The picker waits for the reply before the call
    // returns, so the results can be read right away.
    QTest::keyClick(page, Qt::Key_Return);

    const QJsonArray byId = requests(QStringLiteral("AI_getSnapedFacesById"));
    const QList<qint64> shown = SelDevFacePicTest::recordIds(picker->searchPicWidget(), QStringLiteral("UUId"));
    if (refused) {
        QCOMPARE(SelDevFacePicTest::noticeShown(), LanguageTable::text(195));
        QCOMPARE(byId.size(), asked);
        QCOMPARE(shown, firstPage);
        return;
    }
    // A page past the end is still asked for, with an empty id list, and empties the grid; it is
    // not refused like 0 or text.
    QCOMPARE(byId.size(), asked + 1);
    QCOMPARE(picker->currentPage(), typed.toInt() - 1);
    const QJsonArray uuids = byId.last().toObject().value("data").toObject().value("UUIds").toArray();
    QCOMPARE(uuids.size(), tiles);
    QCOMPARE(shown.size(), tiles);
    // The tiles must show the requested ids in the order in which they were asked for.
    for (int i = 0; i < tiles; ++i)
        QCOMPARE(qint64(uuids.at(i).toDouble()), shown.at(i));
    if (firstIndex >= 0) {
        // The same records as the page buttons reach from the first page.
        press<QToolButton>(picker.get(), "m_pBtnFirst");
        // From the first page, 30 / 30 = 1 press reaches page 2 and 90 / 30 = 3 presses reach page
        // 4. Typing and paging must lead to the same records.
        for (int p = 0; p < firstIndex / 30; ++p)
            press<QToolButton>(picker.get(), "m_pBtnNext");
        QCOMPARE(SelDevFacePicTest::recordIds(picker->searchPicWidget(), QStringLiteral("UUId")), shown);
        // Enter does what Return does.
        page->setText(QStringLiteral("1"));
        QTest::keyClick(page, Qt::Key_Enter);
        QCOMPARE(SelDevFacePicTest::recordIds(picker->searchPicWidget(), QStringLiteral("UUId")), firstPage);
    }
}

// How a row's request fails: devsim's control command, or a request left
// unanswered until the client's clock passes its limit.
void tst_SelDevFacePicDialog::refusedRequestEndsTheWait_data()
{
    QTest::addColumn<QString>("msgType");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QJsonObject>("fault");
    QTest::addColumn<bool>("timeOut");
    // Turns a description of an answer into a full control command for the path that belongs to
    // the message type. Taking the path from FaceOperateObj keeps it equal to the one the client
    // uses.
    const auto scripted = [](const QString &msgType, const QJsonObject &answer) {
        QJsonObject command = answer;
        command.insert("cmd", "script_http");
        command.insert("device", "api");
        command.insert("path", FaceOperateObj::pathOfMsgType(msgType));
        return command;
    };
    // Here the device does answer, but with a non-zero Result, unlike the scripted faults, which
    // break the HTTP exchange itself.
    const auto refused = [](const QString &msgType) {
        return QJsonObject{{"cmd", "ai_fail"}, {"device", "api"}, {"msgType", msgType}, {"Result", 3}};
    };
    QTest::newRow("search refused") << "AI_searchSnapedFaces"
                                    << "m_pBtnSearch" << refused("AI_searchSnapedFaces") << false;
    QTest::newRow("list refused") << "AI_getSnapedFaces"
                                  << "m_pBtnSearch" << refused("AI_getSnapedFaces") << false;
    // The search button starts a chain of search, list and page, so it reaches the first two
    // faults. "Next" sends nothing but the page request and so suits the last.
    QTest::newRow("page refused") << "AI_getSnapedFacesById"
                                  << "m_pBtnNext" << refused("AI_getSnapedFacesById") << false;
    QTest::newRow("search: connection closed")
        << "AI_searchSnapedFaces"
        << "m_pBtnSearch" << scripted("AI_searchSnapedFaces", {{"close", true}}) << false;
    QTest::newRow("list: answer not JSON")
        << "AI_getSnapedFaces"
        << "m_pBtnSearch" << scripted("AI_getSnapedFaces", {{"body", "<html>busy</html>"}}) << false;
    QTest::newRow("page: never answered, clock moved past the limit")
        << "AI_getSnapedFacesById"
        << "m_pBtnNext" << scripted("AI_getSnapedFacesById", {{"delay_ms", "none"}}) << true;
}

void tst_SelDevFacePicDialog::refusedRequestEndsTheWait()
{
    QFETCH(QString, msgType);
    QFETCH(QString, button);
    QFETCH(QJsonObject, fault);
    QFETCH(bool, timeOut);
    std::unique_ptr<SelDevFacePicDialog> picker = openPicker();
    QVERIFY(picker);
    // The search button works once a row was clicked.
    QVERIFY(clickRow(picker.get(), true, 0));
    const QList<qint64> shown = SelDevFacePicTest::recordIds(picker->searchPicWidget(), QStringLiteral("UUId"));
    // Only the failure can end this wait in time.
    picker->setWaitGuardMs(10 * 60 * 1000);
    bool guardNeeded = false;
    SelDevFacePicDialog *raw = picker.get();
    // Keeps a broken run from hanging: after waitMs it notes whether the picker still waits and
    // ends the wait by force. guardNeeded then makes the test fail.
    QTimer::singleShot(SelDevFacePicTest::waitMs, raw, [raw, &guardNeeded] {
        guardNeeded = raw->isWaiting();
        raw->stopWaitForDialg();
    });
    // Set after the picker was opened and the row clicked, since both run the same requests and
    // need them to succeed. A rejected command would leave the fault unset, hence the check for
    // "error".
    QVERIFY(!m_devsim.control(fault).contains("error"));
    // Created after those searches as well, so the count belongs to the faulted request alone.
    QSignalSpy failed(m_session->m_FaceOperate, &FaceOperateObj::Req_Failed);
    // The request held unanswered, the client's clock moves past the time it
    // is given (from inside the wait, once it was sent).
    httpObj *http = m_session->m_httpObj;
    QDateTime clock = QDateTime::currentDateTime();
    QTimer mover;
    if (timeOut) {
        // The client reads the time from this local variable, so the test can move it without
        // waiting. The clock is put back after the press, before the variable goes out of scope.
        http->setClock([&clock] { return clock; });
        mover.setInterval(10);
        connect(&mover, &QTimer::timeout, &mover, [&] {
            // Nothing has been sent yet; moving the clock now would not make any request late.
            if (http->pendingCount() == 0)
                return;
            mover.stop();
            // One second past the limit is enough. httpTimeout() is then called directly instead
            // of waiting for the client to look at its clock by itself.
            clock = clock.addSecs(FaceOperateObj::RequestTimeoutSeconds + 1);
            http->httpTimeout();
        });
        mover.start();
    }

    if (button == QLatin1String("m_pBtnSearch"))
        press<QPushButton>(picker.get(), "m_pBtnSearch");
    else
        press<QToolButton>(picker.get(), qPrintable(button));
    if (timeOut)
        http->setClock({});

    QVERIFY(!guardNeeded);
    QVERIFY(!picker->isWaiting());
    // One failure, not a chain: after the failed request no further one may be sent that fails
    // too.
    QCOMPARE(failed.count(), 1);
    QCOMPARE(SelDevFacePicTest::noticeShown(), LanguageTable::text(1312));
    // The grid keeps what it showed.
    QCOMPARE(SelDevFacePicTest::recordIds(picker->searchPicWidget(), QStringLiteral("UUId")), shown);
}

// The device goes while the picker waits for its search: the wait ends at
// once with one notice that says so, not at its ten-minute guard.
void tst_SelDevFacePicDialog::lostDeviceEndsTheWaitAtOnce()
{
    std::unique_ptr<SelDevFacePicDialog> picker = openPicker();
    QVERIFY(picker);
    QVERIFY(clickRow(picker.get(), true, 0));
    picker->setWaitGuardMs(10 * 60 * 1000);
    const QString path = FaceOperateObj::pathOfMsgType(QStringLiteral("AI_searchSnapedFaces"));
    // Holds the search open, so the picker is certainly waiting when the device goes.
    QVERIFY(m_devsim.scriptHttpNoAnswer(QStringLiteral("api"), path));
    SelDevFacePicDialog *raw = picker.get();
    bool guardNeeded = false;
    QTimer::singleShot(SelDevFacePicTest::waitMs, raw, [raw, &guardNeeded] {
        guardNeeded = raw->isWaiting();
        raw->stopWaitForDialg();
    });
    // From inside the wait, once the search is on its way.
    QTimer dropper;
    dropper.setInterval(10);
    connect(&dropper, &QTimer::timeout, &dropper, [&] {
        // Press blocks inside the wait, so the drop has to come from a timer, and not before the
        // search is on its way.
        if (m_session->m_httpObj->pendingCount() == 0)
            return;
        dropper.stop();
        // New connections are refused before the existing ones are cut; the other way round the
        // session could log in again in between.
        m_devsim.control({{"cmd", "refuse"}, {"device", "api"}, {"on", true}});
        m_devsim.control({{"cmd", "drop"}, {"device", "api"}});
    });
    dropper.start();
    press<QPushButton>(picker.get(), "m_pBtnSearch");
    QVERIFY(!guardNeeded);
    QVERIFY(!picker->isWaiting());
    // The notice must name the lost device, unlike the general failure text 1312 that the refused
    // requests give.
    QCOMPARE(SelDevFacePicTest::noticeShown(), deviceFailureText(DeviceFailure::Offline, LanguageTable::text(2049)));

    // Undoes the script and the refusal, then waits until the session is current again. It is
    // shared by the whole class, so it must not be left offline.
    m_devsim.clearHttpScript(QStringLiteral("api"), path);
    m_devsim.control({{"cmd", "refuse"}, {"device", "api"}, {"on", false}});
    QTRY_VERIFY_WITH_TIMEOUT(DeviceWatch::sessionIsCurrent(m_session), SelDevFacePicTest::waitMs);
}

// Builds main() with a QApplication for the widgets. The .moc include must follow because the
// Q_OBJECT class is defined in this source.
QTEST_MAIN(tst_SelDevFacePicDialog)
#include "tst_seldevfacepicdialog.moc"
