// The face search page's searches, result pager and device tabs, driven
// offscreen against recording device objects: what each device is sent,
// which notice stops a search, and how tabs follow closing, type switches
// and deleted devices; and that nothing on the page moves while the detail
// panel's event player plays.
#include "ai/faces/faceoperateobj.h"
#include "ai/faces/facepageflags.h"
#include "ai/faces/ktfaceid.h"
#include "ai/faces/ktfaceplaybackwidget.h"
#include "ai/faces/ktsearchpicwidget.h"
#include "ai/library/ktattributeswidget.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "comm/devrequests.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodelproxy.h"
#include "model/treefixture.h"
#include "storage/ktuser.h"
#include "support/fakedevice.h"
#include "support/testtimescale.h"
#include "widgets/buttons/ktfacedevbtn.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/inputs/ktdatetimeedit.h"
#include "widgets/inputs/ktxpcombobox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSlider>
#include <QTreeView>
#include <QtTest>

#include <memory>

// A device object that keeps every face request it is sent. It also serves
// the detail panel's event player: record searches are answered by the test
// (through the user value kept here) and every playback opens.
class RecordingDevice : public FakeDevice
{
public:
    // Envelopes in the order they were sent, already parsed. Tests read the message name from the
    // envelope and the arguments from its "data" object, and use the list's size to prove that a
    // request went out or did not.
    QList<QJsonObject> sent;
    // The user pointer of each record search, kept because an answer must carry it back: the event
    // player test builds its QDevDataEvent replies with the last one.
    QList<void *> recordSearchUsers;
    // Rises with each open and falls with each close, so a value of 1 after a refused action means
    // the player's stream was neither closed nor opened again.
    int openPlaybacks = 0;
    void *searchRecordByDay(DevTaskRequest *request) override
    {
        // Appended before the handle is computed, so the first search returns 0x5e01. The handle
        // is only a distinct non-null number; nothing here ever dereferences it.
        recordSearchUsers << request->user;
        return reinterpret_cast<void *>(quintptr(0x5e00 + recordSearchUsers.size()));
    }
    void stopRecordSearch(void *) override {}
    void *openRemotePlayback(StreamOpenRequest *) override
    {
        // Counts first, so the first playback gets 0x9101. A null handle is never returned, which
        // is how every playback opens.
        return reinterpret_cast<void *>(quintptr(0x9100 + ++openPlaybacks));
    }
    void closeRemotePlayback(void *) override { --openPlaybacks; }
    int sendInstanceData(void *, const char *data, int length) override
    {
        // The length is passed on, so the data needs no terminating zero. Data that is no JSON
        // object would be kept as an empty object, so it still counts in the size checks.
        sent << QJsonDocument::fromJson(QByteArray(data, length)).object();
        return 0;
    }
    QStringList msgTypes() const
    {
        QStringList out;
        for (const QJsonObject &envelope : sent)
            out << envelope.value("msgType").toString();
        return out;
    }
    // With nothing sent this is an empty object, whose lookups give 0, an empty string or an empty
    // array. Such a default can equal an expected value, so check the size of sent as well when
    // the request itself matters.
    QJsonObject lastData() const { return sent.isEmpty() ? QJsonObject() : sent.last().value("data").toObject(); }
};

namespace {

// A non-null token shared by all sessions. The fake ignores the handle it is given, so requests
// are told apart by the device object that recorded them and not by this value.
void *const faceParamHandle = reinterpret_cast<void *>(quintptr(0x52));

struct Session
{
    // Plain pointers: copies of a Session name the same device, and destroying one frees nothing.
    // The info is deleted either by cleanup through m_sessions or by the Tree that made it.
    DeviceIteminfo *info = nullptr;
    RecordingDevice *device = nullptr;
};

// The caller takes over the info. A test without a Tree must add it to m_sessions; one made by a
// Tree must stay out of that list, or it would be deleted twice.
Session makeSession(qulonglong id, const QString &name, bool withHub)
{
    Session s;
    s.info = new DeviceIteminfo(false, nullptr);
    s.info->ID = id;
    s.info->Name = name;
    // Ties the device to the group of the same recorder in Tree: id 1 gives group 11, id 2 gives
    // 12 and id 3 gives 13.
    s.info->GroupID = qint64(id) + 10;
    s.info->m_IsHttps = 2;
    s.device = new RecordingDevice;
    s.info->m_conn = s.device;
    s.info->m_FaceParamSession = faceParamHandle;
    // Without a hub the device still gets a tab and can become current, but the page has nothing
    // to send through. The tests use such a device to show that it is skipped without stopping the
    // others.
    if (withHub)
        s.info->m_FaceOperate = new FaceOperateObj(s.info, s.info);
    return s;
}

// n short records "r0".."r<n-1>"; those listed carry a picture already.
QList<QJsonObject> shortRecords(int n, const QString &pictureKey, const QList<int> &withPicture)
{
    QList<QJsonObject> out;
    for (int i = 0; i < n; ++i) {
        // The number in the id is the record's position and the start times rise with it, so the
        // list runs from oldest to newest. A slice from 15 up to 45 therefore reads r15 to r44.
        QJsonObject record{{"UUId", QStringLiteral("r%1").arg(i)}, {"StartTime", 1000 + i}};
        if (withPicture.contains(i))
            record.insert(pictureKey, QStringLiteral("cGlj"));
        out << record;
    }
    return out;
}

// Keeps the order of the array, so comparing the result checks the order of the ids asked for as
// well as the ids themselves.
QStringList idsOf(const QJsonArray &ids)
{
    QStringList out;
    for (const QJsonValue &id : ids)
        out << id.toString();
    return out;
}

// The end is exclusive, as in pageSlice. For example, idRange(30, 45, {3, 40}) gives 14 ids, r30
// to r44 without r40; the 3 lies outside the range and changes nothing.
QStringList idRange(qint64 first, qint64 last, const QList<int> &skip = {})
{
    QStringList out;
    for (qint64 i = first; i < last; ++i) {
        if (!skip.contains(int(i)))
            out << QStringLiteral("r%1").arg(i);
    }
    return out;
}

// sendEvent delivers the key press before it returns and goes straight to the box, so the box
// needs neither focus nor a shown window. No release follows.
void pressEnter(QWidget *box)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &press);
}

// toInt gives 0 for a value that is not a number, so channel numbers or codes sent as strings
// would show up here as zeros and fail the comparison, except where 0 is expected.
QList<int> ints(const QJsonArray &array)
{
    QList<int> out;
    for (const QJsonValue &value : array)
        out << value.toInt();
    return out;
}

// Two recorders in a tree: "Gate" (device 1, group 11) with channels 100
// (number 0) and 101 (number 3), "Yard" (device 2, group 12) with channel 200
// (number 5), "Attic" (device 3, group 13, no hub) with channel 300 (number 1).
struct Tree
{
    // Declared first so that it is destroyed last. Its address is handed to the tree model's
    // services, so it must outlive the model.
    TreeFixture::Services services;
    std::unique_ptr<ktTreeModel> model;
    Session gate;
    Session yard;
    Session attic;

    Tree()
    {
        // The services and the device lookup are installed before the model is made and loaded,
        // and the devices are registered before that too, so that a channel row can already be
        // matched to its device while it loads.
        ktTreeModelServices::setServices(&services);
        ktChannelData::setDeviceLookup(&TreeFixture::findDevice);
        gate = makeSession(1, QStringLiteral("Gate"), true);
        yard = makeSession(2, QStringLiteral("Yard"), true);
        attic = makeSession(3, QStringLiteral("Attic"), false);
        for (const Session &s : {gate, yard, attic})
            TreeFixture::devices().insert(s.info->ID, s.info);
        model = std::make_unique<ktTreeModel>();
        // Group rows give the id, the name and the parent group; channel rows give the id, the
        // name, the group, the device and the channel number. So channel 200 sits in group 12 on
        // device 2 with number 5, and 5 is what a search must send.
        TreeFixture::load(*model,
                          {{1, QStringLiteral("Devices"), 0, 1},
                           {2, QStringLiteral("Custom"), 0, 1},
                           {11, QStringLiteral("Gate"), 1, 1},
                           {12, QStringLiteral("Yard"), 1, 1},
                           {13, QStringLiteral("Attic"), 1, 1}},
                          {{100, QStringLiteral("Gate 1"), 11, 1, 0},
                           {101, QStringLiteral("Gate 4"), 11, 1, 3},
                           {200, QStringLiteral("Yard 6"), 12, 2, 5},
                           {300, QStringLiteral("Attic 2"), 13, 3, 1}});
        for (qulonglong group : {11ull, 12ull, 13ull})
            model->findGroup(group)->m_state = 0;
    }
    ~Tree()
    {
        // The model goes first, while its devices, lookup and services still exist. Tests declare
        // the Tree before the page, so the page is destroyed earlier still and never outlives the
        // model it is connected to.
        model.reset();
        for (const Session &s : {gate, yard, attic})
            delete s.info;
        TreeFixture::devices().clear();
        ktChannelData::setDeviceLookup(nullptr);
        ktTreeModelServices::setServices(nullptr);
    }
    // Ticks the channel through the model, where 2 is Qt::Checked, rather than editing a list, so
    // that the model emits the signal from which a connected page builds its tabs. The role
    // decides which of the two separate check lists is changed.
    bool check(qulonglong channel, bool face)
    {
        return model->setData(model->indexForItem(model->findChannel(channel)), 2,
                              face ? ktTreeModel::FaceDeviceCheckRole : ktTreeModel::HumanVehicleCheckRole);
    }
    // Face checks and human/vehicle checks are separate lists, each in the order the channels were
    // ticked. Ticking 101 and then 100 gives them back in that order, not sorted by number.
    QList<ktChannelData *> checked(bool face) const
    {
        return face ? model->faceDeviceChannels() : model->humanVehicleChannels();
    }
};

} // namespace

class tst_KTFaceID : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // QtTest runs this after every test function and after every data row, so each row starts with
    // empty records and default globals.
    void cleanup();

    void pageSlice_data();
    void pageSlice();
    void pageRequestAsksForTheSlice_data();
    void pageRequestAsksForTheSlice();
    void pagerButtons_data();
    void pagerButtons();
    void faceSearchSendsEveryAttributeArray();
    void objectSearchKindCodes_data();
    void objectSearchKindCodes();
    void searchStopsWithNotice_data();
    void searchStopsWithNotice();

    void closingTabSelectsNeighbour_data();
    void closingTabSelectsNeighbour();
    void closingSelectedTabOfRenamedDevice();
    void tabsFollowTreeAndTypeSwitchClosesThem();
    void switchingBackFetchesRememberedPage();
    void deletedDeviceTabClosesWithoutTouchingIt();
    void filterAndSimilarityBox();
    void refusedWhileTheEventPlays_data();
    void refusedWhileTheEventPlays();

private:
    // A page whose waiting dialog only counts its openings and whose notices
    // are recorded.
    std::unique_ptr<KTFaceID> makePage(bool faceMode, ktTreeModel *model = nullptr);
    // Finds the tab by device pointer and not by the text on it, so it still works after a rename.
    // It returns null when the device has no tab.
    KTFaceDevBtn *tabOf(KTFaceID &page, DeviceIteminfo *device) const;
    // The tab buttons in the order of the bar.
    QList<KTFaceDevBtn *> barOrder(KTFaceID &page) const;

    QList<int> m_notices;
    // Notices shown without an English text: an empty toast.
    QList<int> m_blankNotices;
    // How often the page would have opened its waiting dialog. Together with the requests recorded
    // by the devices it shows whether an action really started something.
    int m_waits = 0;
    // Devices made without a Tree, deleted in cleanup. Since the list belongs to the test object,
    // they are freed even when a failed check leaves the test function early.
    QList<DeviceIteminfo *> m_sessions;
};

void tst_KTFaceID::initTestCase()
{
    // Registers the pointer type by name with Qt's meta-object system, which a queued signal needs
    // in order to carry such an argument.
    qRegisterMetaType<DeviceIteminfo *>();
    DeviceSessionServices::install();
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Stops the run here if no texts were loaded. Otherwise every notice would look blank and each
    // test that expects one would fail in cleanup for the wrong reason.
    QVERIFY(LanguageTable::count() > 0);
}

void tst_KTFaceID::cleanup()
{
    // The pages are local to the test functions and are gone by now, so no page is left holding a
    // pointer to these devices.
    qDeleteAll(m_sessions);
    m_sessions.clear();
    m_notices.clear();
    m_waits = 0;
    // These two are globals, not members of a page, so a new page does not reset them. Tests set
    // them to 1, and a value left behind would change the requests of the next row.
    g_faceSnapEngine = 0;
    g_faceMatchedOnly = 0;
    QStringList blank;
    for (int id : qAsConst(m_blankNotices))
        blank << QString::number(id);
    // Emptied before the check below, because QVERIFY2 returns on failure. Left filled, the list
    // would fail each later row for a notice that was not its own.
    m_blankNotices.clear();
    QVERIFY2(blank.isEmpty(), qPrintable(QStringLiteral("notices without a text: ") + blank.join(QLatin1Char(','))));
}

std::unique_ptr<KTFaceID> tst_KTFaceID::makePage(bool faceMode, ktTreeModel *model)
{
    auto page = std::make_unique<KTFaceID>(faceMode, nullptr, nullptr);
    page->setNoticeSink([this](int id) {
        // Each id is recorded even when its text is blank, so a test can compare its exact list of
        // notices while cleanup reports the blank ones separately.
        m_notices << id;
        if (LanguageTable::text(id).trimmed().isEmpty())
            m_blankNotices << id;
    });
    // Counts and returns at once instead of running the dialog, so a click that starts a search
    // comes straight back to the test and no answer from the device is needed.
    page->setWaitRunner([this](WaitingDialog *) { ++m_waits; });
    page->setWaitMs(TestTimeScale::ms(60000));
    // A page hears only the signal of its own mode, and only from here on. Channels ticked before
    // makePage count for a search, since that reads the tree, but bring no tabs;
    // searchStopsWithNotice relies on this.
    if (model != nullptr) {
        page->m_treeModel = model;
        if (faceMode)
            QObject::connect(model, &ktTreeModel::createFaceDevBtnReq, page.get(), &KTFaceID::createFaceDevBtnRsp);
        else
            QObject::connect(model, &ktTreeModel::createHVObjDevBtnReq, page.get(), &KTFaceID::createFaceDevBtnRsp);
    }
    return page;
}

KTFaceDevBtn *tst_KTFaceID::tabOf(KTFaceID &page, DeviceIteminfo *device) const
{
    for (KTFaceDevBtn *button : page.devTabButtons()) {
        if (page.deviceOfTab(button) == device)
            return button;
    }
    return nullptr;
}

QList<KTFaceDevBtn *> tst_KTFaceID::barOrder(KTFaceID &page) const
{
    QList<KTFaceDevBtn *> out;
    for (int i = 0; i < page.m_pDevBtnHBox->count(); ++i) {
        // The bar also holds fixed items. An item without a widget gives a null pointer, which
        // qobject_cast passes on as null, so spacers and other kinds of widget drop out here.
        if (auto *button = qobject_cast<KTFaceDevBtn *>(page.m_pDevBtnHBox->itemAt(i)->widget())) {
            // Skips a tab the page has already dropped but whose button is still in the layout, as
            // deletion may come later than the close.
            if (page.devTabButtons().contains(button))
                out << button;
        }
    }
    return out;
}

void tst_KTFaceID::pageSlice_data()
{
    QTest::addColumn<qint64>("n");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<int>("sortIndex");
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("last");
    QTest::newRow("45 oldest first, page 1") << qint64(45) << qint64(0) << 0 << qint64(0) << qint64(30);
    QTest::newRow("45 oldest first, page 2") << qint64(45) << qint64(30) << 0 << qint64(30) << qint64(45);
    // Newest first counts back from the end of the list. With 45 records, offset 0 gives 15 to 45;
    // offset 30 ends at 45 - 30 = 15 and would start at -15, so it is cut to 0 and the page is
    // short.
    QTest::newRow("45 newest first, page 1") << qint64(45) << qint64(0) << 1 << qint64(15) << qint64(45);
    QTest::newRow("45 newest first, page 2") << qint64(45) << qint64(30) << 1 << qint64(0) << qint64(15);
    QTest::newRow("45 newest first, page 3") << qint64(45) << qint64(60) << 1 << qint64(0) << qint64(0);
    QTest::newRow("45 oldest first, page 3") << qint64(45) << qint64(60) << 0 << qint64(0) << qint64(0);
    QTest::newRow("30 newest first, page 1") << qint64(30) << qint64(0) << 1 << qint64(0) << qint64(30);
    QTest::newRow("30 oldest first, page 2") << qint64(30) << qint64(30) << 0 << qint64(0) << qint64(0);
    QTest::newRow("none") << qint64(0) << qint64(0) << 1 << qint64(0) << qint64(0);
    // The highest page the box takes: the offset is past int.
    const qint64 farOffset = (qint64(KTFaceID::MaxPageEntry) - 1) * KTFaceID::PageSize;
    // The offset is (666666666 - 1) * 30 = 19999999950, far above the int limit of 2147483647. Cut
    // down to an int it could land on a real page; it must give an empty slice in both orders.
    QTest::newRow("typed page 666666666, newest") << qint64(45) << farOffset << 1 << qint64(0) << qint64(0);
    QTest::newRow("typed page 666666666, oldest") << qint64(45) << farOffset << 0 << qint64(0) << qint64(0);
    // Only index 1 means newest first, so this row expects the same slice as page 2 with index 0.
    QTest::newRow("sort index 2 reads as oldest first") << qint64(45) << qint64(30) << 2 << qint64(30) << qint64(45);
}

void tst_KTFaceID::pageSlice()
{
    QFETCH(qint64, n);
    QFETCH(qint64, offset);
    QFETCH(int, sortIndex);
    QFETCH(qint64, first);
    QFETCH(qint64, last);
    qint64 gotFirst = -1;
    qint64 gotLast = -1;
    KTFaceID::pageSlice(n, offset, sortIndex, gotFirst, gotLast);
    // The length is compared first, and the positions only for a slice that holds something. An
    // empty slice has no fixed place, so 0 to 0 and 45 to 45 are equally right.
    QCOMPARE(gotLast - gotFirst, last - first);
    if (last > first) {
        QCOMPARE(gotFirst, first);
        QCOMPARE(gotLast, last);
    }
}

void tst_KTFaceID::pageRequestAsksForTheSlice_data()
{
    QTest::addColumn<bool>("faceMode");
    QTest::addColumn<int>("sortIndex");
    QTest::addColumn<int>("engine");
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<QStringList>("ids");
    // Records 3 and 40 already carry their picture and are not asked for.
    const QList<int> skip{3, 40};
    QTest::newRow("faces, oldest, page 1") << true << 0 << 0 << qint64(0) << idRange(0, 30, skip);
    QTest::newRow("faces, oldest, page 2") << true << 0 << 0 << qint64(30) << idRange(30, 45, skip);
    QTest::newRow("faces, newest, page 1") << true << 1 << 0 << qint64(0) << idRange(15, 45, skip);
    // Page 2 in this order is r0 to r14; r3 already has its picture, so 14 ids are left. The
    // engine value 1 must be sent along, and it also turns the background picture off.
    QTest::newRow("faces, newest, page 2, picker engine") << true << 1 << 1 << qint64(30) << idRange(0, 15, skip);
    // The offset is the same 19999999950 as in the pageSlice rows, here sent through the whole
    // request path. The request still goes out, with an empty id list.
    QTest::newRow("faces, beyond the last") << true << 1 << 0 << qint64(1999999995) * 10 << QStringList();
    QTest::newRow("objects, oldest, page 2") << false << 0 << 0 << qint64(30) << idRange(30, 45, skip);
    QTest::newRow("objects, newest, page 1") << false << 1 << 0 << qint64(0) << idRange(15, 45, skip);
    QTest::newRow("objects, newest, page 2") << false << 1 << 0 << qint64(30) << idRange(0, 15, skip);
    QTest::newRow("objects, beyond the last") << false << 0 << 0 << qint64(60) << QStringList();
}

void tst_KTFaceID::pageRequestAsksForTheSlice()
{
    QFETCH(bool, faceMode);
    QFETCH(int, sortIndex);
    QFETCH(int, engine);
    QFETCH(qint64, offset);
    QFETCH(QStringList, ids);
    const Session s = makeSession(7, QStringLiteral("Gate"), true);
    m_sessions << s.info;
    auto page = makePage(faceMode);
    // Picked before the page has a device or results, so the change of order sends nothing itself,
    // and the single request counted below comes from the direct call.
    page->m_pSortComboBox->setCurrentIndex(sortIndex);
    g_faceSnapEngine = engine;
    const QString pictureKey = faceMode ? QStringLiteral("FaceImage") : QStringLiteral("ObjectImage");
    // Stands for the page on show. The id is not among the 45 results, so the test would notice if
    // the request had replaced or cleared it.
    const QList<QJsonObject> stale{QJsonObject{{"UUId", "old"}}};
    if (faceMode) {
        KTFaceID::FaceResultSet set;
        set.deviceId = 7;
        set.results = shortRecords(45, pictureKey, {3, 40});
        set.page = stale;
        page->m_faceResults.insert(s.info, set);
        page->requestFacePage(s.info, offset);
        // The page on show keeps its records until the answer replaces them.
        QCOMPARE(page->m_faceResults.value(s.info).page, stale);
    } else {
        KTFaceID::ObjectResultSet set;
        set.deviceId = 7;
        set.results = shortRecords(45, pictureKey, {3, 40});
        set.page = stale;
        page->m_objectResults.insert(s.info, set);
        page->requestObjectPage(s.info, offset);
        QCOMPARE(page->m_objectResults.value(s.info).page, stale);
    }
    // Also an empty list is asked for.
    QCOMPARE(s.device->sent.size(), 1);
    const QJsonObject envelope = s.device->sent.first();
    const QJsonObject data = envelope.value("data").toObject();
    QCOMPARE(idsOf(data.value("UUIds").toArray()), ids);
    if (faceMode) {
        QCOMPARE(envelope.value("msgType").toString(), QStringLiteral("AI_getSnapedFacesById"));
        QCOMPARE(data.value("MsgId").toString(), QStringLiteral("FaceID_getSnapedFacesById_Zelvo"));
        QCOMPARE(data.value("Engine").toInt(), engine);
        // The key is spelled this way in the request, and the lookup has to match it letter for
        // letter; a corrected spelling here would read 0. Engine 0 asks for the background and
        // engine 1 does not.
        QCOMPARE(data.value("WithBackgroud").toInt(), engine == 0 ? 1 : 0);
        QCOMPARE(data.value("WithFaceImage").toInt(), 1);
        QCOMPARE(data.value("WithBodyImage").toInt(), 0);
        QCOMPARE(data.value("WithFeature").toInt(), 1);
    } else {
        QCOMPARE(envelope.value("msgType").toString(), QStringLiteral("AI_getSnapedObjectsById"));
        QCOMPARE(data.value("MsgId").toString(), QStringLiteral("FaceID_GetSnapedObjectsById_Zelvo"));
        QCOMPARE(data.value("Engine").toInt(), 0);
        QCOMPARE(data.value("WithObjectImage").toInt(), 1);
        QCOMPARE(data.value("WithBackgroud").toInt(), 1);
    }
}

void tst_KTFaceID::pagerButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("asks");
    // First is the one button that asks again without moving. Previous on page 1, and next or last
    // on the last page, must neither send nor wait.
    QTest::newRow("first on page 1 asks again") << "first" << 3 << 1 << 1 << true;
    QTest::newRow("first from 3") << "first" << 3 << 3 << 1 << true;
    QTest::newRow("last on the last") << "last" << 3 << 3 << 3 << false;
    QTest::newRow("last from 1") << "last" << 3 << 1 << 3 << true;
    QTest::newRow("prev on page 1") << "prev" << 3 << 1 << 1 << false;
    QTest::newRow("prev from 2") << "prev" << 3 << 2 << 1 << true;
    QTest::newRow("next on the last") << "next" << 2 << 2 << 2 << false;
    QTest::newRow("next from 1") << "next" << 2 << 1 << 2 << true;
}

void tst_KTFaceID::pagerButtons()
{
    QFETCH(QString, button);
    QFETCH(int, pageCount);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, asks);
    const Session s = makeSession(8, QStringLiteral("Gate"), true);
    m_sessions << s.info;
    auto page = makePage(true);
    // Building the tabs makes the only device current, so the pager has someone to ask. The
    // controls are then switched on because click() does nothing on a disabled button.
    page->rebuildDevTabs({s.info});
    page->setSearchControlsEnabled(true);
    KTFaceID::FaceResultSet set;
    set.deviceId = 8;
    // Five records short of full pages: three pages give 85 results, so the last page holds r60 to
    // r84 and still has ids to ask for.
    set.results = shortRecords(pageCount * KTFaceID::PageSize - 5, QStringLiteral("FaceImage"), {});
    page->m_faceResults.insert(s.info, set);
    page->m_pageCount = pageCount;
    page->m_curPage = from;
    const QMap<QString, SSToolButton *> buttons{
        {"first", page->m_pBtnFirst}, {"last", page->m_pBtnLast}, {"prev", page->m_pBtnPrev}, {"next", page->m_pBtnNext}};
    buttons.value(button)->click();

    QCOMPARE(page->curPage(), to);
    QCOMPARE(s.device->sent.size(), asks ? 1 : 0);
    QCOMPARE(m_waits, asks ? 1 : 0);
    if (asks) {
        // Checked only after a request, because the starting page was written straight to
        // m_curPage and the box was never told of it.
        QCOMPARE(page->m_pEditPage->text(), QString::number(to));
        const QStringList ids = idsOf(s.device->lastData().value("UUIds").toArray());
        // Results run oldest first here, so page 3 starts at (3 - 1) * 30, which is r60.
        QCOMPARE(ids.first(), QStringLiteral("r%1").arg((to - 1) * KTFaceID::PageSize));
    }
}

void tst_KTFaceID::faceSearchSendsEveryAttributeArray()
{
    Tree tree;
    auto page = makePage(true, tree.model.get());
    // The order of the ticks is part of the test. Yard comes first, and Gate's channel 101 comes
    // before 100, so Gate must be sent the channel numbers 3 and 0 and not a sorted list.
    QVERIFY(tree.check(200, true));
    QVERIFY(tree.check(101, true));
    QVERIFY(tree.check(300, true));
    QVERIFY(tree.check(100, true));
    QCOMPARE(page->devTabButtons().size(), 3);
    // Set to values a search must not keep, as is the similarity text below, so that the checks
    // after the click prove they were reset and were not merely at their defaults.
    g_faceMatchedOnly = 1;
    g_faceSnapEngine = 1;
    page->m_pEditSimi->setText(QStringLiteral("90%"));

    // Nothing checked in the popup: every array still goes, empty.
    page->m_pBtnSearch->click();
    QCOMPARE(g_faceMatchedOnly, 0);
    QCOMPARE(g_faceSnapEngine, 0);
    QVERIFY(page->m_pEditSimi->text().isEmpty());
    QCOMPARE(m_waits, 1);
    QVERIFY(m_notices.isEmpty());
    QCOMPARE(tree.yard.device->sent.size(), 1);
    QCOMPARE(tree.gate.device->sent.size(), 1);
    // The device without a hub gets nothing; the others still do.
    QVERIFY(tree.attic.device->sent.isEmpty());
    const QStringList arrays{"Gender", "fAttrAge", "GlassesType", "Expression", "MouthMask", "AlarmGroup"};
    const QJsonObject yard = tree.yard.device->lastData();
    QCOMPARE(tree.yard.device->sent.first().value("msgType").toString(), QStringLiteral("AI_searchSnapedFaces"));
    QCOMPARE(yard.value("MsgId").toString(), QStringLiteral("FaceID_searchSnapedFaces_Zelvo"));
    for (const QString &key : arrays) {
        // isArray is checked as well because toArray gives an empty array for a missing key too;
        // the second check alone would pass if the key had not been sent.
        QVERIFY2(yard.value(key).isArray(), qPrintable(key));
        QVERIFY2(yard.value(key).toArray().isEmpty(), qPrintable(key));
    }
    QCOMPARE(ints(yard.value("Chn").toArray()), QList<int>{5});
    // Only the device's own channels, in the list's order.
    QCOMPARE(ints(tree.gate.device->lastData().value("Chn").toArray()), (QList<int>{3, 0}));
    QCOMPARE(yard.value("Similarity").toInt(), -1);
    QCOMPARE(yard.value("StartTime").toString(), page->m_pDateStart->dateTime().toString("yyyy-MM-dd hh:mm:ss"));
    QCOMPARE(yard.value("EndTime").toString(), page->m_pDateEnd->dateTime().toString("yyyy-MM-dd hh:mm:ss"));

    // Each row of the popup lands under its own key.
    const struct {
        // The checkbox's object name, the request key it belongs to, and the number expected in
        // that key's array. The five boxes use five different keys, so a value put under the wrong
        // key fails in the loop below.
        const char *box;
        const char *key;
        int index;
    } rows[] = {
        {"m_CheFemale", "Gender", 1},        {"m_Che3135", "fAttrAge", 3},   {"m_CheExistMask", "MouthMask", 1},
        {"m_CheNoGlasses", "GlassesType", 0}, {"m_CheLaugh", "Expression", 2},
    };
    for (const auto &row : rows) {
        // Found by object name. A renamed box gives null and fails with the name in the message
        // instead of crashing on setChecked.
        auto *box = page->attributesPopup()->findChild<QCheckBox *>(QLatin1String(row.box));
        QVERIFY2(box != nullptr, row.box);
        box->setChecked(true);
    }
    page->searchFaces();
    const QJsonObject filtered = tree.yard.device->lastData();
    for (const auto &row : rows)
        QCOMPARE(ints(filtered.value(QLatin1String(row.key)).toArray()), QList<int>{row.index});
    QVERIFY(filtered.value("AlarmGroup").toArray().isEmpty());
}

void tst_KTFaceID::objectSearchKindCodes_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<bool>("human");
    QTest::addColumn<bool>("vehicle");
    QTest::addColumn<QList<int>>("codes");
    // Each radio button has its own pair of codes with the human one first: 1 and 2 for PD, 3 and
    // 4 for PID, 5 and 6 for LCD. With both boxes ticked the pair is sent in that order.
    QTest::newRow("PD humans only") << "PD" << true << false << QList<int>{1};
    QTest::newRow("PD vehicles only") << "PD" << false << true << QList<int>{2};
    QTest::newRow("PD both") << "PD" << true << true << (QList<int>{1, 2});
    QTest::newRow("PID both") << "PID" << true << true << (QList<int>{3, 4});
    QTest::newRow("PID humans") << "PID" << true << false << QList<int>{3};
    QTest::newRow("LCD vehicles") << "LCD" << false << true << QList<int>{6};
    QTest::newRow("LCD both") << "LCD" << true << true << (QList<int>{5, 6});
}

void tst_KTFaceID::objectSearchKindCodes()
{
    QFETCH(QString, radio);
    QFETCH(bool, human);
    QFETCH(bool, vehicle);
    QFETCH(QList<int>, codes);
    Tree tree;
    auto page = makePage(false, tree.model.get());
    const QMap<QString, QRadioButton *> radios{{"PD", page->radioPD}, {"PID", page->radioPID}, {"LCD", page->radioLCD}};
    // Picked before the channel: a change of type closes every tab.
    radios.value(radio)->click();
    QVERIFY(tree.check(200, false));
    page->m_pChkHuman->setChecked(human);
    page->m_pChkVehicle->setChecked(vehicle);
    // Puts an old tile in the grid, so that the empty grid checked below is the search's doing. No
    // device answers in this test, so the grid must be emptied when the search starts.
    page->m_pSearchPic->showObjectPics({QJsonObject{{"UUId", "old"}, {"StartTime", 1}}});
    page->m_pBtnSearchHV->click();

    QVERIFY(m_notices.isEmpty());
    QCOMPARE(m_waits, 1);
    QVERIFY(page->m_pSearchPic->tiles().isEmpty());
    QCOMPARE(tree.yard.device->sent.size(), 1);
    QCOMPARE(tree.yard.device->sent.first().value("msgType").toString(), QStringLiteral("AI_searchSnapedObjects"));
    const QJsonObject data = tree.yard.device->lastData();
    QCOMPARE(data.value("MsgId").toString(), QStringLiteral("FaceID_SearchSnapedObjects_Zelvo"));
    QCOMPARE(ints(data.value("Type").toArray()), codes);
    QCOMPARE(ints(data.value("Chn").toArray()), QList<int>{5});
    QCOMPARE(data.value("Engine").toInt(), 0);
}

void tst_KTFaceID::searchStopsWithNotice_data()
{
    QTest::addColumn<bool>("faceMode");
    QTest::addColumn<bool>("checkChannel");
    QTest::addColumn<bool>("startAfterEnd");
    QTest::addColumn<bool>("noKind");
    QTest::addColumn<int>("notice");
    QTest::newRow("face search, no channel") << true << false << false << false << 626;
    QTest::newRow("object search, no channel") << false << false << false << false << 626;
    QTest::newRow("face search, start after end") << true << true << true << false << 1349;
    QTest::newRow("object search, start after end") << false << true << true << false << 1349;
    QTest::newRow("object search, no kind") << false << true << false << true << 1426;
}

void tst_KTFaceID::searchStopsWithNotice()
{
    QFETCH(bool, faceMode);
    QFETCH(bool, checkChannel);
    QFETCH(bool, startAfterEnd);
    QFETCH(bool, noKind);
    QFETCH(int, notice);
    Tree tree;
    // Ticked before the page exists, so the page gets no tabs; the search finds the channels in
    // the tree all the same. Two devices are used so that a search that failed to stop would show
    // on either.
    if (checkChannel) {
        QVERIFY(tree.check(100, faceMode));
        QVERIFY(tree.check(200, faceMode));
    }
    auto page = makePage(faceMode, tree.model.get());
    if (startAfterEnd)
        page->m_pDateStart->setDateTime(page->m_pDateEnd->dateTime().addSecs(1));
    if (noKind) {
        page->m_pChkHuman->setChecked(false);
        page->m_pChkVehicle->setChecked(false);
    }
    page->m_pSearchPic->showObjectPics({QJsonObject{{"UUId", "old"}, {"StartTime", 1}}});
    // The slots are called directly because no tab was made here, and click() on a disabled button
    // would be ignored, leaving the notice untested.
    if (faceMode)
        page->OnSearchBtnClick();
    else
        page->OnHVSearchBtnClick();

    // Exactly one notice: the first failed check ends the search, so nothing is sent and no
    // waiting dialog opens.
    QCOMPARE(m_notices, QList<int>{notice});
    QCOMPARE(m_waits, 0);
    QVERIFY(tree.gate.device->sent.isEmpty());
    QVERIFY(tree.yard.device->sent.isEmpty());
    // The object search empties the grid before it looks at the kinds.
    if (noKind)
        QVERIFY(page->m_pSearchPic->tiles().isEmpty());
}

void tst_KTFaceID::closingTabSelectsNeighbour_data()
{
    QTest::addColumn<int>("tabs");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("closed");
    QTest::addColumn<int>("nowSelected"); // -1: none
    // Closing the selected tab picks its right neighbour, and the left one only when it was last
    // in the bar. The indices refer to the bar before closing, so closing 1 of three selects the
    // tab that was 2.
    QTest::newRow("selected last of three") << 3 << 2 << 2 << 1;
    QTest::newRow("selected middle of three") << 3 << 1 << 1 << 2;
    QTest::newRow("selected first of three") << 3 << 0 << 0 << 1;
    QTest::newRow("unselected keeps the selection") << 3 << 0 << 2 << 0;
    QTest::newRow("only tab") << 1 << 0 << 0 << -1;
}

void tst_KTFaceID::closingTabSelectsNeighbour()
{
    QFETCH(int, tabs);
    QFETCH(int, selected);
    QFETCH(int, closed);
    QFETCH(int, nowSelected);
    QList<Session> sessions;
    QList<DeviceIteminfo *> devices;
    for (int i = 0; i < tabs; ++i) {
        sessions << makeSession(40 + i, QStringLiteral("Dev %1").arg(i), true);
        devices << sessions.last().info;
        m_sessions << sessions.last().info;
    }
    auto page = makePage(true);
    page->createFaceDevBtnRsp(true); // no tree: no tabs, controls off
    QVERIFY(!page->m_pBtnSearch->isEnabled());
    page->rebuildDevTabs(devices);
    page->setSearchControlsEnabled(true);
    QList<KTFaceDevBtn *> bar = barOrder(*page);
    QCOMPARE(bar.size(), tabs);
    for (int i = 0; i < tabs; ++i)
        QCOMPARE(page->deviceOfTab(bar.at(i)), devices.at(i));
    // The fixed items stay at the end of the bar.
    QCOMPARE(page->m_pDevBtnHBox->itemAt(page->m_pDevBtnHBox->count() - 1)->widget(),
             static_cast<QWidget *>(page->m_pBtnBackup));
    // The first tab is already selected when the bar is built, and a click on a selected tab does
    // nothing, so only the others need one.
    if (selected != 0)
        emit bar.at(selected)->btnClicked();
    QCOMPARE(page->curDev(), devices.at(selected));
    // Forgets what the selecting click sent, and the wait count below is reset for the same
    // reason. What is counted later then belongs to the close alone.
    for (Session &s : sessions)
        s.device->sent.clear();
    m_waits = 0;

    // Becomes null by itself when the button is destroyed. The closed tab is itself the sender of
    // the signal, so the test allows for its deletion after the slot returns and lets the event
    // loop run until then.
    QPointer<KTFaceDevBtn> gone = bar.at(closed);
    emit gone->closeTabReq();
    QTRY_VERIFY_WITH_TIMEOUT(gone.isNull(), TestTimeScale::ms(5000));
    bar = barOrder(*page);
    QCOMPARE(bar.size(), tabs - 1);
    int selectedCount = 0;
    for (KTFaceDevBtn *button : bar)
        selectedCount += button->isSelected() ? 1 : 0;
    // With the last tab gone there is nobody to search, so the controls go off and the pager
    // returns to page 1 of 1.
    if (nowSelected < 0) {
        QCOMPARE(selectedCount, 0);
        QVERIFY(!page->m_pBtnSearch->isEnabled());
        QVERIFY(!page->m_pBtnNext->isEnabled());
        QCOMPARE(page->m_pEditPage->text(), QStringLiteral("1"));
        QCOMPARE(page->m_pLabPage->text(), QStringLiteral("/1"));
        return;
    }
    QCOMPARE(selectedCount, 1);
    QVERIFY(page->m_pBtnSearch->isEnabled());
    KTFaceDevBtn *now = tabOf(*page, devices.at(nowSelected));
    QVERIFY(now != nullptr && now->isSelected());
    QCOMPARE(page->curDev(), devices.at(nowSelected));
    // A new selection fetches its device's page; a kept one asks nothing.
    const bool switched = nowSelected != selected;
    // These devices have no stored results, yet a switch still sends one request and opens one
    // wait; an empty page is fetched like a full one.
    QCOMPARE(sessions.at(nowSelected).device->sent.size(), switched ? 1 : 0);
    QCOMPARE(m_waits, switched ? 1 : 0);
}

void tst_KTFaceID::closingSelectedTabOfRenamedDevice()
{
    const Session s = makeSession(51, QStringLiteral("Gate"), true);
    const Session other = makeSession(52, QStringLiteral("Yard"), true);
    m_sessions << s.info << other.info;
    auto page = makePage(true);
    page->rebuildDevTabs({s.info, other.info});
    // Fills the grid so that the test can see the closed device's pictures being cleared away.
    page->m_pSearchPic->showSnapedFacePics({QJsonObject{{"UUId", "shown"}, {"StartTime", 1}}});
    // The device is renamed after its tab was made: its tab is still its own.
    s.info->Name = QStringLiteral("Gate (renamed)");
    emit tabOf(*page, s.info)->closeTabReq();
    QVERIFY(page->m_pSearchPic->tiles().isEmpty());
    // The page no longer hears the closed device's hub.
    QVERIFY(!QObject::disconnect(s.info->m_FaceOperate, &FaceOperateObj::FaceID_Req, page.get(),
                                 &KTFaceID::On_FaceID_Req_Slot));
    // disconnect returns false when there was no such connection, so it serves as a probe: false
    // for the closed device, true for the one still in the bar. The probe also cuts the connection
    // it finds, so it has to come late in the test.
    QVERIFY(QObject::disconnect(other.info->m_FaceOperate, &FaceOperateObj::FaceID_Req, page.get(),
                                &KTFaceID::On_FaceID_Req_Slot));
    QCOMPARE(page->curDev(), other.info);
}

void tst_KTFaceID::tabsFollowTreeAndTypeSwitchClosesThem()
{
    Tree tree;
    auto page = makePage(false, tree.model.get());
    QVERIFY(tree.check(200, false));
    QVERIFY(tree.check(101, false));
    QCOMPARE(page->devTabButtons().size(), 2);
    QCOMPARE(page->curDev(), tree.yard.info);
    QVERIFY(page->m_pBtnSearchHV->isEnabled());
    // One more channel of a tabbed device rebuilds: the first tab is
    // selected again.
    emit tabOf(*page, tree.gate.info)->btnClicked();
    QCOMPARE(page->curDev(), tree.gate.info);
    // Adds a channel to Gate, which already has a tab. The number of tabs stays at two, but the
    // bar is built anew and the selection falls back from Gate to Yard, which was ticked first.
    QVERIFY(tree.check(100, false));
    QCOMPARE(barOrder(*page).size(), 2);
    QVERIFY(tabOf(*page, tree.yard.info)->isSelected());
    QVERIFY(!tabOf(*page, tree.gate.info)->isSelected());
    QCOMPARE(page->curDev(), tree.yard.info);

    // Closing a tab by its button unchecks that device alone in the tree.
    emit tabOf(*page, tree.yard.info)->closeTabReq();
    QCOMPARE(tree.checked(false),
             (QList<ktChannelData *>{tree.model->findChannel(101), tree.model->findChannel(100)}));
    QCOMPARE(page->devTabButtons().size(), 1);
    QCOMPARE(page->curDev(), tree.gate.info);
    QVERIFY(tabOf(*page, tree.gate.info)->isSelected());

    // Earlier tab clicks have already sent requests, so the counts are kept here and compared
    // after the type switch instead of expecting none.
    const int gateSent = tree.gate.device->sent.size();
    const int yardSent = tree.yard.device->sent.size();
    // The same type again closes nothing.
    page->radioPD->click();
    QCOMPARE(page->devTabButtons().size(), 1);
    // Another type closes every tab, no search having run, and clears the
    // devices' checks in the tree.
    page->radioLCD->click();
    QVERIFY(page->devTabButtons().isEmpty());
    QVERIFY(tree.checked(false).isEmpty());
    QVERIFY(!page->m_pBtnSearchHV->isEnabled());
    QCOMPARE(tree.gate.device->sent.size(), gateSent);
    QCOMPARE(tree.yard.device->sent.size(), yardSent);
    // The face checks were not the page's to clear.
    QVERIFY(tree.check(300, true));
    QCOMPARE(tree.checked(true).size(), 1);
    // The face tick is announced by the other signal, to which a page in object mode is not
    // connected, so it brings no tab.
    QCOMPARE(page->devTabButtons().size(), 0);
}

void tst_KTFaceID::switchingBackFetchesRememberedPage()
{
    const Session a = makeSession(61, QStringLiteral("A"), true);
    const Session b = makeSession(62, QStringLiteral("B"), true);
    const Session noHub = makeSession(63, QStringLiteral("C"), false);
    m_sessions << a.info << b.info << noHub.info;
    auto page = makePage(true);
    page->rebuildDevTabs({a.info, b.info, noHub.info});
    for (const Session &s : {a, b}) {
        KTFaceID::FaceResultSet set;
        set.deviceId = s.info->ID;
        // 95 results make four pages of 30, 30, 30 and 5, so page 3 exists for A. B's 10 fit on
        // one page.
        set.results = shortRecords(s.info == a.info ? 95 : 10, QStringLiteral("FaceImage"), {});
        page->m_faceResults.insert(s.info, set);
    }
    // A shows its third page when B is picked.
    page->m_pEditPage->setText(QStringLiteral("3"));
    // The 3 was only written into the box, without Enter, so the page remembered for A on leaving
    // it is taken from the box's text.
    emit tabOf(*page, b.info)->btnClicked();
    QCOMPARE(page->curDev(), b.info);
    QCOMPARE(page->m_pEditPage->text(), QStringLiteral("1"));
    QCOMPARE(page->m_pLabPage->text(), QStringLiteral("/1"));
    QCOMPARE(idsOf(b.device->lastData().value("UUIds").toArray()), idRange(0, 10));
    // A click on the selected tab does nothing.
    emit tabOf(*page, b.info)->btnClicked();
    QCOMPARE(b.device->sent.size(), 1);

    emit tabOf(*page, a.info)->btnClicked();
    QCOMPARE(page->m_pEditPage->text(), QStringLiteral("3"));
    QCOMPARE(page->m_pLabPage->text(), QStringLiteral("/4"));
    QCOMPARE(page->curPage(), 3);
    // Page 3 returns with its own slice, r60 to r89. Fetching page 1 under a box that shows 3
    // would fail here.
    QCOMPARE(idsOf(a.device->lastData().value("UUIds").toArray()), idRange(60, 90));
    // One wait for each real switch, to B and back to A; the click on the already selected tab
    // added none.
    QCOMPARE(m_waits, 2);

    // A device without a hub becomes current but is asked nothing.
    emit tabOf(*page, noHub.info)->btnClicked();
    QCOMPARE(page->curDev(), noHub.info);
    QVERIFY(noHub.device->sent.isEmpty());
    QCOMPARE(m_waits, 2);
}

void tst_KTFaceID::deletedDeviceTabClosesWithoutTouchingIt()
{
    Tree tree;
    auto page = makePage(true, tree.model.get());
    QVERIFY(tree.check(100, true));
    QVERIFY(tree.check(200, true));
    QCOMPARE(page->devTabButtons().size(), 2);
    QPointer<KTFaceDevBtn> goneTab = tabOf(*page, tree.gate.info);
    KTFaceID::FaceResultSet set;
    // The set carries the device id besides being keyed by the pointer. Once the device is gone
    // its memory may not be read, so this stored id is what can still match the 1 reported by the
    // tree.
    set.deviceId = 1;
    set.results = shortRecords(5, QStringLiteral("FaceImage"), {});
    page->m_faceResults.insert(tree.gate.info, set);

    // The session goes first; its memory is then poisoned so that a read of
    // it would misdirect the page, and the tree reports the id.
    DeviceIteminfo *gone = tree.gate.info;
    RecordingDevice *goneDevice = tree.gate.device;
    TreeFixture::devices().remove(1);
    // Name, id and hub now all point to Yard, so a page that still read the deleted device would
    // act on the wrong one and fail the checks below. The Tree keeps the memory valid, so such a
    // read misleads instead of crashing.
    gone->Name = QStringLiteral("Yard");
    gone->ID = 2;
    gone->m_FaceOperate = tree.yard.info->m_FaceOperate;
    page->delDevByIDSlot(1);
    QTRY_VERIFY_WITH_TIMEOUT(goneTab.isNull(), TestTimeScale::ms(5000));
    QCOMPARE(page->devTabButtons().size(), 1);
    QVERIFY(page->m_faceResults.isEmpty());
    // Unlike closing a tab by its button, a device deleted by id leaves no current device, even
    // though Yard's tab remains. The search stays enabled because a tab is left.
    QVERIFY(page->curDev() == nullptr);
    QVERIFY(page->m_pBtnSearch->isEnabled());
    // Paging without a current device asks no one.
    page->m_pageCount = 3;
    page->m_curPage = 1;
    // The page count was set to 3 so that a next page exists. The button does react, and it is the
    // lack of a current device that keeps the request from being sent.
    page->m_pBtnNext->click();
    QVERIFY(goneDevice->sent.isEmpty());
    QVERIFY(tree.yard.device->sent.isEmpty());

    // The tab left is picked and fetched from its own device.
    emit page->devTabButtons().first()->btnClicked();
    QCOMPARE(page->curDev(), tree.yard.info);
    QCOMPARE(tree.yard.device->sent.size(), 1);
    QVERIFY(goneDevice->sent.isEmpty());

    // The last device goes too: no tab, controls off, pager reset.
    page->delDevByIDSlot(2);
    QVERIFY(page->devTabButtons().isEmpty());
    QVERIFY(!page->m_pBtnSearch->isEnabled());
    QCOMPARE(page->m_pLabPage->text(), QStringLiteral("/1"));
    // Nothing was cut from the hub the poisoned pointer names: the yard's tab
    // was never selected-and-closed, its device went by id.
    QVERIFY(QObject::disconnect(tree.yard.info->m_FaceOperate, &FaceOperateObj::FaceID_Req, page.get(),
                                &KTFaceID::On_FaceID_Req_Slot));
    gone->m_FaceOperate = nullptr; // the yard's hub is the yard's to free
}

void tst_KTFaceID::filterAndSimilarityBox()
{
    Tree tree;
    for (qulonglong group : {11ull, 12ull, 13ull})
        tree.model->findGroup(group)->m_faceCapable = true;
    auto page = makePage(true, tree.model.get());
    page->m_pGrpTree->setModel(page->m_treeProxy);
    page->m_treeProxy->setSourceModel(tree.model.get());
    // Lists every name the proxy lets through, depth first with each parent before its children.
    // The inner walk is a std::function because a lambda cannot call itself by name.
    auto visibleNames = [&page]() {
        QStringList names;
        std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
            for (int row = 0; row < page->m_treeProxy->rowCount(parent); ++row) {
                const QModelIndex index = page->m_treeProxy->index(row, 0, parent);
                names << index.data().toString();
                walk(index);
            }
        };
        walk(QModelIndex());
        return names;
    };
    // The box's clear button fades in and out on short animations of its own
    // that would outlive a test ending at once; the filter is what is tested.
    page->m_FilterEdit->setClearButtonEnabled(false);
    // Typed in mixed case to show that case is ignored. SearchFilter is called directly after each
    // change, so the test does not depend on when the page would filter by itself.
    page->m_FilterEdit->setText(QStringLiteral("yARD"));
    page->SearchFilter();
    QStringList names = visibleNames();
    QVERIFY2(names.contains(QStringLiteral("Yard 6")), qPrintable(names.join(',')));
    QVERIFY2(!names.contains(QStringLiteral("Gate 1")), qPrintable(names.join(',')));
    // Regular-expression signs are plain text here.
    page->m_FilterEdit->setText(QStringLiteral("G.te"));
    page->SearchFilter();
    // Read as a pattern, "G.te" would match "Gate 1". Read as plain text it matches no name, so
    // the channel must be hidden.
    QVERIFY(!visibleNames().contains(QStringLiteral("Gate 1")));
    page->m_FilterEdit->clear();
    page->SearchFilter();
    names = visibleNames();
    for (const char *name : {"Gate 1", "Gate 4", "Yard 6", "Attic 2"})
        QVERIFY2(names.contains(QLatin1String(name)), name);

    // Enter in the similarity box sets the slider to the number typed.
    const QSignalBlocker blocker(page->m_pEditSimilarity);
    page->m_pEditSimilarity->setText(QStringLiteral("55"));
    // Still the old value: setting the text alone moves nothing. The box's signals are blocked, so
    // the number can reach the slider only through the key event below, not through textChanged or
    // returnPressed.
    QCOMPARE(page->m_pSliderSimilarity->value(), 70);
    QTest::keyClick(page->m_pEditSimilarity, Qt::Key_Return);
    QCOMPARE(page->m_pSliderSimilarity->value(), 55);
}

namespace {

// What a refused action must leave as it was.
struct PageState
{
    // Gate's and Yard's requests added together. Attic is left out because its device serves the
    // event player.
    int sent = 0;
    int waits = 0;
    DeviceIteminfo *curDev = nullptr;
    bool gateTabSelected = false;
    int curPage = 0;
    int pageCount = 0;
    QVariant selectedId;
    int tiles = 0;
    int comparePage = 0;
    // Must name every field: one added to the struct but not here would be recorded and never
    // compared, and a refused action could change it unnoticed.
    bool operator==(const PageState &o) const
    {
        return sent == o.sent && waits == o.waits && curDev == o.curDev && gateTabSelected == o.gateTabSelected
               && curPage == o.curPage && pageCount == o.pageCount && selectedId == o.selectedId
               && tiles == o.tiles && comparePage == o.comparePage;
    }
};

} // namespace

void tst_KTFaceID::refusedWhileTheEventPlays_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("notice");
    QTest::newRow("face search") << "face search" << 1377;
    QTest::newRow("object search") << "object search" << 1377;
    QTest::newRow("pager") << "pager" << 1377;
    QTest::newRow("result page box") << "result page box" << 1377;
    QTest::newRow("compare page box") << "compare page box" << 1377;
    QTest::newRow("tab switch") << "tab switch" << 1377;
    QTest::newRow("tile click") << "tile click" << 1377;
    QTest::newRow("manual compare") << "manual compare" << 1377;
    // The sort box is refused with its own notice, so the expected number is a column of the table
    // and not a constant in the test.
    QTest::newRow("sort box") << "sort box" << 625;
}

void tst_KTFaceID::refusedWhileTheEventPlays()
{
    // The object search needs a page in object mode; the other actions are tried on a face page.
    QFETCH(QString, action);
    QFETCH(int, notice);
    const bool faceMode = action != QLatin1String("object search");
    // The player's right to play back: an administrator's.
    auto *admin = new KTUser;
    admin->ID = 1;
    admin->Type = 0;
    QVERIFY(Model_ServiceLocator::setCurrentUser(admin) != nullptr);
    // Clears the user on every way out, also when a QVERIFY returns early. It is declared before
    // the tree and the page, so it runs after both are destroyed.
    const auto noUser = qScopeGuard([] { Model_ServiceLocator::setCurrentUser(nullptr); });

    // A page in use: tabs of Gate (selected) and Yard, Gate's first page of
    // 45 results on show with two tiles checked, and the second of two
    // compare pages typed.
    Tree tree;
    auto page = makePage(faceMode, tree.model.get());
    // Gate is ticked first, which makes its tab the first and selected one; the later tab switch
    // then goes to Yard.
    QVERIFY(tree.check(100, faceMode));
    QVERIFY(tree.check(200, faceMode));
    QCOMPARE(page->devTabButtons().size(), 2);
    QCOMPARE(page->curDev(), tree.gate.info);
    const QString pictureKey = faceMode ? QStringLiteral("FaceImage") : QStringLiteral("ObjectImage");
    // A full page of 30 records with picture and feature filled in, so that a tile click or a
    // compare is not turned down for missing data.
    QList<QJsonObject> shown;
    for (int i = 0; i < KTFaceID::PageSize; ++i)
        shown << QJsonObject{{"UUId", QStringLiteral("r%1").arg(i)}, {"StartTime", 1000 + i}, {"EndTime", 1005 + i},
                             {"Chn", 0}, {pictureKey, "cGlj"}, {"Feature", "ZmVh"}};
    if (faceMode) {
        KTFaceID::FaceResultSet set;
        set.deviceId = tree.gate.info->ID;
        set.results = shortRecords(45, pictureKey, {});
        set.page = shown;
        page->m_faceResults.insert(tree.gate.info, set);
        page->m_pSearchPic->showSnapedFacePics(shown);
        page->m_pSearchPic->toggleCheckById(QStringLiteral("r0"));
        page->m_pSearchPic->toggleCheckById(QStringLiteral("r1"));
    } else {
        KTFaceID::ObjectResultSet set;
        set.deviceId = tree.gate.info->ID;
        set.results = shortRecords(45, pictureKey, {});
        set.page = shown;
        page->m_objectResults.insert(tree.gate.info, set);
        page->m_pSearchPic->showObjectPics(shown);
    }
    // 45 results make two pages, so next and a typed 2 are valid moves. Without this the page
    // could stay put simply because there was nowhere to go.
    page->updatePageCountRsp(45);
    // Thirteen entries reach into a second compare page, which makes the 2 typed later a page that
    // exists.
    for (qint64 id = 1; id <= 13; ++id)
        page->m_comparePics.insert(id, QJsonObject());
    page->m_compareDev = tree.gate.info;
    page->m_compareDevId = tree.gate.info->ID;
    page->m_pLabPage_3->setText(QStringLiteral("/2"));

    // The event plays on Attic's channel: its record search finds a file.
    tree.attic.info->m_IsHttps = 0;
    KTFacePlaybackWidget *player = page->m_pVideo;
    const QDateTime event(QDate(2026, 3, 14), QTime(10, 0, 0), Qt::UTC);
    player->setPlaybackParam(tree.model->findChannel(300), event, event.addSecs(5), QByteArray("jpeg"));
    player->OnPlayBtnClick();
    // Pressing play must start exactly one record search; playback begins only after the two
    // events below answer it with this search's user pointer.
    QCOMPARE(tree.attic.device->recordSearchUsers.size(), 1);
    void *search = tree.attic.device->recordSearchUsers.last();
    QDevDataEvent file(1004, "{\"index\":1,\"time\":\"x\",\"type\":1}", search);
    QCoreApplication::sendEvent(player, &file);
    // An empty object ends the search. It has to come after the file event, because the player
    // needs a found file to play once the search is over.
    QDevDataEvent searchEnd(1004, "{}", search);
    QCoreApplication::sendEvent(player, &searchEnd);
    // Proves that the refusals below have their cause. If the player were not running, the actions
    // would go through and the failure would point at the page.
    QVERIFY(player->isPlaying());

    // Reads the live page at each call and returns a copy, so snapshots can be compared later. It
    // follows Gate's tab without a null check, so no action may close that tab.
    const auto state = [&] {
        PageState now;
        now.sent = tree.gate.device->sent.size() + tree.yard.device->sent.size();
        now.waits = m_waits;
        now.curDev = page->curDev();
        now.gateTabSelected = tabOf(*page, tree.gate.info)->isSelected();
        now.curPage = page->curPage();
        now.pageCount = page->pageCount();
        now.selectedId = page->m_selectedId;
        now.tiles = page->m_pSearchPic->tiles().size();
        now.comparePage = page->m_comparePage.size();
        return now;
    };
    // Performs one user action, chosen by the row's name. It runs twice, during playback and after
    // it, so every branch must be repeatable.
    const auto act = [&] {
        if (action == QLatin1String("face search")) {
            page->m_pBtnSearch->click();
        } else if (action == QLatin1String("object search")) {
            page->m_pBtnSearchHV->click();
        } else if (action == QLatin1String("pager")) {
            page->m_pBtnNext->click();
        } else if (action == QLatin1String("result page box")) {
            page->m_pEditPage->setText(QStringLiteral("2"));
            pressEnter(page->m_pEditPage);
        } else if (action == QLatin1String("compare page box")) {
            page->m_pLinePage_2->setText(QStringLiteral("2"));
            pressEnter(page->m_pLinePage_2);
        } else if (action == QLatin1String("tab switch")) {
            emit tabOf(*page, tree.yard.info)->btnClicked();
        } else if (action == QLatin1String("tile click")) {
            emit page->m_pSearchPic->picClickReq(QStringLiteral("r1"));
        } else if (action == QLatin1String("manual compare")) {
            page->m_pBtnMCompare->click();
        } else if (action == QLatin1String("sort box")) {
            // Flips between index 0 and 1 from wherever the box stands, so the index really
            // changes on both runs, whether or not the refusal put it back.
            page->m_pSortComboBox->setCurrentIndex(1 - page->m_pSortComboBox->currentIndex());
        }
    };

    const PageState before = state();
    act();
    QCOMPARE(m_notices, QList<int>{notice});
    QVERIFY(state() == before);
    // A refusal must not disturb the player either: it keeps playing, and its one stream stays
    // open.
    QVERIFY(player->isPlaying());
    QCOMPARE(tree.attic.device->openPlaybacks, 1);

    // Once the player stopped the same action goes through: the refusal
    // above was the player's doing.
    player->OnStopBtnClick();
    QVERIFY(!player->isPlaying());
    m_notices.clear();
    // A new snapshot, because stopping the player may itself change the page. Only what the
    // repeated action does is then compared.
    const PageState stopped = state();
    act();
    QVERIFY(!m_notices.contains(notice));
    // One changed field is enough. A tab switch, for example, changes the current device and the
    // selected tab. Other notices are allowed here, just not the one that refused the action.
    QVERIFY(!(state() == stopped));
}

QTEST_MAIN(tst_KTFaceID)
#include "tst_ktfaceid_search.moc"
