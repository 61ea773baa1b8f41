// The AI alarm tab: where the function buttons go for a device's page list,
// the device list's two fills, a device without alarm pages, the reply
// routing's reads, writes and failures, the waiting dialog, the log line of a
// reply, and the copy of every setting from one device to others. Requests
// are recorded in place of the HTTP client; the test answers them as the
// device would.
#include "ai/alarms/ktalarmcopywidget.h"
#include "ai/alarms/ktalarmfdmodel.h"
#include "ai/alarms/ktalarmwidget.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "storage/localconfig.h"
#include "support/logcapture.h"
#include "support/testtimescale.h"
#include "widgets/buttons/ktalarmconfigbtn.h"
#include "widgets/buttons/ktfacedevbtn.h"
#include "widgets/dialogs/waitingdialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QComboBox>
#include <QTimeEdit>
#include <QTableView>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// One request the tab tried to send. The pointer is borrowed from the test's device list, and it
// also decides which device's signal an answer is emitted from.
struct AlarmSent
{
    DeviceIteminfo *dev = nullptr;
    QString path;
    QJsonObject body;
    int index = 0;
};

// Keeps the order of the keys, which the placement test depends on. An empty list gives an empty
// array, the case of an alarm entry with no pages.
QJsonArray alarmPages(const QStringList &keys)
{
    QJsonArray pages;
    for (const QString &key : keys)
        pages.append(QJsonObject{{QStringLiteral("page"), key}});
    return pages;
}

// The alarm entry comes second, after one that has no pages at all, so taking the first menu entry
// would find no page list.
QJsonArray alarmMenu(const QStringList &keys)
{
    return QJsonArray{QJsonObject{{QStringLiteral("title"), QStringLiteral("Setup")}},
                      QJsonObject{{QStringLiteral("title"), QStringLiteral("Alarm")},
                                  {QStringLiteral("pages"), alarmPages(keys)}}};
}

// A configured recorder as the tab sees it after its login.
DeviceIteminfo *alarmDevice(quint64 id, const QString &name, const QStringList &pageKeys = {QStringLiteral("alarm_ai_fr")})
{
    // The caller takes ownership. Tests append the device to m_devices, which cleanup() deletes; a
    // test that deletes one itself must take it off that list first.
    auto *dev = new DeviceIteminfo(false, nullptr);
    dev->ID = id;
    dev->Name = name;
    dev->support_face_config = true;
    // This value and the device kind below both qualify for the tab's list.
    // deviceListFillsKeepWholeIds() changes one at a time, to 2 and to 4, and expects the device
    // to be left out.
    dev->m_IsHttps = 0;
    dev->m_DevKind = 10;
    dev->m_bOnline = true;
    dev->m_LoginStatus = 1;
    dev->support_face_attribute = true;
    dev->support_ai_pidlcd = true;
    dev->support_ai_cc = true;
    dev->support_face_attendance = true;
    dev->m_AiMenu = alarmMenu(pageKeys);
    return dev;
}

// Sets both flags together so that they agree. offlineDeviceSendsNothing() later sets the login
// flag alone to show that it is not enough to send.
void setAlarmOnline(DeviceIteminfo *dev, bool online)
{
    dev->m_bOnline = online;
    dev->m_LoginStatus = online ? 1 : 0;
}

// Builds a face group reply with Ids counted from 1. The first three groups get policies 0, 1 and
// 2 and cannot be deleted; from the fourth on, the policy is 0 and the group can be deleted. No
// names give an empty Group array, which is still a well-formed reply.
QJsonObject alarmGroupsReply(const QStringList &names)
{
    QJsonArray groups;
    for (int i = 0; i < names.size(); ++i) {
        groups.append(QJsonObject{{QStringLiteral("Id"), i + 1},
                                  {QStringLiteral("Name"), names.at(i)},
                                  {QStringLiteral("Policy"), i < 3 ? i : 0},
                                  {QStringLiteral("CanDel"), i < 3 ? 0 : 1},
                                  {QStringLiteral("Similarity"), 80},
                                  {QStringLiteral("EnableAlarm"), 1},
                                  {QStringLiteral("PolicyConfigs"), QJsonArray{QJsonObject()}},
                                  {QStringLiteral("EnableChnAlarm"), QJsonArray{1}}});
    }
    return QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("Group"), groups}}}};
}

// The reply a healthy recorder gives to a request index of the tab.
QJsonObject alarmHealthyReply(int index)
{
    const QJsonObject success{{QStringLiteral("result"), QStringLiteral("success")}};
    switch (index) {
    case ktAlarmWidget::ReqFaceGroupGet:
        return alarmGroupsReply({QStringLiteral("Allow"), QStringLiteral("Deny"), QStringLiteral("Stranger")});
    case ktAlarmWidget::ReqFaceGroupModify:
        // The face group write reports one code per group in a Result array instead of the
        // "success" word the other writes use.
        return QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("Result"), QJsonArray{0, 0, 0}}}}};
    case ktAlarmWidget::ReqAttendanceRange:
    case ktAlarmWidget::ReqAttendanceGet:
        return QJsonObject{{QStringLiteral("result"), QStringLiteral("success")},
                           {QStringLiteral("data"), QJsonObject{{QStringLiteral("fd_atd_info"), QJsonObject()}}}};
    default:
        break;
    }
    // These are the Set indexes, where the bare success word is the whole answer. A new Set in the
    // request table has to be added here, or it would be answered like a read.
    if (QList<int>{11, 14, 17, 20, 23, 26, 31, 34, 37, 40}.contains(index))
        return success;
    // Reads succeed but list no channels. The tests can therefore run a full Range and Get chain,
    // and the tab ends it with notice 1348.
    return QJsonObject{{QStringLiteral("result"), QStringLiteral("success")},
                       {QStringLiteral("data"), QJsonObject{{QStringLiteral("channel_info"), QJsonObject()}}}};
}

// Gives "name@row,column". A button that is not in the grid has index -1, which leaves the outputs
// untouched, so it shows up as "@-1,-1" instead of passing for a real cell.
QString alarmButtonPlace(const ktAlarmWidget &tab, KTFaceDevBtn *button)
{
    int row = -1;
    int column = -1;
    // The spans are not used in the result, but getItemPosition() writes through all four
    // pointers.
    int rowSpan = 0;
    int columnSpan = 0;
    QGridLayout *grid = tab.form().gridLayout_3;
    grid->getItemPosition(grid->indexOf(button), &row, &column, &rowSpan, &columnSpan);
    return QStringLiteral("%1@%2,%3").arg(button->objectName()).arg(row).arg(column);
}

} // namespace

// A typical test fills m_devices, calls makeTab(), picks a device by name and then plays the
// device's part through reply() or answerAll(). init() and cleanup() run around each data row too,
// so no row sees another's tab, devices or records.
class tst_ktAlarmWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void pageListPlacesButtons_data();
    void pageListPlacesButtons();
    void readRequestBodies();
    void deviceListFillsKeepWholeIds();
    void deviceWithoutAlarmPagesShowsNothing();
    void groupWriteResult_data();
    void groupWriteResult();
    void readFailureShowsHint_data();
    void readFailureShowsHint();
    void offlineDeviceSendsNothing();
    void refusedAndFailedWrites();
    void groupReadWithoutGroups();
    void missingCapabilityAsksNothing();
    void waitDialogSpansChainAndTimesOut();
    void statusUpdateKeepsOrDropsCurrentDevice();
    void captionWrapByLanguage_data();
    void captionWrapByLanguage();
    void attendanceSwitchGovernsEditors();
    void policyTableHeight_data();
    void policyTableHeight();
    void replyLogCarriesNoNames();
    void copyReadsSourceThenWritesEachTarget();
    void copyFailureAndOfflineTarget_data();
    void copyFailureAndOfflineTarget();

private:
    ktAlarmWidget *makeTab();
    void chooseDevice(const QString &name);
    QList<int> sentIndexes(DeviceIteminfo *dev = nullptr) const;
    // Answers every request not yet answered, in order, with the reply the
    // answer function gives (or a healthy one), until none is left.
    void answerAll(std::function<QJsonObject(DeviceIteminfo *, int)> answer = {});
    void reply(int index, const QJsonObject &obj, int res = 0);

    std::unique_ptr<ktAlarmWidget> m_tab;
    // Owned here and also what the tab's device source returns, so adding or removing an entry
    // changes what the tab finds at its next lookup.
    QList<DeviceIteminfo *> m_devices;
    // The requests in the order they were sent. Tests clear it to look at one step alone.
    QList<AlarmSent> m_sent;
    // Position in m_sent of the next request answerAll() will answer. A test that clears m_sent
    // and then calls answerAll() must set this back to 0 as well.
    int m_answered = 0;
    // Ids of the notices the tab raised, in order, with repeats kept.
    QList<int> m_notices;
};

void tst_ktAlarmWidget::initTestCase()
{
    // The labels are compared with texts from this table, so the run needs ZELVO_SOURCE_DIR to
    // point at the source tree. The check below stops the run if the file did not load, because an
    // empty expected text could match a blank label.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    QVERIFY(!LanguageTable::text(378).isEmpty());
    // The source is set on the class and not on one tab, so it serves each tab the tests make. It
    // captures this and reads m_devices at each call, so later changes to the list are seen.
    ktAlarmWidget::setDeviceSource([this]() { return m_devices; });
}

void tst_ktAlarmWidget::cleanupTestCase()
{
    // The installed function captures the test object, so it is removed before that object goes
    // away.
    ktAlarmWidget::setDeviceSource({});
}

void tst_ktAlarmWidget::init()
{
    m_sent.clear();
    m_notices.clear();
    m_answered = 0;
}

void tst_ktAlarmWidget::cleanup()
{
    // The tab goes first because it still refers to its current device; deleting the devices
    // before it would leave the tab with a dead pointer while it is being destroyed.
    m_tab.reset();
    qDeleteAll(m_devices);
    m_devices.clear();
}

// Builds the tab with its outside contacts replaced. Devices must be in m_devices before this
// call, because the constructor fills the device list. The returned pointer stays owned by m_tab.
ktAlarmWidget *tst_ktAlarmWidget::makeTab()
{
    m_tab = std::make_unique<ktAlarmWidget>();
    m_tab->setNoticeSink([this](int id) { m_notices << id; });
    // The runner does nothing, so the waiting dialog exists and can be inspected, but no nested
    // event loop blocks the test.
    m_tab->setWaitRunner([](WaitingDialog *) {});
    // Recording does not answer. The tab stays in its loading, saving or copying state until the
    // test emits a reply, which lets a test check the state in between.
    m_tab->setRequestSender([this](DeviceIteminfo *dev, const QString &path, const QJsonObject &body, int index) {
        m_sent << AlarmSent{dev, path, body, index};
    });
    return m_tab.get();
}

// Picks the first row with exactly this name by calling the tab's slot directly. A failed check
// returns from this helper only; the calling test runs on, already marked as failed.
void tst_ktAlarmWidget::chooseDevice(const QString &name)
{
    const QList<QListWidgetItem *> items = m_tab->form().m_pListGroup->findItems(name, Qt::MatchExactly);
    QVERIFY(!items.isEmpty());
    m_tab->OnSingleClicked(items.first());
}

// Without a device it lists all requests. Devices are compared by address and not read, and a null
// argument means "all", so a pointer that may have been set to null needs a check before the call.
QList<int> tst_ktAlarmWidget::sentIndexes(DeviceIteminfo *dev) const
{
    QList<int> out;
    for (const AlarmSent &request : m_sent) {
        if (dev == nullptr || request.dev == dev)
            out << request.index;
    }
    return out;
}

// Plays the device until the tab stops asking. Each reply may make the tab send its next request,
// which lands at the end of m_sent and is picked up by the same loop, so one call can run a whole
// copy.
void tst_ktAlarmWidget::answerAll(std::function<QJsonObject(DeviceIteminfo *, int)> answer)
{
    while (m_answered < m_sent.size()) {
        // The request is copied and the counter moved on before the reply is emitted, because the
        // reply can append to m_sent and move its storage.
        const AlarmSent request = m_sent.at(m_answered++);
        const QJsonObject obj = answer ? answer(request.dev, request.index) : alarmHealthyReply(request.index);
        emit request.dev->sendHttpObjSigAlarmWidget(request.index, obj, 0);
    }
}

// Emits one hand-made reply from the current device, with any index and result code. It counts
// everything sent so far as answered, so a later answerAll() starts with the requests this reply
// sets off.
void tst_ktAlarmWidget::reply(int index, const QJsonObject &obj, int res)
{
    m_answered = m_sent.size();
    QVERIFY(m_tab->currentDevice() != nullptr);
    emit m_tab->currentDevice()->sendHttpObjSigAlarmWidget(index, obj, res);
}

void tst_ktAlarmWidget::pageListPlacesButtons_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("places");
    QTest::newRow("three functions")
        << QStringList{"alarm_ai_fr", "alarm_ai_pvd", "alarm_ai_rsd"}
        << QStringList{"m_pBtnFaceDetection@0,0", "m_pBtnHVDetection@0,1", "m_pBtnRSD@0,2"};
    // Seven keys fill a row: the eighth key, alarm_ai_cd, starts row 1 at column 0 and the ninth,
    // alarm_ai_qd, follows at column 1.
    QTest::newRow("nine keys: seven in row 0, two in row 1")
        << QStringList{"alarm_ai_fr", "alarm_ai_attribute", "alarm_ai_pvd", "alarm_ai_pid", "alarm_ai_lcd",
                       "alarm_ai_cc", "alarm_ai_fa", "alarm_ai_cd", "alarm_ai_qd"}
        << QStringList{"m_pBtnFaceDetection@0,0", "m_pBtnAttrDetection@0,1", "m_pBtnHVDetection@0,2",
                       "m_pBtnPID@0,3", "m_pBtnLCD@0,4", "m_pBtnCrossCounting@0,5",
                       "m_pBtnFaceAttendance@0,6", "m_pBtnCD@1,0", "m_pBtnQD@1,1"};
    // The unknown first key uses up one of the row's seven places but leaves no gap. The six known
    // keys after it take columns 0 to 5, and alarm_ai_fa, the eighth key, already goes to row 1.
    QTest::newRow("an unknown key still counts for the row")
        << QStringList{"alarm_ai_sod", "alarm_ai_fr", "alarm_ai_attribute", "alarm_ai_pvd", "alarm_ai_pid",
                       "alarm_ai_lcd", "alarm_ai_cc", "alarm_ai_fa"}
        << QStringList{"m_pBtnFaceDetection@0,0", "m_pBtnAttrDetection@0,1", "m_pBtnHVDetection@0,2",
                       "m_pBtnPID@0,3", "m_pBtnLCD@0,4", "m_pBtnCrossCounting@0,5", "m_pBtnFaceAttendance@1,0"};
    QTest::newRow("lpr names face detection")
        << QStringList{"alarm_ai_lpr", "alarm_ai_lpd"}
        << QStringList{"m_pBtnFaceDetection@0,0", "m_pBtnLPD@0,1"};
    // Both keys name the same button, which can sit in one cell only. It ends at column 2, the
    // place of the third key, and column 0 stays empty.
    QTest::newRow("fr and lpr: the later place wins")
        << QStringList{"alarm_ai_fr", "alarm_ai_qd", "alarm_ai_lpr"}
        << QStringList{"m_pBtnFaceDetection@0,2", "m_pBtnQD@0,1"};
}

void tst_ktAlarmWidget::pageListPlacesButtons()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, places);
    m_devices << alarmDevice(1, QStringLiteral("A"), keys);
    makeTab();
    chooseDevice(QStringLiteral("A"));
    QStringList shown;
    for (KTFaceDevBtn *button : m_tab->findChildren<KTFaceDevBtn *>()) {
        // The tab is not shown in this test, so isVisible() would be false for each button;
        // isHidden() tells whether the tab itself hid it.
        if (!button->isHidden())
            shown << alarmButtonPlace(*m_tab, button);
    }
    // findChildren() follows the object tree and not the grid, so both lists are sorted before
    // they are compared. Each entry carries its own cell, so nothing is lost.
    shown.sort();
    places.sort();
    QCOMPARE(shown, places);
    // Picking a device always reads its face groups first.
    QCOMPARE(sentIndexes(), QList<int>{ktAlarmWidget::ReqFaceGroupGet});
    QCOMPARE(m_sent.first().path, QStringLiteral("/API/AI/FDGroup/Get"));
    QCOMPARE(m_tab->currentFunction(), 0);
    QVERIFY(m_tab->form().m_pBtnFaceDetection->isSelected());
}

// Checks the request table without a device or a reply. Indexes 9 to 40 must all exist, and their
// neighbours 8 and 41 must be refused.
void tst_ktAlarmWidget::readRequestBodies()
{
    makeTab();
    const QJsonObject pageType{{"version", "1.0"}, {"data", QJsonObject{{"page_type", "AlarmConfig"}}}};
    const QJsonObject empty{{"version", "1.0"}, {"data", QJsonObject()}};
    const QJsonObject groups{
        {"version", "1.0"},
        {"data", QJsonObject{{"TypeFlags", 1}, {"DefaultVal", 0}, {"WithInternal", 0}, {"SimpleInfo", 0}}}};
    QStringList kinds;
    for (int index = 9; index <= 40; ++index) {
        QString path;
        QJsonObject body;
        QVERIFY(m_tab->requestFor(index, &path, &body));
        const QString kind = path.section(QLatin1Char('/'), -1);
        kinds << kind;
        // Set and Modify bodies carry settings, so only the reads have a fixed body to compare.
        if (kind != QLatin1String("Range") && kind != QLatin1String("Get"))
            continue;
        // The expected body is chosen from the path: an empty data object for attendance, the
        // flags for face groups, and the page type for the rest.
        const QJsonObject expected = path.contains(QLatin1String("FDAttendance")) ? empty
                                     : path.contains(QLatin1String("FDGroup"))    ? groups
                                                                                   : pageType;
        QCOMPARE(body, expected);
    }
    // Each function's Range, Get and Set in a row; the face groups' Get and
    // Modify at 27 and 28.
    QString path;
    QJsonObject body;
    QVERIFY(!m_tab->requestFor(41, &path, &body));
    QVERIFY(!m_tab->requestFor(8, &path, &body));
    QCOMPARE(kinds.size(), 32);
    // kinds starts at index 9, so position n is request 9 + n. These five triples cover requests 9
    // to 23, position 15 is request 24 and position 20 is request 29.
    for (int triple = 0; triple < 5; ++triple)
        QCOMPARE(kinds.mid(3 * triple, 3), (QStringList{"Range", "Get", "Set"}));
    QCOMPARE(kinds.mid(15, 5), (QStringList{"Range", "Get", "Set", "Get", "Modify"}));
    QCOMPARE(kinds.mid(20), (QStringList{"Range", "Get", "Set", "Range", "Get", "Set", "Range", "Get", "Set", "Range",
                                         "Get", "Set"}));
}

void tst_ktAlarmWidget::deviceListFillsKeepWholeIds()
{
    // An ID above 32 bits. Cut down to 32 bits it would become 5, an ID that no device here has,
    // so a shortened ID could not find the right device by luck.
    const quint64 bigId = (quint64(1) << 40) + 5;
    m_devices << alarmDevice(1, QStringLiteral("A"));
    // The next three devices each fail one single condition: the connection type, the device kind
    // or the face support flag. None may show up in either fill.
    DeviceIteminfo *sdkRoad = alarmDevice(2, QStringLiteral("SdkRoad"));
    sdkRoad->m_IsHttps = 2;
    DeviceIteminfo *camera = alarmDevice(3, QStringLiteral("Camera"));
    camera->m_DevKind = 4;
    DeviceIteminfo *noFace = alarmDevice(4, QStringLiteral("NoFace"));
    noFace->support_face_config = false;
    DeviceIteminfo *off = alarmDevice(6, QStringLiteral("Off"));
    setAlarmOnline(off, false);
    m_devices << sdkRoad << camera << noFace << off << alarmDevice(bigId, QStringLiteral("Big"));
    makeTab();
    QListWidget *list = m_tab->form().m_pListGroup;
    // Reads each row as "name=ID" from the item's own data. A row that stands for no device reads
    // as 0.
    const auto rows = [list]() {
        QStringList out;
        for (int row = 0; row < list->count(); ++row)
            out << QStringLiteral("%1=%2").arg(list->item(row)->text()).arg(list->item(row)->data(Qt::UserRole + 1).toULongLong());
        return out;
    };
    // The first fill lists every qualifying device as online.
    QCOMPARE(rows(), (QStringList{"A=1", "Off=6", QStringLiteral("Big=%1").arg(bigId)}));
    QVERIFY(m_tab->form().m_pBtnCopyDev->isEnabled());

    // A device whose ID does not fit an int is still the one picked.
    chooseDevice(QStringLiteral("Big"));
    QCOMPARE(m_tab->currentDevice(), m_devices.last());

    // A rebuild marks the offline device: its row carries no device.
    m_tab->updataDevLogin();
    QCOMPARE(rows(), (QStringList{"A=1", "Off=0", QStringLiteral("Big=%1").arg(bigId)}));
    m_sent.clear();
    // Big was the current device until here, so picking a row without a device must also clear the
    // choice, not just send nothing.
    chooseDevice(QStringLiteral("Off"));
    QCOMPARE(m_tab->currentDevice(), nullptr);
    QVERIFY(m_sent.isEmpty());

    // Fewer than two rows: no copy to devices.
    for (DeviceIteminfo *dev : {m_devices.at(0), m_devices.last()})
        dev->support_face_config = false;
    m_tab->updataDevLogin();
    QVERIFY(!m_tab->form().m_pBtnCopyDev->isEnabled());
}

// Covers two ways of having no alarm pages: a menu without the alarm entry, and an alarm entry
// with an empty page list.
void tst_ktAlarmWidget::deviceWithoutAlarmPagesShowsNothing()
{
    m_devices << alarmDevice(1, QStringLiteral("A"), {"alarm_ai_fr", "alarm_ai_pvd"});
    DeviceIteminfo *plain = alarmDevice(2, QStringLiteral("Plain"));
    plain->m_AiMenu = QJsonArray{QJsonObject{{QStringLiteral("title"), QStringLiteral("Setup")}}};
    DeviceIteminfo *emptyPages = alarmDevice(3, QStringLiteral("Empty"), {});
    m_devices << plain << emptyPages;
    makeTab();
    for (const QString &name : {QStringLiteral("Plain"), QStringLiteral("Empty")}) {
        // A is picked and its table filled before each case, so the hidden widgets below come from
        // the change of device and not from the tab's initial state.
        chooseDevice(QStringLiteral("A"));
        reply(ktAlarmWidget::ReqFaceGroupGet, alarmHealthyReply(ktAlarmWidget::ReqFaceGroupGet));
        QVERIFY(!m_tab->form().m_FDtabelView->isHidden());
        m_sent.clear();
        chooseDevice(name);
        QVERIFY2(m_sent.isEmpty(), qPrintable(name));
        for (KTFaceDevBtn *button : m_tab->findChildren<KTFaceDevBtn *>())
            QVERIFY2(button->isHidden(), qPrintable(button->objectName()));
        QVERIFY(m_tab->form().m_FDtabelView->isHidden());
        QVERIFY(m_tab->form().m_pBtnFDSave->isHidden());
        QVERIFY(m_tab->form().m_pBtnFDRefresh->isHidden());
        QCOMPARE(m_tab->form().StackedWidget->currentIndex(), 0);
        // With no function to show, the current function is -1. This differs from the 0 that
        // remains when the current device is deleted.
        QCOMPARE(m_tab->currentFunction(), -1);
    }
}

// One nonzero code among the groups is enough for the failure notice 1171. An empty Result, or
// none at all, names no failed group and counts as success, 225.
void tst_ktAlarmWidget::groupWriteResult_data()
{
    QTest::addColumn<QJsonObject>("data");
    QTest::addColumn<int>("notice");
    const auto withResult = [](const QJsonValue &result) {
        return QJsonObject{{QStringLiteral("Result"), result}};
    };
    QTest::newRow("[0, 0, 0]") << withResult(QJsonArray{0, 0, 0}) << 225;
    QTest::newRow("[0, 5]") << withResult(QJsonArray{0, 5}) << 1171;
    QTest::newRow("[]") << withResult(QJsonArray{}) << 225;
    QTest::newRow("missing") << QJsonObject{{QStringLiteral("Count"), 3}} << 225;
}

void tst_ktAlarmWidget::groupWriteResult()
{
    QFETCH(QJsonObject, data);
    QFETCH(int, notice);
    m_devices << alarmDevice(1, QStringLiteral("A"));
    makeTab();
    chooseDevice(QStringLiteral("A"));
    reply(ktAlarmWidget::ReqFaceGroupGet, alarmHealthyReply(ktAlarmWidget::ReqFaceGroupGet));
    m_sent.clear();
    m_notices.clear();
    // A real click also tests the button's connection to the save slot. The form is handed out as
    // const, hence the cast.
    QTest::mouseClick(const_cast<QPushButton *>(m_tab->form().m_pBtnFDSave), Qt::LeftButton);
    QCOMPARE(sentIndexes(), QList<int>{ktAlarmWidget::ReqFaceGroupModify});
    // The write sends all three groups read before, not only changed ones.
    QCOMPARE(m_sent.first().body.value(QStringLiteral("data")).toObject().value(QStringLiteral("Group")).toArray().size(),
             3);
    // The saving state lasts from the request to its reply, so it is checked on both sides of the
    // reply.
    QVERIFY(m_tab->isSaving());
    reply(ktAlarmWidget::ReqFaceGroupModify, QJsonObject{{QStringLiteral("data"), data}});
    QCOMPARE(m_notices, QList<int>{notice});
    QVERIFY(!m_tab->isSaving());
    QCOMPARE(m_tab->waitDialog(), nullptr);
}

// Three forms of a failed read: result code 2 with nothing, code 1 with an object that holds only
// a status, and code 0 with an empty object. The last shows that a good result code alone does not
// make a good reply.
void tst_ktAlarmWidget::readFailureShowsHint_data()
{
    QTest::addColumn<int>("function");
    QTest::addColumn<int>("res");
    QTest::addColumn<QJsonObject>("obj");
    const QJsonObject notJson{{QStringLiteral("htt_status"), 200}};
    QTest::newRow("face groups, time-out") << 0 << 2 << QJsonObject();
    QTest::newRow("face groups, not JSON") << 0 << 1 << notJson;
    QTest::newRow("PVD, time-out") << 2 << 2 << QJsonObject();
    QTest::newRow("PVD, not JSON") << 2 << 1 << notJson;
    QTest::newRow("attendance, empty reply") << 6 << 0 << QJsonObject();
}

void tst_ktAlarmWidget::readFailureShowsHint()
{
    QFETCH(int, function);
    QFETCH(int, res);
    QFETCH(QJsonObject, obj);
    m_devices << alarmDevice(1, QStringLiteral("A"), {"alarm_ai_fr", "alarm_ai_pvd", "alarm_ai_fa"});
    makeTab();
    chooseDevice(QStringLiteral("A"));
    if (function != 0) {
        // Picking the device has already sent the face group read. It is answered first, so the
        // failure below hits the read of the chosen function.
        reply(ktAlarmWidget::ReqFaceGroupGet, alarmHealthyReply(ktAlarmWidget::ReqFaceGroupGet));
        QMetaObject::invokeMethod(m_tab.get(), function == 2 ? "OnHVDetectionChick" : "OnFaceAttendanceChick");
    }
    QVERIFY(m_tab->isLoading());
    QVERIFY(m_tab->waitDialog() != nullptr);
    m_notices.clear();
    // The last request sent is the one that started the load. For PVD it is the Range, so the
    // failure also has to end the chain before its Get.
    reply(m_sent.last().index, obj, res);
    QCOMPARE(m_notices, QList<int>{211});
    QVERIFY(!m_tab->isLoading());
    QCOMPARE(m_tab->waitDialog(), nullptr);
    const ktAlarmWidget::Form &f = m_tab->form();
    // The face group page and the other function pages have separate hint labels. The failure text
    // may be visible in the label of the current page only.
    QLabel *hint = function == 0 ? f.m_pLaNopermission : f.m_pLaResHint;
    QLabel *other = function == 0 ? f.m_pLaResHint : f.m_pLaNopermission;
    QCOMPARE(hint->text(), LanguageTable::text(378));
    QVERIFY(!hint->isHidden());
    QVERIFY(other->text() != LanguageTable::text(378) || other->isHidden());
    QCOMPARE(f.StackedWidget->currentIndex(), function == 0 ? 0 : 1);
}

// The device goes offline after a good read, so the page is still filled. Refresh, change of
// function and save must each stop before sending, raise notice 1310 and open no dialog.
void tst_ktAlarmWidget::offlineDeviceSendsNothing()
{
    m_devices << alarmDevice(1, QStringLiteral("A"), {"alarm_ai_fr", "alarm_ai_pvd"});
    makeTab();
    chooseDevice(QStringLiteral("A"));
    reply(ktAlarmWidget::ReqFaceGroupGet, alarmHealthyReply(ktAlarmWidget::ReqFaceGroupGet));
    setAlarmOnline(m_devices.first(), false);
    m_sent.clear();
    m_notices.clear();
    for (const char *slot : {"OnFDRefreshChick", "OnHVDetectionChick", "OnFDSaveChick"})
        QMetaObject::invokeMethod(m_tab.get(), slot);
    QVERIFY(m_sent.isEmpty());
    QCOMPARE(m_notices, (QList<int>{1310, 1310, 1310}));
    QCOMPARE(m_tab->waitDialog(), nullptr);
    // The logged-in flag alone does not do either.
    m_devices.first()->m_LoginStatus = 1;
    // m_bOnline is still false here.
    m_tab->sendHttpReq(ktAlarmWidget::ReqFaceGroupGet);
    QVERIFY(m_sent.isEmpty());
}

void tst_ktAlarmWidget::refusedAndFailedWrites()
{
    m_devices << alarmDevice(1, QStringLiteral("A"), {"alarm_ai_fr", "alarm_ai_pvd"});
    makeTab();
    chooseDevice(QStringLiteral("A"));
    reply(ktAlarmWidget::ReqFaceGroupGet, alarmHealthyReply(ktAlarmWidget::ReqFaceGroupGet));

    // A Set the device refuses.
    m_notices.clear();
    // Sends the PVD Set directly, without loading its page, since only the handling of the answer
    // matters here.
    m_tab->sendHttpReq(14);
    QCOMPARE(m_sent.last().path, QStringLiteral("/API/AI/Setup/PVD/Set"));
    reply(14, QJsonObject{{QStringLiteral("result"), QStringLiteral("failed")}});
    QCOMPARE(m_notices, QList<int>{1171});

    // A write that gets no reply.
    m_notices.clear();
    m_tab->OnFDSaveChick();
    reply(ktAlarmWidget::ReqFaceGroupModify, QJsonObject(), 2);
    // A write without a reply gives notice 378, while the failed reads above give 211.
    QCOMPARE(m_notices, QList<int>{378});
    QVERIFY(!m_tab->isSaving());
    QCOMPARE(m_tab->waitDialog(), nullptr);

    // An index outside the table sends nothing and opens no dialog.
    const int before = m_sent.size();
    for (int index : {8, 41, -1}) {
        m_tab->sendHttpReq(index);
        QCOMPARE(m_sent.size(), before);
        QCOMPARE(m_tab->waitDialog(), nullptr);
    }
}

// An empty group list is a valid answer and not a failure, so the page shows text 1147 instead of
// 378. Save is hidden as there is nothing to write, but refresh stays, and the second half uses it
// to read again.
void tst_ktAlarmWidget::groupReadWithoutGroups()
{
    m_devices << alarmDevice(1, QStringLiteral("A"));
    makeTab();
    chooseDevice(QStringLiteral("A"));
    m_notices.clear();
    reply(ktAlarmWidget::ReqFaceGroupGet, alarmGroupsReply({}));
    const ktAlarmWidget::Form &f = m_tab->form();
    QCOMPARE(f.m_pLaNopermission->text(), LanguageTable::text(1147));
    QVERIFY(!f.m_pLaNopermission->isHidden());
    QVERIFY(f.m_FDtabelView->isHidden());
    QVERIFY(f.m_pBtnFDSave->isHidden());
    QVERIFY(!f.m_pBtnFDRefresh->isHidden());
    QCOMPARE(m_notices, QList<int>{1348});

    // Groups on the next read fill the table.
    m_tab->OnFDRefreshChick();
    reply(ktAlarmWidget::ReqFaceGroupGet, alarmGroupsReply({"a", "b", "c", "d"}));
    QVERIFY(f.m_pLaNopermission->isHidden());
    QVERIFY(!f.m_FDtabelView->isHidden());
    QCOMPARE(m_tab->fdModel()->rowCount(), 4);
}

// PID and LCD both depend on support_ai_pidlcd. The menu still offers them, so the tab switches to
// the page and raises notice 1348, but asks the device nothing.
void tst_ktAlarmWidget::missingCapabilityAsksNothing()
{
    DeviceIteminfo *dev = alarmDevice(1, QStringLiteral("B"), {"alarm_ai_fr", "alarm_ai_pid", "alarm_ai_lcd"});
    dev->support_ai_pidlcd = false;
    m_devices << dev;
    makeTab();
    chooseDevice(QStringLiteral("B"));
    reply(ktAlarmWidget::ReqFaceGroupGet, alarmHealthyReply(ktAlarmWidget::ReqFaceGroupGet));
    for (const char *slot : {"OnPIDChick", "OnLCDChick"}) {
        m_sent.clear();
        m_notices.clear();
        QMetaObject::invokeMethod(m_tab.get(), slot);
        QVERIFY2(m_sent.isEmpty(), slot);
        QCOMPARE(m_notices, QList<int>{1348});
        QCOMPARE(m_tab->form().StackedWidget->currentIndex(), 1);
        QVERIFY(!m_tab->isLoading());
    }
    // LCD was chosen last. PID must have lost its selection even though neither page was loaded.
    QCOMPARE(m_tab->currentFunction(), 4);
    QVERIFY(m_tab->form().m_pBtnLCD->isSelected());
    QVERIFY(!m_tab->form().m_pBtnPID->isSelected());
}

void tst_ktAlarmWidget::waitDialogSpansChainAndTimesOut()
{
    m_devices << alarmDevice(1, QStringLiteral("A"), {"alarm_ai_fr", "alarm_ai_pvd"});
    makeTab();
    chooseDevice(QStringLiteral("A"));
    QCOMPARE(m_tab->waitTimer()->interval(), 90000);
    reply(ktAlarmWidget::ReqFaceGroupGet, alarmHealthyReply(ktAlarmWidget::ReqFaceGroupGet));

    // Range, then Get under the same dialog; the Get's reply closes it.
    m_sent.clear();
    m_tab->OnHVDetectionChick();
    // A QPointer turns null if the dialog is destroyed. The comparison after the Range reply
    // therefore also fails when the tab closed this dialog and opened another.
    QPointer<WaitingDialog> dialog = m_tab->waitDialog();
    QVERIFY(dialog != nullptr);
    QCOMPARE(m_sent.last().body, (QJsonObject{{"version", "1.0"}, {"data", QJsonObject{{"page_type", "AlarmConfig"}}}}));
    reply(12, alarmHealthyReply(12));
    QCOMPARE(sentIndexes(), (QList<int>{12, 13}));
    QCOMPARE(m_tab->waitDialog(), dialog.data());
    QVERIFY(m_tab->waitTimer()->isActive());
    m_notices.clear();
    reply(13, alarmHealthyReply(13));
    QCOMPARE(m_tab->waitDialog(), nullptr);
    QVERIFY(!m_tab->waitTimer()->isActive());
    // The healthy replies list no channels, so even a complete chain ends with this notice.
    QCOMPARE(m_notices, QList<int>{1348});
    QCOMPARE(m_tab->form().StackedWidget->currentIndex(), 1);

    // A request that is never answered: the timer closes the dialog.
    m_tab->setWaitMs(TestTimeScale::ms(30));
    m_tab->OnFDRefreshChick();
    QVERIFY(m_tab->waitDialog() != nullptr);
    // The macro runs the event loop, which the timer needs to fire. The 5000 ms are only an upper
    // limit; the check passes as soon as the dialog is gone.
    QTRY_COMPARE_WITH_TIMEOUT(m_tab->waitDialog(), nullptr, TestTimeScale::ms(5000));
}

void tst_ktAlarmWidget::statusUpdateKeepsOrDropsCurrentDevice()
{
    m_devices << alarmDevice(1, QStringLiteral("A")) << alarmDevice(2, QStringLiteral("B"));
    makeTab();
    chooseDevice(QStringLiteral("B"));
    reply(ktAlarmWidget::ReqFaceGroupGet, alarmHealthyReply(ktAlarmWidget::ReqFaceGroupGet));
    const ktAlarmWidget::Form &f = m_tab->form();
    m_sent.clear();
    // Rebuilding the list must find B again, keep its table on screen and send no new read.
    m_tab->updataDevLogin();
    QCOMPARE(m_tab->currentDevice(), m_devices.at(1));
    QCOMPARE(f.m_pListGroup->currentItem()->text(), QStringLiteral("B"));
    QVERIFY(!f.m_FDtabelView->isHidden());
    QVERIFY(m_sent.isEmpty());

    // The current device deleted: no device, the page emptied.
    DeviceIteminfo *gone = m_devices.takeAt(1);
    // B is still the tab's current device, so this opens a dialog for a request that can no longer
    // be answered once B is deleted. The status update has to close it.
    m_tab->OnFDRefreshChick();
    QVERIFY(m_tab->waitDialog() != nullptr);
    delete gone;
    m_tab->updataDevLogin();
    QCOMPARE(m_tab->currentDevice(), nullptr);
    QCOMPARE(f.m_pListGroup->count(), 1);
    QCOMPARE(m_tab->waitDialog(), nullptr);
    QVERIFY(f.m_FDtabelView->isHidden());
    QVERIFY(f.m_pBtnFDSave->isHidden());
    QVERIFY(f.m_pBtnFDRefresh->isHidden());
    QCOMPARE(f.StackedWidget->currentIndex(), 0);
    QCOMPARE(m_tab->currentFunction(), 0);
}

// Of the four language numbers tried, 4 and 32 wrap the button captions and 1 and 64 do not.
void tst_ktAlarmWidget::captionWrapByLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("wrap");
    QTest::newRow("1") << 1 << false;
    QTest::newRow("4") << 4 << true;
    QTest::newRow("32") << 32 << true;
    QTest::newRow("64") << 64 << false;
}

void tst_ktAlarmWidget::captionWrapByLanguage()
{
    QFETCH(int, language);
    QFETCH(bool, wrap);
    const QString key = LocalConfig::instance()->languageCurrent.key;
    // The setting must be in place before the tab is built. It is removed right after, before any
    // check can leave the test early and pass the language on to later tests.
    getUserSettings()->setValue(key, language);
    makeTab();
    getUserSettings()->remove(key);
    const QList<KTFaceDevBtn *> buttons = m_tab->findChildren<KTFaceDevBtn *>();
    // All function buttons exist even without a device.
    QCOMPARE(buttons.size(), 12);
    for (KTFaceDevBtn *button : buttons) {
        const QList<QLabel *> captions = button->findChildren<QLabel *>();
        QVERIFY(!captions.isEmpty());
        QCOMPARE(captions.first()->wordWrap(), wrap);
    }
}

// The boxes are created under the attendance page as the tab would find them there. The switch
// governs the fixed editors, the day box and the box of group "1", while the box of group "3"
// stays disabled in either position.
void tst_ktAlarmWidget::attendanceSwitchGovernsEditors()
{
    makeTab();
    const ktAlarmWidget::Form &f = m_tab->form();
    QWidget *page = f.scrollArea_FA;
    auto *day = new QCheckBox(QStringLiteral("Mon"), page);
    auto *groupThree = new QCheckBox(QStringLiteral("Stranger"), page);
    auto *groupOne = new QCheckBox(QStringLiteral("Staff"), page);
    // The group id is stored as a string, and the box's caption plays no part in the expectation.
    groupThree->setProperty(ktAlarmWidget::attendanceGroupIdProperty, QStringLiteral("3"));
    groupOne->setProperty(ktAlarmWidget::attendanceGroupIdProperty, QStringLiteral("1"));
    const QList<QWidget *> governed{f.m_pTeditSendEmail, f.m_pTeditOnWork, f.m_pTeditOffWork, f.m_pComBoxMode,
                                    f.m_pComBoxSubMode, f.m_pCboxAllDays, day, groupOne};
    // The third pass turns the switch on again after off, so both directions are tested, and group
    // 3 must not be enabled along the way.
    for (bool on : {true, false, true}) {
        f.m_pBtnEnable->setStatus(on);
        for (QWidget *widget : governed)
            QVERIFY2(widget->isEnabled() == on, qPrintable(widget->objectName() + widget->property("text").toString()));
        QVERIFY(!groupThree->isEnabled());
    }
}

// With the same frame of 300, going from 5 to 10 groups raises the height only from 232 to 280,
// which still fits inside the frame. No groups give 0.
void tst_ktAlarmWidget::policyTableHeight_data()
{
    QTest::addColumn<int>("groups");
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("height");
    QTest::newRow("10 groups") << 10 << 300 << 280;
    QTest::newRow("5 groups") << 5 << 300 << 232;
    QTest::newRow("no groups") << 0 << 300 << 0;
}

void tst_ktAlarmWidget::policyTableHeight()
{
    QFETCH(int, groups);
    QFETCH(int, frame);
    QFETCH(int, height);
    QCOMPARE(ktAlarmWidget::policyTableHeight(groups, frame), height);
}

void tst_ktAlarmWidget::replyLogCarriesNoNames()
{
    m_devices << alarmDevice(1, QStringLiteral("A"));
    makeTab();
    chooseDevice(QStringLiteral("A"));
    QStringList lines;
    {
        // The inner scope limits the capture to this one reply, and the lines are taken while the
        // capture still exists.
        LogCapture capture(LogCapture::Everything);
        reply(ktAlarmWidget::ReqFaceGroupGet, alarmGroupsReply({"Jane Q Doe", "Visitors 5550199"}));
        lines = LogCapture::lines();
    }
    const QString all = lines.join(QLatin1Char('\n'));
    // These two checks prove that the reply was logged, with its group count. Without them an
    // empty log would pass the search for names below.
    QVERIFY(all.contains(QStringLiteral("ktAlarmWidget::HttpRespSlot")));
    QVERIFY(all.contains(QStringLiteral("groups=2")));
    for (const char *secret : {"Jane Q Doe", "5550199"})
        QVERIFY2(!all.contains(QLatin1String(secret)), secret);
}

void tst_ktAlarmWidget::copyReadsSourceThenWritesEachTarget()
{
    m_devices << alarmDevice(1, QStringLiteral("A")) << alarmDevice(2, QStringLiteral("B"))
              << alarmDevice(3, QStringLiteral("C"));
    makeTab();
    chooseDevice(QStringLiteral("A"));
    answerAll();
    // The first pick has already been answered, so m_answered is past 0. Clearing the list without
    // resetting it would skip the copy's first request, and the copy would wait for good.
    m_sent.clear();
    m_answered = 0;
    m_notices.clear();
    QStringList offered;
    QString title;
    // Stands in for the modal dialog: it notes what the chooser offers, sends the user's choice
    // from inside the call and returns. Any other content gives -1 and leaves the list of offered
    // names empty, which the comparison below catches.
    m_tab->setDialogRunner([&](QWidget *content, const QString &dialogTitle) {
        auto *chooser = qobject_cast<ktAlarmCopyWidget *>(content);
        if (chooser == nullptr)
            return -1;
        for (QCheckBox *box : chooser->itemBoxes())
            offered << box->text();
        title = dialogTitle;
        emit chooser->copyRequest(QStringLiteral("A"), {QStringLiteral("B"), QStringLiteral("C")});
        return 0;
    });
    m_tab->copyDevToDevs();
    QCOMPARE(offered, (QStringList{"A", "B", "C"}));
    QCOMPARE(title, LanguageTable::text(1577));
    // copyDevToDevs() returns with the copy only begun; its requests are sent one after the other
    // as answerAll() supplies the replies.
    QVERIFY(m_tab->isCopying());
    answerAll();

    // Ten Range and Get pairs and then the face groups, 21 reads in all. The order is not
    // ascending: 18 and 19 come before 15 and 16, and attendance and face groups close the list.
    const QList<int> reads{9, 10, 12, 13, 18, 19, 15, 16, 21, 22, 29, 30, 32, 33, 35, 36, 38, 39, 24, 25, 27};
    // One Set per pair plus the face group Modify, 11 writes. Here 17 comes before 20, unlike the
    // matching reads.
    const QList<int> writes{11, 14, 17, 20, 23, 31, 34, 37, 40, 26, 28};
    // After the copy, A is picked again and its face groups read again.
    QCOMPARE(sentIndexes(m_devices.at(0)), reads + QList<int>{27});
    QCOMPARE(sentIndexes(m_devices.at(1)), writes);
    QCOMPARE(sentIndexes(m_devices.at(2)), writes);
    // After the 21 reads come 22 writes, first all 11 for B and then all 11 for C; the two targets
    // are not mixed.
    QCOMPARE(sentIndexes().mid(reads.size(), 2 * writes.size()), writes + writes);
    QVERIFY(m_notices.contains(1564));
    QVERIFY(!m_tab->isCopying());
    QCOMPARE(m_tab->currentDevice(), m_devices.at(0));
    QCOMPARE(m_tab->waitDialog(), nullptr);
    // The targets get the groups the source sent.
    const AlarmSent modify = m_sent.at(reads.size() + writes.size() - 1);
    QCOMPARE(modify.index, ktAlarmWidget::ReqFaceGroupModify);
    QCOMPARE(modify.body.value("data").toObject().value("Group").toArray(),
             alarmHealthyReply(27).value("data").toObject().value("Group").toArray());
}

// Each fault must end the copy with notice 1565, but they differ in how many writes still go out.
void tst_ktAlarmWidget::copyFailureAndOfflineTarget_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("C refuses its PID Set") << QStringLiteral("refuse");
    QTest::newRow("B offline") << QStringLiteral("offline");
    QTest::newRow("B deleted during the reads") << QStringLiteral("deleted");
    QTest::newRow("source A offline") << QStringLiteral("source");
}

void tst_ktAlarmWidget::copyFailureAndOfflineTarget()
{
    QFETCH(QString, fault);
    m_devices << alarmDevice(1, QStringLiteral("A")) << alarmDevice(2, QStringLiteral("B"))
              << alarmDevice(3, QStringLiteral("C"));
    DeviceIteminfo *a = m_devices.at(0);
    DeviceIteminfo *b = m_devices.at(1);
    DeviceIteminfo *c = m_devices.at(2);
    makeTab();
    chooseDevice(QStringLiteral("A"));
    answerAll();
    m_sent.clear();
    m_answered = 0;
    m_notices.clear();
    // The flags change after the list was filled, and the list is not rebuilt, so the copy itself
    // has to notice that a device is offline.
    if (fault == QLatin1String("offline"))
        setAlarmOnline(b, false);
    if (fault == QLatin1String("source"))
        setAlarmOnline(a, false);
    m_tab->startDeviceCopy(QStringLiteral("A"), {QStringLiteral("B"), QStringLiteral("C")});
    bool deleted = false;
    answerAll([&](DeviceIteminfo *dev, int index) {
        // Request 27 is the copy's last read, so B disappears after all the settings are collected
        // and before the first write. The flag is needed because A's face groups are read once
        // more after the copy, which would come here a second time.
        if (fault == QLatin1String("deleted") && index == 27 && !deleted) {
            deleted = true;
            // B leaves the list before it is deleted, so the device source does not hand out a
            // dead pointer and cleanup() does not delete it again.
            m_devices.removeOne(b);
            delete b;
            b = nullptr;
        }
        if (fault == QLatin1String("refuse") && dev == c && index == 17)
            return QJsonObject{{QStringLiteral("result"), QStringLiteral("failed")}};
        return alarmHealthyReply(index);
    });
    const QList<int> writes{11, 14, 17, 20, 23, 31, 34, 37, 40, 26, 28};
    QVERIFY(m_notices.contains(1565));
    // One failed target is enough: the success notice must not appear beside the failure notice,
    // even when another target received everything.
    QVERIFY(!m_notices.contains(1564));
    QVERIFY(!m_tab->isCopying());
    QCOMPARE(m_tab->waitDialog(), nullptr);
    QCOMPARE(m_tab->currentDevice(), a);
    if (fault == QLatin1String("source")) {
        // Nothing to read from: nothing is written either.
        QVERIFY(m_sent.isEmpty());
    } else if (fault == QLatin1String("refuse")) {
        QCOMPARE(sentIndexes(b), writes);
        // Request 17 is the third write, so C got 11, 14 and 17 and nothing after the refusal. B
        // comes first and is complete by then.
        QCOMPARE(sentIndexes(c), writes.mid(0, 3));
    } else {
        // A deleted B is null here, and null would make sentIndexes() return the requests of all
        // devices.
        if (b != nullptr)
            QVERIFY(sentIndexes(b).isEmpty());
        // An unreachable B does not stop the copy; C still gets its full set.
        QCOMPARE(sentIndexes(c), writes);
    }
}

// The class with Q_OBJECT is defined in this source file and not in a header, so its moc output
// has to be included below for the program to link.
QTEST_MAIN(tst_ktAlarmWidget)
#include "tst_ktalarmwidget.moc"
