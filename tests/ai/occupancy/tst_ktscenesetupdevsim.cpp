// The occupancy set-up tab of the occupancy window against a simulated AI
// recorder with ten counted channels (three in group 1, one in group 3,
// three that do not count on their own), three groups, two alarm outputs
// and four advertising pictures: the tables fill, a grouped channel's switch
// is greyed, the header's all-on turns on free channels only, group 1's
// camera picker, counting hours Apply refuses without a request, the alarm
// pop-up writing its row when closed by its title bar, Apply sending exactly
// the edited configuration which the recorder then holds, a refused Set, and
// the advertising values reaching the live page.
#include "ai/aidevicelist.h"
#include "ai/occupancy/ktaiscene.h"
#include "ai/occupancy/ktsceneadvertising.h"
#include "ai/occupancy/ktscenealarmwidget.h"
#include "ai/occupancy/ktscenechanneldelegate.h"
#include "ai/occupancy/ktscenechannelmodel.h"
#include "ai/occupancy/ktscenegroupchannel.h"
#include "ai/occupancy/ktscenegroupdelegate.h"
#include "ai/occupancy/ktscenegroupmodel.h"
#include "ai/occupancy/ktscenepopupwidget.h"
#include "ai/occupancy/ktscenesetup.h"
#include "ai/occupancy/scenechannelheaderview.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "services/ktequipmentmodel.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/dialog_titlebar.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

namespace SceneSetupDevsimTest {

// The same value goes to the simulated admin user and to the client's device item, so the login in
// initTestCase is accepted.
const char password[] = "Setup#5806";
// An upper bound only: the waits poll their condition and return as soon as it holds.
const int waitMs = TestTimeScale::ms(20000);
// Used both to script a refusal for Set and to prove that no Set went out, so it has to be the
// exact path the page requests.
const QString configSetPath = QStringLiteral("/API/AI/Scenario/CC/Config/Set");

// The capacities are 20 plus the zero-based channel, so each row has a value of its own: row 5
// must read 25. Channels 0 to 6 are given the switch, but 0 to 3 sit in groups, which leaves 4 to
// 6 free and counting and 7 to 9 free and off.
QJsonObject recorder()
{
    QJsonArray channels;
    for (int channel = 0; channel < 10; ++channel)
        channels.append(QJsonObject{{"channel", channel}, {"object", "Person"}, {"capacity", 20 + channel},
                                    {"switch", channel < 7}});
    // Group ids and channel numbers count from 0 here, while the configuration keys count from 1:
    // id 0 is Group1 and channel 3 is CH4. The group with id 1 stays empty, so the hours and
    // capacity tests can edit it without touching any member.
    const QJsonArray groups{QJsonObject{{"id", 0}, {"name", "Entrance"}, {"channels", QJsonArray{0, 1, 2}}},
                            QJsonObject{{"id", 1}, {"name", "Shop floor"}, {"channels", QJsonArray{}}},
                            QJsonObject{{"id", 2}, {"name", "Stairs"}, {"channels", QJsonArray{3}}}};
    // choose() waits for exactly four cached images, so a change in the number of pictures has to
    // be made there as well.
    QJsonArray pictures;
    for (const char *picture : {"a1.jpg", "a2.jpg", "a3.jpg", "a4.jpg"})
        pictures.append(QJsonObject{{"name", picture}, {"text", picture}, {"width", 64}, {"height", 36}});
    // The advertising values differ from what advertisingReachesTheLivePage sets (on, not
    // stretched, 3 seconds), so each of them has to travel to the recorder for that test to pass.
    return QJsonObject{{"id", "a"},
                       {"name", "Recorder A"},
                       {"class", "nvr"},
                       {"channels", 10},
                       {"users", QJsonArray{DevsimProcess::user("admin", password)}},
                       {"occupancy", QJsonObject{{"channels", channels},
                                                 {"groups", groups},
                                                 {"pictures", pictures},
                                                 {"alarm_outputs", QJsonArray{"Local->1", "CH2->1"}},
                                                 {"advertising", QJsonObject{{"on", false}, {"stretch", true}, {"seconds", 5}}}}}};
}

} // namespace SceneSetupDevsimTest

// The simulator and the login live for the whole run, while the window is built anew for each
// test. What one test applies therefore stays in the recorder for the next, and Qt Test runs the
// slots in the order declared. Tests that compare against earlier state read it from the recorder
// first; the fixed starting values, such as capacity 25 in row 5, are checked in the first test.
class tst_ktSceneSetupDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void fillsTheTablesAndButtons();
    void cameraPickerAndAllOn();
    void refusedHoursSendNothing();
    void capacityOutOfRangeIsRefusedAtApply_data();
    void capacityOutOfRangeIsRefusedAtApply();
    void alarmPopupAndApply();
    void refusedSet();
    void advertisingReachesTheLivePage();

private:
    // Expected notices and names are looked up by id in the loaded table, so a reworded text does
    // not break the tests.
    QString text(int id) const { return LanguageTable::text(id); }
    // Reading also empties the recorder's list, so each call returns what arrived since the call
    // before it.
    QJsonArray requests();
    // The paths of the scene configuration's requests among them.
    QStringList paths(const QJsonArray &requests) const;
    // The recorder's own view: "config" is what it holds, "sets" counts the Sets and "last_set" is
    // the data of the latest one.
    QJsonObject configState();
    // True once the device's HTTP queue has stayed empty for several polls in a row, false when
    // the time runs out.
    bool settled();
    // Chooses recorder A and waits for the set-up tab to be filled.
    void choose();
    // The device's answer to the page's Set has been handled.
    bool waitForNotice(const QString &notice);

    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    DevsimProcess m_devsim;
    // Created with no parent and deleted in cleanupTestCase, after the device source that hands it
    // out has been removed.
    DeviceIteminfo *m_a = nullptr;
    std::unique_ptr<ktAIScene> m_window;
    // Borrowed from m_window and valid only as long as the window is, so cleanup sets it to null.
    ktSceneSetup *m_page = nullptr;
    // Filled by the sinks of both the window and the page, so comparing the whole list also shows
    // that neither of them raised anything else.
    QStringList m_notices;
};

// The language table and the databases come before the service objects, and the simulator before
// the device item, because the item needs the port the simulator listens on. A failed check here
// keeps the tests from running.
void tst_ktSceneSetupDevsim::initTestCase()
{
    using namespace SceneSetupDevsimTest;
    QVERIFY(m_dir.isValid());
    // Lets the pointer type travel through queued signals and be found by name at run time.
    qRegisterMetaType<DeviceIteminfo *>();
    // The source tree is named by an environment variable; with it unset the path would start at
    // the file system root.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    // Each database starts from a template copied into the temporary directory, so a run begins
    // with the same contents. cleanupTestCase closes these three by the same names.
    for (const char *name : {"base", "Local", "Alarm"})
        QVERIFY(BaseQueries::startFromTemplate(QLatin1String(name), m_dir.filePath(QLatin1String(name) + QStringLiteral(".db"))));
    // mkpath also succeeds when the directory already exists, so a repeated run passes.
    QVERIFY(QDir().mkpath(LocalConfig::instance()->faceCacheDir));
    deviceLoginMode = 0;
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
    DeviceSessionServices::install();
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{recorder()}}}), qPrintable(m_devsim.errorText()));

    m_a = new DeviceIteminfo(true, nullptr);
    m_a->ID = 58;
    m_a->Name = QStringLiteral("Recorder A");
    m_a->ChannelNum = 10;
    m_a->Address = QStringLiteral("127.0.0.1");
    // The port is known only after the simulator has started, so it is asked for by the device id
    // "a" given in recorder().
    m_a->Port = static_cast<quint16>(m_devsim.devicePort(QStringLiteral("a")));
    m_a->User = QStringLiteral("admin");
    m_a->Password = QString::fromLatin1(password);
    // The login finishes later in the event loop, so its result is polled for below instead of
    // being read here.
    m_a->login(0, 1, QString());
    // Being online is not enough: the tests send over the HTTP object, and settled() reads its
    // queue, so the wait covers that object and the plain HTTP mode too.
    QVERIFY(QTest::qWaitFor([this] { return m_a->isOnline() && m_a->m_httpObj != nullptr && m_a->m_IsHttps == 0; },
                            waitMs));
    // The occupancy set-up depends on this capability, so its absence is reported here and not as
    // an empty page in every test.
    QVERIFY(m_a->support_cc_scenario);
    // Channel numbers count from 0 and names from 1, so channel 9 is CH10.
    QCOMPARE(m_a->defaultChannelName(9), QStringLiteral("CH10"));
    // The list of AI devices is replaced by this one recorder, which is why choose() expects a
    // single entry. The lambda captures the test object, so it is taken out again in
    // cleanupTestCase.
    AiDeviceList::setDeviceSource([this]() { return QList<DeviceIteminfo *>{m_a}; });
}

// The sinks are set before the window is shown and a recorder chosen, so nothing raised while the
// page fills can slip past them. If a check in choose() fails, Qt Test skips the test function
// itself.
void tst_ktSceneSetupDevsim::init()
{
    m_notices.clear();
    m_window = std::make_unique<ktAIScene>();
    m_window->setNoticeSink([this](const QString &notice) { m_notices << notice; });
    // Pictures handed to this sink are dropped; the window's image cache fills all the same, and
    // choose() waits on it.
    m_window->setImageSink([](QWidget *, const QMap<QString, QByteArray> &) {});
    m_page = m_window->setupPage();
    m_page->setNoticeSink([this](const QString &notice) { m_notices << notice; });
    m_window->show();
    choose();
}

// Runs after failed tests as well, so a scripted refusal does not leak into the next one. The
// window goes first, then the requests it left behind are waited out while the device still
// exists.
void tst_ktSceneSetupDevsim::cleanup()
{
    m_window.reset();
    m_page = nullptr;
    QVERIFY(settled());
    m_devsim.clearHttpScript(QStringLiteral("a"), SceneSetupDevsimTest::configSetPath);
}

// Taken down against the order of set-up: the device source goes before the device it returns, and
// the service objects go before the databases are closed.
void tst_ktSceneSetupDevsim::cleanupTestCase()
{
    AiDeviceList::setDeviceSource({});
    // Still null when initTestCase stopped before the device was created.
    if (m_a != nullptr) {
        m_a->logout(false);
        delete m_a;
    }
    m_locator.reset();
    for (const char *name : {"Alarm", "Local", "base"})
        DataBaseWrap::closeDataBase(QLatin1String(name));
}

QJsonArray tst_ktSceneSetupDevsim::requests()
{
    // The clear flag makes this a drain: choose() calls it for that effect alone and ignores the
    // result.
    return m_devsim.control({{"cmd", "ai_requests"}, {"device", "a"}, {"clear", true}}).value("requests").toArray();
}

// Order and repeats are kept, so five requests to one path come back as five entries.
QStringList tst_ktSceneSetupDevsim::paths(const QJsonArray &list) const
{
    // The scene configuration's requests only: the live page's poll may come between.
    QStringList result;
    for (const QJsonValue &request : list) {
        const QString path = request.toObject().value("path").toString();
        if (path.startsWith(QLatin1String("/API/AI/Scenario/CC/Config/")))
            result << path;
    }
    return result;
}

QJsonObject tst_ktSceneSetupDevsim::configState()
{
    return m_devsim.control({{"cmd", "occupancy_config"}, {"device", "a"}});
}

// A single empty queue proves little, because handling one answer may send the next request, as
// Range is followed by Get. The queue must be empty in five polls in a row; after idle, idle, busy
// the count is back at 0 and five more are needed.
bool tst_ktSceneSetupDevsim::settled()
{
    // Lives outside the lambda so that the count carries over from one poll to the next.
    int idleTurns = 0;
    return QTest::qWaitFor(
        [this, &idleTurns] {
            // Without an HTTP object nothing can be pending, so that counts as idle.
            const bool idle = m_a->m_httpObj == nullptr || m_a->m_httpObj->pendingCount() == 0;
            idleTurns = idle ? idleTurns + 1 : 0;
            return idleTurns >= 5;
        },
        SceneSetupDevsimTest::waitMs);
}

// Leaves a known start for the test body: page filled, pictures in, queue idle, and both the
// request list and the notices empty. It can be called again within a test to read the recorder's
// state afresh.
void tst_ktSceneSetupDevsim::choose()
{
    QListWidget *list = m_window->form().m_pListGroup;
    QCOMPARE(list->count(), 1);
    m_window->OnSingleClicked(list->item(0));
    m_window->selectTab(ktAIScene::TabSetup);
    QTRY_VERIFY_WITH_TIMEOUT(m_page->isFilled(), SceneSetupDevsimTest::waitMs);
    // The pictures arrive after the tables are filled, so isFilled() alone would let their
    // requests run on into the test body.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->imageCache().size(), 4, SceneSetupDevsimTest::waitMs);
    QVERIFY(settled());
    requests();
    m_notices.clear();
}

// Other notices may be in the list too; a test that must exclude them compares m_notices as a
// whole. Waiting for the queue afterwards ensures that what the answer set off is in the
// recorder's list before it is read.
bool tst_ktSceneSetupDevsim::waitForNotice(const QString &notice)
{
    return QTest::qWaitFor([this, notice] { return m_notices.contains(notice); }, SceneSetupDevsimTest::waitMs)
           && settled();
}

void tst_ktSceneSetupDevsim::fillsTheTablesAndButtons()
{
    const ktSceneSetup::Form &form = m_page->form();
    // One row for each of the ten channels and three groups, the empty group included.
    QCOMPARE(form.m_tableViewChannel->model()->rowCount(), 10);
    QCOMPARE(form.m_tableViewGroup->model()->rowCount(), 3);
    QVERIFY(form.m_btnApply->isEnabled());
    QVERIFY(form.m_btnRefresh->isEnabled());
    QVERIFY(form.m_btnImage->isEnabled());
    ktSceneChannelModel *channels = m_page->channelModel();
    QCOMPARE(channels->index(9, 0).data().toString(), text(1573) + QStringLiteral("10"));
    // A channel of group 1 shows its switch greyed; a free one may be switched.
    QCOMPARE(channels->index(0, 1).data(ktSceneChannelModel::UsableRole).toBool(), false);
    // Row 4 is CH5, which no group lists.
    QCOMPARE(channels->index(4, 1).data(ktSceneChannelModel::UsableRole).toBool(), true);
    // Row 5 holds 20 + 5 = 25.
    QCOMPARE(channels->index(5, 2).data(ktSceneChannelModel::ValueRole).toInt(), 25);
    QCOMPARE(channels->index(3, 4).data(ktSceneChannelModel::OutputChoicesRole).toStringList(),
             ktSceneChannelModel::shownOutputs({"Local->1", "CH2->1"}));
    // The persistent editors are up: the capacity of a row is a spin box.
    QVERIFY(qobject_cast<QSpinBox *>(form.m_tableViewChannel->indexWidget(channels->index(5, 2))) != nullptr);

    // Refresh asks again, Range then Get, and the page stays filled.
    QTest::mouseClick(form.m_btnRefresh, Qt::LeftButton);
    QVERIFY(settled());
    // The full sequence is compared, so an extra, missing or reordered request fails. The four
    // pictures lead to five ImageManage requests.
    QCOMPARE(paths(requests()),
             (QStringList{"/API/AI/Scenario/CC/Config/Range", "/API/AI/Scenario/CC/Config/Get",
                          "/API/AI/Scenario/CC/Config/ImageManage", "/API/AI/Scenario/CC/Config/ImageManage",
                          "/API/AI/Scenario/CC/Config/ImageManage", "/API/AI/Scenario/CC/Config/ImageManage",
                          "/API/AI/Scenario/CC/Config/ImageManage"}));
    // Filling again replaces the rows: appending them would give 20.
    QCOMPARE(channels->rowCount(), 10);

    // Emptied for a new choice, before its configuration is in: nothing to send.
    m_notices.clear();
    m_page->resetPage();
    m_page->setDevice(m_a);
    m_page->saveCCSetup();
    QVERIFY(settled());
    // Only the Set path is looked for, so reads started by the choice of device do not disturb the
    // check.
    QVERIFY(!paths(requests()).contains(SceneSetupDevsimTest::configSetPath));
    QVERIFY(m_notices.isEmpty());
}

void tst_ktSceneSetupDevsim::cameraPickerAndAllOn()
{
    ktSceneChannelModel *channels = m_page->channelModel();
    const QString ch = text(1573);
    // Group 1's picker: its members checked, the free channels whose own
    // counting is off unchecked; group 3's member and counting channels not.
    emit m_page->groupDelegate()->groupAddCamera(0);
    // The signal stands for the click on the group's camera button. The pop-up is checked without
    // a wait, so it has to open within the emit.
    ktScenePopupWidget *popup = m_page->cameraPopup();
    QVERIFY(popup->isVisible());
    QStringList offered;
    QStringList checked;
    for (QCheckBox *box : popup->itemBoxes()) {
        offered << box->text();
        if (box->isChecked())
            checked << box->text();
    }
    // Channels 1 to 3 are members, and 8 to 10 are free with their own counting off. Channel 4
    // belongs to group 3 and 5 to 7 count on their own, so those four are left out.
    QCOMPARE(offered, (QStringList{ch + "1", ch + "2", ch + "3", ch + "8", ch + "9", ch + "10"}));
    QCOMPARE(checked, (QStringList{ch + "1", ch + "2", ch + "3"}));
    // Ticking channel 8 puts it into group 1 and greys its switch.
    QCOMPARE(channels->index(7, 1).data(ktSceneChannelModel::UsableRole).toBool(), true);
    // Box 3 is the fourth one offered, channel 8, whose row in the table is 7.
    popup->itemBoxes().at(3)->click();
    QCOMPARE(channels->index(7, 1).data(ktSceneChannelModel::UsableRole).toBool(), false);
    // The configuration stores the group from 0, so group 1 is 0.
    QCOMPARE(channels->m_configMap.value("CH8").value("channel_group").toInt(), 0);
    popup->hide();

    // All on from the header: the free channels 9 and 10 switch on, the
    // grouped ones stay off.
    m_page->channelHeader()->enableAction()->trigger();
    QStringList on;
    for (int row = 0; row < channels->rowCount(); ++row) {
        if (channels->index(row, 1).data(ktSceneChannelModel::ValueRole).toBool())
            on << channels->entryKey(row);
    }
    // CH5 to CH7 were on from the start and CH9 and CH10 are new. CH8 would have been switched on
    // too had it not just joined group 1.
    QCOMPARE(on, (QStringList{"CH5", "CH6", "CH7", "CH9", "CH10"}));

    // The recorder takes it: channel 8 counts in group 1 now.
    QTest::mouseClick(m_page->form().m_btnApply, Qt::LeftButton);
    QVERIFY(waitForNotice(text(225)));
    // Read from the recorder and not from the model, so this shows that the edits were sent and
    // taken.
    const QJsonObject held = configState().value("config").toObject().value("channel_info").toObject();
    QCOMPARE(held.value("CH8").toObject().value("channel_group").toInt(), 0);
    QCOMPARE(held.value("CH8").toObject().value("channel_switch").toBool(), false);
    QCOMPARE(held.value("CH10").toObject().value("channel_switch").toBool(), true);
}

// Group2 is row 1, with the start in column 4 and the end in column 5. The model accepts an end
// before the start; the pair is judged at Apply.
void tst_ktSceneSetupDevsim::refusedHoursSendNothing()
{
    ktSceneGroupModel *groups = m_page->groupModel();
    const int setsBefore = configState().value("sets").toInt();
    QVERIFY(groups->setData(groups->index(1, 4), QStringLiteral("09:00:00"), ktSceneGroupModel::ValueRole));
    QVERIFY(groups->setData(groups->index(1, 5), QStringLiteral("08:00:00"), ktSceneGroupModel::ValueRole));
    QTest::mouseClick(m_page->form().m_btnApply, Qt::LeftButton);
    // Compared straight after the click, so the refusal must come from the page itself with no
    // answer from the recorder.
    QCOMPARE(m_notices, QStringList{text(484)});
    QVERIFY(settled());
    // Looked at only after the queue is idle, as a Set still on its way would be missed otherwise.
    QVERIFY(!paths(requests()).contains(SceneSetupDevsimTest::configSetPath));
    QCOMPARE(configState().value("sets").toInt(), setsBefore);

    // Equal times pass.
    m_notices.clear();
    // The boundary: 09:00:00 to 09:00:00 is accepted, where 09:00:00 to 08:00:00 was not.
    QVERIFY(groups->setData(groups->index(1, 5), QStringLiteral("09:00:00"), ktSceneGroupModel::ValueRole));
    QTest::mouseClick(m_page->form().m_btnApply, Qt::LeftButton);
    QVERIFY(waitForNotice(text(225)));
    const QJsonObject group2 =
        configState().value("config").toObject().value("group_info").toObject().value("Group2").toObject();
    QCOMPARE(group2.value("start_time").toString(), QStringLiteral("09:00:00"));
    QCOMPARE(group2.value("end_time").toString(), QStringLiteral("09:00:00"));
}

// Values on both sides of the range 1 to 65535. The refused rows leave the recorder as it was; the
// accepted ones stay in it, so later tests find Group2 at 65535 and CH6 at 1.
void tst_ktSceneSetupDevsim::capacityOutOfRangeIsRefusedAtApply_data()
{
    QTest::addColumn<bool>("group"); // the group table, else the channel table
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("refused");
    QTest::newRow("channel 0") << false << 5 << "0" << true;
    QTest::newRow("channel 65536") << false << 5 << "65536" << true;
    QTest::newRow("group 99999") << true << 1 << "99999" << true;
    QTest::newRow("group 65535, the highest") << true << 1 << "65535" << false;
    QTest::newRow("channel 1, the lowest") << false << 5 << "1" << false;
}

// The operator types a capacity into its cell: the box keeps it as typed
// and Apply refuses one outside 1 to 65535 with a notice naming the range;
// the recorder is sent nothing and keeps its capacity.
void tst_ktSceneSetupDevsim::capacityOutOfRangeIsRefusedAtApply()
{
    QFETCH(bool, group);
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    // The three names lead to the value in the configuration, for example group_info, Group2,
    // group_capacity for row 1 of the groups.
    const QString info = group ? QStringLiteral("group_info") : QStringLiteral("channel_info");
    const QString key = group ? QStringLiteral("Group%1").arg(row + 1) : QStringLiteral("CH%1").arg(row + 1);
    const QString field = group ? QStringLiteral("group_capacity") : QStringLiteral("channel_capacity");
    // Asks the recorder anew at each call. A wrong name on the way would give 0, which is why the
    // starting value is checked to be at least 1.
    const auto held = [&] {
        return configState().value("config").toObject().value(info).toObject().value(key).toObject().value(field).toInt();
    };
    const int before = held();
    QVERIFY(before >= 1);
    const int setsBefore = configState().value("sets").toInt();

    // The casts give both branches the common base class, without which the conditional has no
    // single type.
    QAbstractItemModel *model = group ? static_cast<QAbstractItemModel *>(m_page->groupModel())
                                      : static_cast<QAbstractItemModel *>(m_page->channelModel());
    QTableView *view = group ? m_page->form().m_tableViewGroup : m_page->form().m_tableViewChannel;
    // Capacity is column 3 in the group table and column 2 in the channel table. The editor is
    // persistent, so it exists without the cell being opened.
    auto *capacity = qobject_cast<QSpinBox *>(view->indexWidget(model->index(row, group ? 3 : 2)));
    QVERIFY(capacity != nullptr);
    capacity->setFocus();
    // Selected so that the keys replace the old number instead of being added to it.
    capacity->selectAll();
    QTest::keyClicks(capacity, typed);
    // A spin box rejects keys that would leave its range, so keeping "65536" or "99999" shows that
    // the box itself allows more than Apply does.
    QCOMPARE(capacity->text(), typed);
    QAbstractItemDelegate *delegate = group ? static_cast<QAbstractItemDelegate *>(m_page->groupDelegate())
                                            : static_cast<QAbstractItemDelegate *>(m_page->channelDelegate());
    // Stands for the operator leaving the cell: the value goes to the model, and the box must not
    // be corrected on the way.
    emit delegate->commitData(capacity);
    QCOMPARE(capacity->text(), typed);

    QTest::mouseClick(m_page->form().m_btnApply, Qt::LeftButton);
    if (refused) {
        // The pattern is filled with the name of the field and both limits in one call.
        QCOMPARE(m_notices, QStringList{text(2000).arg(text(1672), "1", "65535")});
        QVERIFY(settled());
        QVERIFY(!paths(requests()).contains(SceneSetupDevsimTest::configSetPath));
        QCOMPARE(configState().value("sets").toInt(), setsBefore);
        QCOMPARE(held(), before);
        // The refused number stays in the box for the operator to correct.
        QCOMPARE(capacity->text(), typed);
    } else {
        QVERIFY(waitForNotice(text(225)));
        QCOMPARE(held(), typed.toInt());
    }
}

void tst_ktSceneSetupDevsim::alarmPopupAndApply()
{
    // Read now, because earlier tests have changed the recorder; the expected Set is built from
    // it.
    const QJsonObject before = configState().value("config").toObject();
    const QString unit = text(1587);
    QString title;
    // Lets the timer act a single time, and shows afterwards that the pop-up did appear.
    bool edited = false;
    // The real frame: the pop-up is set and closed by its title bar.
    QTimer operatorHand;
    // The pop-up is modal and the emit below returns only once it is closed. The operator's part
    // therefore has to run from a timer inside the pop-up's own event loop.
    operatorHand.setInterval(10);
    connect(&operatorHand, &QTimer::timeout, this, [&] {
        // Until the pop-up is up the casts give null and the tick does nothing; the next one looks
        // again 10 ms later.
        auto *frame = qobject_cast<Dialog_Base *>(QApplication::activeModalWidget());
        auto *alarm = frame != nullptr ? qobject_cast<ktSceneAlarmWidget *>(frame->content()) : nullptr;
        if (alarm == nullptr || edited)
            return;
        edited = true;
        title = frame->titleBar()->title();
        // The entries read as number plus unit, while the model and the recorder hold the bare
        // "40".
        alarm->buzzerCombo()->setCurrentText("40" + unit);
        alarm->latchTimeCombo()->setCurrentText("20" + unit);
        QTest::mouseClick(alarm->alarmOutButton(), Qt::LeftButton);
        for (QCheckBox *box : alarm->outputPopup()->itemBoxes())
            box->click();
        alarm->outputPopup()->hide();
        // Closing by the title bar has to write the row as well, so nothing else is pressed to
        // confirm.
        emit frame->titleBar()->closeRequest();
    });
    operatorHand.start();
    // Row 3 is CH4, and its title must count from 1. This call blocks until the timer has closed
    // the pop-up.
    emit m_page->channelDelegate()->channelCCAlarmSig(3);
    operatorHand.stop();
    QVERIFY(edited);
    QCOMPARE(title, text(1573) + QStringLiteral("4"));
    const QModelIndex alarmCell = m_page->channelModel()->index(3, 4);
    QCOMPARE(alarmCell.data(ktSceneChannelModel::ValueRole).toString(), QStringLiteral("40"));
    QCOMPARE(alarmCell.data(ktSceneChannelModel::LatchTimeRole).toString(), QStringLiteral("20"));
    QCOMPARE(alarmCell.data(ktSceneChannelModel::SelectedOutputsRole).toStringList().size(), 2);

    // And a capacity through its spin box.
    auto *capacity = qobject_cast<QSpinBox *>(
        m_page->form().m_tableViewChannel->indexWidget(m_page->channelModel()->index(5, 2)));
    QVERIFY(capacity != nullptr);
    // Differs from the 1 that the capacity test left in CH6, so an edit that went missing would
    // show.
    capacity->setValue(3);
    emit m_page->channelDelegate()->commitData(capacity);

    // Apply sends exactly what was read with these edits, and the recorder holds it.
    QJsonObject expected = before;
    // JSON objects are values and value() returns a copy, so each changed level has to be inserted
    // back into the one above it.
    QJsonObject channelInfo = expected.value("channel_info").toObject();
    QJsonObject ch4 = channelInfo.value("CH4").toObject();
    ch4.insert("chn_buzzer", "40");
    ch4.insert("chn_latch_time", "20");
    ch4.insert("chn_alarm_out", QJsonArray{"Local->1", "CH2->1"});
    channelInfo.insert("CH4", ch4);
    QJsonObject ch6 = channelInfo.value("CH6").toObject();
    ch6.insert("channel_capacity", 3);
    channelInfo.insert("CH6", ch6);
    expected.insert("channel_info", channelInfo);
    QTest::mouseClick(m_page->form().m_btnApply, Qt::LeftButton);
    QVERIFY(waitForNotice(text(225)));
    const QJsonArray sent = requests();
    // Exactly one configuration request: Apply sends its Set and does not read the configuration
    // again.
    QCOMPARE(paths(sent), QStringList{SceneSetupDevsimTest::configSetPath});
    QJsonObject sentData = sent.first().toObject().value("data").toObject();
    // The outputs in the order the operator ticked them; the device holds a set.
    QJsonObject sentCh4 = sentData.value("channel_info").toObject().value("CH4").toObject();
    QStringList outputs;
    for (const QJsonValue &output : sentCh4.value("chn_alarm_out").toArray())
        outputs << output.toString();
    // Sorted because the order of ticking carries no meaning; the list is then put in the expected
    // order so that the whole objects can be compared.
    outputs.sort();
    QCOMPARE(outputs, (QStringList{"CH2->1", "Local->1"}));
    sentCh4.insert("chn_alarm_out", QJsonArray{"Local->1", "CH2->1"});
    QJsonObject sentChannels = sentData.value("channel_info").toObject();
    sentChannels.insert("CH4", sentCh4);
    sentData.insert("channel_info", sentChannels);
    // Compares every field, so a value that is altered, dropped or added on the way through the
    // page fails here.
    QCOMPARE(sentData, expected);
    const QJsonObject state = configState();
    // Against the data as sent, before the outputs were put in order.
    QCOMPARE(state.value("last_set").toObject(), sent.first().toObject().value("data").toObject());
    QCOMPARE(state.value("config").toObject().value("channel_info").toObject().value("CH6").toObject().value("channel_capacity").toInt(), 3);
    // The live counters must follow the new capacity too. They number channels from 0, so ChnId 5
    // is CH6.
    const QJsonObject counters = m_devsim.control({{"cmd", "occupancy"}, {"device", "a"}});
    for (const QJsonValue &channel : counters.value("channels").toArray()) {
        if (channel.toObject().value("ChnId").toInt() == 5)
            QCOMPARE(channel.toObject().value("Capacity").toInt(), 3);
    }
}

void tst_ktSceneSetupDevsim::refusedSet()
{
    // The HTTP status is 200 and the refusal is in the body, so the page has to read the result
    // and not just the status. cleanup() removes the script.
    QVERIFY(m_devsim.scriptHttp(QStringLiteral("a"), SceneSetupDevsimTest::configSetPath, 200,
                                QJsonObject{{"result", "failed"}, {"reason", "busy"}}));
    QTest::mouseClick(m_page->form().m_btnApply, Qt::LeftButton);
    QVERIFY(waitForNotice(text(1171)));
    // The whole list is compared: one failure notice and no notice of success beside it.
    QCOMPARE(m_notices, QStringList{text(1171)});
    // The page keeps its edits and may try again.
    QVERIFY(m_page->form().m_btnApply->isEnabled());
    QCOMPARE(m_page->channelModel()->rowCount(), 10);
}

void tst_ktSceneSetupDevsim::advertisingReachesTheLivePage()
{
    // Shortens the advertising second to 10, so 3 seconds give an interval of 30. The setting is
    // static and reaches past this window.
    ktSceneAdvertising::setSecondLength(10);
    const ktSceneSetup::Form &form = m_page->form();
    ktSceneAdvertising *advertising = m_window->groupChannelPage()->advertising();
    // A click inverts the box. Both were off, from "on" false and "stretch" true, so both end up
    // checked.
    form.m_chkADvertiseMode->click();
    form.m_chkKeepAspectRatic->click();
    form.m_sboxTime->setValue(3);
    // At once, before Apply.
    QVERIFY(advertising->keepsAspect());
    QCOMPARE(advertising->rotationInterval(), 30);
    QVERIFY(!paths(requests()).contains(SceneSetupDevsimTest::configSetPath));

    QTest::mouseClick(form.m_btnApply, Qt::LeftButton);
    QVERIFY(waitForNotice(text(225)));
    const QJsonObject held = configState().value("config").toObject();
    QCOMPARE(held.value("adSwitch"), QJsonValue(true));
    // The field is the reverse of the box: keeping the aspect ratio is held as false. Comparing
    // JSON values also catches a missing field, which a conversion to bool would read as false.
    QCOMPARE(held.value("ad_displayMode"), QJsonValue(false));
    QCOMPARE(held.value("ad_seqTime"), QJsonValue(3));

    // Chosen again, the page shows what the recorder holds.
    choose();
    QVERIFY(form.m_chkADvertiseMode->isChecked());
    QVERIFY(form.m_chkKeepAspectRatic->isChecked());
    QCOMPARE(form.m_sboxTime->value(), 3);
    QCOMPARE(advertising->rotationInterval(), 30);
    // The static length outlives this test, so it is set to 1000 again.
    ktSceneAdvertising::setSecondLength(1000);
}

// The class with Q_OBJECT is declared in a source file, so its moc file is included below to
// supply the meta-object code.
QTEST_MAIN(tst_ktSceneSetupDevsim)
#include "tst_ktscenesetupdevsim.moc"
