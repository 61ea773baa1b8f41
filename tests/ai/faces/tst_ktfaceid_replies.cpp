// The face search page's handling of the devices' replies, fed through each
// device's face hub as its reply router hands them on: the count that asks
// for every short record, the tab captions and the pager of the selected tab,
// the page of full records, the compare-picture replies, a failed request and
// the page boxes' Enter key. Requests are recorded by the devices' fake
// face parameter sessions.
#include "ai/faces/faceoperateobj.h"
#include "ai/faces/facepageflags.h"
#include "ai/faces/ktfaceid.h"
#include "ai/faces/ktfaceimagewidget.h"
#include "ai/faces/ktsearchpicwidget.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "comm/devicewatch.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"
#include "model/ktchanneldata.h"
#include "model/treefixture.h"
#include "support/fakedevice.h"
#include "support/logcapture.h"
#include "support/scriptedhttpdevice.h"
#include "support/testtimescale.h"
#include "widgets/buttons/ktfacedevbtn.h"
#include "widgets/dialogs/waitingdialog.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/notcurrentmark.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QSlider>
#include <QtTest>

#include <memory>

// A device object that keeps every request its face parameter session sent.
class RecordingFaceDevice : public FakeDevice
{
public:
    // Whole envelopes in the order they were sent. Tests clear the list when they want to count
    // only what a later step sends.
    QList<QJsonObject> sent;
    // Stands in for the real send: the parsed envelope is kept and goes nowhere else. The handle
    // is ignored, so a request is recorded whichever handle it was sent under. The bytes are read
    // by length, without relying on a closing null.
    int sendInstanceData(void *, const char *data, int length) override
    {
        // Data that does not parse as a JSON object is kept as an empty object, so sent.size()
        // still counts it although sentOf() will not find it.
        sent << QJsonDocument::fromJson(QByteArray(data, length)).object();
        return 0;
    }
    // Picks the envelopes of one message type, in sending order, and gives back only their "data"
    // part. The tests can then compare a request as one whole object, where a missing or an extra
    // key fails the check.
    QList<QJsonObject> sentOf(const QString &msgType) const
    {
        QList<QJsonObject> out;
        for (const QJsonObject &envelope : sent) {
            if (envelope.value(QLatin1String("msgType")).toString() == msgType)
                out << envelope.value(QLatin1String("data")).toObject();
        }
        return out;
    }
};

namespace {

// Only a non-null value to tell the handle apart by; nothing in this file reads through the
// pointer.
void *const faceParamHandle = reinterpret_cast<void *>(quintptr(0x109));

// Two plain pointers, so copies share the same objects and nothing is freed when a Session goes
// away. cleanup() deletes info by hand.
struct Session
{
    DeviceIteminfo *info = nullptr;
    // The same object as info->m_conn, held under its own type so that tests can read what was
    // recorded.
    RecordingFaceDevice *device = nullptr;
};

// A logged-in session on the SDK route with its own face hub.
Session makeSession(qulonglong id, const QString &name)
{
    Session s;
    s.info = new DeviceIteminfo(false, nullptr);
    s.info->ID = id;
    s.info->Name = name;
    // Keeps requests on the recording device. The HTTP row of the failed request test sets this to
    // 0 to send them to a local HTTP interface instead.
    s.info->m_IsHttps = 2;
    s.device = new RecordingFaceDevice;
    s.info->m_conn = s.device;
    s.info->m_FaceParamSession = faceParamHandle;
    s.info->m_FaceOperate = new FaceOperateObj(s.info, s.info);
    return s;
}

// A reply as the device sends it; the hub's router hands it to the page.
void reply(const Session &s, QJsonObject data)
{
    // The fields are wrapped in "data", the same envelope key that sentOf() reads from requests.
    // Tests look at the page on the very next line without running the event loop, so they depend
    // on the reply being handled within this call.
    s.info->m_FaceOperate->routeReply(QJsonObject{{"data", data}}, s.info, 0, true);
}

// The object is taken by value, so one count from a data row can be sent under several ids. An
// existing MsgId would be replaced.
QJsonObject withMsgId(QJsonObject data, const QString &msgId)
{
    data.insert(QStringLiteral("MsgId"), msgId);
    return data;
}

QJsonArray records(const QList<QJsonObject> &list)
{
    QJsonArray out;
    for (const QJsonObject &record : list)
        out << record;
    return out;
}

// The ids in the grid's own order. Callers compare the whole list, so a wrong order or a tile
// shown twice fails as well as a missing one.
QStringList tileIds(KTSearchPicWidget *grid)
{
    QStringList out;
    for (KTFaceImageWidget *tile : grid->tiles())
        out << tile->id().toString();
    return out;
}

// A button without the label gives an empty string, so the mismatch shows up in the caption
// comparison rather than as a crash.
QString captionOf(KTFaceDevBtn *button)
{
    const QLabel *caption = button->findChild<QLabel *>(QStringLiteral("m_pLabName"));
    return caption != nullptr ? caption->text() : QString();
}

// The event goes straight to the box and is handled before sendEvent returns, so the box needs
// neither focus nor a visible window.
void pressEnter(QWidget *box)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &press);
}

} // namespace

// QtTest runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the test of the same name, and init() and cleanup() run around each row, so every row
// starts with new devices, a new tree and no page.
class tst_KTFaceIDReplies : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void countAsksForEveryShortRecord_data();
    void countAsksForEveryShortRecord();
    void selectedTabTakesCountOthersCaption_data();
    void selectedTabTakesCountOthersCaption();
    void countZeroClearsTheDevice();
    void searchChainShowsThePage_data();
    void searchChainShowsThePage();
    void pageOfFullRecords_data();
    void pageOfFullRecords();
    void emptyShortRecords_data();
    void emptyShortRecords();
    void replyOfUncheckedDeviceIsIgnored();
    void addCompareReplyBoundByAllThree_data();
    void addCompareReplyBoundByAllThree();
    void groupFaceOfKnownPictureLeavesCompareSet();
    void failedRequestEndsWaitAndKeepsResults_data();
    void failedRequestEndsWaitAndKeepsResults();
    void sortAndPageBoxes_data();
    void sortAndPageBoxes();
    void comparePageBoxEnter_data();
    void comparePageBoxEnter();
    void logsCarryNoPersonalData();
    void searchWithoutAnswerEndsInTime_data();
    void searchWithoutAnswerEndsInTime();

private:
    // A page of the mode with tabs for devices 1 ("Gate", selected) and 2
    // ("Yard"), whose channels are checked in the tree for that mode.
    void makePage(bool faceMode);

    // The tree model services keep a raw pointer to this object, so it has to live until they have
    // been set back to null.
    std::unique_ptr<TreeFixture::Services> m_services;
    // The page gets this as a raw pointer, so the page must be destroyed before the model.
    std::unique_ptr<ktTreeModel> m_model;
    // Built by makePage(), not by init(), because a test has to choose the mode first and may
    // change the sessions before the page exists.
    std::unique_ptr<KTFaceID> m_page;
    Session m_gate;
    Session m_yard;
    // The ids of the notices the page raised, in order. Tests compare the full list, so a notice
    // given twice is caught too.
    QList<int> m_notices;
    // The time the HTTP session sees in the failed request test. The session reads it through a
    // callback, so assigning a new value moves its clock without waiting.
    QDateTime m_clock;
};

// Runs once for the whole program. Registering the pointer type lets queued connections and
// QSignalSpy carry it as a signal argument.
void tst_KTFaceIDReplies::initTestCase()
{
    qRegisterMetaType<DeviceIteminfo *>();
    DeviceSessionServices::install();
}

// Builds the world of one row from the outside in: services and device lookup first, then the two
// sessions, then the tree that refers to them by number. The page is left to makePage().
void tst_KTFaceIDReplies::init()
{
    m_services = std::make_unique<TreeFixture::Services>();
    ktTreeModelServices::setServices(m_services.get());
    ktChannelData::setDeviceLookup(&TreeFixture::findDevice);
    m_gate = makeSession(1, QStringLiteral("Gate"));
    m_yard = makeSession(2, QStringLiteral("Yard"));
    // The same numbers as the tree groups loaded below, 10 for the gate and 11 for the yard.
    m_gate.info->GroupID = 10;
    m_yard.info->GroupID = 11;
    // The key is the device's own ID. The channels loaded below name their device by that number:
    // channel 100 belongs to device 1 and channel 200 to device 2.
    TreeFixture::devices().insert(1, m_gate.info);
    TreeFixture::devices().insert(2, m_yard.info);
    m_model = std::make_unique<ktTreeModel>();
    TreeFixture::load(*m_model,
                      {{1, QStringLiteral("Devices"), 0, 1},
                       {2, QStringLiteral("Custom"), 0, 1},
                       {10, QStringLiteral("Gate"), 1, 1},
                       {11, QStringLiteral("Yard"), 1, 1}},
                      {{100, QStringLiteral("Gate 1"), 10, 1, 0}, {200, QStringLiteral("Yard 1"), 11, 2, 0}});
    m_model->findGroup(10)->m_state = 0;
    m_model->findGroup(11)->m_state = 0;
    // These two are global to the process and are changed by the rows of the count test, so they
    // are reset both here and in cleanup().
    g_faceSnapEngine = 0;
    g_faceMatchedOnly = 0;
}

// Takes things down in the reverse order of use, and QtTest calls it after a failed check too. The
// page goes first because it points at the model and both sessions; the sessions go last, once the
// device table and the services no longer lead to them.
void tst_KTFaceIDReplies::cleanup()
{
    m_page.reset();
    m_model.reset();
    // The table outlives the test, so its entries have to go before the sessions they point at are
    // deleted.
    TreeFixture::devices().clear();
    ktChannelData::setDeviceLookup(nullptr);
    ktTreeModelServices::setServices(nullptr);
    m_services.reset();
    delete m_gate.info;
    delete m_yard.info;
    // Fresh values, so that no pointer to a deleted session is left for the next row.
    m_gate = Session();
    m_yard = Session();
    m_notices.clear();
    g_faceSnapEngine = 0;
    g_faceMatchedOnly = 0;
}

// Checks both channels in the tree, builds the page and hands it the two devices. Notices are
// collected and the wait dialog is not run, so no test stops at a modal window. Call it once the
// sessions have the settings the test wants.
void tst_KTFaceIDReplies::makePage(bool faceMode)
{
    // Face search and object search keep separate check marks in the tree. Setting the wrong one
    // would leave both devices unchecked for the mode, and replies of an unchecked device are
    // ignored.
    const int role = faceMode ? ktTreeModel::FaceDeviceCheckRole : ktTreeModel::HumanVehicleCheckRole;
    // The value written is 2, the number of Qt::Checked. The test of an unchecked device takes the
    // mark back by writing 0.
    for (qulonglong channel : {100ull, 200ull})
        QVERIFY(m_model->setData(m_model->indexForItem(m_model->findChannel(channel)), 2, role));
    m_page = std::make_unique<KTFaceID>(faceMode, nullptr, nullptr);
    m_page->m_treeModel = m_model.get();
    m_page->setNoticeSink([this](int id) { m_notices << id; });
    // Does nothing instead of running the dialog, so startWaitForDialg() returns at once. Tests
    // then tell whether the page is waiting from waitDialog() being null or not.
    m_page->setWaitRunner([](WaitingDialog *) {});
    // The gate comes first and so becomes the selected tab. The tests rely on this when they treat
    // the gate as the device on show and the yard as the other one.
    m_page->rebuildDevTabs({m_gate.info, m_yard.info});
    QCOMPARE(m_page->curDev(), m_gate.info);
}

// Each row gives the count reply and the two global settings, then the exact request the page must
// send for them.
void tst_KTFaceIDReplies::countAsksForEveryShortRecord_data()
{
    QTest::addColumn<bool>("faceMode");
    QTest::addColumn<QString>("msgId");
    QTest::addColumn<int>("engine");
    QTest::addColumn<int>("matchedOnly");
    QTest::addColumn<QJsonObject>("count");
    QTest::addColumn<QString>("msgType");
    QTest::addColumn<QJsonObject>("expected");
    // The request of the plain face search. Its Count equals the replied count and StartIndex is
    // 0, so a single request covers all the short records. The other face rows copy it and change
    // only what their setting changes.
    const QJsonObject faceRequest{{"MsgId", "FaceID_getSnapedFaces_Zelvo"},
                                  {"Engine", 0},
                                  {"MatchedFaces", 0},
                                  {"StartIndex", 0},
                                  {"Count", 45},
                                  {"SimpleInfo", 1},
                                  {"WithFaceImage", 0},
                                  {"WithBodyImage", 0},
                                  {"WithBackgroud", 1},
                                  {"WithFeature", 0}};
    QTest::newRow("face search") << true << "FaceID_searchSnapedFaces_Zelvo" << 0 << 0
                                 << QJsonObject{{"Count", 45}} << "AI_getSnapedFaces" << faceRequest;
    // With g_faceMatchedOnly at 1 the request asks for matched faces only, and Count follows the
    // reply down to 3.
    QJsonObject compare = faceRequest;
    compare.insert("MatchedFaces", 1);
    compare.insert("Count", 3);
    QTest::newRow("compare search") << true << "FaceID_SnapedFacesCompare_Zelvo" << 0 << 1
                                    << QJsonObject{{"Count", 3}} << "AI_getSnapedFaces" << compare;
    // Engine 1 changes two fields: the engine itself and the background picture, which is no
    // longer asked for.
    QJsonObject picker = faceRequest;
    picker.insert("Engine", 1);
    picker.insert("WithBackgroud", 0);
    QTest::newRow("snapshot engine of the picker") << true << "FaceID_searchSnapedFaces_Zelvo" << 1 << 0
                                                   << QJsonObject{{"Count", 45}} << "AI_getSnapedFaces" << picker;
    // The request must go out even for a count of 0, because it is the empty answer to it that
    // clears the device's earlier results.
    QJsonObject none = faceRequest;
    none.insert("Count", 0);
    QTest::newRow("nothing found still asks") << true << "FaceID_searchSnapedFaces_Zelvo" << 0 << 0
                                              << QJsonObject{{"Count", 0}} << "AI_getSnapedFaces" << none;
    // A count of -4 must give the same request as 0; the negative number must not reach the
    // device.
    QTest::newRow("a count below 0 reads as nothing") << true << "FaceID_searchSnapedFaces_Zelvo" << 0 << 0
                                                      << QJsonObject{{"Count", -4}} << "AI_getSnapedFaces" << none;
    // Both globals are 1 here, yet Engine stays 0 and there is no MatchedFaces key: the object
    // search takes neither setting.
    QTest::newRow("object search") << false << "FaceID_SearchSnapedObjects_Zelvo" << 1 << 1
                                   << QJsonObject{{"Count", 7}} << "AI_getSnapedObjects"
                                   << QJsonObject{{"MsgId", "FaceID_GetSnapedObjects_Zelvo"},
                                                  {"Engine", 0},
                                                  {"StartIndex", 0},
                                                  {"Count", 7},
                                                  {"SimpleInfo", 1},
                                                  {"WithFaceImage", 1},
                                                  {"WithBackgroud", 1}};
}

void tst_KTFaceIDReplies::countAsksForEveryShortRecord()
{
    QFETCH(bool, faceMode);
    QFETCH(QString, msgId);
    QFETCH(int, engine);
    QFETCH(int, matchedOnly);
    QFETCH(QJsonObject, count);
    QFETCH(QString, msgType);
    QFETCH(QJsonObject, expected);
    makePage(faceMode);
    // Set before the reply comes in, since the request built from the reply has to carry both
    // values.
    g_faceSnapEngine = engine;
    g_faceMatchedOnly = matchedOnly;
    // The reply comes from the yard while the gate is selected, which shows that the request goes
    // to the device that replied and not to the one on show.
    reply(m_yard, withMsgId(count, msgId));
    // Counts requests of any type, so building the page must not have sent the yard anything
    // either.
    QCOMPARE(m_yard.device->sent.size(), 1);
    QCOMPARE(m_yard.device->sentOf(msgType), QList<QJsonObject>{expected});
    QVERIFY(m_gate.device->sent.isEmpty());
    // A MsgId of no step of the page changes nothing.
    reply(m_yard, withMsgId(count, QStringLiteral("FaceID_searchSnapedFacesLater_Zelvo")));
    // The id before this one only begins like a known step, and this one has a known step name
    // under another prefix. Matching ids by a part of the name would send a second request in
    // either case.
    reply(m_yard, withMsgId(count, QStringLiteral("SelDevPicDialog_searchSnapedFaces_Zelvo")));
    QCOMPARE(m_yard.device->sent.size(), 1);
}

// With 30 records to a page, 61 records need 3 pages, the last with one record. Only the selected
// device moves the pager; the other just gets its count in the caption, and the label stays at
// "/1" while the page count is still 0.
void tst_KTFaceIDReplies::selectedTabTakesCountOthersCaption_data()
{
    QTest::addColumn<bool>("faceMode");
    QTest::addColumn<QString>("replying");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("pageLabel");
    QTest::addColumn<int>("pageCount");
    QTest::newRow("faces, tab not selected") << true << "Yard" << QStringList{"Gate", "Yard[61]"} << "/1" << 0;
    QTest::newRow("faces, selected tab") << true << "Gate" << QStringList{"Gate[61]", "Yard"} << "/3" << 3;
    QTest::newRow("objects, tab not selected") << false << "Yard" << QStringList{"Gate", "Yard[61]"} << "/1" << 0;
    QTest::newRow("objects, current device") << false << "Gate" << QStringList{"Gate[61]", "Yard"} << "/3" << 3;
}

void tst_KTFaceIDReplies::selectedTabTakesCountOthersCaption()
{
    QFETCH(bool, faceMode);
    QFETCH(QString, replying);
    QFETCH(QStringList, captions);
    QFETCH(QString, pageLabel);
    QFETCH(int, pageCount);
    makePage(faceMode);
    const Session &from = replying == QLatin1String("Gate") ? m_gate : m_yard;
    reply(from, QJsonObject{{"MsgId", faceMode ? "FaceID_searchSnapedFaces_Zelvo" : "FaceID_SearchSnapedObjects_Zelvo"},
                            {"Count", 61}});
    QStringList shown;
    // Goes by device first and looks for its tab second, so the captions come out as gate, yard
    // whatever order the buttons are in. A missing tab makes the list shorter and fails the
    // comparison.
    for (DeviceIteminfo *device : {m_gate.info, m_yard.info}) {
        for (KTFaceDevBtn *button : m_page->devTabButtons()) {
            if (m_page->deviceOfTab(button) == device)
                shown << captionOf(button);
        }
    }
    QCOMPARE(shown, captions);
    QCOMPARE(m_page->m_pLabPage->text(), pageLabel);
    QCOMPARE(m_page->pageCount(), pageCount);
}

// Follows a search that finds nothing through both replies. The count alone resets the pager and
// keeps the wait going; the empty answer to the next request is what removes the old results,
// gives the notice and ends the wait.
void tst_KTFaceIDReplies::countZeroClearsTheDevice()
{
    makePage(true);
    // The selected device shows an earlier search's page.
    KTFaceID::FaceResultSet earlier;
    earlier.deviceId = 1;
    earlier.results << QJsonObject{{"UUId", "old"}, {"StartTime", 5}};
    earlier.page = earlier.results;
    // Put in place directly, as if an earlier search had filled it, so that there is something to
    // clear.
    m_page->m_faceResults.insert(m_gate.info, earlier);
    m_page->updatePicForPageRsp(m_gate.info);
    QCOMPARE(tileIds(m_page->m_pSearchPic), QStringList{"old"});
    // The test does not start a search itself, so it opens the wait by hand to be able to see when
    // it ends.
    m_page->startWaitForDialg();

    reply(m_gate, QJsonObject{{"MsgId", "FaceID_searchSnapedFaces_Zelvo"}, {"Count", 0}});
    QCOMPARE(m_page->m_pLabPage->text(), QStringLiteral("/1"));
    const QList<QJsonObject> asked = m_gate.device->sentOf(QStringLiteral("AI_getSnapedFaces"));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().value("Count").toInt(), 0);
    // The index request is still open, so the count must not end the wait.
    QVERIFY(m_page->waitDialog() != nullptr);

    // The device answers the empty index request with no record.
    reply(m_gate, QJsonObject{{"MsgId", "FaceID_getSnapedFaces_Zelvo"}, {"SnapedFaceInfo", QJsonArray()}});
    QVERIFY(m_page->m_faceResults.value(m_gate.info).results.isEmpty());
    QVERIFY(m_page->m_faceResults.value(m_gate.info).page.isEmpty());
    QVERIFY(tileIds(m_page->m_pSearchPic).isEmpty());
    // The list covers both replies: the user hears once, not twice, that nothing was found.
    QCOMPARE(m_notices, QList<int>{1312});
    QVERIFY(m_page->waitDialog() == nullptr);
}

void tst_KTFaceIDReplies::searchChainShowsThePage_data()
{
    QTest::addColumn<bool>("faceMode");
    QTest::addColumn<int>("sortIndex");
    QTest::addColumn<int>("firstShort");
    QTest::addColumn<QString>("firstTile");
    // 45 snapshots; the page request of page 1 names 30 of them.
    QTest::newRow("faces, oldest first") << true << 0 << 0 << "s0";
    // Newest first, page 1 holds the last 30 of 45 records, s15 to s44. The request names them
    // from s15 upwards, since 45 - 30 = 15, but the grid shows them from s44 downwards, so the
    // first id asked for and the first tile differ.
    QTest::newRow("faces, newest first") << true << 1 << 15 << "s44";
    QTest::newRow("objects, oldest first") << false << 0 << 0 << "s0";
    QTest::newRow("objects, newest first") << false << 1 << 15 << "s44";
}

// Plays the whole search of one device: the count brings the request for short records, these
// bring the request for one page by id, and the full records fill the grid. Each reply is fed in
// only after the step before it, as the page builds each request from what it already holds.
void tst_KTFaceIDReplies::searchChainShowsThePage()
{
    QFETCH(bool, faceMode);
    QFETCH(int, sortIndex);
    QFETCH(int, firstShort);
    QFETCH(QString, firstTile);
    makePage(faceMode);
    // Chosen before there is any count, when a change of order has no page to ask for yet.
    m_page->m_pSortComboBox->setCurrentIndex(sortIndex);
    const QString list = faceMode ? QStringLiteral("SnapedFaceInfo") : QStringLiteral("SnapedObjInfo");
    const QString picture = faceMode ? QStringLiteral("FaceImage") : QStringLiteral("ObjectImage");
    m_page->startWaitForDialg();

    reply(m_gate, QJsonObject{{"MsgId", faceMode ? "FaceID_searchSnapedFaces_Zelvo" : "FaceID_SearchSnapedObjects_Zelvo"},
                              {"Count", 45}});
    QCOMPARE(m_page->m_pLabPage->text(), QStringLiteral("/2"));
    // Start times rise with the number, so s0 is the oldest and s44 the newest.
    QJsonArray shorts;
    for (int i = 0; i < 45; ++i)
        shorts << QJsonObject{{"UUId", QStringLiteral("s%1").arg(i)}, {"StartTime", 1700000000 + i}};
    reply(m_gate, QJsonObject{{"MsgId", faceMode ? "FaceID_getSnapedFaces_Zelvo" : "FaceID_GetSnapedObjects_Zelvo"},
                              {list, shorts}});
    const QList<QJsonObject> asked = m_gate.device->sentOf(faceMode ? QStringLiteral("AI_getSnapedFacesById")
                                                                    : QStringLiteral("AI_getSnapedObjectsById"));
    QCOMPARE(asked.size(), 1);
    const QJsonArray ids = asked.first().value("UUIds").toArray();
    QCOMPARE(ids.size(), KTFaceID::PageSize);
    QCOMPARE(ids.first().toString(), QStringLiteral("s%1").arg(firstShort));
    // Still waiting for the pictures.
    QVERIFY(m_page->waitDialog() != nullptr);

    // Answers exactly the ids that were asked for. The start time is worked out from the id again,
    // so "s15" gives 1700000015, the same as in its short record.
    QJsonArray full;
    for (const QJsonValue &id : ids)
        full << QJsonObject{{"UUId", id}, {"StartTime", 1700000000 + id.toString().mid(1).toInt()}, {picture, "P"}};
    reply(m_gate, QJsonObject{{"MsgId", faceMode ? "FaceID_getSnapedFacesById_Zelvo"
                                                 : "FaceID_GetSnapedObjectsById_Zelvo"},
                              {list, full}});
    const QStringList tiles = tileIds(m_page->m_pSearchPic);
    QCOMPARE(tiles.size(), KTFaceID::PageSize);
    QCOMPARE(tiles.first(), firstTile);
    QVERIFY(m_page->waitDialog() == nullptr);

    // The other order asks for page 1 again; a page typed beyond the last
    // asks for nothing, in 64 bits.
    m_gate.device->sent.clear();
    // Changing the order sends the first of the two requests counted below, and Enter in the page
    // box sends the second.
    m_page->m_pSortComboBox->setCurrentIndex(1 - sortIndex);
    // At 30 records a page this is an offset of about 20 thousand million, far beyond the
    // 2147483647 of a 32-bit int. A wrapped offset could land inside the list and name records of
    // some other page.
    m_page->m_pEditPage->setText(QStringLiteral("666666666"));
    pressEnter(m_page->m_pEditPage);
    const QList<QJsonObject> again = m_gate.device->sentOf(faceMode ? QStringLiteral("AI_getSnapedFacesById")
                                                                    : QStringLiteral("AI_getSnapedObjectsById"));
    QCOMPARE(again.size(), 2);
    // The order is now the opposite one: a row that began oldest first asks from s15, a row that
    // began newest first asks from s0.
    QCOMPARE(again.at(0).value("UUIds").toArray().first().toString(),
             QStringLiteral("s%1").arg(sortIndex == 0 ? 15 : 0));
    QVERIFY(again.at(1).value("UUIds").toArray().isEmpty());
}

// Each row gives the short records, the full ones answered for them, the tiles expected in the
// grid and the page expected in the result set. Tiles and page may differ in order.
void tst_KTFaceIDReplies::pageOfFullRecords_data()
{
    QTest::addColumn<bool>("faceMode");
    QTest::addColumn<QList<QJsonObject>>("shorts");
    QTest::addColumn<QList<QJsonObject>>("full");
    QTest::addColumn<QStringList>("tiles");
    QTest::addColumn<QList<QJsonObject>>("page");
    const QJsonObject s1{{"UUId", "a"}, {"StartTime", 100}, {"Similarity", 87}, {"MatchedId", 40}};
    const QJsonObject s2{{"UUId", "b"}, {"StartTime", 200}};
    const QJsonObject f1{{"UUId", "a"}, {"StartTime", 100}, {"FaceImage", "AAAA"}};
    const QJsonObject f2{{"UUId", "b"}, {"StartTime", 200}, {"FaceImage", "BBBB"}};
    // A full face record has no similarity or match of its own; the page copies both from the
    // short record with the same id. The short record b has neither, so f2 stays as it was
    // answered.
    QJsonObject f1Matched = f1;
    f1Matched.insert("Similarity", 87.0);
    f1Matched.insert("MatchedId", 40.0);
    // The device answers b before a. The stored page keeps that order, while the grid sorts by
    // start time and shows a, at 100, before b, at 200.
    QTest::newRow("face records take similarity and match")
        << true << QList<QJsonObject>{s1, s2} << QList<QJsonObject>{f2, f1} << QStringList{"a", "b"}
        << QList<QJsonObject>{f2, f1Matched};
    // The full record a has no short record here, so it reaches neither the page nor the grid.
    QTest::newRow("a record of no short record is dropped")
        << true << QList<QJsonObject>{s2} << QList<QJsonObject>{f1, f2} << QStringList{"b"}
        << QList<QJsonObject>{f2};
    // One full record serves both short ones, so the page grows to the number of short records and
    // not of answers.
    QTest::newRow("two short records of one id show it twice")
        << true << QList<QJsonObject>{s2, s2} << QList<QJsonObject>{f2} << QStringList{"b", "b"}
        << QList<QJsonObject>{f2, f2};
    const QJsonObject numbered{{"UUId", 7}, {"StartTime", 300}};
    // The number 7 and the text "7" are different ids, so nothing matches and the page stays
    // empty.
    QTest::newRow("ids compare as JSON values of their type")
        << true << QList<QJsonObject>{numbered} << QList<QJsonObject>{QJsonObject{{"UUId", "7"}}}
        << QStringList{} << QList<QJsonObject>{};
    const QJsonObject o1{{"UUId", "h"}, {"StartTime", 100}, {"Similarity", 50}};
    const QJsonObject o1Full{{"UUId", "h"}, {"StartTime", 100}, {"ObjectImage", "HHHH"}};
    // Similarity 50 stays in the short record only; the object page is stored just as the device
    // answered it.
    QTest::newRow("object records take nothing of the short record")
        << false << QList<QJsonObject>{o1} << QList<QJsonObject>{o1Full} << QStringList{"h"}
        << QList<QJsonObject>{o1Full};
}

void tst_KTFaceIDReplies::pageOfFullRecords()
{
    QFETCH(bool, faceMode);
    QFETCH(QList<QJsonObject>, shorts);
    QFETCH(QList<QJsonObject>, full);
    QFETCH(QStringList, tiles);
    QFETCH(QList<QJsonObject>, page);
    makePage(faceMode);
    const QString key = faceMode ? QStringLiteral("SnapedFaceInfo") : QStringLiteral("SnapedObjInfo");
    reply(m_gate, QJsonObject{{"MsgId", faceMode ? "FaceID_getSnapedFaces_Zelvo" : "FaceID_GetSnapedObjects_Zelvo"},
                              {key, records(shorts)}});
    if (faceMode) {
        QCOMPARE(m_page->m_faceResults.value(m_gate.info).results, shorts);
        // One id for each short record. In the row with the same id twice this has to be 2, so
        // duplicates are not merged.
        QCOMPARE(m_page->m_faceResults.value(m_gate.info).uuids.size(), shorts.size());
        QCOMPARE(m_page->m_faceResults.value(m_gate.info).deviceId, 1ull);
    } else {
        QCOMPARE(m_page->m_objectResults.value(m_gate.info).results, shorts);
    }
    // Opened after the short records are in, so that it is the full records that have to end it,
    // also in the row where none of them match.
    m_page->startWaitForDialg();
    reply(m_gate, QJsonObject{{"MsgId", faceMode ? "FaceID_getSnapedFacesById_Zelvo"
                                                 : "FaceID_GetSnapedObjectsById_Zelvo"},
                              {key, records(full)}});
    if (faceMode) {
        QCOMPARE(m_page->m_faceResults.value(m_gate.info).page, page);
        // The short records are never replaced by full ones.
        QCOMPARE(m_page->m_faceResults.value(m_gate.info).results, shorts);
    } else {
        QCOMPARE(m_page->m_objectResults.value(m_gate.info).page, page);
        QCOMPARE(m_page->m_objectResults.value(m_gate.info).results, shorts);
    }
    QCOMPARE(tileIds(m_page->m_pSearchPic), tiles);
    // The grid's pictures are in: the wait ends.
    QVERIFY(m_page->waitDialog() == nullptr);

    // The same page of the tab that is not selected leaves the grid alone.
    reply(m_yard, QJsonObject{{"MsgId", faceMode ? "FaceID_getSnapedFaces_Zelvo" : "FaceID_GetSnapedObjects_Zelvo"},
                              {key, records(shorts)}});
    // The yard's page comes in empty. If the grid followed any reply instead of the selected
    // tab's, the gate's tiles would vanish here.
    reply(m_yard, QJsonObject{{"MsgId", faceMode ? "FaceID_getSnapedFacesById_Zelvo"
                                                 : "FaceID_GetSnapedObjectsById_Zelvo"},
                              {key, QJsonArray()}});
    QCOMPARE(tileIds(m_page->m_pSearchPic), tiles);
}

// The two modes differ on purpose in these rows: an empty answer removes the face results and
// their tiles, while object results and tiles stay. The notice and the end of the wait are common
// to both.
void tst_KTFaceIDReplies::emptyShortRecords_data()
{
    QTest::addColumn<bool>("faceMode");
    QTest::addColumn<QStringList>("tilesAfter");
    QTest::addColumn<int>("resultsAfter");
    QTest::newRow("faces: the device's results go") << true << QStringList{} << 0;
    QTest::newRow("objects: the device's results stay") << false << QStringList{"old"} << 1;
}

void tst_KTFaceIDReplies::emptyShortRecords()
{
    QFETCH(bool, faceMode);
    QFETCH(QStringList, tilesAfter);
    QFETCH(int, resultsAfter);
    makePage(faceMode);
    const QList<QJsonObject> old{QJsonObject{{"UUId", "old"}, {"StartTime", 1}}};
    if (faceMode) {
        KTFaceID::FaceResultSet set;
        set.deviceId = 1;
        set.results = old;
        set.page = old;
        m_page->m_faceResults.insert(m_gate.info, set);
        // Drawn directly, without going through a reply, so the grid holds one known tile before
        // the empty answer arrives.
        m_page->m_pSearchPic->showSnapedFacePics(old);
    } else {
        KTFaceID::ObjectResultSet set;
        set.deviceId = 1;
        set.results = old;
        set.page = old;
        m_page->m_objectResults.insert(m_gate.info, set);
        m_page->m_pSearchPic->showObjectPics(old);
    }
    m_page->startWaitForDialg();
    reply(m_gate, QJsonObject{{"MsgId", faceMode ? "FaceID_getSnapedFaces_Zelvo" : "FaceID_GetSnapedObjects_Zelvo"},
                              {faceMode ? "SnapedFaceInfo" : "SnapedObjInfo", QJsonArray()}});
    QCOMPARE(m_notices, QList<int>{1312});
    QVERIFY(m_page->waitDialog() == nullptr);
    QCOMPARE(tileIds(m_page->m_pSearchPic), tilesAfter);
    const int results = faceMode ? m_page->m_faceResults.value(m_gate.info).results.size()
                                 : m_page->m_objectResults.value(m_gate.info).results.size();
    QCOMPARE(results, resultsAfter);
    // No page is asked for.
    QVERIFY(m_gate.device->sent.isEmpty());
}

// The yard still has its tab, but its check mark is taken away after the page was built. The page
// has to look at the tree when a reply arrives, not just when the tabs are made.
void tst_KTFaceIDReplies::replyOfUncheckedDeviceIsIgnored()
{
    makePage(true);
    // The yard's channel is no longer checked for face search.
    QVERIFY(m_model->setData(m_model->indexForItem(m_model->findChannel(200)), 0,
                             ktTreeModel::FaceDeviceCheckRole));
    reply(m_yard, QJsonObject{{"MsgId", "FaceID_searchSnapedFaces_Zelvo"}, {"Count", 9}});
    reply(m_yard, QJsonObject{{"MsgId", "FaceID_getSnapedFaces_Zelvo"},
                              {"SnapedFaceInfo", QJsonArray{QJsonObject{{"UUId", "y"}}}}});
    QVERIFY(m_yard.device->sent.isEmpty());
    // Asks for the key itself, because value() would give an empty set for a missing device as
    // well and hide the difference.
    QVERIFY(!m_page->m_faceResults.contains(m_yard.info));
    QVERIFY(m_notices.isEmpty());
}

// The three numbers are the entries in "Result", the face records answered and the faces sent.
// Faces join up to the smallest of them: with 3, 3 and 2 only 501 and 502 do.
void tst_KTFaceIDReplies::addCompareReplyBoundByAllThree_data()
{
    QTest::addColumn<int>("results");
    QTest::addColumn<int>("infos");
    QTest::addColumn<int>("sent");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::newRow("all three alike") << 3 << 3 << 3 << QList<qint64>{501, 502, 503};
    QTest::newRow("fewer face records than results") << 3 << 2 << 3 << QList<qint64>{501, 502};
    QTest::newRow("fewer results than face records") << 1 << 3 << 3 << QList<qint64>{501};
    QTest::newRow("fewer sent than answered") << 3 << 3 << 2 << QList<qint64>{501, 502};
    QTest::newRow("nothing sent") << 3 << 3 << 0 << QList<qint64>{};
}

// Sends three add replies in a row: a plain one, a manual one with the same pictures under new
// ids, and a manual one with new pictures. Only the last may start a compare search, and only when
// at least one face joined.
void tst_KTFaceIDReplies::addCompareReplyBoundByAllThree()
{
    QFETCH(int, results);
    QFETCH(int, infos);
    QFETCH(int, sent);
    QFETCH(QList<qint64>, ids);
    makePage(true);
    KTFaceID::FaceResultSet set;
    set.deviceId = 1;
    // Faces sent and records answered belong together by position. The UIid starts at 70 so that
    // it cannot be mistaken for an index or a device id.
    for (int i = 0; i < sent; ++i)
        set.sentCompareFaces << QJsonObject{{"UIid", 70 + i}, {"Image1", "PIXELS"}};
    m_page->m_faceResults.insert(m_gate.info, set);
    QJsonArray resultArray;
    for (int i = 0; i < results; ++i)
        resultArray << 0;
    QJsonArray faceInfo;
    for (int i = 0; i < infos; ++i)
        faceInfo << QJsonObject{{"Id", 501 + i}, {"MD5", QStringLiteral("md5-%1").arg(i)}};
    reply(m_gate, QJsonObject{{"MsgId", "FaceID_Add_ComparePic_Zelvo"}, {"Result", resultArray},
                              {"FaceInfo", faceInfo}});
    // A QMap gives its keys in rising order, so the comparison does not depend on the order of
    // insertion.
    QCOMPARE(m_page->m_comparePics.keys(), ids);
    for (int i = 0; i < ids.size(); ++i) {
        const QJsonObject record = m_page->m_comparePics.value(ids.at(i));
        // The record takes over the UIid of the sent face at its position: 501 has 70, 502 has 71.
        QCOMPARE(record.value("UIid").toInt(), 70 + i);
        QCOMPARE(record.value("bUpload").toBool(), true);
        QCOMPARE(record.value("bSelOnUi").toBool(), true);
    }

    // A plain add starts no compare search.
    QVERIFY(m_gate.device->sentOf(QStringLiteral("AI_searchSnapedFaces")).isEmpty());

    // The same pictures answered again are known by their MD5 and stay once;
    // a manual add of nothing new starts no compare search either.
    const QMap<qint64, QJsonObject> before = m_page->m_comparePics;
    // New ids from 601 but the MD5 values of before, so a check by id alone would let the pictures
    // in a second time.
    QJsonArray again;
    for (int i = 0; i < infos; ++i)
        again << QJsonObject{{"Id", 601 + i}, {"MD5", QStringLiteral("md5-%1").arg(i)}};
    reply(m_gate, QJsonObject{{"MsgId", "FaceID_Add_ManualComparePic_Zelvo"}, {"Result", resultArray},
                              {"FaceInfo", again}});
    QCOMPARE(m_page->m_comparePics, before);
    QVERIFY(m_gate.device->sentOf(QStringLiteral("AI_searchSnapedFaces")).isEmpty());

    // A manual add of new pictures compares them at once, on every checked
    // device, with the faces that joined.
    QJsonArray fresh;
    // New MD5 values as well, so these count as new pictures. They are bound by the same three
    // numbers, as the faces sent are still kept with the device's results.
    for (int i = 0; i < infos; ++i)
        fresh << QJsonObject{{"Id", 701 + i}, {"MD5", QStringLiteral("new-%1").arg(i)}};
    reply(m_gate, QJsonObject{{"MsgId", "FaceID_Add_ManualComparePic_Zelvo"}, {"Result", resultArray},
                              {"FaceInfo", fresh}});
    for (const Session *s : {&m_gate, &m_yard}) {
        const QList<QJsonObject> searches = s->device->sentOf(QStringLiteral("AI_searchSnapedFaces"));
        // Only the gate answered, yet the yard must be searched too. In the row where nothing was
        // sent no face joins and neither device gets a search.
        QCOMPARE(searches.size(), ids.isEmpty() ? 0 : 1);
        if (searches.isEmpty())
            continue;
        QCOMPARE(searches.first().value("MsgId").toString(), QStringLiteral("FaceID_SnapedFacesCompare_Zelvo"));
        QList<qint64> compared;
        for (const QJsonValue &face : searches.first().value("FaceInfo").toArray())
            compared << face.toObject().value("Id").toVariant().toLongLong();
        // The compare set now holds the first faces as well, but the search names only those that
        // just joined: as many as ids has, starting at 701 and not at 501.
        QCOMPARE(compared.size(), ids.size());
        QCOMPARE(compared.first(), 701);
    }
}

// Walks the group faces through their replies: a list of ids, then records page by page. Faces
// with no record are asked for again, a second id of a known picture is dropped, and so are faces
// the device leaves out of an answer, since otherwise the page would keep asking for them.
void tst_KTFaceIDReplies::groupFaceOfKnownPictureLeavesCompareSet()
{
    makePage(true);
    // Face 10 is in the compare set with its record; face 11 is another id of
    // the same picture.
    m_page->m_comparePics.insert(10, QJsonObject{{"Id", 10}, {"MD5", "same"}});
    // Ids 10 to 23, which is 14 faces: a first page of 12, from 10 to 21, and two more.
    QJsonArray ids;
    for (qint64 id = 10; id < 24; ++id)
        ids << id;
    reply(m_gate, QJsonObject{{"MsgId", "FaceID_GetAddedFacesId_Zelvo"}, {"FaceIds", ids}});
    // Face 10 was already in the set and must not be counted twice, so there are 14 and not 15.
    QCOMPARE(m_page->m_comparePics.size(), 14);
    // Every id, the known one too, waits for its record; the first 12 are the page.
    for (auto it = m_page->m_comparePics.constBegin(); it != m_page->m_comparePics.constEnd(); ++it)
        QVERIFY2(it.value().isEmpty(), qPrintable(QString::number(it.key())));
    QCOMPARE(m_page->m_comparePage.size(), KTFaceID::ComparePageSize);
    QCOMPARE(m_page->m_comparePage.firstKey(), 10);
    QCOMPARE(m_page->m_comparePage.lastKey(), 21);
    // The records of the first page are asked of the replying device.
    const QList<QJsonObject> asked = m_gate.device->sentOf(QStringLiteral("AI_getAddedFacesById"));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().value("FacesId").toArray().size(), KTFaceID::ComparePageSize);
    QCOMPARE(asked.first().value("FacesId").toArray().first().toInt(), 10);
    // The chooser made the gate the device of the group faces.
    m_page->m_compareDev = m_gate.info;
    m_page->m_compareDevId = 1;
    // Requests are counted anew from here, so that the first page's request does not mix with the
    // repeated one.
    m_gate.device->sent.clear();

    // The device answers three records (of four sent, "Count" 3): 10 and 11
    // share a picture, 12 is its own.
    const QJsonArray faces{QJsonObject{{"Id", 10}, {"MD5", "same"}, {"Name", "P"}},
                           QJsonObject{{"Id", 11}, {"MD5", "same"}},
                           QJsonObject{{"Id", 12}, {"MD5", "other"}},
                           QJsonObject{{"Id", 13}, {"MD5", "beyond the count"}}};
    // "Count" limits how many of the records are read: the fourth, face 13, is left alone and
    // stays without a record.
    reply(m_gate, QJsonObject{{"MsgId", "FaceID_GetAddedFacesById_Zelvo"}, {"Count", 3}, {"FaceInfo", faces}});
    QCOMPARE(m_page->m_comparePics.value(10).value("Name").toString(), QStringLiteral("P"));
    QCOMPARE(m_page->m_comparePics.value(10).value("bSelOnUi").toBool(), true);
    QCOMPARE(m_page->m_comparePics.value(12).value("MD5").toString(), QStringLiteral("other"));
    // The duplicate is gone for good, so nothing asks for it again.
    QVERIFY(!m_page->m_comparePics.contains(11));
    QVERIFY(!m_page->m_comparePage.contains(11));
    QVERIFY(m_page->m_comparePics.value(13).isEmpty());
    // 14 faces less the dropped 11.
    QCOMPARE(m_page->m_comparePics.size(), 13);
    // The page asks again for the faces still without a record, never for
    // the dropped one.
    const QList<QJsonObject> again = m_gate.device->sentOf(QStringLiteral("AI_getAddedFacesById"));
    QCOMPARE(again.size(), 1);
    QList<qint64> askedAgain;
    for (const QJsonValue &id : again.first().value("FacesId").toArray())
        askedAgain << id.toVariant().toLongLong();
    // With 11 gone the page moves up and holds 10, 12 and 13 to 22. The first two have their
    // records, which leaves ten faces to ask for; 22 was not on the page before.
    QCOMPARE(askedAgain, (QList<qint64>{13, 14, 15, 16, 17, 18, 19, 20, 21, 22}));

    // Faces the device no longer knows: an answer with none of those asked
    // drops them instead of asking again and again.
    m_gate.device->sent.clear();
    reply(m_gate, QJsonObject{{"MsgId", "FaceID_GetAddedFacesById_Zelvo"}, {"Count", 0}, {"FaceInfo", QJsonArray()}});
    // The ten faces asked for and not answered are gone. Faces 10 and 12 have records, and 23
    // stays because it had not been asked for yet.
    QCOMPARE(m_page->m_comparePics.keys(), (QList<qint64>{10, 12, 23}));
    // The next page's face is asked for once; an answer without it drops it too.
    QCOMPARE(m_gate.device->sentOf(QStringLiteral("AI_getAddedFacesById")).size(), 1);
    // Face 77 was never asked for, so this answer counts as one without face 23.
    reply(m_gate, QJsonObject{{"MsgId", "FaceID_GetAddedFacesById_Zelvo"}, {"Count", 1},
                              {"FaceInfo", QJsonArray{QJsonObject{{"Id", 77}, {"MD5", "stray"}}}}});
    QVERIFY(!m_page->m_comparePics.contains(23));
    // Still the single request for face 23: once that is dropped, no face without a record is left
    // to ask for.
    QCOMPARE(m_gate.device->sentOf(QStringLiteral("AI_getAddedFacesById")).size(), 1);

    // The same record answered again for its own id is no duplicate.
    reply(m_gate, QJsonObject{{"MsgId", "FaceID_GetAddedFacesById_Zelvo"}, {"Count", 1},
                              {"FaceInfo", QJsonArray{QJsonObject{{"Id", 12}, {"MD5", "other"}}}}});
    // The MD5 found in the set is that of face 12 itself. Treating it as a duplicate would remove
    // a face merely because it was answered twice.
    QVERIFY(m_page->m_comparePics.contains(12));
}

void tst_KTFaceIDReplies::failedRequestEndsWaitAndKeepsResults_data()
{
    QTest::addColumn<bool>("overHttp");
    QTest::newRow("device refuses with Result 3") << false;
    QTest::newRow("no answer within 20 s") << true;
}

// Both rows start from one result on show and ask for its page again. The request fails either by
// the device's refusal or by running out of time over HTTP, and both must end in the same state:
// one failure reported, no wait, and the old tile with its record still there.
void tst_KTFaceIDReplies::failedRequestEndsWaitAndKeepsResults()
{
    QFETCH(bool, overHttp);
    // The recorder's HTTP interface takes the request and never answers; the
    // session's clock is moved on by hand.
    ScriptedHttpDevice api(false);
    // Holds each request open without an answer, so only the session's own timeout can end it.
    api.responder = [](const ScriptedRequest &) {
        ScriptedAnswer answer;
        answer.hold = true;
        return answer;
    };
    m_clock = QDateTime(QDate(2025, 6, 1), QTime(9, 0, 0), Qt::UTC);
    if (overHttp) {
        // These settings move the gate to the HTTP route, on the local port that start() returns.
        // They are made before the page is built and sends anything.
        m_gate.info->m_IsHttps = 0;
        m_gate.info->m_HttpIp = QStringLiteral("127.0.0.1");
        m_gate.info->m_HttpPort = api.start();
        m_gate.info->m_httpObj->setClock([this] { return m_clock; });
    }
    // The page's closing stop request still reaches the interface.
    const auto released = qScopeGuard([this, &api] {
        // Also runs when a check returns early. The interface is a local object, while cleanup()
        // would delete the page only after it is gone, so the page has to be closed here first.
        // The second reset in cleanup() then finds nothing to do.
        m_page.reset();
        api.releaseHeld();
    });

    makePage(true);
    // The page's full waiting time, so that the dialog cannot have closed by its own limit when
    // the test looks.
    m_page->setWaitMs(KTFaceID::DefaultWaitMs);
    KTFaceID::FaceResultSet set;
    set.deviceId = 1;
    set.results << QJsonObject{{"UUId", "kept"}, {"StartTime", 10}};
    set.page = set.results;
    m_page->m_faceResults.insert(m_gate.info, set);
    m_page->updatePicForPageRsp(m_gate.info);
    // One record makes one page. Without a page count a change of order would ask for nothing.
    m_page->updatePageCountRsp(1);
    QSignalSpy failed(m_gate.info->m_FaceOperate, &FaceOperateObj::Req_Failed);

    // The page on show is asked for again in the other order.
    m_page->m_pSortComboBox->setCurrentIndex(1);
    // A QPointer turns null when the dialog is deleted, which lets the test watch for the deletion
    // and not just for the page letting go of it.
    QPointer<WaitingDialog> dialog = m_page->waitDialog();
    QVERIFY(dialog);
    if (overHttp) {
        QTRY_COMPARE_WITH_TIMEOUT(api.requests.size(), 1, TestTimeScale::ms(10000));
        QVERIFY(api.requests.at(0).target.startsWith("/API/AI/SnapedFaces/GetById"));
        // 21 seconds is just past the 20 the request has. The timeout check is then called
        // directly rather than left to a timer.
        m_clock = m_clock.addSecs(21);
        m_gate.info->m_httpObj->httpTimeout();
        QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, TestTimeScale::ms(10000));
    } else {
        QCOMPARE(m_gate.device->sent.size(), 1);
        // The device refuses the page request: the router reports it.
        reply(m_gate, QJsonObject{{"MsgId", "FaceID_getSnapedFacesById_Zelvo"}, {"Result", 3}});
        QCOMPARE(failed.count(), 1);
    }
    // At once, long before the wait's own guard.
    QVERIFY(m_page->waitDialog() == nullptr);
    QVERIFY(!m_page->waitTimer()->isActive());
    // The page drops the dialog at once, but the object itself may be deleted later by the event
    // loop, hence the waiting check.
    QTRY_VERIFY_WITH_TIMEOUT(dialog.isNull(), TestTimeScale::ms(5000));
    QCOMPARE(tileIds(m_page->m_pSearchPic), QStringList{"kept"});
    // The tile on show still finds its record.
    QCOMPARE(m_page->m_faceResults.value(m_gate.info).page.size(), 1);
    QCOMPARE(m_page->m_faceResults.value(m_gate.info).results.size(), 1);
    QCOMPARE(m_page->pageCount(), 1);
}

// The waits column stands for a request having gone out. A page number below 1, or none at all,
// gives notice 195 and leaves the current page at 2.
void tst_KTFaceIDReplies::sortAndPageBoxes_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("waits");
    QTest::addColumn<int>("curPage");
    QTest::addColumn<QList<int>>("notices");
    // No count has come yet, so there is no page to sort and no reason for a notice either.
    QTest::newRow("sort before any count") << "sort" << 0 << "1" << false << 0 << QList<int>{};
    QTest::newRow("sort on page 2") << "sort" << 5 << "2" << true << 2 << QList<int>{};
    QTest::newRow("sort with page 0 typed") << "sort" << 5 << "0" << false << 2 << QList<int>{195};
    QTest::newRow("enter in the page box") << "page" << 5 << "4" << true << 4 << QList<int>{};
    // The number is taken as typed and not cut down to the last page, 5; the page waits for the
    // device's answer as it does for any other page.
    QTest::newRow("enter beyond the last page") << "page" << 5 << "666666666" << true << 666666666
                                                << QList<int>{};
    QTest::newRow("enter in an empty page box") << "page" << 5 << "" << false << 2 << QList<int>{195};
}

void tst_KTFaceIDReplies::sortAndPageBoxes()
{
    QFETCH(QString, action);
    QFETCH(int, pageCount);
    QFETCH(QString, typed);
    QFETCH(bool, waits);
    QFETCH(int, curPage);
    QFETCH(QList<int>, notices);
    makePage(true);
    if (pageCount > 0) {
        // Takes a number of records, not of pages: 5 pages of 30 are 150 records.
        m_page->updatePageCountRsp(pageCount * KTFaceID::PageSize);
        // Set after the count so that the count cannot overwrite it. A row that expects 2 thereby
        // shows that the refused entry did not change the page.
        m_page->m_curPage = 2;
    }
    m_page->m_pEditPage->setText(typed);
    if (action == QLatin1String("sort"))
        m_page->m_pSortComboBox->setCurrentIndex(1);
    else
        pressEnter(m_page->m_pEditPage);
    QCOMPARE(m_page->waitDialog() != nullptr, waits);
    QCOMPARE(m_page->curPage(), curPage);
    QCOMPARE(m_notices, notices);
}

// 13 faces at 12 to a page make two pages, the second with face 13 alone. Unlike the page box of
// the search, this one turns a number that is too high into the last page: 9 becomes 2. Page 0 is
// refused with notice 195, and both the entry and the faces shown stay as they are.
void tst_KTFaceIDReplies::comparePageBoxEnter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QList<qint64>>("shown");
    QTest::addColumn<QList<int>>("notices");
    QList<qint64> firstPage;
    for (qint64 id = 1; id <= 12; ++id)
        firstPage << id;
    QTest::newRow("second page") << "2" << "2" << QList<qint64>{13} << QList<int>{};
    QTest::newRow("first page") << "1" << "1" << firstPage << QList<int>{};
    QTest::newRow("page 0") << "0" << "0" << QList<qint64>{13} << QList<int>{195};
    QTest::newRow("beyond the last page shows the last") << "9" << "2" << QList<qint64>{13} << QList<int>{};
}

void tst_KTFaceIDReplies::comparePageBoxEnter()
{
    QFETCH(QString, typed);
    QFETCH(QString, entry);
    QFETCH(QList<qint64>, shown);
    QFETCH(QList<int>, notices);
    makePage(true);
    // Thirteen compare faces, the second page on show.
    for (qint64 id = 1; id <= 13; ++id)
        m_page->m_comparePics.insert(id, QJsonObject{{"Id", id}, {"MD5", QStringLiteral("m%1").arg(id)}});
    // loadComparePage() takes the page number from this box, so the text has to be set first.
    m_page->m_pLinePage_2->setText(QStringLiteral("2"));
    m_page->loadComparePage();
    QCOMPARE(m_page->m_pLabPage_3->text(), QStringLiteral("/2"));
    QCOMPARE(m_page->m_comparePage.keys(), QList<qint64>{13});

    m_page->m_pLinePage_2->setText(typed);
    pressEnter(m_page->m_pLinePage_2);
    QCOMPARE(m_page->m_pLinePage_2->text(), entry);
    QCOMPARE(m_page->m_comparePage.keys(), shown);
    QCOMPARE(m_notices, notices);
}

// Feeds records full of personal fields through the add, group face and search replies with all
// logging captured, then looks for those values in the log.
void tst_KTFaceIDReplies::logsCarryNoPersonalData()
{
    makePage(true);
    KTFaceID::FaceResultSet set;
    set.deviceId = 1;
    // Without a sent face the bound of the add reply would be 0, face 801 would not join and its
    // log line would not be written.
    set.sentCompareFaces << QJsonObject{{"UIid", 3}};
    m_page->m_faceResults.insert(m_gate.info, set);
    const QString picture = QStringLiteral("iVBORw0KGgoAAAANSUhEUgAAAAEAAAAB");
    LogCapture capture(LogCapture::Everything);
    reply(m_gate, QJsonObject{{"MsgId", "FaceID_Add_ComparePic_Zelvo"},
                              {"Result", QJsonArray{0}},
                              {"FaceInfo", QJsonArray{QJsonObject{{"Id", 801},
                                                                  {"MD5", "9f86d081884c7d65"},
                                                                  {"Name", "Zeynep Kaya"},
                                                                  {"IDNumber", "TR98765432"},
                                                                  {"Image1", picture},
                                                                  {"Feature", "FEATUREBYTES"}}}}});
    // Face 802 has to be in the set before its record arrives in the next reply.
    reply(m_gate, QJsonObject{{"MsgId", "FaceID_GetAddedFacesId_Zelvo"}, {"FaceIds", QJsonArray{802}}});
    reply(m_gate, QJsonObject{{"MsgId", "FaceID_GetAddedFacesById_Zelvo"},
                              {"Count", 1},
                              {"FaceInfo", QJsonArray{QJsonObject{{"Id", 802},
                                                                  {"Name", "Ali Demir"},
                                                                  {"Phone", "5550192"},
                                                                  {"Image1", picture}}}}});
    reply(m_gate, QJsonObject{{"MsgId", "FaceID_getSnapedFaces_Zelvo"},
                              {"SnapedFaceInfo", QJsonArray{QJsonObject{{"UUId", "u"}, {"Name", "Zeynep Kaya"}}}}});
    // Capturing ends before the lines are read, so the checks below cannot add to what they
    // search.
    capture.finish();
    // Both faces must have joined, which shows that the replies were really worked through and not
    // dropped before anything could be logged.
    QVERIFY(m_page->m_comparePics.contains(801));
    QVERIFY(m_page->m_comparePics.contains(802));
    // The steps did write their lines, with ids.
    QVERIFY(!LogCapture::lineShowing({"parseFaceObj_Add_ComparePic FaceId: 801"}).isEmpty());
    QVERIFY(!LogCapture::lineShowing({"parseFaceObj_GetAddedFacesById FaceID: 802"}).isEmpty());
    // Looking for just the first 16 characters of the picture also finds a log line that cuts the
    // picture short.
    LogCapture::verifyNoneShown({"Zeynep", "Ali Demir", "5550192", "TR98765432", "9f86d081884c7d65",
                                 picture.left(16), "FEATUREBYTES"});
}

void tst_KTFaceIDReplies::searchWithoutAnswerEndsInTime_data()
{
    QTest::addColumn<bool>("loggedIn");
    // The enum travels as an int, so its type need not be registered for the test table.
    QTest::addColumn<int>("reason");
    QTest::newRow("logged in, never answers") << true << int(DeviceFailure::NoAnswer);
    QTest::newRow("offline") << false << int(DeviceFailure::Offline);
}

// A search neither device answers ends, for each, with a failure notice
// that names it and says why; the selected device's results on show are
// marked as not the answer, both tabs too; a count that comes after that
// asks for nothing more.
void tst_KTFaceIDReplies::searchWithoutAnswerEndsInTime()
{
    QFETCH(bool, loggedIn);
    QFETCH(int, reason);
    // The expected texts are built from this table by number, so it must be loaded before the page
    // makes its own. The path depends on ZELVO_SOURCE_DIR being set for the test run.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // The page's 20 s per request pass in 200 ms.
    DeviceReplyWait::setTimeoutPercent(1);
    // The percentage holds for the whole process, so it is put back even when a check ends the
    // test early.
    const auto restore = qScopeGuard([] { DeviceReplyWait::setTimeoutPercent(100); });
    for (Session *s : {&m_gate, &m_yard}) {
        // Set before the page is built, on both devices, so that each of them fails for the reason
        // the row names.
        s->info->m_LoginStatus = loggedIn ? 1 : 0;
        s->info->m_ConnState = loggedIn ? 0 : 2;
    }
    makePage(true);
    QStringList failures;
    m_page->setRefusalSink([&failures](const QString &text) { failures << text; });
    KTFaceID::FaceResultSet set;
    set.deviceId = 1;
    set.results << QJsonObject{{"UUId", "earlier"}, {"StartTime", 10}};
    set.page = set.results;
    m_page->m_faceResults.insert(m_gate.info, set);
    m_page->updatePicForPageRsp(m_gate.info);

    m_page->searchFaces();
    QVERIFY(m_page->waitDialog() != nullptr);
    // Builds the expected notice from the same parts as the page: the reason, and the text for the
    // request with the device's name filled in.
    const auto failure = [reason](const QString &device) {
        return deviceFailureText(DeviceFailure(reason), LanguageTable::text(2132).arg(device));
    };
    QTRY_COMPARE_WITH_TIMEOUT(failures.size(), 2, TestTimeScale::ms(10000));
    // Compared as sets because the devices may fail in either order. Together with the count of 2
    // this means one notice for each device and not two for the same one.
    QCOMPARE(QSet<QString>(failures.cbegin(), failures.cend()), (QSet<QString>{failure("Gate"), failure("Yard")}));
    QVERIFY(m_page->waitDialog() == nullptr);
    // The earlier tile stays, under the mark.
    QCOMPARE(tileIds(m_page->m_pSearchPic), QStringList{"earlier"});
    QVERIFY(m_page->resultsMark()->isMarked());
    // The mark over the old results gives the reason as well: one text for a device that did not
    // answer, another for one that is offline.
    const QString why = loggedIn ? LanguageTable::text(2134) : LanguageTable::text(2034);
    QCOMPARE(m_page->resultsMark()->caption(), why);
    for (KTFaceDevBtn *tab : m_page->devTabButtons())
        QVERIFY(tab->isNotCurrent());

    // Too late: the count changes nothing and asks for nothing.
    const int sent = m_gate.device->sent.size();
    reply(m_gate, QJsonObject{{"MsgId", "FaceID_searchSnapedFaces_Zelvo"}, {"Count", 4}});
    QCOMPARE(m_gate.device->sent.size(), sent);
    // The late count of 4 would make one page, so 0 shows that it was ignored.
    QCOMPARE(m_page->pageCount(), 0);
    QCOMPARE(failures.size(), 2);
}

// Creates the application object that the page's widgets need and runs the slots. The moc include
// after it is required because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(tst_KTFaceIDReplies)
#include "tst_ktfaceid_replies.moc"
