// The live page of the ONVIF parameter window: the on-screen texts of a
// "LiveParam" record are placed on the preview by converting the device's
// 704 x 576 frame to the preview's pixels and back, truncating both ways; the
// boxes and lists show and format the labels; the record is kept and
// replaced; the first channel's stream opens only when it is online and not
// playing, its pictures arrive paced and only while the stream is open, and
// a refused stream or a logout leave the page as the operator must see it.
#include "comm/deviceiteminfo.h"
#include "comm/devopcode.h"
#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "remote/ktremoteparametersettinglive.h"
#include "remote/webpicturepacer.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/video/previewpicstream.h"

#include "support/fakedevice.h"
#include "support/testtimescale.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

// The pacing clock: it stands still unless a test moves it.
std::atomic<qint64> liveClockMs{7000000};

qint64 liveTestClock()
{
    return liveClockMs.load();
}

QByteArray liveJpeg(const QColor &colour)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG");
    return bytes;
}

bool centreIs(const QImage &picture, const QColor &colour)
{
    if (picture.isNull())
        return false;
    const QColor at = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    return qAbs(at.red() - colour.red()) < 40 && qAbs(at.green() - colour.green()) < 40
           && qAbs(at.blue() - colour.blue()) < 40;
}

// A device object that opens streams as the device layer does: each open
// enters its callback context in the registry, each close takes it out. The
// test sends pictures through the page's callback on a thread of its own, as
// the play library does.
class LiveStreamDevice : public FakeDevice
{
public:
    ~LiveStreamDevice() override
    {
        for (const auto &stream : streams)
            takeContext(this, stream.handle);
    }

    struct Stream
    {
        void *handle = nullptr;
        std::unique_ptr<DevCallbackContext> context;
        WrapperPictureCallback callback = nullptr;
    };

    void *openPreview(StreamOpenRequest *request) override
    {
        opened << QByteArray(request->options);
        if (refuse)
            return nullptr;
        Stream stream;
        stream.handle = reinterpret_cast<void *>(quintptr(0x7000 + opened.size()));
        stream.context = std::make_unique<DevCallbackContext>(
            DevCallbackContext{request->receiver, request->user, this, DevOpCode::Preview, nullptr});
        stream.callback = request->frameCallback;
        registerContext(stream.context.get(), stream.handle);
        streams.push_back(std::move(stream));
        return streams.back().handle;
    }
    void closePreview(void *preview) override
    {
        closed << preview;
        takeContext(this, preview);
    }

    // One picture through the callback of the stream opened as number
    // `stream` (0 the first), from a device thread.
    void sendPicture(int stream, const QByteArray &jpeg)
    {
        const Stream &target = streams.at(size_t(stream));
        std::thread device([&target, jpeg] {
            target.callback(reinterpret_cast<const uint8_t *>(jpeg.constData()), jpeg.size(), 0,
                            target.context.get());
        });
        device.join();
    }

    bool refuse = false;
    QList<QByteArray> opened;
    QList<void *> closed;
    std::vector<Stream> streams;
};

QByteArray liveOptions(int channel, const char *type)
{
    return QJsonDocument(QJsonObject{{"channel", channel}, {"stream type", type}, {"auto connect", true}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

class tst_OnvifLiveOsd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // The record on the preview and back.
    void positionsShown_data();
    void positionsShown();
    void positionsSaved_data();
    void positionsSaved();
    void showBoxes_data();
    void showBoxes();
    void formatLists_data();
    void formatLists();
    void keptRecord();

    // The channel's stream.
    void streamOpening_data();
    void streamOpening();
    void channelOutsideTheDevice_data();
    void channelOutsideTheDevice();
    void refusedStreamDisablesThePage();
    void picturesArrivePaced_data();
    void picturesArrivePaced();
    void picturesOfAClosedStreamAreNotShown();
    void logoutTurnsThePictureBlack();

private:
    ktRemoteParameterSettingLive *newPage();
    // The device's first tree channel with that number and state; state -1
    // puts no channel into the tree.
    void addChannel(int number, int state);
    static OnvifLiveParam *record(const QPoint &name, const QPoint &dateTime, const QString &chnName = "Gate");
    QString lastNotice() const;

    std::unique_ptr<Model_ServiceLocator> m_locator;
    std::unique_ptr<DeviceIteminfo> m_session;
    LiveStreamDevice *m_device = nullptr;
    std::unique_ptr<ktRemoteParameterSettingLive> m_page;
    qulonglong m_deviceId = 4700;
};

void tst_OnvifLiveOsd::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    for (int id : {165, 761, 859, 860, 1806, 1807, 1808, 1809})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    QVERIFY(Model_ServiceLocator::getTreeModel() != nullptr);
    QVERIFY(Model_MsgHelper::instance() != nullptr);
    WebPicturePacer::setClock(&liveTestClock);
}

void tst_OnvifLiveOsd::init()
{
    liveClockMs += 10000;
    m_session = std::make_unique<DeviceIteminfo>(false);
    // A device of its own for every test: the tree keeps the channels that
    // earlier tests gave their devices.
    m_session->ID = ++m_deviceId;
    m_session->Name = QStringLiteral("Yard");
    m_session->FactoryType = 3;
    m_session->m_LoginStatus = 1;
    m_device = new LiveStreamDevice;
    m_device->channels = 1;
    m_session->m_conn = m_device;
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-"), NoticeKind::Information);
}

void tst_OnvifLiveOsd::cleanup()
{
    m_page.reset();
    m_session->m_conn = nullptr;
    m_session.reset();
    delete m_device;
    m_device = nullptr;
}

void tst_OnvifLiveOsd::cleanupTestCase()
{
    WebPicturePacer::setClock(nullptr);
    m_locator.reset();
}

ktRemoteParameterSettingLive *tst_OnvifLiveOsd::newPage()
{
    m_page = std::make_unique<ktRemoteParameterSettingLive>();
    // The preview at its smallest, the size the device frame is scaled to.
    m_page->preview()->setFixedSize(375, 301);
    m_page->show();
    return m_page.get();
}

void tst_OnvifLiveOsd::addChannel(int number, int state)
{
    if (state < 0)
        return;
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    const qulonglong id = m_session->ID * 100 + qulonglong(number);
    auto *loaded = new ktChannelData(nullptr);
    loaded->m_id = id;
    loaded->m_deviceId = m_session->ID;
    loaded->m_channelNo = qulonglong(number);
    tree->channelMapForLoad()->insert(id, loaded);
    tree->recreateChannels();
    ktChannelData *channel = tree->findChannel(id);
    QVERIFY(channel != nullptr);
    channel->m_previewStatus = state;
}

OnvifLiveParam *tst_OnvifLiveOsd::record(const QPoint &name, const QPoint &dateTime, const QString &chnName)
{
    auto *param = new OnvifLiveParam;
    param->chnName = chnName;
    param->showChnName = 1;
    param->showDateTime = 1;
    param->chnNamePosX = name.x();
    param->chnNamePosY = name.y();
    param->dateTimePosX = dateTime.x();
    param->dateTimePosY = dateTime.y();
    return param;
}

QString tst_OnvifLiveOsd::lastNotice() const
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

void tst_OnvifLiveOsd::positionsShown_data()
{
    // Device frame positions of the name and the clock, and where the labels
    // stand on the 375 x 301 preview; -1 is against the far edge.
    QTest::addColumn<QPoint>("name");
    QTest::addColumn<QPoint>("dateTime");
    QTest::addColumn<QPoint>("nameShown");
    QTest::addColumn<QPoint>("dateTimeShown");

    QTest::newRow("middle of the frame") << QPoint(352, 288) << QPoint(352, 288) << QPoint(187, 150)
                                         << QPoint(187, 150);
    QTest::newRow("origin") << QPoint(0, 0) << QPoint(0, 0) << QPoint(0, 0) << QPoint(0, 0);
    QTest::newRow("a unit truncates to nothing") << QPoint(1, 1) << QPoint(2, 2) << QPoint(0, 0) << QPoint(1, 1);
    QTest::newRow("near the origin") << QPoint(40, 30) << QPoint(100, 60) << QPoint(21, 15) << QPoint(53, 31);
    QTest::newRow("far corner kept inside") << QPoint(704, 576) << QPoint(704, 576) << QPoint(-1, -1)
                                            << QPoint(-1, -1);
    QTest::newRow("clock at the bottom left") << QPoint(0, 0) << QPoint(0, 570) << QPoint(0, 0) << QPoint(0, -1);
    QTest::newRow("negative clamped to zero") << QPoint(-50, -20) << QPoint(-1, 100) << QPoint(0, 0)
                                              << QPoint(0, 52);
    QTest::newRow("far beyond the frame") << QPoint(100000000, 100000000) << QPoint(704, 0) << QPoint(-1, -1)
                                          << QPoint(-1, 0);
}

// A label lies wholly inside the picture wherever the device put its text.
void tst_OnvifLiveOsd::positionsShown()
{
    QFETCH(QPoint, name);
    QFETCH(QPoint, dateTime);
    QFETCH(QPoint, nameShown);
    QFETCH(QPoint, dateTimeShown);

    PreviewPicStream *preview = newPage()->preview();
    m_page->setLiveParam(record(name, dateTime));

    const auto expected = [preview](QPoint shown, QLabel *label) {
        if (shown.x() == -1)
            shown.setX(preview->width() - label->width());
        if (shown.y() == -1)
            shown.setY(preview->height() - label->height());
        return shown;
    };
    QCOMPARE(preview->namePosition(), expected(nameShown, preview->nameLabel()));
    QCOMPARE(preview->dateTimePosition(), expected(dateTimeShown, preview->dateTimeLabel()));
    QCOMPARE(preview->nameLabel()->pos(), preview->namePosition());
    QCOMPARE(preview->dateTimeLabel()->pos(), preview->dateTimePosition());
    QVERIFY(preview->rect().contains(preview->nameLabel()->geometry()));
    QVERIFY(preview->rect().contains(preview->dateTimeLabel()->geometry()));
    QCOMPARE(preview->nameLabel()->text(), QStringLiteral("Gate"));
}

void tst_OnvifLiveOsd::positionsSaved_data()
{
    // Where the operator left the labels on the 375 x 301 preview, and the
    // positions saved in the device frame; "unmoved" rows leave the labels
    // where the record put them.
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QPoint>("name");
    QTest::addColumn<QPoint>("dateTime");
    QTest::addColumn<QPoint>("nameSaved");
    QTest::addColumn<QPoint>("dateTimeSaved");

    QTest::newRow("unmoved middle loses a unit") << false << QPoint(352, 288) << QPoint(352, 288)
                                                 << QPoint(351, 287) << QPoint(351, 287);
    QTest::newRow("unmoved origin") << false << QPoint(0, 0) << QPoint(0, 0) << QPoint(0, 0) << QPoint(0, 0);
    QTest::newRow("unmoved small steps") << false << QPoint(2, 2) << QPoint(40, 30) << QPoint(1, 1)
                                         << QPoint(39, 28);
    QTest::newRow("moved to the origin") << true << QPoint(0, 0) << QPoint(0, 0) << QPoint(0, 0) << QPoint(0, 0);
    QTest::newRow("moved apart") << true << QPoint(100, 50) << QPoint(10, 200) << QPoint(187, 95)
                                 << QPoint(18, 382);
    QTest::newRow("moved near the far corner") << true << QPoint(300, 280) << QPoint(150, 250)
                                               << QPoint(563, 535) << QPoint(281, 478);
}

void tst_OnvifLiveOsd::positionsSaved()
{
    QFETCH(bool, moved);
    QFETCH(QPoint, name);
    QFETCH(QPoint, dateTime);
    QFETCH(QPoint, nameSaved);
    QFETCH(QPoint, dateTimeSaved);

    PreviewPicStream *preview = newPage()->preview();
    if (moved) {
        m_page->setLiveParam(record(QPoint(352, 288), QPoint(0, 0)));
        // Where a drag leaves the labels.
        preview->setOsdLayout(QStringLiteral("Gate"), name, dateTime);
        QCOMPARE(preview->namePosition(), name);
        QCOMPARE(preview->dateTimePosition(), dateTime);
    } else {
        m_page->setLiveParam(record(name, dateTime));
    }

    OnvifLiveParam *saved = m_page->liveParam();
    QVERIFY(saved != nullptr);
    QCOMPARE(QPoint(saved->chnNamePosX, saved->chnNamePosY), nameSaved);
    QCOMPARE(QPoint(saved->dateTimePosX, saved->dateTimePosY), dateTimeSaved);
}

void tst_OnvifLiveOsd::showBoxes_data()
{
    // The record's flags, then a click on each box the row names.
    QTest::addColumn<int>("showName");
    QTest::addColumn<int>("showDateTime");
    QTest::addColumn<bool>("clickName");
    QTest::addColumn<bool>("clickDateTime");
    QTest::addColumn<int>("savedName");
    QTest::addColumn<int>("savedDateTime");

    QTest::newRow("both shown") << 1 << 1 << false << false << 1 << 1;
    QTest::newRow("name only") << 1 << 0 << false << false << 1 << 0;
    QTest::newRow("clock only") << 0 << 1 << false << false << 0 << 1;
    QTest::newRow("neither") << 0 << 0 << false << false << 0 << 0;
    QTest::newRow("any non-zero shows, saved as 1") << 7 << -1 << false << false << 1 << 1;
    QTest::newRow("unticking the name") << 1 << 1 << true << false << 0 << 1;
    QTest::newRow("ticking both") << 0 << 0 << true << true << 1 << 1;
}

// Each label is on the picture exactly while its box is ticked, and the box
// is what is saved.
void tst_OnvifLiveOsd::showBoxes()
{
    QFETCH(int, showName);
    QFETCH(int, showDateTime);
    QFETCH(bool, clickName);
    QFETCH(bool, clickDateTime);
    QFETCH(int, savedName);
    QFETCH(int, savedDateTime);

    PreviewPicStream *preview = newPage()->preview();
    const QList<QCheckBox *> boxes = m_page->findChildren<QCheckBox *>();
    QCOMPARE(boxes.size(), 2);
    QCheckBox *nameBox = boxes.at(0);
    QCheckBox *dateTimeBox = boxes.at(1);
    // Nothing is drawn before a record says so.
    QVERIFY(preview->nameLabel()->isHidden());
    QVERIFY(preview->dateTimeLabel()->isHidden());

    OnvifLiveParam *param = record(QPoint(10, 10), QPoint(300, 500));
    param->showChnName = showName;
    param->showDateTime = showDateTime;
    m_page->setLiveParam(param);
    if (clickName)
        nameBox->click();
    if (clickDateTime)
        dateTimeBox->click();

    QCOMPARE(nameBox->isChecked(), savedName == 1);
    QCOMPARE(dateTimeBox->isChecked(), savedDateTime == 1);
    QCOMPARE(preview->nameLabel()->isVisible(), savedName == 1);
    QCOMPARE(preview->dateTimeLabel()->isVisible(), savedDateTime == 1);
    OnvifLiveParam *saved = m_page->liveParam();
    QCOMPARE(saved->showChnName, savedName);
    QCOMPARE(saved->showDateTime, savedDateTime);
}

void tst_OnvifLiveOsd::formatLists_data()
{
    QTest::addColumn<int>("dateMode");
    QTest::addColumn<int>("timeMode");
    QTest::addColumn<QString>("clock");

    QTest::newRow("month first, 24-hour") << 0 << 0 << "03/05/2024 14:07:09";
    QTest::newRow("year first, 24-hour") << 1 << 0 << "2024-03-05 14:07:09";
    QTest::newRow("day first, 12-hour") << 2 << 1 << "05/03/2024 02:07:09 pm";
    QTest::newRow("year first with slashes, 12-hour") << 3 << 1 << "2024/03/05 02:07:09 pm";
    QTest::newRow("month first, 12-hour") << 0 << 1 << "03/05/2024 02:07:09 pm";
}

// The two lists set the clock's formats on the preview and are saved as
// their indexes.
void tst_OnvifLiveOsd::formatLists()
{
    QFETCH(int, dateMode);
    QFETCH(int, timeMode);
    QFETCH(QString, clock);

    PreviewPicStream *preview = newPage()->preview();
    OnvifLiveParam *param = record(QPoint(0, 0), QPoint(0, 0));
    // The record holds other formats, so that the lists change.
    param->dateMode = (dateMode + 1) % 4;
    param->timeMode = 1 - timeMode;
    m_page->setLiveParam(param);

    const QList<QComboBox *> lists = m_page->findChildren<QComboBox *>();
    QCOMPARE(lists.size(), 2);
    QComboBox *hours = lists.at(0);
    QComboBox *dates = lists.at(1);
    QCOMPARE(hours->itemText(0), LanguageTable::text(1809));
    QCOMPARE(hours->itemText(1), LanguageTable::text(1808));
    dates->setCurrentIndex(dateMode);
    hours->setCurrentIndex(timeMode);

    preview->setDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    QCOMPARE(preview->dateTimeLabel()->text(), clock);
    OnvifLiveParam *saved = m_page->liveParam();
    QCOMPARE(saved->dateMode, dateMode);
    QCOMPARE(saved->timeMode, timeMode);
}

// The page keeps the record it was given last: null shows it again with the
// operator's unsaved edits undone, a new record replaces it.
void tst_OnvifLiveOsd::keptRecord()
{
    newPage();
    auto *nameEdit = m_page->findChild<QLineEdit *>();
    QVERIFY(nameEdit != nullptr);

    m_page->setLiveParam(nullptr);
    QVERIFY(m_page->liveParam() == nullptr);
    QCOMPARE(nameEdit->text(), QString());

    OnvifLiveParam *first = record(QPoint(352, 288), QPoint(0, 0), QStringLiteral("Gate"));
    m_page->setLiveParam(first);
    nameEdit->setText(QStringLiteral("Edited"));
    m_page->preview()->setOsdLayout(QStringLiteral("Edited"), QPoint(5, 5), QPoint(0, 0));
    m_page->setLiveParam(nullptr);
    QCOMPARE(nameEdit->text(), QStringLiteral("Gate"));
    QCOMPARE(m_page->preview()->nameLabel()->text(), QStringLiteral("Gate"));
    QCOMPARE(m_page->preview()->namePosition(), QPoint(187, 150));

    // Read for a save: the kept record takes the controls' values.
    nameEdit->setText(QStringLiteral("Saved"));
    QCOMPARE(m_page->liveParam(), first);
    QCOMPARE(first->chnName, QStringLiteral("Saved"));
    m_page->setLiveParam(nullptr);
    QCOMPARE(nameEdit->text(), QStringLiteral("Saved"));

    OnvifLiveParam *second = record(QPoint(0, 0), QPoint(0, 0), QStringLiteral("Door"));
    m_page->setLiveParam(second);
    QCOMPARE(m_page->liveParam(), second);
    QCOMPARE(nameEdit->text(), QStringLiteral("Door"));
    // Given again, the kept record stays as it is.
    m_page->setLiveParam(second);
    QCOMPARE(m_page->liveParam(), second);
}

void tst_OnvifLiveOsd::streamOpening_data()
{
    QTest::addColumn<int>("state");        // first channel's state; -1 none in the tree
    QTest::addColumn<int>("number");       // its channel number
    QTest::addColumn<bool>("loggedIn");    // the session has a device object
    QTest::addColumn<int>("capabilities"); // 0 none, 1 a wrapper that knows no sub stream
    QTest::addColumn<QByteArray>("options");

    QTest::newRow("online: sub stream") << 1 << 0 << true << 0 << liveOptions(0, "sub stream");
    QTest::newRow("online, another number") << 1 << 2 << true << 0 << liveOptions(2, "sub stream");
    QTest::newRow("no sub stream: main stream") << 1 << 0 << true << 1 << liveOptions(0, "main stream");
    QTest::newRow("offline") << 0 << 0 << true << 0 << QByteArray();
    QTest::newRow("playing elsewhere") << 2 << 0 << true << 0 << QByteArray();
    QTest::newRow("offline and playing") << 3 << 0 << true << 0 << QByteArray();
    QTest::newRow("alarm") << 4 << 0 << true << 0 << QByteArray();
    QTest::newRow("asleep") << 6 << 0 << true << 0 << QByteArray();
    QTest::newRow("no channel in the tree") << -1 << 0 << true << 0 << QByteArray();
    QTest::newRow("not logged in") << 1 << 0 << false << 0 << QByteArray();
}

// Binding the page opens the first channel's stream only when that channel
// is online and plays nowhere; the OSD stays editable either way.
void tst_OnvifLiveOsd::streamOpening()
{
    QFETCH(int, state);
    QFETCH(int, number);
    QFETCH(bool, loggedIn);
    QFETCH(int, capabilities);
    QFETCH(QByteArray, options);

    m_device->channels = 4;
    addChannel(number, state);
    if (!loggedIn)
        m_session->m_conn = nullptr;
    if (capabilities == 1)
        m_session->m_ParamWrap = new KTDevParamWrap(m_session.get());

    newPage()->setDevice(m_session.get());
    QCOMPARE(m_page->isPreviewing(), !options.isEmpty());
    QCOMPARE(m_device->opened, options.isEmpty() ? QList<QByteArray>() : QList<QByteArray>{options});
    QVERIFY(m_page->isEnabled());
    QCOMPARE(lastNotice(), QStringLiteral("-"));

    m_page->setLiveParam(record(QPoint(352, 288), QPoint(0, 0)));
    QCOMPARE(m_page->liveParam()->chnNamePosX, 351);

    // The same device bound again opens a fresh stream and closes the old.
    if (m_page->isPreviewing()) {
        m_page->setDevice(m_session.get());
        QCOMPARE(m_device->opened.size(), 2);
        QCOMPARE(m_device->closed.size(), 1);
        m_page->stopPreview();
        QVERIFY(!m_page->isPreviewing());
        QCOMPARE(m_device->closed.size(), 2);
    }
}

void tst_OnvifLiveOsd::channelOutsideTheDevice_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("opened");

    QTest::newRow("last channel") << 2 << 1 << true;
    QTest::newRow("one past the last") << 2 << 2 << false;
    QTest::newRow("negative") << 2 << -1 << false;
    QTest::newRow("device tells no channels") << 0 << 0 << false;
    QTest::newRow("device cannot tell") << -1 << 0 << false;
}

void tst_OnvifLiveOsd::channelOutsideTheDevice()
{
    QFETCH(int, channels);
    QFETCH(int, channel);
    QFETCH(bool, opened);

    m_device->channels = channels;
    newPage()->setDevice(m_session.get());
    m_page->startPreview(channel);
    QCOMPARE(m_page->isPreviewing(), opened);
    QCOMPARE(m_device->opened.size(), opened ? 1 : 0);
    QVERIFY(m_page->isEnabled());
}

// A stream the device refuses leaves the page disabled for good, with the
// notice for 3000 ms.
void tst_OnvifLiveOsd::refusedStreamDisablesThePage()
{
    addChannel(0, 1);
    m_device->refuse = true;
    newPage()->setDevice(m_session.get());
    QCOMPARE(m_device->opened.size(), 1);
    QVERIFY(!m_page->isPreviewing());
    QVERIFY(!m_page->isEnabled());
    QCOMPARE(lastNotice(), LanguageTable::text(165));

    m_device->refuse = false;
    m_page->startPreview(0);
    QVERIFY(m_page->isPreviewing());
    QVERIFY(!m_page->isEnabled());
}

void tst_OnvifLiveOsd::picturesArrivePaced_data()
{
    // Milliseconds after the stream opened at which each picture comes, its
    // colour letter, and the colour the preview shows after it ("-" none).
    QTest::addColumn<QList<int>>("times");
    QTest::addColumn<QString>("colours");
    QTest::addColumn<QString>("shown");

    QTest::newRow("the first waits out the gap") << QList<int>{100, 201} << "RG" << "-G";
    QTest::newRow("one per 200 ms") << QList<int>{250, 300, 450, 451} << "RGBG" << "RRRG";
    QTest::newRow("exactly 200 ms is too soon") << QList<int>{300, 500, 501} << "RGB" << "RRB";
}

void tst_OnvifLiveOsd::picturesArrivePaced()
{
    QFETCH(QList<int>, times);
    QFETCH(QString, colours);
    QFETCH(QString, shown);

    addChannel(0, 1);
    newPage()->setDevice(m_session.get());
    QVERIFY(m_page->isPreviewing());
    const qint64 opened = liveClockMs.load();
    const QImage placeholder = m_page->preview()->picture();
    const QMap<QChar, QColor> palette{{'R', Qt::red}, {'G', Qt::green}, {'B', Qt::blue}};

    QString got;
    for (int i = 0; i < times.size(); ++i) {
        liveClockMs = opened + times.at(i);
        m_device->sendPicture(0, liveJpeg(palette.value(colours.at(i))));
        // The callback posts before it returns: what it posted is here now.
        QCoreApplication::sendPostedEvents(m_page.get());
        const QImage picture = m_page->preview()->picture();
        QChar now = '-';
        for (auto it = palette.cbegin(); it != palette.cend(); ++it) {
            if (picture != placeholder && centreIs(picture, it.value()))
                now = it.key();
        }
        got += now;
    }
    QCOMPARE(got, shown);
}

// Once the stream is closed or replaced, its pictures reach the page no
// more: neither those the device sends after the close nor one that was
// still queued.
void tst_OnvifLiveOsd::picturesOfAClosedStreamAreNotShown()
{
    addChannel(0, 1);
    newPage()->setDevice(m_session.get());
    const QImage placeholder = m_page->preview()->picture();

    liveClockMs += 1000;
    m_device->sendPicture(0, liveJpeg(Qt::red));
    m_page->startPreview(0);
    QCOMPARE(m_device->closed.size(), 1);
    QCoreApplication::sendPostedEvents(m_page.get());
    QCOMPARE(m_page->preview()->picture(), placeholder);

    liveClockMs += 1000;
    m_device->sendPicture(0, liveJpeg(Qt::red));
    QCoreApplication::sendPostedEvents(m_page.get());
    QCOMPARE(m_page->preview()->picture(), placeholder);

    liveClockMs += 1000;
    m_device->sendPicture(1, liveJpeg(Qt::green));
    QCoreApplication::sendPostedEvents(m_page.get());
    QVERIFY(centreIs(m_page->preview()->picture(), Qt::green));
}

// A logout of the device closes the stream; the next clock tick shows the
// black picture, and the tick keeps running.
void tst_OnvifLiveOsd::logoutTurnsThePictureBlack()
{
    addChannel(0, 1);
    newPage()->setDevice(m_session.get());
    const QImage placeholder = m_page->preview()->picture();
    QVERIFY(!placeholder.isNull());
    QVERIFY(centreIs(placeholder, Qt::black));

    liveClockMs += 1000;
    m_device->sendPicture(0, liveJpeg(Qt::red));
    QTRY_VERIFY_WITH_TIMEOUT(centreIs(m_page->preview()->picture(), Qt::red), TestTimeScale::ms(5000));
    // The tick shows the last picture again with the PC's clock.
    m_page->preview()->dateTimeLabel()->clear();
    QTRY_VERIFY_WITH_TIMEOUT(!m_page->preview()->dateTimeLabel()->text().isEmpty(), TestTimeScale::ms(5000));
    QVERIFY(centreIs(m_page->preview()->picture(), Qt::red));

    emit m_session->DevLogout(m_session->ID, 0);
    QVERIFY(!m_page->isPreviewing());
    QCOMPARE(m_device->closed.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(centreIs(m_page->preview()->picture(), Qt::black), TestTimeScale::ms(5000));

    // Bound again, the page opens a new stream, and the next logout closes
    // that one.
    m_page->setDevice(m_session.get());
    QVERIFY(m_page->isPreviewing());
    emit m_session->DevLogout(m_session->ID, 0);
    QVERIFY(!m_page->isPreviewing());
    QCOMPARE(m_device->closed.size(), 2);
    QCOMPARE(m_device->closed.last(), m_device->streams.back().handle);
}

QTEST_MAIN(tst_OnvifLiveOsd)
#include "tst_onvifliveosd.moc"
