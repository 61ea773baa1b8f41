/*
 * Runs the channel settings dialog against a recording device object and, in the road test, a
 * scripted HTTP server on the loopback address. Before each test init() builds a fresh device
 * record with its parameter wrap and a SettingTestDevice, and testSession() holds the record so
 * that channels can look it up by id. A test adds channels and dialogs through the helpers, calls
 * setChannel(), drives the dialog by events, timers or its own fields, and reads back widgets,
 * recorded requests and the notice popup. Teardown order matters: dialogs go first, because their
 * destructors close streams on the device.
 */
#include "comm/deviceiteminfo.h"
#include "comm/devopcode.h"
#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/httpobj.h"
#include "comm/ktdev.h"
#include "comm/ktdevparamwrap.h"
#include "comm/qpicdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "preview/panels/previewvideosetting.h"
#include "preview/panels/previewvideosetting_ui.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/video/previewpicstream.h"

#include "support/scriptedhttpdevice.h"

#include <QBuffer>
#include <QFrame>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tstpreviewvideosetting {

// Returns a reference to the pointer itself, so init() and cleanup() can assign through the call
// while findSession(), a plain function without state of its own, reads the same variable.
DeviceIteminfo *&testSession()
{
    static DeviceIteminfo *session = nullptr;
    return session;
}

// Installed as the channels' device lookup. Gives null when no record is set or the id differs:
// the record has id 5, so the channel that missingPieces() points at device 999 finds nothing.
DeviceIteminfo *findSession(qulonglong deviceId)
{
    DeviceIteminfo *session = testSession();
    return session != nullptr && session->ID == deviceId ? session : nullptr;
}

// The 64x48 size is what pictureEventShowsPicture() expects back after decoding. JPEG is lossy, so
// colours are checked there by thresholds and not by equality.
QByteArray jpegOf(const QColor &colour)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG");
    return bytes;
}

// A device object that opens the picture stream without a network (or
// refuses it when told) and records the parameter requests. With
// feedThreads set, an open stream gets pictures from that many threads
// through the dialog's callback until it is closed; the close waits for
// them, as the play library's stop does.
class SettingTestDevice : public ktDev
{
public:
    SettingTestDevice() : ktDev(99) {}
    // Stops streams that nobody closed. Their threads must be joined before the vector goes, since
    // destroying a joinable std::thread terminates the program.
    ~SettingTestDevice() override
    {
        for (auto &stream : m_streams)
            stopStream(stream.get());
    }

    // Makes openPreview() return null, but only after the request is recorded, so
    // streamOpenFailure() can still count one attempt.
    bool refuseOpen = false;
    // Read at the moment a stream opens, so it has to be set before setChannel(). Zero gives a
    // stream that never delivers a picture by itself.
    int feedThreads = 0;
    QList<QByteArray> openOptions;
    QList<StreamOpenRequest> openRequests;
    // Handles in the order they were opened. Comparing this list with closed proves both that each
    // stream was closed once and that the order matched.
    QList<void *> opened;
    QList<void *> closed;
    QStringList webGets;
    QStringList webSetHeaders;
    QStringList webSetData;
    QList<int> webSetMessages;
    QByteArray picture = jpegOf(Qt::red);

    void *openPreview(StreamOpenRequest *request) override
    {
        openOptions << QByteArray(request->options);
        openRequests << *request;
        if (refuseOpen)
            return nullptr;
        // The stream lives on the heap because its address serves as the handle and its context is
        // used by the feed threads. Both must stay put when m_streams grows.
        auto stream = std::make_unique<Stream>();
        // Filled before the first thread starts, since the threads pass the address of this
        // context with each picture.
        stream->context = DevCallbackContext{request->receiver, request->user, this, DevOpCode::Preview, nullptr};
        for (int i = 0; i < feedThreads; ++i) {
            Stream *s = stream.get();
            const WrapperPictureCallback callback = request->pictureCallback;
            const int value = request->pictureParam;
            // Each thread captures its own copy of the bytes, so it never reads the device's
            // picture member while the test thread may be using it.
            const QByteArray bytes = picture;
            s->threads.emplace_back([s, callback, value, bytes] {
                // The flag is looked at only between pictures, so a callback that is already
                // running when the stream is stopped finishes first.
                while (!s->stop.load()) {
                    callback(reinterpret_cast<const uint8_t *>(bytes.constData()), bytes.size(), value,
                             &s->context);
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
        }
        // Taken before the move into m_streams, after which the local pointer is empty.
        void *handle = stream.get();
        opened << handle;
        m_streams.push_back(std::move(stream));
        return handle;
    }
    void closePreview(void *preview) override
    {
        // Recorded before the search and without checking the handle, so a second close of the
        // same stream shows up as an extra entry. The Stream itself stays in m_streams, and its
        // context stays valid, until the device is destroyed.
        closed << preview;
        for (auto &stream : m_streams) {
            if (stream.get() == preview)
                stopStream(stream.get());
        }
    }
    // Parameter requests are only written down and never answered. Loads on this road therefore
    // stay outstanding until a test reports them through partLoaded().
    void webGetParam(QString request, int, QObject *) override { webGets << request; }
    void webSetParam(QString header, QString data, int message, QObject *) override
    {
        webSetHeaders << header;
        webSetData << data;
        webSetMessages << message;
    }

private:
    struct Stream
    {
        DevCallbackContext context;
        // Atomic because the closing thread writes it while the feed threads poll it.
        std::atomic<bool> stop{false};
        std::vector<std::thread> threads;
    };
    // Returns only when the last feed thread has ended, so no callback uses the context after a
    // close. The join blocks the caller, so a callback must never wait for the thread that closes
    // the stream. A second call finds an empty list and does nothing.
    static void stopStream(Stream *stream)
    {
        stream->stop.store(true);
        for (std::thread &thread : stream->threads) {
            if (thread.joinable())
                thread.join();
        }
        stream->threads.clear();
    }
    std::vector<std::unique_ptr<Stream>> m_streams;
};

} // namespace tstpreviewvideosetting

using tstpreviewvideosetting::SettingTestDevice;

// The live channel settings dialog's frame against a device object without
// network: the road a device's HTTP mode chooses, how the tabs are arranged
// for a channel, when the close button comes back, the picture feed with its
// stall and relay rules, and the slider click.
class tst_PreviewVideoSetting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void formIsBuilt();
    void roadByHttpMode_data();
    void roadByHttpMode();
    void tabArrangement_data();
    void tabArrangement();
    void dateFormatsByChannel_data();
    void dateFormatsByChannel();
    void closeButtonAfterLoads_data();
    void closeButtonAfterLoads();
    void failedHttpLoad_data();
    void failedHttpLoad();
    void applyCompletion_data();
    void applyCompletion();
    void missingPieces_data();
    void missingPieces();
    void pictureStreamOpens();
    void streamOpenFailure();
    void pictureEventShowsPicture();
    void stallRepaints();
    void relayLimit_data();
    void relayLimit();
    void tabChangeShowsLabelsOnOsdTab();
    void sliderClickValue_data();
    void sliderClickValue();
    void sliderClickSetsValue();
    void eachDialogKeepsItsPostTime();
    void picturesFromTwoThreads();

private:
    // Makes a channel with a zero-based number on the current record; cleanup() deletes it.
    ktChannelData *addChannel(int number);
    PreviewVideoSetting *newDialog();
    // The text now in the notice popup, or an empty string while there is no popup.
    QString lastNotice() const;
    void clearNotice();

    // Lives from initTestCase() to cleanupTestCase(), across all tests, unlike the record and
    // device that each test gets anew.
    std::unique_ptr<Model_ServiceLocator> m_locator;
    DeviceIteminfo *m_session = nullptr;
    SettingTestDevice *m_device = nullptr;
    QList<ktChannelData *> m_channels;
    // Owns the dialogs. A test that deletes one itself must take it out of this list first, or
    // cleanup() would delete it a second time.
    QList<PreviewVideoSetting *> m_dialogs;
};

void tst_PreviewVideoSetting::initTestCase()
{
    qRegisterMetaType<ResultType>("ResultType");
    // The texts come from the source tree, so the environment variable has to name its root.
    // Otherwise no text loads and the next check stops the run.
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // These are the texts the tests compare with. An empty one would equal an empty label or a
    // missing popup, and such a comparison would pass without proving anything.
    for (int id : {17, 18, 19, 51, 165, 166, 853, 862, 863, 996, 1515})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    // lastNotice() and clearNotice() use this helper without a null check, so its existence is
    // settled once here.
    QVERIFY(Model_MsgHelper::instance() != nullptr);
    ktChannelData::setDeviceLookup(&tstpreviewvideosetting::findSession);
}

// Builds the common starting point: a recorder (kind 3) with no HTTP interface (mode 2). Qt Test
// runs this before each data row too, so a test may change the record freely, as long as it does
// so before setChannel() reads it.
void tst_PreviewVideoSetting::init()
{
    deviceLoginMode = 0;
    m_session = new DeviceIteminfo(false);
    m_session->ID = 5;
    m_session->Name = QStringLiteral("NVR");
    m_session->FactoryType = 0;
    m_session->m_DevKind = 3;
    m_session->m_LoginStatus = 1;
    m_session->m_IsHttps = 2;
    m_device = new SettingTestDevice;
    m_session->m_conn = m_device;
    m_session->m_ParamWrap = new KTDevParamWrap(m_session);
    m_session->m_ParamWrap->m_IsApiDevice = true;
    m_session->m_ParamWrap->m_DeviceKind = 3;
    tstpreviewvideosetting::testSession() = m_session;
    // Overwrites the notice of the previous test, which could otherwise satisfy a lastNotice()
    // check that nothing in this test has earned.
    clearNotice();
}

// Runs after each data row, also when a check has failed and returned early. That is why objects
// are held in members and not freed at the end of the tests.
void tst_PreviewVideoSetting::cleanup()
{
    // Must come first: a dialog with an open stream calls closePreview() on the device as it is
    // destroyed, so the device has to be alive still.
    qDeleteAll(m_dialogs);
    m_dialogs.clear();
    qDeleteAll(m_channels);
    m_channels.clear();
    // Cleared before the record is deleted, so the lookup cannot hand out a dangling pointer.
    tstpreviewvideosetting::testSession() = nullptr;
    // Detaches the device from the record, so the record's deletion cannot reach it. The fixture
    // owns the device and deletes it two lines below.
    m_session->m_conn = nullptr;
    delete m_session;
    delete m_device;
    deviceLoginMode = 0;
}

void tst_PreviewVideoSetting::cleanupTestCase()
{
    m_locator.reset();
}

// Fills the wrap's channel list up to the wanted index: addChannel(6) on an empty list adds seven
// records, 0 to 6. A later call with a lower number adds none. The name counts from one, so number
// 0 becomes "Gate 1".
ktChannelData *tst_PreviewVideoSetting::addChannel(int number)
{
    KTDevParamWrap *wrap = m_session->m_ParamWrap;
    while (wrap->m_ChannelList.size() <= number) {
        auto *record = new KTDevParamWrap::ChannelRecord;
        // Zeroing sets every ability to off, so a test has to switch the floodlight on by hand.
        // This works only while ChannelRecord is a plain struct; the connect status is written
        // afterwards because the call would wipe it.
        std::memset(record, 0, sizeof *record);
        record->connectStatus = 2;
        wrap->m_ChannelList << record;
    }
    auto *channel = new ktChannelData;
    channel->setId(qulonglong(3000 + number));
    channel->setName(QStringLiteral("Gate %1").arg(number + 1));
    channel->m_deviceId = m_session->ID;
    channel->m_channelNo = qulonglong(number);
    m_channels << channel;
    return channel;
}

PreviewVideoSetting *tst_PreviewVideoSetting::newDialog()
{
    auto *dialog = new PreviewVideoSetting;
    m_dialogs << dialog;
    return dialog;
}

QString tst_PreviewVideoSetting::lastNotice() const
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

void tst_PreviewVideoSetting::clearNotice()
{
    // Any notice a test expects differs from this dash, so lastNotice() changes only when the
    // dialog really speaks up.
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-"), NoticeKind::Information);
}

void tst_PreviewVideoSetting::formIsBuilt()
{
    PreviewVideoSetting *dialog = newDialog();
    Ui::PreviewVideoSetting *ui = dialog->form();
    QCOMPARE(dialog->objectName(), QStringLiteral("Mydialogwidget"));
    QCOMPARE(dialog->size(), QSize(743, 316));
    QCOMPARE(ui->tabWidget->count(), 3);
    QCOMPARE(ui->tabWidget->currentIndex(), 0);
    QCOMPARE(ui->tabWidget->tabText(1), LanguageTable::text(862));
    QCOMPARE(ui->PictureStream->size(), QSize(352, 288));
    QCOMPARE(ui->m_pBtnApply->text(), LanguageTable::text(853));
    for (QWidget *button : {static_cast<QWidget *>(ui->m_pBtnApply), static_cast<QWidget *>(ui->m_pBtnDefault),
                            static_cast<QWidget *>(ui->m_pBtnSync), static_cast<QWidget *>(ui->m_pModifyLoaclName)})
        QCOMPARE(button->objectName(), QStringLiteral("tablebtn"));
    QCOMPARE(ui->toolButton_saturation->objectName(), QStringLiteral("toolbutton"));
    // isHidden() reads the widget's own hidden flag. It can be trusted on a dialog the test never
    // shows, where isVisible() would be false for each child.
    QVERIFY(ui->lineEdit_LocalName->isHidden());
    QVERIFY(ui->spinBox_SirenDuration->isHidden());
    QCOMPARE(ui->m_pSetLightValue->maximum(), 100);
    QCOMPARE(ui->m_pSetSirenValue->maximum(), 10);
    QCOMPARE(ui->m_pLabLightValue->text(), QStringLiteral("0"));
    // A slider and its spin box follow each other both ways.
    ui->mContrastSlider->setValue(40);
    QCOMPARE(ui->mContrastSpinBox->value(), 40);
    ui->mSaturationSpinbox->setValue(77);
    QCOMPARE(ui->mSaturationSlider->value(), 77);
    QVERIFY(dialog->flushTimer()->isActive());
    QCOMPARE(dialog->flushTimer()->interval(), 300);
    // Nothing is pending before a channel, so the flush sends nothing.
    dialog->setAllInfo();
    QVERIFY(m_device->webSetHeaders.isEmpty());
}

void tst_PreviewVideoSetting::roadByHttpMode_data()
{
    // Modes 0 and 1 both lead to the HTTP interface and differ only in TLS; mode 2 leads to the
    // device object's parameter requests.
    QTest::addColumn<int>("httpMode");
    QTest::addColumn<bool>("paramRoad");
    QTest::newRow("HTTP") << 0 << false;
    QTest::newRow("HTTPS") << 1 << false;
    QTest::newRow("no HTTP interface") << 2 << true;
}

// The changes waiting at a flush tick leave by the road of the device's HTTP
// mode: parameter pages 508 and 715, or the colour path of the HTTP interface.
void tst_PreviewVideoSetting::roadByHttpMode()
{
    QFETCH(int, httpMode);
    QFETCH(bool, paramRoad);

    QTemporaryDir dir;
    TlsIdentity identity;
    if (httpMode == 1) {
        identity = makeTlsIdentity(dir.path(), QStringLiteral("device"));
        QVERIFY(!identity.certificate.isNull());
    }
    ScriptedHttpDevice http(httpMode == 1, identity);
    // Holds back every answer. No reply can then change the dialog while it is being inspected,
    // and the requests stay pending, which the count near the end depends on.
    http.responder = [](const ScriptedRequest &) {
        ScriptedAnswer answer;
        answer.hold = true;
        return answer;
    };
    const quint16 port = http.start();
    QVERIFY(port != 0);
    // Written after start(), since the port is known only then, and before setChannel(), since the
    // dialog chooses its road by this mode.
    m_session->m_IsHttps = httpMode;
    m_session->m_HttpIp = QStringLiteral("127.0.0.1");
    m_session->m_HttpPort = port;
    m_session->m_httpObj = new httpObj(m_session, m_session);

    PreviewVideoSetting *dialog = newDialog();
    // Leaves the direct call of setAllInfo() as the only flush. Otherwise a 300 ms tick could send
    // the changes early while the event loop runs in a waiting check.
    dialog->flushTimer()->stop();
    dialog->setChannel(m_device, addChannel(2));
    QCOMPARE(dialog->usesParamRoad(), paramRoad);

    // Changes for both roads are made pending at once, texts for the parameter pages and an object
    // with a dirty flag for HTTP. The checks below then show that only the chosen road is used.
    dialog->m_pendingColourText = QStringLiteral(R"({"key":1,"Brightness":40})");
    dialog->m_pendingLightText = QStringLiteral(R"({"chn":2,"OperBtn":2})");
    dialog->m_colourObject = QJsonObject{{QStringLiteral("bright"), 40}};
    dialog->m_colourDirty = true;
    // Empties the status line, so text 19 found below must come from the flush.
    dialog->showInfo(QString());
    dialog->setAllInfo();
    QCOMPARE(dialog->form()->mInfoLabel->text(), LanguageTable::text(19));

    if (paramRoad) {
        // The order is part of the check: the colour page goes out before the light page, and the
        // header and data lists are read by the same positions.
        QCOMPARE(m_device->webSetMessages, (QList<int>{508, 715}));
        const QJsonObject colourHeader = QJsonDocument::fromJson(m_device->webSetHeaders.at(0).toUtf8()).object();
        QCOMPARE(colourHeader, (QJsonObject{{QStringLiteral("message"), 508},
                                            {QStringLiteral("type"), 2},
                                            {QStringLiteral("data"), QString()}}));
        const QJsonObject lightHeader = QJsonDocument::fromJson(m_device->webSetHeaders.at(1).toUtf8()).object();
        QCOMPARE(lightHeader, (QJsonObject{{QStringLiteral("type"), 2}, {QStringLiteral("message"), 715}}));
        QCOMPARE(m_device->webSetData,
                 (QStringList{QStringLiteral(R"({"key":1,"Brightness":40})"), QStringLiteral(R"({"chn":2,"OperBtn":2})")}));
        // One set is counted for each request sent. Nothing answers here, so both are still out.
        QCOMPARE(dialog->m_pendingSets, 2);
        QVERIFY(dialog->m_pendingColourText.isEmpty() && dialog->m_pendingLightText.isEmpty());
    } else {
        QVERIFY(m_device->webSetHeaders.isEmpty());
        // The flag drops when the request is sent and not when it is answered, as the answer is
        // still being held.
        QVERIFY(!dialog->m_colourDirty);
        // Filters by path, so other requests that reach the server do not disturb the count. The
        // list is built anew on each call, because the waiting check below evaluates it repeatedly
        // while requests come in.
        const auto colourSets = [&http] {
            QList<ScriptedRequest> sets;
            for (const ScriptedRequest &request : qAsConst(http.requests)) {
                if (request.target.startsWith("/API/ChannelConfig/Color/Set"))
                    sets << request;
            }
            return sets;
        };
        QTRY_COMPARE(colourSets().size(), 1);
        const QJsonObject body = QJsonDocument::fromJson(colourSets().first().body).object();
        // The zero-based channel 2 appears as "CH3" in the body. Objects are compared after
        // parsing, so the order of keys does not matter.
        QCOMPARE(body, (QJsonObject{{QStringLiteral("data"),
                                     QJsonObject{{QStringLiteral("channel_info"),
                                                  QJsonObject{{QStringLiteral("CH3"), dialog->m_colourObject}}}}},
                                    {QStringLiteral("version"), QStringLiteral("1.0")}}));
        // A tick with nothing new sends nothing more.
        const int pending = m_session->m_httpObj->pendingCount();
        dialog->setAllInfo();
        // Comparing the client's pending count proves at once that nothing was sent; watching the
        // server would need a wait of arbitrary length.
        QCOMPARE(m_session->m_httpObj->pendingCount(), pending);
    }
    // Lets the held answers go only after the last check, so they cannot influence any of them.
    http.releaseHeld();
}

void tst_PreviewVideoSetting::tabArrangement_data()
{
    QTest::addColumn<bool>("floodlight");
    QTest::addColumn<bool>("deviceLogin");
    QTest::addColumn<bool>("ipc");
    QTest::addColumn<int>("httpMode");
    QTest::addColumn<int>("tabs");
    QTest::addColumn<bool>("syncShown");
    // Shown state of: light slider, siren slider, light level, light mode, strobe frequency.
    QTest::addColumn<QList<bool>>("lightControls");

    // Filler for the rows with two tabs. The test reads this column only when there are three.
    const QList<bool> any{true, true, true, true, true};
    // On a recorder the road decides the controls: both slider frames are hidden on the parameter
    // road, while over HTTP they show and the light level box is hidden. The camera rows expect
    // the same controls on either road.
    QTest::newRow("recorder with floodlight, parameter road")
        << true << false << false << 2 << 3 << true << QList<bool>{false, false, true, true, true};
    QTest::newRow("recorder with floodlight, HTTP road")
        << true << false << false << 0 << 3 << true << QList<bool>{true, true, false, true, true};
    QTest::newRow("camera with floodlight, parameter road")
        << true << false << true << 2 << 3 << true << QList<bool>{true, true, false, false, false};
    QTest::newRow("camera with floodlight, HTTP road")
        << true << false << true << 1 << 3 << true << QList<bool>{true, true, false, false, false};
    QTest::newRow("no floodlight") << false << false << false << 2 << 2 << true << any;
    // Device login outweighs the ability: the floodlight is on, yet only two tabs remain, and the
    // sync button is hidden as well.
    QTest::newRow("device login with floodlight") << true << true << true << 2 << 2 << false << any;
    QTest::newRow("device login without floodlight") << false << true << false << 0 << 2 << false << any;
}

void tst_PreviewVideoSetting::tabArrangement()
{
    QFETCH(bool, floodlight);
    QFETCH(bool, deviceLogin);
    QFETCH(bool, ipc);
    QFETCH(int, httpMode);
    QFETCH(int, tabs);
    QFETCH(bool, syncShown);
    QFETCH(QList<bool>, lightControls);

    deviceLoginMode = deviceLogin ? 1 : 0;
    ktChannelData *channel = addChannel(0);
    // In device-login mode the channel's record is the logged-in device.
    DeviceIteminfo *record = channel->device();
    QVERIFY(record != nullptr);
    // In device-login mode the channel resolves to another record than the one init() prepared.
    // That record may lack a wrap and channel entries, hence the two blocks below that create
    // them.
    QCOMPARE(record == m_session, !deviceLogin);
    if (record->m_ParamWrap == nullptr)
        record->m_ParamWrap = new KTDevParamWrap(record);
    KTDevParamWrap *wrap = record->m_ParamWrap;
    wrap->m_IsApiDevice = true;
    wrap->m_DeviceKind = ipc ? 4 : 3;
    if (wrap->m_ChannelList.isEmpty()) {
        auto *first = new KTDevParamWrap::ChannelRecord;
        std::memset(first, 0, sizeof *first);
        wrap->m_ChannelList << first;
    }
    wrap->m_ChannelList.at(0)->abilities[KTDevParamWrap::AbilityFloodlight] = floodlight ? 1 : 0;
    // Checks the setup itself, so a wrong ability index fails here and is not mistaken for a wrong
    // tab arrangement.
    QCOMPARE(wrap->supportFloodLight(0), floodlight);
    record->m_IsHttps = httpMode;

    PreviewVideoSetting *dialog = newDialog();
    QSignalSpy closeButton(dialog, &Widget_DialogBase::doneClose);
    dialog->setChannel(m_device, channel);
    Ui::PreviewVideoSetting *ui = dialog->form();

    QCOMPARE(ui->tabWidget->count(), tabs);
    QCOMPARE(ui->tabWidget->indexOf(ui->tabLight) >= 0, tabs == 3);
    QCOMPARE(!ui->m_pBtnSync->isHidden(), syncShown);
    // With the light tab gone, the light part counts as loaded from the start. Otherwise the close
    // button would wait for a load that is never requested.
    QCOMPARE(dialog->m_lightLoaded, tabs == 2);
    QCOMPARE(ui->groupBox_light->isEnabled(), tabs == 2);
    if (tabs == 3) {
        const QList<bool> shown{!ui->m_pSirenLevelFrame->isHidden(), !ui->m_pLightLevelFrame->isHidden(),
                                !ui->combox_Lightlevel->isHidden(), !ui->combox_lightMode->isHidden(),
                                !ui->combox_StrobeFrequency->isHidden()};
        QCOMPARE(shown, lightControls);
        QCOMPARE(!ui->m_pLabLightSlider->isHidden(), lightControls.at(0));
        QCOMPARE(!ui->label_lightLevel->isHidden(), lightControls.at(2));
    } else {
        QVERIFY(ui->groupBox_light->isHidden());
    }
    // Loading: the close button and the offered groups wait for their loads.
    QVERIFY(!closeButton.isEmpty());
    // Only the last signal counts, because setChannel() may report the button's state more than
    // once.
    QCOMPARE(closeButton.last().at(0).toBool(), false);
    QVERIFY(!ui->groupBox_name->isEnabled());
    QVERIFY(!ui->groupBox_rgb->isEnabled());
    QCOMPARE(ui->lineEdit_LocalName->text(), QStringLiteral("Gate 1"));
    // The device record names its channels by kind ("CH1" or "IP_CH1"); in
    // device-login mode the record is the logged-in device.
    const QString key = channel->device()->defaultChannelName(0);
    QCOMPARE(dialog->m_channelKey, key);
    QCOMPARE(dialog->m_channelBody,
             (QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("channel"), QJsonArray{key}}}},
                          {QStringLiteral("version"), QStringLiteral("1.0")}}));
    QCOMPARE(dialog->m_lightQueryBody,
             (QJsonObject{{QStringLiteral("data"), QJsonObject{{QStringLiteral("channel"), key}}}}));
}

void tst_PreviewVideoSetting::dateFormatsByChannel_data()
{
    QTest::addColumn<bool>("ipc");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("formatsShown");
    // With four analog channels, numbers 0 to 3 are analog and 4 is the first IP channel. Rows 3
    // and 4 hold the two sides of that border.
    QTest::newRow("analog channel of a recorder") << false << 2 << false;
    QTest::newRow("last analog channel of a recorder") << false << 3 << false;
    QTest::newRow("IP channel of the same recorder") << false << 4 << true;
    QTest::newRow("camera") << true << 0 << true;
}

void tst_PreviewVideoSetting::dateFormatsByChannel()
{
    QFETCH(bool, ipc);
    QFETCH(int, number);
    QFETCH(bool, formatsShown);

    m_session->m_ParamWrap->m_DeviceKind = ipc ? 4 : 3;
    // A camera's own count never hides its formats.
    m_session->m_ParamWrap->m_LoginRsp = QJsonObject{{QStringLiteral("AnalogChNum"), ipc ? 1 : 4}};
    PreviewVideoSetting *dialog = newDialog();
    dialog->setChannel(m_device, addChannel(number));
    Ui::PreviewVideoSetting *ui = dialog->form();
    for (QWidget *w : {static_cast<QWidget *>(ui->label_dateFormat), static_cast<QWidget *>(ui->label_timeFormat),
                       static_cast<QWidget *>(ui->combox_dateFormat), static_cast<QWidget *>(ui->combox_timeFormat)})
        QCOMPARE(!w->isHidden(), formatsShown);
}

void tst_PreviewVideoSetting::closeButtonAfterLoads_data()
{
    QTest::addColumn<bool>("floodlight");
    QTest::addColumn<bool>("osdFails");
    QTest::newRow("two tabs, both loads well") << false << false;
    QTest::newRow("two tabs, on-screen text load fails") << false << true;
    QTest::newRow("three tabs wait for the light load") << true << false;
}

// The close button comes back once every offered part has loaded, once only;
// a failed part leaves UI text 51 on the status line.
void tst_PreviewVideoSetting::closeButtonAfterLoads()
{
    QFETCH(bool, floodlight);
    QFETCH(bool, osdFails);

    ktChannelData *channel = addChannel(0);
    m_session->m_ParamWrap->m_ChannelList.at(0)->abilities[KTDevParamWrap::AbilityFloodlight] = floodlight ? 1 : 0;
    PreviewVideoSetting *dialog = newDialog();
    QSignalSpy closeButton(dialog, &Widget_DialogBase::doneClose);
    dialog->setChannel(m_device, channel);
    // A text that neither outcome leaves behind, so the later check proves that the status line
    // was really rewritten.
    dialog->showInfo(QStringLiteral("loading"));
    // Drops the signals that setChannel() sent to disable the button; from here on any entry means
    // a completed load.
    closeButton.clear();

    // The first argument names the flag of the part that ended, the second says whether it failed.
    // With two tabs the light flag is already set, so colour is the last part; with three tabs the
    // button stays off until light reports too.
    dialog->partLoaded(&dialog->m_osdLoaded, osdFails);
    QVERIFY(closeButton.isEmpty());
    dialog->partLoaded(&dialog->m_colourLoaded, false);
    if (floodlight) {
        QVERIFY(closeButton.isEmpty());
        dialog->partLoaded(&dialog->m_lightLoaded, false);
    }
    QCOMPARE(closeButton.size(), 1);
    QCOMPARE(closeButton.first().at(0).toBool(), true);
    QCOMPARE(dialog->form()->mInfoLabel->text(), osdFails ? LanguageTable::text(51) : QString());
    // The error is dropped once it has been reported, so it does not colour the next round of
    // loads.
    QVERIFY(!dialog->m_loadError);
    // A later reload of one part does not run the check again.
    dialog->partLoaded(&dialog->m_colourLoaded, false);
    QCOMPARE(closeButton.size(), 1);
}

void tst_PreviewVideoSetting::failedHttpLoad_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("res");
    QTest::addColumn<bool>("emptyReply");
    QTest::addColumn<bool>("colourMarked");
    QTest::addColumn<bool>("lightMarked");
    // Failure has two forms: a result other than 0, even with content in the reply, or result 0
    // with an empty reply. The last two rows answer sets and not loads, so they mark no part as
    // loaded.
    QTest::newRow("range refused") << 109 << 1 << false << true << false;
    QTest::newRow("colour get timed out") << 110 << 2 << false << true << false;
    QTest::newRow("colour get empty") << 110 << 0 << true << true << false;
    QTest::newRow("floodlight get empty") << 113 << 0 << true << false << true;
    QTest::newRow("colour set failed") << 112 << 1 << false << false << false;
    QTest::newRow("floodlight set failed") << 114 << 1 << true << false << false;
}

// A failed HTTP reply of the colour or light requests: notice 1515, a load
// error, and a load it answers counts as done.
void tst_PreviewVideoSetting::failedHttpLoad()
{
    QFETCH(int, index);
    QFETCH(int, res);
    QFETCH(bool, emptyReply);
    QFETCH(bool, colourMarked);
    QFETCH(bool, lightMarked);

    m_session->m_IsHttps = 0;
    ktChannelData *channel = addChannel(0);
    m_session->m_ParamWrap->m_ChannelList.at(0)->abilities[KTDevParamWrap::AbilityFloodlight] = 1;
    PreviewVideoSetting *dialog = newDialog();
    dialog->setChannel(m_device, channel);
    // Created after setChannel(), so the signals that disable the button are not recorded and the
    // list starts empty without a clear().
    QSignalSpy closeButton(dialog, &Widget_DialogBase::doneClose);

    const QJsonObject reply = emptyReply ? QJsonObject() : QJsonObject{{QStringLiteral("result"), QStringLiteral("x")}};
    // Raises the record's signal directly in place of a network reply. It reaches the dialog
    // through the connection made for the channel, so setChannel() has to come first.
    emit m_session->sendHttpObjSigVideoSetting(index, reply, res);
    QCOMPARE(lastNotice(), LanguageTable::text(1515));
    QVERIFY(dialog->m_loadError);
    QCOMPARE(dialog->m_colourLoaded, colourMarked);
    QCOMPARE(dialog->m_lightLoaded, lightMarked);

    // Once the other loads are over, the status line says a part failed.
    if (!colourMarked)
        dialog->partLoaded(&dialog->m_colourLoaded, false);
    // Whichever part the reply marked, colour and light are both done after this. The on-screen
    // text is then the only one missing, and the button must still wait.
    if (!lightMarked)
        dialog->partLoaded(&dialog->m_lightLoaded, false);
    QVERIFY(closeButton.isEmpty());
    // This load succeeds, yet the status line reports a failure: the earlier error is kept until
    // all parts are in.
    dialog->partLoaded(&dialog->m_osdLoaded, false);
    QCOMPARE(closeButton.size(), 1);
    QCOMPARE(dialog->form()->mInfoLabel->text(), LanguageTable::text(51));
}

void tst_PreviewVideoSetting::applyCompletion_data()
{
    QTest::addColumn<int>("pendingSets");
    QTest::addColumn<bool>("osdOutstanding");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<QString>("status");
    // Texts can be fetched here because Qt Test calls the data functions after initTestCase() has
    // loaded the table.
    QTest::newRow("last set answered well") << 0 << false << false << LanguageTable::text(18);
    QTest::newRow("last set answered, one failed") << 0 << false << true << LanguageTable::text(17);
    QTest::newRow("a set still out") << 1 << false << false << QStringLiteral("before");
    QTest::newRow("on-screen text set still out") << 0 << true << true << QStringLiteral("before");
}

void tst_PreviewVideoSetting::applyCompletion()
{
    QFETCH(int, pendingSets);
    QFETCH(bool, osdOutstanding);
    QFETCH(bool, failed);
    QFETCH(QString, status);

    PreviewVideoSetting *dialog = newDialog();
    dialog->setChannel(m_device, addChannel(0));
    QSignalSpy closeButton(dialog, &Widget_DialogBase::doneClose);
    dialog->showInfo(QStringLiteral("before"));
    // The fields are set by hand so that finishApply() is judged alone, without sending or
    // answering any request.
    dialog->m_pendingSets = pendingSets;
    dialog->m_osdApplyOutstanding = osdOutstanding;
    dialog->m_lastSetFailed = failed;
    dialog->finishApply();
    QCOMPARE(dialog->form()->mInfoLabel->text(), status);
    const bool done = pendingSets == 0 && !osdOutstanding;
    QCOMPARE(closeButton.size(), done ? 1 : 0);
    // A failure is forgotten only once it has been reported. While anything is outstanding it must
    // survive, so that the last answer can still show text 17.
    QCOMPARE(dialog->m_lastSetFailed, done ? false : failed);
}

void tst_PreviewVideoSetting::missingPieces_data()
{
    QTest::addColumn<bool>("withDevice");
    QTest::addColumn<bool>("withChannel");
    QTest::addColumn<bool>("withRecord");
    QTest::newRow("no device object") << false << true << true;
    QTest::newRow("no channel") << true << false << true;
    QTest::newRow("channel of an unknown device") << true << true << false;
}

void tst_PreviewVideoSetting::missingPieces()
{
    QFETCH(bool, withDevice);
    QFETCH(bool, withChannel);
    QFETCH(bool, withRecord);

    ktChannelData *channel = withChannel ? addChannel(0) : nullptr;
    // The channel pointer is used unchecked, so a row without a record must have a channel; the
    // row without a channel therefore keeps withRecord true.
    if (!withRecord)
        channel->m_deviceId = 999;
    PreviewVideoSetting *dialog = newDialog();
    QSignalSpy closeButton(dialog, &Widget_DialogBase::doneClose);
    dialog->setChannel(withDevice ? m_device : nullptr, channel);
    // All three gaps end alike: the same notice, a disabled dialog, and no stream, request or
    // stall timer started.
    QCOMPARE(lastNotice(), LanguageTable::text(166));
    QVERIFY(!dialog->isEnabled());
    QVERIFY(m_device->openOptions.isEmpty());
    QVERIFY(m_device->webGets.isEmpty());
    QVERIFY(closeButton.isEmpty());
    QVERIFY(!dialog->stallTimer()->isActive());
    // The flush timer has nothing to send for it.
    dialog->setAllInfo();
    QVERIFY(m_device->webSetHeaders.isEmpty());
}

void tst_PreviewVideoSetting::pictureStreamOpens()
{
    PreviewVideoSetting *dialog = newDialog();
    dialog->setChannel(m_device, addChannel(6));
    QCOMPARE(m_device->openOptions.size(), 1);
    // The options are parsed before comparing, so key order is free. The check that follows adds
    // what parsing hides: the text is written on one line.
    QCOMPARE(QJsonDocument::fromJson(m_device->openOptions.first()).object(),
             (QJsonObject{{QStringLiteral("channel"), 6},
                          {QStringLiteral("stream type"), QStringLiteral("sub stream")},
                          {QStringLiteral("auto connect"), true}}));
    QVERIFY(!m_device->openOptions.first().contains('\n'));
    const StreamOpenRequest &request = m_device->openRequests.first();
    // No window is handed over, so the pictures have to come through the callback, with the dialog
    // as both receiver and user.
    QVERIFY(request.window == nullptr);
    QVERIFY(request.receiver == dialog);
    QVERIFY(request.user == dialog);
    QVERIFY(request.pictureCallback != nullptr);
    QVERIFY(request.pictureParam != 0);
    QVERIFY(dialog->isEnabled());
    QVERIFY(dialog->stallTimer()->isActive());
    QCOMPARE(dialog->stallTimer()->interval(), 500);
    // The record from init() has no P2P id, so the relay limit does not apply to it.
    QVERIFY(!dialog->relayLimitTimer()->isActive());

    void *handle = m_device->opened.first();
    m_dialogs.removeAll(dialog);
    delete dialog;
    // The destructor closes exactly the handle it was given, and only once.
    QCOMPARE(m_device->closed, (QList<void *>{handle}));
}

void tst_PreviewVideoSetting::streamOpenFailure()
{
    m_device->refuseOpen = true;
    PreviewVideoSetting *dialog = newDialog();
    dialog->setChannel(m_device, addChannel(0));
    QCOMPARE(m_device->openOptions.size(), 1);
    QVERIFY(!dialog->isEnabled());
    QCOMPARE(lastNotice(), LanguageTable::text(165));
    QVERIFY(!dialog->stallTimer()->isActive());
    m_dialogs.removeAll(dialog);
    delete dialog;
    // A refused open returned null, and the destructor must not pass that on as a stream to close.
    QVERIFY(m_device->closed.isEmpty());
}

void tst_PreviewVideoSetting::pictureEventShowsPicture()
{
    PreviewVideoSetting *dialog = newDialog();
    dialog->setChannel(m_device, addChannel(0));
    const QByteArray bytes = tstpreviewvideosetting::jpegOf(Qt::blue);
    QPicDataEvent event(DevOpCode::DecodedPicture, bytes.constData(), bytes.size(), dialog, nullptr);
    // sendEvent() delivers before it returns and does not take ownership, so the event can live on
    // the stack and the result can be read on the next line.
    QCoreApplication::sendEvent(dialog, &event);
    const QImage shown = dialog->form()->PictureStream->picture();
    QCOMPARE(shown.size(), QSize(64, 48));
    // A pixel in the middle is tested with margins, as JPEG coding may shift pure blue by a few
    // levels.
    QVERIFY(qBlue(shown.pixel(32, 24)) > 200 && qRed(shown.pixel(32, 24)) < 50);
    QCOMPARE(dialog->m_lastPicture.size(), QSize(64, 48));

    // Bytes that are no picture keep the last one.
    const QByteArray junk("not a picture");
    QPicDataEvent bad(DevOpCode::DecodedPicture, junk.constData(), junk.size(), dialog, nullptr);
    QCoreApplication::sendEvent(dialog, &bad);
    QCOMPARE(dialog->m_lastPicture.size(), QSize(64, 48));
}

// With no picture for a while, each stall tick shows the last one again.
void tst_PreviewVideoSetting::stallRepaints()
{
    PreviewVideoSetting *dialog = newDialog();
    dialog->setChannel(m_device, addChannel(0));
    QImage green(32, 24, QImage::Format_RGB32);
    green.fill(Qt::green);
    dialog->m_lastPicture = green;
    PreviewPicStream *picture = dialog->form()->PictureStream;

    // A picture that just came: no repaint.
    dialog->m_lastPictureTime = QTime::currentTime();
    // Runs the tick without waiting 500 ms. The signal is invoked through the meta-object because
    // QTimer::timeout is private and cannot be emitted from outside.
    QVERIFY(QMetaObject::invokeMethod(dialog->stallTimer(), "timeout"));
    QVERIFY(picture->picture().isNull());

    // Pretends the last picture came a second ago, so the tick takes the stream as stalled.
    dialog->m_lastPictureTime = QTime::currentTime().addMSecs(-1000);
    QVERIFY(QMetaObject::invokeMethod(dialog->stallTimer(), "timeout"));
    QCOMPARE(picture->picture(), green);

    // Nothing to show again without a last picture.
    picture->setPicture(QImage());
    // The widget was cleared just before, so the green picture from the previous step cannot hide
    // a wrong repaint or be taken for one.
    dialog->m_lastPicture = QImage();
    QVERIFY(QMetaObject::invokeMethod(dialog->stallTimer(), "timeout"));
    QVERIFY(picture->picture().isNull());
}

void tst_PreviewVideoSetting::relayLimit_data()
{
    QTest::addColumn<QString>("p2pId");
    QTest::addColumn<bool>("relay");
    QTest::addColumn<bool>("limited");
    // The limit needs three things together, and each later row breaks one: an id under 20
    // characters, a relayed connection, and the KTV prefix in either case. This id has 3 + 10 + 6
    // = 19 characters.
    QTest::newRow("lower case, 19 characters, relay") << QStringLiteral("ktv0123456789abcdef") << true << true;
    QTest::newRow("20 characters") << QStringLiteral("KTV0123456789abcdefg") << true << false;
    QTest::newRow("not relayed") << QStringLiteral("KTV0123") << false << false;
    QTest::newRow("other id") << QStringLiteral("ABC0123") << true << false;
}

void tst_PreviewVideoSetting::relayLimit()
{
    QFETCH(QString, p2pId);
    QFETCH(bool, relay);
    QFETCH(bool, limited);

    m_session->P2PID = p2pId;
    m_session->m_bRelayMode = relay ? 1 : 0;
    PreviewVideoSetting *dialog = newDialog();
    // Set before setChannel(), which starts the timer with this length.
    dialog->setRelayLimitMs(20);
    dialog->setChannel(m_device, addChannel(0));
    QCOMPARE(dialog->relayLimitTimer()->isActive(), limited);
    if (!limited)
        return;
    QCOMPARE(dialog->relayLimitTimer()->interval(), 20);
    // Keeps the event loop running until the timer has fired and put up the notice.
    QTRY_COMPARE(lastNotice(), LanguageTable::text(996));
    QCOMPARE(m_device->closed, m_device->opened);
    // The pointer is cleared with the close, which is what keeps the destructor from closing the
    // stream again.
    QVERIFY(dialog->m_pStream == nullptr);
    // The dialog that closes later closes nothing more.
    m_dialogs.removeAll(dialog);
    delete dialog;
    QCOMPARE(m_device->closed.size(), 1);
}

void tst_PreviewVideoSetting::tabChangeShowsLabelsOnOsdTab()
{
    PreviewVideoSetting *dialog = newDialog();
    dialog->setChannel(m_device, addChannel(0));
    PreviewPicStream *picture = dialog->form()->PictureStream;
    // Goes to another tab first, because the tab widget signals only a real change and setting
    // index 0 at the start would do nothing.
    dialog->form()->tabWidget->setCurrentIndex(1);
    QVERIFY(picture->nameLabel()->isHidden());
    QVERIFY(picture->dateTimeLabel()->isHidden());
    dialog->form()->tabWidget->setCurrentIndex(0);
    QVERIFY(!picture->nameLabel()->isHidden());
    QVERIFY(!picture->dateTimeLabel()->isHidden());
}

void tst_PreviewVideoSetting::sliderClickValue_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("value");
    // 50 of 200 pixels is a quarter, and a quarter of 255 is 63.75, which is cut to 63.
    QTest::newRow("a quarter of 0..255") << 0 << 255 << 200 << 50 << 63;
    QTest::newRow("left end") << 0 << 255 << 200 << 0 << 0;
    QTest::newRow("right end") << 0 << 255 << 200 << 200 << 255;
    QTest::newRow("light level 1..100, half way") << 1 << 100 << 150 << 75 << 50;
    // Even at 99 of 100 pixels the result is cut down to 9, so 10 is reached only at the full
    // width.
    QTest::newRow("siren 1..10 truncates") << 1 << 10 << 100 << 99 << 9;
    // With no width there is no place to work out, and -1, below both ranges, tells the caller to
    // leave the slider alone.
    QTest::newRow("no width: press ignored") << 0 << 255 << 0 << 10 << -1;
}

void tst_PreviewVideoSetting::sliderClickValue()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, width);
    QFETCH(int, x);
    QFETCH(int, value);

    QSlider slider(Qt::Horizontal);
    slider.setRange(minimum, maximum);
    slider.setMinimumSize(0, 0);
    slider.setGeometry(0, 0, width, 19);
    // Confirms that the width was applied as asked, zero included, since the calculation divides
    // by it.
    QCOMPARE(slider.width(), width);
    QCOMPARE(PreviewVideoSetting::sliderValueAt(&slider, x), value);
}

// A left press on a slider's groove moves it to the pressed place, as a user
// change: the handler of the slider runs with the new value.
void tst_PreviewVideoSetting::sliderClickSetsValue()
{
    PreviewVideoSetting *dialog = newDialog();
    QSlider *slider = dialog->form()->mBrightnessSlider;
    // Range and width match the first row of the value test, so the press at 50 must again give
    // 63.
    slider->setRange(0, 255);
    slider->setMinimumSize(0, 0);
    slider->setGeometry(0, 0, 200, 19);
    QSignalSpy moved(slider, &QSlider::valueChanged);

    // Sent first and at the same place as the left press below, to show that the button makes the
    // difference and not the position.
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(50, 9), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &right);
    QVERIFY(moved.isEmpty());

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 9), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &press);
    QVERIFY(!moved.isEmpty());
    QCOMPARE(moved.first().at(0).toInt(), 63);
    // Only the first change is held to 63. The spin box is compared with the slider's present
    // value, so the check stays true if the slider also reacts to the press itself.
    QCOMPARE(dialog->form()->mBrightnessSpinBox->value(), slider->value());
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(50, 9), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &release);

    // A slider of no width ignores the press instead of dividing by zero.
    QSlider *siren = dialog->form()->m_pSetSirenValue;
    siren->setMinimumSize(0, 0);
    siren->setGeometry(0, 0, 0, 23);
    const int before = siren->value();
    QMouseEvent onNothing(QEvent::MouseButtonPress, QPointF(0, 9), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The filter is called directly to see its return value: false passes the event on as not
    // handled.
    QVERIFY(!dialog->eventFilter(siren, &onNothing));
    QCOMPARE(siren->value(), before);
}

// Pictures come from two threads while dialogs open and close: each dialog
// keeps its own post time and shows pictures, and a closed dialog is never
// reached by a callback (the sanitizer run watches this).
// Each dialog throttles its own pictures: one dialog's post does not hold
// back another's, and a callback without its context posts nothing.
void tst_PreviewVideoSetting::eachDialogKeepsItsPostTime()
{
    PreviewVideoSetting *first = newDialog();
    first->setChannel(m_device, addChannel(0));
    PreviewVideoSetting *second = newDialog();
    second->setChannel(m_device, addChannel(1));
    // Long after both streams opened.
    first->m_lastPostMs.store(-1);
    // A negative time means nothing has been posted, so a value of 0 or more below proves that the
    // callback stored one.
    second->m_lastPostMs.store(-1);
    DevCallbackContext firstContext{first, first, m_device, DevOpCode::Preview, nullptr};
    DevCallbackContext secondContext{second, second, m_device, DevOpCode::Preview, nullptr};
    const QByteArray bytes = tstpreviewvideosetting::jpegOf(Qt::blue);
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());

    // Must return before touching the context; there is no dialog to post to.
    PreviewVideoSetting::pictureCallback(data, bytes.size(), 1, nullptr);
    PreviewVideoSetting::pictureCallback(data, bytes.size(), 1, &firstContext);
    // Follows the first dialog's picture at once. If the two shared one post time, this picture
    // would be held back as too early.
    PreviewVideoSetting::pictureCallback(data, bytes.size(), 1, &secondContext);
    QVERIFY(first->m_lastPostMs.load() >= 0);
    QVERIFY(second->m_lastPostMs.load() >= 0);
    // Delivers the waiting picture events for all receivers now, and leaves events of other types
    // in the queue.
    QCoreApplication::sendPostedEvents(nullptr, DevOpCode::DecodedPicture);
    QVERIFY(!first->form()->PictureStream->picture().isNull());
    QVERIFY(!second->form()->PictureStream->picture().isNull());
}

void tst_PreviewVideoSetting::picturesFromTwoThreads()
{
    // Set before any dialog opens its stream, so each of them is fed by two threads from the
    // start.
    m_device->feedThreads = 2;
    for (int round = 0; round < 4; ++round) {
        PreviewVideoSetting *first = newDialog();
        first->setChannel(m_device, addChannel(0));
        PreviewVideoSetting *second = newDialog();
        second->setChannel(m_device, addChannel(1));
        // The callback runs on feed threads and the pictures are posted as events, so the event
        // loop has to turn before one can appear.
        QTRY_VERIFY(!first->form()->PictureStream->picture().isNull());
        QTRY_VERIFY(!second->form()->PictureStream->picture().isNull());
        m_dialogs.removeAll(first);
        // Deleted while its own feed threads are still running and the second dialog is being fed.
        // The close joins the threads, so none can call back into the destroyed dialog.
        delete first;
        m_dialogs.removeAll(second);
        delete second;
    }
    // Four rounds with two dialogs each make eight closes. In each round the first dialog opens
    // first and is deleted first, so the two lists agree in order too.
    QCOMPARE(m_device->closed.size(), 8);
    QCOMPARE(m_device->closed, m_device->opened);
}

// Supplies main() with an application object for the widgets. The moc file is included after it
// because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(tst_PreviewVideoSetting)
#include "tst_previewvideosetting.moc"
