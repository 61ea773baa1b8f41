/*
 * Measures what it costs the client to show live pictures on the heat-map page of the AI set-up
 * tab. run() starts a simulated recorder, logs a session in, opens the page and times two windows
 * of equal length, the first with the pictures alone and the second while a rule corner is
 * dragged. It then collects JPEGs of the same stream and decodes them without the client's
 * machinery, which gives the base for the ratio. A separate bare decoding of the coded stream
 * gives the figure to set beside the whole client's CPU. runMain() wraps this, prints the figures
 * and writes them as JSON if a file is named.
 */
#include "aisetuppicturebench.h"

#include "benchheartbeat.h"
#include "gridphases.h"

#include "ai/aidevicelist.h"
#include "ai/rules/ktsetuphmwidget.h"
#include "ai/rules/rulecanvas.h"
#include "ai/setup/ktsetupwidget.h"
#include "ai/setup/ktsetupwidget_form.h"
#include "app/devicesessionservices.h"
#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "core/languagetable.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/waitingdialog.h"

#include <support/basequeries.h>
#include <support/devsimprocess.h>
#include <tools/devsim/media/mediagopcache.h>
#include <tools/devsim/media/mediasource.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <vector>

namespace AiSetupPictureBench {

namespace {

const char kPassword[] = "bench-setup";
// The recorder's description, the session and the MediaSource of the bare decoding all use this
// name, so that they mean the same stream.
const char kDeviceName[] = "AI set-up recorder";
// The interval is subtracted again from the heartbeat's result, so the reported stall is pure
// lateness.
constexpr int kHeartbeatMs = 5;
constexpr int kWaitMs = 60000;
// 25 steps a second; the 50 steps of one drag cycle take 2 s.
constexpr int kDragStepMs = 40;

// The one description of the sub stream. recorder() builds the simulated device from it and run()
// looks up the coded stream with it, so a change here reaches both sides of the comparison.
MediaEncoding subEncoding()
{
    MediaEncoding encoding;
    encoding.codec = QStringLiteral("h264");
    encoding.width = 640;
    encoding.height = 360;
    encoding.bitRate = 512000;
    encoding.framesPerSecond = 25;
    encoding.loopSeconds = 2;
    return encoding;
}

// The device description for devsim: one channel, two streams, one user and the AI menu. After
// login run() gives up unless the session has an AI menu and face support, so those entries cannot
// be dropped.
QJsonObject recorder()
{
    const MediaEncoding sub = subEncoding();
    const QJsonObject media{
        {"main", QJsonObject{{"codec", "h264"}, {"width", 320}, {"height", 180}, {"bitrate", 256000}}},
        {"sub", QJsonObject{{"codec", sub.codec}, {"width", sub.width}, {"height", sub.height}, {"bitrate", sub.bitRate}}},
        {"fps", sub.framesPerSecond},
        {"loop_seconds", sub.loopSeconds}};
    QJsonArray pages;
    for (const char *key : {"chn_ai_fd", "chn_heat_map"})
        pages.append(QJsonObject{{"page", key}});
    // The heat-map rule of channel 1 covers most of the picture: its first
    // corner is the one the operator drags.
    const QJsonObject rect{{"x1", 100}, {"y1", 150}, {"x2", 900}, {"y2", 150},
                           {"x3", 900}, {"y3", 850}, {"x4", 100}, {"y4", 850}};
    const QJsonObject setup{
        {"HeatMap", QJsonObject{{"get", QJsonObject{{"CH1", QJsonObject{
                                                             {"switch", true},
                                                             {"rule_info", QJsonObject{{"rule_number1",
                                                                                        QJsonObject{{"rule_rect", rect}}}}}}}}}}}};
    return QJsonObject{
        {"id", "rec"},
        {"name", kDeviceName},
        {"class", "nvr"},
        {"channels", 1},
        {"media", media},
        {"device_info", QJsonObject{{"support_face_config", true}}},
        {"device_pages", QJsonArray{QJsonObject{{"title", "AI"},
                                                {"sub", QJsonArray{QJsonObject{{"title", "Setup"}, {"pages", pages}}}}}}},
        {"ai_setup", setup},
        {"users", QJsonArray{DevsimProcess::user("admin", kPassword)}}};
}

// CPU time of the calling thread alone: time asleep in the event loop and work done on other
// threads do not count. Just differences between two calls on the same thread are meaningful.
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Pictures of a live stream, copied as the device layer hands them over.
struct PictureCollector
{
    // Guards pictures, which the stream callback fills while count() polls it from the waiting
    // thread.
    std::mutex mutex;
    std::vector<QByteArray> pictures;
    // Set before the stream is opened and not changed afterwards.
    size_t wanted = 0;

    static void onPicture(const uint8_t *data, int32_t length, int64_t, void *context)
    {
        if (data == nullptr || length <= 0)
            return;
        // The context is not the collector itself: the collector is the user pointer of the
        // registered context, as set in collectPictures().
        withStreamContext(context, [data, length](DevCallbackContext *registered) {
            auto *self = static_cast<PictureCollector *>(registered->user);
            // The bytes are copied into a QByteArray, since the buffer belongs to the caller. Once
            // the wanted number is reached, further pictures are dropped.
            std::lock_guard<std::mutex> lock(self->mutex);
            if (self->pictures.size() < self->wanted)
                self->pictures.emplace_back(reinterpret_cast<const char *>(data), length);
        });
    }
    size_t count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return pictures.size();
    }
};

// JPEGs of channel 1's sub stream through the same callback the tab uses.
bool collectPictures(DeviceIteminfo *session, size_t wanted, std::vector<QByteArray> *out)
{
    PictureCollector collector;
    collector.wanted = wanted;
    QObject receiver;
    // Kept in a named variable because the request stores just a pointer to its text, which must
    // stay valid during openPreview().
    const QByteArray options = R"({"channel":0,"stream type":"sub stream","auto connect":true})";
    StreamOpenRequest request;
    request.receiver = &receiver;
    request.user = &collector;
    request.options = options.constData();
    request.frameCallback = &PictureCollector::onPicture;
    void *handle = session->m_conn->openPreview(&request);
    if (handle == nullptr)
        return false;
    const bool complete = QTest::qWaitFor([&] { return collector.count() >= wanted; }, kWaitMs);
    // Closed before the pictures are moved out, because the move takes no lock. After a timeout
    // the pictures received so far are still handed over, with false as the result.
    session->m_conn->closePreview(handle);
    *out = std::move(collector.pictures);
    return complete;
}

// Bare decoding and scaling of count pictures, cycling through the JPEGs.
double bareDecodeSeconds(const std::vector<QByteArray> &jpegs, int count)
{
    // A picture that fails to decode is skipped, and the whole run then returns -1, so that
    // missing work cannot pass for speed. With 60 pictures and 50 JPEGs, the last ten passes use
    // the first ten again. The list must not be empty, as its size is the divisor.
    const double start = threadCpuSeconds();
    int decoded = 0;
    for (int i = 0; i < count; ++i) {
        QImage image;
        if (!image.loadFromData(jpegs.at(size_t(i) % jpegs.size())))
            continue;
        const QImage scaled = image.scaled(320, 240, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // The page is handed a QPixmap, so the conversion belongs to the bare cost too.
        const QPixmap pixmap = QPixmap::fromImage(scaled);
        decoded += pixmap.isNull() ? 0 : 1;
    }
    return decoded == count ? threadCpuSeconds() - start : -1;
}

// Runs the event loop for ms as the client's does: asleep until an event or
// a timer is due (QTest::qWait wakes every 10 ms on its own).
void runEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Delivers the event synchronously: the page has handled it when this returns, and that work falls
// in the GUI thread's time. The buttons argument is the state after the event, hence none on
// release.
void sendMouse(QWidget *target, QEvent::Type type, const QPoint &pos, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, target->mapToGlobal(pos), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

// An early return carries its reason in the error field, which runMain() checks before it uses any
// figure. The order of the locals matters: the session is destroyed before the simulated recorder,
// and the temporary folder with the databases goes last.
Figures run(const Options &options)
{
    Figures f;
    QTemporaryDir dir;
    registerSqlCipherDriver();
    for (const char *name : {"base", "Local", "Alarm"}) {
        if (!BaseQueries::startFromTemplate(QLatin1String(name), dir.filePath(QLatin1String(name) + QStringLiteral(".db")))) {
            f.error = QStringLiteral("the database templates did not open");
            return f;
        }
    }
    QDir().mkpath(LocalConfig::instance()->faceCacheDir);
    deviceLoginMode = 0;
    DeviceSessionServices::install();

    DevsimProcess devsim;
    // The same cache folder is read again by loadStream() near the end.
    devsim.setExtraArguments({QStringLiteral("--preencode"), QStringLiteral("--media-cache"), options.mediaCache});
    if (!devsim.start(QJsonObject{{"devices", QJsonArray{recorder()}}}, 600000)) {
        f.error = QStringLiteral("devsim: ") + devsim.errorText();
        return f;
    }
    auto session = std::make_unique<DeviceIteminfo>(true, nullptr);
    session->ID = 55;
    session->Name = QLatin1String(kDeviceName);
    session->ChannelNum = 1;
    session->Address = QStringLiteral("127.0.0.1");
    // "rec" is the id given in recorder().
    session->Port = static_cast<quint16>(devsim.devicePort(QStringLiteral("rec")));
    session->User = QStringLiteral("admin");
    session->Password = QString::fromLatin1(kPassword);
    session->login(0, 1, QString());
    DeviceIteminfo *dev = session.get();
    if (!QTest::qWaitFor([dev] { return dev->m_LoginStatus == 1 && !dev->m_AiMenu.isEmpty(); }, kWaitMs)
        || dev->m_IsHttps != 0 || !dev->SupportFaceOP || dev->m_conn == nullptr) {
        f.error = QStringLiteral("the recorder's login (HTTP side) did not come up");
        return f;
    }
    AiDeviceList::setDeviceSource([dev] { return QList<DeviceIteminfo *>{dev}; });

    const double streamSeconds = options.seconds;
    {
        // The tab lives in this block alone, so it is gone before the device source is cleared and
        // the JPEGs are collected.
        ktSetupWidget tab;
        tab.setNoticeSink([](const QString &) {});
        int pictures = 0;
        ktSetupWidget::PageOps heatMap = tab.pageOps(ktSetupWidget::FuncHM);
        // The page's own function is copied before it is replaced; the wrapper counts a picture
        // and passes it on, so the page still does its full work.
        const auto show = heatMap.setPicture;
        heatMap.setPicture = [&pictures, show](const QPixmap &picture) {
            ++pictures;
            show(picture);
        };
        tab.setPageOps(ktSetupWidget::FuncHM, heatMap);
        tab.resize(942, 693);
        tab.show();
        tab.OnSingleClicked(tab.form().m_pListGroup->item(0));
        if (!QTest::qWaitFor([&] { return tab.waitDialog() == nullptr; }, kWaitMs)) {
            f.error = QStringLiteral("the face-detection page did not load");
            return f;
        }
        tab.btnHMapClicked();
        if (!QTest::qWaitFor([&] { return tab.waitDialog() == nullptr && !tab.isPageLoading(); }, kWaitMs)) {
            f.error = QStringLiteral("the heat-map page did not load");
            return f;
        }
        // A stream is opened by hand just when loading the page has not already opened one.
        if (tab.streamHandle() == nullptr)
            tab.channelChangeSlot(QStringLiteral("CH1"));
        // Waiting for a first picture keeps the stream's start-up out of the timed window.
        if (!QTest::qWaitFor([&] { return pictures > 0; }, kWaitMs)) {
            f.error = QStringLiteral("no live picture reached the heat-map page");
            return f;
        }

        // The operator drags the rule's first corner back and forth.
        ktSetupHMWidget *page = tab.form().heatMapWidget;
        const RuleFrame frame{1000, 1000, QSize(320, 240)};
        // The same point as x1, y1 of the rule in recorder(); change them together. At plain
        // scaling from 1000 units to 320 x 240 it is 32, 36 within the picture.
        const QPoint corner = page->canvas().pictureOrigin + frame.toPicture(QPoint(100, 150));
        int step = 0;
        QTimer drag;
        drag.setInterval(kDragStepMs);
        QObject::connect(&drag, &QTimer::timeout, page, [&] {
            // One cycle is a press, 48 moves and a release. The corner goes out to 25 px right and
            // 12 down at phase 25, then back; at phase 49 it is let go 1 px right of the start,
            // where the next press can find it again.
            const int phase = step % 50;
            const QPoint at = corner + QPoint(phase < 25 ? phase : 50 - phase, phase < 25 ? phase / 2 : (50 - phase) / 2);
            if (phase == 0)
                sendMouse(page, QEvent::MouseButtonPress, at, Qt::LeftButton);
            else if (phase == 49)
                sendMouse(page, QEvent::MouseButtonRelease, at, Qt::NoButton);
            else
                sendMouse(page, QEvent::MouseMove, at, Qt::LeftButton);
            ++step;
        });

        // The picture road alone: the GUI thread's CPU and the whole
        // client's over the window.
        const int picturesBefore = pictures;
        const double processBefore = gridphases::processCpuSeconds();
        const double guiBefore = threadCpuSeconds();
        runEventLoop(int(options.seconds * 1000));
        f.guiCpuSeconds = threadCpuSeconds() - guiBefore;
        // Milliseconds of CPU per second of stream: 0.6 s used over a 3 s window gives 200.
        f.clientCpuPerStreamSecondMs = (gridphases::processCpuSeconds() - processBefore) * 1000 / streamSeconds;
        f.pictures = pictures - picturesBefore;

        // Then as long again with the operator dragging, timed by a heartbeat.
        bench::Heartbeat heartbeat(kHeartbeatMs);
        heartbeat.start();
        drag.start();
        runEventLoop(int(options.seconds * 1000));
        drag.stop();
        // A result of 12 ms means 7 ms late; the maximum keeps a beat on time from giving a
        // negative figure.
        f.worstStallMs = std::max(0.0, heartbeat.stop() - kHeartbeatMs);
        f.drags = step;
        // The window may end in mid-drag: 3 s at 40 ms is about 75 steps, which stops at phase 25.
        // The release leaves the page without a held corner when the tab is destroyed.
        if (step % 50 != 0)
            sendMouse(page, QEvent::MouseButtonRelease, corner, Qt::NoButton);
    }
    // The source held a bare pointer to the session, which does not outlive this function.
    AiDeviceList::setDeviceSource({});
    if (f.pictures <= 0) {
        f.error = QStringLiteral("no pictures in the timed window");
        return f;
    }

    std::vector<QByteArray> jpegs;
    // At most 50 JPEGs are fetched; a longer window is covered by cycling through them.
    if (!collectPictures(dev, size_t(std::min(f.pictures, 50)), &jpegs) || jpegs.empty()) {
        f.error = QStringLiteral("the JPEGs of the stream could not be taken");
        return f;
    }
    // Once untimed, as the road's decoder warmed up before the window.
    bareDecodeSeconds(jpegs, int(jpegs.size()));
    f.bareCpuSeconds = bareDecodeSeconds(jpegs, f.pictures);
    // Catches the -1 of a failed decode and also keeps the division below from dividing by zero.
    if (f.bareCpuSeconds <= 0) {
        f.error = QStringLiteral("a JPEG of the stream did not decode");
        return f;
    }
    f.guiRatio = f.guiCpuSeconds / f.bareCpuSeconds;

    MediaSource source;
    source.deviceName = QLatin1String(kDeviceName);
    source.deviceIndex = 0;
    // Channels count from 1 here, while the preview options in collectPictures() say 0 for the
    // same channel.
    source.channel = 1;
    source.stream = 1;
    source.encoding = subEncoding();
    gridphases::CodedStream coded;
    QString error;
    // As many frames as the timed window had: 25 a second, so 75 for 3 s.
    if (!gridphases::loadStream(options.mediaCache, source, int(streamSeconds * 25), &coded, &error)) {
        f.error = error;
        return f;
    }
    const gridphases::PhaseResult bare = gridphases::bareLoop(coded, 1, QSize());
    f.bareDecodePerStreamSecondMs = bare.cpuSeconds * 1000 / streamSeconds;
    session->logout(false);
    return f;
}

// The units are part of the key names. drag_moves counts the drag's steps, presses and releases
// included.
QJsonObject toJson(const Options &options, const Figures &f)
{
    return QJsonObject{{"seconds", options.seconds},
                       {"pictures", f.pictures},
                       {"drag_moves", f.drags},
                       {"gui_cpu_s", f.guiCpuSeconds},
                       {"bare_decode_scale_cpu_s", f.bareCpuSeconds},
                       {"gui_ratio", f.guiRatio},
                       {"worst_stall_ms", f.worstStallMs},
                       {"client_cpu_ms_per_stream_s", f.clientCpuPerStreamSecondMs},
                       {"bare_libavcodec_ms_per_stream_s", f.bareDecodePerStreamSecondMs}};
}

// Returns 1 if the run failed or the JSON could not be written, otherwise 0. The goals are printed
// for the reader and are not enforced: a ratio above 1.5 still returns 0.
int runMain(bool smoke, const QString &json)
{
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // Qt has to know the pointer type before it can pass it through queued signals, so this comes
    // before any session exists.
    qRegisterMetaType<DeviceIteminfo *>();
    Options options;
    options.smoke = smoke;
    options.mediaCache = MediaGopCache::defaultDirectory();
    if (smoke)
        options.seconds = 3;
    const Figures f = run(options);
    if (!f.error.isEmpty()) {
        std::fprintf(stderr, "bench: %s\n", qPrintable(f.error));
        return 1;
    }
    std::printf("(i) AI set-up picture: the heat-map page of a devsim AI recorder with the live sub stream (640x360) "
                "of its channel for %d s (callback, 200 ms pace, decode, 320x240 scaling, repaint) while a corner "
                "is dragged, against bare QImage::loadFromData and the same scaling of as many JPEGs of the stream "
                "(goals: GUI thread ratio at most 1.5; no heartbeat late over 50 ms)\n",
                options.seconds);
    std::printf("  %d pictures, %d drag moves: GUI thread %.3f s CPU, bare %.3f s -> ratio %.2f; worst lateness of a "
                "%d ms heartbeat %.1f ms\n",
                f.pictures, f.drags, f.guiCpuSeconds, f.bareCpuSeconds, f.guiRatio, kHeartbeatMs, f.worstStallMs);
    std::printf("  whole client %.1f ms CPU per stream-second; bare libavcodec decoding of the same stream %.1f ms\n",
                f.clientCpuPerStreamSecondMs, f.bareDecodePerStreamSecondMs);
    if (json.isEmpty())
        return 0;
    QFile out(json);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(QJsonDocument(QJsonObject{{"ai_setup_picture", toJson(options, f)}}).toJson()) < 0) {
        std::fprintf(stderr, "bench: cannot write %s\n", qPrintable(json));
        return 1;
    }
    return 0;
}

} // namespace AiSetupPictureBench
