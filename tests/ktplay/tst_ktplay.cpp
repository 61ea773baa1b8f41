// The play library played into offscreen widgets: frames encoded here with
// libavcodec or Qt's JPEG writer, fed as media frames of the simulator protocol.
#include "support/manualplaytime.h"
#include "support/testmediastream.h"

#include <ktplay/ktplay.h>
#include <ktplay/ktplay_testprobe.h>
#include <mediaframe.h>

#include <QBuffer>
#include <QImageReader>
#include <QDeadlineTimer>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

namespace {

// Stream pictures and most widgets share this 16:9 size, so one picture pixel falls on one widget
// pixel. The sample points, view areas and bar positions in the data rows are written out for 160
// x 90 and must be worked out again if it changes.
constexpr int kWidth = 160;
constexpr int kHeight = 90;
// Microseconds, like every time stamp here. It has to differ from 0, because several tests take a
// played time other than 0 as the sign that the first picture was shown.
constexpr int64_t kFirstTime = 1700000000000000;
// Taken from the encoder helper so that both ways of making frames agree: picture i of a stream
// carries kFirstTime + i * kFrameStep, and tests work out the last time stamp from that.
constexpr int64_t kFrameStep = TestMediaStream::kFrameStep;

// The paint event counts and draws nothing, so the picture colours a test finds in such a widget
// were not put there by the widget's own paintEvent.
class PaintCountingWidget : public QWidget
{
public:
    std::atomic<int> paints{0};

protected:
    // A grab() of the widget also comes through here and raises the count by one. Tests that
    // compare exact counts either read the screen instead or allow for the grab.
    void paintEvent(QPaintEvent *) override { ++paints; }
};

// Three cells side by side in one window, as a live grid has them.
struct CellRow
{
    static constexpr int kCells = 3;
    PaintCountingWidget window;
    // Made with new and given to window as children, so window deletes them with itself; nobody
    // else may delete them.
    PaintCountingWidget *cells[kCells];

    CellRow()
    {
        // Exactly as wide as the cells together, 480 x 90. Cell i starts at x = i * 160, so the
        // centre of cell 1 is at x = 240 in a picture of the whole window.
        window.resize(kCells * kWidth, kHeight);
        for (int i = 0; i < kCells; ++i) {
            cells[i] = new PaintCountingWidget;
            cells[i]->setParent(&window);
            cells[i]->setGeometry(i * kWidth, 0, kWidth, kHeight);
            // Asking for the id makes the cell a native window of its own before the row is shown.
            // startLive passes the same id to the library, which tells the cells apart by it.
            cells[i]->winId();
        }
    }
};

// The screen's own refresh again when a test that took it over ends, also
// when it fails midway.
struct RefreshBack
{
    // In the tests that use it, this guard is declared after the widgets and before the logs. It
    // therefore runs once the logs have destroyed their instances and while the widgets still
    // exist. It also runs after a test that has already switched back, so a second call with 0
    // must stay harmless.
    ~RefreshBack() { KTPlayTestUseManualRefresh(0); }
};

QImage solidPicture(const QColor &colour, int width = kWidth, int height = kHeight)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A QImage made from a size alone has undefined contents, so the fill is needed and not just a
    // choice of colour.
    image.fill(colour);
    return image;
}

// Left half red, right half green.
QImage halvesPicture()
{
    // The red fill stays visible in columns 0 to 79; the green rectangle starts at column 80. The
    // view area test relies on that border.
    QImage image = solidPicture(Qt::red);
    QPainter painter(&image);
    painter.fillRect(kWidth / 2, 0, kWidth / 2, kHeight, Qt::green);
    return image;
}

// Quality 95 keeps solid colours close to the original, and near() allows for what the compression
// still changes. The result is a byte string with its own length, so zero bytes inside the JPEG
// survive.
std::string jpegBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    return bytes.toStdString();
}

// Nothing checks that the header fits the payload, and tests make use of that: a 160 x 90 JPEG can
// be announced as 9000 x 9000, or marked as a delta frame although it can be decoded by itself.
// Width and height are cut to 16 bits.
std::string mediaFrame(uint8_t codec, uint8_t kind, int64_t time, const std::string &payload,
                       uint16_t flags = 0, int width = kWidth, int height = kHeight)
{
    devsim::MediaFrameHeader header;
    header.codec = codec;
    header.kind = kind;
    header.flags = flags;
    header.timestampUs = time;
    header.width = uint16_t(width);
    header.height = uint16_t(height);
    header.channel = 1;
    return devsim::encodeMediaFrame(header, payload);
}

// Media frames of count pictures of one colour in the codec asked for; empty
// when no encoder is there for it.
std::vector<std::string> streamOf(uint8_t codec, const QImage &picture, int count, uint16_t flags = 0)
{
    // Video codecs get all pictures in one encoder run, since later frames may depend on earlier
    // ones. An empty result means that the codec has no encoder here, so callers that need frames
    // have to check for it.
    if (codec != devsim::CodecJpeg)
        return TestMediaStream::encode(codec, std::vector<QImage>(size_t(count), picture), kFirstTime, 25, 1, flags)
            .frames;
    std::vector<std::string> frames;
    // Compressed once and reused: the frames differ in their time stamps alone. A JPEG needs no
    // other picture, so each frame is marked as a key frame.
    const std::string jpeg = jpegBytes(picture);
    for (int i = 0; i < count; ++i)
        frames.push_back(mediaFrame(codec, devsim::MediaKey, kFirstTime + i * kFrameStep, jpeg, flags,
                                    picture.width(), picture.height()));
    return frames;
}

// Hands back the library's own result: 0 for accepted, -1 for a refused handle or a stopped
// instance, KTPLAY_E_OUTOFMEMORY for a full playback queue. Callers often pass a temporary, so the
// bytes are there just for the length of the call.
int32_t feed(KTPlayHandle play, const std::string &frame)
{
    return KTPlayInputNetFrame(play, reinterpret_cast<const uint8_t *>(frame.data()), uint32_t(frame.size()));
}

// Compares channel by channel, because lossy coding and colour conversion move the values. With
// the default of 48, a pixel passes as Qt::green (0, 255, 0) if green is at least 207 and red and
// blue are at most 48. The solid colours used here differ by 255 in some channel and cannot be
// mixed up.
bool near(QRgb pixel, const QColor &expected, int tolerance = 48)
{
    return std::abs(qRed(pixel) - expected.red()) <= tolerance
           && std::abs(qGreen(pixel) - expected.green()) <= tolerance
           && std::abs(qBlue(pixel) - expected.blue()) <= tolerance;
}

// Renders the widget at once, on the calling GUI thread, and counts as a paint of it. The point is
// taken in pixels of the grabbed image, which are widget coordinates at a device pixel ratio of 1.
QRgb grabbedPixel(QWidget &widget, QPoint point)
{
    return widget.grab().toImage().pixel(point);
}

// What the callbacks of one instance saw; the callbacks run on the player's thread.
struct CallbackLog
{
    // Guards messages, zooms, lastPicture, lastPictureValue and pictureValues. The atomics are
    // polled without it, so that QTRY macros can read them directly.
    std::mutex mutex;
    std::vector<int> messages;
    std::atomic<int> draws{0};
    std::atomic<int> pictures{0};
    std::vector<KTPlayZoomInfo> zooms;
    QByteArray lastPicture;
    int64_t lastPictureValue = 0;
    std::vector<int64_t> pictureValues;
    // Set by startLive before a callback is registered, because the callbacks read it without the
    // mutex. A log used without startLive keeps it null, and its destructor then leaves the
    // instance alone.
    KTPlayHandle play = nullptr;
    // Starts at 1, which is neither the 0 of success nor the -1 of a refused handle. A test that
    // waits for 0 therefore knows that the call made inside the callback has returned.
    std::atomic<int> stopResult{1};
    // Makes onMessage stop its own instance. It has to be set before the first frame is fed, since
    // that picture's message triggers the stop.
    std::atomic<bool> stopFromMessage{false};
    KTPlayDrawColor colour{0.0f, 0.0f, 1.0f};

    // A test that fails midway leaves its instance running: it must not
    // call back into a log that is gone (destroying a handle twice is
    // refused, so a test that destroyed it already loses nothing).
    ~CallbackLog()
    {
        if (play)
            KTPlayDestroyPlayInstance(play);
    }

    int zoomCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return int(zooms.size());
    }

    // Returns a copy made under the lock, as messageCodes does, so a test can poll and compare
    // while the player's thread goes on appending.
    std::vector<int64_t> picturesShown()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return pictureValues;
    }

    std::vector<int> messageCodes()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return messages;
    }
};

void onMessage(int32_t code, void *user, int64_t, int64_t)
{
    auto *log = static_cast<CallbackLog *>(user);
    {
        // The inner block releases the mutex before the stop below. Calling into the library with
        // the lock held could block for good if the stop waited for another callback that wants
        // the same lock.
        std::lock_guard<std::mutex> lock(log->mutex);
        log->messages.push_back(code);
    }
    // The message is recorded before the stop, so a test that sees stopResult turn 0 also finds
    // the code that caused it.
    if (log->stopFromMessage)
        log->stopResult = KTPlayStopPlay(log->play);
}

void onDrawSquare(void *user)
{
    auto *log = static_cast<CallbackLog *>(user);
    ++log->draws;
    // Shapes are given as fractions of the window. In a 160 x 90 widget this square runs from
    // about (40, 22) to (120, 67) and covers the centre, while x = 20 stays outside it.
    const KTPlayDrawShape square{0.25f, 0.25f, 0.75f, 0.75f};
    KTPlaySetColor(log->play, log->colour, &square);
    KTPlayDrawSolidRect(log->play, &square, 0, 1.0f);
    const KTPlayDrawShape frame{0.0f, 0.0f, 1.0f, 1.0f};
    // The colour holds for the drawing calls that follow, so it is set again between the blue
    // square and the white outline.
    KTPlaySetColor(log->play, KTPlayDrawColor{1.0f, 1.0f, 1.0f}, &frame);
    KTPlayDrawRect(log->play, &frame, 4);
}

void onDrawDestroy(void *user)
{
    auto *log = static_cast<CallbackLog *>(user);
    // Counted before the destroy and with the result stored after it: once a test sees stopResult
    // at 0, the count of this call is already in.
    ++log->draws;
    log->stopResult = KTPlayDestroyPlayInstance(log->play);
}

// One drawing, chosen by the test, in blue over the frame.
struct DrawingCase
{
    KTPlayHandle play = nullptr;
    int kind = 0;
    int64_t pictureId = 0;
};

void onDrawShape(void *user)
{
    auto *drawing = static_cast<DrawingCase *>(user);
    // Lives on the stack of this callback. The picture case passes its address as an integer, so
    // the library has to read the box before the call returns.
    const KTPlayDrawShape box{0.25f, 0.25f, 0.75f, 0.75f};
    KTPlaySetColor(drawing->play, KTPlayDrawColor{0.0f, 0.0f, 1.0f}, &box);
    switch (drawing->kind) {
    case 0:
        KTPlayDrawLine(drawing->play, &box, 5);
        break;
    case 1:
        KTPlayDrawHollowCircle(drawing->play, &box, 5);
        break;
    case 2:
        // Four full block characters. They fill their whole cell, so the sample point inside the
        // text does not depend on the shape of a font's letters.
        KTPlayDrawText(drawing->play, &box, "\u2588\u2588\u2588\u2588");
        break;
    case 3:
        KTPlayDrawPicture(drawing->play, drawing->pictureId, int64_t(reinterpret_cast<intptr_t>(&box)), 1.0);
        break;
    default:
        break;
    }
}

// Counts and draws nothing, for tests that need to know whether the draw callback ran but look for
// the bare picture.
void onDrawCount(void *user)
{
    ++static_cast<CallbackLog *>(user)->draws;
}

void onPicture(const uint8_t *data, int32_t length, int64_t value, void *user)
{
    auto *log = static_cast<CallbackLog *>(user);
    std::lock_guard<std::mutex> lock(log->mutex);
    // This constructor copies the bytes, so the test can decode the JPEG after the callback has
    // returned and the player's buffer has been used for something else.
    log->lastPicture = QByteArray(reinterpret_cast<const char *>(data), length);
    log->lastPictureValue = value;
    log->pictureValues.push_back(value);
    // Raised last and under the lock. A test that sees the new count and then takes the lock finds
    // the bytes and the value that belong to it.
    ++log->pictures;
}

// Each shown picture also to log's picture callback, as a JPEG.
int32_t watchShownPictures(KTPlayHandle play, CallbackLog *log)
{
    KTPlayPictureCallbackRecord pictures{};
    pictures.SecondCallback = onPicture;
    // Must not be 0, as the second callback is not called with that value. The second callback is
    // chosen because the window goes on being painted with it, whereas the first one takes the
    // pictures away from the window.
    pictures.SecondValue = 1;
    pictures.User = log;
    return KTPlayRegisterPictureCallback(play, &pictures);
}

void onZoom(const KTPlayZoomInfo *zoom, void *user)
{
    auto *log = static_cast<CallbackLog *>(user);
    std::lock_guard<std::mutex> lock(log->mutex);
    log->zooms.push_back(*zoom);
}

// A live instance painting into widget, its messages going to log.
KTPlayHandle startLive(QWidget *widget, CallbackLog *log, int kind = KTPLAY_KIND_PREVIEW)
{
    // Returned set up but not started, so that a test can register its callbacks and set the
    // proportion before the first picture. The kind may also be remote playback, in spite of the
    // name. The caller starts it and destroys it; log destroys it if the test ends early.
    KTPlayHandle play = KTPlayCreatePlayInstance(kind);
    log->play = play;
    KTPlayWndOptions options{};
    KTPlaySetCallbackMessageEx(play, onMessage, log);
    // A null widget passes window 0: the instance decodes, reports and keeps its played time
    // without painting. Tests that are not about painting use this.
    KTPlaySetPlayWndEx(play, widget ? uintptr_t(widget->winId()) : 0, &options);
    // The upper bound limits the frames waiting. At 200 no test that starts its instance here
    // fills the queue; fullQueue sets a bound of 3 for itself to reach the limit.
    KTPlaySetCushionRange(play, 1, 200);
    return play;
}

void showWidget(QWidget &widget, int width = kWidth, int height = kHeight)
{
    widget.resize(width, height);
    // Creates the native window before the widget is shown. The wait for exposure below matters
    // because Qt does not paint a window that is not on the screen yet.
    widget.winId();
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
}

// Waits for done() without running the event loop, so that the GUI thread
// paints nothing meanwhile; false if it never holds.
bool waitWithoutEvents(const std::function<bool()> &done)
{
    // Allows 30 seconds, looked at every 5 ms. The condition is tested before the deadline, so one
    // that already holds succeeds at once. It must depend on other threads alone: posted events
    // and timers of this thread do not run during the wait.
    const QDeadlineTimer deadline(30000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace

// Qt Test runs initTestCase first, cleanupTestCase last and the other slots in the order declared,
// a slot with a _data partner once per row. The library is set up once for all of them, while each
// test makes and destroys its own instances. Most tests call startLive, register callbacks, start,
// feed frames and then wait with QTRY macros. These run the event loop, which the GUI thread needs
// for painting while the player's thread decodes.
class tst_KTPlay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void refusesUnknownAndDestroyedHandles_data();
    void refusesUnknownAndDestroyedHandles();
    void paintsStreamIntoWidget_data();
    void paintsStreamIntoWidget();
    void reportsNoDecoderOnce();
    void proportionShowsBars_data();
    void proportionShowsBars();
    void drawCallbackPaintsOverFrame();
    void drawingOutsideCallbackDoesNothing();
    void captureHasStreamSize_data();
    void captureHasStreamSize();
    void captureFailsWhole();
    void pictureCallbacksDeliverJpeg_data();
    void pictureCallbacksDeliverJpeg();
    void stopFromInsideCallbackReturnsAtOnce();
    void noCallbackOrPaintAfterStop();
    void destroyFromInsideCallback();
    void widgetDestroyedFirstEndsPainting();
    void decoderFollowsCodecAndSizeChange();
    void drawingCallsPaintTheirShapes_data();
    void drawingCallsPaintTheirShapes();
    void fullQueue_data();
    void fullQueue();
    void viewAreaIsClampedAndReported_data();
    void viewAreaIsClampedAndReported();
    void clearFlagWaitsForKeyFrame();
    void playbackFollowsTimeStamps();
    void handlesSurviveConcurrentUse();
    void clearDropsPictureWaitingForItsTime();
    void burstPaintsEachCellOnceWithItsNewest();
    void picturesOfOneRefreshArePaintedTogether();
    void seekPictureIsPaintedWithoutWaitingForTheRefresh();
};

void tst_KTPlay::initTestCase()
{
    // Keeps libavcodec's warnings out of the test output. The level holds for the whole process.
    av_log_set_level(AV_LOG_ERROR);
    // Comes before the first instance is made; cleanupTestCase gives the library back with the
    // matching call.
    QCOMPARE(KTPlayInitPlayLib(4, 0, 0), 0);
}

void tst_KTPlay::cleanupTestCase()
{
    // The library's last release stops what still plays and forgets its handles.
    QWidget widget;
    showWidget(widget);
    CallbackLog log;
    // Left playing on purpose when the library is released below, so that the release itself has
    // to stop it. This check stands in the cleanup slot because no other test could run after it.
    KTPlayHandle play = startLive(&widget, &log);
    QCOMPARE(KTPlayStartPlay(play), 0);
    QCOMPARE(feed(play, streamOf(devsim::CodecJpeg, solidPicture(Qt::red), 1).front()), 0);
    QTRY_VERIFY(KTPlayGetCurPlayedTime(play) != 0);
    QCOMPARE(KTPlayDeinitPlayLib(), 0);
    // The handle is now unknown, as after a destroy. When log goes out of scope it tries to
    // destroy the handle once more, which is refused in the same way and ignored.
    QCOMPARE(KTPlayStartPlay(play), -1);
    QCOMPARE(KTPlayDestroyPlayInstance(play), -1);
}

void tst_KTPlay::refusesUnknownAndDestroyedHandles_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("null") << 0;
    QTest::newRow("never handed out") << 1;
    QTest::newRow("destroyed") << 2;
    QTest::newRow("next to a live one") << 3;
}

void tst_KTPlay::refusesUnknownAndDestroyedHandles()
{
    QFETCH(int, which);
    // Stays alive through the test, so that there is something that a wrong lookup could hit. At
    // the end it must still accept a frame.
    KTPlayHandle live = KTPlayCreatePlayInstance(KTPLAY_KIND_PREVIEW);
    QVERIFY(live);
    KTPlayHandle play = nullptr;
    if (which == 1)
        play = reinterpret_cast<KTPlayHandle>(uintptr_t(0x12345678));
    if (which == 2) {
        play = KTPlayCreatePlayInstance(KTPLAY_KIND_PREVIEW);
        // Gives this handle a whole life of start, stop and destroy before it is used again,
        // unlike the handle of row 1, which the library never gave out.
        QCOMPARE(KTPlayStartPlay(play), 0);
        QCOMPARE(KTPlayStopPlay(play), 0);
        QCOMPARE(KTPlayDestroyPlayInstance(play), 0);
    }
    if (which == 3)
        play = reinterpret_cast<KTPlayHandle>(reinterpret_cast<uintptr_t>(live) + 1);

    const std::string frame = streamOf(devsim::CodecJpeg, solidPicture(Qt::red), 1).front();
    KTPlayWndOptions options{};
    int32_t width = 7, height = 7;
    QCOMPARE(KTPlayStartPlay(play), -1);
    QCOMPARE(feed(play, frame), -1);
    QCOMPARE(KTPlaySetPlayWndEx(play, 0, &options), -1);
    QCOMPARE(KTPlayGetPlayPicSize(play, &width, &height), -1);
    QCOMPARE(KTPlayCapturePicture(play, "x.jpg"), -1);
    // Calls that return a value instead of a result code answer a refused handle with 0: no time
    // here, no picture id on the next line.
    QCOMPARE(KTPlayGetCurPlayedTime(play), KTPlayTime(0));
    QCOMPARE(KTPlayUploadPictureFromMemory(play, reinterpret_cast<const uint8_t *>(frame.data()), 10), int64_t(0));
    QCOMPARE(KTPlayStopPlay(play), -1);
    QCOMPARE(KTPlayDestroyPlayInstance(play), -1);
    // The live instance next to it is untouched.
    QCOMPARE(feed(live, frame), 0);
    QCOMPARE(KTPlayDestroyPlayInstance(live), 0);
    // CallbackLog's destructor depends on this refusal when a test has already destroyed its
    // instance.
    QCOMPARE(KTPlayDestroyPlayInstance(live), -1);
}

void tst_KTPlay::paintsStreamIntoWidget_data()
{
    QTest::addColumn<int>("codec");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("firstMessage");
    // The last column is the code of the first message. 35 is the value other tests know as
    // KTPLAY_MSG_NORMAL_FRAME; the fisheye flag in the frame header turns it into 34.
    QTest::newRow("h264 red") << int(devsim::CodecH264) << QColor(Qt::red) << 0 << 35;
    QTest::newRow("h265 blue") << int(devsim::CodecH265) << QColor(Qt::blue) << 0 << 35;
    QTest::newRow("jpeg green") << int(devsim::CodecJpeg) << QColor(Qt::green) << 0 << 35;
    QTest::newRow("fisheye stream") << int(devsim::CodecH264) << QColor(Qt::yellow)
                                    << int(devsim::MediaFisheye) << 34;
}

void tst_KTPlay::paintsStreamIntoWidget()
{
    QFETCH(int, codec);
    QFETCH(QColor, colour);
    QFETCH(int, flags);
    QFETCH(int, firstMessage);
    const std::vector<std::string> frames = streamOf(uint8_t(codec), solidPicture(colour), 5, uint16_t(flags));
    // Tested before a widget or an instance exists, so a machine without this encoder skips the
    // row and has nothing to clean up.
    if (frames.empty())
        QSKIP("no encoder for this codec here");

    PaintCountingWidget widget;
    showWidget(widget);
    CallbackLog log;
    KTPlayHandle play = startLive(&widget, &log);
    QCOMPARE(KTPlayStartPlay(play), 0);
    for (const std::string &frame : frames)
        QCOMPARE(feed(play, frame), 0);

    QTRY_VERIFY(near(grabbedPixel(widget, QPoint(kWidth / 2, kHeight / 2)), colour));
    QVERIFY(near(grabbedPixel(widget, QPoint(1, 1)), colour));
    // Five frames give kFirstTime + 4 * kFrameStep. Waiting for exactly this time means that the
    // whole backlog was played, not just its first picture.
    const int64_t lastTime = kFirstTime + int64_t(frames.size() - 1) * kFrameStep;
    QTRY_COMPARE(KTPlayGetCurPlayedTime(play), lastTime);
    // Every picture of a live backlog is shown, none twice.
    const uintptr_t window = uintptr_t(widget.winId());
    QTRY_COMPARE(KTPlayTestShownPictures(window), int64_t(frames.size()));
    int32_t width = 0, height = 0;
    QCOMPARE(KTPlayGetPlayPicSize(play, &width, &height), 0);
    QCOMPARE(width, kWidth);
    QCOMPARE(height, kHeight);
    // Five pictures, one message: it announces the first picture and is not repeated for the
    // following ones.
    QCOMPARE(log.messageCodes(), std::vector<int>{firstMessage});
    QCOMPARE(KTPlayStopPlay(play), 0);
    QCOMPARE(KTPlayDestroyPlayInstance(play), 0);
    // Once the instance is destroyed the library has no count for this window, which it reports as
    // -1 and not as 0. The id was read earlier, while the instance was playing.
    QCOMPARE(KTPlayTestShownPictures(window), int64_t(-1));
}

void tst_KTPlay::reportsNoDecoderOnce()
{
    CallbackLog log;
    KTPlayHandle play = startLive(nullptr, &log);
    QCOMPARE(KTPlayStartPlay(play), 0);
    // A valid 160 x 90 picture. The size in the header makes it undecodable at first, and the same
    // bytes play later with a true header.
    const std::string jpeg = jpegBytes(solidPicture(Qt::red));
    // A picture larger than any decoder takes.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(feed(play, mediaFrame(devsim::CodecJpeg, devsim::MediaKey, kFirstTime + i, jpeg, 0, 9000, 9000)), 0);
    QTRY_COMPARE(log.messageCodes(), std::vector<int>{KTPLAY_MSG_NO_DECODER});
    // The other two are dropped without a message while the flag is set.
    QTest::qWait(300);
    // Feeding still returned 0 for all three frames: a missing decoder shows up as a message, not
    // as a result of the feed. The wait above gives a second or third message time to arrive
    // before its absence is checked.
    QCOMPARE(log.messageCodes(), std::vector<int>{KTPLAY_MSG_NO_DECODER});
    // Once the library's failure flag is cleared the next key frame plays.
    QCOMPARE(KTPlayClearFlag(1), 0);
    QCOMPARE(feed(play, mediaFrame(devsim::CodecJpeg, devsim::MediaKey, kFirstTime + 10, jpeg)), 0);
    QTRY_COMPARE(log.messageCodes(), (std::vector<int>{KTPLAY_MSG_NO_DECODER, KTPLAY_MSG_NORMAL_FRAME}));
    QCOMPARE(KTPlayDestroyPlayInstance(play), 0);
}

void tst_KTPlay::proportionShowsBars_data()
{
    QTest::addColumn<QSize>("widgetSize");
    QTest::addColumn<int>("proportion");
    QTest::addColumn<QPoint>("edge");
    QTest::addColumn<bool>("edgeIsBar");
    QTest::newRow("full window fills a 4:3 widget") << QSize(120, 90) << 0 << QPoint(60, 3) << false;
    // Proportion 2 makes the picture 90 * 4 / 3 = 120 wide, which leaves 20 columns of bar on each
    // side of the 160; x = 5 lies in the left one.
    QTest::newRow("4:3 in a 16:9 widget: bars left and right") << QSize(160, 90) << 2 << QPoint(5, 45) << true;
    // Proportion 3 makes the picture 120 * 9 / 16 = 67.5 high, so about 11 rows of bar remain
    // above and below within the 90; y = 5 lies in the upper one. The next row reaches the same
    // layout through the stream's own 16:9 shape.
    QTest::newRow("16:9 in a 4:3 widget: bars top and bottom") << QSize(120, 90) << 3 << QPoint(60, 5) << true;
    QTest::newRow("picture proportion of a 16:9 stream in a 4:3 widget") << QSize(120, 90) << 1 << QPoint(60, 5) << true;
    QTest::newRow("16:9 in a 16:9 widget: no bars") << QSize(160, 90) << 3 << QPoint(3, 45) << false;
    QTest::newRow("unknown value is full window") << QSize(160, 90) << 9 << QPoint(3, 45) << false;
}

void tst_KTPlay::proportionShowsBars()
{
    QFETCH(QSize, widgetSize);
    QFETCH(int, proportion);
    QFETCH(QPoint, edge);
    QFETCH(bool, edgeIsBar);
    QWidget widget;
    showWidget(widget, widgetSize.width(), widgetSize.height());
    CallbackLog log;
    KTPlayHandle play = startLive(&widget, &log);
    // Set before the start, so the first picture painted already has the proportion under test.
    QCOMPARE(KTPlayRenderActualProportion(play, proportion), 0);
    QCOMPARE(KTPlayStartPlay(play), 0);
    for (const std::string &frame : streamOf(devsim::CodecJpeg, solidPicture(Qt::red), 2))
        QCOMPARE(feed(play, frame), 0);
    const QPoint centre(widgetSize.width() / 2, widgetSize.height() / 2);
    QTRY_VERIFY(near(grabbedPixel(widget, centre), Qt::red));
    // Looked at after the centre has turned red. Before that, the edge would say nothing about how
    // the picture was placed.
    QVERIFY(near(grabbedPixel(widget, edge), edgeIsBar ? QColor(Qt::black) : QColor(Qt::red)));
    QCOMPARE(KTPlayDestroyPlayInstance(play), 0);
}

void tst_KTPlay::drawCallbackPaintsOverFrame()
{
    QWidget widget;
    showWidget(widget);
    CallbackLog log;
    KTPlayHandle play = startLive(&widget, &log);
    // Registered before the start, so the drawing is there from the first picture on and the wait
    // below does not depend on how many follow.
    QCOMPARE(KTPlayRegisterSdkwrapperDrawCallback(play, onDrawSquare, &log), 0);
    QCOMPARE(KTPlayStartPlay(play), 0);
    for (const std::string &frame : streamOf(devsim::CodecH264, solidPicture(Qt::red), 3))
        QCOMPARE(feed(play, frame), 0);
    QTRY_VERIFY(near(grabbedPixel(widget, QPoint(kWidth / 2, kHeight / 2)), Qt::blue));
    // The rectangle's white line lies on the edge, the picture between.
    QVERIFY(near(grabbedPixel(widget, QPoint(1, kHeight / 2)), Qt::white));
    QVERIFY(near(grabbedPixel(widget, QPoint(20, kHeight / 2)), Qt::red));
    QVERIFY(log.draws >= 1);
    QCOMPARE(KTPlayDestroyPlayInstance(play), 0);
}

void tst_KTPlay::drawingOutsideCallbackDoesNothing()
{
    // Never started and without a window, so no draw callback can be running. The drawing calls
    // must still return 0 and not -1: drawing at the wrong moment has no effect, but it is not an
    // error either.
    KTPlayHandle play = KTPlayCreatePlayInstance(KTPLAY_KIND_PREVIEW);
    const KTPlayDrawShape shape{0.0f, 0.0f, 1.0f, 1.0f};
    QCOMPARE(KTPlaySetColor(play, KTPlayDrawColor{1.0f, 0.0f, 0.0f}, &shape), 0);
    QCOMPARE(KTPlayDrawRect(play, &shape, 1), 0);
    QCOMPARE(KTPlayDrawSolidRect(play, &shape, 0, 0.5f), 0);
    QCOMPARE(KTPlayDrawLine(play, &shape, 1), 0);
    QCOMPARE(KTPlayDrawHollowCircle(play, &shape, 1), 0);
    QCOMPARE(KTPlayDrawText(play, &shape, "text"), 0);
    QCOMPARE(KTPlayDrawPicture(play, 1, int64_t(reinterpret_cast<intptr_t>(&shape)), 1.0), 0);
    QCOMPARE(KTPlayDrawRect(play, nullptr, 1), 0);
    // Overlay pictures are bounded in size.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Small in bytes but 5000 pixels wide, so it is the size of the picture that gets it refused.
    // The upload reports that with id 0.
    solidPicture(Qt::blue, 5000, 4).save(&buffer, "PNG");
    QCOMPARE(KTPlayUploadPictureFromMemory(play, reinterpret_cast<const uint8_t *>(png.constData()), int32_t(png.size())),
             int64_t(0));
    QCOMPARE(KTPlayDeletePicture(play, 1), -1);
    QCOMPARE(KTPlayDestroyPlayInstance(play), 0);
    // Even a destroyed handle gets 0 from a drawing call, unlike the calls that control playing,
    // which return -1.
    QCOMPARE(KTPlayDrawRect(play, &shape, 1), 0);
}

void tst_KTPlay::captureHasStreamSize_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("jpg") << "shot.jpg" << QByteArray("jpeg");
    QTest::newRow("png") << "shot.png" << QByteArray("png");
    // The extension is in capitals to check that its case does not matter. An extension the
    // library does not know gives a JPEG, as the next row shows.
    QTest::newRow("bmp") << "shot.BMP" << QByteArray("bmp");
    QTest::newRow("other extension as jpeg") << "shot.pic" << QByteArray("jpeg");
}

void tst_KTPlay::captureHasStreamSize()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, format);
    QTemporaryDir dir;
    QWidget widget;
    // The window is 80 x 45, half the size of the stream. A capture taken from the window instead
    // of the decoded picture would have the wrong size.
    showWidget(widget, kWidth / 2, kHeight / 2);
    CallbackLog log;
    KTPlayHandle play = startLive(&widget, &log);
    QCOMPARE(KTPlayStartPlay(play), 0);
    for (const std::string &frame : streamOf(devsim::CodecH264, solidPicture(Qt::green), 2))
        QCOMPARE(feed(play, frame), 0);
    QTRY_VERIFY(KTPlayGetCurPlayedTime(play) != 0);
    const QString path = dir.filePath(fileName);
    QCOMPARE(KTPlayCapturePicture(play, path.toUtf8().constData()), 0);
    QImageReader reader(path);
    // Makes the reader go by the bytes in the file. Otherwise the extension would influence the
    // answer, and the test could not tell what was really written.
    reader.setDecideFormatFromContent(true);
    QCOMPARE(reader.format(), format);
    const QImage shot = reader.read();
    QCOMPARE(shot.size(), QSize(kWidth, kHeight));
    QVERIFY(near(shot.pixel(kWidth / 2, kHeight / 2), Qt::green));
    QCOMPARE(KTPlayDestroyPlayInstance(play), 0);
}

void tst_KTPlay::captureFailsWhole()
{
    QTemporaryDir dir;
    CallbackLog log;
    KTPlayHandle play = startLive(nullptr, &log);
    // The instance has not been started, so there is no picture to save and the capture must fail
    // without leaving an empty file behind.
    const QByteArray early = dir.filePath("early.jpg").toUtf8();
    // Nothing shown yet.
    QCOMPARE(KTPlayCapturePicture(play, early.constData()), -1);
    QVERIFY(!QFile::exists(QString::fromUtf8(early)));
    QCOMPARE(KTPlayStartPlay(play), 0);
    for (const std::string &frame : streamOf(devsim::CodecJpeg, solidPicture(Qt::green), 1))
        QCOMPARE(feed(play, frame), 0);
    QTRY_VERIFY(KTPlayGetCurPlayedTime(play) != 0);
    // The folder does not exist and must not be created for the capture. By now a picture has been
    // shown, so the path is the reason for this failure.
    const QByteArray missing = dir.filePath("no such folder/shot.jpg").toUtf8();
    QCOMPARE(KTPlayCapturePicture(play, missing.constData()), -1);
    QVERIFY(!QFile::exists(QString::fromUtf8(missing)));
    QCOMPARE(KTPlayCapturePicture(play, ""), -1);
    QCOMPARE(KTPlayCapturePicture(play, nullptr), -1);
    // After all the failed captures the directory holds no file at all, which also rules out
    // leftovers under a temporary name.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    QCOMPARE(KTPlayDestroyPlayInstance(play), 0);
}

void tst_KTPlay::pictureCallbacksDeliverJpeg_data()
{
    QTest::addColumn<bool>("first");
    QTest::addColumn<int>("secondValue");
    QTest::addColumn<bool>("windowPainted");
    // The first callback gets each picture's time stamp as its value, and the window stays empty.
    // The second gets the fixed value it was registered with and leaves the painting alone, but a
    // value of 0 switches it off.
    QTest::newRow("first callback: time stamps, no window") << true << 0 << false;
    QTest::newRow("second callback alone: its value, window painted") << false << 7 << true;
    QTest::newRow("second callback with value 0: not called") << false << 0 << true;
}

void tst_KTPlay::pictureCallbacksDeliverJpeg()
{
    QFETCH(bool, first);
    QFETCH(int, secondValue);
    QFETCH(bool, windowPainted);
    QWidget widget;
    showWidget(widget);
    CallbackLog log;
    KTPlayHandle play = startLive(&widget, &log);
    KTPlayPictureCallbackRecord pictures{};
    // The record starts zeroed, so one callback is set at a time and the other stays null.
    if (first) {
        pictures.Callback = onPicture;
        pictures.User = &log;
    } else {
        pictures.SecondCallback = onPicture;
        pictures.SecondValue = secondValue;
        pictures.User = &log;
    }
    QCOMPARE(KTPlayRegisterPictureCallback(play, &pictures), 0);
    QCOMPARE(KTPlayStartPlay(play), 0);
    const std::vector<std::string> frames = streamOf(devsim::CodecH264, solidPicture(Qt::red), 3);
    for (const std::string &frame : frames)
        QCOMPARE(feed(play, frame), 0);
    const int64_t lastTime = kFirstTime + int64_t(frames.size() - 1) * kFrameStep;
    QTRY_COMPARE(KTPlayGetCurPlayedTime(play), lastTime);
    if (!first && secondValue == 0) {
        // That something does not happen cannot be waited for, so the test allows 50 ms after the
        // last picture has been played before it checks.
        QTest::qWait(50);
        QCOMPARE(log.pictures.load(), 0);
    } else {
        QTRY_COMPARE(log.pictures.load(), int(frames.size()));
        std::lock_guard<std::mutex> lock(log.mutex);
        // For the three frames, the first callback's last value is kFirstTime + 2 * kFrameStep;
        // the second callback's is the registered 7.
        QCOMPARE(log.lastPictureValue, first ? lastTime : int64_t(secondValue));
        const QImage picture = QImage::fromData(log.lastPicture, "JPG");
        QCOMPARE(picture.size(), QSize(kWidth, kHeight));
        QVERIFY(near(picture.pixel(kWidth / 2, kHeight / 2), Qt::red));
    }
    // The window is painted on the GUI thread, after the played time moved.
    if (windowPainted) {
        QTRY_VERIFY(near(grabbedPixel(widget, QPoint(kWidth / 2, kHeight / 2)), Qt::red));
    } else {
        // Runs the event loop for a moment, so a paint that was wrongly asked for would take place
        // before the window is checked.
        QTest::qWait(20);
        QVERIFY(!near(grabbedPixel(widget, QPoint(kWidth / 2, kHeight / 2)), Qt::red));
    }
    QCOMPARE(KTPlayDestroyPlayInstance(play), 0);
}

void tst_KTPlay::stopFromInsideCallbackReturnsAtOnce()
{
    QWidget widget;
    showWidget(widget);
    CallbackLog log;
    // Set before the instance exists, so the very first message finds it.
    log.stopFromMessage = true;
    KTPlayHandle play = startLive(&widget, &log);
    QCOMPARE(KTPlayRegisterSdkwrapperDrawCallback(play, onDrawCount, &log), 0);
    QCOMPARE(KTPlayStartPlay(play), 0);
    const std::vector<std::string> frames = streamOf(devsim::CodecJpeg, solidPicture(Qt::red), 5);
    QCOMPARE(feed(play, frames[0]), 0);
    // The first picture's message stops the instance from inside the callback.
    QTRY_COMPARE(log.stopResult.load(), 0);
    // A stopped instance refuses frames although its handle is still valid.
    QCOMPARE(feed(play, frames[1]), -1);
    QTest::qWait(50);
    // The message of the first picture comes before its draw callback and its paint, so stopping
    // inside the message keeps that same picture from being drawn and shown.
    QCOMPARE(log.draws.load(), 0);
    QCOMPARE(log.messageCodes(), std::vector<int>{KTPLAY_MSG_NORMAL_FRAME});
    QVERIFY(!near(grabbedPixel(widget, QPoint(kWidth / 2, kHeight / 2)), Qt::red));
    // A second stop succeeds because the handle still exists. After a destroy the same call would
    // return -1.
    QCOMPARE(KTPlayStopPlay(play), 0);
    QCOMPARE(KTPlayDestroyPlayInstance(play), 0);
}

void tst_KTPlay::noCallbackOrPaintAfterStop()
{
    PaintCountingWidget widget;
    showWidget(widget);
    CallbackLog log;
    KTPlayHandle play = startLive(&widget, &log);
    QCOMPARE(KTPlayRegisterSdkwrapperDrawCallback(play, onDrawCount, &log), 0);
    QCOMPARE(watchShownPictures(play, &log), 0);
    QCOMPARE(KTPlayStartPlay(play), 0);

    const std::string jpeg = jpegBytes(solidPicture(Qt::red));
    std::atomic<bool> feeding{true};
    // Goes on feeding through the stop and beyond it, so the library has to turn frames away while
    // they keep arriving. The result is not checked, since it changes to -1 once the instance is
    // stopped.
    std::thread feeder([&] {
        for (int i = 0; feeding; ++i) {
            // Time stamps that never wait, so pictures come as fast as they decode.
            feed(play, mediaFrame(devsim::CodecJpeg, devsim::MediaKey, kFirstTime + i, jpeg));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    QTRY_VERIFY(log.draws >= 5 && log.pictures >= 5 && widget.paints >= 2);
    QCOMPARE(KTPlayStopPlay(play), 0);
    // The counters are read as soon as the stop has returned, and from here on they may not
    // change. Stop therefore has to wait for a running callback and withdraw a paint that is still
    // due, even with the event loop running in the wait below.
    const int draws = log.draws;
    const int pictureCount = log.pictures;
    const int paints = widget.paints;
    QTest::qWait(200);
    feeding = false;
    // The thread uses jpeg, play and feeding by reference, so it is joined before the instance is
    // destroyed and before those go out of scope.
    feeder.join();
    QCOMPARE(log.draws.load(), draws);
    QCOMPARE(log.pictures.load(), pictureCount);
    QCOMPARE(widget.paints.load(), paints);
    QCOMPARE(KTPlayDestroyPlayInstance(play), 0);
}

void tst_KTPlay::destroyFromInsideCallback()
{
    QWidget widget;
    showWidget(widget);
    CallbackLog log;
    KTPlayHandle play = startLive(&widget, &log);
    QCOMPARE(KTPlayRegisterSdkwrapperDrawCallback(play, onDrawDestroy, &log), 0);
    QCOMPARE(KTPlayStartPlay(play), 0);
    const std::vector<std::string> frames = streamOf(devsim::CodecJpeg, solidPicture(Qt::red), 3);
    QCOMPARE(feed(play, frames[0]), 0);
    QTRY_COMPARE(log.stopResult.load(), 0);
    // The handle is gone at once; the instance ends after the callback.
    QCOMPARE(feed(play, frames[1]), -1);
    // Feed and stop both report an unknown handle here, in contrast to an instance that was
    // stopped inside its callback, where a stop still returns 0.
    QCOMPARE(KTPlayStopPlay(play), -1);
    QTest::qWait(50);
    // One call exactly, the one that destroyed the instance. The picture it was drawing over must
    // not reach the window afterwards either.
    QCOMPARE(log.draws.load(), 1);
    QVERIFY(!near(grabbedPixel(widget, QPoint(kWidth / 2, kHeight / 2)), Qt::red));
}

void tst_KTPlay::widgetDestroyedFirstEndsPainting()
{
    // On the heap so that it can be deleted in the middle of playing, before the instance that
    // paints into it.
    auto *widget = new QWidget;
    showWidget(*widget);
    CallbackLog log;
    KTPlayHandle play = startLive(widget, &log);
    QCOMPARE(KTPlayRegisterSdkwrapperDrawCallback(play, onDrawCount, &log), 0);
    QCOMPARE(KTPlayStartPlay(play), 0);
    const std::string jpeg = jpegBytes(solidPicture(Qt::red));
    QCOMPARE(feed(play, mediaFrame(devsim::CodecJpeg, devsim::MediaKey, kFirstTime, jpeg)), 0);
    // Makes sure the instance is really painting into this widget before it is deleted; otherwise
    // its destruction might not be noticed at all.
    QTRY_VERIFY(near(grabbedPixel(*widget, QPoint(kWidth / 2, kHeight / 2)), Qt::red));
    delete widget;
    for (int i = 1; i < 5; ++i)
        QCOMPARE(feed(play, mediaFrame(devsim::CodecJpeg, devsim::MediaKey, kFirstTime + i, jpeg)), 0);
    // The instance plays on without its window: the frames are accepted and the played time
    // reaches the last one, kFirstTime + 4.
    QTRY_COMPARE(KTPlayGetCurPlayedTime(play), kFirstTime + 4);
    QTest::qWait(20);
    QCOMPARE(KTPlayDestroyPlayInstance(play), 0);
}

void tst_KTPlay::decoderFollowsCodecAndSizeChange()
{
    QWidget widget;
    showWidget(widget);
    CallbackLog log;
    KTPlayHandle play = startLive(&widget, &log);
    QCOMPARE(KTPlayStartPlay(play), 0);
    const std::vector<std::string> first = streamOf(devsim::CodecH264, solidPicture(Qt::red), 2);
    QVERIFY(!first.empty());
    for (const std::string &frame : first)
        QCOMPARE(feed(play, frame), 0);
    QTRY_VERIFY(near(grabbedPixel(widget, QPoint(kWidth / 2, kHeight / 2)), Qt::red));

    // Changes codec and size together, from H.264 at 160 x 90 to a JPEG of 80 x 44. The picture
    // still fills the widget, so the colour is looked for at the same centre point.
    const std::string jpeg = jpegBytes(solidPicture(Qt::green, 80, 44));
    QCOMPARE(feed(play, mediaFrame(devsim::CodecJpeg, devsim::MediaKey, kFirstTime + 10 * kFrameStep, jpeg, 0, 80, 44)), 0);
    QTRY_VERIFY(near(grabbedPixel(widget, QPoint(kWidth / 2, kHeight / 2)), Qt::green));
    int32_t width = 0, height = 0;
    QCOMPARE(KTPlayGetPlayPicSize(play, &width, &height), 0);
    QCOMPARE(QSize(width, height), QSize(80, 44));

    std::vector<std::string> bigger = streamOf(devsim::CodecH264, solidPicture(Qt::blue, 320, 180), 2);
    for (std::string &frame : bigger) {
        devsim::MediaFrameHeader header;
        const char *payload = nullptr;
        QVERIFY(devsim::parseMediaFrame(frame.data(), frame.size(), &header, &payload));
        // streamOf begins at kFirstTime again, which would take the clock back. Each header is
        // read, moved 20 steps on and encoded again, so these frames follow the JPEG at step 10.
        // payload points into frame, which therefore has to stay until the new frame is built.
        header.timestampUs += 20 * kFrameStep;
        QCOMPARE(feed(play, devsim::encodeMediaFrame(header, payload, header.payloadLength)), 0);
    }
    QTRY_VERIFY(near(grabbedPixel(widget, QPoint(kWidth / 2, kHeight / 2)), Qt::blue));
    QCOMPARE(KTPlayGetPlayPicSize(play, &width, &height), 0);
    QCOMPARE(QSize(width, height), QSize(320, 180));
    // One first-picture message for the instance, not one per decoder.
    QCOMPARE(log.messageCodes(), std::vector<int>{KTPLAY_MSG_NORMAL_FRAME});
    QCOMPARE(KTPlayDestroyPlayInstance(play), 0);
}

void tst_KTPlay::drawingCallsPaintTheirShapes_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QPoint>("onShape");
    QTest::addColumn<QPoint>("offShape");
    // The box is (40, 22) to (120, 67) of the 160 x 90 widget.
    QTest::newRow("line along the diagonal") << 0 << QPoint(80, 45) << QPoint(110, 30);
    // The circle touches the left side of the box at x = 40, so (41, 45) lies on its line, while
    // the centre must stay red because it is not filled.
    QTest::newRow("hollow circle") << 1 << QPoint(41, 45) << QPoint(80, 45);
    QTest::newRow("text") << 2 << QPoint(46, 45) << QPoint(30, 10);
    QTest::newRow("uploaded picture") << 3 << QPoint(80, 45) << QPoint(30, 10);
}

void tst_KTPlay::drawingCallsPaintTheirShapes()
{
    QFETCH(int, kind);
    QFETCH(QPoint, onShape);
    QFETCH(QPoint, offShape);
    QWidget widget;
    showWidget(widget);
    CallbackLog log;
    KTPlayHandle play = startLive(&widget, &log);
    DrawingCase drawing{play, kind, 0};
    if (kind == 3) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        solidPicture(Qt::blue, 8, 8).save(&buffer, "PNG");
        // Uploaded before the start, so the id is known when the first draw callback uses it. An
        // id above 0 is a picture; 0 means refused.
        drawing.pictureId = KTPlayUploadPictureFromMemory(play, reinterpret_cast<const uint8_t *>(png.constData()),
                                                          int32_t(png.size()));
        QVERIFY(drawing.pictureId > 0);
        // The 13 bytes are the text without its closing zero. They are no image in a known format,
        // so the upload must refuse them.
        QCOMPARE(KTPlayUploadPictureFromMemory(play, reinterpret_cast<const uint8_t *>("not a picture"), 13),
                 int64_t(0));
    }
    QCOMPARE(KTPlayRegisterSdkwrapperDrawCallback(play, onDrawShape, &drawing), 0);
    QCOMPARE(KTPlayStartPlay(play), 0);
    const std::string jpeg = jpegBytes(solidPicture(Qt::red));
    QCOMPARE(feed(play, mediaFrame(devsim::CodecJpeg, devsim::MediaKey, kFirstTime, jpeg)), 0);
    QTRY_VERIFY(near(grabbedPixel(widget, onShape), Qt::blue));
    QVERIFY(near(grabbedPixel(widget, offShape), Qt::red));
    if (kind == 3) {
        // A deleted picture is no longer drawn.
        QCOMPARE(KTPlayDeletePicture(play, drawing.pictureId), 0);
        // The drawing belongs to the picture it was made over, so the deletion is checked with a
        // new one. The callback still passes the old id, and now nothing covers the red.
        QCOMPARE(feed(play, mediaFrame(devsim::CodecJpeg, devsim::MediaKey, kFirstTime + 1, jpeg)), 0);
        QTRY_VERIFY(near(grabbedPixel(widget, onShape), Qt::red));
    }
    QCOMPARE(KTPlayDestroyPlayInstance(play), 0);
}

void tst_KTPlay::fullQueue_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("fourthResult");
    // The last column is the result of feeding a fourth frame into a queue of three. Recorded
    // video must not lose pictures, so the sender is told to wait; live video accepts the frame
    // and throws away what is old.
    QTest::newRow("remote playback refuses") << int(KTPLAY_KIND_REMOTE) << int(KTPLAY_E_OUTOFMEMORY);
    QTest::newRow("live drops and goes on") << int(KTPLAY_KIND_PREVIEW) << 0;
}

void tst_KTPlay::fullQueue()
{
    QFETCH(int, kind);
    QFETCH(int, fourthResult);
    KTPlayHandle play = KTPlayCreatePlayInstance(kind);
    // The bound of 3 is what the loop below fills exactly.
    QCOMPARE(KTPlaySetCushionRange(play, 1, 3), 0);
    const std::string jpeg = jpegBytes(solidPicture(Qt::red));
    // Not started: nothing leaves the queue.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(feed(play, mediaFrame(devsim::CodecJpeg, devsim::MediaKey, kFirstTime + i, jpeg)), 0);
    // For a live instance this delta frame overflows the queue: frames 0 to 2 go, and it is
    // dropped itself because it needs a picture before it. Frame 4 is dropped for the same reason.
    // Key frame 5 ends the wait and frame 6 may follow it, so two pictures are left to play.
    QCOMPARE(feed(play, mediaFrame(devsim::CodecJpeg, devsim::MediaDelta, kFirstTime + 3, jpeg)), fourthResult);
    if (kind == KTPLAY_KIND_PREVIEW) {
        // What waited went; pictures that need others wait for a key frame.
        QCOMPARE(feed(play, mediaFrame(devsim::CodecJpeg, devsim::MediaDelta, kFirstTime + 4, jpeg)), 0);
        QCOMPARE(feed(play, mediaFrame(devsim::CodecJpeg, devsim::MediaKey, kFirstTime + 5, jpeg)), 0);
        QCOMPARE(feed(play, mediaFrame(devsim::CodecJpeg, devsim::MediaDelta, kFirstTime + 6, jpeg)), 0);
        CallbackLog log;
        KTPlayPictureCallbackRecord pictures{};
        // The first callback is used because its value is the time stamp, which shows exactly
        // which frames survived.
        pictures.Callback = onPicture;
        pictures.User = &log;
        QCOMPARE(KTPlayRegisterPictureCallback(play, &pictures), 0);
        QCOMPARE(KTPlayStartPlay(play), 0);
        QTRY_COMPARE(KTPlayGetCurPlayedTime(play), kFirstTime + 6);
        // The played time moves before the picture reaches the callback.
        QTRY_COMPARE(log.pictures.load(), 2);
        QCOMPARE(KTPlayStopPlay(play), 0);
        // Read without the mutex, which is possible because no callback runs once the stop above
        // has returned.
        QCOMPARE(log.pictureValues, (std::vector<int64_t>{kFirstTime + 5, kFirstTime + 6}));
        QCOMPARE(KTPlayDestroyPlayInstance(play), 0);
        return;
    }
    // Empties the refusing playback queue, so the next frame must be accepted although the
    // instance was never started.
    QCOMPARE(KTPlayClearFrameBuffer(play), 0);
    QCOMPARE(feed(play, mediaFrame(devsim::CodecJpeg, devsim::MediaKey, kFirstTime + 4, jpeg)), 0);
    QCOMPARE(KTPlayDestroyPlayInstance(play), 0);
}

void tst_KTPlay::viewAreaIsClampedAndReported_data()
{
    QTest::addColumn<QVector<int>>("area");   // left, right, top, bottom
    QTest::addColumn<QVector<int>>("report"); // left, top, width, height
    QTest::addColumn<QColor>("leftEdge");
    // The area gives left and right edges, the report a left edge and a width: 80 to 160 becomes
    // left 80, width 160 - 80 = 80. The first green column is then at the left edge of the widget.
    QTest::newRow("right half") << QVector<int>{80, 160, 0, 90} << QVector<int>{80, 0, 80, 90} << QColor(Qt::green);
    QTest::newRow("whole picture") << QVector<int>{0, 160, 0, 90} << QVector<int>{0, 0, 160, 90} << QColor(Qt::red);
    // Each edge is moved to the nearest border of the picture: -50 to 0, 400 to 160, -10 to 0 and
    // 300 to 90.
    QTest::newRow("beyond the picture, clamped") << QVector<int>{-50, 400, -10, 300} << QVector<int>{0, 0, 160, 90}
                                                << QColor(Qt::red);
    // Left and right are equal, so the width is 0. The area is replaced by the whole picture, and
    // the call still succeeds and reports it.
    QTest::newRow("empty area shows the whole") << QVector<int>{100, 100, 0, 90} << QVector<int>{0, 0, 160, 90}
                                                << QColor(Qt::red);
}

void tst_KTPlay::viewAreaIsClampedAndReported()
{
    QFETCH(QVector<int>, area);
    QFETCH(QVector<int>, report);
    QFETCH(QColor, leftEdge);
    QWidget widget;
    showWidget(widget);
    CallbackLog log;
    KTPlayHandle play = startLive(&widget, &log);
    KTPlayZoomCallbackRecord zoom{};
    zoom.Callback = onZoom;
    zoom.User = &log;
    QCOMPARE(KTPlaySetZoomCallback(play, &zoom), 0);
    // No picture yet: no size to clamp to.
    QCOMPARE(KTPlayAdjustViewArea(play, 0, 10, 0, 10), -1);
    QCOMPARE(KTPlayStartPlay(play), 0);
    const std::string jpeg = jpegBytes(halvesPicture());
    QCOMPARE(feed(play, mediaFrame(devsim::CodecJpeg, devsim::MediaKey, kFirstTime, jpeg)), 0);
    QTRY_VERIFY(KTPlayGetCurPlayedTime(play) != 0);
    QCOMPARE(KTPlayAdjustViewArea(play, area[0], area[1], area[2], area[3]), 0);
    QTRY_COMPARE(log.zoomCount(), 1);
    {
        std::lock_guard<std::mutex> lock(log.mutex);
        const KTPlayZoomInfo info = log.zooms.front();
        QCOMPARE(info.PictureWidth, kWidth);
        QCOMPARE(info.PictureHeight, kHeight);
        QCOMPARE((QVector<int>{info.ZoomLeft, info.ZoomTop, info.ZoomWidth, info.ZoomHeight}), report);
    }
    // A second picture with the same content, so that the widget is painted from a frame that
    // arrived after the area was set.
    QCOMPARE(feed(play, mediaFrame(devsim::CodecJpeg, devsim::MediaKey, kFirstTime + 1, jpeg)), 0);
    QTRY_COMPARE(KTPlayGetCurPlayedTime(play), kFirstTime + 1);
    // Close to the left edge, x = 2 shows column 81 of the picture for the right half, which is
    // green, and column 2 for the whole picture, which is red.
    QTRY_VERIFY(near(grabbedPixel(widget, QPoint(2, kHeight / 2)), leftEdge));
    QCOMPARE(KTPlayDestroyPlayInstance(play), 0);
}

void tst_KTPlay::clearFlagWaitsForKeyFrame()
{
    CallbackLog log;
    KTPlayHandle play = startLive(nullptr, &log);
    QCOMPARE(KTPlayStartPlay(play), 0);
    const std::string jpeg = jpegBytes(solidPicture(Qt::red));
    QCOMPARE(feed(play, mediaFrame(devsim::CodecJpeg, devsim::MediaKey, kFirstTime, jpeg)), 0);
    QTRY_COMPARE(KTPlayGetCurPlayedTime(play), kFirstTime);
    // Clears the flag of this one instance. Afterwards a delta frame is still accepted by the feed
    // but not played, until a key frame comes.
    QCOMPARE(KTPlayClearFlagEx(play, 1), 0);
    // A picture that needs those before it is not shown after the clear ...
    QCOMPARE(feed(play, mediaFrame(devsim::CodecJpeg, devsim::MediaDelta, kFirstTime + kFrameStep, jpeg)), 0);
    QTest::qWait(100);
    QCOMPARE(KTPlayGetCurPlayedTime(play), kFirstTime);
    // ... a key frame is, at once, even far from the old clock.
    const int64_t later = kFirstTime + 3600 * 1000000LL;
    QCOMPARE(feed(play, mediaFrame(devsim::CodecJpeg, devsim::MediaKey, later, jpeg)), 0);
    QTRY_COMPARE(KTPlayGetCurPlayedTime(play), later);
    QCOMPARE(KTPlayDestroyPlayInstance(play), 0);
}

void tst_KTPlay::playbackFollowsTimeStamps()
{
    // Recorded video is shown at the pace of its time stamps: of six
    // pictures 100 ms apart, each comes when the play time reaches it, not
    // a moment earlier.
    ManualPlayTime time;
    // Declared after the manual time, so the log destroys its instance first and the instance
    // never plays without the clock it was started under.
    CallbackLog log;
    KTPlayHandle play = startLive(nullptr, &log, KTPLAY_KIND_REMOTE);
    const std::string jpeg = jpegBytes(solidPicture(Qt::red));
    // All six are queued before the start. From then on the pace depends on the play time alone
    // and not on when the frames arrive.
    for (int i = 0; i < 6; ++i)
        QCOMPARE(feed(play, mediaFrame(devsim::CodecJpeg, devsim::MediaKey, kFirstTime + i * 100000, jpeg)), 0);
    QCOMPARE(KTPlayStartPlay(play), 0);
    QTRY_COMPARE(KTPlayGetCurPlayedTime(play), kFirstTime);
    for (int i = 1; i < 6; ++i) {
        const int64_t before = kFirstTime + (i - 1) * 100000;
        // For i = 1 the played time must still be kFirstTime after 99 ms. The next line adds the
        // missing millisecond, and at 100 ms the second picture must be there. Every further step
        // repeats this with the next pair.
        QVERIFY(time.advance(99000, [&](int64_t) { return KTPlayGetCurPlayedTime(play) == before; }, 99000));
        QVERIFY(time.advance(1000, [&](int64_t) { return KTPlayGetCurPlayedTime(play) == before + 100000; }));
    }
    QCOMPARE(KTPlayDestroyPlayInstance(play), 0);
}

void tst_KTPlay::handlesSurviveConcurrentUse()
{
    // Instances made, fed and destroyed on several threads while another
    // thread keeps using every handle it has seen: a handle destroyed under
    // it is refused, nothing crashes.
    const std::string frame = streamOf(devsim::CodecJpeg, solidPicture(Qt::red), 1).front();
    std::mutex seenMutex;
    std::vector<KTPlayHandle> seen;
    std::atomic<bool> running{true};
    std::atomic<int> refused{0};
    // The user makes one whole pass more once the owners are done, so that it
    // meets destroyed handles however the threads were scheduled.
    std::thread user([&] {
        for (bool last = false; !last;) {
            // Read before the list is copied. Once it is true the owners have ended, so this last
            // pass sees all of their handles, destroyed by then, and refused is sure to rise above
            // 0.
            last = !running;
            std::vector<KTPlayHandle> handles;
            {
                std::lock_guard<std::mutex> lock(seenMutex);
                // Works on a copy, so the mutex is not held during the library calls and the
                // owners can go on adding handles and destroying them.
                handles = seen;
            }
            for (KTPlayHandle play : handles) {
                if (feed(play, frame) == -1)
                    ++refused;
                KTPlayGetCurPlayedTime(play);
                KTPlayClearFlagEx(play, 1);
            }
            std::this_thread::yield();
        }
    });
    std::vector<std::thread> owners;
    for (int t = 0; t < 3; ++t) {
        owners.emplace_back([&] {
            for (int i = 0; i < 40; ++i) {
                KTPlayHandle play = KTPlayCreatePlayInstance(KTPLAY_KIND_PREVIEW);
                {
                    std::lock_guard<std::mutex> lock(seenMutex);
                    seen.push_back(play);
                }
                KTPlayStartPlay(play);
                feed(play, frame);
                // Every second instance is stopped before it is destroyed; the others are
                // destroyed while they play, so both ways of ending run against the user thread.
                if (i % 2)
                    KTPlayStopPlay(play);
                KTPlayDestroyPlayInstance(play);
            }
        });
    }
    for (std::thread &owner : owners)
        owner.join();
    // The order matters: the owners are joined first, then the user is told to end, then it is
    // joined. Lowering the flag earlier could end the user before there were destroyed handles to
    // refuse.
    running = false;
    user.join();
    QVERIFY(refused > 0);
    // All 120 handles, 40 from each of 3 owners, must be dead now. No thread is left that could
    // change the list, so it is read without the lock.
    for (KTPlayHandle play : seen)
        QCOMPARE(KTPlayStartPlay(play), -1);
}

void tst_KTPlay::clearDropsPictureWaitingForItsTime()
{
    ManualPlayTime time;
    CallbackLog log;
    KTPlayHandle play = startLive(nullptr, &log, KTPLAY_KIND_REMOTE);
    KTPlayPictureCallbackRecord pictures{};
    // The first callback reports time stamps, so the list compared at the end names the pictures
    // that came and would show the dropped one.
    pictures.Callback = onPicture;
    pictures.User = &log;
    QCOMPARE(KTPlayRegisterPictureCallback(play, &pictures), 0);
    QCOMPARE(KTPlayStartPlay(play), 0);
    const std::string jpeg = jpegBytes(solidPicture(Qt::red));
    QCOMPARE(feed(play, mediaFrame(devsim::CodecJpeg, devsim::MediaKey, kFirstTime, jpeg)), 0);
    QTRY_COMPARE(KTPlayGetCurPlayedTime(play), kFirstTime);
    // Due in 1.5 s of play time; the clear comes first.
    QCOMPARE(feed(play, mediaFrame(devsim::CodecJpeg, devsim::MediaKey, kFirstTime + 1500000, jpeg)), 0);
    // Moves the clock on while the second picture waits, so the clear below meets a picture that
    // has been waiting for its time and is not due yet.
    QVERIFY(time.advance(200000, [&](int64_t) { return KTPlayGetCurPlayedTime(play) == kFirstTime; }));
    QCOMPARE(KTPlayClearFlagEx(play, 1), 0);
    const int64_t afterClear = kFirstTime + 3000000;
    // Shown without advancing the play time, although its time stamp is 3 s after the first
    // picture: after the clear, the next key frame sets the clock anew.
    QCOMPARE(feed(play, mediaFrame(devsim::CodecJpeg, devsim::MediaKey, afterClear, jpeg)), 0);
    QTRY_COMPARE(KTPlayGetCurPlayedTime(play), afterClear);
    // Past the time the dropped picture was due, it still does not come.
    QVERIFY(time.advance(1500000, [&](int64_t) { return KTPlayGetCurPlayedTime(play) == afterClear; }));
    QTRY_COMPARE(log.picturesShown(), (std::vector<int64_t>{kFirstTime, afterClear}));
    QCOMPARE(KTPlayDestroyPlayInstance(play), 0);
}

void tst_KTPlay::burstPaintsEachCellOnceWithItsNewest()
{
    // Three cells of one window, as a live grid has them. Each gets several
    // pictures while the GUI thread paints nothing; the third is stopped
    // before it gets round to it.
    constexpr int kCells = CellRow::kCells;
    CellRow row;
    PaintCountingWidget &window = row.window;
    PaintCountingWidget *const *cells = row.cells;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The first paints that come with showing the window have to be over, or they would be counted
    // as paints of pictures further down.
    QTRY_VERIFY(cells[0]->paints > 0 && cells[1]->paints > 0 && cells[2]->paints > 0);

    const QColor newest[kCells] = {Qt::blue, Qt::green, Qt::yellow};
    constexpr int kPictures = 5;
    CallbackLog logs[kCells];
    KTPlayHandle plays[kCells];
    for (int i = 0; i < kCells; ++i) {
        plays[i] = startLive(cells[i], &logs[i]);
        // Called after the picture has gone to the window.
        QCOMPARE(watchShownPictures(plays[i], &logs[i]), 0);
        QCOMPARE(KTPlayStartPlay(plays[i]), 0);
    }
    const int windowPaints = window.paints;
    int paintsBefore[kCells];
    for (int i = 0; i < kCells; ++i) {
        paintsBefore[i] = cells[i]->paints;
        for (int n = 0; n < kPictures; ++n) {
            // The first four pictures are red and the fifth has the cell's own colour, so painting
            // an outdated picture would show.
            const QColor colour = n == kPictures - 1 ? newest[i] : QColor(Qt::red);
            QCOMPARE(feed(plays[i], mediaFrame(devsim::CodecJpeg, devsim::MediaKey, kFirstTime + n * kFrameStep,
                                               jpegBytes(solidPicture(colour)))),
                     0);
        }
    }
    // Each log has to count all 5 pictures. As the callback comes after the picture has gone to
    // its window, everything is handed over by then, and without an event loop nothing has been
    // painted.
    QVERIFY(waitWithoutEvents([&] {
        return std::all_of(std::begin(logs), std::end(logs), [](CallbackLog &log) { return log.pictures == kPictures; });
    }));
    // Stopped before the event loop runs again, so the paint that is due for this cell has to be
    // withdrawn.
    QCOMPARE(KTPlayStopPlay(plays[2]), 0);
    QCOMPARE(KTPlayDestroyPlayInstance(plays[2]), 0);

    // One paint of each playing cell, with its newest picture, and none of
    // the window under the cells; the stopped cell, painted in the same pass
    // if at all, is not.
    QTRY_COMPARE(cells[0]->paints.load(), paintsBefore[0] + 1);
    QTRY_COMPARE(cells[1]->paints.load(), paintsBefore[1] + 1);
    QCOMPARE(cells[2]->paints.load(), paintsBefore[2]);
    QCOMPARE(window.paints.load(), windowPaints);
    // What the window shows, read without painting it again.
    const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
    QVERIFY(near(shown.pixel(kWidth / 2, kHeight / 2), newest[0]));
    QVERIFY(near(shown.pixel(kWidth + kWidth / 2, kHeight / 2), newest[1]));
    QCOMPARE(cells[0]->paints.load(), paintsBefore[0] + 1);
    QCOMPARE(cells[1]->paints.load(), paintsBefore[1] + 1);
    // Stopped, the cells are left as they were found: painted by themselves
    // over what lies under them.
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(KTPlayStopPlay(plays[i]), 0);
        QCOMPARE(KTPlayDestroyPlayInstance(plays[i]), 0);
        // With this attribute left set, Qt would not paint what lies under the cell before the
        // cell's own paint event, and a cell that draws nothing would show leftovers.
        QVERIFY(!cells[i]->testAttribute(Qt::WA_OpaquePaintEvent));
    }
}

void tst_KTPlay::picturesOfOneRefreshArePaintedTogether()
{
    // Cells of one window whose pictures come one after another while the
    // GUI thread runs its event loop, as a live grid's do: nothing is painted
    // before the screen's next refresh, which paints them all in one pass.
    constexpr int kCells = CellRow::kCells;
    CellRow row;
    PaintCountingWidget &window = row.window;
    PaintCountingWidget *const *cells = row.cells;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(cells[0]->paints > 0 && cells[1]->paints > 0 && cells[2]->paints > 0);

    // From here on the screen's refresh no longer causes paints; they wait for KTPlayTestRefresh.
    // This makes it possible to check the state before the refresh without racing against the
    // screen.
    QCOMPARE(KTPlayTestUseManualRefresh(1), 0);
    const RefreshBack refreshBack;
    const QColor colours[kCells] = {Qt::blue, Qt::green, Qt::yellow};
    CallbackLog logs[kCells];
    KTPlayHandle plays[kCells];
    int paintsBefore[kCells];
    for (int i = 0; i < kCells; ++i) {
        plays[i] = startLive(cells[i], &logs[i]);
        QCOMPARE(watchShownPictures(plays[i], &logs[i]), 0);
        QCOMPARE(KTPlayStartPlay(plays[i]), 0);
    }
    const int windowPaints = window.paints;
    for (int i = 0; i < kCells; ++i) {
        paintsBefore[i] = cells[i]->paints;
        // One cell after another is fed and waited for. The QTRY below runs the event loop, so a
        // library that painted directly at the hand-over would do it here.
        QCOMPARE(feed(plays[i], mediaFrame(devsim::CodecJpeg, devsim::MediaKey, kFirstTime,
                                           jpegBytes(solidPicture(colours[i])))),
                 0);
        // Each picture is handed to its window while the event loop runs.
        QTRY_COMPARE(logs[i].pictures.load(), 1);
    }
    // Whatever the hand-overs asked of the GUI thread has been done.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // All three pictures have been handed over and the pending events handled, but no cell has
    // been painted yet.
    for (int i = 0; i < kCells; ++i)
        QCOMPARE(cells[i]->paints.load(), paintsBefore[i]);

    // One refresh must bring each cell exactly one paint further, without a paint of the window
    // beneath them.
    QCOMPARE(KTPlayTestRefresh(), 0);
    for (int i = 0; i < kCells; ++i)
        QTRY_COMPARE(cells[i]->paints.load(), paintsBefore[i] + 1);
    QCOMPARE(window.paints.load(), windowPaints);
    const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
    for (int i = 0; i < kCells; ++i)
        QVERIFY(near(shown.pixel(i * kWidth + kWidth / 2, kHeight / 2), colours[i]));

    // At the screen's own refresh again, a picture waiting is painted by
    // itself.
    QCOMPARE(feed(plays[0], mediaFrame(devsim::CodecJpeg, devsim::MediaKey, kFirstTime + kFrameStep,
                                       jpegBytes(solidPicture(Qt::red)))),
             0);
    // The second picture of cell 0 has been handed over under manual refresh. It must not get lost
    // in the switch back, although no other picture follows to trigger a paint.
    QTRY_COMPARE(logs[0].pictures.load(), 2);
    QCOMPARE(KTPlayTestUseManualRefresh(0), 0);
    // Two paints since the baseline: one from the manual refresh and one from the screen's own.
    QTRY_COMPARE(cells[0]->paints.load(), paintsBefore[0] + 2);
    for (int i = 0; i < kCells; ++i) {
        QCOMPARE(KTPlayStopPlay(plays[i]), 0);
        QCOMPARE(KTPlayDestroyPlayInstance(plays[i]), 0);
    }
}

void tst_KTPlay::seekPictureIsPaintedWithoutWaitingForTheRefresh()
{
    // A record play's seek: the picture of the new position is painted as
    // soon as it is decoded, the pictures after it at the screen's refresh.
    PaintCountingWidget cell;
    showWidget(cell);
    // The cell's own first paint must be over before paints are counted.
    QTRY_VERIFY(cell.paints > 0);
    QCOMPARE(KTPlayTestUseManualRefresh(1), 0);
    const RefreshBack refreshBack;
    CallbackLog log;
    KTPlayHandle play = startLive(&cell, &log, KTPLAY_KIND_REMOTE);
    QCOMPARE(watchShownPictures(play, &log), 0);
    QCOMPARE(KTPlayStartPlay(play), 0);
    const auto feedPicture = [&](int64_t time, const QColor &colour) {
        return feed(play, mediaFrame(devsim::CodecJpeg, devsim::MediaKey, time, jpegBytes(solidPicture(colour))));
    };
    QCOMPARE(feedPicture(kFirstTime, Qt::blue), 0);
    QTRY_COMPARE(log.pictures.load(), 1);
    // The picture has been handed over but waits for the manual refresh, which then brings exactly
    // one paint. This is the normal case that the seek below differs from.
    int paints = cell.paints;
    QCOMPARE(KTPlayTestRefresh(), 0);
    QTRY_COMPARE(cell.paints.load(), paints + 1);

    // The wrapper's seek, then the new record play's first frame.
    QCOMPARE(KTPlayClearFrameBuffer(play), 0);
    // Three steps make up the seek: drop the frames still queued, make the instance wait for a key
    // frame, and forget the clock. The next picture is then the first of a new position.
    QCOMPARE(KTPlayClearFlagEx(play, 1), 0);
    QCOMPARE(KTPlayClearTime(play), 0);
    const int64_t target = kFirstTime + 600 * kFrameStep;
    paints = cell.paints;
    QCOMPARE(feedPicture(target, Qt::yellow), 0);
    // No refresh has been asked for since the seek, so this paint can come from the seek picture
    // alone.
    QTRY_COMPARE(cell.paints.load(), paints + 1);
    QVERIFY(near(grabbedPixel(cell, QPoint(kWidth / 2, kHeight / 2)), Qt::yellow));

    // (The grab painted the cell too.)
    paints = cell.paints - 1;
    // With P paints before the seek picture, the count is P + 1 after it and P + 2 after the grab,
    // so paints is now P + 1. Until the refresh the count has to stay at paints + 1, and the
    // refresh takes it to paints + 2.
    QCOMPARE(feedPicture(target + kFrameStep, Qt::green), 0);
    QTRY_COMPARE(log.pictures.load(), 3);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(cell.paints.load(), paints + 1);
    QCOMPARE(KTPlayTestRefresh(), 0);
    QTRY_COMPARE(cell.paints.load(), paints + 2);
    QCOMPARE(KTPlayStopPlay(play), 0);
    QCOMPARE(KTPlayDestroyPlayInstance(play), 0);
}

// Creates the QApplication that the widgets need and then runs the slots of the class.
QTEST_MAIN(tst_KTPlay)
#include "tst_ktplay.moc"
