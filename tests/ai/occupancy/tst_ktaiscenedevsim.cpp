// The occupancy window against a simulated AI recorder that counts
// occupancy (A, with a 64-bit device id) and one that does not (B): only A is
// listed; choosing A asks for the scene set-up and the counters, then the
// configuration and the day's statistics of the counted channels; the poll
// sends while A is online only; deleting A lets go of it everywhere; the
// advertising pictures load one by one, a missing one skipped; upload and
// deletion; what offline and broken replies show; the wait dialog runs no
// loop of its own and survives nothing it should not.
#include "ai/aidevicelist.h"
#include "ai/faceidlogging.h"
#include "ai/occupancy/ktaiscene.h"
#include "ai/occupancy/ktaiscenescreen.h"
#include "ai/occupancy/ktscenegroupchannel.h"
#include "ai/occupancy/ktsceneimagewidget.h"
#include "ai/occupancy/ktscenesearch.h"
#include "ai/occupancy/ktscenesetup.h"
#include "ai/occupancy/scenerequests.h"
#include "app/devicesessionservices.h"
#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "services/ktequipmentmodel.h"
#include "storage/databasewrap.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/buttons/ktfacedevbtn.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/waitingdialog.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/notcurrentmark.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "support/basequeries.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

namespace AiSceneDevsimTest {

const char password[] = "Scene#2057";
const int waitMs = TestTimeScale::ms(20000);
const int pollMs = 50;
// Beyond the 31 bits of an item type.
const qulonglong idA = Q_UINT64_C(0x1000002A7);
const qulonglong idB = 552;

QJsonObject recorder(const char *id, const char *name, bool occupancy)
{
    QJsonObject device{{"id", id},
                       {"name", name},
                       {"class", "nvr"},
                       {"channels", 8},
                       {"users", QJsonArray{DevsimProcess::user("admin", password)}}};
    if (!occupancy)
        return device;
    QJsonArray channels;
    for (int channel = 0; channel < 6; ++channel)
        channels.append(QJsonObject{{"channel", channel}, {"object", channel == 5 ? "Vehicle" : "Person"}, {"capacity", 20}});
    const QJsonArray groups{QJsonObject{{"id", 0}, {"name", "Goods in"}, {"channels", QJsonArray{0, 1, 2}}},
                            QJsonObject{{"id", 1}, {"name", "Mezzanine"}, {"channels", QJsonArray{}}},
                            QJsonObject{{"id", 2}, {"name", "Racks"}, {"channels", QJsonArray{3, 4}}}};
    QJsonArray pictures;
    for (const char *picture : {"p1.jpg", "p2.jpg", "p3.jpg"})
        pictures.append(QJsonObject{{"name", picture}, {"text", picture}, {"width", 64}, {"height", 36}});
    device.insert("occupancy", QJsonObject{{"channels", channels}, {"groups", groups}, {"pictures", pictures}});
    return device;
}

} // namespace AiSceneDevsimTest

class tst_ktAISceneDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void listsOnlyTheScenarioRecorder();
    void tabsAndPageVisibility();
    void replyLinesMaskTheDownloadToken();
    void choosingAsksSetupCountersThenConfigAndDay();
    void pollSendsOnlyWhileOnline();
    void deletionLetsGoOfTheRecorder();
    void picturesLoadOneByOneSkippingAMissingOne();
    void uploadAndDeletion();
    void offlineImageOperationsGiveNotice();
    void brokenRepliesAndTimeOuts();
    void waitDialogRunsNoLoopOfItsOwn();
    void pictureListLimits();
    void offlineRecorderIsMarkedAndTakenOnWhenBack();

private:
    DeviceIteminfo *logIn(const char *id, const QString &name, qulonglong deviceId);
    QJsonArray requests();
    QStringList paths(const QJsonArray &requests) const;
    // Until the recorder has been asked on this path (the list is emptied as it is read).
    bool waitForRequest(const QString &path);
    void choose();
    bool settled();
    bool waitOnline(bool online);
    QString text(int id) const { return LanguageTable::text(id); }

    QString toast() const;
    QString pictureFile(const QString &name, int bytes);

    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    DevsimProcess m_devsim;
    DeviceIteminfo *m_a = nullptr;
    DeviceIteminfo *m_b = nullptr;
    std::vector<std::unique_ptr<ktChannelData>> m_channels;
    std::unique_ptr<ktAIScene> m_window;
    std::unique_ptr<QWidget> m_imageList;
    QStringList m_notices;
    QList<QStringList> m_shownImages;
    QDateTime m_now;
};

void tst_ktAISceneDevsim::initTestCase()
{
    using namespace AiSceneDevsimTest;
    QVERIFY(m_dir.isValid());
    qRegisterMetaType<DeviceIteminfo *>();
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    for (const char *name : {"base", "Local", "Alarm"})
        QVERIFY(BaseQueries::startFromTemplate(QLatin1String(name), m_dir.filePath(QLatin1String(name) + QStringLiteral(".db"))));
    QVERIFY(QDir().mkpath(LocalConfig::instance()->faceCacheDir));
    deviceLoginMode = 0;
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    QVERIFY(Model_ServiceLocator::getEquipmentModel() != nullptr);
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
    // A dropped recorder logs in again soon after it takes connections again.
    DeviceIteminfo::setTimerIntervals(TestTimeScale::ms(200), 3000, 1000);
    DeviceSessionServices::install();
    const QJsonObject config{{"devices", QJsonArray{recorder("a", "Recorder A", true), recorder("b", "Recorder B", false)}}};
    QVERIFY2(m_devsim.start(config), qPrintable(m_devsim.errorText()));
    m_a = logIn("a", QStringLiteral("Recorder A"), idA);
    m_b = logIn("b", QStringLiteral("Recorder B"), idB);
    QVERIFY(m_a != nullptr && m_b != nullptr);
    QVERIFY(m_a->support_cc_scenario);
    QVERIFY(!m_b->support_cc_scenario);
    AiDeviceList::setDeviceSource([this]() { return QList<DeviceIteminfo *>{m_b, m_a}; });
    // A's channels as the device tree holds them, for the live page's cells.
    ktChannelData::setDeviceLookup([](qulonglong id) { return AiDeviceList::deviceById(id); });
    for (int number = 0; number < 8; ++number) {
        auto channel = std::make_unique<ktChannelData>();
        channel->m_deviceId = idA;
        channel->m_channelNo = qulonglong(number);
        m_channels.push_back(std::move(channel));
    }
}

DeviceIteminfo *tst_ktAISceneDevsim::logIn(const char *id, const QString &name, qulonglong deviceId)
{
    auto *session = new DeviceIteminfo(true, nullptr);
    session->ID = deviceId;
    session->Name = name;
    session->ChannelNum = 8;
    session->Address = QStringLiteral("127.0.0.1");
    session->Port = static_cast<quint16>(m_devsim.devicePort(QLatin1String(id)));
    session->User = QStringLiteral("admin");
    session->Password = QString::fromLatin1(AiSceneDevsimTest::password);
    session->login(0, 1, QString());
    if (!QTest::qWaitFor([session] { return session->isOnline() && session->m_httpObj != nullptr && session->m_IsHttps == 0; },
                         AiSceneDevsimTest::waitMs))
        return nullptr;
    return session;
}

void tst_ktAISceneDevsim::init()
{
    QVERIFY(waitOnline(true));
    m_notices.clear();
    m_shownImages.clear();
    m_now = QDateTime::currentDateTime();
    m_a->m_httpObj->setClock([this] { return m_now; });
    m_window = std::make_unique<ktAIScene>();
    m_window->groupChannelPage()->setChannelSource([this](qulonglong deviceId) {
        QList<ktChannelData *> list;
        for (const auto &channel : m_channels) {
            if (channel->m_deviceId == deviceId)
                list << channel.get();
        }
        return list;
    });
    m_window->setNoticeSink([this](const QString &notice) { m_notices << notice; });
    m_window->setImageSink([this](QWidget *, const QMap<QString, QByteArray> &images) { m_shownImages << images.keys(); });
    m_imageList = std::make_unique<QWidget>();
    m_window->show();
    requests();
}

void tst_ktAISceneDevsim::cleanup()
{
    m_window.reset();
    m_imageList.reset();
    QVERIFY(settled());
    for (const char *path : {"/API/AI/Scenario/CC/MapConfig/Get", "/API/AI/Scenario/CC/RealTime/Get",
                             "/API/AI/Scenario/CC/Statistics/Set", "/API/AI/Scenario/CC/Config/ImageManage"})
        m_devsim.clearHttpScript("a", QLatin1String(path));
    m_devsim.control({{"cmd", "refuse"}, {"device", "a"}, {"on", false}});
}

void tst_ktAISceneDevsim::cleanupTestCase()
{
    AiDeviceList::setDeviceSource({});
    ktChannelData::setDeviceLookup(nullptr);
    for (DeviceIteminfo *session : {m_a, m_b}) {
        if (session == nullptr)
            continue;
        session->logout(false);
        delete session;
    }
    DeviceIteminfo::setTimerIntervals(3000, 3000, 1000);
    m_locator.reset();
    for (const char *name : {"Alarm", "Local", "base"})
        DataBaseWrap::closeDataBase(QLatin1String(name));
}

QJsonArray tst_ktAISceneDevsim::requests()
{
    return m_devsim.control({{"cmd", "ai_requests"}, {"device", "a"}, {"clear", true}}).value("requests").toArray();
}

QStringList tst_ktAISceneDevsim::paths(const QJsonArray &list) const
{
    QStringList result;
    for (const QJsonValue &request : list)
        result << request.toObject().value("path").toString();
    return result;
}

bool tst_ktAISceneDevsim::waitForRequest(const QString &path)
{
    return QTest::qWaitFor([this, path] { return paths(requests()).contains(path); }, AiSceneDevsimTest::waitMs);
}

// Every request of A answered (or timed out) and handled. An answer leaves
// the client's pending list before the event loop hands it on, and its
// handler may send the next request: nothing pending over a few turns of
// the loop.
bool tst_ktAISceneDevsim::settled()
{
    int idleTurns = 0;
    return QTest::qWaitFor(
        [this, &idleTurns] {
            const bool idle = m_a->m_httpObj == nullptr || m_a->m_httpObj->pendingCount() == 0;
            idleTurns = idle ? idleTurns + 1 : 0;
            return idleTurns >= 5;
        },
        AiSceneDevsimTest::waitMs);
}

bool tst_ktAISceneDevsim::waitOnline(bool online)
{
    return QTest::qWaitFor([this, online] { return (m_a->isOnline() && m_a->m_httpObj != nullptr) == online; },
                           TestTimeScale::ms(60000));
}

void tst_ktAISceneDevsim::choose()
{
    QListWidget *list = m_window->form().m_pListGroup;
    QCOMPARE(list->count(), 1);
    m_window->OnSingleClicked(list->item(0));
    QCOMPARE(m_window->currentDevice(), m_a);
    // The configuration's fill asks for the pictures last; their load ends
    // with the last one.
    QTRY_COMPARE_WITH_TIMEOUT(m_window->imageCache().size(), 3, AiSceneDevsimTest::waitMs);
    QVERIFY(settled());
}

void tst_ktAISceneDevsim::listsOnlyTheScenarioRecorder()
{
    QListWidget *list = m_window->form().m_pListGroup;
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QStringLiteral("Recorder A"));
    QCOMPARE(ktAIScene::deviceIdOf(list->item(0)), quint64(AiSceneDevsimTest::idA));
    QCOMPARE(list->item(0)->sizeHint().height(), 30);
    // A rebuild keeps the current recorder and its poll.
    m_window->OnSingleClicked(list->item(0));
    m_window->updataDevLogin();
    QCOMPARE(list->count(), 1);
    QCOMPARE(m_window->currentDevice(), m_a);
    QVERIFY(m_window->pollTimer()->isActive());
    QVERIFY(settled());
}

void tst_ktAISceneDevsim::tabsAndPageVisibility()
{
    const ktAIScene::Form &form = m_window->form();
    QCOMPARE(form.m_pListGroup->minimumWidth(), 235);
    QCOMPARE(form.stackedWidget->count(), 3);
    ktSceneGroupChannel *live = m_window->groupChannelPage();
    const auto selected = [&form] {
        QString marks;
        for (KTFaceDevBtn *button : {form.m_pBtnChannel, form.m_pBtnGroup, form.m_pBtnSearch, form.m_pBtnSetup})
            marks += button->isSelected() ? QLatin1Char('x') : QLatin1Char('-');
        return marks;
    };
    QCOMPARE(selected(), QStringLiteral("x---"));
    QCOMPARE(form.stackedWidget->currentWidget(), form.m_pGroupChanelScene);
    choose();
    m_window->setWidgetVisible(true);
    QVERIFY(live->channelScreen()->overlaysVisible());

    emit form.m_pBtnGroup->btnClicked();
    QCOMPARE(selected(), QStringLiteral("-x--"));
    QCOMPARE(form.stackedWidget->currentIndex(), 0);
    QCOMPARE(live->mode(), 1);
    emit form.m_pBtnSearch->btnClicked();
    QCOMPARE(selected(), QStringLiteral("--x-"));
    QCOMPARE(form.stackedWidget->currentWidget(), form.m_pSearchScene);
    QVERIFY(!live->channelScreen()->overlaysVisible());
    QVERIFY(!live->groupScreen()->overlaysVisible());
    // Back on the main window's page, the overlays stay hidden off the live page.
    m_window->setWidgetVisible(true);
    QVERIFY(!live->channelScreen()->overlaysVisible());
    QVERIFY(!live->groupScreen()->overlaysVisible());

    // The live page's set-up button opens the set-up tab as if clicked.
    emit live->toSetupWidget();
    QCOMPARE(selected(), QStringLiteral("---x"));
    QCOMPARE(form.stackedWidget->currentWidget(), form.m_pSetupScene);
    emit form.m_pBtnChannel->btnClicked();
    QCOMPARE(selected(), QStringLiteral("x---"));
    QCOMPARE(live->mode(), 0);
    QVERIFY(live->channelScreen()->overlaysVisible());
    // Another main-window page hides them, coming back shows them.
    m_window->setWidgetVisible(false);
    QVERIFY(!live->channelScreen()->overlaysVisible());
    m_window->setWidgetVisible(true);
    QVERIFY(live->channelScreen()->overlaysVisible());
}

namespace {

QStringList *aiSceneDevsimLines = nullptr;

void aiSceneDevsimCollect(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    if (aiSceneDevsimLines != nullptr && qstrcmp(context.category, lcFaceId().categoryName()) == 0)
        *aiSceneDevsimLines << message;
}

} // namespace

void tst_ktAISceneDevsim::replyLinesMaskTheDownloadToken()
{
    choose();
    QStringList lines;
    aiSceneDevsimLines = &lines;
    const_cast<QLoggingCategory &>(lcFaceId()).setEnabled(QtDebugMsg, true);
    const QtMessageHandler previous = qInstallMessageHandler(aiSceneDevsimCollect);
    // A real reply of the device, then one with the client's download token.
    const bool posted = SceneRequests::post(m_a, SceneRequests::configGet());
    const bool logged = QTest::qWaitFor([&lines] { return lines.size() >= 1; }, AiSceneDevsimTest::waitMs);
    m_window->recHttpResp(SceneRequests::MapSet, QJsonObject{{"result", "success"}, {"x-download-token", "Tk-9931"}}, 0);
    qInstallMessageHandler(previous);
    const_cast<QLoggingCategory &>(lcFaceId()).setEnabled(QtDebugMsg, false);
    aiSceneDevsimLines = nullptr;
    QVERIFY(posted);
    QVERIFY(logged);
    const QString all = lines.join('\n');
    QVERIFY2(all.contains("x-download-token") && all.contains("Set_CC_GroupEmap"), qPrintable(all.left(400)));
    QVERIFY2(!all.contains("Tk-9931"), qPrintable(all.left(400)));
    QVERIFY(settled());
}

void tst_ktAISceneDevsim::choosingAsksSetupCountersThenConfigAndDay()
{
    QVERIFY(!m_window->pollTimer()->isActive());
    choose();
    const QJsonArray asked = requests();
    const QStringList order = paths(asked);
    const QString cc = QStringLiteral("/API/AI/Scenario/CC/");
    QVERIFY2(order.size() >= 4, qPrintable(order.join(' ')));
    // The first two go out together on connections of their own: either may
    // arrive first. The next two each wait for one of their replies.
    QStringList first = order.mid(0, 2);
    first.sort();
    QCOMPARE(first, (QStringList{cc + "Config/Range", cc + "RealTime/Get"}));
    QStringList replies = order.mid(2, 2);
    replies.sort();
    QCOMPARE(replies, (QStringList{cc + "Config/Get", cc + "Statistics/Set"}));
    const QJsonObject day = asked.at(order.indexOf(cc + "Statistics/Set")).toObject().value("data").toObject();
    QCOMPARE(day.value("ReportType").toString(), QStringLiteral("Day"));
    QCOMPARE(day.value("Date").toString(), QDate::currentDate().toString("yyyy-MM-dd"));
    QCOMPARE(day.value("Channels").toArray(), (QJsonArray{0, 1, 2, 3, 4, 5}));
    QCOMPARE(day.value("ChnObjType").toArray(), (QJsonArray{1, 1, 1, 1, 1, 2}));
    QCOMPARE(day.value("Groups").toArray(), (QJsonArray{0, 1, 2}));
    // Then the pictures, one request each after the list.
    QCOMPARE(order.mid(4), QVector<QString>(4, cc + "Config/ImageManage").toList());

    QCOMPARE(m_window->pollTimer()->interval(), ktAIScene::PollMs);
    QVERIFY(m_window->pollTimer()->isActive());
    QCOMPARE(m_window->setupPage()->device(), m_a);
    QVERIFY(m_window->setupPage()->isFilled());
    QCOMPARE(m_window->setupPage()->rangeMap().value("group").keys(), (QStringList{"Group1", "Group2", "Group3"}));
    const ktSceneSetup::SceneMap &config = m_window->setupPage()->configMap();
    QCOMPARE(config.value("channel").value("CH4").value("channel_group").toInt(), 2);
    QCOMPARE(config.value("channel").value("CH7").value("channel_group").toInt(), -1);
    QCOMPARE(config.value("group").value("Group3").value("alarm_type").toString(), QStringLiteral("Person"));
    QCOMPARE(m_window->searchPage()->device(), m_a);
    QCOMPARE(m_window->searchPage()->channels(), (QList<int>{0, 1, 2, 3, 4, 5}));
    QCOMPARE(m_window->groupChannelPage()->device(), m_a);
    QCOMPARE(m_notices, QStringList{text(1793)});
}

void tst_ktAISceneDevsim::pollSendsOnlyWhileOnline()
{
    choose();
    requests();
    m_window->setPollInterval(AiSceneDevsimTest::pollMs);
    const QString realTime = QStringLiteral("/API/AI/Scenario/CC/RealTime/Get");
    QVERIFY(waitForRequest(realTime));

    // Dropped and refused: the ticks go on and send nothing.
    QVERIFY(m_devsim.control({{"cmd", "refuse"}, {"device", "a"}, {"on", true}}).value("ok").toBool());
    QVERIFY(m_devsim.control({{"cmd", "drop"}, {"device", "a"}}).value("ok").toBool());
    QVERIFY(waitOnline(false) || !m_a->isOnline());
    QVERIFY(settled());
    requests();
    QSignalSpy ticks(m_window->pollTimer(), &QTimer::timeout);
    QTRY_VERIFY_WITH_TIMEOUT(ticks.count() >= 3, AiSceneDevsimTest::waitMs);
    QVERIFY(!paths(requests()).contains(realTime));
    QVERIFY(m_window->pollTimer()->isActive());
    QCOMPARE(m_window->currentDevice(), m_a);
    // Offline, the scene set-up cannot be read.
    m_window->getCCSetupData();
    QCOMPARE(m_notices.last(), text(1310));

    // Back online without being chosen anew: the next tick sends.
    QVERIFY(m_devsim.control({{"cmd", "refuse"}, {"device", "a"}, {"on", false}}).value("ok").toBool());
    QVERIFY(waitOnline(true));
    QVERIFY(waitForRequest(realTime));
}

// A chosen and then refused and dropped: the live page shows A's counts as
// not current ("—", the offline caption, the prompt says so). A chosen while
// it is away gets the same look; once A takes the client again the window
// takes A on by itself: A is asked for its counts and the page is live.
void tst_ktAISceneDevsim::offlineRecorderIsMarkedAndTakenOnWhenBack()
{
    choose();
    ktSceneGroupChannel *live = m_window->groupChannelPage();
    const auto count = [live](const char *name) {
        const QLabel *label = live->findChild<QLabel *>(QLatin1String(name));
        return label != nullptr ? label->text() : QString();
    };
    const auto panelMarked = [live] {
        const QWidget *panel = live->findChild<QWidget *>(QStringLiteral("m_pWidDisplay"));
        return panel != nullptr && panel->property("notCurrent").toBool();
    };
    QVERIFY(!live->isNotCurrent());
    const QString prompt = count("m_pLabPlease");

    QVERIFY(m_devsim.control({{"cmd", "refuse"}, {"device", "a"}, {"on", true}}).value("ok").toBool());
    QVERIFY(m_devsim.control({{"cmd", "drop"}, {"device", "a"}}).value("ok").toBool());
    QTRY_VERIFY_WITH_TIMEOUT(live->isNotCurrent(), AiSceneDevsimTest::waitMs);
    QVERIFY(panelMarked());
    for (const char *name : {"m_pIntAvailable", "m_pIntEnter", "m_pIntExit", "m_pIntStay"})
        QCOMPARE(count(name), text(2135));
    QCOMPARE(count("m_pLabPlease"), text(2034));
    QVERIFY(settled());

    // Chosen again while away: nothing is asked, the page keeps the look.
    requests();
    QListWidget *list = m_window->form().m_pListGroup;
    QTRY_COMPARE_WITH_TIMEOUT(list->count(), 1, AiSceneDevsimTest::waitMs);
    m_window->OnSingleClicked(list->item(0));
    QVERIFY(live->isNotCurrent());
    QVERIFY(panelMarked());
    QVERIFY(!m_window->pollTimer()->isActive());

    const QString realTime = QStringLiteral("/API/AI/Scenario/CC/RealTime/Get");
    QVERIFY(m_devsim.control({{"cmd", "refuse"}, {"device", "a"}, {"on", false}}).value("ok").toBool());
    QVERIFY(waitOnline(true));
    QVERIFY(waitForRequest(realTime));
    QTRY_VERIFY_WITH_TIMEOUT(!live->isNotCurrent() && !panelMarked(), AiSceneDevsimTest::waitMs);
    QCOMPARE(live->device(), m_a);
    QVERIFY(m_window->pollTimer()->isActive());
    bool number = false;
    QTRY_VERIFY_WITH_TIMEOUT((count("m_pIntAvailable").toInt(&number), number), AiSceneDevsimTest::waitMs);
    QCOMPARE(count("m_pLabPlease"), prompt);
    QVERIFY(settled());
}

void tst_ktAISceneDevsim::deletionLetsGoOfTheRecorder()
{
    choose();
    m_window->setPollInterval(AiSceneDevsimTest::pollMs);
    // The live page's cells play A's channels.
    QTRY_VERIFY_WITH_TIMEOUT(m_devsim.mediaSessions("a") > 0, AiSceneDevsimTest::waitMs);
    // Another device going leaves A as it is.
    KTEquipmentModel *equipment = Model_ServiceLocator::getEquipmentModel();
    emit equipment->delDevForZelvoOpReq(AiSceneDevsimTest::idB);
    QCOMPARE(m_window->currentDevice(), m_a);
    QVERIFY(m_window->pollTimer()->isActive());

    // The device model announces the deletion while it still holds A, and
    // drops it afterwards: the list goes without A at once and stays so.
    const auto restoreSource = qScopeGuard([this] {
        AiDeviceList::setDeviceSource([this]() { return QList<DeviceIteminfo *>{m_b, m_a}; });
    });
    emit equipment->delDevForZelvoOpReq(AiSceneDevsimTest::idA);
    QListWidget *list = m_window->form().m_pListGroup;
    QCOMPARE(list->count(), 0);
    AiDeviceList::setDeviceSource([this]() { return QList<DeviceIteminfo *>{m_b}; });
    QCoreApplication::processEvents();
    QCOMPARE(list->count(), 0);
    QVERIFY(m_window->currentDevice() == nullptr);
    QVERIFY(!m_window->pollTimer()->isActive());
    QVERIFY(m_window->groupChannelPage()->device() == nullptr);
    QVERIFY(m_window->setupPage()->device() == nullptr);
    QVERIFY(m_window->searchPage()->device() == nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(m_devsim.mediaSessions("a"), 0, AiSceneDevsimTest::waitMs);
    QVERIFY(settled());
    requests();
    // The window's own requests need a device.
    m_window->getCCScenario();
    m_window->getCCSetupData();
    m_window->getImageSlot(m_imageList.get());
    QVERIFY(settled());
    QCOMPARE(requests(), QJsonArray());
    QCOMPARE(m_notices, QStringList{text(1793)});
}

void tst_ktAISceneDevsim::picturesLoadOneByOneSkippingAMissingOne()
{
    choose();
    requests();
    m_notices.clear();
    m_shownImages.clear();
    m_window->getImageSlot(m_imageList.get());
    QVERIFY(m_window->waitDialog() != nullptr);
    QCOMPARE(m_window->waitDialog()->parentWidget(), m_imageList.get());
    QTRY_VERIFY_WITH_TIMEOUT(m_window->waitDialog() == nullptr, AiSceneDevsimTest::waitMs);
    // Each picture reaches the list as it arrives, one request after the other.
    QCOMPARE(m_shownImages, (QList<QStringList>{{"p1.jpg"}, {"p1.jpg", "p2.jpg"}, {"p1.jpg", "p2.jpg", "p3.jpg"}}));
    QCOMPARE(m_notices, QStringList{text(1793)});
    QStringList asked;
    for (const QJsonValue &request : requests()) {
        const QJsonObject data = request.toObject().value("data").toObject();
        asked << data.value("operate").toString() + " " + data.value("image_name").toString();
    }
    QCOMPARE(asked, (QStringList{"GetImageList ", "GetImageData p1.jpg", "GetImageData p2.jpg", "GetImageData p3.jpg"}));
    // The stored picture is the device's base64 text.
    const QJsonObject held = m_devsim.control({{"cmd", "occupancy"}, {"device", "a"}, {"pictures", true}});
    QCOMPARE(m_window->imageCache().value("p2.jpg"),
             held.value("pictures").toArray().at(1).toObject().value("image_data").toString().toLatin1());

    // A list naming a picture the device no longer has: it is skipped.
    m_notices.clear();
    m_shownImages.clear();
    m_window->handleImageListReply(QJsonObject{
        {"result", "success"}, {"data", QJsonObject{{"image_list", QJsonArray{"p1.jpg", "gone.jpg", "p3.jpg"}}}}});
    QTRY_COMPARE_WITH_TIMEOUT(m_notices, QStringList{text(1793)}, AiSceneDevsimTest::waitMs);
    QVERIFY(settled());
    QCOMPARE(m_shownImages.size(), 2);
    QCOMPARE(m_window->imageCache().keys(), (QStringList{"p1.jpg", "p2.jpg", "p3.jpg"}));
    QCOMPARE(requests().size(), 3);
}

void tst_ktAISceneDevsim::uploadAndDeletion()
{
    choose();
    m_notices.clear();
    m_window->getImageSlot(m_imageList.get());
    QTRY_VERIFY_WITH_TIMEOUT(m_window->waitDialog() == nullptr, AiSceneDevsimTest::waitMs);
    m_notices.clear();
    m_shownImages.clear();

    // Without a name, data or widget nothing happens.
    m_window->addImageSlot(QString(), QStringLiteral("AAAA"), m_imageList.get());
    m_window->addImageSlot(QStringLiteral("x.png"), QStringLiteral("AAAA"), nullptr);
    m_window->deleteImageSlot(QStringList(), m_imageList.get());
    QVERIFY(m_window->waitDialog() == nullptr);
    QVERIFY(m_notices.isEmpty());

    const QString data = QString::fromLatin1(QByteArray("a small picture file").toBase64());
    m_window->addImageSlot(QStringLiteral("new.png"), data, m_imageList.get());
    QVERIFY(m_window->waitDialog() != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(m_notices, QStringList{text(1282)}, AiSceneDevsimTest::waitMs);
    QVERIFY(m_window->waitDialog() == nullptr);
    QCOMPARE(m_shownImages.last(), (QStringList{"new.png", "p1.jpg", "p2.jpg", "p3.jpg"}));
    QCOMPARE(m_window->imageCache().value("new.png"), data.toLatin1());

    // The device refuses data that is not base64.
    m_notices.clear();
    m_window->addImageSlot(QStringLiteral("bad.png"), QStringLiteral("***"), m_imageList.get());
    QTRY_COMPARE_WITH_TIMEOUT(m_notices, QStringList{text(1283)}, AiSceneDevsimTest::waitMs);
    QVERIFY(!m_window->imageCache().contains("bad.png"));

    m_notices.clear();
    m_window->deleteImageSlot({"new.png", "never.png"}, m_imageList.get());
    QVERIFY(m_window->waitDialog() != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(m_notices.size(), 1, AiSceneDevsimTest::waitMs);
    QCOMPARE(m_notices.first(), QStringLiteral("new.png:Delete success!\nnever.png:File not exist!"));
    QCOMPARE(m_window->imageCache().keys(), (QStringList{"p1.jpg", "p2.jpg", "p3.jpg"}));
    QCOMPARE(m_shownImages.last(), m_window->imageCache().keys());

    // A status that does not mean gone keeps the picture.
    m_notices.clear();
    QVERIFY(m_devsim.scriptHttp("a", "/API/AI/Scenario/CC/Config/ImageManage", 200,
                                QJsonObject{{"result", "success"}, {"data", QJsonObject{{"p1.jpg", "Busy!"}}}}));
    m_window->deleteImageSlot({"p1.jpg", "p2.jpg"}, m_imageList.get());
    QTRY_COMPARE_WITH_TIMEOUT(m_notices, QStringList{"p1.jpg:Busy!\np2.jpg:"}, AiSceneDevsimTest::waitMs);
    QCOMPARE(m_window->imageCache().keys(), (QStringList{"p1.jpg", "p2.jpg", "p3.jpg"}));
    m_notices.clear();
    m_window->handleDeleteImageReply(QJsonObject{{"result", "failed"}});
    QCOMPARE(m_notices, QStringList{text(1427)});
}

void tst_ktAISceneDevsim::offlineImageOperationsGiveNotice()
{
    choose();
    QVERIFY(m_devsim.control({{"cmd", "refuse"}, {"device", "a"}, {"on", true}}).value("ok").toBool());
    QVERIFY(m_devsim.control({{"cmd", "drop"}, {"device", "a"}}).value("ok").toBool());
    QVERIFY(waitOnline(false) || !m_a->isOnline());
    QVERIFY(settled());
    requests();
    m_notices.clear();
    m_window->getImageSlot(m_imageList.get());
    m_window->getSingleImage();
    m_window->addImageSlot(QStringLiteral("new.png"), QStringLiteral("AAAA"), m_imageList.get());
    m_window->deleteImageSlot({"p1.jpg"}, m_imageList.get());
    m_window->getCCSetupData();
    QCOMPARE(m_notices, QVector<QString>(5, text(1310)).toList());
    QVERIFY(m_window->waitDialog() == nullptr);
    // The cache stays as it was loaded.
    QCOMPARE(m_window->imageCache().size(), 3);
    QCOMPARE(requests(), QJsonArray());
}

void tst_ktAISceneDevsim::brokenRepliesAndTimeOuts()
{
    choose();
    m_notices.clear();
    // A map reply that is not JSON: the wait ends with 1515.
    QVERIFY(m_devsim.scriptHttp("a", "/API/AI/Scenario/CC/MapConfig/Get", 200, QStringLiteral("busy")));
    QVERIFY(SceneRequests::post(m_a, SceneRequests::mapGet(0)));
    m_window->startWaitForDialg(m_window.get());
    QTRY_COMPARE_WITH_TIMEOUT(m_notices, QStringList{text(1515)}, AiSceneDevsimTest::waitMs);
    QVERIFY(m_window->waitDialog() == nullptr);

    // The background requests say nothing: not JSON, or never answered.
    m_notices.clear();
    QVERIFY(m_devsim.scriptHttp("a", "/API/AI/Scenario/CC/Statistics/Set", 200, QStringLiteral("busy")));
    QVERIFY(m_devsim.scriptHttpNoAnswer("a", "/API/AI/Scenario/CC/RealTime/Get"));
    QVERIFY(SceneRequests::post(m_a, SceneRequests::dayStatisticsRequest(SceneRequests::dayStatistics({0}, {1}, {}, {}, QDate::currentDate()))));
    QTRY_COMPARE_WITH_TIMEOUT(m_a->m_httpObj->pendingCount(), 0, AiSceneDevsimTest::waitMs);
    m_window->getCCScenario();
    QCOMPARE(m_a->m_httpObj->pendingCount(), 1);
    m_now = m_now.addSecs(SceneRequests::TimeoutSeconds + 1);
    m_a->m_httpObj->httpTimeout();
    QVERIFY(settled());
    QVERIFY(m_notices.isEmpty());

    // The scene set-up saved or not.
    m_window->recHttpResp(SceneRequests::ConfigSet, QJsonObject{{"result", "success"}}, 0);
    m_window->recHttpResp(SceneRequests::ConfigSet, QJsonObject{{"result", "failed"}}, 0);
    m_window->recHttpResp(SceneRequests::ImageList, QJsonObject{{"result", "failed"}}, 0);
    QCOMPARE(m_notices, (QStringList{text(225), text(1171), text(1515)}));
}

void tst_ktAISceneDevsim::waitDialogRunsNoLoopOfItsOwn()
{
    QCOMPARE(m_window->waitMs(), ktAIScene::WaitMs);
    m_window->startWaitForDialg(m_window.get());
    // The call came back with the dialog up: modal to the window, no loop.
    WaitingDialog *dialog = m_window->waitDialog();
    QVERIFY(dialog != nullptr);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QCOMPARE(m_window->waitTimer()->interval(), ktAIScene::WaitMs);
    QVERIFY(m_window->waitTimer()->isActive());
    // A second opening keeps the first one and its limit.
    m_window->setWaitMs(50);
    m_window->startWaitForDialg(m_window.get());
    QCOMPARE(m_window->waitDialog(), dialog);
    QCOMPARE(m_window->waitTimer()->interval(), ktAIScene::WaitMs);
    m_window->stopWaitForDialg();
    QVERIFY(m_window->waitDialog() == nullptr);
    QVERIFY(!m_window->waitTimer()->isActive());

    // With no reply at all the limit ends it.
    m_window->startWaitForDialg(m_window.get());
    QTRY_VERIFY_WITH_TIMEOUT(m_window->waitDialog() == nullptr, AiSceneDevsimTest::waitMs);

    // The window closes while it waits for a reply that comes afterwards.
    choose();
    m_window->getImageSlot(m_imageList.get());
    QVERIFY(m_window->waitDialog() != nullptr);
    QPointer<WaitingDialog> open = m_window->waitDialog();
    m_window.reset();
    QVERIFY(open.isNull());
    QVERIFY(settled());
}

QString tst_ktAISceneDevsim::toast() const
{
    Model_MsgHelper *notices = Model_MsgHelper::instance();
    if (notices == nullptr || notices->popupWindow() == nullptr || !notices->popupWindow()->isVisible())
        return QString();
    return notices->popupWindow()->textLabel()->text();
}

// A picture file of the name: a real small PNG, or bytes of that size (the
// list refuses a large file by its size alone).
QString tst_ktAISceneDevsim::pictureFile(const QString &name, int bytes)
{
    const QString path = m_dir.filePath(name);
    if (bytes <= 0) {
        QImage image(16, 9, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        return image.save(path, "PNG") ? path : QString();
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(QByteArray(bytes, 'x'));
    return path;
}

// The picture list of the set-up page over the window: what it adds and
// deletes goes through the window, and the window fills it; its own limits
// stop a file too large and a seventeenth picture before anything is sent.
void tst_ktAISceneDevsim::pictureListLimits()
{
    choose();
    m_window->setImageSink({});
    ktSceneImageWidget list;
    connect(&list, &ktSceneImageWidget::addImage, m_window.get(), &ktAIScene::addImageSlot);
    connect(&list, &ktSceneImageWidget::deleteImage, m_window.get(), &ktAIScene::deleteImageSlot);
    m_window->getImageSlot(&list);
    QTRY_COMPARE_WITH_TIMEOUT(list.imageMap().keys(), (QStringList{"p1.jpg", "p2.jpg", "p3.jpg"}),
                              AiSceneDevsimTest::waitMs);
    QVERIFY(settled());
    requests();
    m_notices.clear();

    QString chosen = pictureFile("added.png", 0);
    list.setFileChooser([&chosen](QWidget *) { return chosen; });
    list.addBtnClicked();
    QTRY_COMPARE_WITH_TIMEOUT(m_notices, QStringList{text(1282)}, AiSceneDevsimTest::waitMs);
    QVERIFY(list.imageMap().contains("added.png"));
    QCOMPARE(requests().size(), 1);

    chosen = pictureFile("huge.png", 3 * 1024 * 1024);
    list.addBtnClicked();
    QCOMPARE(toast(), text(1690));
    QVERIFY(settled());
    QCOMPARE(requests(), QJsonArray());

    // Twelve more make sixteen; the seventeenth is stopped by the list.
    const QString small = QString::fromLatin1(QByteArray("tiny").toBase64());
    QStringList added{"added.png"};
    for (int i = 0; i < 12; ++i) {
        const QString name = QStringLiteral("more%1.png").arg(i, 2, 10, QLatin1Char('0'));
        m_notices.clear();
        m_window->addImageSlot(name, small, &list);
        QTRY_COMPARE_WITH_TIMEOUT(m_notices, QStringList{text(1282)}, AiSceneDevsimTest::waitMs);
        added << name;
    }
    QCOMPARE(list.imageMap().size(), 16);
    requests();
    chosen = pictureFile("seventeenth.png", 0);
    list.addBtnClicked();
    QCOMPARE(toast(), text(1419));
    QVERIFY(settled());
    QCOMPARE(requests(), QJsonArray());

    m_notices.clear();
    m_window->deleteImageSlot(added, &list);
    QTRY_COMPARE_WITH_TIMEOUT(m_notices.size(), 1, AiSceneDevsimTest::waitMs);
    QCOMPARE(list.imageMap().keys(), (QStringList{"p1.jpg", "p2.jpg", "p3.jpg"}));
}

QTEST_MAIN(tst_ktAISceneDevsim)
#include "tst_ktaiscenedevsim.moc"
