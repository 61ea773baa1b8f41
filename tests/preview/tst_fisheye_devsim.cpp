// The fisheye window against a simulated recorder on 127.0.0.1, through the
// real device object, wrapper, network and play libraries: the live cell
// pauses, the window plays the channel's main stream, its mouse, disc and
// mode messages reach the play library, and closing it plays the cell again
// with its sound. A channel of another vendor gets the notice instead.
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "preview/previewvideo/previewvideo.h"
#include "preview/ptz/fisheyewidget.h"
#include "preview/ptz/ptzcontrolwidget.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "devsimrecordersession.h"
#include "support/testtimescale.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <ktplay/ktplay_testprobe.h>

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

#include "support/basequeries.h"
#include "support/blockstripreader.h"
#include "support/devsimprocess.h"

#include <memory>
#include <vector>

namespace tstfisheyedevsim {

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

bool stripShows(QWidget *widget, int channel, int stream)
{
    BlockStripCode code;
    return BlockStripReader::read(widget->grab().toImage(), &code) && code.device == 0 && code.channel == channel
           && code.stream == stream;
}

std::vector<KTPlayFishControlRecord> takeFishControls()
{
    std::vector<KTPlayFishControlRecord> records(64);
    records.resize(size_t(KTPlayTestTakeFishControls(records.data(), int32_t(records.size()))));
    return records;
}

} // namespace tstfisheyedevsim

class tst_FisheyeDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowSteersThePlayerWhileTheCellPauses();
    void otherVendorsGetTheNotice();

private:
    ktChannelData *channel(int number);
    QString lastNotice() const;

    QTemporaryDir m_dir;
    DevsimProcess m_devsim;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    DeviceIteminfo *m_session = nullptr;
    QList<ktChannelData *> m_channels;
};

void tst_FisheyeDevsim::initTestCase()
{
    using namespace tstfisheyedevsim;
    QVERIFY(m_dir.isValid());
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    ktChannelData::setDeviceLookup(&findRecorder);
    createMapIconsAndImages();
    deviceLoginMode = 0;

    const QJsonObject rec{{"id", "rec"},
                          {"class", "nvr"},
                          {"channels", 4},
                          {"model", "REC-F"},
                          {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
    QVERIFY2(m_devsim.start(QJsonObject{{"devices", QJsonArray{rec}}}), qPrintable(m_devsim.errorText()));

    m_session = newDevsimRecorderSession(m_devsim, kPassword, 4);
    recorder() = m_session;
    m_session->login(0, 1, QString());
    QTRY_VERIFY_WITH_TIMEOUT(m_session->m_LoginStatus == 1, TestTimeScale::ms(60000));
    QVERIFY(m_session->m_conn != nullptr && m_session->m_ParamWrap != nullptr);
}

void tst_FisheyeDevsim::cleanupTestCase()
{
    qDeleteAll(m_channels);
    m_locator.reset();
    tstfisheyedevsim::recorder() = nullptr;
    delete m_session;
}

ktChannelData *tst_FisheyeDevsim::channel(int number)
{
    auto *channel = new ktChannelData;
    channel->setId(qulonglong(100 + number));
    channel->setName(QStringLiteral("Fisheye %1").arg(number + 1));
    channel->m_deviceId = m_session->ID;
    channel->m_channelNo = qulonglong(number);
    channel->m_streamType = 1;
    channel->m_previewStatus = 1;
    m_channels << channel;
    return channel;
}

QString tst_FisheyeDevsim::lastNotice() const
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

void tst_FisheyeDevsim::windowSteersThePlayerWhileTheCellPauses()
{
    using namespace tstfisheyedevsim;
    ktChannelData *ch2 = channel(1);
    PreviewVideo cell(nullptr, nullptr);
    cell.resize(480, 270);
    cell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cell));
    cell.attachChannel(ch2);
    cell.startStream();
    QVERIFY(cell.isPlaying());
    QTRY_VERIFY_WITH_TIMEOUT(stripShows(&cell, 2, 1), TestTimeScale::ms(60000));
    cell.openSound();
    QVERIFY(cell.isSoundOn());
    takeFishControls();

    bool checked = false;
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<Dialog_Base *>(QApplication::activeModalWidget());
        // Whatever fails here, the dialog ends so that the test goes on.
        const auto closeDialog = qScopeGuard([dialog] {
            if (dialog != nullptr)
                dialog->closeDialog();
        });
        QVERIFY(dialog != nullptr);
        auto *window = qobject_cast<FisheyeWidget *>(dialog->content());
        QVERIFY(window != nullptr);
        QVERIFY(!cell.isPlaying());
        QVERIFY(window->playHandle() != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));

        // The window plays the channel's main stream in its video area.
        auto *video = window->findChild<QWidget *>(QStringLiteral("m_pVideoWidget"));
        QVERIFY(video != nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(stripShows(video, 2, 0), TestTimeScale::ms(60000));
        // The restored choice (the ceiling's fisheye picture) reached the player.
        QCOMPARE(KTPlayTestLastFishMode(), int(FISH_CEILING_EYE));
        const QString shot = qEnvironmentVariable("ZELVO_FISHEYE_SCREENSHOT");
        if (!shot.isEmpty())
            dialog->grab().save(shot);

        // A click at the centre and a wheel notch over the corner.
        const QPoint centre(video->width() / 2, video->height() / 2);
        QTest::mouseClick(video, Qt::LeftButton, Qt::NoModifier, centre);
        QWheelEvent notch(QPointF(0, 0), QPointF(video->mapToGlobal(QPoint(0, 0))), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(video, &notch);
        // The disc pressed towards the upper right and released.
        auto *pane = window->findChild<PTZControlWidget *>(QStringLiteral("m_pPtzWidget"));
        QVERIFY(pane != nullptr);
        emit pane->ptzNormalCtrl(2, true, 50, QString());
        emit pane->ptzNormalCtrl(2, false, 50, QString());
        // Another mount.
        window->findChild<QAbstractButton *>(QStringLiteral("m_pBtnWall"))->click();
        QCOMPARE(KTPlayTestLastFishMode(), int(FISH_WALL_EYE));

        const std::vector<KTPlayFishControlRecord> records = takeFishControls();
        QCOMPARE(int(records.size()), 5);
        const float x = float(centre.x()) / float(video->width());
        const float y = float(centre.y()) / float(video->height());
        struct Expected {
            int isMouse, code;
            float x, y;
        };
        // Mouse codes: 2 button down, 3 button up, 1 wheel; operation 5 "up right".
        const Expected expected[] = {{1, 2, x, y}, {1, 3, x, y}, {1, 1, x, y}, {0, 5, 5.0f, 0.0f}, {0, 5, 5.0f, 0.0f}};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(records[size_t(i)].IsMouse, expected[i].isMouse);
            QCOMPARE(records[size_t(i)].Code, expected[i].code);
            QCOMPARE(records[size_t(i)].X, expected[i].x);
            QCOMPARE(records[size_t(i)].Y, expected[i].y);
        }
        QVERIFY(qAbs(x - 0.5f) < 0.01f && qAbs(y - 0.5f) < 0.01f);
        QCOMPARE(records[2].Delta, 120.0f);
        QCOMPARE(int(records[3].Start), 1);
        QCOMPARE(int(records[4].Start), 0);
        checked = true;
    });
    cell.openFisheye();
    QVERIFY(checked);

    // The cell plays again, now on the main stream, with its sound.
    QVERIFY(cell.isPlaying());
    QVERIFY(cell.isSoundOn());
    QCOMPARE(ch2->m_streamType, qulonglong(0));
    QTRY_VERIFY_WITH_TIMEOUT(stripShows(&cell, 2, 0), TestTimeScale::ms(60000));
    // The window's stream is gone: nothing reaches a player any more.
    QCOMPARE(int(takeFishControls().size()), 0);
    cell.endPreview(false);
}

void tst_FisheyeDevsim::otherVendorsGetTheNotice()
{
    ktChannelData *ch1 = channel(0);
    PreviewVideo cell(nullptr, nullptr);
    cell.resize(480, 270);
    cell.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cell));
    cell.attachChannel(ch1);
    cell.startStream();
    QVERIFY(cell.isPlaying());

    m_session->FactoryType = 1;
    const auto restore = qScopeGuard([this] { m_session->FactoryType = 0; });
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-"), NoticeKind::Information);
    cell.openFisheye();
    QCOMPARE(lastNotice(), LanguageTable::text(1147));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(cell.isPlaying());
    cell.endPreview(false);
}

QTEST_MAIN(tst_FisheyeDevsim)
#include "tst_fisheye_devsim.moc"
