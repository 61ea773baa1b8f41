// A local playback pane playing record files of the test media helper through
// the real play library: opening and stopping, played time and seeks, speed
// steps, the engine's statuses, clips and snapshots, device logouts, the
// repair pass and the drawing of the day's files on the timeline, digital
// zoom, fisheye mouse and drag and drop.
#include "comm/deviceiteminfo.h"
#include "comm/devlocalplay.h"
#include "comm/devopcode.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "localrecord/playback/widget_localplayback_timectrl.h"
#include "localrecord/playback/widget_localplayback_video.h"
#include "localrecord/recording/ktlocalmanualrecordfileinfotable.h"
#include "localrecord/recording/ktlocalrecordfileinfo.h"
#include "localrecord/recording/ktlocalrecordfileinfotable.h"
#include "model/ktchanneldata.h"
#include "model/ktgroupdata.h"
#include "services/filenaming.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/tables/dragpayload.h"
#include "widgets/tables/kttreeview.h"
#include "widgets/video/widget_video.h"

#include "indexfixture.h"
#include "recordpagetestenv.h"
#include "support/basequeries.h"
#include "tests/support/testmediastream.h"

#include <ktrecfile/streamfilerecorder.h>
#include <mediaframe.h>

#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace tstlocalpane {

// 2024-03-05 10:00:00 as the device's clock gives it, in microseconds.
constexpr int64_t kDayStart = 1709632800LL * 1000000;
// The calendar date of kDayStart. Both have to change together, and with them the file names and
// the "2024-03-05" texts in the tests, because entries are built from this date while the frames
// in the files are stamped from kDayStart.
const QDate kDay(2024, 3, 5);

// The device lookup is a plain function without a context pointer, so the known devices are kept
// in a function-local static, made on first use. The map owns nothing: the fixture's m_devices
// frees the devices after this map is emptied.
QHash<qulonglong, DeviceIteminfo *> &devices()
{
    static QHash<qulonglong, DeviceIteminfo *> known;
    return known;
}

// Installed in initTestCase as the channels' way from a device id to its device. An unknown id
// gives a null pointer, the default value of the hash, and adds no entry.
DeviceIteminfo *findDevice(qulonglong id)
{
    return devices().value(id);
}

// A closed record file of seconds of video from 10:00:00 + offset.
bool writeRecording(const QString &path, int offsetSeconds, int seconds)
{
    // 25 pictures for each second, matching the rate handed to the encoder below: 12 seconds make
    // 300 pictures. Changing one number without the other would make the file longer or shorter
    // than its index entry says.
    const std::vector<QImage> pictures = TestMediaStream::numberedPictures(seconds * 25, QSize(160, 120));
    // The first frame's stamp is the day's start plus the offset: 20 seconds add 20,000,000
    // microseconds. The offset is widened before the multiplication, since an int would overflow
    // from 2148 seconds on.
    const TestMediaStream stream =
        TestMediaStream::encode(devsim::CodecH264, pictures, kDayStart + int64_t(offsetSeconds) * 1000000, 25);
    QDir().mkpath(QFileInfo(path).path());
    // An encoder that gives no frames makes this false before a file is written, so the caller's
    // QVERIFY stops at the fixture and not later in a playback test.
    return !stream.frames.empty() && TestMediaStream::writeRecordFile(path, stream.frames, 160, 120);
}

// Makes missing folders and replaces an existing file. An empty array counts as success and leaves
// an empty file, which finishedClips needs for a clip without data. The file is closed when the
// function returns, so the caller can open it right after.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Builds an index entry on the heap for the caller to own or hand on. An invalid time stands for
// one the index lacks: record(path, QTime(10, 0, 20), QTime()) has a start, no end and complete =
// false. The default alarm type of -1 is an ordinary recording.
KTLocalRecordFileInfo *record(const QString &path, const QTime &start, const QTime &end, int alarmType = -1)
{
    auto *r = new KTLocalRecordFileInfo;
    r->filePath = path;
    r->StartTime = start.isValid() ? QDateTime(kDay, start) : QDateTime();
    r->EndTime = end.isValid() ? QDateTime(kDay, end) : QDateTime();
    r->complete = r->StartTime.isValid() && r->EndTime.isValid();
    r->AlarmType = alarmType;
    return r;
}

// Reads the row's spans in the timeline's own order, without sorting, so that a test can check the
// drawing order. Hours are padded to two digits: a span from nine o'clock gives "09:00:00".
QStringList spanStarts(Widget_LocalPlayback_TimeCtrl *timeline, int row)
{
    QStringList starts;
    for (const Widget_LocalPlayback_TimeCtrl::RecordSpan *span : timeline->spans(row))
        starts << QString::asprintf("%02d:%02d:%02d", span->start.hour, span->start.minute, span->start.second);
    return starts;
}

// Delivers the event directly and not through the queue, so the widget's handler has finished when
// this returns and the test can check at once. The point is in the widget's coordinates; a release
// reports no button as still held.
void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &at, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Jumps from the press to the end in a single move. With equal points it acts as a click, which
// the zoom rows use to restore the whole picture.
void drag(QWidget *surface, const QPoint &from, const QPoint &to)
{
    sendMouse(surface, QEvent::MouseButtonPress, from);
    sendMouse(surface, QEvent::MouseMove, to);
    sendMouse(surface, QEvent::MouseButtonRelease, to);
}

// The drag payload of a pane: its address as a 64-bit number, eight bytes. dropFrom compares it
// with the source object it is given, so the tests can shorten it or put another pane's address in
// its place.
QByteArray paneAddress(const QObject *pane)
{
    return DragPayload::encodeTableRow(quint64(quintptr(pane)));
}

} // namespace tstlocalpane

// The services, the window, the timeline and the two recordings are made once and shared, while
// panes live for one test row. Channels and devices pile up until the end of the run. A test may
// therefore not rely on a fresh timeline, only on the rows that addPane clears, and may not change
// the shared recordings.
class tst_WidgetLocalPlaybackVideo : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the tests and cleanupTestCase once after them. init and
    // cleanup run around each data row, not just around each test function.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // A slot with the suffix _data fills the table for the slot of the same name without it; that
    // slot then runs once per row.
    void speedTable_data();
    void speedTable();
    void spanStyles_data();
    void spanStyles();
    void openRequestTakesCompleteRecordsOnly();

    void openPlayAndStop();
    void nothingToOpen_data();
    void nothingToOpen();
    void speedSteps_data();
    void speedSteps();
    void setSpeed_data();
    void setSpeed();
    void seekToTheSameSecondIsSentOnce();
    void engineStatuses_data();
    void engineStatuses();
    void brokenFilesLeaveThePaneStopped_data();
    void brokenFilesLeaveThePaneStopped();
    void vendorFilesPlayToTheEnd_data();
    void vendorFilesPlayToTheEnd();
    void logoutStopsThePanesOfTheChannel_data();
    void logoutStopsThePanesOfTheChannel();
    void selectionMovesTheSound();
    void destroyingAnOpenPaneClosesItsPlayback();

    void snapshotLandsInTheLocalCaptureFolder();
    void clipIsRegisteredOnlyWhenStarted();
    void finishedClips_data();
    void finishedClips();

    void filesAreDrawnInOrder_data();
    void filesAreDrawnInOrder();
    void repairCompletesUnfinishedFiles();
    void clearFilesEndsARunningRepair();
    void removedFileGivesNoSpan();
    void dragSearchPlaysWhenSpansCame();

    void zoom_data();
    void zoom();
    void zoomCursorIsOneOverride();
    void fisheyeMouse();
    void paneDrops_data();
    void paneDrops();
    void treeDrops();

private:
    // Paths lie below the temporary folder, so the files go away with it. The folder itself is
    // made by the functions that write there.
    QString recordPath(const QString &name) const
    {
        return m_dir.filePath(QStringLiteral("rec/20240305/") + name);
    }
    // A pane of the page's grid with its timeline row, shown.
    Widget_LocalPlayback_Video *addPane(KtLocalIndexObject *slot = nullptr);
    // Both makers keep ownership in the fixture; a test does not delete what they return.
    ktChannelData *addChannel(DeviceIteminfo *device, qulonglong number);
    DeviceIteminfo *addDevice(int vendorType);
    // The pane plays the two recordings of the day (10:00:00 and 10:00:20).
    bool openDay(Widget_LocalPlayback_Video *pane, ktChannelData *channel);
    // False when the playback gives no time of the day's first minute before the time limit.
    bool waitForPlayedTime(Widget_LocalPlayback_Video *pane);

    // Declared first and so destroyed last: the databases, recordings and captures below this
    // folder stay until the members after it are gone.
    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
    std::unique_ptr<QWidget> m_window;
    // Has no parent widget and is shared by the panes, each drawing on the row of its window
    // index.
    std::unique_ptr<Widget_LocalPlayback_TimeCtrl> m_timeline;
    // The selection slot shared by the panes of one page. It holds a bare pointer to the selected
    // pane, so cleanup has to null it once the panes are deleted.
    KtLocalIndexObject m_slot;
    // The selection slot of another page; it outlives the panes, as a page does.
    KtLocalIndexObject m_otherPage;
    // The panes still to be deleted by cleanup. A pane's place in the list is also its window
    // index and timeline row. A test that deletes a pane itself has to take it out of here first,
    // or it would be deleted twice.
    QList<Widget_LocalPlayback_Video *> m_panes;
    QList<ktChannelData *> m_channels;
    QList<DeviceIteminfo *> m_devices;
    // One counter for devices and channels, so an id is not shared between them. It is raised
    // before use: addChannel(addDevice(0), 1) as the first call gives device 101 and channel 102.
    qulonglong m_nextId = 100;
};

void tst_WidgetLocalPlaybackVideo::initTestCase()
{
    using namespace tstlocalpane;
    QVERIFY(m_dir.isValid());
    // The SQLCipher driver has to be registered before the two databases are started below.
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    deviceLoginMode = 0;
    // Fills the locator, which createObjects then takes as a bare pointer; the order of the two
    // calls cannot be turned round.
    RecordPageTestEnv::startServices(m_locator);
    Model_ServiceLocator::createObjects(m_locator.get());
    // Sends snapshots and clips into the temporary folder, so the run leaves nothing in the
    // folders a user has configured.
    getUserSettings()->setValue(QStringLiteral("file/picture"), m_dir.filePath(QStringLiteral("pictures")));
    getUserSettings()->setValue(QStringLiteral("file/video"), m_dir.filePath(QStringLiteral("videos")));
    // In place before the first channel is made, because a channel stores just the id of its
    // device.
    ktChannelData::setDeviceLookup(&findDevice);
    // QSignalSpy can record arguments only of registered types, and the drop tests read these
    // pointers back with value<>().
    qRegisterMetaType<ktChannelData *>();
    qRegisterMetaType<ktGroupData *>();
    qRegisterMetaType<Widget_LocalPlayback_Video *>();

    // The day of most tests: 10:00:00 to 10:00:12 and 10:00:20 to 10:00:26, with a gap of eight
    // seconds between them. openDay repeats these times in its entries, so both places have to
    // agree.
    QVERIFY(writeRecording(recordPath(QStringLiteral("1_Gate_20240305100000.rf")), 0, 12));
    QVERIFY(writeRecording(recordPath(QStringLiteral("1_Gate_20240305100020.rf")), 20, 6));

    m_window = std::make_unique<QWidget>();
    m_window->resize(900, 700);
    // As the main window sets it: one timeline row per pane of the grid.
    getMaxPlaybackChannels() = 16;
    m_timeline = std::make_unique<Widget_LocalPlayback_TimeCtrl>();
    m_window->show();
    // The panes are children of this window, so it has to be on screen before one of them is asked
    // to render.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// Leaves a known text as the last notice. A test that expects no notice compares with this marker;
// without it, the text of an earlier test could pass for a new one.
void tst_WidgetLocalPlaybackVideo::init()
{
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-- marker --"), NoticeKind::Information);
}

// Runs after a failed check too, so a pane left open by a broken test does not play on into the
// next one.
void tst_WidgetLocalPlaybackVideo::cleanup()
{
    for (Widget_LocalPlayback_Video *pane : qAsConst(m_panes)) {
        pane->stopPlayback();
        delete pane;
    }
    m_panes.clear();
    // After the deletes, the slots would still point at panes that are gone, and the next
    // selection would work with such a pointer.
    m_slot.currentPane = nullptr;
    m_otherPage.currentPane = nullptr;
}

// Channels go first, while their devices still exist. The map is emptied and the lookup removed
// before the devices are deleted, so that no lookup can return a deleted device.
void tst_WidgetLocalPlaybackVideo::cleanupTestCase()
{
    qDeleteAll(m_channels);
    m_channels.clear();
    tstlocalpane::devices().clear();
    ktChannelData::setDeviceLookup(nullptr);
    qDeleteAll(m_devices);
    m_devices.clear();
    m_timeline.reset();
    m_window.reset();
}

// The pane takes the current length of m_panes as its index, so the first one gets index 0 and row
// 0. The list grows only at the end: appending earlier would make clearRow empty the following row
// instead of the pane's own.
Widget_LocalPlayback_Video *tst_WidgetLocalPlaybackVideo::addPane(KtLocalIndexObject *slot)
{
    // Without a slot of its own the pane joins the page of m_slot. A pane made without any slot is
    // built directly by selectionMovesTheSound, as null here means the default.
    auto *pane = new Widget_LocalPlayback_Video(m_window.get(), slot != nullptr ? slot : &m_slot);
    pane->setGeometry(0, 0, 402, 322);
    pane->setWindowIndex(m_panes.size());
    pane->setTimeCtrl(m_timeline.get());
    // The timeline outlives the panes, so the row may still hold the spans of a pane from an
    // earlier test.
    m_timeline->clearRow(m_panes.size());
    pane->show();
    m_panes.append(pane);
    return pane;
}

// The device is in the map before it is returned, so a channel made for it can find it at once.
// The vendor types used by the tests are 0 to 3; they decide the order of the spans and go with
// the different file heads.
DeviceIteminfo *tst_WidgetLocalPlaybackVideo::addDevice(int vendorType)
{
    auto *device = new DeviceIteminfo(false);
    device->ID = ++m_nextId;
    device->Name = QStringLiteral("dev%1").arg(device->ID);
    device->FactoryType = vendorType;
    tstlocalpane::devices().insert(device->ID, device);
    m_devices.append(device);
    return device;
}

// Ties the channel to its device by id alone; the device object is not told about it. The number
// is the channel's place on the device, which a logout names, and is separate from the channel's
// own id.
ktChannelData *tst_WidgetLocalPlaybackVideo::addChannel(DeviceIteminfo *device, qulonglong number)
{
    auto *channel = new ktChannelData;
    channel->setId(++m_nextId);
    channel->setName(QStringLiteral("Gate"));
    channel->m_deviceId = device->ID;
    channel->m_channelNo = number;
    m_channels.append(channel);
    return channel;
}

// The order matters: the channel first, then its files, then their spans, then the playback.
// repairToUISlot draws the entries at once without a repair run, which is enough because both are
// complete. The spans are needed later too, as a seek outside the row's files does nothing.
bool tst_WidgetLocalPlaybackVideo::openDay(Widget_LocalPlayback_Video *pane, ktChannelData *channel)
{
    using namespace tstlocalpane;
    pane->setChannel(channel);
    pane->fileList() << record(recordPath(QStringLiteral("1_Gate_20240305100000.rf")), QTime(10, 0, 0), QTime(10, 0, 12))
                     << record(recordPath(QStringLiteral("1_Gate_20240305100020.rf")), QTime(10, 0, 20), QTime(10, 0, 26));
    pane->repairToUISlot();
    pane->openPlayback(false);
    return pane->isOpen();
}

// Asks the pane to refresh its played time on each round, so the wait does not depend on a timer
// of the page. The prefix accepts any second from 10:00:00 to 10:00:59 and so both recordings. It
// gives up after 20 seconds, scaled for slow machines.
bool tst_WidgetLocalPlaybackVideo::waitForPlayedTime(Widget_LocalPlayback_Video *pane)
{
    return QTest::qWaitFor(
        [pane] {
            pane->updatePlayedTime();
            return pane->playedTime().startsWith(QLatin1String("2024-03-05 10:00:"));
        },
        TestTimeScale::ms(20000));
}

// --- tables ------------------------------------------------------------------

void tst_WidgetLocalPlaybackVideo::speedTable_data()
{
    // The index is a power of two around 5: index 1 is 2^(1-5) = 1/16, index 9 is 2^(9-5) = 16.
    // Normal speed has an empty step text, as there is no step to show.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("operation");
    QTest::newRow("1/16") << 1 << "1/16" << ">>1/16" << "16 times slower";
    QTest::newRow("1/2") << 4 << "1/2" << ">>1/2" << "2 times slower";
    QTest::newRow("normal") << 5 << "1x" << "" << "normal";
    QTest::newRow("2x") << 6 << "2x" << ">>2x" << "2 times faster";
    QTest::newRow("16x") << 9 << "16x" << ">>16x" << "16 times faster";
    // Indexes outside 1 to 9 fall back to normal. setSpeed treats the two differently, however: it
    // takes 10 and refuses 0.
    QTest::newRow("10 is normal") << 10 << "1x" << "" << "normal";
    QTest::newRow("0 is normal") << 0 << "1x" << "" << "normal";
}

void tst_WidgetLocalPlaybackVideo::speedTable()
{
    QFETCH(int, index);
    QFETCH(QString, label);
    QFETCH(QString, step);
    QFETCH(QString, operation);
    QCOMPARE(Widget_LocalPlayback_Video::speedLabel(index), label);
    QCOMPARE(Widget_LocalPlayback_Video::stepLabel(index), step);
    QCOMPARE(Widget_LocalPlayback_Video::speedOperation(index), operation);
}

void tst_WidgetLocalPlaybackVideo::spanStyles_data()
{
    // Alarms 0, 1 and 5 have the bit 0x4 shifted by their type: 0x4 << 5 is 0x80. Alarm 8 does not
    // follow this, as the shift would give 0x400. Manual and ordinary recordings share one green
    // and can be told apart just by their bit.
    QTest::addColumn<int>("alarmType");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("typeBit");
    QTest::newRow("alarm 0") << 0 << QColor(255, 255, 0) << 0x4;
    QTest::newRow("alarm 1") << 1 << QColor(0, 102, 178) << 0x8;
    QTest::newRow("alarm 8") << 8 << QColor(158, 51, 255) << 0x10000;
    QTest::newRow("manual") << -2 << QColor(0, 255, 0) << 0x40000;
    QTest::newRow("ordinary") << -1 << QColor(0, 255, 0) << 0x1;
    QTest::newRow("other alarm") << 5 << QColor(50, 160, 225) << 0x80;
}

void tst_WidgetLocalPlaybackVideo::spanStyles()
{
    QFETCH(int, alarmType);
    QFETCH(QColor, colour);
    QFETCH(int, typeBit);
    // As drawn on the pane's row.
    Widget_LocalPlayback_Video *pane = addPane();
    // The path leads nowhere on purpose: colour and type come from the entry, and repairToUISlot
    // draws it without looking for the file.
    pane->fileList() << tstlocalpane::record(QStringLiteral("/nowhere.rf"), QTime(9, 0, 0), QTime(9, 30, 0), alarmType);
    pane->repairToUISlot();
    const QList<const Widget_LocalPlayback_TimeCtrl::RecordSpan *> spans = m_timeline->spans(pane->windowIndex());
    QCOMPARE(spans.size(), 1);
    QCOMPARE(spans.first()->color, colour);
    QCOMPARE(spans.first()->recordType, typeBit);
    QCOMPARE(int(spans.first()->start.hour), 9);
    QCOMPARE(int(spans.first()->end.minute), 30);
}

void tst_WidgetLocalPlaybackVideo::openRequestTakesCompleteRecordsOnly()
{
    using namespace tstlocalpane;
    // The request takes bare pointers and leaves the entries with the caller, so the test holds
    // them itself.
    std::unique_ptr<KTLocalRecordFileInfo> done(record(QStringLiteral("/r/a.rf"), QTime(10, 0, 0), QTime(10, 0, 1)));
    std::unique_ptr<KTLocalRecordFileInfo> open(record(QStringLiteral("/r/b.rf"), QTime(10, 0, 2), QTime()));
    // With no complete entry the whole request is empty, not an object with an empty list.
    // nothingToOpen shows what openPlayback makes of that.
    QVERIFY(Widget_LocalPlayback_Video::openRequest({open.get()}, false).isEmpty());
    // The unfinished entry comes first, which proves that it is skipped and does not end the list.
    const QJsonObject request =
        QJsonDocument::fromJson(Widget_LocalPlayback_Video::openRequest({open.get(), done.get()}, true)).object();
    QCOMPARE(request.value(QStringLiteral("sync play")).toBool(), true);
    const QJsonArray files = request.value(QStringLiteral("file list")).toArray();
    QCOMPARE(files.size(), 1);
    const QJsonObject file = files.first().toObject();
    QCOMPARE(file.value(QStringLiteral("path")).toString(), QStringLiteral("/r/a.rf"));
    // The device's wall-clock fields as microseconds, half a second early.
    QCOMPARE(qint64(file.value(QStringLiteral("begin time")).toDouble()), kDayStart - 500000);
    // The record ends at 10:00:01, so 1,000,000 less the half second gives 500,000 after the day's
    // start. Microseconds of this size stay below 2^53, so the way through a JSON double loses
    // nothing.
    QCOMPARE(qint64(file.value(QStringLiteral("end time")).toDouble()), kDayStart + 500000);
}

// --- the play road -----------------------------------------------------------

void tst_WidgetLocalPlaybackVideo::openPlayAndStop()
{
    Widget_LocalPlayback_Video *pane = addPane();
    ktChannelData *channel = addChannel(addDevice(0), 1);
    pane->setSelected(true);
    QVERIFY(openDay(pane, channel));
    // Kept to prove two things later: a second open does not replace the playback, and the engine
    // no longer knows the handle after the stop.
    void *handle = pane->playHandle();
    QVERIFY(pane->isPlaying());
    // The states seen in these tests: 0 stopped, 1 playing at a stepped speed, 2 playing normally.
    QCOMPARE(pane->playState(), 2);
    QVERIFY(pane->surface()->isRendering());
    QVERIFY(m_timeline->cursorShown(pane->windowIndex()));
    // A second open leaves the first playback.
    pane->openPlayback(false);
    QCOMPARE(pane->playHandle(), handle);

    QVERIFY(waitForPlayedTime(pane));
    QCOMPARE(pane->dateTimeText(), pane->playedTime());
    // Hour and minute are compared but not the second, since the playback runs on between the
    // refresh and this line.
    const QTime cursor = m_timeline->cursorTime(pane->windowIndex());
    QCOMPARE(cursor.hour(), 10);
    QCOMPARE(cursor.minute(), 0);

    // Attached after the open, so that it counts just what the stop sends.
    QSignalSpy speeds(pane, &Widget_LocalPlayback_Video::updateVideoSpeed);
    pane->stopPlayback();
    QVERIFY(!pane->isOpen());
    QVERIFY(!pane->isPlaying());
    QCOMPARE(pane->playState(), 0);
    QVERIFY(!pane->surface()->isRendering());
    QCOMPARE(pane->dateTimeText(), QString());
    QVERIFY(pane->playedTime().isEmpty());
    QVERIFY(!m_timeline->cursorShown(pane->windowIndex()));
    QCOMPARE(speeds.count(), 1);
    // Files and spans stay; a stopped pane stops quietly.
    QCOMPARE(pane->fileList().size(), 2);
    QVERIFY(pane->hasSpans());
    // The second stop finds nothing open and must not announce a speed change again, so the count
    // below stays at 1.
    pane->stopPlayback();
    QCOMPARE(speeds.count(), 1);
    // The played time is the pane's no longer.
    QCOMPARE(localPlayControl(0, handle, "{\"operation type\":\"normal\"}"), -1);
}

void tst_WidgetLocalPlaybackVideo::nothingToOpen_data()
{
    QTest::addColumn<bool>("unfinished");
    QTest::newRow("no files") << false;
    QTest::newRow("only an unfinished file") << true;
}

void tst_WidgetLocalPlaybackVideo::nothingToOpen()
{
    // The entry of the second row names a real, playable file. What keeps the pane closed is its
    // missing end time, which leaves openRequest with nothing to send.
    QFETCH(bool, unfinished);
    Widget_LocalPlayback_Video *pane = addPane();
    pane->setChannel(addChannel(addDevice(0), 1));
    if (unfinished)
        pane->fileList() << tstlocalpane::record(recordPath(QStringLiteral("1_Gate_20240305100000.rf")),
                                                 QTime(10, 0, 0), QTime());
    pane->openPlayback(false);
    QVERIFY(!pane->isOpen());
    QVERIFY(!pane->isPlaying());
    QCOMPARE(pane->playState(), 0);
    QVERIFY(!pane->surface()->isRendering());
}

void tst_WidgetLocalPlaybackVideo::speedSteps_data()
{
    // Five steps on a scale of four: after 16x or 1/16 the fifth step wraps to the first one and
    // does not stay at the end.
    QTest::addColumn<bool>("faster");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("faster") << true << QStringList{">>2x", ">>4x", ">>8x", ">>16x", ">>2x"};
    QTest::newRow("slower") << false << QStringList{">>1/2", ">>1/4", ">>1/8", ">>1/16", ">>1/2"};
}

void tst_WidgetLocalPlaybackVideo::speedSteps()
{
    QFETCH(bool, faster);
    QFETCH(QStringList, labels);
    Widget_LocalPlayback_Video *pane = addPane();
    pane->setSelected(true);
    QVERIFY(openDay(pane, addChannel(addDevice(0), 1)));
    // One body serves both directions; the labels in the row tell which texts to expect.
    auto step = [pane, faster] { return faster ? pane->playFaster() : pane->playSlower(); };

    QStringList shown;
    for (int i = 0; i < labels.size(); ++i) {
        // 0 means the step was taken. A stopped pane answers -1, as checked at the end.
        QCOMPARE(step(), 0);
        shown << pane->speedText();
        QCOMPARE(pane->playState(), 1);
    }
    QCOMPARE(shown, labels);
    // Steps leave the speed index alone.
    QCOMPARE(pane->speedIndex(), 5);

    // One more step, then a single frame: the next step starts from normal.
    QCOMPARE(step(), 0);
    QCOMPARE(pane->speedText(), labels.at(1));
    // The loop ended on the first label and one more step led to the second. The single frame
    // replaces the text with ">>>" and throws that position away; otherwise the next step would
    // show the third label.
    pane->playSingleFrame();
    QCOMPARE(pane->speedText(), QStringLiteral(">>>"));
    QCOMPARE(step(), 0);
    QCOMPARE(pane->speedText(), labels.first());

    // The page's flag starts at the first step whatever the position.
    QCOMPARE(step(), 0);
    // The position is on the second label here, so without the flag the next step would give the
    // third.
    pane->setPageSpeedFlag(true);
    QCOMPARE(step(), 0);
    QCOMPARE(pane->speedText(), labels.first());

    // The way back to normal clears the step text and brings the state from 1 to 2.
    QCOMPARE(pane->resumeNormalPlay(), 0);
    QCOMPARE(pane->playState(), 2);
    QVERIFY(pane->speedText().isEmpty());

    // Stopped: no step, and the steps start again at normal.
    pane->stopPlayback();
    QCOMPARE(step(), -1);
    // 5 is the place of normal speed in the table of speedTable_data. Both directions keep a
    // position of their own, and the stop resets both.
    QCOMPARE(pane->fastStep(), 5);
    QCOMPARE(pane->slowStep(), 5);
}

void tst_WidgetLocalPlaybackVideo::setSpeed_data()
{
    // The test sets speed 3 first, so a refused index shows as an unchanged 3 with "1/4". Index 10
    // plays at normal speed like 5 but is kept as 10, so the index and not the label tells the two
    // apart.
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("speedIndex");
    QTest::addColumn<QString>("label");
    QTest::newRow("0 refused") << 0 << 3 << "1/4";
    QTest::newRow("11 refused") << 11 << 3 << "1/4";
    QTest::newRow("5 normal") << 5 << 5 << "1x";
    QTest::newRow("10 normal") << 10 << 10 << "1x";
    QTest::newRow("9") << 9 << 9 << "16x";
}

void tst_WidgetLocalPlaybackVideo::setSpeed()
{
    QFETCH(int, index);
    QFETCH(int, speedIndex);
    QFETCH(QString, label);
    Widget_LocalPlayback_Video *pane = addPane();
    QVERIFY(openDay(pane, addChannel(addDevice(0), 1)));
    pane->setSpeed(3);
    QCOMPARE(pane->speedText(), QStringLiteral("1/4"));
    // The parameter is an unsigned byte, so 0 is the lowest value that can arrive and 11 the first
    // refused one above the range.
    pane->setSpeed(quint8(index));
    QCOMPARE(pane->speedIndex(), speedIndex);
    QCOMPARE(pane->speedText(), label);
}

void tst_WidgetLocalPlaybackVideo::seekToTheSameSecondIsSentOnce()
{
    Widget_LocalPlayback_Video *pane = addPane();
    QVERIFY(openDay(pane, addChannel(addDevice(0), 1)));
    QVERIFY(waitForPlayedTime(pane));
    // The first ten characters of the played time are its date, which the pane puts in front of
    // the time when it remembers a seek.
    const QString day = pane->playedTime().left(10);

    // Outside the row's files: nothing.
    pane->seekToTime(QTime(11, 0, 0));
    QVERIFY(pane->lastSeek().isEmpty());

    // lastSeek is set with the call itself, while the engine needs a moment to get there. The
    // played time is therefore waited for separately. At normal speed it shows the wanted second
    // long enough for the polling to catch it.
    pane->seekToTime(QTime(10, 0, 2));
    QCOMPARE(pane->lastSeek(), day + QStringLiteral(" 10:00:02"));
    QVERIFY(QTest::qWaitFor(
        [pane] {
            pane->updatePlayedTime();
            return pane->playedTime().endsWith(QLatin1String("10:00:02"));
        },
        TestTimeScale::ms(20000)));

    // Played on past the second, the same second again is not sent: the
    // played time does not come back to it.
    pane->setSpeed(9);
    // Speed 9 is 16x, which gets from second 2 to second 5 in a fraction of a second. Comparing as
    // text is right because the fixed-width form sorts in the order of time.
    QVERIFY(QTest::qWaitFor(
        [pane] {
            pane->updatePlayedTime();
            return pane->playedTime() >= QLatin1String("2024-03-05 10:00:05");
        },
        TestTimeScale::ms(20000)));
    // Paused, the played time stands still. If it changes after the next seek, the seek was sent;
    // if it stays at `before`, the pane held it back because lastSeek already names 10:00:02.
    pane->sendPlayOperation(QStringLiteral("pause"));
    QVERIFY(pane->isPaused());
    pane->updatePlayedTime();
    const QString before = pane->playedTime();
    pane->seekToTime(QTime(10, 0, 2));
    pane->updatePlayedTime();
    QCOMPARE(pane->playedTime(), before);

    // Another second is sent and moves the played time.
    pane->seekToTime(QTime(10, 0, 3));
    QCOMPARE(pane->lastSeek(), day + QStringLiteral(" 10:00:03"));
    // The playback is still paused, so this also shows that a seek moves the played time without
    // playing on.
    QVERIFY(QTest::qWaitFor(
        [pane] {
            pane->updatePlayedTime();
            return pane->playedTime().endsWith(QLatin1String("10:00:03"));
        },
        TestTimeScale::ms(20000)));
}

void tst_WidgetLocalPlaybackVideo::engineStatuses_data()
{
    // A notice of -1 means that none may appear: the marker set by init has to be still there.
    // Other values are text numbers in the language table.
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("stays");
    QTest::addColumn<int>("notice");
    QTest::newRow("end of the files") << "file play end" << false << -1;
    QTest::newRow("decoder failed") << "create decoder failed" << false << 1227;
    QTest::newRow("next file") << "file play next" << true << -1;
    QTest::newRow("unknown") << "something else" << true << -1;
}

void tst_WidgetLocalPlaybackVideo::engineStatuses()
{
    QFETCH(QString, status);
    QFETCH(bool, stays);
    QFETCH(int, notice);
    Widget_LocalPlayback_Video *pane = addPane();
    QVERIFY(openDay(pane, addChannel(addDevice(0), 1)));
    // Attached after the open, so a status that stops the pane is counted once and one that leaves
    // it open not at all.
    QSignalSpy ended(pane, &Widget_LocalPlayback_Video::curWndPlayFileEnd);
    const QByteArray text = QJsonDocument(QJsonObject{{QStringLiteral("status"), status}}).toJson();
    // A posted event belongs to Qt, which deletes it after delivery, so it has to come from the
    // heap.
    QCoreApplication::postEvent(pane, new QDevDataEvent(DevOpCode::LocalPlayback, text.constData(), pane));
    // Delivers the waiting events of this one type to this pane now. The checks below then need no
    // event loop, and `text` still exists while the event is handled.
    QCoreApplication::sendPostedEvents(pane, DevOpCode::LocalPlayback);
    QCOMPARE(pane->isOpen(), stays);
    QCOMPARE(ended.count(), stays ? 0 : 1);
    if (notice >= 0)
        QCOMPARE(RecordPageTestEnv::noticeText(), LanguageTable::text(notice));
    else
        QCOMPARE(RecordPageTestEnv::noticeText(), QStringLiteral("-- marker --"));
}

void tst_WidgetLocalPlaybackVideo::brokenFilesLeaveThePaneStopped_data()
{
    QTest::addColumn<int>("vendorType");
    QTest::addColumn<QByteArray>("head");
    QByteArray noise(300000, '\0');
    // A fixed seed gives the same bytes on each run, so a file that once upset the engine does so
    // again.
    QRandomGenerator random(41);
    for (char &c : noise)
        c = char(random.generate());
    // The rows pair a device type with a file head. The last one puts a vendor's head in front of
    // the noise while the device is of type 0, so the file and the device disagree.
    QTest::newRow("random bytes") << 0 << noise;
    QTest::newRow("Hikvision file") << 1 << QByteArray("IMKH").append(noise);
    QTest::newRow("Dahua file") << 2 << QByteArray("DHAV").append(noise);
    QTest::newRow("Hikvision file of a maker's device") << 0 << QByteArray("IMKH").append(noise);
}

void tst_WidgetLocalPlaybackVideo::brokenFilesLeaveThePaneStopped()
{
    QFETCH(int, vendorType);
    QFETCH(QByteArray, head);
    // The row's name in the file name gives each row a file of its own.
    const QString path = recordPath(QStringLiteral("9_Broken_%1.rf").arg(QTest::currentDataTag()));
    QVERIFY(tstlocalpane::writeBytes(path, head));
    Widget_LocalPlayback_Video *pane = addPane();
    pane->setChannel(addChannel(addDevice(vendorType), 1));
    QCOMPARE(pane->vendorType(), vendorType);
    // The entry claims five minutes and is complete, so the file does get into the open request;
    // the index cannot tell that its contents are noise.
    pane->fileList() << tstlocalpane::record(path, QTime(10, 0, 0), QTime(10, 5, 0));
    QSignalSpy ended(pane, &Widget_LocalPlayback_Video::curWndPlayFileEnd);
    pane->openPlayback(false);
    // Two outcomes are right: the library refuses the file at once, or it opens it and gives up
    // later. In both cases the checks after this block have to find a stopped pane.
    if (pane->isOpen()) {
        // Opened: the engine gives up on the file and the pane stops.
        QTRY_VERIFY(!pane->isOpen());
        QCOMPARE(ended.count(), 1);
        QCOMPARE(RecordPageTestEnv::noticeText(), LanguageTable::text(1227));
    }
    QVERIFY(!pane->isPlaying());
    QCOMPARE(pane->playState(), 0);
    QVERIFY(!pane->surface()->isRendering());
}

void tst_WidgetLocalPlaybackVideo::vendorFilesPlayToTheEnd_data()
{
    QTest::addColumn<int>("vendorType");
    QTest::addColumn<QByteArray>("magic");
    QTest::newRow("Hikvision") << 1 << QByteArray("IMKH");
    QTest::newRow("Dahua") << 2 << QByteArray("DHAV");
}

void tst_WidgetLocalPlaybackVideo::vendorFilesPlayToTheEnd()
{
    QFETCH(int, vendorType);
    QFETCH(QByteArray, magic);
    // Three seconds saved the way the vendor's adapter saves a stream.
    const std::vector<QImage> pictures = TestMediaStream::numberedPictures(75, QSize(160, 120));
    // 75 pictures at 25 a second are the three seconds of the entry made below.
    const TestMediaStream stream = TestMediaStream::encode(devsim::CodecH264, pictures, tstlocalpane::kDayStart, 25);
    QVERIFY(!stream.frames.empty());
    const QString path = recordPath(QStringLiteral("9_Vendor_%1.mp4").arg(QTest::currentDataTag()));
    QDir().mkpath(QFileInfo(path).path());
    ktrec::StreamFileRecorder recorder(magic.toStdString());
    QVERIFY(recorder.start(path.toStdString()));
    for (const std::string &frame : stream.frames)
        QVERIFY(recorder.take(frame.data(), frame.size()));
    // The file is read back and played only after the recorder has been stopped and has taken each
    // frame.
    QVERIFY(recorder.stop());
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Checks the fixture: without the vendor's four bytes in front, the rest of the test would
    // play some other kind of file.
    QCOMPARE(saved.read(4), magic);

    Widget_LocalPlayback_Video *pane = addPane();
    pane->setChannel(addChannel(addDevice(vendorType), 1));
    pane->fileList() << tstlocalpane::record(path, QTime(10, 0, 0), QTime(10, 0, 3));
    // Attached before the open, so that an end reported early is not missed.
    QSignalSpy ended(pane, &Widget_LocalPlayback_Video::curWndPlayFileEnd);
    pane->openPlayback(false);
    QVERIFY(pane->isOpen());
    QVERIFY(pane->isPlaying());
    QVERIFY(pane->surface()->isRendering());
    // Played to its end, not given up on.
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 60000);
    // A failed decoder ends the playback with the same signal, as engineStatuses shows. The signal
    // alone does not prove a full play, so the notice of that failure is ruled out as well.
    QVERIFY(RecordPageTestEnv::noticeText() != LanguageTable::text(1227));
    QVERIFY(!pane->isOpen());
    QCOMPARE(pane->playState(), 0);
}

void tst_WidgetLocalPlaybackVideo::logoutStopsThePanesOfTheChannel_data()
{
    // -1 stands for the whole device. The expected values belong to channel 1 and channel 2 of the
    // device that logs out, then channel 2 of another one. The row "channel 2" thus shows that the
    // device and the number both have to match.
    QTest::addColumn<int>("channelNumber");
    QTest::addColumn<QList<bool>>("open");
    QTest::newRow("whole device") << -1 << QList<bool>{false, false, true};
    QTest::newRow("channel 2") << 2 << QList<bool>{true, false, true};
    QTest::newRow("a channel not played") << 7 << QList<bool>{true, true, true};
}

void tst_WidgetLocalPlaybackVideo::logoutStopsThePanesOfTheChannel()
{
    QFETCH(int, channelNumber);
    QFETCH(QList<bool>, open);
    DeviceIteminfo *device = addDevice(0);
    DeviceIteminfo *other = addDevice(0);
    const QList<ktChannelData *> channels{addChannel(device, 1), addChannel(device, 2), addChannel(other, 2)};
    QList<Widget_LocalPlayback_Video *> panes;
    for (ktChannelData *channel : channels) {
        panes << addPane();
        QVERIFY(openDay(panes.last(), channel));
    }
    // Checked before the logout, so that an empty row afterwards is the work of the logout and not
    // of opening a later pane. The message gives the row and its count.
    for (Widget_LocalPlayback_Video *pane : panes)
        QVERIFY2(m_timeline->spanCount(pane->windowIndex()) == 2, qPrintable(QStringLiteral("%1: %2").arg(pane->windowIndex()).arg(m_timeline->spanCount(pane->windowIndex()))));
    // The checks follow without waiting, so the panes have to be stopped by the time the signal
    // returns.
    emit device->DevLogout(device->ID, channelNumber);
    for (int i = 0; i < panes.size(); ++i) {
        QCOMPARE(panes.at(i)->isOpen(), open.at(i));
        // A stopped pane's row is emptied.
        QCOMPARE(m_timeline->spanCount(panes.at(i)->windowIndex()) > 0, open.at(i));
        // Different from a plain stopPlayback, which keeps files and spans, as openPlayAndStop
        // checks.
        QCOMPARE(panes.at(i)->hasSpans(), open.at(i));
    }
}

void tst_WidgetLocalPlaybackVideo::selectionMovesTheSound()
{
    Widget_LocalPlayback_Video *first = addPane();
    Widget_LocalPlayback_Video *second = addPane();
    QVERIFY(openDay(first, addChannel(addDevice(0), 1)));
    // Attached before either selection, so the single count later stands for the selection of the
    // second pane alone.
    QSignalSpy indexes(second, &Widget_LocalPlayback_Video::curIndexChanged);
    first->setSelected(true);
    first->openSound();
    // A machine without sound output cannot show the move of the sound, so the test is skipped and
    // does not fail.
    if (!first->isSoundOn())
        QSKIP("the play library opens no sound here");
    // The second pane plays nothing; being selected is enough to take the sound from the first and
    // to put itself into the shared slot.
    second->setSelected(true);
    QCOMPARE(m_slot.currentPane, second);
    QVERIFY(!first->isSoundOn());
    QCOMPARE(indexes.count(), 1);
    QCOMPARE(indexes.first().first().toInt(), second->windowIndex());

    // The fisheye window's pane is never the selected pane.
    Widget_LocalPlayback_Video fisheye(m_window.get(), nullptr);
    // Without a slot the pane has nowhere to register, so the page's selected pane stays as it
    // was.
    fisheye.setSelected(true);
    QCOMPARE(m_slot.currentPane, second);
}

void tst_WidgetLocalPlaybackVideo::destroyingAnOpenPaneClosesItsPlayback()
{
    Widget_LocalPlayback_Video *pane = addPane();
    QVERIFY(openDay(pane, addChannel(addDevice(0), 1)));
    // The pane is to be deleted in its busiest state: playing, in zoom mode with its cursor set,
    // and with a zoom area.
    pane->toggleZoom();
    tstlocalpane::drag(pane->surface(), QPoint(10, 10), QPoint(100, 80));
    // Read before the delete, as the handle is the one thing left to ask the engine about.
    void *handle = pane->playHandle();
    // Taken out of the list so that cleanup does not delete the pane a second time.
    m_panes.removeOne(pane);
    delete pane;
    // The engine no longer knows the playback, so no draw callback can reach
    // the pane that is gone.
    QCOMPARE(localPlayControl(0, handle, "{\"operation type\":\"normal\"}"), -1);
    // Lets the event loop run a little, so that an event or a callback arriving late for the
    // deleted pane would show here and not in some later test.
    QTest::qWait(100);
}

// --- snapshot and clips ------------------------------------------------------

void tst_WidgetLocalPlaybackVideo::snapshotLandsInTheLocalCaptureFolder()
{
    Widget_LocalPlayback_Video *pane = addPane();
    ktChannelData *channel = addChannel(addDevice(0), 1);
    QVERIFY(openDay(pane, channel));
    QVERIFY(waitForPlayedTime(pane));
    // The file name contains the shown time. Without the pause, the second could change between
    // computing the expected path and taking the picture.
    pane->sendPlayOperation(QStringLiteral("pause"));
    pane->updatePlayedTime();
    const QDateTime shown = QDateTime::fromString(pane->dateTimeText(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // Built with the same function, time, channel and origin that the capture is expected to use,
    // so the test finds the file by its exact path and not by searching the folder.
    const QString expected = makeCaptureFilePath(shown, channel, FileOrigin::LocalCapture);
    QVERIFY(!expected.isEmpty());
    pane->capturePicture();
    // A missing file has size 0, so this waits for the file to exist and to have contents at once.
    QTRY_VERIFY(QFileInfo(expected).size() > 0);
    // The channel id, the origin's index and the channel's name start the name.
    QVERIFY2(QFileInfo(expected).fileName().startsWith(QStringLiteral("%1_11_Gate_").arg(channel->id())),
             qPrintable(expected));
}

void tst_WidgetLocalPlaybackVideo::clipIsRegisteredOnlyWhenStarted()
{
    KTLocalManualRecordFileInfoTable *table = Model_ServiceLocator::getLocalManualRecordTable();
    QVERIFY(table);
    Widget_LocalPlayback_Video *pane = addPane();
    ktChannelData *channel = addChannel(addDevice(0), 1);
    QVERIFY(openDay(pane, channel));
    QVERIFY(waitForPlayedTime(pane));
    // Keeps the shown second fixed, so that the path blocked below is the very one the pane will
    // choose for its clip.
    pane->sendPlayOperation(QStringLiteral("pause"));
    pane->updatePlayedTime();
    QSignalSpy recordStates(pane, &Widget_LocalPlayback_Video::updateVideoRecord);

    // The clip's place is taken by a folder: the start is refused and
    // nothing is registered.
    const QDateTime shown = QDateTime::fromString(pane->dateTimeText(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QString blocked = makeRecordFilePath(shown, channel, FileOrigin::PlaybackRecord);
    // A file cannot be created where a folder of the same name stands, which makes the start of
    // the clip fail without touching any access rights.
    QVERIFY(QDir().mkpath(blocked));
    pane->toggleRecord();
    QVERIFY(!pane->isRecording());
    QCOMPARE(RecordPageTestEnv::noticeText(), LanguageTable::text(264));
    QVERIFY(table->openRecord(channel->id()) == nullptr);
    // The record state is announced after a refused start too, with false.
    QCOMPARE(recordStates.count(), 1);
    QCOMPARE(recordStates.last().first().toBool(), false);
    // The playback may go on within the same second, and the next clip would then get the same
    // name and find the folder in its way.
    QVERIFY(QDir().rmdir(blocked));

    // Started: registered; stopped: stored as a manual recording.
    pane->resumeNormalPlay();
    pane->toggleRecord();
    QVERIFY(pane->isRecording());
    QCOMPARE(RecordPageTestEnv::noticeText(), LanguageTable::text(265));
    QVERIFY(table->openRecord(channel->id()) != nullptr);
    // Read while the clip is running, to compare it with the finished file and the stored row
    // later.
    const QString clip = pane->clipRecordPath();
    QVERIFY(!clip.isEmpty());
    // Gives the recorder time to receive some frames, as the finished clip has to have contents.
    QTest::qWait(300);
    pane->toggleRecord();
    QVERIFY(!pane->isRecording());
    QVERIFY(table->openRecord(channel->id()) == nullptr);
    QTRY_VERIFY(QFileInfo(clip).size() > 0);
    QCOMPARE(channel->m_recordingMark, 1000);
    // Asks the database directly and not the table object. The comparison with a list of one also
    // fails when the clip was stored twice.
    const QVariantList stored = indexfixture::column(
        QStringLiteral("SELECT filePath FROM TLocalManualRecordFileInfo WHERE ChannelId = %1").arg(channel->id()));
    QCOMPARE(stored, QVariantList{clip});
}

void tst_WidgetLocalPlaybackVideo::finishedClips_data()
{
    // A clip is kept when the stop succeeded or when its file holds data. It is dropped just when
    // both are false.
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<bool>("holdsData");
    QTest::addColumn<bool>("kept");
    QTest::newRow("stopped") << true << true << true;
    QTest::newRow("stop refused, data written") << false << true << true;
    QTest::newRow("stop refused, nothing written") << false << false << false;
}

void tst_WidgetLocalPlaybackVideo::finishedClips()
{
    QFETCH(bool, stopped);
    QFETCH(bool, holdsData);
    QFETCH(bool, kept);
    const QString clip = m_dir.filePath(QStringLiteral("clips/%1.rf").arg(QTest::currentDataTag()));
    // The picture's path is derived from the clip's, and both files have to share one fate.
    const QString picture = companionPicturePath(clip, false);
    QVERIFY(tstlocalpane::writeBytes(clip, holdsData ? QByteArray(1000, 'v') : QByteArray()));
    QVERIFY(tstlocalpane::writeBytes(picture, QByteArray(10, 'p')));
    // finishClip is static and takes the table as an argument, so its rules can be tested without
    // a pane or a playback.
    KTLocalManualRecordFileInfoTable table;
    auto *entry = new KTLocalRecordFileInfo;
    // Has to equal the channel id passed to finishClip below, which is how the running entry is
    // found.
    entry->ChannelId = 77;
    entry->filePath = clip;
    entry->StartTime = QDateTime(tstlocalpane::kDay, QTime(10, 0, 0));
    table.beginRecord(entry);
    QCOMPARE(KTLocalManualRecordFileInfoTable::finishClip(&table, 77, QDateTime(tstlocalpane::kDay, QTime(10, 1, 0)),
                                                          stopped, clip, picture),
             kept);
    QCOMPARE(QFile::exists(clip), kept);
    QCOMPARE(QFile::exists(picture), kept);
    // The running entry is closed in each case, including the one where the clip is thrown away;
    // otherwise the channel would count as still recording.
    QCOMPARE(table.openRecordCount(), 0);
    const QVariantList stored = indexfixture::column(
        QStringLiteral("SELECT COUNT(*) FROM TLocalManualRecordFileInfo WHERE filePath = '%1'").arg(clip));
    QCOMPARE(stored.value(0).toInt(), kept ? 1 : 0);
}

// --- the day's files on the timeline -----------------------------------------

void tst_WidgetLocalPlaybackVideo::filesAreDrawnInOrder_data()
{
    // Device types 0 and 3 get their spans sorted by start time, types 1 and 2 in the order of the
    // list.
    QTest::addColumn<int>("vendorType");
    QTest::addColumn<QStringList>("starts");
    const QStringList sorted{"09:00:00", "10:00:00", "11:00:00"};
    const QStringList arrived{"11:00:00", "09:00:00", "10:00:00"};
    QTest::newRow("maker's device") << 0 << sorted;
    QTest::newRow("ONVIF device") << 3 << sorted;
    QTest::newRow("Hikvision device") << 1 << arrived;
    QTest::newRow("Dahua device") << 2 << arrived;
}

void tst_WidgetLocalPlaybackVideo::filesAreDrawnInOrder()
{
    QFETCH(int, vendorType);
    QFETCH(QStringList, starts);
    using namespace tstlocalpane;
    Widget_LocalPlayback_Video *pane = addPane();
    pane->setChannel(addChannel(addDevice(vendorType), 1));
    // Added as 11, 9 and 10 o'clock, so that sorted and unsorted drawing give different results.
    // The entries are complete, and no files of these names are made.
    pane->fileList() << record(QStringLiteral("/r/c.rf"), QTime(11, 0, 0), QTime(11, 30, 0))
                     << record(QStringLiteral("/r/a.rf"), QTime(9, 0, 0), QTime(9, 30, 0))
                     << record(QStringLiteral("/r/b.rf"), QTime(10, 0, 0), QTime(10, 30, 0));
    // Attached before the start, so the end is counted whether it is reported at once or later.
    QSignalSpy finished(pane, &Widget_LocalPlayback_Video::repairFileFinish);
    pane->resetTimeCtrlBarRespone();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(spanStarts(m_timeline.get(), pane->windowIndex()), starts);
    QCOMPARE(pane->spanCount(), 3);
    QVERIFY(pane->hasSpans());
}

void tst_WidgetLocalPlaybackVideo::repairCompletesUnfinishedFiles()
{
    using namespace tstlocalpane;
    Widget_LocalPlayback_Video *pane = addPane();
    pane->setChannel(addChannel(addDevice(0), 1));
    pane->setSearchRange(QDateTime(kDay, QTime(0, 0, 0)), QDateTime(kDay, QTime(23, 59, 59)));
    // The second file's recording ended abnormally: no end time in the index.
    pane->fileList() << record(recordPath(QStringLiteral("1_Gate_20240305100020.rf")), QTime(10, 0, 20), QTime())
                     << record(recordPath(QStringLiteral("1_Gate_20240305100000.rf")), QTime(10, 0, 0),
                               QTime(10, 0, 12));
    // Taken before the run: drawing sorts by start time, and afterwards the first place may hold
    // another entry. The pointer still leads to the same one.
    KTLocalRecordFileInfo *unfinished = pane->fileList().first();
    QSignalSpy finished(pane, &Widget_LocalPlayback_Video::repairFileFinish);
    pane->resetTimeCtrlBarRespone();
    // The repair goes on after the call has returned, so the pane has to say that it is busy until
    // the finish is reported.
    QVERIFY(pane->isRepairing());
    QTRY_COMPARE(finished.count(), 1);
    QVERIFY(!pane->isRepairing());
    // The result is written into the pane's own entry, not just into the span drawn from it.
    QVERIFY(unfinished->complete);
    QCOMPARE(unfinished->EndTime.time().minute(), 0);
    // The file has 150 frames from 10:00:20 on, 40 ms apart, so the last one is stamped
    // 10:00:25.96. An end taken from the frames therefore lies in second 25 or just after.
    QVERIFY(unfinished->EndTime.time().second() >= 25);
    // The list began with the later file; the row is sorted again once the missing end time is
    // known.
    QCOMPARE(spanStarts(m_timeline.get(), pane->windowIndex()), QStringList({"10:00:00", "10:00:20"}));
    QCOMPARE(pane->spanCount(), 2);
}

void tst_WidgetLocalPlaybackVideo::clearFilesEndsARunningRepair()
{
    using namespace tstlocalpane;
    // A new search forgets the files while their repair may still run: the
    // repair works on copies, which go with it, and reports nothing.
    for (int round = 0; round < 20; ++round) {
        // The pane is deleted at the end of each round, so each round works with the same index
        // and timeline row.
        Widget_LocalPlayback_Video *pane = addPane();
        pane->setChannel(addChannel(addDevice(0), 1));
        // Ten entries without an end time give the repair enough work to be still busy when the
        // list is cleared. They may name the same file, as each is an entry of its own.
        for (int i = 0; i < 10; ++i)
            pane->fileList() << record(recordPath(QStringLiteral("1_Gate_20240305100000.rf")), QTime(10, 0, 0),
                                       QTime());
        QSignalSpy finished(pane, &Widget_LocalPlayback_Video::repairFileFinish);
        pane->resetTimeCtrlBarRespone();
        // Even rounds clear the files right after the start; odd rounds let the event loop run for
        // a moment first, so the clearing meets the repair at different points.
        if (round % 2 == 1)
            QTest::qWait(1);
        // A repair that ended before the new search has reported already.
        const int reported = finished.count();
        pane->clearFiles();
        QVERIFY(!pane->isRepairing());
        QVERIFY(pane->fileList().isEmpty());
        QVERIFY(pane->channel() == nullptr);
        // Delivers whatever the ended repair may have left in the queue; a late report would raise
        // the count checked next.
        QCoreApplication::processEvents();
        QCOMPARE(finished.count(), reported);
        QCOMPARE(m_timeline->spanCount(pane->windowIndex()), 0);
        m_panes.removeOne(pane);
        delete pane;
    }
}

void tst_WidgetLocalPlaybackVideo::removedFileGivesNoSpan()
{
    using namespace tstlocalpane;
    const QString kept = recordPath(QStringLiteral("1_Gate_20240305100000.rf"));
    const QString removed = recordPath(QStringLiteral("5_Yard_20240305100000.rf"));
    // The contents do not matter: the file just has to exist while it is put into the index.
    QVERIFY(writeBytes(removed, QByteArray(1000, 'r')));
    KTLocalRecordFileInfoTable index;
    ktChannelData *channel = addChannel(addDevice(0), 1);
    // The two entries have the same channel and times. A missing file on disk is then the sole
    // difference that can cost one of them its span.
    for (const QString &path : {kept, removed}) {
        auto *row = record(path, QTime(10, 0, 0), QTime(10, 0, 12));
        row->ChannelId = channel->id();
        row->GroupDevId = channel->deviceId();
        QVERIFY(index.insertRecordFile(row));
        // The table has stored the row but not taken the object, so it is freed here.
        delete row;
    }
    // Removed behind the index's back: the row stays in the table and the search below still finds
    // it.
    QVERIFY(QFile::remove(removed));

    Widget_LocalPlayback_Video *pane = addPane();
    pane->setChannel(channel);
    const QDateTime begin(kDay, QTime(0, 0, 0));
    const QDateTime end(kDay, QTime(23, 59, 59));
    pane->setSearchRange(begin, end);
    indexfixture::EventSink sink;
    QVERIFY(index.searchDay(channel->id(), begin, end, &sink, &pane->fileList()));
    // The search reports its end by an event to the sink. The pane's list may be used only after
    // that, because the search fills it.
    QTRY_COMPARE(sink.events.size(), 1);
    QSignalSpy finished(pane, &Widget_LocalPlayback_Video::repairFileFinish);
    pane->resetTimeCtrlBarRespone();
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(pane->spanCount(), 1);
    QCOMPARE(m_timeline->spanCount(pane->windowIndex()), 1);
}

void tst_WidgetLocalPlaybackVideo::dragSearchPlaysWhenSpansCame()
{
    using namespace tstlocalpane;
    Widget_LocalPlayback_Video *pane = addPane();
    ktChannelData *channel = addChannel(addDevice(0), 1);
    KtTreeView treeView;
    auto mime = std::make_unique<QMimeData>();
    // Kind 3 marks a channel in the tree; treeDrops uses 2 for a group. The payload carries the
    // address of the channel object.
    mime->setData(QLatin1String(DragPayload::treeFormat), DragPayload::encodeTreeNode(3, quint64(quintptr(channel))));
    QSignalSpy requests(pane, &Widget_LocalPlayback_Video::dragSearhRequest);
    // Accepting the drop does not search or play by itself. The pane raises the request, remembers
    // that a search is pending and becomes the page's selected pane.
    QVERIFY(pane->dropFrom(&treeView, mime.get()));
    QCOMPARE(requests.count(), 1);
    QVERIFY(pane->isDragSearchPending());
    QCOMPARE(m_slot.currentPane, pane);

    // What the page's search then does.
    QSignalSpy plays(pane, &Widget_LocalPlayback_Video::doDragSearchPlay);
    pane->setChannel(channel);
    // The list is still empty, so no span is drawn and the play signal has to wait; the pending
    // search is not used up by this call.
    pane->resetTimeCtrlBarRespone();
    QCOMPARE(plays.count(), 0);
    pane->fileList() << record(QStringLiteral("/r/a.rf"), QTime(9, 0, 0), QTime(9, 30, 0));
    // Now there is a span, and the drop made earlier leads to exactly one play signal with the
    // pane's index.
    pane->resetTimeCtrlBarRespone();
    QTRY_COMPARE(plays.count(), 1);
    QCOMPARE(plays.first().first().toInt(), pane->windowIndex());
}

// --- mouse -------------------------------------------------------------------

void tst_WidgetLocalPlaybackVideo::zoom_data()
{
    // Surface 400 x 300; each row: the drags (from, to) after entering zoom
    // mode, then the zoom area shown.
    QTest::addColumn<QList<QPair<QPoint, QPoint>>>("drags");
    // An area of 0, 0, 0, 0 means that the whole picture is shown.
    QTest::addColumn<QRect>("area");
    using Drags = QList<QPair<QPoint, QPoint>>;
    // Width and height are the distances between the points, 210 - 10 = 200 and 110 - 10 = 100. A
    // QRect built from the same two corner points would be one pixel larger each way.
    QTest::newRow("one drag") << Drags{{QPoint(10, 10), QPoint(210, 110)}} << QRect(10, 10, 200, 100);
    QTest::newRow("dragged backwards") << Drags{{QPoint(210, 110), QPoint(10, 10)}} << QRect(10, 10, 200, 100);
    QTest::newRow("click restores") << Drags{{QPoint(10, 10), QPoint(210, 110)}, {QPoint(50, 50), QPoint(50, 50)}}
                                    << QRect(0, 0, 0, 0);
    // The second drag is measured on the picture already zoomed. 200 of 400 and 150 of 300 are
    // half of the surface, so half of the 200 x 100 area is taken: 100 x 50, starting at 10, 10.
    QTest::newRow("composed") << Drags{{QPoint(10, 10), QPoint(210, 110)}, {QPoint(0, 0), QPoint(200, 150)}}
                              << QRect(10, 10, 100, 50);
    // 16 px on the surface are 16 * 200 / 400 = 8 across the zoomed picture and about 5 down, both
    // under 10. The new area is refused and the one before it stays.
    QTest::newRow("under 10 px refused")
        << Drags{{QPoint(10, 10), QPoint(210, 110)}, {QPoint(0, 0), QPoint(16, 16)}} << QRect(10, 10, 200, 100);
    // A drag only 3 px wide counts as a click although it is 30 px high, so it restores the whole
    // picture and does not leave the old area in place.
    QTest::newRow("under 4 px shows the whole picture")
        << Drags{{QPoint(10, 10), QPoint(210, 110)}, {QPoint(0, 0), QPoint(3, 30)}} << QRect(0, 0, 0, 0);
}

void tst_WidgetLocalPlaybackVideo::zoom()
{
    using Drags = QList<QPair<QPoint, QPoint>>;
    // The alias is needed because the macro would take the comma inside QPair<QPoint, QPoint> as
    // the end of its first argument.
    QFETCH(Drags, drags);
    QFETCH(QRect, area);
    Widget_LocalPlayback_Video *pane = addPane();
    QVERIFY(openDay(pane, addChannel(addDevice(0), 1)));
    // Resized after the opening, so that the surface has exactly the size the numbers in the table
    // are worked out for.
    pane->surface()->resize(400, 300);
    pane->toggleZoom();
    QVERIFY(pane->isZoomMode());
    for (const auto &d : drags)
        tstlocalpane::drag(pane->surface(), d.first, d.second);
    QCOMPARE(pane->zoomArea(), area);
    QCOMPARE(pane->zoomSelection(), QRect(0, 0, 0, 0));

    // The selection follows the pointer only from 4 px on, in steps over 2 px.
    QWidget *surface = pane->surface();
    tstlocalpane::sendMouse(surface, QEvent::MouseButtonPress, QPoint(100, 100));
    // 40 px down but just 3 across: one short side is enough to show no selection.
    tstlocalpane::sendMouse(surface, QEvent::MouseMove, QPoint(103, 140));
    QCOMPARE(pane->zoomSelection(), QRect(0, 0, 0, 0));
    tstlocalpane::sendMouse(surface, QEvent::MouseMove, QPoint(140, 140));
    QCOMPARE(pane->zoomSelection(), QRect(100, 100, 40, 40));
    // The overlay drawn over the video has to carry the same rectangle as the pane.
    QCOMPARE(pane->selectionOverlay().current()->zoomSelection, QRect(100, 100, 40, 40));
    // Only 2 px further each way, which is not over the step, so the rectangle stays at 40 x 40.
    tstlocalpane::sendMouse(surface, QEvent::MouseMove, QPoint(142, 142));
    QCOMPARE(pane->zoomSelection(), QRect(100, 100, 40, 40));
    tstlocalpane::sendMouse(surface, QEvent::MouseButtonRelease, QPoint(142, 142));

    // Leaving zoom mode shows the whole picture; a stop leaves it too.
    pane->toggleZoom();
    QVERIFY(!pane->isZoomMode());
    QCOMPARE(pane->zoomArea(), QRect(0, 0, 0, 0));
    pane->toggleZoom();
    pane->stopPlayback();
    QVERIFY(!pane->isZoomMode());
}

void tst_WidgetLocalPlaybackVideo::zoomCursorIsOneOverride()
{
    // Nothing is opened here: zoom mode and its cursor do not depend on a playback.
    Widget_LocalPlayback_Video *pane = addPane();
    // Override cursors form one stack for the whole application. It has to be empty at the start,
    // or the checks below would see a cursor left by somebody else.
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    pane->toggleZoom();
    QVERIFY(QGuiApplication::overrideCursor() != nullptr);
    // Pushing a cursor on each enter without taking one off on each leave would let the stack grow
    // here.
    for (int i = 0; i < 5; ++i) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(pane->surface(), &leave);
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(pane->surface(), &enter);
    }
    pane->toggleZoom();
    // One restore would uncover any cursor left pushed.
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
    pane->toggleZoom();
    // Deleted while in zoom mode: the pane has to take its cursor off the stack itself, since
    // nobody could do it afterwards.
    m_panes.removeOne(pane);
    delete pane;
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
}

void tst_WidgetLocalPlaybackVideo::fisheyeMouse()
{
    Widget_LocalPlayback_Video *pane = addPane();
    pane->surface()->resize(400, 200);
    pane->setFisheyeMouseMode(true);
    // Hands the event straight to the translation into a message and sends nothing to an engine.
    // The state the pane keeps between calls, such as the last point, carries over from one
    // request to the next.
    auto request = [pane](QEvent::Type type, const QPoint &at, Qt::MouseButton button = Qt::LeftButton) {
        QMouseEvent event(type, at, at, button, Qt::MouseButtons(button), Qt::NoModifier);
        return QJsonDocument::fromJson(pane->fisheyeMouseRequest(&event)).object();
    };
    QJsonObject sent = request(QEvent::MouseButtonPress, QPoint(100, 50));
    QCOMPARE(sent.value(QStringLiteral("mouse flag")).toString(), QStringLiteral("mouse lbutton down"));
    // Positions are sent as shares of the surface: 100 of 400 is 0.25.
    QCOMPARE(sent.value(QStringLiteral("mouse x")).toDouble(), 0.25);
    sent = request(QEvent::MouseMove, QPoint(200, 100));
    QCOMPARE(sent.value(QStringLiteral("mouse flag")).toString(), QStringLiteral("mouse move"));
    // The button goes up elsewhere: the message names the last point.
    sent = request(QEvent::MouseButtonRelease, QPoint(390, 190));
    QCOMPARE(sent.value(QStringLiteral("mouse flag")).toString(), QStringLiteral("mouse lbutton upe"));
    QCOMPARE(sent.value(QStringLiteral("mouse x")).toDouble(), 0.5);
    QCOMPARE(sent.value(QStringLiteral("mouse y")).toDouble(), 0.5);
    // The event is at 0, 0, yet the message still names 0.5: like the release, a double click
    // reports the point remembered from the last move.
    sent = request(QEvent::MouseButtonDblClick, QPoint(0, 0), Qt::RightButton);
    QCOMPARE(sent.value(QStringLiteral("mouse flag")).toString(), QStringLiteral("mouse rbutton dbclick"));
    QCOMPARE(sent.value(QStringLiteral("mouse x")).toDouble(), 0.5);
    // 120 is the angle of one notch on a usual mouse wheel; it reaches the message unchanged.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    sent = QJsonDocument::fromJson(pane->fisheyeMouseRequest(&wheel)).object();
    QCOMPARE(sent.value(QStringLiteral("mouse flag")).toString(), QStringLiteral("mouse wheel"));
    QCOMPARE(sent.value(QStringLiteral("mouse delta")).toInt(), 120);
    // An event that is no mouse input gives an empty message, so a caller can tell that there is
    // nothing to send.
    QEvent other(QEvent::Enter);
    QVERIFY(pane->fisheyeMouseRequest(&other).isEmpty());
    // Zoom mode ends fisheye mouse mode.
    pane->toggleZoom();
    QVERIFY(!pane->isFisheyeMouseMode());
    // Leaves zoom mode again and takes its cursor off the application.
    pane->toggleZoom();
}

void tst_WidgetLocalPlaybackVideo::paneDrops_data()
{
    QTest::addColumn<QString>("from");      // "self", "sibling", "stranger"
    QTest::addColumn<int>("payload");       // 0 the source's address, 1 seven bytes, 2 another address
    QTest::addColumn<bool>("taken");
    QTest::addColumn<int>("swaps");
    // A drop onto the pane itself is accepted but swaps nothing.
    QTest::newRow("onto itself") << "self" << 0 << true << 0;
    QTest::newRow("from a pane of the page") << "sibling" << 0 << true << 1;
    QTest::newRow("from another page's pane") << "stranger" << 0 << false << 0;
    // A full address has eight bytes. A shorter payload is refused before it could be read as one.
    QTest::newRow("seven bytes") << "sibling" << 1 << false << 0;
    QTest::newRow("address not the source's") << "sibling" << 2 << false << 0;
}

void tst_WidgetLocalPlaybackVideo::paneDrops()
{
    QFETCH(QString, from);
    QFETCH(int, payload);
    QFETCH(bool, taken);
    QFETCH(int, swaps);
    Widget_LocalPlayback_Video *target = addPane();
    Widget_LocalPlayback_Video *sibling = addPane();
    // Belongs to another selection slot, which is what makes it a pane of another page.
    Widget_LocalPlayback_Video *stranger = addPane(&m_otherPage);
    Widget_LocalPlayback_Video *source =
        from == QLatin1String("self") ? target : from == QLatin1String("sibling") ? sibling : stranger;
    // The payload normally names the source itself; the two variants below spoil either its length
    // or its value.
    QByteArray bytes = tstlocalpane::paneAddress(source);
    if (payload == 1)
        bytes.chop(1);
    else if (payload == 2)
        bytes = tstlocalpane::paneAddress(target == source ? sibling : target);
    QMimeData mime;
    mime.setData(QLatin1String(Widget_LocalPlayback_Video::paneDragFormat), bytes);
    // Attached to the target, since it is the pane dropped on that announces the swap.
    QSignalSpy changes(target, &Widget_LocalPlayback_Video::changeFramPosition);
    QCOMPARE(target->dropFrom(source, &mime), taken);
    QCOMPARE(changes.count(), swaps);
    if (swaps == 1) {
        // The order of the arguments is source, then target.
        QCOMPARE(changes.first().at(0).value<Widget_LocalPlayback_Video *>(), source);
        QCOMPARE(changes.first().at(1).value<Widget_LocalPlayback_Video *>(), target);
    }
}

void tst_WidgetLocalPlaybackVideo::treeDrops()
{
    Widget_LocalPlayback_Video *pane = addPane();
    ktChannelData *channel = addChannel(addDevice(0), 1);
    ktGroupData group;
    KtTreeView treeView;
    QObject notAView;
    // The returned pointer is used within a single call expression, so the MIME data exists until
    // dropFrom has returned and is freed right after.
    auto payload = [](int kind, const void *node) {
        auto *mime = new QMimeData;
        mime->setData(QLatin1String(DragPayload::treeFormat), DragPayload::encodeTreeNode(kind, quint64(quintptr(node))));
        return std::unique_ptr<QMimeData>(mime);
    };
    QSignalSpy searches(pane, &Widget_LocalPlayback_Video::dragSearhRequest);
    QSignalSpy groups(pane, &Widget_LocalPlayback_Video::openDragDev);

    // Only from a live tree view of this process, and only live nodes.
    QVERIFY(!pane->dropFrom(&notAView, payload(3, channel).get()));
    // The address of an int stands for a node that is gone or was never one. It has to be refused
    // by comparing addresses, as reading it as a channel would be undefined.
    int stack = 0;
    QVERIFY(!pane->dropFrom(&treeView, payload(3, &stack).get()));
    QCOMPARE(searches.count(), 0);

    // A group raises a signal of its own and not the search request of a single channel.
    QVERIFY(pane->dropFrom(&treeView, payload(2, &group).get()));
    QCOMPARE(groups.count(), 1);

    // A playing pane keeps what it plays.
    QVERIFY(openDay(pane, channel));
    QVERIFY(!pane->dropFrom(&treeView, payload(3, channel).get()));
    QCOMPARE(searches.count(), 0);
    QVERIFY(!pane->isDragSearchPending());
    // The same drop that was refused a moment ago is accepted once the pane is stopped, although
    // its files are still listed.
    pane->stopPlayback();
    QVERIFY(pane->dropFrom(&treeView, payload(3, channel).get()));
    QCOMPARE(searches.count(), 1);
    QCOMPARE(searches.first().at(0).value<ktChannelData *>(), channel);
    QCOMPARE(searches.first().at(1).toInt(), pane->windowIndex());
}

// Supplies main() with the application object the widgets need. The generated moc code is included
// after it because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_WidgetLocalPlaybackVideo)
#include "tst_widget_localplayback_video.moc"
