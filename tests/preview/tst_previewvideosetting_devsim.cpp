// The live channel settings dialog's still picture against a simulated
// recorder on 127.0.0.1, through the real device object, wrapper, network and
// play libraries: the pictures of the channel's sub stream reach the dialog
// through its picture callback, and closing the dialog ends the stream.
#include "comm/deviceiteminfo.h"
#include "comm/devregistry.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "preview/panels/previewvideosetting.h"
#include "preview/panels/previewvideosetting_ui.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/video/previewpicstream.h"

#include "devsimrecordersession.h"
#include "support/basequeries.h"
#include "support/blockstripreader.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace tstpreviewvideosettingdevsim {

const char kPassword[] = "Camera#2024";

// Function-local static returned by reference, so initTestCase and cleanupTestCase can set and
// clear it. It only points at the session; the test class deletes it.
DeviceIteminfo *&recorder()
{
    static DeviceIteminfo *session = nullptr;
    return session;
}

// Installed as ktChannelData's device lookup. It gives null before the session is set, after it is
// cleared, and for a foreign id.
DeviceIteminfo *findRecorder(qulonglong deviceId)
{
    DeviceIteminfo *session = recorder();
    return session != nullptr && session->ID == deviceId ? session : nullptr;
}

} // namespace tstpreviewvideosettingdevsim

class tst_PreviewVideoSettingDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pictureShowsTheChannel_data();
    void pictureShowsTheChannel();

private:
    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    DeviceIteminfo *m_session = nullptr;
};

void tst_PreviewVideoSettingDevsim::initTestCase()
{
    using namespace tstpreviewvideosettingdevsim;
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    // The lookup goes in before the session exists; it reads recorder() at each call, so the later
    // assignment is enough.
    ktChannelData::setDeviceLookup(&findRecorder);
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
    // The login finishes while the event loop runs, so its status is polled; m_conn is checked
    // only once the status is 1.
    QTRY_VERIFY_WITH_TIMEOUT(m_session->m_LoginStatus == 1, TestTimeScale::ms(60000));
    QVERIFY(m_session->m_conn != nullptr);
}

void tst_PreviewVideoSettingDevsim::cleanupTestCase()
{
    // The locator's face object belongs to the session's login: it goes first.
    m_locator.reset();
    // Cleared before the delete, so that findRecorder cannot hand out a dangling pointer.
    tstpreviewvideosettingdevsim::recorder() = nullptr;
    delete m_session;
}

void tst_PreviewVideoSettingDevsim::pictureShowsTheChannel_data()
{
    // Zero-based: the row "channel 4" carries 3.
    QTest::addColumn<int>("channelNo");
    QTest::newRow("channel 2") << 1;
    QTest::newRow("channel 4") << 3;
}

void tst_PreviewVideoSettingDevsim::pictureShowsTheChannel()
{
    QFETCH(int, channelNo);

    ktChannelData channel;
    // Ids 101 and 103 differ from the channel numbers, so the two cannot be confused unnoticed.
    channel.setId(qulonglong(100 + channelNo));
    channel.m_deviceId = m_session->ID;
    channel.m_channelNo = qulonglong(channelNo);

    // On the heap because the test deletes it midway to see what closing does to the stream.
    auto *dialog = new PreviewVideoSetting;
    dialog->setChannel(m_session->m_conn, &channel);
    QVERIFY(dialog->isEnabled());
    bool streaming = false;
    hasOpenStreams(m_session->m_conn, &streaming);
    QVERIFY(streaming);

    PreviewPicStream *picture = dialog->form()->PictureStream;
    BlockStripCode code;
    // Polled until a picture carries the right strip; while none can be read, the && stops before
    // code is looked at. The strip counts channels from 1 and devices from 0, so channelNo 3 must
    // read as device 0, channel 4, and stream 1 for the sub stream.
    const auto pictureShows = [&] {
        return BlockStripReader::read(picture->picture(), &code) && code.device == 0
               && code.channel == channelNo + 1 && code.stream == 1;
    };
    QTRY_VERIFY_WITH_TIMEOUT(pictureShows(), TestTimeScale::ms(60000));

    // The session stays logged in, so a stream that ends here ends through the dialog's
    // destruction and not through a logout.
    delete dialog;
    streaming = false;
    hasOpenStreams(m_session->m_conn, &streaming);
    QVERIFY(!streaming);
}

QTEST_MAIN(tst_PreviewVideoSettingDevsim)
#include "tst_previewvideosetting_devsim.moc"
