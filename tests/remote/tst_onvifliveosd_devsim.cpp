// The live page of the ONVIF parameter window on devsim's ONVIF camera: the
// page opens the camera's sub stream through the device object and the
// preview shows the camera's own pictures, refreshed with the PC's clock;
// a logout of the device closes the stream and the preview turns black.
#include "comm/deviceiteminfo.h"
#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/eventcatcher.h"
#include "comm/ktdev.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "remote/ktremoteparametersettinglive.h"
#include "support/blockstripreader.h"
#include "support/devsimprocess.h"
#include "support/testtimescale.h"
#include "widgets/video/previewpicstream.h"

#include <zuziredi.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const char kCameraPassword[] = "Osd-Cam-2024";

bool isBlack(const QImage &picture)
{
    if (picture.isNull())
        return false;
    const QColor centre = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    return centre.red() < 40 && centre.green() < 40 && centre.blue() < 40;
}

} // namespace

class tst_OnvifLiveOsdDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cameraPictureInThePreview();

private:
    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    bool m_libraryStarted = false;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    EventCatcher m_loginCatcher;
    ktDev *m_device = nullptr;
    std::unique_ptr<DeviceIteminfo> m_session;
};

void tst_OnvifLiveOsdDevsim::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QFile ini(m_dir.filePath("ZUZiredi.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write(QStringLiteral("connect_timeout_ms=%1\nio_timeout_ms=%2\nreconnect_ms=200\nevent_pull_s=1\n")
                  .arg(TestTimeScale::ms(3000))
                  .arg(TestTimeScale::ms(3000))
                  .toUtf8());
    ini.close();
    qputenv("ZELVO_ZUZIREDI_INI", QFile::encodeName(ini.fileName()));
    QCOMPARE(KTOnvifInit(), 0);
    m_libraryStarted = true;

    const QJsonObject media{
        {"main", QJsonObject{{"codec", "h264"}, {"width", 320}, {"height", 180}, {"bitrate", 200000}}},
        {"sub", QJsonObject{{"codec", "h264"}, {"width", 160}, {"height", 90}, {"bitrate", 100000}}}};
    const QJsonObject camera{{"id", "cam"},
                             {"name", "Gate Camera"},
                             {"vendor", "onvif"},
                             {"class", "ipc"},
                             {"channels", 1},
                             {"media", media},
                             {"users", QJsonArray{QJsonObject{
                                           {"name", "admin"}, {"password", kCameraPassword}, {"level", "admin"}}}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{camera}}}), qPrintable(m_devsim.errorText()));

    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    QVERIFY(tree != nullptr);

    m_device = createDevice(3);
    QVERIFY(m_device != nullptr);
    const QByteArray login = QJsonDocument(QJsonObject{{"ip or id", "127.0.0.1"},
                                                       {"media port", m_devsim.httpPort("cam")},
                                                       {"user", "admin"},
                                                       {"password", kCameraPassword}})
                                 .toJson(QJsonDocument::Compact);
    DevLoginRequest request{&m_loginCatcher, &m_loginCatcher, login.constData()};
    QCOMPARE(m_device->login(&request), 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_loginCatcher.loggedIn(), TestTimeScale::ms(60000));

    m_session = std::make_unique<DeviceIteminfo>(false);
    m_session->ID = 31;
    m_session->Name = QStringLiteral("Gate Camera");
    m_session->FactoryType = 3;
    m_session->ChannelNum = 1;
    m_session->m_conn = m_device;
    m_session->m_LoginStatus = 1;

    // The camera's one channel, online and playing nowhere else.
    auto *loaded = new ktChannelData(nullptr);
    loaded->m_id = 3100;
    loaded->m_deviceId = m_session->ID;
    loaded->m_channelNo = 0;
    tree->channelMapForLoad()->insert(loaded->m_id, loaded);
    tree->recreateChannels();
    QVERIFY(tree->findChannel(3100) != nullptr);
    tree->findChannel(3100)->m_previewStatus = 1;
}

void tst_OnvifLiveOsdDevsim::cleanupTestCase()
{
    if (m_session)
        m_session->m_conn = nullptr;
    m_session.reset();
    if (m_device != nullptr)
        m_device->logout();
    destroyDevice(&m_device);
    m_devsim.stop();
    m_locator.reset();
    if (m_libraryStarted)
        KTOnvifRelease();
}

void tst_OnvifLiveOsdDevsim::cameraPictureInThePreview()
{
    ktRemoteParameterSettingLive page;
    page.preview()->setFixedSize(375, 301);
    page.show();
    const QImage placeholder = page.preview()->picture();
    QVERIFY(isBlack(placeholder));

    page.setDevice(m_session.get());
    QVERIFY(page.isPreviewing());
    QVERIFY(page.isEnabled());

    // The camera's own picture of its first channel, from the sub stream.
    BlockStripCode code;
    QTRY_VERIFY_WITH_TIMEOUT(BlockStripReader::read(page.preview()->picture(), &code), TestTimeScale::ms(60000));
    QCOMPARE(code.channel, 1);
    QCOMPARE(code.stream, 1);
    QCOMPARE(page.preview()->picture().size(), QSize(160, 90));

    // The clock tick writes the PC's time over it in the record's formats.
    OnvifLiveParam *record = new OnvifLiveParam;
    record->chnName = QStringLiteral("Gate");
    record->showChnName = 1;
    record->showDateTime = 1;
    record->dateMode = 1;
    page.setLiveParam(record);
    page.preview()->dateTimeLabel()->clear();
    QTRY_VERIFY_WITH_TIMEOUT(QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"))
                                 .match(page.preview()->dateTimeLabel()->text())
                                 .hasMatch(),
                             TestTimeScale::ms(10000));

    emit m_session->DevLogout(m_session->ID, 0);
    QVERIFY(!page.isPreviewing());
    QTRY_VERIFY_WITH_TIMEOUT(isBlack(page.preview()->picture()), TestTimeScale::ms(10000));
}

QTEST_MAIN(tst_OnvifLiveOsdDevsim)
#include "tst_onvifliveosd_devsim.moc"
