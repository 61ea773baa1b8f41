/*
 * Checks one cell of the live grid, a PreviewVideoFrame with the PreviewVideo inside it, against a
 * test device in the same process instead of a network recorder. The set-up builds one recorder
 * with that device as its connection, two channels and two grids, and the cases place their own
 * frames in those grids. A case drives a frame by calls, events or emitted signals and reads the
 * result from signal spies, the cell registry and the device's counts of opened and closed
 * streams. Channels and counters are shared, so init() resets them, and frames must be gone when a
 * case ends, which cleanup() checks through the registry.
 */
#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "model/ktchanneldata.h"
#include "preview/grid/ktvideoscreen.h"
#include "preview/grid/previewcellregistry.h"
#include "preview/grid/previewvideoframe.h"
#include "preview/previewvideo/previewvideo.h"
#include "services/ktchannelright.h"
#include "services/ktcuruserright.h"
#include "storage/ktuser.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/tables/dragpayload.h"

#include <QApplication>
#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

#include "preview/previewvideotestdevice.h"

#include <cstring>
#include <memory>

namespace {

// Ties the channels to the recorder: addChannel() writes it into the channel, and the lookup
// answers for this id.
constexpr qulonglong recorderId = 31;

// Static slot for the recorder, because the lookup is a plain function and cannot reach the test
// object's members.
DeviceIteminfo *&testRecorder()
{
    static DeviceIteminfo *recorder = nullptr;
    return recorder;
}

// Gives nullptr for an unknown id and also once the slot has been emptied in cleanupTestCase().
DeviceIteminfo *findTestRecorder(qulonglong id)
{
    return testRecorder() != nullptr && testRecorder()->ID == id ? testRecorder() : nullptr;
}

// Builds a drag payload from the raw bytes of an address, in the machine's own byte order, cut or
// padded with zeros to the wanted size. With 8-byte pointers, size 8 is the address itself, 7
// drops the last byte, 9 adds a zero and 0 gives an empty payload.
QByteArray addressBytes(quintptr address, int size)
{
    QByteArray bytes(reinterpret_cast<const char *>(&address), int(sizeof(address)));
    if (size <= bytes.size())
        return bytes.left(size);
    return bytes + QByteArray(size - bytes.size(), '\0');
}

} // namespace

// One cell of the live grid: binding with one channel per grid, stopping,
// opening by preview status, the rights of its tools and the cell drag.
class tst_PreviewVideoFrame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void channelPlaysOncePerGrid_data();
    void channelPlaysOncePerGrid();
    void stopCellPreview_data();
    void stopCellPreview();
    void nullChannelStopsAndUnbinds();
    void stoppingEndsTheGridsRestore_data();
    void stoppingEndsTheGridsRestore();
    void opensByPreviewStatus_data();
    void opensByPreviewStatus();
    void rebindingPlayingChannelOnlyMarksItPlaying();
    void videoReportsReachFrameAndGrid_data();
    void videoReportsReachFrameAndGrid();
    void videoSignalsReachFrameAndGrid();
    void toolRights_data();
    void toolRights();
    void dragPayloadAcceptance_data();
    void dragPayloadAcceptance();
    void syntheticDropIsRefused();
    void dragCarriesTheCellsVideo();
    void shortMoveStartsNoDrag();

private:
    ktChannelData *addChannel(qulonglong id, int number);
    PreviewVideoFrame *newFrame(KTVideoScreen *grid);
    QString noticeText() const;

    std::unique_ptr<Model_ServiceLocator> m_locator;
    std::unique_ptr<DeviceIteminfo> m_recorder;
    // Set as the recorder's m_conn. The test does not delete it and keeps the pointer to read and
    // reset the counters.
    PreviewVideoTestDevice *m_device = nullptr;
    // Two grids, because a channel may be held by one cell in each grid but not by two cells of
    // the same grid.
    std::unique_ptr<KTVideoScreen> m_gridA;
    std::unique_ptr<KTVideoScreen> m_gridB;
    QList<ktChannelData *> m_channels;
};

ktChannelData *tst_PreviewVideoFrame::addChannel(qulonglong id, int number)
{
    // The recorder reports the channel online.
    KTDevParamWrap *wrap = m_recorder->m_ParamWrap;
    // The list is indexed by channel number, so it is filled up to and including that number:
    // number 0 on an empty list adds one record, number 1 then adds a second.
    while (wrap->m_ChannelList.size() <= number) {
        auto *record = new KTDevParamWrap::ChannelRecord;
        // Zeroed first, because new leaves the plain fields of the record unset. After that only
        // the connect status differs from zero.
        std::memset(record, 0, sizeof *record);
        record->connectStatus = 2;
        wrap->m_ChannelList << record;
    }
    auto *channel = new ktChannelData(this);
    channel->m_id = id;
    channel->m_deviceId = recorderId;
    channel->m_channelNo = qulonglong(number);
    channel->setName(QStringLiteral("Camera %1").arg(number + 1));
    channel->m_previewStatus = 1;
    m_channels << channel;
    return channel;
}

// The parent grid decides which cells count as being in the same grid. The cases own the frame
// through a unique_ptr and destroy it before the grid; a destroyed QObject leaves its parent's
// child list, so the grid does not delete it again.
PreviewVideoFrame *tst_PreviewVideoFrame::newFrame(KTVideoScreen *grid)
{
    auto *frame = new PreviewVideoFrame(grid);
    frame->resize(320, 240);
    return frame;
}

// Empty when there is no popup and also when its label was cleared, which toolRights() uses to
// tell that no notice came.
QString tst_PreviewVideoFrame::noticeText() const
{
    Model_MsgHelper *notices = Model_MsgHelper::instance();
    if (notices == nullptr || notices->popupWindow() == nullptr)
        return QString();
    return notices->popupWindow()->textLabel()->text();
}

void tst_PreviewVideoFrame::initTestCase()
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // With missing texts toolRights() could compare one empty string with another and pass, so the
    // run stops here instead.
    QVERIFY(!LanguageTable::text(183).isEmpty());
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());

    m_recorder = std::make_unique<DeviceIteminfo>(false);
    m_recorder->CreateConnection();
    m_recorder->ID = recorderId;
    m_recorder->m_PreviewNum = 16;
    m_device = new PreviewVideoTestDevice;
    // Assigned after CreateConnection(), so the test device is the connection that the cells find.
    m_recorder->m_conn = m_device;
    testRecorder() = m_recorder.get();
    ktChannelData::setDeviceLookup(&findTestRecorder);

    // Ids 701 and 702 sit on channel numbers 0 and 1 and become m_channels.at(0) and at(1).
    addChannel(701, 0);
    addChannel(702, 1);
    // Neither grid is shown. The restore case depends on that, since a hidden grid keeps its
    // restore waiting.
    m_gridA = std::make_unique<KTVideoScreen>();
    m_gridB = std::make_unique<KTVideoScreen>();
}

// Playing turns a channel's status into 2, and some cases write other values, so each data row
// starts again from online (1) with no stream counted.
void tst_PreviewVideoFrame::init()
{
    for (ktChannelData *channel : m_channels)
        channel->m_previewStatus = 1;
    m_device->opened = 0;
    m_device->closed.clear();
}

void tst_PreviewVideoFrame::cleanup()
{
    // Frames of a case go with it; no cell stays registered.
    for (ktChannelData *channel : m_channels)
        QVERIFY(PreviewCellRegistry::previewCellsOfChannel(channel).isEmpty());
}

// The grids go first, as they work with channels and the recorder. The lookup and the slot are
// cleared before the recorder is deleted, so a channel cannot find a deleted device. The current
// user is taken back while the locator still exists, and the locator goes last.
void tst_PreviewVideoFrame::cleanupTestCase()
{
    m_gridA.reset();
    m_gridB.reset();
    ktChannelData::setDeviceLookup(nullptr);
    testRecorder() = nullptr;
    m_recorder.reset();
    Model_ServiceLocator::setCurrentUser(nullptr);
    // The channels are children of this object too. Deleting a child removes it from its parent,
    // so they are not deleted a second time with the test object.
    qDeleteAll(m_channels);
    m_channels.clear();
    m_locator.reset();
}

void tst_PreviewVideoFrame::channelPlaysOncePerGrid_data()
{
    QTest::addColumn<bool>("sameGrid");
    QTest::addColumn<bool>("open");
    QTest::newRow("same grid, bound: the other cell forgets it") << true << false;
    QTest::newRow("same grid, playing: the other cell stops") << true << true;
    QTest::newRow("another grid, bound: both keep it") << false << false;
    QTest::newRow("another grid, playing: both play") << false << true;
}

// The first cell takes the channel and then the second is given the same one. In one grid the
// first cell must let go and report it once; with two grids the first cell must not notice.
void tst_PreviewVideoFrame::channelPlaysOncePerGrid()
{
    QFETCH(bool, sameGrid);
    QFETCH(bool, open);
    ktChannelData *channel = m_channels.at(0);

    std::unique_ptr<PreviewVideoFrame> first(newFrame(m_gridA.get()));
    std::unique_ptr<PreviewVideoFrame> second(newFrame(sameGrid ? m_gridA.get() : m_gridB.get()));
    first->setChannel(channel, open);
    QCOMPARE(first->channel(), channel);
    QCOMPARE(first->video()->isPlaying(), open);

    // The spies are created after the first binding, so they record only what the second one
    // causes.
    QSignalSpy firstStopped(first.get(), &PreviewVideoFrame::previewStoped);
    QSignalSpy secondStopped(second.get(), &PreviewVideoFrame::previewStoped);
    second->setChannel(channel, open);

    QCOMPARE(second->channel(), channel);
    QCOMPARE(second->video()->channel(), channel);
    QCOMPARE(second->video()->isPlaying(), open);
    QCOMPARE(secondStopped.count(), 0);
    const QList<PreviewVideo *> cells = PreviewCellRegistry::previewCellsOfChannel(channel);
    if (sameGrid) {
        QCOMPARE(first->channel(), nullptr);
        QCOMPARE(first->video()->channel(), nullptr);
        QVERIFY(!first->video()->isPlaying());
        QCOMPARE(firstStopped.count(), 1);
        // The signal carries the frame that stopped, which tells a receiver which cell became
        // free.
        QCOMPARE(firstStopped.at(0).at(0).value<PreviewVideoFrame *>(), first.get());
        QCOMPARE(cells, QList<PreviewVideo *>{second->video()});
    } else {
        QCOMPARE(first->channel(), channel);
        QCOMPARE(first->video()->isPlaying(), open);
        QCOMPARE(firstStopped.count(), 0);
        QCOMPARE(cells.size(), 2);
        QVERIFY(cells.contains(first->video()) && cells.contains(second->video()));
    }
    // This counts openings, not streams still running: with both cells in one grid it is 2
    // although the first stream has been closed.
    QCOMPARE(m_device->opened, open ? 2 : 0);
}

void tst_PreviewVideoFrame::stopCellPreview_data()
{
    QTest::addColumn<bool>("clearChannel");
    QTest::addColumn<bool>("open");
    QTest::newRow("playing, cleared") << true << true;
    QTest::newRow("playing, channel kept") << false << true;
    QTest::newRow("bound, cleared") << true << false;
}

// The flag decides only whether the frame remembers its channel. In the other respects the rows
// agree: the video loses its channel, the stream ends and the cell leaves the registry.
void tst_PreviewVideoFrame::stopCellPreview()
{
    QFETCH(bool, clearChannel);
    QFETCH(bool, open);
    ktChannelData *channel = m_channels.at(0);
    std::unique_ptr<PreviewVideoFrame> frame(newFrame(m_gridA.get()));
    frame->setChannel(channel, open);
    QSignalSpy stopped(frame.get(), &PreviewVideoFrame::previewStoped);

    frame->stopCellPreview(clearChannel);

    QCOMPARE(stopped.count(), 1);
    QCOMPARE(stopped.at(0).at(0).value<PreviewVideoFrame *>(), frame.get());
    QCOMPARE(frame->channel(), clearChannel ? nullptr : channel);
    QCOMPARE(frame->video()->channel(), nullptr);
    QVERIFY(!frame->video()->isPlaying());
    // Streams still open at this moment, unlike the opened counter, which does not go down when a
    // stream closes.
    QCOMPARE(m_device->openCount(), 0);
    QVERIFY(PreviewCellRegistry::previewCellsOfChannel(channel).isEmpty());

    // An empty cell has nothing to stop and reports nothing.
    frame->stopCellPreview(true);
    // This holds for the row that kept the channel too. The frame still names one there, but its
    // video has none, and that makes the cell count as empty.
    QCOMPARE(stopped.count(), 1);
}

void tst_PreviewVideoFrame::nullChannelStopsAndUnbinds()
{
    ktChannelData *channel = m_channels.at(0);
    std::unique_ptr<PreviewVideoFrame> frame(newFrame(m_gridA.get()));
    frame->setChannel(channel, true);
    QVERIFY(frame->video()->isPlaying());
    QSignalSpy stopped(frame.get(), &PreviewVideoFrame::previewStoped);

    // The second argument asks for a stream, but without a channel there is nothing to open: the
    // call stops the old stream and leaves the cell unbound.
    frame->setChannel(nullptr, true);

    QCOMPARE(stopped.count(), 1);
    QCOMPARE(frame->channel(), nullptr);
    QCOMPARE(frame->video()->channel(), nullptr);
    QCOMPARE(m_device->closed.size(), 1);
}

void tst_PreviewVideoFrame::stoppingEndsTheGridsRestore_data()
{
    QTest::addColumn<bool>("bound");
    QTest::addColumn<bool>("byNullChannel");
    QTest::newRow("stop of a playing cell") << true << false;
    QTest::newRow("stop of an empty cell") << false << false;
    QTest::newRow("null channel on a playing cell") << true << true;
}

// A stop of an empty cell emits no previewStoped, as stopCellPreview() shows, yet it must end the
// restore as well. The restore's end therefore cannot hang on that signal.
void tst_PreviewVideoFrame::stoppingEndsTheGridsRestore()
{
    QFETCH(bool, bound);
    QFETCH(bool, byNullChannel);
    std::unique_ptr<PreviewVideoFrame> frame(newFrame(m_gridA.get()));
    // The grid records itself as the owner of its cells' videos.
    frame->video()->setGrid(m_gridA.get());
    if (bound)
        frame->setChannel(m_channels.at(0), true);
    // A restore that runs (the grid is hidden: it keeps waiting).
    MainViewStatus saved;
    // The saved entry names 702, the second channel, while the cell holds 701. Any stop by the
    // user ends the restore, not just one of a channel it is waiting for.
    saved.stream_status.append(StreamStatus{702, 0, 0, 0});
    m_gridA->restorePreviewStatus(saved);
    // Without this check the last one would also pass if the restore had never begun.
    QVERIFY(m_gridA->isRestoring());

    if (byNullChannel)
        frame->setChannel(nullptr, true);
    else
        frame->stopCellPreview(true);

    // The user replaced what the restore would put back: it ends.
    QVERIFY(!m_gridA->isRestoring());
}

// Statuses 1, 4 and 6 open a stream, 0 and 3 leave the cell bound without one. Status 2, a channel
// already playing, has its own case below.
void tst_PreviewVideoFrame::opensByPreviewStatus_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("opens");
    QTest::newRow("0 offline: bound only") << 0 << false;
    QTest::newRow("1 online") << 1 << true;
    QTest::newRow("3 offline while playing: bound only") << 3 << false;
    QTest::newRow("4") << 4 << true;
    QTest::newRow("6 asleep") << 6 << true;
}

void tst_PreviewVideoFrame::opensByPreviewStatus()
{
    QFETCH(int, status);
    QFETCH(bool, opens);
    ktChannelData *channel = m_channels.at(1);
    // Set before setChannel(), which decides by this value whether to open a stream.
    channel->m_previewStatus = status;
    std::unique_ptr<PreviewVideoFrame> frame(newFrame(m_gridA.get()));

    frame->setChannel(channel, true);

    QCOMPARE(frame->channel(), channel);
    QCOMPARE(frame->video()->channel(), channel);
    QCOMPARE(frame->video()->isPlaying(), opens);
    QCOMPARE(m_device->opened, opens ? 1 : 0);
    // A cell that is bound but does not play is registered as well, so looking up a channel's
    // cells finds it in every row.
    QCOMPARE(PreviewCellRegistry::previewCellsOfChannel(channel), QList<PreviewVideo *>{frame->video()});
}

void tst_PreviewVideoFrame::rebindingPlayingChannelOnlyMarksItPlaying()
{
    ktChannelData *channel = m_channels.at(0);
    std::unique_ptr<PreviewVideoFrame> frame(newFrame(m_gridA.get()));
    frame->setChannel(channel, true);
    QVERIFY(frame->video()->isPlaying());
    // Put back to 1 so that the 2 expected below can come only from the second setChannel() call.
    channel->m_previewStatus = 1;
    QSignalSpy stopped(frame.get(), &PreviewVideoFrame::previewStoped);

    frame->setChannel(channel, true);

    QCOMPARE(channel->m_previewStatus, 2);
    QCOMPARE(stopped.count(), 0);
    // The one opening is that of the first call. A second opening or a close would mean that the
    // running picture had been interrupted.
    QCOMPARE(m_device->opened, 1);
    QCOMPARE(m_device->closed.size(), 0);
    QVERIFY(frame->video()->isPlaying());
}

// The status texts are matched as written, spelling included, so they must stay equal to what the
// cell compares with. The expected column names the one signal that may fire; the other two spies
// must stay at zero.
void tst_PreviewVideoFrame::videoReportsReachFrameAndGrid_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("keepsPlaying");
    QTest::newRow("4k frame: the grid may force sub streams")
        << QByteArray(R"({"status":"4k frame"})") << "4k" << true;
    QTest::newRow("device preview limit: the cell stops and forgets")
        << QByteArray(R"({"status":"max preivew number"})") << "stopped" << false;
    QTest::newRow("no right on the device: the cell stops and forgets")
        << QByteArray(R"({"status":"no authority"})") << "stopped" << false;
    QTest::newRow("decoder failure: the grid stops all")
        << QByteArray(R"({"status":"create decoder failed"})") << "stop all" << true;
}

// Each status is handed to the video as the event it gets for a device report, and the effect is
// read one level up, on the frame or on the grid.
void tst_PreviewVideoFrame::videoReportsReachFrameAndGrid()
{
    QFETCH(QByteArray, status);
    QFETCH(QString, expected);
    QFETCH(bool, keepsPlaying);
    ktChannelData *channel = m_channels.at(0);
    std::unique_ptr<PreviewVideoFrame> frame(newFrame(m_gridA.get()));
    frame->setChannel(channel, true);
    QVERIFY(frame->video()->isPlaying());
    QSignalSpy fourK(frame.get(), &PreviewVideoFrame::switchCh4kResolutionreq);
    QSignalSpy stopped(frame.get(), &PreviewVideoFrame::previewStoped);
    // The decoder failure is reported by the grid, not by the frame. Its signal only asks for the
    // stop, so this cell goes on playing in the test.
    QSignalSpy stopAll(m_gridA.get(), &KTVideoScreen::stopAllPreviewClicked);

    QDevDataEvent report(PreviewVideo::PreviewStatusEvent, status.constData(), frame->video());
    // Sent rather than posted: the handler has finished on return, so the event can live on the
    // stack and the spies can be read at once.
    QCoreApplication::sendEvent(frame->video(), &report);

    QCOMPARE(fourK.count(), expected == QLatin1String("4k") ? 1 : 0);
    QCOMPARE(stopped.count(), expected == QLatin1String("stopped") ? 1 : 0);
    QCOMPARE(stopAll.count(), expected == QLatin1String("stop all") ? 1 : 0);
    QCOMPARE(frame->video()->isPlaying(), keepsPlaying);
    QCOMPARE(frame->channel(), keepsPlaying ? channel : nullptr);
    // Rows that keep playing still hold a stream, which is closed here. For a cell that has
    // already stopped this changes nothing.
    frame->setChannel(nullptr, false);
}

// The video's signals are emitted by hand, without a channel or a stream, so the case tests the
// connections alone: two signals are passed on by the frame and the third comes out of the grid.
void tst_PreviewVideoFrame::videoSignalsReachFrameAndGrid()
{
    std::unique_ptr<PreviewVideoFrame> frame(newFrame(m_gridA.get()));
    QSignalSpy status(frame.get(), &PreviewVideoFrame::videoStatusChanged);
    QSignalSpy talk(frame.get(), &PreviewVideoFrame::ChNStalkStatusChangedreq);
    QSignalSpy activate(m_gridA.get(), &KTVideoScreen::ActivatePreview);

    emit frame->video()->videoStatusChanged();
    emit frame->video()->ChNStalkStatusChanged();
    emit frame->video()->SendActivatePreviewSig();

    QCOMPARE(status.count(), 1);
    QCOMPARE(talk.count(), 1);
    QCOMPARE(activate.count(), 1);
}

// Notice 183 is the refusal for a missing right; 855 and 264 are the tools' own failure notices
// and so show that the tool was reached. The last two rows lack both the right and the stream and
// expect silence, which means that the check for a playing cell comes before the check of the
// right.
void tst_PreviewVideoFrame::toolRights_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<bool>("granted");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<int>("notice"); // a UI text id, 0 for none
    // With the right the tool runs: the test's device refuses it, which the
    // cell tells with its own notice.
    QTest::newRow("snapshot without the right: 183") << "capture" << false << true << 183;
    QTest::newRow("snapshot with the right runs it") << "capture" << true << true << 855;
    QTest::newRow("record without the right: 183") << "record" << false << true << 183;
    QTest::newRow("record with the right runs it") << "record" << true << true << 264;
    QTest::newRow("snapshot of a cell that does not play: nothing") << "capture" << false << false << 0;
    QTest::newRow("record of a cell that does not play: nothing") << "record" << false << false << 0;
}

void tst_PreviewVideoFrame::toolRights()
{
    QFETCH(QString, tool);
    QFETCH(bool, granted);
    QFETCH(bool, playing);
    QFETCH(int, notice);
    ktChannelData *channel = m_channels.at(0);

    // An operator account (type 1) holds only the rights cached for it.
    auto *user = new KTUser;
    // The same id is given to right->init() below, so the cached right belongs to this user.
    user->ID = 9;
    user->Type = 1;
    KTCurUserRight *rights = Model_ServiceLocator::setCurrentUser(user);
    auto *right = new KTChannelRight;
    right->init(9, qint64(channel->m_id));
    // Both rights get the row's value; the row's tool then uses one of them.
    right->Capture = granted;
    right->Record = granted;
    rights->cacheChannelRight(qint64(channel->m_id), right);

    std::unique_ptr<PreviewVideoFrame> frame(newFrame(m_gridA.get()));
    frame->setChannel(channel, playing);
    QCOMPARE(frame->video()->isPlaying(), playing);
    // The label may still hold the text of an earlier row, which a row that expects no notice
    // would read as its own.
    if (Model_MsgHelper::instance()->popupWindow() != nullptr)
        Model_MsgHelper::instance()->popupWindow()->textLabel()->clear();

    if (tool == QLatin1String("capture"))
        frame->capture();
    else
        frame->toggleRecord();

    // The snapshot's result comes back from the thread that writes it.
    QTRY_COMPARE(noticeText(), notice != 0 ? LanguageTable::text(notice) : QString());
    // A refused tool changes nothing on the cell.
    QCOMPARE(frame->video()->isPlaying(), playing);
    QCOMPARE(frame->channel(), channel);
    frame.reset();
    Model_ServiceLocator::setCurrentUser(nullptr);
}

// The first row is the accepted drag, and each of the others changes one column of it. That way a
// wrongly accepted row points to the check that let it through.
void tst_PreviewVideoFrame::dragPayloadAcceptance_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("live cell, its own video") << "frame" << 8 << "own video" << true;
    QTest::newRow("no source") << "none" << 8 << "own video" << false;
    QTest::newRow("foreign widget") << "widget" << 8 << "own video" << false;
    QTest::newRow("registered view that is no cell") << "view" << 8 << "own video" << false;
    QTest::newRow("cell destroyed") << "deleted" << 8 << "own video" << false;
    QTest::newRow("7 bytes") << "frame" << 7 << "own video" << false;
    QTest::newRow("9 bytes") << "frame" << 9 << "own video" << false;
    QTest::newRow("empty payload") << "frame" << 0 << "own video" << false;
    QTest::newRow("another cell's video") << "frame" << 8 << "other video" << false;
    QTest::newRow("the cell itself, not its video") << "frame" << 8 << "frame" << false;
    QTest::newRow("unknown address") << "frame" << 8 << "unknown" << false;
}

void tst_PreviewVideoFrame::dragPayloadAcceptance()
{
    QFETCH(QString, source);
    QFETCH(int, length);
    QFETCH(QString, address);
    QFETCH(bool, accepted);

    std::unique_ptr<PreviewVideoFrame> frame(newFrame(m_gridA.get()));
    std::unique_ptr<PreviewVideoFrame> other(newFrame(m_gridA.get()));
    QWidget widget;
    QObject view;
    // Registering makes the plain object a known drag source, so it is not turned away as unknown
    // and has to be refused for not being a cell.
    DragPayload::registerSource(&view);

    // The value for the "unknown" row, which none of the branches below replaces. It points to no
    // object of the test, so the decoder may compare it but must not read through it.
    quintptr named = 0x5a5a5a5a5a5a5a5aULL;
    if (address == QLatin1String("own video"))
        named = reinterpret_cast<quintptr>(frame->video());
    else if (address == QLatin1String("other video"))
        named = reinterpret_cast<quintptr>(other->video());
    else if (address == QLatin1String("frame"))
        named = reinterpret_cast<quintptr>(frame.get());

    QMimeData mime;
    mime.setData(QLatin1String(PreviewVideoFrame::dragFormat), addressBytes(named, length));

    const QObject *sourceObject = nullptr;
    if (source == QLatin1String("frame"))
        sourceObject = frame.get();
    else if (source == QLatin1String("widget"))
        sourceObject = &widget;
    else if (source == QLatin1String("view"))
        sourceObject = &view;
    else if (source == QLatin1String("deleted")) {
        // The payload is written while the cell lives and names its own video, so everything
        // matches except that the source is gone afterwards. The pointer kept in sourceObject is
        // then stale: the decoder has to recognise that by its value, without touching the object.
        auto *gone = newFrame(m_gridA.get());
        mime.setData(QLatin1String(PreviewVideoFrame::dragFormat),
                     addressBytes(reinterpret_cast<quintptr>(gone->video()), length));
        delete gone;
        sourceObject = gone;
    }

    QCOMPARE(PreviewVideoFrame::draggedFrame(sourceObject, &mime), accepted ? frame.get() : nullptr);
    // The view lives on the stack, so it must leave the list of sources before the function ends.
    DragPayload::unregisterSource(&view);
}

void tst_PreviewVideoFrame::syntheticDropIsRefused()
{
    std::unique_ptr<PreviewVideoFrame> frame(newFrame(m_gridA.get()));
    std::unique_ptr<PreviewVideoFrame> target(newFrame(m_gridA.get()));
    QSignalSpy swaps(target.get(), &PreviewVideoFrame::switchVideoFrame);
    // The caller owns the returned data, hence the unique_ptr. The payload is a valid one, so the
    // refusal below can come only from the missing source.
    std::unique_ptr<QMimeData> mime(PreviewVideoFrame::dragMimeData(frame->video()));
    // The size of one pointer on a 64-bit platform.
    QCOMPARE(mime->data(QLatin1String(PreviewVideoFrame::dragFormat)).size(), 8);

    // A synthetic event names no source: it is not a drag of this process.
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target.get(), &drop);
    QVERIFY(!drop.isAccepted());
    QCOMPARE(swaps.count(), 0);

    // Data of another kind is not the cell's to take.
    QMimeData text;
    text.setText(QStringLiteral("channel"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target.get(), &enter);
    QVERIFY(!enter.isAccepted());
}

void tst_PreviewVideoFrame::dragCarriesTheCellsVideo()
{
    ktChannelData *channel = m_channels.at(0);
    std::unique_ptr<PreviewVideoFrame> frame(newFrame(m_gridA.get()));
    // Bound without a stream, which is enough for a drag.
    frame->setChannel(channel, false);

    // Armed by the grid and moved past the drag distance: the drag starts.
    // (Without a window system drag it returns at once; the drop side is the
    // payload decoder's, tested above.)
    frame->setDragArmed(true);
    const QPoint start(20, 20);
    QTest::mousePress(frame.get(), Qt::LeftButton, Qt::NoModifier, start);
    // The move covers exactly the drag distance, so the limit itself already counts as far enough.
    // With Qt's default of 10 pixels the pointer goes from x 20 to x 30.
    QMouseEvent move(QEvent::MouseMove, start + QPoint(QApplication::startDragDistance(), 0),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame.get(), &move);

    QVERIFY(move.isAccepted());
    // The drag object is a child of the frame, which is how the test gets hold of it after the
    // move has been handled.
    QDrag *drag = frame->findChild<QDrag *>();
    QVERIFY(drag != nullptr);
    QCOMPARE(drag->source(), frame.get());
    const QByteArray payload = drag->mimeData()->data(QLatin1String(PreviewVideoFrame::dragFormat));
    QCOMPARE(payload, addressBytes(reinterpret_cast<quintptr>(frame->video()), 8));
    // Closes the circle: what the cell writes into its drag is accepted by the decoder that the
    // drop side uses and leads back to the same cell.
    QCOMPARE(PreviewVideoFrame::draggedFrame(drag->source(), drag->mimeData()), frame.get());
    QCOMPARE(drag->hotSpot(), QPoint(20, 13));
    frame->setChannel(nullptr, false);
}

void tst_PreviewVideoFrame::shortMoveStartsNoDrag()
{
    ktChannelData *channel = m_channels.at(0);
    std::unique_ptr<PreviewVideoFrame> frame(newFrame(m_gridA.get()));
    frame->setChannel(channel, false);
    const QPoint start(20, 20);
    // Two pixels beyond the drag distance, so that in the second half only the missing arming can
    // hold the drag back.
    const QPoint far = start + QPoint(QApplication::startDragDistance() + 2, 0);

    // Armed, but the pointer moved less than the drag distance.
    frame->setDragArmed(true);
    QTest::mousePress(frame.get(), Qt::LeftButton, Qt::NoModifier, start);
    // One pixel from the press, well below the drag distance.
    QMouseEvent shortMove(QEvent::MouseMove, start + QPoint(1, 0), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(frame.get(), &shortMove);
    QVERIFY(frame->findChild<QDrag *>() == nullptr);

    // Far enough, but not armed by the grid: the move is not the cell's.
    frame->setDragArmed(false);
    // There is no second press: the one above still stands as the start point, and the distance is
    // measured from it.
    QMouseEvent unarmed(QEvent::MouseMove, far, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(frame.get(), &unarmed);
    // A new QMouseEvent starts out accepted, so false here shows that the move was ignored and not
    // swallowed by the cell.
    QVERIFY(!unarmed.isAccepted());
    QVERIFY(frame->findChild<QDrag *>() == nullptr);
    frame->setChannel(nullptr, false);
}

QTEST_MAIN(tst_PreviewVideoFrame)
#include "tst_previewvideoframe.moc"
