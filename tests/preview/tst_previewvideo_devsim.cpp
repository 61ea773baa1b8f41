// The live video cell against a simulated recorder on 127.0.0.1, through the
// real device object, wrapper, network and play libraries: the chosen
// channel's stream shows in the cell (read from the block strip of a grab),
// the device's first-frame text reaches the cell, the player's draw callback
// finds the cell and places the alarm picture, and closing ends the stream.
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "preview/previewvideo/previewvideo.h"
#include "preview/previewvideo/videoscreen.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "devsimrecordersession.h"
#include "support/testtimescale.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include "support/basequeries.h"
#include "support/blockstripreader.h"
#include "support/devsimprocess.h"

#include <memory>

namespace tstpreviewvideodevsim {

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

} // namespace tstpreviewvideodevsim

class tst_PreviewVideoDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cellPlaysTheChannel_data();
    void cellPlaysTheChannel();

private:
    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    DeviceIteminfo *m_session = nullptr;
};

void tst_PreviewVideoDevsim::initTestCase()
{
    using namespace tstpreviewvideodevsim;
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    ktChannelData::setDeviceLookup(&findRecorder);
    // The overlay pictures the cells upload (made at start-up after login).
    createMapIconsAndImages();
    deviceLoginMode = 0;

    const QJsonObject rec{{"id", "rec"},
                          {"class", "nvr"},
                          {"channels", 4},
                          {"model", "REC-X"},
                          {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{rec}}}), qPrintable(m_devsim.errorText()));

    m_session = newDevsimRecorderSession(m_devsim, kPassword, 4);
    recorder() = m_session;
    m_session->login(0, 1, QString());
    QTRY_VERIFY_WITH_TIMEOUT(m_session->m_LoginStatus == 1, TestTimeScale::ms(60000));
    QVERIFY(m_session->m_conn != nullptr && m_session->m_ParamWrap != nullptr);
}

void tst_PreviewVideoDevsim::cleanupTestCase()
{
    // The locator's face object belongs to the session's login: it goes first.
    m_locator.reset();
    tstpreviewvideodevsim::recorder() = nullptr;
    delete m_session;
}

void tst_PreviewVideoDevsim::cellPlaysTheChannel_data()
{
    QTest::addColumn<int>("channelNo");
    QTest::addColumn<int>("streamType");

    QTest::newRow("channel 3 on the sub stream") << 2 << 1;
    QTest::newRow("channel 1 on the main stream") << 0 << 0;
}

void tst_PreviewVideoDevsim::cellPlaysTheChannel()
{
    QFETCH(int, channelNo);
    QFETCH(int, streamType);

    ktChannelData channel;
    channel.setId(qulonglong(100 + channelNo));
    channel.m_deviceId = m_session->ID;
    channel.m_channelNo = qulonglong(channelNo);
    channel.m_streamType = qulonglong(streamType);
    channel.m_previewStatus = 1;

    PreviewVideo cell(nullptr, nullptr);
    cell.resize(480, 270);
    cell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cell));
    cell.attachChannel(&channel);
    cell.startStream();
    QVERIFY(cell.isPlaying());
    QCOMPARE(channel.m_previewStatus, 2);
    QCOMPARE(PreviewVideo::mainStreamCount(), streamType == 0 ? 1 : 0);

    QTRY_VERIFY_WITH_TIMEOUT(cell.isFirstFrameArrived(), TestTimeScale::ms(60000));
    BlockStripCode code;
    const auto stripShows = [&] {
        return BlockStripReader::read(cell.grab().toImage(), &code) && code.device == 0
               && code.channel == channelNo + 1 && code.stream == streamType;
    };
    QTRY_VERIFY_WITH_TIMEOUT(stripShows(), TestTimeScale::ms(60000));

    // The player's draw callback reaches this cell: the alarm picture is placed.
    QCOMPARE(cell.statusPictureIds().size(), 12);
    QVERIFY(!cell.statusPictureIds().contains(0));
    cell.setAlarmState(191, true);
    QTRY_VERIFY_WITH_TIMEOUT(!cell.alarmIconRect().isEmpty(), TestTimeScale::ms(60000));
    QCOMPARE(cell.alarmIconRect(), QRect(cell.surface()->width() - 37, 5, 32, 32));

    cell.endPreview(false);
    QVERIFY(!cell.isPlaying());
    QVERIFY(cell.channel() == nullptr);
    QCOMPARE(PreviewVideo::mainStreamCount(), 0);
    QCOMPARE(channel.m_previewStatus, 1);
}

QTEST_MAIN(tst_PreviewVideoDevsim)
#include "tst_previewvideo_devsim.moc"
