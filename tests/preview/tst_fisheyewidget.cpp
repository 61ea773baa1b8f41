// The fisheye window against a device object without network: the stream it
// opens and closes (also when destroyed), the mouse and PTZ messages it
// hands to the player, the relay time limit, the sound button, the restored
// mode choice, and the live cell that pauses for it and plays again after.
#include "comm/deviceiteminfo.h"
#include "comm/devrequests.h"
#include "comm/ktdev.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "preview/previewvideo/previewvideo.h"
#include "preview/ptz/fisheyewidget.h"
#include "preview/ptz/ptzcontrolwidget.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/video/fisheyemodeselection.h"
#include "widgets/video/ktfisheyemodewidget.h"

#include "support/basequeries.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

#include <cstring>
#include <functional>
#include <memory>

namespace tstfisheyewidget {

// Opens streams without a network and records what the window hands over.
class FisheyeTestDevice : public ktDev
{
public:
    // Each handle the window gets is a made-up number, so nothing here may dereference one. The
    // lists below keep the calls in the order they came, and the tests compare them as a whole.
    FisheyeTestDevice() : ktDev(99) {}

    // While set, openPreview answers null before it records anything, so the lists and the count
    // stay untouched.
    bool refuseOpen = false;
    // Counts successful opens and also numbers the handles. It never goes down, so no handle value
    // comes twice from the same device.
    int opened = 0;
    QList<QByteArray> openOptions;
    QList<QObject *> receivers;
    QList<void *> windows;
    QList<void *> closed;
    QList<int> soundCalls;
    QList<int> modes;
    QList<QByteArray> mouse;
    QList<QByteArray> ptz;

    // The difference between opens and closes. Each closePreview call counts, so a stream closed
    // twice would pull the result below the true number and show up in the tests.
    int openCount() const { return opened - closed.size(); }

    void *openPreview(StreamOpenRequest *request) override
    {
        if (refuseOpen)
            return nullptr;
        openOptions << QByteArray(request->options);
        receivers << request->receiver;
        windows << request->window;
        // The increment comes before the addition: the first stream gets 0x1001, the second
        // 0x1002. The value is never null, which is how the caller tells success from refusal.
        return reinterpret_cast<void *>(quintptr(0x1000 + ++opened));
    }
    void closePreview(void *preview) override { closed << preview; }
    int enableSound(void *, int on) override
    {
        // The handle is not looked at, so a switch made without a stream is recorded like any
        // other.
        soundCalls << on;
        return 0;
    }
    int setFishMode(void *, int mode) override
    {
        modes << mode;
        return 0;
    }
    int fishMouseControl(void *, const char *json) override
    {
        // QByteArray copies the text, so the record stays valid after the caller's buffer is gone.
        mouse << QByteArray(json);
        return 0;
    }
    int fishPtzControl(void *, const char *json) override
    {
        ptz << QByteArray(json);
        return 0;
    }
    QList<qint64> uploadPictureFromMemory(void *, QList<QImage> images) override
    {
        // One id for each image, counted from 100: three images give 100, 101 and 102. The
        // pictures themselves are dropped.
        QList<qint64> ids;
        for (int i = 0; i < images.size(); ++i)
            ids << qint64(100 + i);
        return ids;
    }
};

// A reference to a function-local static, so that init and cleanup can swap the session while the
// lookup stays a plain function without access to the test object.
DeviceIteminfo *&testSession()
{
    static DeviceIteminfo *session = nullptr;
    return session;
}

// Answers null between tests and for a foreign id. A channel finds its session only if its
// m_deviceId equals the session's ID, which addChannel takes care of.
DeviceIteminfo *findSession(qulonglong deviceId)
{
    DeviceIteminfo *session = testSession();
    return session != nullptr && session->ID == deviceId ? session : nullptr;
}

using MouseScript = std::function<void(QWidget *video)>;

// sendEvent delivers directly and returns after the widget has handled the event. The window
// therefore need not be shown, and the device's record is complete when this returns.
void press(QWidget *video, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent event(QEvent::MouseButtonPress, at, button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(video, &event);
}

void release(QWidget *video, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    // By Qt's convention the held buttons of a release no longer include the button that went up,
    // hence NoButton.
    QMouseEvent event(QEvent::MouseButtonRelease, at, button, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(video, &event);
}

void move(QWidget *video, QPoint at, Qt::MouseButtons held)
{
    // A move is caused by no button, so the button argument is NoButton and only the held buttons
    // tell a drag from a plain move.
    QMouseEvent event(QEvent::MouseMove, at, Qt::NoButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(video, &event);
}

// Sends the double click alone, without the press and release that a real one brings along, so the
// messages recorded come from this event only.
void doubleClick(QWidget *video, QPoint at, Qt::MouseButton button)
{
    QMouseEvent event(QEvent::MouseButtonDblClick, at, button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(video, &event);
}

void wheel(QWidget *video, QPoint at, int delta)
{
    // The delta goes into the vertical angle; 120 is one notch of an ordinary wheel, and a
    // negative value turns it towards the user. The pixel delta stays empty.
    QWheelEvent event(QPointF(at), QPointF(video->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(video, &event);
}

} // namespace tstfisheyewidget

// Lets a script travel through the QVariant behind addColumn and QFETCH. The macro has to stand at
// global scope, outside the namespace, and before the first use of the type as a column.
Q_DECLARE_METATYPE(tstfisheyewidget::MouseScript)

class tst_FisheyeWidget : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase and cleanupTestCase once, but init and cleanup around each test
    // and each data row, so no row sees the calls recorded for another.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void opensTheChannelsStreamIntoTheVideoArea();
    void destroyingTheWindowClosesItsStream();
    void mouseMessages_data();
    void mouseMessages();
    void aVideoAreaWithoutSizeSendsNothing();
    void ptzMessages_data();
    void ptzMessages();
    void theDiscReachesThePlayerButTheLensButtonsDoNot();
    void nothingIsSentWithoutAStream();
    void soundButtonToggles();
    void closeStreamSwitchesTheSoundOffFirst();
    void relayLimit_data();
    void relayLimit();
    void modeSelectionIsRestored_data();
    void modeSelectionIsRestored();
    void cellPausesForTheWindowAndPlaysAgain();
    void theCellMayGoWhileTheWindowIsOpen();
    void otherVendorsGetTheNotice();

private:
    ktChannelData *addChannel(int number, const QString &name);
    QWidget *videoArea(FisheyeWidget &window) const;
    QString lastNotice() const;

    // Holds the test database and is removed with this object, after cleanupTestCase has dropped
    // the locator.
    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    // Session and device belong to the fixture: init creates them, and cleanup deletes them
    // separately. Windows and cells must be gone before cleanup runs, which holds because the
    // tests keep them as locals or delete them.
    DeviceIteminfo *m_session = nullptr;
    tstfisheyewidget::FisheyeTestDevice *m_device = nullptr;
    // Owns the channels made by addChannel; a test must not delete one itself.
    QList<ktChannelData *> m_channels;
};

void tst_FisheyeWidget::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_BIN_DIR") + QStringLiteral("/Language/ENU.xml"));
    // The three texts the tests compare with: 88 is the dialog title, 996 the relay notice, 1147
    // the vendor notice. lastNotice answers an empty string when there is no popup, so an empty
    // text here would let a comparison pass without any notice.
    for (int id : {88, 996, 1147})
        QVERIFY2(!LanguageTable::text(id).isEmpty(), qPrintable(QString::number(id)));
    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    // Checked once here, because init and lastNotice use the instance without asking.
    QVERIFY(Model_MsgHelper::instance() != nullptr);
    // Installed once for the whole run; which session it finds changes from test to test through
    // testSession.
    ktChannelData::setDeviceLookup(&tstfisheyewidget::findSession);
    createMapIconsAndImages();
}

void tst_FisheyeWidget::init()
{
    // The limit is static and outlives a window, so it is set again before each test. 300000 ms
    // are five minutes, the interval relayLimit expects.
    FisheyeWidget::setRelayLimitMs(300000);
    m_session = new DeviceIteminfo(false);
    // addChannel copies this id into each channel, and findSession compares against it.
    m_session->ID = 9;
    m_session->Name = QStringLiteral("Fisheye camera");
    // With 0 the cell opens the fisheye window; otherVendorsGetTheNotice sets 1 to get the notice
    // instead.
    m_session->FactoryType = 0;
    m_session->m_DevKind = 3;
    m_session->m_LoginStatus = 1;
    m_session->m_PreviewNum = 16;
    m_device = new tstfisheyewidget::FisheyeTestDevice;
    m_session->m_conn = m_device;
    m_session->m_ParamWrap = new KTDevParamWrap(m_session);
    m_session->m_ParamWrap->m_IsApiDevice = true;
    tstfisheyewidget::testSession() = m_session;
    // Replaces whatever notice the previous test left, so that lastNotice cannot match a message
    // from before.
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-"), NoticeKind::Information);
}

void tst_FisheyeWidget::cleanup()
{
    // The channels go first, while the lookup can still find their session.
    qDeleteAll(m_channels);
    m_channels.clear();
    tstfisheyewidget::testSession() = nullptr;
    // The connection is taken out before the session goes, so that the device is deleted by the
    // line below and by nothing else.
    m_session->m_conn = nullptr;
    delete m_session;
    delete m_device;
}

void tst_FisheyeWidget::cleanupTestCase()
{
    m_locator.reset();
}

ktChannelData *tst_FisheyeWidget::addChannel(int number, const QString &name)
{
    KTDevParamWrap *wrap = m_session->m_ParamWrap;
    // The list is indexed by channel number, so the gaps are filled too: number 2 on an empty list
    // adds the records 0, 1 and 2. A number that already has its record adds nothing.
    while (wrap->m_ChannelList.size() <= number) {
        auto *record = new KTDevParamWrap::ChannelRecord;
        std::memset(record, 0, sizeof *record);
        record->connectStatus = 2;
        wrap->m_ChannelList << record;
    }
    auto *channel = new ktChannelData;
    // The id is kept apart from the channel number, 2002 against 2, so a message that carried the
    // wrong one of the two would be noticed.
    channel->setId(qulonglong(2000 + number));
    channel->setName(name);
    channel->m_deviceId = m_session->ID;
    channel->m_channelNo = qulonglong(number);
    channel->m_streamType = 0;
    channel->m_previewStatus = 1;
    m_channels << channel;
    return channel;
}

// The video area at the size the form gives it at least, without showing the
// window: the tests compute positions from it.
QWidget *tst_FisheyeWidget::videoArea(FisheyeWidget &window) const
{
    // Resizing to 800 by 710 gives round fractions: the point 400, 355 becomes 0.5 and 0.5. A
    // missing widget comes back as null.
    auto *video = window.findChild<QWidget *>(QStringLiteral("m_pVideoWidget"));
    if (video != nullptr)
        video->resize(800, 710);
    return video;
}

QString tst_FisheyeWidget::lastNotice() const
{
    // An empty string stands for a popup that does not exist.
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

void tst_FisheyeWidget::opensTheChannelsStreamIntoTheVideoArea()
{
    ktChannelData *channel = addChannel(2, QStringLiteral("Lobby fisheye"));
    FisheyeWidget window(channel);
    // The constructor alone opens the stream; the window is never shown here.
    QCOMPARE(m_device->openCount(), 1);
    // Compared byte for byte, so the alphabetical order of the keys and the compact form count as
    // well. The 2 is the channel number, not the id 2002.
    QCOMPARE(m_device->openOptions.first(),
             QByteArray(R"({"auto connect":true,"channel":2,"stream type":"main stream"})"));
    QCOMPARE(m_device->receivers.first(), &window);
    QWidget *video = videoArea(window);
    QVERIFY(video != nullptr);
    // winId creates the native window if there is none and returns the same value afterwards, so
    // it can be compared after the stream was opened with it.
    QCOMPARE(m_device->windows.first(), reinterpret_cast<void *>(video->winId()));
    QVERIFY(window.playHandle() != nullptr);
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("m_pLabInfo"))->text(), QStringLiteral("Lobby fisheye"));
    QCOMPARE(window.findChild<QWidget *>(QStringLiteral("m_pPtzWidget"))->minimumWidth(), 200);
    QCOMPARE(video->minimumSize(), QSize(800, 710));

    window.closeStream();
    // 0x1001 is the handle of the device's first stream; the window has to hand back exactly what
    // it was given.
    QCOMPARE(m_device->closed, QList<void *>{reinterpret_cast<void *>(quintptr(0x1001))});
    QVERIFY(window.playHandle() == nullptr);
    QVERIFY(window.channel() == nullptr);
    // A second close has nothing left to close.
    window.closeStream();
    QCOMPARE(m_device->closed.size(), 1);
}

// The device layer keeps the window as the stream's receiver: a window that
// goes without closeStream must not leave the stream behind.
void tst_FisheyeWidget::destroyingTheWindowClosesItsStream()
{
    ktChannelData *channel = addChannel(0, QStringLiteral("CH1"));
    // On the heap, so that the test decides when the destructor runs and can look at the device
    // afterwards.
    auto *window = new FisheyeWidget(channel);
    QCOMPARE(m_device->openCount(), 1);
    // With the sound on, the destructor has both a sound to switch off and a stream to close.
    window->findChild<QAbstractButton *>(QStringLiteral("m_pBtnSound"))->click();
    QCOMPARE(m_device->soundCalls, QList<int>{1});
    delete window;
    QCOMPARE(m_device->openCount(), 0);
    QCOMPARE(m_device->soundCalls, (QList<int>{1, 0}));
}

// Each expected text is one compact JSON object followed by a line feed. Positions are fractions
// of the 800 by 710 video area, and the whole list is compared, so an extra message fails a row
// too.
void tst_FisheyeWidget::mouseMessages_data()
{
    using namespace tstfisheyewidget;
    QTest::addColumn<MouseScript>("script");
    QTest::addColumn<QList<QByteArray>>("expected");

    QTest::newRow("a click at the centre")
        << MouseScript([](QWidget *v) {
               press(v, {400, 355});
               release(v, {400, 355});
           })
        << QList<QByteArray>{R"({"mouse flag":"mouse lbutton down","mouse x":0.5,"mouse y":0.5})" "\n",
                             R"({"mouse flag":"mouse lbutton up","mouse x":0.5,"mouse y":0.5})" "\n"};
    // 200 of 800 is 0.25. The wheel turns at 0, 0, yet its messages repeat 0.25 and 0.5 from the
    // press; the delta passes through with its sign.
    QTest::newRow("the wheel over the corner speaks of the last press")
        << MouseScript([](QWidget *v) {
               press(v, {200, 355});
               release(v, {200, 355});
               wheel(v, {0, 0}, 120);
               wheel(v, {0, 0}, -240);
           })
        << QList<QByteArray>{
               R"({"mouse flag":"mouse lbutton down","mouse x":0.25,"mouse y":0.5})" "\n",
               R"({"mouse flag":"mouse lbutton up","mouse x":0.25,"mouse y":0.5})" "\n",
               R"({"mouse delta":120,"mouse flag":"mouse wheel","mouse x":0.25,"mouse y":0.5})" "\n",
               R"({"mouse delta":-240,"mouse flag":"mouse wheel","mouse x":0.25,"mouse y":0.5})" "\n"};
    // 600 of 800 is 0.75 and 71 of 710 is 0.1, which reads 0.10000000149011612 because the
    // fraction went through a float. The release at 780, 700 leaves the point where the move put
    // it. The right button yields the same lbutton texts as the left.
    QTest::newRow("a drag moves the point the release speaks of")
        << MouseScript([](QWidget *v) {
               press(v, {0, 0}, Qt::RightButton);
               move(v, {600, 71}, Qt::RightButton);
               release(v, {780, 700}, Qt::RightButton);
           })
        << QList<QByteArray>{R"({"mouse flag":"mouse lbutton down","mouse x":0,"mouse y":0})" "\n",
                             R"({"mouse flag":"mouse move","mouse x":0.75,"mouse y":0.10000000149011612})" "\n",
                             R"({"mouse flag":"mouse lbutton up","mouse x":0.75,"mouse y":0.10000000149011612})" "\n"};
    QTest::newRow("a move without a button held sends nothing")
        << MouseScript([](QWidget *v) { move(v, {400, 355}, Qt::NoButton); }) << QList<QByteArray>{};
    // The press sets the point to 0.5 and 0. The double clicks at 10, 10 do not move it, otherwise
    // x would be 0.0125. The middle button has no name, so its message carries the position
    // without a flag.
    QTest::newRow("double clicks by button")
        << MouseScript([](QWidget *v) {
               press(v, {400, 0});
               doubleClick(v, {10, 10}, Qt::LeftButton);
               doubleClick(v, {10, 10}, Qt::RightButton);
               doubleClick(v, {10, 10}, Qt::MiddleButton);
           })
        << QList<QByteArray>{R"({"mouse flag":"mouse lbutton down","mouse x":0.5,"mouse y":0})" "\n",
                             R"({"mouse flag":"mouse lbutton dbclick","mouse x":0.5,"mouse y":0})" "\n",
                             R"({"mouse flag":"mouse rbutton dbclick","mouse x":0.5,"mouse y":0})" "\n",
                             R"({"mouse x":0.5,"mouse y":0})" "\n"};
}

void tst_FisheyeWidget::mouseMessages()
{
    QFETCH(tstfisheyewidget::MouseScript, script);
    QFETCH(QList<QByteArray>, expected);

    FisheyeWidget window(addChannel(0, QStringLiteral("CH1")));
    QWidget *video = videoArea(window);
    // The events are delivered synchronously, so the messages can be compared at once without
    // waiting.
    script(video);
    QCOMPARE(m_device->mouse, expected);
}

void tst_FisheyeWidget::aVideoAreaWithoutSizeSendsNothing()
{
    FisheyeWidget window(addChannel(0, QStringLiteral("CH1")));
    QWidget *video = window.findChild<QWidget *>(QStringLiteral("m_pVideoWidget"));
    // The form's minimum of 800 by 710 would hold every smaller resize back, so it is lifted
    // first.
    video->setMinimumSize(0, 0);
    // Neither side may be zero, since the position is expressed as a fraction of both. Each side
    // is tried alone and then both together.
    for (const QSize &size : {QSize(0, 0), QSize(800, 0), QSize(0, 710)}) {
        video->resize(size);
        tstfisheyewidget::press(video, {0, 0});
        tstfisheyewidget::wheel(video, {0, 0}, 120);
    }
    QVERIFY(m_device->mouse.isEmpty());
}

void tst_FisheyeWidget::ptzMessages_data()
{
    // The codes 0 and 16 lie just outside the accepted ones. An empty operation marks a row that
    // expects no message.
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("flag");
    QTest::addColumn<int>("speed");
    QTest::addColumn<QString>("operation");

    QTest::newRow("up right starts") << 2 << true << 5 << "up right";
    QTest::newRow("up left stops") << 9 << false << 7 << "up left";
    QTest::newRow("auto scan") << 5 << true << 1 << "auto scan";
    QTest::newRow("zoom out stops") << 11 << false << 3 << "zoom out";
    QTest::newRow("iris close") << 15 << true << 8 << "iris close";
    QTest::newRow("code 0 sends nothing") << 0 << true << 5 << "";
    QTest::newRow("code 16 sends nothing") << 16 << true << 5 << "";
}

void tst_FisheyeWidget::ptzMessages()
{
    QFETCH(int, type);
    QFETCH(bool, flag);
    QFETCH(int, speed);
    QFETCH(QString, operation);

    FisheyeWidget window(addChannel(0, QStringLiteral("CH1")));
    // Called directly, without the pane, so the row tests only how code, flag and speed become a
    // message.
    window.ptzNormalRes(type, flag, speed);
    if (operation.isEmpty()) {
        QVERIFY(m_device->ptz.isEmpty());
        return;
    }
    QCOMPARE(m_device->ptz.size(), 1);
    const QByteArray text = m_device->ptz.first();
    // Written indented, as the player's other PTZ texts are.
    QVERIFY2(text.contains("\n    \"flag\""), text.constData());
    // Compared as objects, so the order of the keys does not matter here; the indentation was
    // checked on the raw text before.
    const QJsonObject expected{{"flag", flag ? "start" : "stop"}, {"speed", speed}, {"operation", operation}};
    QCOMPARE(QJsonDocument::fromJson(text).object(), expected);
}

// Without the PTZ flag the pane's lens buttons stay silent; whatever the
// pane emits reaches the player with its first three arguments.
void tst_FisheyeWidget::theDiscReachesThePlayerButTheLensButtonsDoNot()
{
    FisheyeWidget window(addChannel(0, QStringLiteral("CH1")));
    auto *pane = window.findChild<PTZControlWidget *>(QStringLiteral("m_pPtzWidget"));
    QVERIFY(pane != nullptr);
    // Makes sure that the pane is in the state the test is about: its signal has to get through
    // although PTZ is not enabled.
    QVERIFY(!pane->ptzEnabled());
    // The signal is emitted by hand in place of a mouse action on the disc. The fourth argument
    // must leave no trace in the message.
    emit pane->ptzNormalCtrl(2, true, 6, QStringLiteral("ignored"));
    emit pane->ptzNormalCtrl(2, false, 6, QString());
    QCOMPARE(m_device->ptz.size(), 2);
    QCOMPARE(QJsonDocument::fromJson(m_device->ptz.at(0)).object(),
             (QJsonObject{{"flag", "start"}, {"speed", 6}, {"operation", "up right"}}));
    QCOMPARE(QJsonDocument::fromJson(m_device->ptz.at(1)).object(),
             (QJsonObject{{"flag", "stop"}, {"speed", 6}, {"operation", "up right"}}));
}

void tst_FisheyeWidget::nothingIsSentWithoutAStream()
{
    // Has to be set before the window exists, because the constructor opens the stream.
    m_device->refuseOpen = true;
    FisheyeWidget refused(addChannel(0, QStringLiteral("CH1")));
    QVERIFY(refused.playHandle() == nullptr);
    tstfisheyewidget::press(videoArea(refused), {400, 355});
    refused.ptzNormalRes(2, true, 5);
    refused.setFisheyeModeRsp(FISH_WALL_VR);
    QVERIFY(m_device->mouse.isEmpty() && m_device->ptz.isEmpty() && m_device->modes.isEmpty());
    // The sound button still shows the choice; the device ignores the null handle.
    refused.findChild<QAbstractButton *>(QStringLiteral("m_pBtnSound"))->click();
    QVERIFY(refused.isSoundOn());

    m_device->refuseOpen = false;
    FisheyeWidget closed(addChannel(1, QStringLiteral("CH2")));
    // Sent once while the stream is open, to prove that a mode does reach the device; the silence
    // after closeStream is then due to the closing.
    closed.setFisheyeModeRsp(FISH_WALL_VR);
    QCOMPARE(m_device->modes, QList<int>{FISH_WALL_VR});
    closed.closeStream();
    tstfisheyewidget::press(videoArea(closed), {400, 355});
    closed.ptzNormalRes(2, true, 5);
    closed.setFisheyeModeRsp(FISH_TILT_VR);
    QVERIFY(m_device->mouse.isEmpty() && m_device->ptz.isEmpty());
    // Still the single entry from before the close: FISH_TILT_VR was not passed on.
    QCOMPARE(m_device->modes, QList<int>{FISH_WALL_VR});
}

void tst_FisheyeWidget::soundButtonToggles()
{
    FisheyeWidget window(addChannel(0, QStringLiteral("CH1")));
    auto *button = window.findChild<SSToolButton *>(QStringLiteral("m_pBtnSound"));
    QVERIFY(button != nullptr);
    QCOMPARE(button->size(), QSize(40, 40));
    // Only the end of the path is compared, so the place the icons are loaded from may change. A
    // new window starts with the sound off.
    QVERIFY(button->stateImage().endsWith(QLatin1String("preview/sound_off.svg")));
    button->click();
    QVERIFY(window.isSoundOn());
    QVERIFY(button->stateImage().endsWith(QLatin1String("preview/sound.svg")));
    button->click();
    QVERIFY(!window.isSoundOn());
    QVERIFY(button->stateImage().endsWith(QLatin1String("preview/sound_off.svg")));
    QCOMPARE(m_device->soundCalls, (QList<int>{1, 0}));
}

void tst_FisheyeWidget::closeStreamSwitchesTheSoundOffFirst()
{
    FisheyeWidget window(addChannel(0, QStringLiteral("CH1")));
    auto *button = window.findChild<SSToolButton *>(QStringLiteral("m_pBtnSound"));
    button->click();
    window.closeStream();
    QCOMPARE(m_device->soundCalls, (QList<int>{1, 0}));
    QCOMPARE(m_device->closed.size(), 1);
    // Closing also resets the flag and the icon, so that the button does not show sound for a
    // stream that is gone.
    QVERIFY(!window.isSoundOn());
    QVERIFY(button->stateImage().endsWith(QLatin1String("preview/sound_off.svg")));
}

// The limit needs all three: a relayed connection, an id that starts with KTV in any case, and
// fewer than 20 characters. Each row without a limit breaks just one of them.
void tst_FisheyeWidget::relayLimit_data()
{
    QTest::addColumn<int>("relay");
    QTest::addColumn<QString>("p2pId");
    QTest::addColumn<bool>("limited");

    // KTV and 16 more characters make 19, the longest id that is still limited; the row with 20
    // tests the other side of that border.
    QTest::newRow("relayed KTV id of 19 characters") << 1 << "KTV0123456789ABCDEF" << true;
    QTest::newRow("the prefix in any case") << 1 << "ktv12345" << true;
    QTest::newRow("an id of 20 characters") << 1 << "KTV0123456789ABCDEFG" << false;
    QTest::newRow("another prefix") << 1 << "ABC12345" << false;
    QTest::newRow("not relayed") << 0 << "KTV12345" << false;
}

void tst_FisheyeWidget::relayLimit()
{
    QFETCH(int, relay);
    QFETCH(QString, p2pId);
    QFETCH(bool, limited);

    // Relay mode and id are set before the window is built, since the timer is checked right after
    // construction.
    m_session->m_bRelayMode = relay;
    m_session->P2PID = p2pId;
    FisheyeWidget window(addChannel(0, QStringLiteral("CH1")));
    // Searched without a name, so this takes the first QTimer below the window. It has to exist
    // without a limit too, only inactive.
    auto *timer = window.findChild<QTimer *>();
    QVERIFY(timer != nullptr);
    QCOMPARE(timer->isActive(), limited);
    if (!limited)
        return;
    QCOMPARE(timer->interval(), 300000);
    QVERIFY(timer->isSingleShot());

    // The limit reached: notice 996, sound off, stream closed.
    window.findChild<QAbstractButton *>(QStringLiteral("m_pBtnSound"))->click();
    // Restarts the same timer with no delay, so the test does not wait five minutes. It stays
    // single shot and fires as soon as the event loop runs.
    timer->start(0);
    // Runs the event loop until the handle is gone or the macro's time is up; a plain QVERIFY
    // would look before the timer could fire.
    QTRY_VERIFY(window.playHandle() == nullptr);
    QCOMPARE(lastNotice(), LanguageTable::text(996));
    QCOMPARE(m_device->soundCalls, (QList<int>{1, 0}));
    QCOMPARE(m_device->openCount(), 0);
    QVERIFY(window.channel() == nullptr);
}

void tst_FisheyeWidget::modeSelectionIsRestored_data()
{
    // The mount picks the page, and that page's index picks the mode announced. The numbers read
    // back are the mount followed by the four page indexes.
    QTest::addColumn<int>("mount");
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<int>("announced");
    QTest::addColumn<QList<int>>("readBack");

    QTest::newRow("the first opening") << 0 << QList<int>{0, 0, 0, 0} << 0 << QList<int>{0, 0, 0, 0, 0};
    QTest::newRow("desktop with its panorama 180")
        << 2 << QList<int>{3, 1, 4, 7} << int(FISH_DESKTOP_CYLIND180) << QList<int>{2, 3, 1, 4, 7};
    // All four indexes are too high for their pages and become 0. Mount 1 is valid and stays, so
    // the first wall mode is announced.
    QTest::newRow("indexes beyond a page fall back to its first button")
        << 1 << QList<int>{13, 8, 12, 8} << int(FISH_WALL_EYE) << QList<int>{1, 0, 0, 0, 0};
    // Mount 4 becomes 0, while the page indexes are kept: page 0 still holds 6, and that mode is
    // announced.
    QTest::newRow("a mount beyond the row falls back to the ceiling")
        << 4 << QList<int>{6, 0, 0, 0} << int(FISH_CEILING_CYLIND360) << QList<int>{0, 6, 0, 0, 0};
}

void tst_FisheyeWidget::modeSelectionIsRestored()
{
    QFETCH(int, mount);
    QFETCH(QList<int>, pages);
    QFETCH(int, announced);
    QFETCH(QList<int>, readBack);

    FisheyeModeSelection selection;
    selection.mount = mount;
    for (int page = 0; page < 4; ++page)
        selection.pageModes[page] = pages.at(page);
    FisheyeWidget window(addChannel(0, QStringLiteral("CH1")));
    window.applyModeSelection(selection);
    // Exactly one mode may reach the player, although a mount and four page indexes are set; the
    // steps in between must stay silent.
    QCOMPARE(m_device->modes, QList<int>{announced});

    FisheyeModeSelection read;
    // A value no row expects, so the comparison fails if readModeSelection leaves the mount
    // unwritten.
    read.mount = -7;
    window.readModeSelection(&read);
    QCOMPARE((QList<int>{read.mount, read.pageModes[0], read.pageModes[1], read.pageModes[2], read.pageModes[3]}),
             readBack);
}

// The cell gives its stream up while the window plays the channel's main
// stream, and plays again with its sound when the window closes; the next
// opening restores the modes chosen.
void tst_FisheyeWidget::cellPausesForTheWindowAndPlaysAgain()
{
    ktChannelData *channel = addChannel(0, QStringLiteral("CH1"));
    // The cell starts on stream type 1, so that the window's change to the main stream can be seen
    // in the channel afterwards.
    channel->m_streamType = 1;
    PreviewVideo cell(nullptr, nullptr);
    cell.resize(400, 300);
    cell.show();
    cell.attachChannel(channel);
    cell.startStream();
    QVERIFY(cell.isPlaying());
    cell.openSound();
    QVERIFY(cell.isSoundOn());
    m_device->soundCalls.clear();

    // A failing QVERIFY inside the lambda leaves only the lambda. This flag carries the result
    // out, and it also stays false if the lambda never ran.
    bool sawWindow = false;
    // Queued before openFisheye, which does not return until the dialog closes; the lambda runs
    // inside the dialog's own event loop.
    QTimer::singleShot(0, this, [&] {
        auto *dialog = qobject_cast<Dialog_Base *>(QApplication::activeModalWidget());
        // Whatever fails here, the dialog ends so that the test goes on.
        const auto closeDialog = qScopeGuard([dialog] {
            if (dialog != nullptr)
                dialog->closeDialog();
        });
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->windowTitle(), LanguageTable::text(88));
        auto *window = qobject_cast<FisheyeWidget *>(dialog->content());
        QVERIFY(window != nullptr);
        sawWindow = true;
        QVERIFY(!cell.isPlaying());
        // Of the two streams opened so far the cell's is closed, so the one left belongs to the
        // window.
        QCOMPARE(m_device->openCount(), 1);
        QVERIFY(m_device->openOptions.last().contains(R"("stream type":"main stream")"));
        window->findChild<QAbstractButton *>(QStringLiteral("m_pBtnWall"))->click();
        window->findChild<QAbstractButton *>(QStringLiteral("m_pBtnWall5"))->click();
    });
    cell.openFisheye();
    QVERIFY(sawWindow);
    // The ceiling mode comes with the opening, the first wall mode with the click on the mount,
    // and the last one with the click on the mode button.
    QCOMPARE(m_device->modes, (QList<int>{FISH_CEILING_EYE, FISH_WALL_EYE, FISH_WALL_NORMAL_3PTZ}));
    QVERIFY(cell.isPlaying());
    QVERIFY(cell.isSoundOn());
    // Again a single stream, now the cell's: the window's was closed before the cell went on
    // playing.
    QCOMPARE(m_device->openCount(), 1);
    QCOMPARE(channel->m_streamType, qulonglong(0));

    // The next opening starts where the user left off.
    m_device->modes.clear();
    QTimer::singleShot(0, this, [] {
        if (auto *dialog = qobject_cast<Dialog_Base *>(QApplication::activeModalWidget()))
            dialog->closeDialog();
    });
    cell.openFisheye();
    // Only the remembered mode is sent; the defaults must not reach the player first.
    QCOMPARE(m_device->modes, QList<int>{FISH_WALL_NORMAL_3PTZ});
    cell.endPreview(false);
}

// The modal window runs the client's event loop: a cell deleted meanwhile
// (its grid closed, its device removed) is not touched afterwards, and the
// window's stream still closes.
void tst_FisheyeWidget::theCellMayGoWhileTheWindowIsOpen()
{
    // On the heap, because it is deleted from within its own openFisheye call.
    auto *cell = new PreviewVideo(nullptr, nullptr);
    cell->resize(400, 300);
    cell->attachChannel(addChannel(0, QStringLiteral("CH1")));
    cell->startStream();
    QVERIFY(cell->isPlaying());
    QTimer::singleShot(0, this, [cell] {
        auto *dialog = qobject_cast<Dialog_Base *>(QApplication::activeModalWidget());
        // From here on openFisheye is still on the stack of a cell that no longer exists. After
        // the dialog returns it must not use any member before it has found out whether the cell
        // is still there.
        delete cell;
        if (dialog != nullptr)
            dialog->closeDialog();
    });
    cell->openFisheye();
    // Neither the cell's stream nor the window's is left, and the deleted cell has not opened
    // another.
    QCOMPARE(m_device->openCount(), 0);
}

void tst_FisheyeWidget::otherVendorsGetTheNotice()
{
    m_session->FactoryType = 1;
    ktChannelData *channel = addChannel(0, QStringLiteral("CH1"));
    PreviewVideo cell(nullptr, nullptr);
    cell.resize(400, 300);
    cell.attachChannel(channel);
    cell.startStream();
    QVERIFY(cell.isPlaying());
    cell.openFisheye();
    QCOMPARE(lastNotice(), LanguageTable::text(1147));
    // The refusal comes before the cell is paused: it plays on, and no second stream was opened.
    QVERIFY(cell.isPlaying());
    QCOMPARE(m_device->openCount(), 1);
    cell.endPreview(false);
    // Back to 0, so that the notice below can come only from the missing channel.
    m_session->FactoryType = 0;

    // A cell without a channel has no device to ask.
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-"), NoticeKind::Information);
    PreviewVideo empty(nullptr, nullptr);
    empty.openFisheye();
    QCOMPARE(lastNotice(), LanguageTable::text(1147));
}

// Creates the QApplication that the widgets and the nested dialog loops need, then runs the slots.
// The moc file is included after it because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(tst_FisheyeWidget)
#include "tst_fisheyewidget.moc"
