// The ONVIF adapter's live previews, device snapshots and PTZ against the
// in-process fakes of the ONVIF and play libraries: the stream record, the
// play instance and its callbacks, stream switches, sound, recording,
// capture, digital zoom, the preview status texts, the snapshot record and
// the PTZ commands. Records are read by their byte offsets.

#include "onvifadapterfixtures.h"
#include "sdk/adapter_connection.h"
#include "sdk/onvif/onvif_base_instance.h"
#include "sdk/onvif/onvif_preview.h"
#include "support/fakektplay.h"

#include <QtTest>

using namespace onvifixtures;

namespace {

// Both callbacks do nothing because no test needs them to run. frameCallback's address is compared
// with the one in the registered picture record, so it must stay a distinct function.
void drawCallback(void *) {}
void frameCallback(const uint8_t *, int32_t, int64_t, void *) {}

// Only the address of this object matters. It is the window value that must turn up unchanged in
// the stream record and in KTPlaySetPlayWndEx; the number stored in it is never read here.
int windowObject = 0;

// A preview request as the device layer builds it.
PreviewOpenRecord previewRecord(void *connection, const char *request, Received *received)
{
    // The braces zero whatever is not assigned below. The record keeps the bare request and
    // received pointers, and received is also handed on as the callbacks' user value, so it has to
    // outlive the open preview.
    PreviewOpenRecord record{};
    record.connection = connection;
    record.request = request;
    record.window = &windowObject;
    record.statusCallback = Received::status;
    record.user = received;
    record.drawCallback = drawCallback;
    record.frameCallback = frameCallback;
    return record;
}

// Rebuilds the stream record from the bytes the fake stored for the latest KTOnvifStartPreview, so
// after a switch it describes the new stream and not the first one.
onvif_preview_info lastStreamInfo()
{
    onvif_preview_info info;
    // With no start recorded, the fields come back as 0xFF bytes. Zeros would look like a valid
    // answer, since channel 0 and stream type 0 are expected values in some rows.
    std::memset(&info, 0xFF, sizeof info);
    const auto starts = fakezuziredi::callsOf("KTOnvifStartPreview");
    if (!starts.isEmpty())
        std::memcpy(&info, starts.constLast().record.constData(), sizeof info);
    return info;
}

// A cast from void * adjusts no address. The same handle is also cast to onvif_base_instance *
// elsewhere in these tests, so both uses rely on the two types sharing one start address.
adapter_instance *instanceOf(void *handle)
{
    return static_cast<adapter_instance *>(handle);
}

// Functions called on one play instance, in order.
QByteArrayList playCallsOf(KTPlayHandle play)
{
    // Filtering by handle keeps the order of the calls while dropping those of other play
    // instances, which matters once a stream switch has produced a second one.
    QByteArrayList names;
    for (const fakektplay::Call &call : fakektplay::calls()) {
        if (call.play == play)
            names.append(call.function);
    }
    return names;
}

// A logged-in camera with one open preview.
struct Preview
{
    // Nothing in this struct closes the preview when it goes out of scope; a test that needs the
    // stop calls close() or logs out. The device's received object lives here too, so it lasts as
    // long as the handle that reports to it.
    Device device;
    void *handle = nullptr;
    int32_t stream = 0;
    KTPlayHandle play = nullptr;

    // A constructor cannot hand a failure to the test, so a failed login or open leaves handle
    // null and the tests check that first. The default request is channel 1, main stream, which
    // the switch tests take as their starting point.
    explicit Preview(const char *request = R"({"channel": 1, "stream type": "main stream", "auto connect": true})")
    {
        if (device.login() != 0)
            return;
        const PreviewOpenRecord record = previewRecord(device.connection, request, &device.received);
        handle = onvifOpenPreview(&record);
        // The fakes report whatever was created last, so both values are taken right after the
        // open. They are not updated by a later switch: stream and play then still name the old
        // pair, which is what switchKeepsCallbacks compares against.
        stream = fakezuziredi::lastPreview();
        play = fakektplay::lastInstance();
    }
    adapter_instance *instance() const { return instanceOf(handle); }
    // Ends the preview through the connection that owns it. Clearing handle makes a second close
    // do nothing, while stream and play stay readable for checks on what was stopped.
    void close()
    {
        if (handle)
            destroy_instance(static_cast<onvif_base_instance *>(handle)->ownerConnection(), instance());
        handle = nullptr;
    }
};

} // namespace

// Q_OBJECT in a .cpp file needs the generated .moc file included at the end. Qt Test finds the
// tests through the private slots and runs a slot named with _data first to build the rows of its
// partner.
class tst_OnvifAdapterPreview : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and again before every data row. Checks such
    // as "exactly one start" count recorded calls, so they hold only if both fakes begin each row
    // empty.
    void init()
    {
        fakezuziredi::reset();
        fakektplay::reset();
    }

    void streamRecord_data();
    void streamRecord();
    void playInstanceSetUp();
    void failedOpenLeavesNothing_data();
    void failedOpenLeavesNothing();
    void framesReachThePlayInstanceUntilTheStop();
    void statusTexts_data();
    void statusTexts();
    void switchToTheSameStream();
    void switchKeepsCallbacks();
    void sound();
    void recording();
    void capture();
    void viewArea_data();
    void viewArea();
    void drawing();
    void logoutEndsPreviews();
    void deviceSnapshot_data();
    void deviceSnapshot();
    void ptz_data();
    void ptz();
};

void tst_OnvifAdapterPreview::streamRecord_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("streamType");
    QTest::addColumn<int>("autoConnect");
    // The type texts map to numbers: main stream is 0, sub stream 1 and mobile stream 2. A missing
    // "auto connect" reads as 0, as the next rows show.
    QTest::newRow("main stream") << QByteArray(R"({"channel": 1, "stream type": "main stream", "auto connect": true})")
                                 << 1 << 0 << 1;
    QTest::newRow("sub stream") << QByteArray(R"({"channel": 0, "stream type": "sub stream"})") << 0 << 1 << 0;
    QTest::newRow("mobile stream") << QByteArray(R"({"channel": 3, "stream type": "mobile stream"})") << 3 << 2 << 0;
    // An unknown type text does not fail the open; it falls back to 0, the main stream.
    QTest::newRow("other text") << QByteArray(R"({"channel": 2, "stream type": "zero stream"})") << 2 << 0 << 0;
    // Values of the wrong JSON kind are not converted. The text "2" gives channel 0 and not 2, the
    // number 1 gives stream type 0 and not 1, and a numeric 1 for "auto connect" gives 0 because
    // it is not a boolean.
    QTest::newRow("wrong kinds") << QByteArray(R"({"channel": "2", "stream type": 1, "auto connect": 1})") << 0 << 0
                                 << 0;
}

void tst_OnvifAdapterPreview::streamRecord()
{
    QFETCH(QByteArray, request);
    QFETCH(int, channel);
    QFETCH(int, streamType);
    QFETCH(int, autoConnect);
    Preview preview(request.constData());
    QVERIFY(preview.handle);
    const auto starts = fakezuziredi::callsOf("KTOnvifStartPreview");
    QCOMPARE(starts.size(), 1);
    // The first argument is the library's login handle, not the adapter's connection pointer.
    QCOMPARE(starts[0].values[0], int64_t(preview.device.handle));
    const onvif_preview_info info = lastStreamInfo();
    QCOMPARE(int(info.channel), channel);
    QCOMPARE(int(info.streamType), streamType);
    QCOMPARE(info.autoConnect, autoConnect);
    // The library gets the preview instance itself as user value, so its callbacks can find the
    // instance. The user pointer from the open request travels separately, to the play library.
    QCOMPARE(info.user, preview.handle);
    QCOMPARE(info.window, static_cast<void *>(&windowObject));
    QVERIFY(info.frameCallback);
    QVERIFY(info.statusCallback);
    // Bytes 5 to 11 and 40 to 47 must be zero: 3 + 4 + 8 = 15 bytes. A record shorter than 48
    // bytes fails as well, because mid() then returns fewer.
    QCOMPARE(starts[0].record.mid(5, 3) + starts[0].record.mid(8, 4) + starts[0].record.mid(40, 8),
             QByteArray(15, '\0'));
}

void tst_OnvifAdapterPreview::playInstanceSetUp()
{
    Preview preview;
    QVERIFY(preview.handle);
    QCOMPARE(fakektplay::callsOf("KTPlayCreatePlayInstance")[0].value1, int64_t(2));
    // The order is part of the check: window, cushion range and both callbacks are in place before
    // KTPlayStartPlay. The creating call is missing from this list because it is not recorded
    // under the new handle.
    QCOMPARE(playCallsOf(preview.play),
             (QByteArrayList{"KTPlaySetPlayWndEx", "KTPlaySetCushionRange", "KTPlayRegisterSdkwrapperDrawCallback",
                             "KTPlayRegisterPictureCallback", "KTPlayStartPlay"}));
    QCOMPARE(fakektplay::callsOf("KTPlaySetPlayWndEx")[0].value1, int64_t(reinterpret_cast<intptr_t>(&windowObject)));
    const auto cushion = fakektplay::callsOf("KTPlaySetCushionRange")[0];
    QCOMPARE(cushion.value1, int64_t(1));
    QCOMPARE(cushion.value2, int64_t(200));
    // The draw callback is registered with the user pointer of the open request, not with the
    // preview instance.
    QCOMPARE(fakektplay::callsOf("KTPlayRegisterSdkwrapperDrawCallback")[0].value1,
             int64_t(reinterpret_cast<intptr_t>(&preview.device.received)));
    KTPlayPictureCallbackRecord pictures;
    // The callback record is passed as a struct, so it is copied out of the recorded bytes before
    // its fields are compared.
    std::memcpy(&pictures, fakektplay::callsOf("KTPlayRegisterPictureCallback")[0].record.constData(), sizeof pictures);
    QVERIFY(pictures.Callback == frameCallback);
    QCOMPARE(pictures.User, static_cast<void *>(&preview.device.received));
    // The request offers one frame callback, so the second slot has to stay null and not hold
    // leftover bytes.
    QVERIFY(!pictures.SecondCallback);
}

void tst_OnvifAdapterPreview::failedOpenLeavesNothing_data()
{
    QTest::addColumn<bool>("playInstanceFails");
    QTest::addColumn<bool>("streamRefused");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("streamStarts");
    // The number of stream starts shows how far the open got. It is 0 without a play instance, so
    // that instance is created before the stream is asked for; a refused stream counts 1, and a
    // request that does not parse never reaches the library.
    QTest::newRow("no play instance") << true << false << QByteArray(R"({"channel": 0})") << 0;
    QTest::newRow("stream refused") << false << true << QByteArray(R"({"channel": 0})") << 1;
    QTest::newRow("request does not parse") << false << false << QByteArray(R"({"channel": )") << 0;
}

void tst_OnvifAdapterPreview::failedOpenLeavesNothing()
{
    QFETCH(bool, playInstanceFails);
    QFETCH(bool, streamRefused);
    QFETCH(QByteArray, request);
    QFETCH(int, streamStarts);
    fakektplay::setCreateFails(playInstanceFails);
    // For KTOnvifStartPreview a result of 0 means refusal. The Preview helper is not used here
    // because the open is expected to return null.
    if (streamRefused)
        fakezuziredi::setResult("KTOnvifStartPreview", 0);
    Device device;
    QCOMPARE(device.login(), 0);
    const PreviewOpenRecord record = previewRecord(device.connection, request.constData(), &device.received);
    QVERIFY(!onvifOpenPreview(&record));
    QCOMPARE(fakezuziredi::callsOf("KTOnvifStartPreview").size(), streamStarts);
    QVERIFY(fakezuziredi::livePreviews().isEmpty());
    // A null handle alone would not show that the half-built preview was also taken off the
    // connection's list, so the list is checked directly.
    QVERIFY(static_cast<adapter_connection *>(device.connection)->instances.empty());
    // Covers the case where the play instance was created before the stream was refused. If none
    // was created the loop has nothing to check and passes.
    for (KTPlayHandle play : fakektplay::instances())
        QVERIFY(fakektplay::isDestroyed(play));
}

void tst_OnvifAdapterPreview::framesReachThePlayInstanceUntilTheStop()
{
    Preview preview;
    QVERIFY(preview.handle);
    const QByteArray frame("ZMF1 frame bytes");
    // The same frame is delivered twice to show that repeated frames are passed on and not
    // dropped; the bytes must arrive unchanged.
    fakezuziredi::deliverFrame(preview.stream, frame);
    fakezuziredi::deliverFrame(preview.stream, frame);
    QCOMPARE(fakektplay::frameCount(preview.play), 2);
    QCOMPARE(fakektplay::callsOf("KTPlayInputNetFrame")[0].record, frame);
    preview.close();
    QVERIFY(fakezuziredi::livePreviews().isEmpty());
    QVERIFY(fakektplay::isDestroyed(preview.play));
    // The play instance was stopped, then destroyed.
    const QByteArrayList names = fakektplay::functionNames();
    QCOMPARE(names.mid(names.size() - 2), (QByteArrayList{"KTPlayStopPlay", "KTPlayDestroyPlayInstance"}));
    // The stop call takes the login handle and then the stream number that the start returned.
    QCOMPARE(fakezuziredi::callsOf("KTOnvifStopPreview")[0].values,
             (QVector<int64_t>{int64_t(preview.device.handle), preview.stream}));
    // Late deliveries after the stop must go nowhere. The frame count, taken over all play
    // instances, stays at 2, and the 202 that would give "open stream success" on an open preview
    // leaves no status.
    fakezuziredi::deliverFrame(preview.stream, frame);
    fakezuziredi::deliverPreviewStatus(preview.stream, 202);
    QCOMPARE(fakektplay::callsOf("KTPlayInputNetFrame").size(), 2);
    QVERIFY(preview.device.received.statuses().isEmpty());
}

void tst_OnvifAdapterPreview::statusTexts_data()
{
    // The texts are compared whole and letter by letter with what the adapter reports, so changing
    // one means changing both sides.
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("201") << 201 << "start open stream";
    QTest::newRow("202") << 202 << "open stream success";
    QTest::newRow("203") << 203 << "open stream failed";
    QTest::newRow("204") << 204 << "preivew closed";
    QTest::newRow("208") << 208 << "max preivew number";
    QTest::newRow("209") << 209 << "network frame arrieved";
    QTest::newRow("306") << 306 << "device playback";
    QTest::newRow("308") << 308 << "not enough bandwidth";
    QTest::newRow("309") << 309 << "no authority";
    QTest::newRow("323") << 323 << "preview active failed";
    // An empty text in a row means that no status is reported at all, not that an empty one is.
    QTest::newRow("205 has none") << 205 << QString();
    QTest::newRow("101 has none") << 101 << QString();
}

void tst_OnvifAdapterPreview::statusTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    Preview preview;
    QVERIFY(preview.handle);
    fakezuziredi::deliverPreviewStatus(preview.stream, code);
    // Comparing the whole list also proves that one code produces one status, and that opening the
    // preview added none of its own.
    QCOMPARE(preview.device.received.statuses(), text.isEmpty() ? QStringList() : QStringList{text});
}

void tst_OnvifAdapterPreview::switchToTheSameStream()
{
    Preview preview;
    QVERIFY(preview.handle);
    // Adding the call counts of both fakes gives one number that changes as soon as either library
    // is touched. It must be read after the open, which makes calls itself.
    const int callsBefore = fakektplay::calls().size() + fakezuziredi::calls().size();
    QCOMPARE(preview.instance()->start_stream(R"({"stream type": "main stream"})"), 0);
    // An unknown type text counts as the main stream here too. That stream is already running, so
    // the switch answers 0 and does nothing.
    QCOMPARE(preview.instance()->start_stream(R"({"stream type": "anything"})"), 0);
    QCOMPARE(fakektplay::calls().size() + fakezuziredi::calls().size(), callsBefore);
    // -3 is the answer for a request that does not parse; the recording, capture, snapshot and PTZ
    // tests expect the same code.
    QCOMPARE(preview.instance()->start_stream(R"({"stream type": )"), -3);
}

void tst_OnvifAdapterPreview::switchKeepsCallbacks()
{
    Preview preview;
    QVERIFY(preview.handle);
    // The sound is opened before the switch so that there is a state to carry over; the call list
    // below must then end with KTPlayOpenSound.
    QCOMPARE(preview.instance()->open_sound(), 0);
    QCOMPARE(preview.instance()->start_stream(R"({"stream type": "sub stream"})"), 0);
    const KTPlayHandle next = fakektplay::lastInstance();
    QVERIFY(next != preview.play);
    QVERIFY(fakektplay::isDestroyed(preview.play));
    QCOMPARE(fakezuziredi::callsOf("KTOnvifStopPreview").size(), 1);
    QCOMPARE(int(lastStreamInfo().streamType), 1);
    // The switch request names only a stream type, so channel 1 has to come from the original open
    // request.
    QCOMPARE(lastStreamInfo().channel, 1u);
    // The new play instance has the window, the draw and picture callbacks,
    // and the sound the old one had.
    QCOMPARE(playCallsOf(next),
             (QByteArrayList{"KTPlaySetPlayWndEx", "KTPlaySetCushionRange", "KTPlayRegisterSdkwrapperDrawCallback",
                             "KTPlayRegisterPictureCallback", "KTPlayStartPlay", "KTPlayOpenSound"}));
    // Statuses of the new stream still reach the live cell, frames the new
    // play instance.
    const int32_t stream = fakezuziredi::lastPreview();
    // The new stream has its own number, and deliveries have to use it; preview.stream still holds
    // the number of the stopped one.
    QVERIFY(stream != preview.stream);
    fakezuziredi::deliverPreviewStatus(stream, 202);
    fakezuziredi::deliverFrame(stream, "frame");
    QCOMPARE(preview.device.received.statuses(), QStringList{"open stream success"});
    QCOMPARE(fakektplay::frameCount(next), 1);
    // A switch whose stream the library refuses leaves the preview stopped.
    fakezuziredi::setResult("KTOnvifStartPreview", 0);
    // The old stream is not restored after a refusal. The switch answers -1, and the sound call
    // that follows fails because no preview is playing.
    QCOMPARE(preview.instance()->start_stream(R"({"stream type": "main stream"})"), -1);
    QCOMPARE(preview.instance()->open_sound(), -1);
}

void tst_OnvifAdapterPreview::sound()
{
    Preview preview;
    QVERIFY(preview.handle);
    // Closing sound that was never opened succeeds without a library call; the zero count of
    // KTPlayCloseSound further down confirms it.
    QCOMPARE(preview.instance()->close_sound(), 0);
    QCOMPARE(preview.instance()->open_sound(), 0);
    // The second open also answers 0, but the instance remembers that sound is on, so the library
    // is asked once in total.
    QCOMPARE(preview.instance()->open_sound(), 0);
    QCOMPARE(fakektplay::callsOf("KTPlayOpenSound").size(), 1);
    QCOMPARE(fakektplay::callsOf("KTPlayCloseSound").size(), 0);
    QCOMPARE(preview.instance()->close_sound(), 0);
    QCOMPARE(fakektplay::callsOf("KTPlayCloseSound").size(), 1);
    // The sound has just been closed, so this open does reach the library and its failure comes
    // back as -1.
    fakektplay::setResult("KTPlayOpenSound", -1);
    QCOMPARE(preview.instance()->open_sound(), -1);
    QCOMPARE(preview.instance()->stop(), 0);
    QCOMPARE(preview.instance()->open_sound(), -1);
    // Closing sound on a stopped preview answers -1, unlike the close on a running but silent one
    // at the start of the test, which answers 0.
    QCOMPARE(preview.instance()->close_sound(), -1);
}

void tst_OnvifAdapterPreview::recording()
{
    Preview preview;
    QVERIFY(preview.handle);
    auto *instance = preview.instance();
    QCOMPARE(instance->stop_record(), -1);
    QCOMPARE(instance->start_record(R"({"file name": )"), -3);
    QCOMPARE(instance->start_record(R"({"file name": "/tmp/a.rec", "picture name": "/tmp/a.jpg",
                                        "max single file size": 64})"),
             0);
    // A second start while recording is refused before the library is called, so the count of
    // starts stays at 1 and the first recording goes on.
    QCOMPARE(instance->start_record(R"({"file name": "/tmp/b.rec"})"), -1);
    const auto starts = fakektplay::callsOf("KTPlayStartlocalrecordFileEx");
    QCOMPARE(starts.size(), 1);
    QCOMPARE(starts[0].texts, (QByteArrayList{"/tmp/a.rec", "/tmp/a.jpg"}));
    int32_t maxSize = 0;
    // The size is read as four bytes at offset 16. The zero check starts right behind it at 20 and
    // must match 260 bytes exactly, so the whole record is 280 bytes long.
    std::memcpy(&maxSize, starts[0].record.constData() + 16, 4);
    QCOMPARE(maxSize, 64);
    QCOMPARE(starts[0].record.mid(20), QByteArray(260, '\0'));
    fakektplay::setRecordTimes(1000, 2000);
    int64_t first = 0;
    int64_t last = 0;
    // The stop_record that returns the two times is called on onvif_preview, so the handle is cast
    // down through onvif_base_instance, the type close() also starts from.
    auto *onvifPreview = static_cast<onvif_preview *>(static_cast<onvif_base_instance *>(preview.handle));
    QCOMPARE(onvifPreview->stop_record(&first, &last), 0);
    QCOMPARE(first, int64_t(1000));
    QCOMPARE(last, int64_t(2000));
    // Recording has already ended, so this stop answers -1. The library saw one stop in total:
    // neither this call nor the one before any start got through.
    QCOMPARE(instance->stop_record(), -1);
    QCOMPARE(fakektplay::callsOf("KTPlayStoplocalrecord").size(), 1);
    // A start that the library refuses must not leave the preview marked as recording; the stop
    // after it therefore still answers -1.
    fakektplay::setResult("KTPlayStartlocalrecordFileEx", -1);
    QCOMPARE(instance->start_record(R"({"file name": "/tmp/c.rec"})"), -1);
    QCOMPARE(instance->stop_record(), -1);
}

void tst_OnvifAdapterPreview::capture()
{
    Preview preview;
    QVERIFY(preview.handle);
    QCOMPARE(preview.instance()->capture_picture(R"({"picture name": "/tmp/cell.jpg"})"), 0);
    QCOMPARE(fakektplay::callsOf("KTPlayCapturePicture")[0].texts, QByteArrayList{"/tmp/cell.jpg"});
    QCOMPARE(preview.instance()->capture_picture("not json"), -3);
    // For this play function a result of 1 is a failure. The ONVIF calls in these tests go the
    // other way, with 0 as the refusal.
    fakektplay::setResult("KTPlayCapturePicture", 1);
    QCOMPARE(preview.instance()->capture_picture(R"({"picture name": "/tmp/cell.jpg"})"), -1);
}

void tst_OnvifAdapterPreview::viewArea_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QVector<float>>("area");
    QTest::addColumn<QVector<int>>("expected");   // left, right, top, bottom; empty: no call
    // Margins are fractions of the picture size, and the call takes edges: left 0.25 * 1920 = 480,
    // right 1920 - 480 = 1440, top 0.25 * 1080 = 270, bottom 1080 - 270 = 810.
    QTest::newRow("quarter margins") << 1920 << 1080 << QVector<float>{0.25f, 0.25f, 0.25f, 0.25f}
                                     << QVector<int>{480, 1440, 270, 810};
    QTest::newRow("whole picture") << 640 << 360 << QVector<float>{0, 0, 0, 0} << QVector<int>{0, 640, 0, 360};
    // Unequal margins show the input order: left, top, right, bottom. On 1000 x 1000 the left edge
    // is 333.3, cut to 333, the top 100, the right 1000 - 0.1 = 999.9, cut to 999, and the bottom
    // 1000 - 999.9 = 0.1, cut to 0.
    QTest::newRow("truncated toward zero") << 1000 << 1000 << QVector<float>{0.3333f, 0.1f, 0.0001f, 0.9999f}
                                           << QVector<int>{333, 999, 100, 0};
    // Without both picture dimensions no edges can be worked out. The request is then skipped but
    // still answers 0, the same result as a real adjustment.
    QTest::newRow("size not known") << 0 << 1080 << QVector<float>{0.25f, 0.25f, 0.25f, 0.25f} << QVector<int>{};
    QTest::newRow("height not known") << 1920 << 0 << QVector<float>{0.25f, 0.25f, 0.25f, 0.25f} << QVector<int>{};
}

void tst_OnvifAdapterPreview::viewArea()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QVector<float>, area);
    QFETCH(QVector<int>, expected);
    Preview preview;
    QVERIFY(preview.handle);
    // The size is set after the open and before set_view_area, which has to read it at the time of
    // the call.
    fakektplay::setPictureSize(width, height);
    const ViewArea view{area[0], area[1], area[2], area[3]};
    QCOMPARE(preview.instance()->set_view_area(&view), 0);
    const auto calls = fakektplay::callsOf("KTPlayAdjustViewArea");
    if (expected.isEmpty()) {
        QVERIFY(calls.isEmpty());
        return;
    }
    QCOMPARE(calls.size(), 1);
    // The library takes left, right, top, bottom, while the area lists left, top, right, bottom;
    // the expected values follow the library.
    QCOMPARE((QVector<int>{int(calls[0].value1), int(calls[0].value2), int(calls[0].value3), int(calls[0].value4)}),
             expected);
}

void tst_OnvifAdapterPreview::drawing()
{
    Preview preview;
    QVERIFY(preview.handle);
    const float shape[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    WrapperDrawColor colour{};
    const float rgb[3] = {1.0f, 0.5f, 0.0f};
    // Three floats fill the first 12 bytes of the colour, and the check below compares just those
    // 12.
    std::memcpy(colour.bytes, rgb, sizeof rgb);
    QCOMPARE(preview.instance()->set_draw_color(&colour, shape), 0);
    QCOMPARE(preview.instance()->draw_rect(shape, 3), 0);
    const auto colours = fakektplay::callsOf("KTPlaySetColor");
    QCOMPARE(colours.size(), 1);
    QCOMPARE(colours[0].record, QByteArray(reinterpret_cast<const char *>(rgb), 12));
    // The fake stores the shape as raw bytes in texts, four floats or 16 bytes. The length is
    // given explicitly because float data can contain zero bytes.
    QCOMPARE(colours[0].texts[0], QByteArray(reinterpret_cast<const char *>(shape), 16));
    QCOMPARE(fakektplay::callsOf("KTPlayDrawRect").size(), 1);
    preview.instance()->stop();
    // Drawing on a stopped preview still answers 0, unlike the sound calls, which answer -1. The
    // unchanged counts show that nothing was passed to the library.
    QCOMPARE(preview.instance()->set_draw_color(&colour, shape), 0);
    QCOMPARE(preview.instance()->draw_rect(shape, 3), 0);
    QCOMPARE(fakektplay::callsOf("KTPlaySetColor").size(), 1);
    QCOMPARE(fakektplay::callsOf("KTPlayDrawRect").size(), 1);
}

void tst_OnvifAdapterPreview::logoutEndsPreviews()
{
    Preview preview;
    QVERIFY(preview.handle);
    // The logout ends the preview without a close() first. preview.handle keeps its old pointer
    // value, so nothing after this line may use it.
    QCOMPARE(onvifLogout(preview.device.connection), 0);
    QVERIFY(fakezuziredi::livePreviews().isEmpty());
    QVERIFY(fakektplay::isDestroyed(preview.play));
    QVERIFY(static_cast<adapter_connection *>(preview.device.connection)->instances.empty());
    // The streams went before the connection.
    const QByteArrayList names = fakezuziredi::functionNames();
    // indexOf gives the first position of a name, or -1 if it is absent, so a logout that never
    // stopped the connection fails here too.
    QVERIFY(names.indexOf("KTOnvifStopPreview") < names.indexOf("KTOnvifConnectionStop"));
}

void tst_OnvifAdapterPreview::deviceSnapshot_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<int64_t>("libraryAnswer");   // -1: its default
    QTest::addColumn<int>("expected");
    QTest::addColumn<QByteArray>("fileName");
    // The name field holds 260 bytes, from offset 16 up to the format at 276. A name of 300
    // characters is cut to 259 so that the final zero still fits.
    const QByteArray longName(300, 'p');
    QTest::newRow("taken") << QByteArray(R"({"channel": 1, "picture name": "/tmp/snap.jpg"})") << true << int64_t(-1)
                           << 0 << QByteArray("/tmp/snap.jpg");
    QTest::newRow("300 characters") << QByteArray(R"({"channel": 0, "picture name": ")" + longName + "\"}") << true
                                    << int64_t(-1) << 0 << QByteArray(259, 'p');
    // A refused snapshot was still sent, so this row keeps its file name and the record is
    // checked. An empty name, as in the next two rows, means that no call is expected.
    QTest::newRow("refused") << QByteArray(R"({"channel": 0, "picture name": "/tmp/snap.jpg"})") << true << int64_t(0)
                             << -1 << QByteArray("/tmp/snap.jpg");
    QTest::newRow("not logged in") << QByteArray(R"({"channel": 0, "picture name": "/tmp/snap.jpg"})") << false
                                   << int64_t(-1) << -13 << QByteArray();
    QTest::newRow("does not parse") << QByteArray(R"({"channel": )") << true << int64_t(-1) << -3 << QByteArray();
}

void tst_OnvifAdapterPreview::deviceSnapshot()
{
    QFETCH(QByteArray, request);
    QFETCH(bool, loggedIn);
    QFETCH(int64_t, libraryAnswer);
    QFETCH(int, expected);
    QFETCH(QByteArray, fileName);
    // The forced answer is set only for 0 and above, so -1 leaves the fake's own result in place.
    if (libraryAnswer >= 0)
        fakezuziredi::setResult("KTOnvifAsyncCapture", libraryAnswer);
    Device device;
    if (loggedIn)
        QCOMPARE(device.login(), 0);
    QCOMPARE(onvifCapturePicture(device.connection, request.constData()), expected);
    const auto captures = fakezuziredi::callsOf("KTOnvifAsyncCapture");
    if (fileName.isEmpty()) {
        QVERIFY(captures.isEmpty());
        return;
    }
    QCOMPARE(captures.size(), 1);
    QCOMPARE(captures[0].values[0], int64_t(device.handle));
    const QByteArray &info = captures[0].record;
    QCOMPARE(info.size(), 288);
    // The added zero byte makes this check the terminator as well, which is what proves the cut in
    // the 300 character row.
    QCOMPARE(info.mid(16, fileName.size() + 1), fileName + '\0');
    int32_t format = 0;
    std::memcpy(&format, info.constData() + 276, 4);
    QCOMPARE(format, 8);
    QCOMPARE(info.mid(4, 12), QByteArray(12, '\0'));
    // Bytes 4 to 15 and the last 8 of the 288 must be zero, so no stray memory content reaches the
    // library.
    QCOMPARE(info.mid(280), QByteArray(8, '\0'));
}

void tst_OnvifAdapterPreview::ptz_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("command");              // 0: nothing sent
    QTest::addColumn<QVector<int>>("param");       // channel, stop or preset, speed, time, cruise speed
    // Start and stop use the same command number, 11 for zoom in. The flag decides the second
    // value: 0 for start and 1 for stop, with the speed sent in both cases.
    QTest::newRow("zoom in start") << QByteArray(R"({"ptz type": "normal", "operation": "zoom in", "flag": "start",
                                                    "channel": 0, "speed": 5})")
                                   << 0 << 11 << QVector<int>{0, 0, 5, 0, 0};
    QTest::newRow("zoom in stop") << QByteArray(R"({"ptz type": "normal", "operation": "zoom in", "flag": "stop",
                                                   "channel": 0, "speed": 5})")
                                  << 0 << 11 << QVector<int>{0, 1, 5, 0, 0};
    // Without a flag the command counts as a start, so the second value is 0. A missing speed, as
    // in the next row, is sent as 0.
    QTest::newRow("up") << QByteArray(R"({"ptz type": "normal", "operation": "up", "channel": 2, "speed": 7})") << 0
                        << 1 << QVector<int>{2, 0, 7, 0, 0};
    QTest::newRow("down right") << QByteArray(R"({"ptz type": "normal", "operation": "down right", "channel": 0})")
                                << 0 << 8 << QVector<int>{0, 0, 0, 0, 0};
    QTest::newRow("focus far") << QByteArray(R"({"ptz type": "normal", "operation": "focus far", "channel": 0})")
                               << 0 << 14 << QVector<int>{0, 0, 0, 0, 0};
    // Preset indexes count from 0 in the request and from 1 in the library: index 0 is sent as 1,
    // 4 as 5 and 2 as 3. The value takes the place that holds the stop flag in normal commands.
    QTest::newRow("preset call index 0 channel 1")
        << QByteArray(R"({"ptz type": "preset", "operation": "call", "index": 0, "channel": 1})") << 0 << 93
        << QVector<int>{1, 1, 0, 0, 0};
    QTest::newRow("preset set") << QByteArray(R"({"ptz type": "preset", "operation": "set", "index": 4, "channel": 0})")
                                << 0 << 91 << QVector<int>{0, 5, 0, 0, 0};
    QTest::newRow("preset clear") << QByteArray(R"({"ptz type": "preset", "operation": "clear", "index": 2,
                                                   "channel": 0})")
                                  << 0 << 92 << QVector<int>{0, 3, 0, 0, 0};
    // A cruise needs no operation. The requested speed 3 goes to the fifth value, not the third,
    // which is 1 in this row; the time 9 goes to the fourth.
    QTest::newRow("cruise") << QByteArray(R"({"ptz type": "cruise", "flag": "stop", "channel": 0, "speed": 3,
                                             "time": 9})")
                            << 0 << 51 << QVector<int>{0, 1, 1, 9, 3};
    QTest::newRow("spin") << QByteArray(R"({"ptz type": "normal", "operation": "spin", "channel": 0})") << -12 << 0
                          << QVector<int>{};
    // The operation "up" is valid for the normal type, so the -12 here comes from the unknown type
    // alone.
    QTest::newRow("tour") << QByteArray(R"({"ptz type": "tour", "operation": "up", "channel": 0})") << -12 << 0
                          << QVector<int>{};
    QTest::newRow("unknown preset operation") << QByteArray(R"({"ptz type": "preset", "operation": "goto",
                                                               "channel": 0})")
                                              << -12 << 0 << QVector<int>{};
    // 2147483648 is one more than a signed 32-bit number can hold. It is refused with -12 and not
    // wrapped round to a negative channel.
    QTest::newRow("channel past 2^31") << QByteArray(R"({"ptz type": "normal", "operation": "up",
                                                        "channel": 2147483648})")
                                       << -12 << 0 << QVector<int>{};
    QTest::newRow("does not parse") << QByteArray(R"({"ptz type": )") << -3 << 0 << QVector<int>{};
}

void tst_OnvifAdapterPreview::ptz()
{
    QFETCH(QByteArray, request);
    QFETCH(int, expected);
    QFETCH(int, command);
    QFETCH(QVector<int>, param);
    Device device;
    QCOMPARE(device.login(), 0);
    QCOMPARE(onvifPtzControl(device.connection, request.constData()), expected);
    const auto calls = fakezuziredi::callsOf("KTOnvifPTZControl");
    // Rows that send nothing end here, so the refusal and logout checks below run only for
    // requests that are known to be valid.
    if (command == 0) {
        QVERIFY(calls.isEmpty());
        return;
    }
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].values, (QVector<int64_t>{int64_t(device.handle), command}));
    QCOMPARE(calls[0].record.size(), 44);
    // The record is 44 bytes, or 11 numbers of four bytes. The first five are compared with the
    // row and the other six must stay 0.
    QVector<int> sent(11);
    std::memcpy(sent.data(), calls[0].record.constData(), 44);
    QCOMPARE(sent.mid(0, 5), param);
    QCOMPARE(sent.mid(5), QVector<int>(6, 0));
    // A command the camera refuses answers -1; without a login none is sent.
    fakezuziredi::setResult("KTOnvifPTZControl", 0);
    QCOMPARE(onvifPtzControl(device.connection, request.constData()), -1);
    QCOMPARE(onvifLogout(device.connection), 0);
    // Without a login a PTZ command answers -12, the code also used for unknown operations,
    // whereas a snapshot answers -13.
    QCOMPARE(onvifPtzControl(device.connection, request.constData()), -12);
}

// Runs the tests with a QCoreApplication and no GUI, which is enough because the window is just an
// address and the play library is a fake.
QTEST_GUILESS_MAIN(tst_OnvifAdapterPreview)
#include "tst_onvifadapterpreview.moc"
