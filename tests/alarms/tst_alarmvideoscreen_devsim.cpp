// The alarm pop-up's panes playing a simulated recorder's sub streams on
// 127.0.0.1 through the real device object, network and play libraries: the
// alarming channel shows in its pane (read from the block strip of the pane's
// grab), the pane stops when the pop-up time is over, a pane whose channel
// was deleted shows the next alarming channel in a new cell, and a pane that
// goes while it plays writes the stopped preview into the operation log.
#include "alarms/alarmvideoscreen.h"
#include "alarms/ktpreviewvideoforemap.h"
#include "alarms/ktvideocontrolbar.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "preview/previewvideo/previewvideo.h"
#include "services/alarms/alarm_modelitem.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "support/testtimescale.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"

#include <QJsonArray>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include "alarmlogdb.h"
#include "support/basequeries.h"
#include "support/blockstripreader.h"
#include "support/devsimprocess.h"

#include <memory>

namespace tstalarmvideoscreendevsim {

const char kPassword[] = "Camera#2024";

DeviceIteminfo *&recorder()
{
    static DeviceIteminfo *session = nullptr;
    return session;
}

DeviceIteminfo *findRecorder(qulonglong deviceId)
{
    DeviceIteminfo *session = recorder();
    return session != nullptr && session->ID == deviceId ? session : nullptr;
}

} // namespace tstalarmvideoscreendevsim

class tst_AlarmVideoScreenDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void paneShowsTheAlarmingChannel();

private:
    // The pane's grab shows the channel's sub stream (channelNo 0-based).
    static bool paneShows(KTPreviewVideoForEmap *pane, int channelNo);
    std::unique_ptr<ktChannelData> newChannel(int channelNo);

    QTemporaryDir m_dir;
    QString m_alarmPath;
    DevsimProcess m_devsim;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    DeviceIteminfo *m_session = nullptr;
};

void tst_AlarmVideoScreenDevsim::initTestCase()
{
    using namespace tstalarmvideoscreendevsim;
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    ktChannelData::setDeviceLookup(&findRecorder);
    createMapIconsAndImages();
    AlarmLogDb::start(m_dir, 200, m_alarmPath);
    AlarmLogDb::setCurrent(42, 0, QStringLiteral("operator"));

    const QJsonObject rec{{"id", "rec"},
                          {"class", "nvr"},
                          {"channels", 4},
                          {"model", "REC-X"},
                          {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{rec}}}), qPrintable(m_devsim.errorText()));

    m_session = new DeviceIteminfo(true);
    m_session->ID = 1;
    m_session->Name = QStringLiteral("rec");
    m_session->Address = QStringLiteral("127.0.0.1");
    m_session->Port = quint16(m_devsim.devicePort(QStringLiteral("rec")));
    m_session->User = QStringLiteral("admin");
    m_session->Password = QString::fromLatin1(kPassword);
    m_session->FactoryType = 0;
    m_session->ChannelNum = 4;
    recorder() = m_session;
    m_session->login(0, 1, QString());
    QTRY_VERIFY_WITH_TIMEOUT(m_session->m_LoginStatus == 1, TestTimeScale::ms(60000));
    QVERIFY(m_session->m_conn != nullptr && m_session->m_ParamWrap != nullptr);
}

void tst_AlarmVideoScreenDevsim::cleanupTestCase()
{
    AlarmLogDb::stop();
    m_locator.reset();
    tstalarmvideoscreendevsim::recorder() = nullptr;
    delete m_session;
}

bool tst_AlarmVideoScreenDevsim::paneShows(KTPreviewVideoForEmap *pane, int channelNo)
{
    BlockStripCode code;
    return BlockStripReader::read(pane->grab().toImage(), &code) && code.device == 0
           && code.channel == channelNo + 1 && code.stream == 1;
}

std::unique_ptr<ktChannelData> tst_AlarmVideoScreenDevsim::newChannel(int channelNo)
{
    auto channel = std::make_unique<ktChannelData>();
    channel->setId(qulonglong(300 + channelNo));
    channel->setName(QStringLiteral("rec CH%1").arg(channelNo + 1));
    channel->m_deviceId = m_session->ID;
    channel->m_channelNo = qulonglong(channelNo);
    channel->m_previewStatus = 1;
    return channel;
}

void tst_AlarmVideoScreenDevsim::paneShowsTheAlarmingChannel()
{
    std::unique_ptr<ktChannelData> first = newChannel(1);
    std::unique_ptr<ktChannelData> second = newChannel(3);
    alarm_modelitem row;
    row.time = QDateTime::currentDateTime();

    auto owned = std::make_unique<AlarmVideoScreen>();
    AlarmVideoScreen &screen = *owned;
    screen.setScreenLayout(KTVideoScreenLayoutManager::instance()->layoutAt(1));
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    screen.addAlarm(first.get(), &row);
    KTPreviewVideoForEmap *pane = screen.panes().at(0);
    QVERIFY(pane->video()->isPlaying());
    QTRY_VERIFY_WITH_TIMEOUT(paneShows(pane, 1), TestTimeScale::ms(60000));

    // Time over: the stream closes and the pane is free.
    screen.stopChannelPanes(first.get());
    QVERIFY(!pane->video()->isPlaying());
    QVERIFY(pane->video()->previewHandle() == nullptr);
    QVERIFY(pane->channel() == nullptr);

    // The channel is deleted while it plays: its cell goes with it, and the
    // free pane shows the next alarming channel in a cell of its own.
    screen.addAlarm(first.get(), &row);
    QCOMPARE(pane->channel(), first.get());
    QTRY_VERIFY_WITH_TIMEOUT(paneShows(pane, 1), TestTimeScale::ms(60000));
    QPointer<PreviewVideo> deletedCell = pane->video();
    emit screen.longOutClosedChannel(first.get(), false);
    QVERIFY(deletedCell.isNull());
    first.reset();

    screen.addAlarm(second.get(), &row);
    QCOMPARE(pane->channel(), second.get());
    QVERIFY(pane->video() != nullptr);
    QVERIFY(pane->video()->isPlaying());
    QCOMPARE(pane->controlBar()->target(), pane->video());
    QTRY_VERIFY_WITH_TIMEOUT(paneShows(pane, 3), TestTimeScale::ms(60000));

    screen.stopAllPanes();
    QVERIFY(!pane->video()->isPlaying());

    // Stopped panes log nothing; one that goes while it plays logs its stop.
    screen.addAlarm(second.get(), &row);
    QVERIFY(pane->video()->isPlaying());
    owned.reset();
    const QString entries = QStringLiteral("SELECT %1 FROM TOperationLog");
    QTRY_COMPARE(AlarmLogDb::column(entries.arg("COUNT(*)")), QStringList{"1"});
    QCOMPARE(AlarmLogDb::column(entries.arg("LogType")), QStringList{"5"});
    QCOMPARE(AlarmLogDb::column(entries.arg("Content")), QStringList{"4"});
    QCOMPARE(AlarmLogDb::column(entries.arg("GroupChannelID")), QStringList{"303"});
}

QTEST_MAIN(tst_AlarmVideoScreenDevsim)
#include "tst_alarmvideoscreen_devsim.moc"
