// The occupancy live page against a simulated AI recorder that counts
// occupancy, its replies routed as the occupancy window routes them: a
// crossing the recorder pushes reaches the channel's band and the counter
// panel, capacity turns the panel red, clearing one group or all channels
// empties the recorder's counters, and a moved map marker reaches the
// recorder's map in reference coordinates (a map without a reference size
// keeps its positions as they are).
#include "ai/occupancy/ktaiscenescreen.h"
#include "ai/occupancy/ktscenegroupchannel.h"
#include "ai/occupancy/ktscenegroupemap.h"
#include "ai/occupancy/ktscenepreview.h"
#include "ai/occupancy/scenerequests.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"

#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <vector>

#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

namespace SceneLiveDevsimTest {

// Used both for the simulated recorder's user and for the session's login, so the two have to stay
// the same value.
const char password[] = "Live#2057";
// An upper limit, not a delay: each wait returns as soon as its condition holds.
const int waitMs = TestTimeScale::ms(20000);
const qulonglong deviceId = 4057;

// Six of the recorder's eight channels count occupancy, so the page has to leave out channels 6
// and 7. Each counting channel holds 20, which makes the expected free places easy to derive: 3
// entered leaves 17.
QJsonObject recorder()
{
    QJsonArray channels;
    for (int channel = 0; channel < 6; ++channel)
        channels.append(QJsonObject{{"channel", channel}, {"object", channel == 5 ? "Vehicle" : "Person"},
                                    {"capacity", 20}});
    // A zero reference size, so channel 1 is expected on the map at exactly (50, 60).
    const QJsonObject noReference{{"width", 0}, {"height", 0},
                                  {"positions", QJsonArray{QJsonObject{{"channel", 1}, {"x", 50}, {"y", 60}}}}};
    // Twice the displayed size in each direction, so the stored point (320, 180) is expected on
    // screen at (160, 90).
    const QJsonObject racks{{"width", 640}, {"height", 360},
                            {"positions", QJsonArray{QJsonObject{{"channel", 3}, {"x", 320}, {"y", 180}},
                                                     QJsonObject{{"channel", 4}, {"x", 100}, {"y", 40}}}}};
    // The group without channels is there to be left out of the page's combo box. The box then has
    // two entries, and index 1 means group id 2, not id 1.
    const QJsonArray groups{
        QJsonObject{{"id", 0}, {"name", "Goods in"}, {"channels", QJsonArray{0, 1, 2}}, {"map", noReference}},
        QJsonObject{{"id", 1}, {"name", "Mezzanine"}, {"channels", QJsonArray{}}},
        QJsonObject{{"id", 2}, {"name", "Racks"}, {"channels", QJsonArray{3, 4}}, {"map", racks}}};
    return QJsonObject{{"id", "a"},
                       {"name", "Recorder A"},
                       {"class", "nvr"},
                       {"channels", 8},
                       {"users", QJsonArray{DevsimProcess::user("admin", password)}},
                       // Pushed counts travel on the face report channel, opened
                       // only for a device with face ability.
                       {"device_info", QJsonObject{{"support_face_config", true}}},
                       {"occupancy", QJsonObject{{"channels", channels}, {"groups", groups}}}};
}

} // namespace SceneLiveDevsimTest

// One login and one simulator serve the whole run, while init() builds a new page for each test
// and each data row. Counters live in the recorder and outlast the page, so cleanup() has to clear
// them, or one test's crossings would show up in the next.
class tst_ktSceneGroupChannelDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void pushedCrossingReachesBandAndPanel();
    void clearingEmptiesTheRecordersCounters();
    void channelTabShowsChannelCountersAfterTheGroupTab();
    void panelKeepsItsWidthAsCountsChange();
    void movedMarkerReachesTheRecordersMap_data();
    void movedMarkerReachesTheRecordersMap();

private:
    void poll();
    bool settled();
    QJsonObject occupancy();
    QString labelText(const char *name) const;
    ktScenePreview *cellOf(ktAISceneScreen *screen, int channel) const;
    void showMap(int comboItem);

    // Declared first and so destroyed last, after the members that may still use the database
    // files in it.
    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    DevsimProcess m_devsim;
    // Owned by the test: created in initTestCase() and deleted in cleanupTestCase().
    DeviceIteminfo *m_session = nullptr;
    // Owns the channels whose raw pointers the page receives, so they have to outlive each page.
    std::vector<std::unique_ptr<ktChannelData>> m_channels;
    std::unique_ptr<ktSceneGroupChannel> m_page;
    // Both counters go up after the page has taken the reply, so a wait on them also guarantees
    // that the page is up to date.
    int m_realTimeReplies = 0;
    int m_mapReplies = 0;
};

void tst_ktSceneGroupChannelDevsim::initTestCase()
{
    using namespace SceneLiveDevsimTest;
    QVERIFY(m_dir.isValid());
    qRegisterMetaType<DeviceIteminfo *>();
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    for (const char *name : {"base", "Local", "Alarm"})
        QVERIFY(BaseQueries::startFromTemplate(QLatin1String(name),
                                               m_dir.filePath(QLatin1String(name) + QStringLiteral(".db"))));
    QVERIFY(QDir().mkpath(LocalConfig::instance()->faceCacheDir));
    deviceLoginMode = 0;
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    DeviceSessionServices::install();
    // The simulator has to be running before the session is filled in, because its port is asked
    // for below.
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{recorder()}}}), qPrintable(m_devsim.errorText()));

    m_session = new DeviceIteminfo(true, nullptr);
    m_session->ID = deviceId;
    m_session->Name = QStringLiteral("Recorder A");
    m_session->ChannelNum = 8;
    m_session->Address = QStringLiteral("127.0.0.1");
    m_session->Port = static_cast<quint16>(m_devsim.devicePort(QStringLiteral("a")));
    m_session->User = QStringLiteral("admin");
    m_session->Password = QString::fromLatin1(password);
    m_session->login(0, 1, QString());
    // Being online is not enough. Requests need the HTTP object, and pushed counts need the face
    // alarm session, so a test started before both exist could miss its crossing.
    QVERIFY(QTest::qWaitFor([this] { return m_session->isOnline() && m_session->m_httpObj != nullptr
                                            && m_session->m_IsHttps == 0 && m_session->m_FaceAlarmSession != nullptr; },
                            waitMs));
    for (int number = 0; number < 8; ++number) {
        auto channel = std::make_unique<ktChannelData>();
        channel->m_deviceId = deviceId;
        channel->m_channelNo = qulonglong(number);
        m_channels.push_back(std::move(channel));
    }
}

void tst_ktSceneGroupChannelDevsim::init()
{
    // Happens before the page exists, so the page can learn of these 2 entries only by asking for
    // the counts. Channel 3 belongs to group 2, which gives the clearing test something to clear.
    m_devsim.control({{"cmd", "occupancy_cross"}, {"device", "a"}, {"channel", 3}, {"enter", 2}, {"exit", 1}});
    m_realTimeReplies = 0;
    m_mapReplies = 0;
    m_page = std::make_unique<ktSceneGroupChannel>();
    // Filters by device id and hands out plain pointers; ownership stays with m_channels.
    m_page->setChannelSource([this](qulonglong id) {
        QList<ktChannelData *> list;
        for (const auto &channel : m_channels) {
            if (channel->m_deviceId == id)
                list << channel.get();
        }
        return list;
    });
    // As the occupancy window routes them.
    connect(m_session, &DeviceIteminfo::sendHttpObjSigAISceneCC, m_page.get(), [this](int index, QJsonObject obj, int) {
        if (index == SceneRequests::RealTime) {
            m_page->applyRealTimeReply(obj, true);
            // Raised after the reply is applied; the other way round, a wait could end before the
            // labels change.
            ++m_realTimeReplies;
        } else if (index == SceneRequests::MapGet && !obj.isEmpty()) {
            m_page->analyseGroupEmapCCScenario(obj);
            ++m_mapReplies;
        }
    });
    m_page->resize(1000, 700);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    // Comes after the connection, so that no reply to a request made from here on is missed.
    m_page->setDevice(m_session);
    QCOMPARE(m_page->device(), m_session);
    poll();
}

void tst_ktSceneGroupChannelDevsim::cleanup()
{
    // The page goes first, so that replies still under way have no receiver; the session is then
    // left to finish its requests.
    m_page.reset();
    QVERIFY(settled());
    // Emptied once nothing is pending, otherwise a late request of this test would land in the
    // next test's log.
    m_devsim.control({{"cmd", "ai_requests"}, {"device", "a"}, {"clear", true}});
    // Every test starts from cleared counters.
    SceneRequests::post(m_session, SceneRequests::clear(SceneRequests::ClearType::AllChannels));
    SceneRequests::post(m_session, SceneRequests::clear(SceneRequests::ClearType::AllGroups));
    // The clears have to be finished before the next init() sends its crossing, or they could wipe
    // out the count that the test starts from.
    QVERIFY(settled());
}

void tst_ktSceneGroupChannelDevsim::cleanupTestCase()
{
    // Still null if initTestCase() failed before creating the session.
    if (m_session != nullptr) {
        m_session->logout(false);
        delete m_session;
    }
    m_channels.clear();
    m_locator.reset();
    // The databases are closed after the session and the locator are gone, in the reverse of the
    // order in which they were set up.
    for (const char *name : {"Alarm", "Local", "base"})
        DataBaseWrap::closeDataBase(QLatin1String(name));
}

void tst_ktSceneGroupChannelDevsim::poll()
{
    // Taken before posting, so that earlier replies do not satisfy the wait.
    const int before = m_realTimeReplies;
    QVERIFY(SceneRequests::post(m_session, SceneRequests::realTime()));
    QTRY_VERIFY_WITH_TIMEOUT(m_realTimeReplies > before, SceneLiveDevsimTest::waitMs);
}

// Waits until the session has no request pending, and returns false on timeout. Without an HTTP
// object nothing can be pending, which counts as settled.
bool tst_ktSceneGroupChannelDevsim::settled()
{
    return QTest::qWaitFor([this] { return m_session->m_httpObj == nullptr || m_session->m_httpObj->pendingCount() == 0; },
                           SceneLiveDevsimTest::waitMs);
}

// Asks the simulator directly, past the page, so a test can tell what the recorder holds from what
// the page shows.
QJsonObject tst_ktSceneGroupChannelDevsim::occupancy()
{
    return m_devsim.control({{"cmd", "occupancy"}, {"device", "a"}});
}

// A missing label gives an empty string, so a comparison with the expected text fails instead of
// crashing.
QString tst_ktSceneGroupChannelDevsim::labelText(const char *name) const
{
    auto *label = m_page->findChild<QLabel *>(QLatin1String(name));
    return label != nullptr ? label->text() : QString();
}

// Takes the channel number counted from 0 and returns null when no cell shows that channel.
ktScenePreview *tst_ktSceneGroupChannelDevsim::cellOf(ktAISceneScreen *screen, int channel) const
{
    for (ktScenePreview *cell : screen->cells()) {
        if (cell->channel() != nullptr && int(cell->channel()->channelNo()) == channel)
            return cell;
    }
    return nullptr;
}

void tst_ktSceneGroupChannelDevsim::showMap(int comboItem)
{
    m_page->setMode(1);
    m_page->findChild<QComboBox *>("m_pComGroup")->setCurrentIndex(comboItem);
    // Several buttons may share this object name, so the right one is picked by its text in the
    // loaded language.
    for (QToolButton *button : m_page->findChildren<QToolButton *>("streamBtn")) {
        if (button->text() == LanguageTable::text(1652))
            QTest::mouseClick(button, Qt::LeftButton);
    }
}

void tst_ktSceneGroupChannelDevsim::pushedCrossingReachesBandAndPanel()
{
    ktAISceneScreen *screen = m_page->channelScreen();
    QCOMPARE(screen->channels().size(), 6);
    QVERIFY(cellOf(screen, 3) != nullptr);
    QCOMPARE(cellOf(screen, 3)->overlay()->record().entered, 2);

    const QJsonObject pushed =
        m_devsim.control({{"cmd", "occupancy_cross"}, {"device", "a"}, {"channel", 2}, {"enter", 3}});
    // Stops here with the simulator's answer printed if nothing was sent, instead of running into
    // the timeout below.
    QVERIFY2(pushed.value("sent").toInt() > 0, QJsonDocument(pushed).toJson().constData());
    // There is no poll() in between: the test relies on the push to bring the count.
    QTRY_COMPARE_WITH_TIMEOUT(cellOf(screen, 2)->overlay()->record().entered, 3, SceneLiveDevsimTest::waitMs);
    QCOMPARE(labelText("m_pIntEnter"), QString("3"));
    // The panel follows the channel that was just crossed: capacity 20 less 3 entered leaves 17.
    QCOMPARE(labelText("m_pIntAvailable"), QString("17"));
    // Captions count from 1, so channel 2 is shown as 3.
    QCOMPARE(labelText("m_pLabCh"), LanguageTable::text(1573) + "3");
    // The other cells keep their counts.
    QCOMPARE(cellOf(screen, 3)->overlay()->record().entered, 2);

    // Channel 0 fills up: the panel turns red and asks to wait.
    m_devsim.control({{"cmd", "occupancy_cross"}, {"device", "a"}, {"channel", 0}, {"enter", 20}});
    QTRY_COMPARE_WITH_TIMEOUT(labelText("m_pIntAvailable"), QString("0"), SceneLiveDevsimTest::waitMs);
    QCOMPARE(labelText("m_pLabPlease"), LanguageTable::text(1655));
    QVERIFY(m_page->findChild<QLabel *>("m_pIntAvailable")->styleSheet().contains("color:red"));
}

void tst_ktSceneGroupChannelDevsim::clearingEmptiesTheRecordersCounters()
{
    // Channel 0 is in group 0, whose count of 4 has to survive when group 2 is cleared.
    m_devsim.control({{"cmd", "occupancy_cross"}, {"device", "a"}, {"channel", 0}, {"enter", 4}});
    m_page->setMode(1);
    auto *combo = m_page->findChild<QComboBox *>("m_pComGroup");
    QCOMPARE(combo->count(), 2);
    combo->setCurrentIndex(1);
    QCOMPARE(m_page->currentGroupId(), qint64(2));

    const int before = m_realTimeReplies;
    QTest::mouseClick(m_page->findChild<QToolButton *>("m_pBtnClearOne"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_realTimeReplies > before, SceneLiveDevsimTest::waitMs);
    QJsonObject counters = occupancy();
    for (const QJsonValue &value : counters.value("groups").toArray()) {
        const QJsonObject group = value.toObject();
        const int id = group.value("GroupId").toInt();
        // Group 2 held the 2 entries from init() and is now at 0, while group 0 keeps its 4.
        QCOMPARE(group.value("EnterCnt").toInt(), id == 0 ? 4 : 0);
    }
    poll();
    QCOMPARE(labelText("m_pIntEnter"), QString("0"));
    QCOMPARE(cellOf(m_page->groupScreen(), 3)->overlay()->record().entered, 0);

    // The same page clears channels instead of groups once it is back in channel mode.
    m_page->setMode(0);
    const int again = m_realTimeReplies;
    QTest::mouseClick(m_page->findChild<QToolButton *>("m_pBtnClearAll"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(m_realTimeReplies > again, SceneLiveDevsimTest::waitMs);
    counters = occupancy();
    for (const QJsonValue &value : counters.value("channels").toArray())
        QCOMPARE(value.toObject().value("EnterCnt").toInt(), 0);
    poll();
    QCOMPARE(cellOf(m_page->channelScreen(), 0)->overlay()->record().entered, 0);
}

// Back on the channel tab, before any new reply, the panel names and counts
// the first channel again, not the group shown last.
void tst_ktSceneGroupChannelDevsim::channelTabShowsChannelCountersAfterTheGroupTab()
{
    m_devsim.control({{"cmd", "occupancy_cross"}, {"device", "a"}, {"channel", 0}, {"enter", 5}});
    poll();
    const QString channelCaption = LanguageTable::text(1573) + "1";
    QCOMPARE(labelText("m_pLabCh"), channelCaption);
    // Remembered as shown, since the check is that the panel returns to the same value.
    const QString channelEntered = labelText("m_pIntEnter");

    m_page->setMode(1);
    m_page->findChild<QComboBox *>("m_pComGroup")->setCurrentIndex(1);
    QVERIFY(labelText("m_pLabCh").startsWith(LanguageTable::text(1648)));

    m_page->setMode(0);
    QCOMPARE(labelText("m_pLabCh"), channelCaption);
    QCOMPARE(labelText("m_pIntEnter"), channelEntered);
}

// Counts that grow by digits, and the prompt that turns to "wait" when the
// first channel fills up, leave the panel's width, and so the cells', as
// they were.
void tst_ktSceneGroupChannelDevsim::panelKeepsItsWidthAsCountsChange()
{
    // The widths are measured with counts already shown, so that the first fill does not pass for
    // a change.
    poll();
    QWidget *panel = m_page->findChild<QWidget *>("m_pWidDisplay");
    QVERIFY(panel != nullptr);
    const int panelWidth = panel->width();
    const int screenWidth = m_page->channelScreen()->width();
    const QString promptBefore = labelText("m_pLabPlease");

    m_devsim.control({{"cmd", "occupancy_cross"}, {"device", "a"}, {"channel", 0}, {"enter", 1234}});
    poll();
    // Far more people than the capacity of 20: the free places stop at 0 and do not become
    // negative.
    QCOMPARE(labelText("m_pIntAvailable"), QString("0"));
    QVERIFY(labelText("m_pLabPlease") != promptBefore);
    // Qt posts layout changes as events, so without this a change of width could go unnoticed.
    QCoreApplication::processEvents();
    QCOMPARE(panel->width(), panelWidth);
    QCOMPARE(m_page->channelScreen()->width(), screenWidth);
}

void tst_ktSceneGroupChannelDevsim::movedMarkerReachesTheRecordersMap_data()
{
    QTest::addColumn<int>("comboItem");
    QTest::addColumn<int>("channel");
    QTest::addColumn<double>("shownX");
    QTest::addColumn<double>("shownY");
    QTest::addColumn<int>("sentX"); // for the marker moved to (100.6, 50.3)
    QTest::addColumn<int>("sentY");
    QTest::addColumn<int>("refWidth");
    // Reference 640 against a display of 320 gives a factor of 2. The marker's fractions are
    // dropped before scaling: 100.6 becomes 100 and is sent as 200, whereas scaling first would
    // give 201.
    QTest::newRow("reference twice the display") << 1 << 3 << 160.0 << 90.0 << 200 << 100 << 640;
    // The position is sent unscaled, cut to (100, 50), and the display width of 320 goes out as
    // the reference in place of the stored 0.
    QTest::newRow("no reference size") << 0 << 1 << 50.0 << 60.0 << 100 << 50 << 320;
}

void tst_ktSceneGroupChannelDevsim::movedMarkerReachesTheRecordersMap()
{
    QFETCH(int, comboItem);
    QFETCH(int, channel);
    QFETCH(double, shownX);
    QFETCH(double, shownY);
    QFETCH(int, sentX);
    QFETCH(int, sentY);
    QFETCH(int, refWidth);

    showMap(comboItem);
    // The markers come from the map reply, so they cannot be looked up before it is applied.
    QTRY_VERIFY_WITH_TIMEOUT(m_mapReplies > 0, SceneLiveDevsimTest::waitMs);
    QVERIFY(m_page->groupEmap()->isMapEnabled());
    ktSceneSingleEmap *holder = m_page->emapHolder();
    ktEditSceneObject *spot = nullptr;
    for (ktEditSceneObject *candidate : holder->hotSpots) {
        if (candidate->chnId == channel)
            spot = candidate;
    }
    QVERIFY(spot != nullptr);
    QCOMPARE(spot->x, shownX);
    QCOMPARE(spot->y, shownY);

    // The first toggle starts editing and the second ends it and sends the map, so the marker has
    // to be moved between the two.
    m_page->groupEmap()->toggleEditMode();
    spot->x = 100.6;
    spot->y = 50.3;
    m_page->groupEmap()->toggleEditMode();
    QVERIFY(settled());
    const QJsonArray maps = occupancy().value("maps").toArray();
    QJsonObject map;
    for (const QJsonValue &value : maps) {
        if (value.toObject().value("GroupId").toInt() == int(m_page->currentGroupId()))
            map = value.toObject();
    }
    // One edit, one write. Each data row edits a different group, so the count is not raised by
    // the other row. If no map matched the group, the empty object gives 0 and fails here.
    QCOMPARE(map.value("MapSets").toInt(), 1);
    QCOMPARE(map.value("RefWidth").toInt(), refWidth);
    QJsonObject position;
    for (const QJsonValue &value : map.value("CamPos").toArray()) {
        if (value.toObject().value("ChnId").toInt() == channel)
            position = value.toObject();
    }
    QCOMPARE(position.value("XPos").toInt(), sentX);
    QCOMPARE(position.value("YPos").toInt(), sentY);
    // The picture was not replaced: none was sent, the recorder keeps its own.
    for (const QJsonValue &request : m_devsim.control({{"cmd", "ai_requests"}, {"device", "a"}}).value("requests").toArray()) {
        const QJsonObject asked = request.toObject();
        if (asked.value("path").toString().endsWith("MapConfig/Set"))
            QVERIFY(!asked.value("data").toObject().contains("MapImage"));
    }
}

// The test class is declared in this source file, so its generated meta-object code has to be
// included after it.
QTEST_MAIN(tst_ktSceneGroupChannelDevsim)
#include "tst_ktscenegroupchanneldevsim.moc"
