// GLib's headers name struct members "signals", which Qt defines as a
// keyword: they come first, and this file stays out of the unity build.
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>
#include <gst/rtsp-server/rtsp-server.h>

#include "onvifrtsp.h"

#include "../devsimlogging.h"
#include "../media/mediagopcache.h"
#include "../simdevice.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimer>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

constexpr char kViewerRole[] = "viewer";
constexpr char kRealm[] = "devsim-rtsp";
// How often a stream whose next GOP is still being coded looks again.
constexpr guint kGopRetryMs = 20;

// What the streams of one run share with the server. A stream waits for the
// cache while there is none yet; once the run stops it ends instead of
// reading a cache that may be gone with the simulator.
struct RunState
{
    std::mutex mutex;
    MediaGopCache *cache = nullptr; // null until the simulator hands it over
    bool stopped = false;
    GMainContext *context = nullptr; // the server thread's; retries wait there
};

// One mount point: the stream it serves.
struct Mount
{
    std::shared_ptr<RunState> state;
    MediaSource source;
};

// One client's stream: the loop read from a key frame on, frame by frame as
// appsrc asks, paced by the monotonic clock.
struct Feed
{
    std::shared_ptr<RunState> state;
    MediaSource source;
    GstAppSrc *appsrc = nullptr; // not owned: the feed dies with it
    std::mutex mutex;
    std::shared_ptr<const EncodedGop> gop;
    int gopIndex = -1;
    int loopFrame = 0;
    qint64 sent = 0;
    gint64 startUs = 0; // monotonic time of the first frame
    bool retryPending = false;
    bool ended = false;
};

void feedNext(Feed *feed);

gboolean retryFeed(gpointer data)
{
    auto *feed = static_cast<Feed *>(data);
    {
        std::lock_guard<std::mutex> lock(feed->mutex);
        feed->retryPending = false;
    }
    if (GST_STATE(feed->appsrc) != GST_STATE_NULL)
        feedNext(feed);
    return G_SOURCE_REMOVE;
}

void releaseRetry(gpointer data)
{
    gst_object_unref(static_cast<Feed *>(data)->appsrc);
}

// The GOP is still being coded: look again shortly, on the server thread.
// The retry holds the appsrc (and with it the feed) until it has run.
void retryLater(Feed *feed, GMainContext *context)
{
    if (feed->retryPending)
        return;
    feed->retryPending = true;
    gst_object_ref(feed->appsrc);
    GSource *timer = g_timeout_source_new(kGopRetryMs);
    g_source_set_callback(timer, retryFeed, feed, releaseRetry);
    g_source_attach(timer, context);
    g_source_unref(timer);
}

void releaseFrame(gpointer data)
{
    delete static_cast<QByteArray *>(data);
}

void feedNext(Feed *feed)
{
    std::unique_lock<std::mutex> lock(feed->mutex);
    if (feed->ended || feed->retryPending)
        return;
    const MediaEncoding &encoding = feed->source.encoding;
    const int framesPerGop = encoding.framesPerGop();
    const int gopIndex = feed->loopFrame / framesPerGop;
    if (gopIndex != feed->gopIndex) {
        std::lock_guard<std::mutex> run(feed->state->mutex);
        MediaGopCache *cache = feed->state->cache;
        if (feed->state->stopped) {
            feed->ended = true;
            gst_app_src_end_of_stream(feed->appsrc);
            return;
        }
        std::shared_ptr<const EncodedGop> coded = cache ? cache->gop(feed->source, gopIndex) : nullptr;
        if (!coded) {
            if (cache)
                cache->request(feed->source, gopIndex, true);
            retryLater(feed, feed->state->context);
            return;
        }
        if (coded->frames.size() != framesPerGop) {
            feed->ended = true;
            gst_app_src_end_of_stream(feed->appsrc);
            return;
        }
        feed->gop = coded;
        feed->gopIndex = gopIndex;
        // The GOP read next is coded meanwhile.
        cache->request(feed->source, (gopIndex + 1) % encoding.gopCount(), false);
    }
    const EncodedFrame &frame = feed->gop->frames.at(feed->loopFrame % framesPerGop);
    const int fps = qMax(1, encoding.framesPerSecond);
    const gint64 now = g_get_monotonic_time();
    if (feed->sent == 0)
        feed->startUs = now;
    // Frames behind their time (the first ones after a slow start) go at
    // once; a frame ahead of it waits, at most one frame time per call.
    const gint64 due = feed->startUs + feed->sent * G_USEC_PER_SEC / fps;
    if (due > now)
        g_usleep(gulong(qMin<gint64>(due - now, G_USEC_PER_SEC / fps)));

    auto *bytes = new QByteArray(frame.data);
    GstBuffer *buffer = gst_buffer_new_wrapped_full(GST_MEMORY_FLAG_READONLY, const_cast<char *>(bytes->constData()),
                                                    gsize(bytes->size()), 0, gsize(bytes->size()), bytes,
                                                    releaseFrame);
    GST_BUFFER_PTS(buffer) = GstClockTime(feed->sent) * GST_SECOND / GstClockTime(fps);
    GST_BUFFER_DTS(buffer) = GST_BUFFER_PTS(buffer);
    GST_BUFFER_DURATION(buffer) = GST_SECOND / GstClockTime(fps);
    if (!frame.key)
        GST_BUFFER_FLAG_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT);
    ++feed->sent;
    feed->loopFrame = (feed->loopFrame + 1) % encoding.loopFrames();
    if (gst_app_src_push_buffer(feed->appsrc, buffer) != GST_FLOW_OK)
        feed->ended = true;
}

void needData(GstAppSrc *, guint, gpointer data)
{
    feedNext(static_cast<Feed *>(data));
}

void destroyFeed(gpointer data, GClosure *)
{
    delete static_cast<Feed *>(data);
}

void destroyMount(gpointer data, GClosure *)
{
    delete static_cast<Mount *>(data);
}

// A client's media was made from the launch line: its appsrc gets the
// stream's caps and a feed that starts at the key frame of the loop's GOP
// under way now.
void configureMedia(GstRTSPMediaFactory *, GstRTSPMedia *media, gpointer data)
{
    const Mount *mount = static_cast<const Mount *>(data);
    GstElement *element = gst_rtsp_media_get_element(media);
    GstElement *source = gst_bin_get_by_name_recurse_up(GST_BIN(element), "src");
    gst_object_unref(element);
    if (!source)
        return;
    const MediaEncoding &encoding = mount->source.encoding;
    GstCaps *caps = gst_caps_new_simple(encoding.codecId() == devsim::CodecH265 ? "video/x-h265" : "video/x-h264",
                                        "stream-format", G_TYPE_STRING, "byte-stream", "alignment", G_TYPE_STRING,
                                        "au", "width", G_TYPE_INT, encoding.width, "height", G_TYPE_INT,
                                        encoding.height, "framerate", GST_TYPE_FRACTION,
                                        qMax(1, encoding.framesPerSecond), 1, nullptr);
    g_object_set(source, "caps", caps, "format", GST_FORMAT_TIME, "is-live", FALSE, "stream-type",
                 GST_APP_STREAM_TYPE_STREAM, nullptr);
    gst_caps_unref(caps);

    auto *feed = new Feed;
    feed->state = mount->state;
    feed->source = mount->source;
    feed->appsrc = GST_APP_SRC(source);
    const qint64 loopMs = qint64(encoding.loopSeconds) * 1000;
    const int now = int((QDateTime::currentMSecsSinceEpoch() % loopMs) * qMax(1, encoding.framesPerSecond) / 1000);
    feed->loopFrame = now - now % encoding.framesPerGop();
    g_signal_connect_data(source, "need-data", G_CALLBACK(needData), feed, destroyFeed, GConnectFlags(0));
    gst_object_unref(source);
}

GstRTSPFilterResult dropClient(GstRTSPServer *, GstRTSPClient *, gpointer)
{
    return GST_RTSP_FILTER_REMOVE;
}

} // namespace

struct OnvifRtspServer::Run
{
    std::shared_ptr<RunState> state = std::make_shared<RunState>();
    GMainContext *context = nullptr;
    std::atomic<bool> stopping{false};
    GstRTSPServer *server = nullptr;
    GSource *listener = nullptr;
    std::thread thread;

    ~Run()
    {
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            state->cache = nullptr;
            state->stopped = true;
        }
        if (listener) {
            g_source_destroy(listener);
            g_source_unref(listener);
        }
        if (server) {
            // Closes every client's connection; their media wind down on
            // gst-rtsp-server's own threads.
            GList *kept = gst_rtsp_server_client_filter(server, dropClient, nullptr);
            g_list_free_full(kept, g_object_unref);
        }
        if (thread.joinable()) {
            stopping = true;
            g_main_context_wakeup(context);
            thread.join();
        }
        if (server)
            g_object_unref(server);
        if (context)
            g_main_context_unref(context);
    }
};

OnvifRtspServer::OnvifRtspServer(SimDevice *device, QObject *parent)
    : QObject(parent)
    , m_device(device)
    , m_restart(new QTimer(this))
{
    m_restart->setSingleShot(true);
    connect(m_restart, &QTimer::timeout, this, &OnvifRtspServer::startLogged);
    // Listening before devsim names its ports. The device is made before the
    // simulator hands it the GOP cache: streams wait for it until the event
    // loop runs. The server stops before the cache goes with the simulator.
    startLogged();
    QTimer::singleShot(0, this, [this] {
        if (m_run) {
            std::lock_guard<std::mutex> lock(m_run->state->mutex);
            m_run->state->cache = m_device->mediaCache();
        }
    });
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &OnvifRtspServer::stop);
}

OnvifRtspServer::~OnvifRtspServer()
{
    stop();
}

void OnvifRtspServer::startLogged()
{
    QString error;
    if (!start(error))
        qWarning("devsim: %s: no RTSP server: %s", qPrintable(m_device->config().id), qPrintable(error));
}

bool OnvifRtspServer::start(QString &error)
{
    stop();
    static std::once_flag initialised;
    std::call_once(initialised, [] { gst_init(nullptr, nullptr); });

    const SimDeviceConfig &config = m_device->config();
    auto run = std::make_unique<Run>();
    run->state->cache = m_device->mediaCache();
    run->context = g_main_context_new();
    run->state->context = run->context;
    run->server = gst_rtsp_server_new();
    gst_rtsp_server_set_address(run->server, "127.0.0.1");
    const QByteArray service = QByteArray::number(m_port > 0 ? m_port : config.onvif.rtspPort);
    gst_rtsp_server_set_service(run->server, service.constData());

    GstRTSPMountPoints *mounts = gst_rtsp_server_get_mount_points(run->server);
    for (int channel = 1; channel <= config.channels; ++channel) {
        for (int stream = 0; stream < 2; ++stream) {
            const MediaSource source = m_device->mediaSource(channel, stream);
            const int codec = source.encoding.codecId();
            if (codec != devsim::CodecH264 && codec != devsim::CodecH265)
                continue; // JPEG streams are not served over RTSP
            GstRTSPMediaFactory *factory = gst_rtsp_media_factory_new();
            gst_rtsp_media_factory_set_launch(
                factory, codec == devsim::CodecH265
                             ? "( appsrc name=src ! rtph265pay name=pay0 pt=96 config-interval=-1 )"
                             : "( appsrc name=src ! rtph264pay name=pay0 pt=96 config-interval=-1 )");
            // Every client its own pipeline, so each starts at a key frame.
            gst_rtsp_media_factory_set_shared(factory, FALSE);
            // RTP over the RTSP connection only: no UDP port is bound beyond
            // the loopback address the server listens on.
            gst_rtsp_media_factory_set_protocols(factory, GST_RTSP_LOWER_TRANS_TCP);
            gst_rtsp_media_factory_add_role(factory, kViewerRole, GST_RTSP_PERM_MEDIA_FACTORY_ACCESS, G_TYPE_BOOLEAN,
                                            TRUE, GST_RTSP_PERM_MEDIA_FACTORY_CONSTRUCT, G_TYPE_BOOLEAN, TRUE,
                                            nullptr);
            g_signal_connect_data(factory, "media-configure", G_CALLBACK(configureMedia),
                                  new Mount{run->state, source}, destroyMount, GConnectFlags(0));
            const QByteArray path = QStringLiteral("/ch%1/%2")
                                        .arg(channel)
                                        .arg(stream == 0 ? QStringLiteral("main") : QStringLiteral("sub"))
                                        .toUtf8();
            gst_rtsp_mount_points_add_factory(mounts, path.constData(), factory);
        }
    }
    g_object_unref(mounts);

    // Digest only, as the device's users; without a default token a client
    // that does not log in is answered 401.
    GstRTSPAuth *auth = gst_rtsp_auth_new();
    gst_rtsp_auth_set_supported_methods(auth, GST_RTSP_AUTH_DIGEST);
    gst_rtsp_auth_set_realm(auth, kRealm);
    GstRTSPToken *token = gst_rtsp_token_new(GST_RTSP_TOKEN_MEDIA_FACTORY_ROLE, G_TYPE_STRING, kViewerRole, nullptr);
    for (const SimUser &user : config.users) {
        if (!user.locked)
            gst_rtsp_auth_add_digest(auth, user.name.toUtf8().constData(), user.password.toUtf8().constData(), token);
    }
    gst_rtsp_token_unref(token);
    gst_rtsp_server_set_auth(run->server, auth);
    g_object_unref(auth);

    GError *failure = nullptr;
    run->listener = gst_rtsp_server_create_source(run->server, nullptr, &failure);
    if (!run->listener) {
        error = QStringLiteral("RTSP port %1: %2")
                    .arg(QString::fromLatin1(service))
                    .arg(QString::fromUtf8(failure ? failure->message : "cannot listen"));
        g_clear_error(&failure);
        return false;
    }
    m_port = gst_rtsp_server_get_bound_port(run->server);
    g_source_attach(run->listener, run->context);
    Run *running = run.get();
    running->thread = std::thread([running] {
        // A wake-up sent before the thread first waits is kept by the
        // context, so the flag is never missed.
        g_main_context_push_thread_default(running->context);
        while (!running->stopping)
            g_main_context_iteration(running->context, TRUE);
        g_main_context_pop_thread_default(running->context);
    });
    m_run = std::move(run);
    qCDebug(lcDevsim, "devsim: %s: RTSP on port %d", qPrintable(config.id), m_port);
    return true;
}

void OnvifRtspServer::stop()
{
    m_restart->stop();
    m_run.reset();
}

void OnvifRtspServer::reboot(int ms)
{
    qCDebug(lcDevsim, "devsim: %s: RTSP down for %d ms", qPrintable(m_device->config().id), ms);
    stop();
    m_restart->start(ms);
}

bool OnvifRtspServer::isListening() const
{
    return m_run != nullptr;
}
