// The repeat-visitor page and its dialogs without a device: the request
// chain fed reply by reply (chunk sizes, the per-person filter, the merge of
// visitors matched to one face, the fetches of 30), the faults it must not
// have (a filter that names no pending face, a chain stopped by a failure,
// the progress of a search and the operator's stop of it,
// two pages on one device, a device deleted mid-chain), the visitor sort, the
// sightings table and its play button, the add-to-group chooser, the face
// tile, the details dialog (access text, age, sex, 64-bit ids, extra faces,
// head pictures) and the snapped-face picker (pages, chunks, its own replies,
// its wait's end).
#include "ai/faces/addoptiondialog.h"
#include "ai/faces/faceoperateobj.h"
#include "ai/faces/ktfacepicwidget.h"
#include "ai/faces/ktsearchpicwidget.h"
#include "ai/visitors/ktrepeatselsnapedfacepicdialog.h"
#include "ai/visitors/ktrepeatvisitors.h"
#include "ai/visitors/ktrepeatvisitorsdelegate.h"
#include "ai/visitors/ktrepeatvisitorsdetailinfomation.h"
#include "ai/visitors/ktrepeatvisitorsfaceimage.h"
#include "ai/visitors/ktrepeatvisitorstablemodel.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "comm/devicewatch.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "widgets/buttons/ktfacedevbtn.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/ktfiledialog.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/inputs/ktdatetimeedit.h"
#include "widgets/inputs/ktxpcombobox.h"

#include "support/fakedevice.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeView>
#include <QTemporaryDir>
#include <QtTest>

namespace RepeatVisitorsTest {

Model_MsgHelper *g_notices = nullptr;

// A device object that keeps the envelopes its face parameter session got.
class RecordingDevice : public FakeDevice
{
public:
    QList<QJsonObject> sent;
    int sendInstanceData(void *, const char *data, int length) override
    {
        sent << QJsonDocument::fromJson(QByteArray(data, length)).object();
        return 0;
    }
};

QJsonObject reply(const QString &msgId, QJsonObject data)
{
    data.insert(QStringLiteral("MsgId"), msgId);
    return QJsonObject{{QStringLiteral("data"), data}};
}

QString msgIdOf(const QJsonObject &request)
{
    return request.value(QLatin1String("data")).toObject().value(QLatin1String("MsgId")).toString();
}

QJsonObject dataOf(const QJsonObject &request)
{
    return request.value(QLatin1String("data")).toObject();
}

QByteArray png(int n)
{
    QImage image(12, 16, QImage::Format_RGB32);
    image.fill(QColor(n * 40 % 256, 90, 140));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QJsonArray numbers(int first, int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(first + i);
    return list;
}

} // namespace RepeatVisitorsTest

Model_MsgHelper *Model_ServiceLocator::getMsgHelper()
{
    return RepeatVisitorsTest::g_notices;
}

using namespace RepeatVisitorsTest;

class tst_RepeatVisitors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // chain
    void featureIdChunks_data();
    void featureIdChunks();
    void groupModeRequests_data();
    void groupModeRequests();
    void filterReplies_data();
    void filterReplies();
    void matchMergesVisitorsOfOneFace();
    void enrolledFacesAndSightingsBy30_data();
    void enrolledFacesAndSightingsBy30();
    void stoppedChainGivesControlsBack_data();
    void stoppedChainGivesControlsBack();
    void progressAndStop_data();
    void progressAndStop();
    void twoPagesOnOneDevice();
    void deletedDeviceEndsTheChain();
    void silentOrLostDeviceEndsTheChain_data();
    void silentOrLostDeviceEndsTheChain();
    void stopRequestOnlyAfterASearch();
    void sortRules_data();
    void sortRules();
    void pagingBounds();
    void similarityBeyondAHundredIsRefusedAtSearch_data();
    void similarityBeyondAHundredIsRefusedAtSearch();

    // widgets and dialogs
    void sightingsTableAndPlayButton();
    void treeCheckBoxOfItsOwnRole_data();
    void treeCheckBoxOfItsOwnRole();
    void addGroupItems();
    void faceTilePressAndHover();
    void detailsShowAndValidate();
    void detailsEnrolKeeps64BitId();
    void detailsEnrolOnALostDevice();
    void detailsHeadPictureAfterSuccess();
    void pickerPagesAndChunks_data();
    void pickerPagesAndChunks();
    void pickerOwnRepliesAndWaitEnd();
    void pickerDayButtons_data();
    void pickerDayButtons();

private:
    // A page on m_session with its requests captured.
    std::unique_ptr<KTRepeatVisitors> makePage(DeviceIteminfo *device = nullptr);
    void feed(const QString &msgId, const QJsonObject &data, DeviceIteminfo *device = nullptr);
    QList<QJsonObject> takeRequests(const QString &msgId = QString());
    // Runs a person-mode search to the first filter request over the given
    // pending UUIds.
    void startPersonChain(KTRepeatVisitors &page, const QJsonArray &uuids);
    QString notice() const;

    DeviceIteminfo *m_session = nullptr;
    RecordingDevice *m_device = nullptr;
    QList<QJsonObject> m_requests;
    QTemporaryDir m_dir;
};

void tst_RepeatVisitors::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qRegisterMetaType<DeviceIteminfo *>();
    qRegisterMetaType<ResultType>("ResultType");
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    DeviceSessionServices::install();
    g_notices = new Model_MsgHelper;
    g_notices->setShowTimes(600000, 600000);
}

void tst_RepeatVisitors::cleanupTestCase()
{
    delete g_notices;
    g_notices = nullptr;
}

void tst_RepeatVisitors::init()
{
    m_session = new DeviceIteminfo(false, nullptr);
    m_session->ID = 61;
    m_session->Name = QStringLiteral("Lobby NVR");
    m_session->ChannelNum = 4;
    m_device = new RecordingDevice;
    m_session->m_conn = m_device;
    m_session->m_FaceParamSession = reinterpret_cast<void *>(quintptr(0x161));
    m_session->m_IsHttps = 2;
    // Logged in: the page's requests wait on a session that is there.
    m_session->m_ConnState = 0;
    m_session->m_LoginStatus = 1;
    m_session->m_FaceOperate = new FaceOperateObj(m_session, m_session);
    m_requests.clear();
    g_notices->showMessage(QStringLiteral("-"), NoticeKind::Information);
}

void tst_RepeatVisitors::cleanup()
{
    // The session owns its device object.
    delete m_session;
    m_session = nullptr;
    m_device = nullptr;
}

QString tst_RepeatVisitors::notice() const
{
    Widget_Popup *popup = g_notices->popupWindow();
    return popup ? popup->textLabel()->text() : QString();
}

std::unique_ptr<KTRepeatVisitors> tst_RepeatVisitors::makePage(DeviceIteminfo *device)
{
    auto page = std::make_unique<KTRepeatVisitors>();
    page->setRequestSink([this](const QJsonObject &request) { m_requests << request; });
    page->setSelectedDevice(device ? device : m_session);
    return page;
}

void tst_RepeatVisitors::feed(const QString &msgId, const QJsonObject &data, DeviceIteminfo *device)
{
    emit (device ? device : m_session)->m_FaceOperate->RepeatVisitor_rsp(reply(msgId, data));
}

QList<QJsonObject> tst_RepeatVisitors::takeRequests(const QString &msgId)
{
    QList<QJsonObject> taken;
    for (const QJsonObject &request : qAsConst(m_requests)) {
        if (msgId.isEmpty() || msgIdOf(request) == msgId)
            taken << request;
    }
    m_requests.clear();
    return taken;
}

void tst_RepeatVisitors::startPersonChain(KTRepeatVisitors &page, const QJsonArray &uuids)
{
    page.startSearch();
    feed(QStringLiteral("Repeat_searchSnapedFaces_Zelvo"), {{"Count", uuids.size()}});
    feed(QStringLiteral("Repeat_GetSnapedFeaturesId_Zelvo"), {{"UUIds", uuids}, {"FtIds", uuids}});
}

// ---- chain ----------------------------------------------------------------

void tst_RepeatVisitors::featureIdChunks_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("starts");
    QTest::addColumn<QList<int>>("counts");
    QTest::newRow("12000") << 12000 << QList<int>{0, 5000, 10000} << QList<int>{5000, 5000, 2000};
    QTest::newRow("5000") << 5000 << QList<int>{0} << QList<int>{5000};
    QTest::newRow("5001") << 5001 << QList<int>{0, 5000} << QList<int>{5000, 1};
}

void tst_RepeatVisitors::featureIdChunks()
{
    QFETCH(int, count);
    QFETCH(QList<int>, starts);
    QFETCH(QList<int>, counts);
    auto page = makePage();
    page->startSearch();
    const QList<QJsonObject> search = takeRequests();
    QCOMPARE(search.size(), 1);
    QCOMPARE(msgIdOf(search.first()), QStringLiteral("Repeat_searchSnapedFaces_Zelvo"));
    QCOMPARE(dataOf(search.first()).value("Similarity").toInt(), 50);
    QVERIFY(!dataOf(search.first()).contains("AlarmGroup"));
    feed(QStringLiteral("Repeat_searchSnapedFaces_Zelvo"), {{"Count", count}});
    QList<int> seenStarts;
    QList<int> seenCounts;
    for (int guard = 0; guard < 10; ++guard) {
        const QList<QJsonObject> sent = takeRequests();
        QCOMPARE(sent.size(), 1);
        if (msgIdOf(sent.first()) != QLatin1String("Repeat_GetSnapedFeaturesId_Zelvo")) {
            QCOMPARE(msgIdOf(sent.first()), QStringLiteral("Repeat_FilterSnapedFaces_Zelvo"));
            QCOMPARE(sent.first().value("version").toInt(), 1);
            break;
        }
        const QJsonObject data = dataOf(sent.first());
        seenStarts << data.value("StartIndex").toInt();
        seenCounts << data.value("Count").toInt();
        const QJsonArray uuids = numbers(seenStarts.last() + 1, seenCounts.last());
        feed(QStringLiteral("Repeat_GetSnapedFeaturesId_Zelvo"), {{"UUIds", uuids}});
    }
    QCOMPARE(seenStarts, starts);
    QCOMPARE(seenCounts, counts);
    QCOMPARE(page->pendingUuids().size(), count);
    QVERIFY(page->pendingFtIds().isEmpty());
}

void tst_RepeatVisitors::groupModeRequests_data()
{
    QTest::addColumn<int>("road");
    QTest::newRow("http") << 0;
    QTest::newRow("hub") << 2;
}

void tst_RepeatVisitors::groupModeRequests()
{
    QFETCH(int, road);
    m_session->m_IsHttps = road;
    auto page = makePage();
    page->setGroupIds({(qint64(1) << 33) + 2});
    page->startSearch();
    QVERIFY(page->isGroupMode());
    if (road == 2) {
        const QList<QJsonObject> ids = takeRequests();
        QCOMPARE(msgIdOf(ids.value(0)), QStringLiteral("Repeat_getAddedFacesId_Zelvo"));
        QCOMPARE(dataOf(ids.first()).value("GrpId").toArray().at(0).toVariant().toLongLong(), (qint64(1) << 33) + 2);
        feed(QStringLiteral("Repeat_getAddedFacesId_Zelvo"), {{"FaceIds", QJsonArray{7, 8}}});
    }
    const QList<QJsonObject> search = takeRequests();
    QCOMPARE(msgIdOf(search.value(0)), QStringLiteral("Repeat_searchSnapedFacesGrp_Zelvo"));
    const QJsonObject data = dataOf(search.first());
    QCOMPARE(data.contains("AlarmGroup"), road != 2);
    QCOMPARE(data.contains("Similarity"), road == 2);
    QCOMPARE(data.contains("FaceInfo"), road == 2);
    feed(QStringLiteral("Repeat_searchSnapedFacesGrp_Zelvo"), {{"Count", 10001}});
    const QList<QJsonObject> first = takeRequests();
    QCOMPARE(dataOf(first.value(0)).value("Count").toInt(), 10000);
    QCOMPARE(dataOf(first.first()).value("StartIndex").toInt(), 0);
    // The device answered fewer than asked: the next page starts after them.
    QJsonArray records;
    for (int i = 0; i < 3; ++i)
        records.append(QJsonObject{{"UUId", 100 + i}, {"MatchedFaceId", i == 2 ? QJsonValue() : QJsonValue(7)}});
    feed(QStringLiteral("Repeat_GetSnapedFaces_Zelvo"), {{"SnapedFaceInfo", records}, {"Count", 3}});
    const QList<QJsonObject> second = takeRequests();
    QCOMPARE(dataOf(second.value(0)).value("Count").toInt(), 1);
    QCOMPARE(dataOf(second.first()).value("StartIndex").toInt(), 3);
    feed(QStringLiteral("Repeat_GetSnapedFaces_Zelvo"),
         {{"SnapedFaceInfo", QJsonArray{QJsonObject{{"UUId", 200}, {"MatchedFaceId", 8}}}}, {"Count", 1}});
    const QList<QJsonObject> representatives = takeRequests();
    QCOMPARE(msgIdOf(representatives.value(0)), QStringLiteral("Repeat_GetGrpSnapedFacesById_Zelvo"));
    QCOMPARE(dataOf(representatives.first()).value("UUIds").toArray(), (QJsonArray{100, 200}));
    QCOMPARE(page->currentResults().size(), 2);
    QCOMPARE(page->currentResults().at(0)->sightings, (QJsonArray{100, 101}));
}

void tst_RepeatVisitors::filterReplies_data()
{
    QTest::addColumn<QJsonArray>("pending");
    QTest::addColumn<QJsonArray>("matched");
    QTest::addColumn<QJsonArray>("counting");
    QTest::addColumn<QVariant>("key");         // invalid: no visitor
    QTest::addColumn<QJsonArray>("sightings");
    QTest::addColumn<QJsonArray>("left");
    QTest::addColumn<QString>("next");
    const QString snapshot = QStringLiteral("Repeat_GetSnapedFacesById_Zelvo");
    const QString filter = QStringLiteral("Repeat_FilterSnapedFaces_Zelvo");
    const QString match = QStringLiteral("Repeat_MatchAddedFaces_Zelvo");
    QTest::newRow("[a,b,c]/[1,0,1]") << QJsonArray{1, 2, 3, 4} << QJsonArray{1, 2, 3} << QJsonArray{1, 0, 1}
                                     << QVariant(1) << QJsonArray{1, 3} << QJsonArray{4} << snapshot;
    QTest::newRow("[a,b]/[0,1]") << QJsonArray{1, 2} << QJsonArray{1, 2} << QJsonArray{0, 1} << QVariant(2)
                                 << QJsonArray{2} << QJsonArray() << snapshot;
    // The filter face leaves though the reply does not name it.
    QTest::newRow("names no pending face") << QJsonArray{1, 2, 3} << QJsonArray{9} << QJsonArray{1} << QVariant(9)
                                           << QJsonArray{9} << QJsonArray{2, 3} << snapshot;
    QTest::newRow("empty reply") << QJsonArray{1, 2, 3} << QJsonArray() << QJsonArray() << QVariant()
                                 << QJsonArray() << QJsonArray{2, 3} << filter;
    // Nothing counted: no visitor, and with nothing pending the match follows.
    QTest::newRow("none counted, last") << QJsonArray{1, 2} << QJsonArray{1, 2} << QJsonArray{0, 0} << QVariant()
                                        << QJsonArray() << QJsonArray() << match;
}

void tst_RepeatVisitors::filterReplies()
{
    QFETCH(QJsonArray, pending);
    QFETCH(QJsonArray, matched);
    QFETCH(QJsonArray, counting);
    QFETCH(QVariant, key);
    QFETCH(QJsonArray, sightings);
    QFETCH(QJsonArray, left);
    QFETCH(QString, next);
    auto page = makePage();
    startPersonChain(*page, pending);
    const QJsonObject filterRequest = dataOf(takeRequests(QStringLiteral("Repeat_FilterSnapedFaces_Zelvo")).value(0));
    QCOMPARE(filterRequest.value("Filter").toObject().value("UUId").toInt(), pending.first().toInt());
    QCOMPARE(filterRequest.value("FtIdSet").toObject().value("UUIds").toArray(), pending);
    feed(QStringLiteral("Repeat_FilterSnapedFaces_Zelvo"),
         {{"MatchedIds", matched}, {"Counting", counting}, {"Count", matched.size()}});
    QJsonArray leftNow;
    for (const QVariant &uuid : page->pendingUuids())
        leftNow.append(QJsonValue::fromVariant(uuid));
    QCOMPARE(leftNow, left);
    QCOMPARE(page->pendingFtIds().size(), left.size());
    const QList<QJsonObject> sent = takeRequests();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(msgIdOf(sent.first()), next);
    const QList<KTRepeatVisitorsObj *> visitors = page->currentResults();
    if (!key.isValid()) {
        QVERIFY(visitors.isEmpty());
        return;
    }
    QCOMPARE(visitors.size(), 1);
    QCOMPARE(visitors.first()->snapUuid.toInt(), key.toInt());
    QCOMPARE(visitors.first()->sightings, sightings);
    QCOMPARE(dataOf(sent.first()).value("UUIds").toArray(), (QJsonArray{key.toInt()}));
}

void tst_RepeatVisitors::matchMergesVisitorsOfOneFace()
{
    auto page = makePage();
    startPersonChain(*page, QJsonArray{10, 20, 30});
    takeRequests();
    // Three people: 10 (seen twice), 20, 30.
    const QList<QPair<QJsonArray, QJsonArray>> people{{{10}, {10, 11}}, {{20}, {20}}, {{30}, {30, 31, 32}}};
    for (const auto &person : people) {
        feed(QStringLiteral("Repeat_FilterSnapedFaces_Zelvo"),
             {{"MatchedIds", person.second}, {"Counting", QJsonArray()}, {"Count", person.second.size()}});
        const int key = person.first.at(0).toInt();
        feed(QStringLiteral("Repeat_GetSnapedFacesById_Zelvo"),
             {{"SnapedFaceInfo", QJsonArray{QJsonObject{{"UUId", key}, {"SnapId", key}, {"StartTime", key}}}}});
    }
    const QList<QJsonObject> matchRequest = takeRequests(QStringLiteral("Repeat_MatchAddedFaces_Zelvo"));
    QCOMPARE(dataOf(matchRequest.value(0)).value("UUIds").toArray(), (QJsonArray{10, 20, 30}));
    feed(QStringLiteral("Repeat_MatchAddedFaces_Zelvo"), {{"FaceIds", QJsonArray{7, -1, 7}}});
    const QList<KTRepeatVisitorsObj *> visitors = page->currentResults();
    QCOMPARE(visitors.size(), 2);
    QCOMPARE(visitors.at(0)->snapUuid.toInt(), 10);
    QCOMPARE(visitors.at(0)->faceId, qint64(7));
    QCOMPARE(visitors.at(0)->isStranger, false);
    QCOMPARE(visitors.at(0)->sightings, (QJsonArray{10, 11, 30, 31, 32}));
    QCOMPARE(visitors.at(1)->isStranger, true);
    const QList<QJsonObject> fetch = takeRequests();
    QCOMPARE(msgIdOf(fetch.value(0)), QStringLiteral("Repeat_GetAddedFacesById_Zelvo"));
    QCOMPARE(dataOf(fetch.first()).value("FacesId").toArray(), (QJsonArray{7}));
    feed(QStringLiteral("Repeat_GetAddedFacesById_Zelvo"),
         {{"FaceInfo", QJsonArray{QJsonObject{{"Id", 7}, {"Name", "Ann"}}}}});
    QVERIFY(!page->isBusy());
    QVERIFY(page->searchButton()->isEnabled());
    QCOMPARE(visitors.at(0)->faceInfo.value("Name").toString(), QStringLiteral("Ann"));
    // Shown with names, most visits first.
    QCOMPARE(page->visitorGrid()->tiles().size(), 2);
}

void tst_RepeatVisitors::enrolledFacesAndSightingsBy30_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<QList<int>>("chunks");
    QTest::newRow("45") << 45 << QList<int>{30, 15};
    QTest::newRow("31") << 31 << QList<int>{30, 1};
    QTest::newRow("0") << 0 << QList<int>{0};
}

void tst_RepeatVisitors::enrolledFacesAndSightingsBy30()
{
    QFETCH(int, items);
    QFETCH(QList<int>, chunks);
    // Group mode on the hub road: the enrolled records come 30 at a time.
    auto page = makePage();
    page->setGroupIds({1});
    page->startSearch();
    feed(QStringLiteral("Repeat_getAddedFacesId_Zelvo"), {{"FaceIds", QJsonArray{1}}});
    feed(QStringLiteral("Repeat_searchSnapedFacesGrp_Zelvo"), {{"Count", items}});
    if (items > 0) {
        QJsonArray records;
        for (int i = 0; i < items; ++i)
            records.append(QJsonObject{{"UUId", 1000 + i}, {"MatchedFaceId", 500 + i}});
        feed(QStringLiteral("Repeat_GetSnapedFaces_Zelvo"), {{"SnapedFaceInfo", records}, {"Count", items}});
        m_requests.clear();
        feed(QStringLiteral("Repeat_GetGrpSnapedFacesById_Zelvo"), {{"SnapedFaceInfo", QJsonArray()}});
        QList<int> sizes;
        for (int guard = 0; guard < 5 && page->isBusy(); ++guard) {
            const QJsonArray ids = dataOf(takeRequests(QStringLiteral("Repeat_GetAddedFacesById_Zelvo")).value(0))
                                       .value("FacesId")
                                       .toArray();
            sizes << ids.size();
            QJsonArray faces;
            for (const QJsonValue &id : ids)
                faces.append(QJsonObject{{"Id", id}});
            feed(QStringLiteral("Repeat_GetAddedFacesById_Zelvo"), {{"FaceInfo", faces}});
        }
        QCOMPARE(sizes, chunks);
    } else {
        QCOMPARE(notice(), LanguageTable::text(1312));
        QVERIFY(page->searchButton()->isEnabled());
    }

    // The sightings of one visitor, 30 at a time.
    auto table = makePage();
    table->startSearch();
    QJsonArray sightings = numbers(1, items);
    if (items == 0)
        sightings = QJsonArray{1};
    feed(QStringLiteral("Repeat_searchSnapedFaces_Zelvo"), {{"Count", 1}});
    feed(QStringLiteral("Repeat_GetSnapedFeaturesId_Zelvo"), {{"UUIds", QJsonArray{1}}});
    feed(QStringLiteral("Repeat_FilterSnapedFaces_Zelvo"),
         {{"MatchedIds", sightings}, {"Counting", QJsonArray()}, {"Count", sightings.size()}});
    feed(QStringLiteral("Repeat_GetSnapedFacesById_Zelvo"), {{"SnapedFaceInfo", QJsonArray()}});
    feed(QStringLiteral("Repeat_MatchAddedFaces_Zelvo"), {{"FaceIds", QJsonArray{-1}}});
    feed(QStringLiteral("Repeat_GetAddedFacesById_Zelvo"), {{"FaceInfo", QJsonArray()}});
    QVERIFY(!table->isBusy());
    takeRequests();
    table->onVisitorClicked(1);
    QList<int> sizes;
    for (int guard = 0; guard < 5 && table->isBusy(); ++guard) {
        const QJsonArray uuids = dataOf(takeRequests().value(0)).value("UUIds").toArray();
        sizes << uuids.size();
        QJsonArray records;
        for (const QJsonValue &uuid : uuids)
            records.append(QJsonObject{{"UUId", uuid}, {"StartTime", 100000 - uuid.toInt()}, {"Chn", 0}});
        feed(QStringLiteral("Repeat_GetInfoByTableClick_Zelvo"), {{"SnapedFaceInfo", records}});
    }
    QCOMPARE(sizes, items == 0 ? QList<int>{1} : chunks);
    QVERIFY(!table->isClickBusy());
    QCOMPARE(Model_ServiceLocator::getRepeatVisitorsTableModel().rowCount(), sightings.size());
    // In time order: the latest UUId came first.
    QCOMPARE(table->clickFaces().size(), sightings.size());
    QCOMPARE(Model_ServiceLocator::getRepeatVisitorsTableModel().rowAt(0)->uuid.toInt(), sightings.last().toInt());
}

void tst_RepeatVisitors::stoppedChainGivesControlsBack_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("failure") << QStringLiteral("failure");
    QTest::newRow("feature ids of another length") << QStringLiteral("1278");
    QTest::newRow("match of another length") << QStringLiteral("match");
}

void tst_RepeatVisitors::stoppedChainGivesControlsBack()
{
    QFETCH(QString, how);
    auto page = makePage();
    page->startSearch();
    QVERIFY(!page->searchButton()->isEnabled());
    feed(QStringLiteral("Repeat_searchSnapedFaces_Zelvo"), {{"Count", 2}});
    if (how == QLatin1String("failure")) {
        emit m_session->m_FaceOperate->Req_Failed();
    } else if (how == QLatin1String("1278")) {
        feed(QStringLiteral("Repeat_GetSnapedFeaturesId_Zelvo"), {{"UUIds", QJsonArray{1, 2}}, {"FtIds", QJsonArray{1}}});
        QCOMPARE(notice(), LanguageTable::text(1278));
    } else {
        feed(QStringLiteral("Repeat_GetSnapedFeaturesId_Zelvo"), {{"UUIds", QJsonArray{1}}});
        feed(QStringLiteral("Repeat_FilterSnapedFaces_Zelvo"), {{"MatchedIds", QJsonArray{1}}, {"Count", 1}});
        feed(QStringLiteral("Repeat_GetSnapedFacesById_Zelvo"), {{"SnapedFaceInfo", QJsonArray()}});
        feed(QStringLiteral("Repeat_MatchAddedFaces_Zelvo"), {{"FaceIds", QJsonArray{1, 2}}});
        QCOMPARE(notice(), LanguageTable::text(1278));
    }
    QVERIFY(!page->isBusy());
    QVERIFY(page->searchButton()->isEnabled());
    QVERIFY(page->visitorGrid()->isEnabled());
    QVERIFY(!page->isClickBusy());
    // Nothing more goes out, and a late reply changes nothing.
    takeRequests();
    feed(QStringLiteral("Repeat_GetSnapedFeaturesId_Zelvo"), {{"UUIds", QJsonArray{5, 6}}});
    QVERIFY(takeRequests().isEmpty());
    // A failure while the page waits for nothing is someone else's.
    const QList<KTRepeatVisitorsObj *> before = page->currentResults();
    emit m_session->m_FaceOperate->Req_Failed();
    QCOMPARE(page->currentResults(), before);
}

void tst_RepeatVisitors::progressAndStop_data()
{
    QTest::addColumn<bool>("groupMode");
    QTest::newRow("person") << false;
    QTest::newRow("group") << true;
}

void tst_RepeatVisitors::progressAndStop()
{
    QFETCH(bool, groupMode);
    auto page = makePage();
    page->show();
    if (groupMode)
        page->setGroupIds({1});
    QVERIFY(!page->stopButton()->isVisible());
    page->startSearch();
    QVERIFY(page->stopButton()->isVisible());
    QCOMPARE(page->progressLabel()->text(), LanguageTable::text(2192));
    const QString analysing = LanguageTable::text(2193);
    if (groupMode) {
        feed(QStringLiteral("Repeat_getAddedFacesId_Zelvo"), {{"FaceIds", QJsonArray{7, 8}}});
        feed(QStringLiteral("Repeat_searchSnapedFacesGrp_Zelvo"), {{"Count", 3}});
        QCOMPARE(page->progressLabel()->text(), analysing.arg(0).arg(3));
        feed(QStringLiteral("Repeat_GetSnapedFaces_Zelvo"),
             {{"Count", 3},
              {"SnapedFaceInfo", QJsonArray{QJsonObject{{"UUId", 11}, {"MatchedFaceId", 7}},
                                            QJsonObject{{"UUId", 12}, {"MatchedFaceId", 7}},
                                            QJsonObject{{"UUId", 13}, {"MatchedFaceId", 8}}}}});
        QCOMPARE(page->progressLabel()->text(), analysing.arg(3).arg(3));
        feed(QStringLiteral("Repeat_GetGrpSnapedFacesById_Zelvo"), {{"SnapedFaceInfo", QJsonArray()}});
        QCOMPARE(page->progressLabel()->text(), LanguageTable::text(2196).arg(0).arg(2));
    } else {
        startPersonChain(*page, QJsonArray{1, 2, 3, 4});
        QCOMPARE(page->progressLabel()->text(), analysing.arg(0).arg(4));
        feed(QStringLiteral("Repeat_FilterSnapedFaces_Zelvo"),
             {{"MatchedIds", QJsonArray{1, 3}}, {"Counting", QJsonArray{1, 1}}, {"Count", 2}});
        QCOMPARE(page->progressLabel()->text(), analysing.arg(2).arg(4));
        QCOMPARE(page->progressBar()->value(), 2);
        QCOMPARE(page->progressBar()->maximum(), 4);
    }
    QVERIFY(!page->searchButton()->isEnabled());
    takeRequests();
    QTest::mouseClick(page->stopButton(), Qt::LeftButton);
    QVERIFY(!page->isBusy());
    QVERIFY(page->searchButton()->isEnabled());
    QVERIFY(page->visitorGrid()->isEnabled());
    QVERIFY(!page->stopButton()->isVisible());
    QVERIFY(!page->progressBar()->isVisible());
    QCOMPARE(notice(), LanguageTable::text(2197));
    // The device is told to end its search, and asked nothing more: the
    // answer still due changes nothing.
    const QList<QJsonObject> sent = takeRequests();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().value("msgType").toString(), QStringLiteral("AI_stopSearchSnapedFaces"));
    const QList<KTRepeatVisitorsObj *> before = page->currentResults();
    QCOMPARE(before.size(), groupMode ? 2 : 1);
    if (groupMode)
        feed(QStringLiteral("Repeat_GetAddedFacesById_Zelvo"), {{"FaceInfo", QJsonArray{QJsonObject{{"Id", 7}}}}});
    else
        feed(QStringLiteral("Repeat_GetSnapedFacesById_Zelvo"), {{"SnapedFaceInfo", QJsonArray()}});
    QVERIFY(takeRequests().isEmpty());
    QCOMPARE(page->currentResults(), before);
    QVERIFY(page->searchButton()->isEnabled());
}

void tst_RepeatVisitors::twoPagesOnOneDevice()
{
    auto first = makePage();
    auto second = makePage();
    first->startSearch();
    QCOMPARE(takeRequests().size(), 1);
    // The second search waits for the first chain.
    second->startSearch();
    QVERIFY(second->isQueued());
    QVERIFY(takeRequests().isEmpty());
    feed(QStringLiteral("Repeat_searchSnapedFaces_Zelvo"), {{"Count", 1}});
    feed(QStringLiteral("Repeat_GetSnapedFeaturesId_Zelvo"), {{"UUIds", QJsonArray{5}}});
    feed(QStringLiteral("Repeat_FilterSnapedFaces_Zelvo"), {{"MatchedIds", QJsonArray{5}}, {"Count", 1}});
    feed(QStringLiteral("Repeat_GetSnapedFacesById_Zelvo"), {{"SnapedFaceInfo", QJsonArray()}});
    feed(QStringLiteral("Repeat_MatchAddedFaces_Zelvo"), {{"FaceIds", QJsonArray{-1}}});
    QVERIFY(second->currentResults().isEmpty());
    feed(QStringLiteral("Repeat_GetAddedFacesById_Zelvo"), {{"FaceInfo", QJsonArray()}});
    QCOMPARE(first->currentResults().size(), 1);
    takeRequests();
    // Now the second page's search goes out, and its results are its own.
    QTRY_VERIFY(!second->isQueued());
    const QList<QJsonObject> sent = takeRequests();
    QCOMPARE(msgIdOf(sent.value(0)), QStringLiteral("Repeat_searchSnapedFaces_Zelvo"));
    feed(QStringLiteral("Repeat_searchSnapedFaces_Zelvo"), {{"Count", 0}});
    QVERIFY(second->currentResults().isEmpty());
    QCOMPARE(first->currentResults().size(), 1);
    QVERIFY(!first->isBusy());
    QVERIFY(!second->isBusy());
}

void tst_RepeatVisitors::deletedDeviceEndsTheChain()
{
    auto page = makePage();
    auto waiting = makePage();
    page->startSearch();
    waiting->startSearch();
    QVERIFY(page->isBusy());
    QVERIFY(waiting->isQueued());
    page->delDevByIDSlot(m_session->ID);
    waiting->delDevByIDSlot(m_session->ID);
    QVERIFY(!page->isBusy());
    QVERIFY(!waiting->isQueued());
    QVERIFY(page->searchDevice() == nullptr);
    QVERIFY(page->selectedDevice() == nullptr);
    QVERIFY(page->searchButton()->isEnabled());
    takeRequests();
    // A device object that goes away is forgotten too, and a page without a
    // device sends no stop request when it goes.
    auto other = makePage();
    other->startSearch();
    delete m_session;
    m_session = nullptr;
    m_device = nullptr;
    QVERIFY(other->searchDevice() == nullptr);
    QVERIFY(!other->isBusy());
    takeRequests();
    other.reset();
    page.reset();
    QVERIFY(takeRequests().isEmpty());
}

void tst_RepeatVisitors::silentOrLostDeviceEndsTheChain_data()
{
    QTest::addColumn<bool>("lost");
    QTest::newRow("silent") << false;
    QTest::newRow("lost") << true;
}

void tst_RepeatVisitors::silentOrLostDeviceEndsTheChain()
{
    QFETCH(bool, lost);
    // Silent: the request's 30 s become 300 ms. Lost: at its full 30 s only
    // the loss can end it within this test.
    DeviceReplyWait::setTimeoutPercent(lost ? 100 : 1);
    auto page = makePage();
    page->startSearch();
    QCOMPARE(takeRequests().size(), 1);
    QVERIFY(page->isBusy());
    QVERIFY(!page->searchButton()->isEnabled());
    if (lost) {
        m_session->m_LoginStatus = 0;
        emit m_session->sendConnectStatus(1, false, 0);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!page->isBusy(), 5000);
    QCOMPARE(notice(), deviceFailureText(lost ? DeviceFailure::Offline : DeviceFailure::NoAnswer,
                                         LanguageTable::text(2042)));
    QCOMPARE(g_notices->popupWindow()->property("noticeKind").toString(), QStringLiteral("failure"));
    QVERIFY(page->searchButton()->isEnabled());

    // The answer that comes after: no next request, no other notice.
    g_notices->showMessage(QStringLiteral("-"), NoticeKind::Information);
    feed(QStringLiteral("Repeat_searchSnapedFaces_Zelvo"), {{"Count", 3}});
    QVERIFY(takeRequests().isEmpty());
    QVERIFY(!page->isBusy());
    QCOMPARE(notice(), QStringLiteral("-"));
    DeviceReplyWait::setTimeoutPercent(100);
}

void tst_RepeatVisitors::stopRequestOnlyAfterASearch()
{
    {
        auto page = makePage();
    }
    QVERIFY(takeRequests().isEmpty());
    {
        auto page = makePage();
        page->startSearch();
        takeRequests();
    }
    const QList<QJsonObject> sent = takeRequests();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().value("msgType").toString(), QStringLiteral("AI_stopSearchSnapedFaces"));
    QCOMPARE(msgIdOf(sent.first()), QStringLiteral("Zelvo"));
    QCOMPARE(dataOf(sent.first()).value("Engine").toArray(), (QJsonArray{0, 1}));
}

void tst_RepeatVisitors::sortRules_data()
{
    QTest::addColumn<int>("rule");
    QTest::addColumn<QList<int>>("visits");
    QTest::addColumn<QList<int>>("starts"); // -1: no start time
    QTest::addColumn<QList<int>>("order");   // indexes of the input
    QTest::newRow("3 most first, stable") << 3 << QList<int>{4, 9, 9, 2} << QList<int>{1, 2, 3, 4}
                                          << QList<int>{1, 2, 0, 3};
    QTest::newRow("2 fewest first") << 2 << QList<int>{4, 9, 9, 2} << QList<int>{1, 2, 3, 4}
                                    << QList<int>{3, 0, 1, 2};
    QTest::newRow("0 no start time first") << 0 << QList<int>{1, 1, 1} << QList<int>{50, -1, 10}
                                           << QList<int>{1, 2, 0};
    QTest::newRow("1 latest first") << 1 << QList<int>{1, 1, 1} << QList<int>{50, -1, 10} << QList<int>{0, 2, 1};
    QTest::newRow("other rule keeps") << 7 << QList<int>{1, 3, 2} << QList<int>{1, 2, 3} << QList<int>{0, 1, 2};
}

void tst_RepeatVisitors::sortRules()
{
    QFETCH(int, rule);
    QFETCH(QList<int>, visits);
    QFETCH(QList<int>, starts);
    QFETCH(QList<int>, order);
    std::vector<KTRepeatVisitorsObj> visitors(visits.size());
    QList<KTRepeatVisitorsObj *> list;
    for (int i = 0; i < visits.size(); ++i) {
        visitors[i].sightings = numbers(0, visits.at(i));
        if (starts.at(i) >= 0)
            visitors[i].startTime = QDateTime::fromSecsSinceEpoch(starts.at(i), Qt::UTC);
        list << &visitors[i];
    }
    KTRepeatVisitors::sortResults(rule, list);
    QList<int> got;
    for (KTRepeatVisitorsObj *visitor : qAsConst(list))
        got << int(visitor - visitors.data());
    QCOMPARE(got, order);
}

void tst_RepeatVisitors::similarityBeyondAHundredIsRefusedAtSearch_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    QTest::newRow("150 stays 150 and is refused") << "150" << true;
    QTest::newRow("101") << "101" << true;
    QTest::newRow("100: the highest") << "100" << false;
}

// The similarity box keeps a third digit as typed; Search refuses a value
// beyond 100 with a notice naming the range and asks the device nothing.
void tst_RepeatVisitors::similarityBeyondAHundredIsRefusedAtSearch()
{
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    auto page = makePage();
    QLineEdit *similarity = page->similarityEdit();
    similarity->setFocus();
    similarity->selectAll();
    QTest::keyClicks(similarity, typed);
    QCOMPARE(similarity->text(), typed);
    const QString refusal = LanguageTable::text(2000).arg(LanguageTable::text(796), "0", "100");
    page->OnSearchClick();
    if (refused) {
        QCOMPARE(notice(), refusal);
        QVERIFY(m_requests.isEmpty());
    } else {
        QVERIFY(notice() != refusal);
    }

    // The snapshot picker's similarity box and search the same way.
    g_notices->showMessage(QStringLiteral("-"), NoticeKind::Information);
    m_requests.clear();
    KTRepeatSelSnapedFacePicDialog picker(m_session);
    picker.setWaitRunner([](WaitingDialog *) {});
    picker.setWaitTimeoutMs(50);
    picker.setRequestSink([this](const QJsonObject &request) { m_requests << request; });
    auto *pickerSimilarity = picker.findChild<QLineEdit *>(QStringLiteral("m_pLineSimilarity"));
    QVERIFY(pickerSimilarity != nullptr);
    pickerSimilarity->setFocus();
    pickerSimilarity->selectAll();
    QTest::keyClicks(pickerSimilarity, typed);
    QCOMPARE(pickerSimilarity->text(), typed);
    picker.OnSearchBtnClick();
    if (refused) {
        QCOMPARE(notice(), refusal);
        QVERIFY(m_requests.isEmpty());
        QVERIFY(!picker.isWaiting());
    } else {
        QVERIFY(notice() != refusal);
        QCOMPARE(m_requests.size(), 1);
        QTRY_VERIFY(!picker.isWaiting());
    }
}

void tst_RepeatVisitors::pagingBounds()
{
    auto page = makePage();
    // 31 people seen once each: two pages of visitors.
    QJsonArray uuids = numbers(1, 31);
    startPersonChain(*page, uuids);
    for (int i = 1; i <= 31; ++i) {
        feed(QStringLiteral("Repeat_FilterSnapedFaces_Zelvo"), {{"MatchedIds", QJsonArray{i}}, {"Count", 1}});
        feed(QStringLiteral("Repeat_GetSnapedFacesById_Zelvo"), {{"SnapedFaceInfo", QJsonArray()}});
    }
    QJsonArray none;
    for (int i = 0; i < 31; ++i)
        none.append(-1);
    feed(QStringLiteral("Repeat_MatchAddedFaces_Zelvo"), {{"FaceIds", none}});
    feed(QStringLiteral("Repeat_GetAddedFacesById_Zelvo"), {{"FaceInfo", QJsonArray()}});
    QCOMPARE(page->pageLabel()->text(), QStringLiteral("/2"));
    QCOMPARE(page->visitorGrid()->tiles().size(), 30);
    page->nextButton()->click();
    QCOMPARE(page->pageEdit()->text(), QStringLiteral("2"));
    QCOMPARE(page->visitorGrid()->tiles().size(), 1);
    page->nextButton()->click();
    QCOMPARE(page->pageEdit()->text(), QStringLiteral("2"));
    // A typed page out of range: Previous moves nowhere, Enter refuses.
    page->pageEdit()->setText(QStringLiteral("-3"));
    page->prevButton()->click();
    QCOMPARE(page->pageEdit()->text(), QStringLiteral("-3"));
    QTest::keyClick(page.get(), Qt::Key_Return);
    QCOMPARE(notice(), LanguageTable::text(195));
    // All below the minimum: "/0", and Last shows an empty page.
    page->occurrencesEdit()->setText(QStringLiteral("2"));
    QCOMPARE(page->pageLabel()->text(), QStringLiteral("/0"));
    page->lastButton()->click();
    QCOMPARE(page->pageEdit()->text(), QStringLiteral("0"));
    QCOMPARE(page->visitorGrid()->tiles().size(), 0);
    // Clearing the minimum puts back 1, 0 the previous minimum.
    page->occurrencesEdit()->setText(QString());
    QCOMPARE(page->occurrencesEdit()->text(), QStringLiteral("1"));
    page->occurrencesEdit()->setText(QStringLiteral("0"));
    QCOMPARE(page->occurrencesEdit()->text(), QStringLiteral("1"));
    page->similarityEdit()->setText(QString());
    QCOMPARE(page->similarityEdit()->text(), QStringLiteral("0"));
}

// ---- widgets and dialogs --------------------------------------------------

void tst_RepeatVisitors::sightingsTableAndPlayButton()
{
    KTRepeatVisitorsTableModel model;
    QList<QJsonObject> sightings;
    for (int i = 0; i < 5; ++i)
        sightings << QJsonObject{{"UUId", 10 + i}, {"StartTime", i == 0 ? 0 : 86400 + i}, {"EndTime", 86402}, {"Chn", 9}};
    model.setSightings(sightings, m_session);
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(model.columnCount(), 5);
    QCOMPARE(model.data(model.index(0, 0)).toInt(), 1);
    QCOMPARE(model.data(model.index(4, 0)).toInt(), 5);
    QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("1970-01-01 00:00:00"));
    QCOMPARE(model.data(model.index(1, 3)).toString(), QStringLiteral("1970-01-02 00:00:02"));
    QCOMPARE(model.data(model.index(0, 1)).toString(), QString()); // no such channel
    QVERIFY(!model.data(model.index(0, 4)).isValid());
    QCOMPARE(model.data(model.index(0, 0), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), LanguageTable::text(808));
    model.clear();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.sightings().size(), 5);

    model.setSightings(sightings, m_session);
    KTRepeatVisitorsTableDelegate delegate;
    QSignalSpy played(&delegate, &KTRepeatVisitorsTableDelegate::playVideo);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 80, 30);
    const QPoint inside = KTRepeatVisitorsTableDelegate::eventButtonRect(option.rect).center();
    const QModelIndex play = model.index(2, 4);
    QMouseEvent press(QEvent::MouseButtonPress, inside, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCOMPARE(delegate.editorEvent(&press, &model, option, play), false);
    QCOMPARE(delegate.buttonState(), 1);
    QMouseEvent outside(QEvent::MouseButtonRelease, QPoint(1, 1), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QVERIFY(delegate.editorEvent(&outside, &model, option, play));
    QCOMPARE(played.count(), 0);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QVERIFY(delegate.editorEvent(&release, &model, option, play));
    QCOMPARE(played.count(), 1);
    QCOMPARE(played.first().first().toInt(), 2);
    QMouseEvent move(QEvent::MouseMove, inside, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    delegate.editorEvent(&move, &model, option, play);
    QCOMPARE(delegate.buttonState(), 0);
    QCOMPARE(delegate.editorEvent(&release, &model, option, model.index(2, 3)), false);
    QCOMPARE(KTRepeatVisitorsTableDelegate::paintButtonRect(QRect(0, 0, 80, 30)),
             KTRepeatVisitorsTableDelegate::eventButtonRect(QRect(0, 0, 80, 30)));
}

void tst_RepeatVisitors::treeCheckBoxOfItsOwnRole_data()
{
    QTest::addColumn<QVariant>("state");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("handled");
    QTest::addColumn<QVariant>("after");
    QTest::newRow("unchecked") << QVariant(0) << true << true << QVariant(2);
    QTest::newRow("partly") << QVariant(1) << true << true << QVariant(2);
    QTest::newRow("checked") << QVariant(2) << true << true << QVariant(0);
    QTest::newRow("no check role") << QVariant() << true << false << QVariant();
    QTest::newRow("not checkable") << QVariant(0) << false << false << QVariant(0);
}

void tst_RepeatVisitors::treeCheckBoxOfItsOwnRole()
{
    QFETCH(QVariant, state);
    QFETCH(bool, checkable);
    QFETCH(bool, handled);
    QFETCH(QVariant, after);
    QStandardItemModel model;
    auto *item = new QStandardItem(QStringLiteral("CH1"));
    item->setFlags(checkable ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::ItemIsEnabled);
    if (state.isValid())
        item->setData(state, KTRepeatVisitorsDelegate::CheckRole);
    model.appendRow(item);
    QTreeView view;
    view.setModel(&model);
    KTRepeatVisitorsDelegate delegate;
    view.setItemDelegate(&delegate);
    view.resize(200, 100);
    const QModelIndex index = model.index(0, 0);
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.rect = view.visualRect(index);
    option.widget = &view;
    option.state |= QStyle::State_Enabled;
    QStyleOptionViewItem styled = option;
    delegate.initStyleOption(&styled, index);
    const QRect box = view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &styled, &view);
    QMouseEvent press(QEvent::MouseButtonPress, box.center(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCOMPARE(delegate.editorEvent(&press, &model, option, index), handled);
    QCOMPARE(index.data(KTRepeatVisitorsDelegate::CheckRole), after);
    // Elsewhere in the row nothing changes.
    QMouseEvent away(QEvent::MouseButtonPress, option.rect.bottomRight(), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCOMPARE(delegate.editorEvent(&away, &model, option, index), false);
    QCOMPARE(index.data(KTRepeatVisitorsDelegate::CheckRole), after);
    // A row that hides its box shows none.
    item->setData(QStringLiteral("UnShowCheckBox"), KTRepeatVisitorsDelegate::CheckRole);
    QStyleOptionViewItem hidden = option;
    delegate.initStyleOption(&hidden, index);
    QVERIFY(!(hidden.features & QStyleOptionViewItem::HasCheckIndicator));
}

void tst_RepeatVisitors::addGroupItems()
{
    m_session->faceGroups = {{1, QJsonObject{{"Id", 1}, {"Name", "Staff"}}},
                             {2, QJsonObject{{"Id", 2}, {"Name", "Staff"}}},
                             {3, QJsonObject{{"Id", 3}, {"Name", "Stranger"}}},
                             {4, QJsonObject{{"Id", 4}, {"Name", "Blocked"}}},
                             {(qint64(1) << 34), QJsonObject{{"Id", double(qint64(1) << 34)}, {"Name", "Big"}}}};
    KTRepeatVisitorsAddGroupDialog dialog(m_session);
    QStringList items;
    for (int i = 0; i < dialog.groupCombo()->count(); ++i)
        items << dialog.groupCombo()->itemText(i);
    QCOMPARE(items, (QStringList{"[G1]Staff", "[G2]Staff", QStringLiteral("[G%1]Big").arg(qint64(1) << 34)}));
    QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
    dialog.groupCombo()->setCurrentIndex(2);
    dialog.okButton()->click();
    QCOMPARE(dialog.m_result, 1);
    QCOMPARE(dialog.m_groupId, qint64(1) << 34);
    dialog.cancelButton()->click();
    QCOMPARE(dialog.m_result, -1);
    QCOMPARE(done.count(), 2);
    QCOMPARE(done.at(1).first().toInt(), 1);

    DeviceIteminfo empty(false, nullptr);
    KTRepeatVisitorsAddGroupDialog none(&empty);
    QCOMPARE(none.groupCombo()->count(), 0);
    none.okButton()->click();
    QCOMPARE(none.m_result, 1);
    QCOMPARE(none.m_groupId, qint64(0));
}

void tst_RepeatVisitors::faceTilePressAndHover()
{
    KTRepeatVisitorsFaceImage tile(png(1));
    tile.m_picId = 42;
    QSignalSpy clicked(&tile, &KTRepeatVisitorsFaceImage::RepeatPicIsClick);
    QTest::mousePress(&tile, Qt::RightButton);
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(tile.property("pressed").toBool(), false);
    QTest::mousePress(&tile, Qt::LeftButton);
    QTest::mousePress(&tile, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().first().toLongLong(), qint64(42));
    QTest::mouseRelease(&tile, Qt::LeftButton);
    QCOMPARE(tile.property("pressed").toBool(), false);
    tile.m_clickable = false;
    QTest::mousePress(&tile, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QSignalSpy deleted(&tile, &KTRepeatVisitorsFaceImage::DelPicReq);
    tile.deleteButton()->click();
    QCOMPARE(deleted.count(), 1);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&tile, &enter);
    QApplication::sendEvent(&tile, &enter);
    QCOMPARE(tile.property("hover").toBool(), true);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&tile, &leave);
    QCOMPARE(tile.property("hover").toBool(), false);
}

void tst_RepeatVisitors::detailsShowAndValidate()
{
    m_session->faceGroups = {{2, QJsonObject{{"Id", 2}, {"Name", "Guests"}}}};
    auto visitor = KTRepeatVisitorsPtr::create();
    visitor->isStranger = false;
    visitor->faceId = 7;
    visitor->snapId = (qint64(1) << 40) + 3;
    visitor->snapInfo = QJsonObject{{"StartTime", 0}, {"EndTime", 2}, {"Score", 88}, {"Chn", 0}};
    visitor->faceInfo = QJsonObject{{"Id", 7}, {"GrpId", 2}, {"Name", "Ann"}, {"Sex", 2}, {"Age", 30}};
    KTRepeatVisitorsDetailInfomation dialog;
    dialog.setWaitRunner([](WaitingDialog *) {});
    dialog.setVisitorInfo(visitor, m_session, true);
    QCOMPARE(dialog.lineEdit("m_pLineAlarm")->text(), QStringLiteral("Deny"));
    QCOMPARE(dialog.lineEdit("m_pLineStartTime")->text(), QStringLiteral("1970-01-01 00:00:00"));
    QCOMPARE(dialog.lineEdit("m_pLineFaceId")->text(), QString::number((qint64(1) << 40) + 3));
    QCOMPARE(dialog.lineEdit("m_pLineGroup")->text(), QStringLiteral("Guests"));
    QCOMPARE(dialog.lineEdit("m_pLineSex")->text(), QString()); // "Sex" 2 leaves it
    QCOMPARE(dialog.sexCombo()->currentIndex(), 0);
    // The extra faces: as many as the array holds, whatever "Count" says.
    const QList<QJsonObject> extra = [this] {
        QList<QJsonObject> sent;
        for (const QJsonObject &request : qAsConst(m_device->sent))
            sent << request;
        return sent;
    }();
    QVERIFY(!extra.isEmpty());
    QCOMPARE(msgIdOf(extra.last()), QStringLiteral("RepeatDetail_GetExtraFaces_Zelvo"));
    const QJsonArray faces{QJsonObject{{"Id", 1}, {"Image", QString::fromLatin1(png(1).toBase64())}},
                           QJsonObject{{"Id", 2}, {"Image", QString::fromLatin1(png(2).toBase64())}}};
    feed(QStringLiteral("RepeatDetail_GetExtraFaces_Zelvo"), {{"Count", 5}, {"ExtFaceInfo", faces}});
    QCOMPARE(dialog.extraFaces().size(), 2);
    feed(QStringLiteral("RepeatDetail_GetExtraFaces_Zelvo"), {{"Count", 0}, {"ExtFaceInfo", faces}});
    QCOMPARE(dialog.extraFaces().size(), 0);
    // Accessed 0: allowed.
    visitor->accessFlag = 0;
    dialog.setVisitorInfo(visitor, m_session, true);
    QCOMPARE(dialog.lineEdit("m_pLineAlarm")->text(), QStringLiteral("Allow"));

    const QValidator *age = dialog.lineEdit("m_pLineAgeEditPage")->validator();
    const struct
    {
        const char *text;
        QValidator::State state;
    } ages[] = {{"7", QValidator::Intermediate}, {"07", QValidator::Acceptable}, {"99", QValidator::Acceptable},
                {"199", QValidator::Acceptable}, {"255", QValidator::Acceptable}, {"256", QValidator::Invalid},
                {"1000", QValidator::Invalid}};
    for (const auto &row : ages) {
        QString text = QLatin1String(row.text);
        int position = text.size();
        QCOMPARE(age->validate(text, position), row.state);
    }
}

void tst_RepeatVisitors::detailsEnrolOnALostDevice()
{
    m_session->faceGroups = {{2, QJsonObject{{"Id", 2}, {"Name", "Guests"}}}};
    auto visitor = KTRepeatVisitorsPtr::create();
    visitor->snapInfo = QJsonObject{{"FaceImage", QString::fromLatin1(png(3).toBase64())}, {"Chn", 0}};
    visitor->sightings = QJsonArray{1, 2};
    auto *dialog = new KTRepeatVisitorsDetailInfomation;
    dialog->setWaitRunner([](WaitingDialog *) {});
    dialog->setDialogRunner([](QWidget *content, const QString &) {
        if (auto *chooser = qobject_cast<KTRepeatVisitorsAddGroupDialog *>(content)) {
            chooser->groupCombo()->setCurrentIndex(0);
            chooser->okButton()->click();
        }
        return 1;
    });
    dialog->setVisitorInfo(visitor, m_session, false);
    dialog->enrolButton()->click();
    dialog->lineEdit("m_pLineNameEditPage")->setText(QStringLiteral("S2"));
    QSignalSpy saved(dialog, &KTRepeatVisitorsDetailInfomation::SaveFinshed);
    dialog->saveButton()->click();
    QVERIFY(dialog->isWaiting());
    // The device goes: the wait ends at once and says why.
    m_session->m_LoginStatus = 0;
    emit m_session->sendConnectStatus(1, false, 0);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isWaiting(), 5000);
    QCOMPARE(notice(), deviceFailureText(DeviceFailure::Offline, LanguageTable::text(2046)));
    // Its answer after that changes nothing.
    g_notices->showMessage(QStringLiteral("-"), NoticeKind::Information);
    feed(QStringLiteral("RepeatDetail_AddFaces_Zelvo"), {{"Result", QJsonArray{0}}, {"Id", QJsonArray{7}}});
    QCOMPARE(saved.count(), 0);
    QCOMPARE(notice(), QStringLiteral("-"));
    QVERIFY(visitor->isStranger || visitor->faceId != 7);
    delete dialog;
}

void tst_RepeatVisitors::detailsEnrolKeeps64BitId()
{
    m_session->faceGroups = {{2, QJsonObject{{"Id", 2}, {"Name", "Guests"}}}};
    auto visitor = KTRepeatVisitorsPtr::create();
    visitor->snapInfo = QJsonObject{{"FaceImage", QString::fromLatin1(png(3).toBase64())}, {"Chn", 0}};
    visitor->sightings = QJsonArray{1, 2};
    auto *dialog = new KTRepeatVisitorsDetailInfomation;
    dialog->setWaitRunner([](WaitingDialog *) {});
    dialog->setDialogRunner([](QWidget *content, const QString &) {
        if (auto *chooser = qobject_cast<KTRepeatVisitorsAddGroupDialog *>(content)) {
            chooser->groupCombo()->setCurrentIndex(0);
            chooser->okButton()->click();
        }
        return 1;
    });
    dialog->setVisitorInfo(visitor, m_session, false);
    QCOMPARE(dialog->matchedOrStranger()->currentIndex(), 1);
    QVERIFY(dialog->editTab()->isHidden());
    QCOMPARE(dialog->size(), QSize(440, 750));
    m_device->sent.clear();
    dialog->enrolButton()->click();
    QCOMPARE(dialog->groupId(), qint64(2));
    QCOMPARE(dialog->mode(), 1);
    QCOMPARE(dialog->pages()->currentIndex(), 1);
    QVERIFY(!dialog->changeHeadButton()->isEnabled());
    dialog->lineEdit("m_pLineNameEditPage")->setText(QStringLiteral("S1"));
    QSignalSpy saved(dialog, &KTRepeatVisitorsDetailInfomation::SaveFinshed);
    dialog->saveButton()->click();
    QCOMPARE(m_device->sent.size(), 1);
    const QJsonObject added = dataOf(m_device->sent.first()).value("FaceInfo").toArray().at(0).toObject();
    QCOMPARE(added.value("Image1"), visitor->snapInfo.value("FaceImage"));
    QCOMPARE(added.value("GrpId").toInt(), 2);
    QCOMPARE(added.value("Age").toInt(), 0);
    QVERIFY(dialog->isWaiting());
    const qint64 bigId = (qint64(1) << 33) + 5;
    feed(QStringLiteral("RepeatDetail_AddFaces_Zelvo"), {{"Result", QJsonArray{0}}, {"Id", QJsonArray{double(bigId)}}});
    QVERIFY(!dialog->isWaiting());
    QCOMPARE(notice(), LanguageTable::text(1282));
    QCOMPARE(saved.count(), 1);
    QCOMPARE(visitor->faceId, bigId);
    QCOMPARE(visitor->isStranger, false);
    // The next Save modifies the new face, by its whole id.
    m_device->sent.clear();
    dialog->saveButton()->click();
    QCOMPARE(m_device->sent.first().value("msgType").toString(), QStringLiteral("AI_modifyFaces"));
    QCOMPARE(dataOf(m_device->sent.first()).value("FaceInfo").toArray().at(0).toObject().value("Id").toVariant()
                 .toLongLong(),
             bigId);
    // The dialog shares the visitor: it outlives the page's maps.
    const QWeakPointer<KTRepeatVisitorsObj> weak = visitor;
    visitor.reset();
    QVERIFY(!weak.isNull());
    delete dialog;
    QVERIFY(weak.isNull());
}

void tst_RepeatVisitors::detailsHeadPictureAfterSuccess()
{
    const QString good = m_dir.filePath(QStringLiteral("head.png"));
    const QString bad = m_dir.filePath(QStringLiteral("bad.png"));
    {
        QFile file(good);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(png(5));
        QFile junk(bad);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a picture");
    }
    const QString oldHead = QString::fromLatin1(png(1).toBase64());
    auto visitor = KTRepeatVisitorsPtr::create();
    visitor->isStranger = false;
    visitor->faceId = 7;
    visitor->faceInfo = QJsonObject{{"Id", 7}, {"GrpId", 2}, {"Name", "P1"}, {"Image1", oldHead}};
    KTRepeatVisitorsDetailInfomation dialog;
    dialog.setWaitRunner([](WaitingDialog *) {});
    dialog.setDialogRunner([](QWidget *content, const QString &) {
        if (auto *options = qobject_cast<AddOptionDialog *>(content))
            options->choice = AddOptionDialog::LocalImage;
        return 1;
    });
    QString chosen;
    dialog.setFileChooser([&chosen](KTFileDialog &files) { files.selectedFiles = QStringList{chosen}; });
    dialog.setVisitorInfo(visitor, m_session, true);

    const struct
    {
        QString file;
        bool taken;
    } cases[] = {{bad, false}, {m_dir.filePath(QStringLiteral("missing.png")), false}, {good, true}};
    for (const auto &row : cases) {
        g_notices->showMessage(QStringLiteral("-"), NoticeKind::Information);
        chosen = row.file;
        dialog.changeHeadButton()->click();
        QCOMPARE(notice() == LanguageTable::text(1280), !row.taken);
        QCOMPARE(dialog.editHeadPicture()->imageData(), row.taken ? png(5) : png(1));
        // Not the visitor's before the device has it.
        QCOMPARE(visitor->faceInfo.value("Image1").toString(), oldHead);
    }
    m_device->sent.clear();
    dialog.saveButton()->click();
    const QJsonObject sent = dataOf(m_device->sent.value(0)).value("FaceInfo").toArray().at(0).toObject();
    QCOMPARE(sent.value("Image1").toString(), QString::fromLatin1(png(5).toBase64()));
    // A refused change leaves the visitor as it was.
    feed(QStringLiteral("RepeatDetail_ModifyFaces_Zelvo"), {{"Result", QJsonArray{1}}});
    QCOMPARE(notice(), LanguageTable::text(1020));
    QCOMPARE(visitor->faceInfo.value("Image1").toString(), oldHead);
    // Another page's reply is not ours.
    dialog.saveButton()->click();
    feed(QStringLiteral("Repeat_GetSnapedFacesById_Zelvo"), {{"Result", QJsonArray{0}}});
    QVERIFY(dialog.isWaiting());
    feed(QStringLiteral("RepeatDetail_ModifyFaces_Zelvo"), {{"Result", QJsonArray{0}}});
    QCOMPARE(notice(), LanguageTable::text(1281));
    QVERIFY(!dialog.isWaiting());
    QCOMPARE(dialog.faceInfo().value("Image1").toString(), QString::fromLatin1(png(5).toBase64()));
    QCOMPARE(visitor->faceInfo.value("Image1").toString(), QString::fromLatin1(png(5).toBase64()));
}

void tst_RepeatVisitors::pickerPagesAndChunks_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<QList<int>>("chunks");
    QTest::addColumn<QString>("pages");
    QTest::newRow("10") << 10 << QList<int>{10} << QStringLiteral("/1");
    QTest::newRow("11") << 11 << QList<int>{11} << QStringLiteral("/2");
    QTest::newRow("200") << 200 << QList<int>{200} << QStringLiteral("/20");
    QTest::newRow("201") << 201 << QList<int>{200, 1} << QStringLiteral("/21");
}

void tst_RepeatVisitors::pickerPagesAndChunks()
{
    QFETCH(int, records);
    QFETCH(QList<int>, chunks);
    QFETCH(QString, pages);
    KTRepeatSelSnapedFacePicDialog picker(m_session);
    picker.setWaitRunner([](WaitingDialog *) {});
    picker.setRequestSink([this](const QJsonObject &request) { m_requests << request; });
    picker.OnSearchBtnClick();
    QCOMPARE(msgIdOf(takeRequests().value(0)), QStringLiteral("RepeatDialog_SearchSnapedFaces_Zelvo"));
    feed(QStringLiteral("RepeatDialog_SearchSnapedFaces_Zelvo"), {{"Count", records}});
    QList<int> seen;
    int fetched = 0;
    for (int guard = 0; guard < 5; ++guard) {
        const QList<QJsonObject> sent = takeRequests();
        if (sent.isEmpty())
            break;
        const QJsonObject data = dataOf(sent.first());
        QCOMPARE(data.value("StartIndex").toInt(), fetched);
        seen << data.value("Count").toInt();
        QJsonArray faces;
        for (int i = 0; i < seen.last(); ++i)
            faces.append(QJsonObject{{"UUId", fetched + i}});
        fetched += seen.last();
        feed(QStringLiteral("RepeatDialog_GetSnapedFaces_Zelvo"), {{"Count", faces.size()}, {"SnapedFaceInfo", faces}});
    }
    QCOMPARE(seen, chunks);
    QCOMPARE(picker.pageLabel()->text(), pages);
    QCOMPARE(picker.resultGrid()->tiles().size(), qMin(records, 10));
    // Paging stays inside the pages.
    picker.prevButton()->click();
    QCOMPARE(picker.pageEdit()->text(), QStringLiteral("1"));
    picker.lastButton()->click();
    QCOMPARE(picker.currentPage(), picker.pageCount());
    picker.pageEdit()->setText(QStringLiteral("666666"));
    picker.nextButton()->click();
    QCOMPARE(picker.currentPage(), picker.pageCount());
    QVERIFY(picker.resultGrid()->tiles().size() >= 1);
}

void tst_RepeatVisitors::pickerOwnRepliesAndWaitEnd()
{
    KTRepeatSelSnapedFacePicDialog picker(m_session);
    picker.setWaitRunner([](WaitingDialog *) {});
    picker.setWaitTimeoutMs(50);
    picker.setRequestSink([this](const QJsonObject &request) { m_requests << request; });
    picker.OnSearchBtnClick();
    QVERIFY(picker.isWaiting());
    // Another page's reply and a failure nobody here asked for leave the wait.
    feed(QStringLiteral("Repeat_searchSnapedFaces_Zelvo"), {{"Count", 3}});
    QVERIFY(picker.isWaiting());
    feed(QStringLiteral("RepeatDialog_SearchSnapedFaces_Zelvo"), {{"Count", 2}});
    takeRequests();
    // A new search: the old chunk that still comes is not joined.
    picker.OnSearchBtnClick();
    feed(QStringLiteral("RepeatDialog_GetSnapedFaces_Zelvo"),
         {{"Count", 1}, {"SnapedFaceInfo", QJsonArray{QJsonObject{{"UUId", 1}}}}});
    QVERIFY(picker.records().isEmpty());
    // No answer at all: the timer ends the wait and says why; the answer
    // that comes after that asks for nothing more.
    QTRY_VERIFY(!picker.isWaiting());
    QCOMPARE(notice(), deviceFailureText(DeviceFailure::NoAnswer, LanguageTable::text(2048)));
    takeRequests();
    feed(QStringLiteral("RepeatDialog_SearchSnapedFaces_Zelvo"), {{"Count", 2}});
    QVERIFY(takeRequests().isEmpty());
    QVERIFY(!picker.isWaiting());
    // A compare reply without any face in single-pick mode reads nothing.
    picker.m_selectMode = 1;
    takeRequests();
    picker.OnSearchBtnClick();
    feed(QStringLiteral("RepeatDialog_SearchSnapedFaces_Zelvo"), {{"Count", 1}});
    feed(QStringLiteral("RepeatDialog_GetSnapedFaces_Zelvo"),
         {{"Count", 1}, {"SnapedFaceInfo", QJsonArray{QJsonObject{{"UUId", 5}, {"FaceImage", "eA=="}}}}});
    picker.OnPicClickReq(5);
    takeRequests();
    picker.OnSearchBtnClick();
    QCOMPARE(msgIdOf(takeRequests().value(0)), QStringLiteral("RepeatDialog_AddCompareFaces_Zelvo"));
    feed(QStringLiteral("RepeatDialog_AddCompareFaces_Zelvo"), {{"FaceInfo", QJsonArray()}});
    const QList<QJsonObject> search = takeRequests();
    QCOMPARE(msgIdOf(search.value(0)), QStringLiteral("RepeatDialog_SearchSnapedFaces_Zelvo"));
    QCOMPARE(dataOf(search.first()).value("count").toInt(), 0);
}

void tst_RepeatVisitors::pickerDayButtons_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("next");
    QTest::addColumn<int>("startDays");
    QTest::addColumn<QTime>("startTime");
    QTest::addColumn<int>("endDays");
    QTest::addColumn<QTime>("endTime");
    QTest::newRow("7 days on") << 6 << true << 1 << QTime(0, 0, 0) << 7 << QTime(23, 59, 59);
    QTest::newRow("1 day back") << 0 << false << -1 << QTime(0, 0, 0) << -1 << QTime(23, 59, 59);
}

void tst_RepeatVisitors::pickerDayButtons()
{
    QFETCH(int, item);
    QFETCH(bool, next);
    QFETCH(int, startDays);
    QFETCH(QTime, startTime);
    QFETCH(int, endDays);
    QFETCH(QTime, endTime);
    KTRepeatSelSnapedFacePicDialog picker(m_session);
    picker.setWaitRunner([](WaitingDialog *) {});
    picker.setRequestSink([this](const QJsonObject &request) { m_requests << request; });
    const QDate today = picker.startEdit()->dateTime().date();
    picker.dayRangeBox()->setCurrentIndex(item);
    if (next)
        picker.OnNextDayBtnClick();
    else
        picker.OnPrevDayBtnClick();
    QCOMPARE(picker.startEdit()->dateTime(), QDateTime(today.addDays(startDays), startTime));
    QCOMPARE(picker.endEdit()->dateTime(), QDateTime(today.addDays(endDays), endTime));
}

QTEST_MAIN(tst_RepeatVisitors)
#include "tst_repeatvisitors.moc"
