#include "onvifconnection.h"
#include "onviflog.h"
#include "onvifstream.h"
#include "onviftext.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace zuziredi {

namespace {

// The longest a connection's stop waits for the camera to take back its pull point.
constexpr int kGoodbyeMs = 1000;
// A pull point lives this long without a Renew; it is renewed at half of it.
constexpr int kSubscriptionSeconds = 60;
constexpr int kMessagesPerPull = 32;
// A snapshot larger than this is not a camera's JPEG.
constexpr size_t kMaxSnapshotBytes = 8 * 1024 * 1024;
constexpr size_t kMaxQueuedCaptures = 16;

std::atomic<int32_t> g_nextPreview{1};
std::atomic<int32_t> g_nextCapture{1};

std::string wipedCopy(const char *text)
{
    return text ? std::string(text) : std::string();
}

void wipeSecret(std::string &secret)
{
    if (!secret.empty()) {
        volatile char *p = &secret[0];
        for (size_t i = 0; i < secret.size(); ++i)
            p[i] = 0;
    }
    secret.clear();
}

bool transportFailure(OnvifResult r)
{
    return r == OnvifResult::ConnectFailed || r == OnvifResult::TimedOut || r == OnvifResult::BadAnswer;
}

int32_t statusOf(OnvifResult r)
{
    switch (r) {
    case OnvifResult::Ok: return KTONVIF_STATUS_LOGGED_IN;
    case OnvifResult::AuthFailed: return KTONVIF_STATUS_AUTH_FAILED;
    case OnvifResult::ConnectFailed:
    case OnvifResult::TimedOut: return KTONVIF_STATUS_UNREACHABLE;
    case OnvifResult::Fault:
    case OnvifResult::BadAnswer: return KTONVIF_STATUS_NOT_ONVIF;
    }
    return KTONVIF_STATUS_NOT_ONVIF;
}

// "tns1:RuleEngine/CellMotionDetector/Motion" -> "RuleEngine/CellMotionDetector/Motion":
// the namespace prefixes of the topic's steps dropped, blanks trimmed.
std::string topicPath(const std::string &topic)
{
    std::string path;
    std::string step;
    auto flush = [&] {
        const size_t colon = step.rfind(':');
        if (!path.empty())
            path += '/';
        path += colon == std::string::npos ? step : step.substr(colon + 1);
        step.clear();
    };
    for (const char c : topic) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        if (c == '/')
            flush();
        else
            step += c;
    }
    flush();
    return path;
}

std::string itemValue(const std::vector<std::pair<std::string, std::string>> &items, const char *name)
{
    for (const auto &item : items) {
        if (item.first == name)
            return item.second;
    }
    return std::string();
}

} // namespace

std::vector<const OnvifProfile *> OnvifTopology::profilesOf(size_t source) const
{
    std::vector<const OnvifProfile *> found;
    if (source >= videoSources.size())
        return found;
    for (const OnvifProfile &p : profiles) {
        if (p.videoSourceToken == videoSources[source])
            found.push_back(&p);
    }
    return found;
}

const OnvifProfile *OnvifTopology::profileFor(size_t source, int stream) const
{
    const std::vector<const OnvifProfile *> list = profilesOf(source);
    if (list.empty())
        return nullptr;
    if (stream == 2 && list.size() >= 3)
        return list[2];
    if ((stream == 1 || stream == 2) && list.size() >= 2)
        return list[1];
    return list[0];
}

int OnvifTopology::sourceIndexOf(const std::string &sourceToken, const std::string &configurationToken) const
{
    std::string token = sourceToken;
    if (token.empty() && !configurationToken.empty()) {
        for (const OnvifProfile &p : profiles) {
            if (p.videoSourceConfigurationToken == configurationToken) {
                token = p.videoSourceToken;
                break;
            }
        }
    }
    for (size_t i = 0; i < videoSources.size(); ++i) {
        if (videoSources[i] == token)
            return int(i);
    }
    return -1;
}

OnvifConnection::OnvifConnection(const onvif_connect_info &info)
    : m_user(wipedCopy(info.user))
    , m_password(wipedCopy(info.password))
    , m_config(LibraryConfig::load())
    , m_userData(info.userData)
    , m_statusCallback(info.statusEnabled ? info.statusCallback : nullptr)
    , m_messageCallback(info.messageEnabled ? info.messageCallback : nullptr)
{
    std::string host = info.address ? info.address : "";
    if (host.find(':') != std::string::npos && host.front() != '[')
        host = "[" + host + "]";
    const int port = info.port > 0 && info.port <= 65535 ? info.port : 80;
    m_deviceAddress = "http://" + host + ":" + std::to_string(port) + "/onvif/device_service";
    m_worker = makeClient();
    m_requests = makeClient();
    m_snapshots = makeClient();
}

OnvifConnection::~OnvifConnection()
{
    stop();
    wipeSecret(m_password);
    wipeSecret(m_user);
}

std::unique_ptr<OnvifSoapClient> OnvifConnection::makeClient() const
{
    std::unique_ptr<OnvifSoapClient> client(new OnvifSoapClient(m_deviceAddress, m_user, m_password));
    client->setTimeouts(m_config.connectTimeoutMs, m_config.ioTimeoutMs, m_config.ioTimeoutMs);
    return client;
}

void OnvifConnection::start()
{
    std::shared_ptr<OnvifConnection> self = shared_from_this();
    m_thread = std::thread([self] { self->run(); });
}

void OnvifConnection::stop()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_worker->interrupt();
    m_requests->interrupt();
    m_snapshots->interrupt();
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
    if (m_captureThread.joinable())
        m_captureThread.join();
    std::map<int32_t, std::unique_ptr<RtspStream>> previews;
    {
        std::lock_guard<std::recursive_mutex> guard(m_previewLock);
        previews.swap(m_previews);
    }
    for (auto &preview : previews)
        preview.second->stop();
    // A preview that a caller is stopping on another thread is no longer
    // among them, but may still call back until that stop has cancelled it:
    // the connection's stop returns once those stops did. One whose own
    // callback this is cannot be waited for; it is cancelled here, and calls
    // back no more once the callback returned.
    std::unique_lock<std::mutex> stopping(m_stoppingLock);
    for (RtspStream *stream : m_previewsStopping) {
        if (stream->isOwnThread())
            stream->cancel();
    }
    m_previewStopped.wait(stopping, [this] {
        return std::all_of(m_previewsStopping.begin(), m_previewsStopping.end(),
                           [](const RtspStream *stream) { return stream->isOwnThread(); });
    });
}

bool OnvifConnection::stopping() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_stopping;
}

bool OnvifConnection::pause(int ms)
{
    std::unique_lock<std::mutex> guard(m_lock);
    m_wake.wait_for(guard, std::chrono::milliseconds(ms), [this] { return m_stopping; });
    return !m_stopping;
}

bool OnvifConnection::deviceInfo(onvif_device_info &out) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_loggedIn)
        return false;
    out = m_info;
    return true;
}

// Nothing is reported once a stop was asked for: a stop from one of the
// connection's own callbacks returns before the worker has ended.
void OnvifConnection::reportStatus(int32_t code)
{
    if (m_statusCallback && !stopping())
        m_statusCallback(code, m_userData);
}

void OnvifConnection::reportSources()
{
    if (!m_messageCallback || stopping())
        return;
    std::string json = "{\"data\":[";
    for (size_t i = 0; i < m_sourceState.size(); ++i) {
        if (i)
            json += ',';
        json += "{\"ChnStatus\":" + std::to_string(m_sourceState[i]) + "}";
    }
    json += "]}";
    m_messageCallback(KTONVIF_MSG_CHANNEL_STATUS, json.c_str(), uint32_t(json.size()), m_userData);
}

void OnvifConnection::run()
{
    while (!stopping()) {
        reportStatus(KTONVIF_STATUS_CONNECTING);
        OnvifTopology topology;
        onvif_device_info info{};
        const OnvifResult result = login(topology, info);
        if (stopping())
            break;
        if (result != OnvifResult::Ok) {
            reportStatus(statusOf(result));
            // A refused login is not tried again with the same password: a
            // camera may lock the account after a few.
            if (result == OnvifResult::AuthFailed) {
                pause(24 * 3600 * 1000);
                continue;
            }
            pause(m_config.reconnectMs);
            continue;
        }
        auto shared = std::make_shared<const OnvifTopology>(topology);
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_info = info;
            m_loggedIn = true;
            m_topology = shared;
            m_clockOffset = m_worker->clockOffsetSeconds();
        }
        m_motion.assign(topology.videoSources.size(), 0);
        m_sourceState.assign(topology.videoSources.size(), 2);
        reportStatus(KTONVIF_STATUS_LOGGED_IN);
        reportSources();
        const bool lost = followEvents(*shared);
        if (!lost || stopping())
            break;
        m_sourceState.assign(topology.videoSources.size(), 1);
        reportSources();
        reportStatus(KTONVIF_STATUS_LOST);
        pause(m_config.reconnectMs);
    }
}

OnvifResult OnvifConnection::login(OnvifTopology &topology, onvif_device_info &info)
{
    OnvifSoapClient &client = *m_worker;
    OnvifDateTime clock;
    OnvifResult r = client.systemDateAndTime(clock);
    if (r == OnvifResult::ConnectFailed || r == OnvifResult::TimedOut || r == OnvifResult::BadAnswer)
        return r;
    // A camera that wants credentials even for its clock is read with ours
    // from then on, by our own clock.
    if (r == OnvifResult::Ok && clock.hasUtc) {
        client.setClockOffsetSeconds(clock.utc - int64_t(std::time(nullptr)));
        if (clock.hasLocal)
            topology.localOffsetSeconds = clock.local - clock.utc;
    }

    OnvifDeviceInformation device;
    r = client.deviceInformation(device);
    if (r != OnvifResult::Ok)
        return r;

    r = client.capabilities(topology.services);
    if (r == OnvifResult::Fault || r == OnvifResult::BadAnswer)
        r = client.services(topology.services);
    if (r == OnvifResult::AuthFailed || r == OnvifResult::ConnectFailed || r == OnvifResult::TimedOut)
        return r;
    topology.mediaAddress = topology.services.media.empty() ? client.deviceAddress() : topology.services.media;

    r = client.profiles(topology.mediaAddress, topology.profiles);
    if (r != OnvifResult::Ok)
        return r;
    r = client.videoSources(topology.mediaAddress, topology.videoSources);
    if (r == OnvifResult::ConnectFailed || r == OnvifResult::TimedOut)
        return r;
    if (r != OnvifResult::Ok || topology.videoSources.empty()) {
        // The sources the profiles name, in their order.
        topology.videoSources.clear();
        for (const OnvifProfile &p : topology.profiles) {
            if (!p.videoSourceToken.empty()
                && std::find(topology.videoSources.begin(), topology.videoSources.end(), p.videoSourceToken)
                        == topology.videoSources.end())
                topology.videoSources.push_back(p.videoSourceToken);
        }
    }

    std::vector<OnvifNetworkInterface> nics;
    r = client.networkInterfaces(nics);
    if (r == OnvifResult::ConnectFailed || r == OnvifResult::TimedOut)
        return r;

    info = onvif_device_info{};
    copyTextField(info.devVer, device.firmwareVersion);
    copyTextField(info.deviceName, device.model);
    copyTextField(info.deviceType, device.manufacturer);
    copyTextField(info.serialNumber, device.serialNumber);
    if (!nics.empty())
        copyTextField(info.macAddr, nics.front().hwAddress);
    info.channelNum = uint8_t(std::min<size_t>(topology.videoSources.size(), 255));
    if (!topology.services.ptz.empty())
        info.flags228[4] |= 0x02;
    return OnvifResult::Ok;
}

bool OnvifConnection::keepAlive()
{
    // Without events the clock is asked now and then: a camera that stops
    // answering is lost.
    while (pause(m_config.eventPullSeconds * 1000)) {
        OnvifDateTime clock;
        const OnvifResult r = m_worker->systemDateAndTime(clock);
        if (stopping())
            return false;
        if (transportFailure(r))
            return true;
    }
    return false;
}

bool OnvifConnection::followEvents(const OnvifTopology &topology)
{
    OnvifSoapClient &client = *m_worker;
    const std::string &events = topology.services.events;
    if (events.empty())
        return keepAlive();
    std::string subscription;
    OnvifResult r = client.createPullPoint(events, kSubscriptionSeconds, subscription);
    if (stopping())
        return r == OnvifResult::Ok ? endSubscription(subscription) : false;
    if (transportFailure(r))
        return true;
    if (r != OnvifResult::Ok) {
        onvifWarning("the camera's event service refused a pull point; no motion events");
        return keepAlive();
    }
    auto renewed = std::chrono::steady_clock::now();
    bool resubscribed = false;
    std::vector<OnvifNotification> notes;
    while (!stopping()) {
        const auto asked = std::chrono::steady_clock::now();
        r = client.pullMessages(subscription, m_config.eventPullSeconds, kMessagesPerPull, notes);
        if (stopping())
            return endSubscription(subscription);
        if (transportFailure(r))
            return true;
        if (r != OnvifResult::Ok) {
            // The pull point is gone (expired, or the camera restarted its
            // event service): one new subscription, else no more events.
            if (resubscribed)
                return keepAlive();
            resubscribed = true;
            r = client.createPullPoint(events, kSubscriptionSeconds, subscription);
            if (stopping())
                return r == OnvifResult::Ok ? endSubscription(subscription) : false;
            if (transportFailure(r))
                return true;
            if (r != OnvifResult::Ok)
                return keepAlive();
            renewed = std::chrono::steady_clock::now();
            continue;
        }
        resubscribed = false;
        for (const OnvifNotification &note : notes)
            handle(topology, note);
        const auto now = std::chrono::steady_clock::now();
        if (now - renewed >= std::chrono::seconds(kSubscriptionSeconds / 2)) {
            r = client.renew(subscription, kSubscriptionSeconds);
            if (stopping())
                return endSubscription(subscription);
            if (transportFailure(r))
                return true;
            renewed = now;
        }
        // A camera that answers at once without waiting is not asked in a
        // tight loop.
        if (notes.empty() && now - asked < std::chrono::milliseconds(200) && !pause(500))
            return endSubscription(subscription);
    }
    return endSubscription(subscription);
}

bool OnvifConnection::endSubscription(const std::string &subscription)
{
    // A camera keeps a pull point until it expires, and has few of them: a
    // connection that ends gives its own back. The worker's client was
    // interrupted by the stop; a fresh one asks once, briefly, so that a
    // camera gone silent holds the stop up for a second at most.
    OnvifSoapClient goodbye(m_deviceAddress, m_user, m_password);
    const int connectMs = std::min(m_config.connectTimeoutMs, kGoodbyeMs);
    const int ioMs = std::min(m_config.ioTimeoutMs, kGoodbyeMs);
    goodbye.setTimeouts(connectMs, ioMs, ioMs);
    goodbye.setClockOffsetSeconds(m_worker->clockOffsetSeconds());
    goodbye.unsubscribe(subscription);
    return false;
}

void OnvifConnection::handle(const OnvifTopology &topology, const OnvifNotification &note)
{
    const std::string path = topicPath(note.topic);
    const bool signalLoss = path == "VideoSource/SignalLoss";
    std::string state;
    if (path == "VideoSource/MotionAlarm" || signalLoss)
        state = itemValue(note.data, "State");
    else if (path == "RuleEngine/CellMotionDetector/Motion")
        state = itemValue(note.data, "IsMotion");
    else
        return;
    if (state.empty())
        return;
    std::string sourceToken = itemValue(note.source, "VideoSourceToken");
    if (sourceToken.empty())
        sourceToken = itemValue(note.source, "Source");
    int channel = topology.sourceIndexOf(sourceToken, itemValue(note.source, "VideoSourceConfigurationToken"));
    if (channel < 0 && topology.videoSources.size() == 1 && sourceToken.empty())
        channel = 0;
    if (channel < 0 || size_t(channel) >= m_motion.size())
        return;
    const bool on = state == "true" || state == "1";
    if (signalLoss) {
        // A source without its picture is offline until the signal is back.
        const int online = on ? 1 : 2;
        if (m_sourceState[size_t(channel)] != online) {
            m_sourceState[size_t(channel)] = online;
            reportSources();
        }
        return;
    }
    const int motion = on ? 1 : 0;
    if (m_motion[size_t(channel)] == motion)
        return;
    m_motion[size_t(channel)] = motion;
    if (!m_messageCallback || stopping())
        return;

    int64_t utc = note.hasUtcTime ? note.utcTime : int64_t(std::time(nullptr)) + m_worker->clockOffsetSeconds();
    const time_t local = time_t(utc + topology.localOffsetSeconds);
    std::tm tm{};
    gmtime_r(&local, &tm);
    onvif_motion_alarm alarm{};
    alarm.channel = channel;
    alarm.status = motion;
    alarm.year = uint16_t(tm.tm_year + 1900);
    alarm.month = uint8_t(tm.tm_mon + 1);
    alarm.day = uint8_t(tm.tm_mday);
    alarm.hour = uint8_t(tm.tm_hour);
    alarm.minute = uint8_t(tm.tm_min);
    alarm.second = uint8_t(tm.tm_sec);
    m_messageCallback(KTONVIF_MSG_MOTION, &alarm, uint32_t(sizeof alarm), m_userData);
}

bool OnvifConnection::withClient(const std::function<void(OnvifSoapClient &, const OnvifTopology &)> &work)
{
    std::shared_ptr<const OnvifTopology> topology;
    int64_t offset = 0;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_stopping || !m_topology)
            return false;
        topology = m_topology;
        offset = m_clockOffset;
    }
    std::lock_guard<std::mutex> guard(m_requestLock);
    m_requests->setClockOffsetSeconds(offset);
    work(*m_requests, *topology);
    return true;
}

int32_t OnvifConnection::queueCapture(uint32_t channel, const std::string &fileName)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_stopping || !m_topology || m_captures.size() >= kMaxQueuedCaptures)
        return 0;
    m_captures.push_back(Capture{channel, fileName});
    if (!m_captureThread.joinable())
        m_captureThread = std::thread([this] { runCaptures(); });
    m_wake.notify_all();
    int32_t handle = g_nextCapture++;
    if (handle <= 0) {
        g_nextCapture = 2;
        handle = 1;
    }
    return handle;
}

void OnvifConnection::runCaptures()
{
    for (;;) {
        Capture job;
        {
            std::unique_lock<std::mutex> guard(m_lock);
            m_wake.wait(guard, [this] { return m_stopping || !m_captures.empty(); });
            if (m_stopping)
                return;
            job = m_captures.front();
            m_captures.pop_front();
        }
        capture(job);
    }
}

void OnvifConnection::capture(const Capture &job)
{
    std::shared_ptr<const OnvifTopology> topology;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        topology = m_topology;
        m_snapshots->setClockOffsetSeconds(m_clockOffset);
    }
    const OnvifProfile *profile = topology ? topology->profileFor(job.channel, 0) : nullptr;
    if (!profile)
        return;
    std::string uri;
    if (m_snapshots->snapshotUri(topology->mediaAddress, profile->token, uri) != OnvifResult::Ok)
        return;
    std::string jpeg;
    if (m_snapshots->httpGet(uri, kMaxSnapshotBytes, jpeg) != OnvifResult::Ok)
        return;
    if (jpeg.size() < 4 || uint8_t(jpeg[0]) != 0xFF || uint8_t(jpeg[1]) != 0xD8) {
        onvifWarning("a snapshot that is not a JPEG picture was not written");
        return;
    }
    // Written beside its name and renamed: a reader never sees half a picture.
    std::string temporary = job.fileName + ".XXXXXX";
    const int fd = ::mkstemp(&temporary[0]);
    if (fd < 0)
        return;
    size_t written = 0;
    while (written < jpeg.size()) {
        const ssize_t n = ::write(fd, jpeg.data() + written, jpeg.size() - written);
        if (n <= 0)
            break;
        written += size_t(n);
    }
    const bool complete = written == jpeg.size() && ::fsync(fd) == 0;
    ::fchmod(fd, 0644);
    ::close(fd);
    if (!complete || std::rename(temporary.c_str(), job.fileName.c_str()) != 0)
        ::unlink(temporary.c_str());
}

std::string OnvifConnection::streamAddress(uint32_t channel, int stream)
{
    std::string url;
    withClient([&](OnvifSoapClient &client, const OnvifTopology &topology) {
        const OnvifProfile *profile = topology.profileFor(channel, stream);
        if (profile && client.streamUri(topology.mediaAddress, profile->token, url) != OnvifResult::Ok)
            url.clear();
    });
    return url.compare(0, 7, "rtsp://") == 0 ? url : std::string();
}

int32_t OnvifConnection::startPreview(const onvif_preview_info &info)
{
    RtspStreamSettings settings;
    const uint32_t channel = info.channel;
    const int stream = info.streamType;
    settings.resolveUrl = [this, channel, stream] { return streamAddress(channel, stream); };
    settings.user = m_user;
    settings.password = m_password;
    settings.channel = uint16_t(channel + 1);
    settings.stream = uint8_t(stream == 0 ? 0 : 1);
    settings.autoReconnect = info.autoConnect == 1;
    settings.connectTimeoutMs = m_config.connectTimeoutMs;
    settings.receiveTimeoutMs = m_config.ioTimeoutMs;
    settings.reconnectMs = m_config.reconnectMs;
    const KTOnvifFrameCallback frames = info.frameCallback;
    const KTOnvifPreviewStatusCallback status = info.statusCallback;
    void *user = info.user;
    std::unique_ptr<RtspStream> preview(new RtspStream(
            std::move(settings),
            [frames, user](const uint8_t *bytes, uint32_t length) {
                if (frames)
                    frames(bytes, length, user);
            },
            [status, user](int32_t code) {
                if (status)
                    status(code, user);
            }));
    // Started under the previews' lock, so that a stop of the connection
    // cannot pass between the start and the preview's entry; a stream's
    // callback that stops a preview takes it again on the same thread.
    std::lock_guard<std::recursive_mutex> guard(m_previewLock);
    if (stopping())
        return 0;
    int32_t handle = g_nextPreview++;
    if (handle <= 0) {
        g_nextPreview = 2;
        handle = 1;
    }
    RtspStream *started = preview.get();
    m_previews[handle] = std::move(preview);
    started->start();
    return handle;
}

bool OnvifConnection::stopPreview(int32_t preview)
{
    std::unique_ptr<RtspStream> stream;
    {
        std::lock_guard<std::recursive_mutex> guard(m_previewLock);
        auto it = m_previews.find(preview);
        if (it == m_previews.end())
            return false;
        stream = std::move(it->second);
        m_previews.erase(it);
        // Listed before the previews' lock is let go: a stop of the
        // connection finds it either among the previews or here.
        std::lock_guard<std::mutex> stopping(m_stoppingLock);
        m_previewsStopping.push_back(stream.get());
    }
    stream->stop();
    {
        std::lock_guard<std::mutex> stopping(m_stoppingLock);
        m_previewsStopping.erase(std::find(m_previewsStopping.begin(), m_previewsStopping.end(), stream.get()));
    }
    m_previewStopped.notify_all();
    return true;
}

} // namespace zuziredi
