#include "playinstance.h"

#include "overlaypainter.h"
#include "playwindowlink.h"
#include "soundoutput.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include <ktrecfile/recordfilereader.h>

#include <algorithm>
#include <cmath>

namespace {

std::atomic<bool> g_decoderFailed{false};

} // namespace

PlayInstance::PlayInstance(int kind)
    : m_kind(kind)
{
}

PlayInstance::~PlayInstance()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) {
        if (std::this_thread::get_id() == m_thread.get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
    releaseOutputs();
}

void PlayInstance::clearDecoderFailure()
{
    g_decoderFailed = false;
}

int PlayInstance::setWindow(WId window, bool disableHardwareDecode)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return -1;
        m_disableHardwareDecode = disableHardwareDecode;
    }
    std::lock_guard<std::mutex> lock(m_outputMutex);
    if (m_link)
        m_link->detach();
    m_link = window ? PlayWindowLink::create(window) : nullptr;
    return 0;
}

int PlayInstance::setCushionRange(int minFrames, int maxFrames)
{
    if (minFrames < 0 || maxFrames < 1 || minFrames > maxFrames)
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cushionMax = maxFrames;
    return 0;
}

int PlayInstance::setMessageCallback(KTPlayMessageCallback callback, void *user)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messageCallback = callback;
    m_messageUser = user;
    return 0;
}

int PlayInstance::setDrawCallback(KTPlayDrawCallback callback, void *user)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_drawCallback = callback;
    m_drawUser = user;
    return 0;
}

int PlayInstance::setZoomCallback(const KTPlayZoomCallbackRecord &zoom)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_zoom = zoom;
    return 0;
}

int PlayInstance::setPictureCallbacks(const KTPlayPictureCallbackRecord &pictures)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pictures = pictures;
    return 0;
}

int PlayInstance::setManyCallbacks(const KTPlayManyCallbacksRecord &callbacks)
{
    // Kept for the caller; no picture or stream event here calls them.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_many = callbacks;
    return 0;
}

int PlayInstance::start()
{
    std::lock_guard<std::mutex> join(m_joinMutex);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping)
        return -1;
    if (m_started)
        return 0;
    m_started = true;
    m_waitKey = true;
    std::shared_ptr<PlayInstance> self = shared_from_this();
    m_thread = std::thread([self] { self->run(); });
    m_threadId = m_thread.get_id();
    return 0;
}

int PlayInstance::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
        m_queuedBytes = 0;
        m_queuedPictures = 0;
    }
    m_wake.notify_all();
    if (std::this_thread::get_id() != m_threadId.load()) {
        std::lock_guard<std::mutex> join(m_joinMutex);
        if (m_thread.joinable())
            m_thread.join();
    }
    releaseOutputs();
    if (m_recorder.isRecording())
        m_recorder.stop(nullptr, nullptr);
    return 0;
}

void PlayInstance::releaseOutputs()
{
    std::lock_guard<std::mutex> lock(m_outputMutex);
    if (m_link) {
        m_link->detach();
        m_link = nullptr;
    }
    if (m_sound) {
        m_sound->close();
        m_sound = nullptr;
    }
}

bool PlayInstance::stopping() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stopping;
}

int PlayInstance::inputFrame(const uint8_t *data, uint32_t length)
{
    devsim::MediaFrameHeader header;
    const char *payload = nullptr;
    if (!data || !devsim::parseMediaFrame(reinterpret_cast<const char *>(data), length, &header, &payload))
        return -1;
    const bool video = devsim::isVideoCodec(header.codec);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return -1;
        if (video) {
            m_streamInfo.videoCodec = header.codec;
            m_streamInfo.width = header.width;
            m_streamInfo.height = header.height;
            m_streamInfo.channel = header.channel;
            m_streamInfo.stream = header.stream;
        } else if (header.kind == devsim::MediaAudio) {
            m_streamInfo.audioCodec = header.codec;
        }
    }
    // Recorded as received, before the queue may drop anything.
    m_recorder.write(header, reinterpret_cast<const char *>(data), length);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopping)
        return -1;
    if (header.kind == devsim::MediaAudio && !m_soundOpen)
        return 0;
    if (int(m_queue.size()) >= m_cushionMax || m_queuedBytes + length > kMaxQueuedBytes) {
        if (m_kind != KTPLAY_KIND_PREVIEW)
            return KTPLAY_E_OUTOFMEMORY;
        // Live video does not wait: what is queued goes, and playing goes on
        // at the next key frame.
        m_queue.clear();
        m_queuedBytes = 0;
        m_queuedPictures = 0;
        m_dropToKey = true;
    }
    if (video && m_dropToKey) {
        if (header.kind != devsim::MediaKey)
            return 0;
        m_dropToKey = false;
    }
    m_queue.push_back(QueuedFrame{header, std::string(payload, header.payloadLength)});
    m_queuedBytes += length;
    if (video)
        ++m_queuedPictures;
    m_wake.notify_all();
    return 0;
}

int PlayInstance::clearFrameBuffer()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.clear();
    m_queuedBytes = 0;
    m_queuedPictures = 0;
    return 0;
}

int PlayInstance::clearFlag(int flag)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.clear();
    m_queuedBytes = 0;
    m_queuedPictures = 0;
    if (flag == 1) {
        m_waitKey = true;
        m_resetClock = true;
    }
    m_wake.notify_all();
    return 0;
}

int PlayInstance::clearTime()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_resetClock = true;
    m_wake.notify_all();
    return 0;
}

int PlayInstance::pictureSize(int32_t *width, int32_t *height) const
{
    if (!width || !height)
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    *width = m_pictureSize.width();
    *height = m_pictureSize.height();
    return 0;
}

int PlayInstance::adjustViewArea(int left, int right, int top, int bottom)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pictureSize.isEmpty())
        return -1;
    const int w = m_pictureSize.width();
    const int h = m_pictureSize.height();
    left = std::clamp(left, 0, w);
    right = std::clamp(right, 0, w);
    top = std::clamp(top, 0, h);
    bottom = std::clamp(bottom, 0, h);
    QRect area(QPoint(left, top), QPoint(right - 1, bottom - 1));
    if (right <= left || bottom <= top || area == QRect(0, 0, w, h))
        area = QRect();
    m_viewArea = area;
    const QRect shown = area.isNull() ? QRect(0, 0, w, h) : area;
    m_zoomInfo = KTPlayZoomInfo{w, h, shown.x(), shown.y(), shown.width(), shown.height()};
    m_zoomPending = true;
    m_wake.notify_all();
    return 0;
}

int PlayInstance::setProportion(int proportion)
{
    if (proportion < KTPLAY_PROPORTION_FULL_WINDOW || proportion > KTPLAY_PROPORTION_16_9)
        proportion = KTPLAY_PROPORTION_FULL_WINDOW;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_proportion = proportion;
    return 0;
}

QRect PlayInstance::pictureRect(const QSize &target, const QSize &area) const
{
    double ratio = 0.0;
    switch (m_proportion) {
    case KTPLAY_PROPORTION_PICTURE:
        ratio = area.height() > 0 ? double(area.width()) / area.height() : 0.0;
        break;
    case KTPLAY_PROPORTION_4_3:
        ratio = 4.0 / 3.0;
        break;
    case KTPLAY_PROPORTION_16_9:
        ratio = 16.0 / 9.0;
        break;
    default:
        break;
    }
    if (ratio <= 0.0)
        return QRect(QPoint(0, 0), target);
    int width = target.width();
    int height = target.height();
    if (double(width) / height > ratio)
        width = std::max(1, int(std::lround(height * ratio)));
    else
        height = std::max(1, int(std::lround(width / ratio)));
    return QRect((target.width() - width) / 2, (target.height() - height) / 2, width, height);
}

int PlayInstance::writePictureFile(const DecodedPicture &picture, const QString &path)
{
    PictureScaler scaler;
    QImage image;
    if (path.isEmpty()
        || !scaler.scale(picture, QRect(0, 0, picture.width(), picture.height()),
                         QSize(picture.width(), picture.height()), &image))
        return -1;
    const QString suffix = QFileInfo(path).suffix().toLower();
    const char *format = suffix == QLatin1String("png") ? "PNG"
                         : suffix == QLatin1String("bmp") ? "BMP"
                                                          : "JPG";
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    QImageWriter writer(&file, format);
    if (!writer.write(image)) {
        file.cancelWriting();
        return -1;
    }
    return file.commit() ? 0 : -1;
}

int PlayInstance::capturePicture(const char *path)
{
    if (!path || !*path)
        return -1;
    DecodedPicturePtr picture;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        picture = m_lastPicture;
    }
    return picture ? writePictureFile(*picture, QString::fromUtf8(path)) : -1;
}

int PlayInstance::startRecording(const KTPlayLocalRecordRequest &request)
{
    if (!request.FileName || !*request.FileName)
        return -1;
    ktrec::StreamInfo info;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return -1;
        info = m_streamInfo;
    }
    if (m_recorder.start(request.FileName, request.MaxSingleFileSize, info) != 0)
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_recordPicturePath = request.PictureName ? request.PictureName : "";
    return 0;
}

int PlayInstance::switchRecordFile(const char *fileName)
{
    if (!fileName || !*fileName)
        return -1;
    ktrec::StreamInfo info;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        info = m_streamInfo;
    }
    return m_recorder.switchFile(fileName, info);
}

int PlayInstance::stopRecording(int64_t *firstTime, int64_t *lastTime)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_recordPicturePath.clear();
    }
    return m_recorder.stop(firstTime, lastTime);
}

int PlayInstance::openPlayFile(const char *path)
{
    if (!path || !*path)
        return KTPLAY_OPEN_NOT_FOUND;
    ktrec::RecordFileReader reader;
    switch (reader.open(path)) {
    case ktrec::RecordFileReader::Ok:
        break;
    case ktrec::RecordFileReader::CannotOpen:
        return QFileInfo::exists(QString::fromUtf8(path)) ? KTPLAY_OPEN_NO_ACCESS : KTPLAY_OPEN_NOT_FOUND;
    case ktrec::RecordFileReader::PasswordNeeded:
        return KTPLAY_OPEN_PASSWORD_NEEDED;
    default:
        return -1;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_playFileOpen = true;
    m_playFileBegin = reader.firstTimestampUs();
    m_playFileEnd = reader.lastTimestampUs();
    return 0;
}

int PlayInstance::playFileTimeRange(KTPlayTime *begin, KTPlayTime *end) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_playFileOpen || !begin || !end)
        return -1;
    *begin = m_playFileBegin;
    *end = m_playFileEnd;
    return 0;
}

int PlayInstance::closePlayFile()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_playFileOpen)
        return -1;
    m_playFileOpen = false;
    m_playFileBegin = m_playFileEnd = 0;
    return 0;
}

int PlayInstance::openSound()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return -1;
    }
    std::lock_guard<std::mutex> lock(m_outputMutex);
    if (!m_sound)
        m_sound = SoundOutput::create();
    if (!m_sound)
        return -1;
    std::lock_guard<std::mutex> settings(m_mutex);
    m_sound->setVolume(m_volume);
    m_soundOpen = true;
    return 0;
}

int PlayInstance::closeSound()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_soundOpen = false;
    }
    std::lock_guard<std::mutex> lock(m_outputMutex);
    if (m_sound) {
        m_sound->close();
        m_sound = nullptr;
    }
    return 0;
}

int PlayInstance::setVolume(int volume)
{
    if (volume < 0 || volume > 100)
        return -1;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_volume = volume;
    }
    std::lock_guard<std::mutex> lock(m_outputMutex);
    if (m_sound)
        m_sound->setVolume(volume);
    return 0;
}

int64_t PlayInstance::uploadPicture(const uint8_t *data, int32_t length)
{
    if (!data || length <= 0)
        return 0;
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), length);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    QImage image;
    // Overlay pictures are icons; a picture claiming a huge size is refused unread.
    if (!size.isValid() || size.width() > kMaxUploadSide || size.height() > kMaxUploadSide
        || !reader.read(&image))
        return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    const int64_t id = m_nextPictureId++;
    m_uploaded.insert(id, image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    return id;
}

int PlayInstance::deletePicture(int64_t id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_uploaded.remove(id) ? 0 : -1;
}

QImage PlayInstance::uploadedPicture(int64_t id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_uploaded.value(id);
}

int PlayInstance::setFishMode(int mode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fishMode = mode;
    return 0;
}

int PlayInstance::fishControl(const KTPlayFishControlRecord &control)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fishControl = control;
    return 0;
}

void PlayInstance::sendMessage(int code)
{
    KTPlayMessageCallback callback;
    void *user;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return;
        callback = m_messageCallback;
        user = m_messageUser;
    }
    if (callback)
        callback(code, user, 0, 0);
}

void PlayInstance::run()
{
    for (;;) {
        QueuedFrame frame;
        int queuedPictures = 0;
        bool zoomReport = false;
        KTPlayZoomCallbackRecord zoom{};
        KTPlayZoomInfo zoomInfo{};
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || m_zoomPending || !m_queue.empty(); });
            if (m_stopping)
                return;
            if (m_zoomPending) {
                m_zoomPending = false;
                zoomReport = true;
                zoom = m_zoom;
                zoomInfo = m_zoomInfo;
            } else {
                frame = std::move(m_queue.front());
                m_queue.pop_front();
                m_queuedBytes -= std::min(m_queuedBytes, devsim::kMediaHeaderSize + frame.payload.size());
                if (devsim::isVideoCodec(frame.header.codec))
                    --m_queuedPictures;
                queuedPictures = m_queuedPictures;
            }
        }
        if (zoomReport) {
            if (zoom.Callback)
                zoom.Callback(&zoomInfo, zoom.User);
            continue;
        }
        if (frame.header.kind == devsim::MediaAudio)
            handleAudio(frame);
        else if (frame.header.kind != devsim::MediaEnd)
            handleVideo(frame, queuedPictures);
    }
}

void PlayInstance::handleVideo(const QueuedFrame &frame, int queuedPictures)
{
    const devsim::MediaFrameHeader &header = frame.header;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_waitKey) {
            if (header.kind != devsim::MediaKey)
                return;
            m_waitKey = false;
        }
    }
    if (m_noDecoder) {
        // After a failure the decoder is tried again once the library's
        // failure flag has been cleared, from a key frame.
        if (g_decoderFailed || header.kind != devsim::MediaKey)
            return;
        m_noDecoder = false;
    }
    DecodedPicturePtr picture;
    std::string recordPicturePath;
    const VideoDecoder::Result result = m_decoder.decode(header, frame.payload.data(), &picture);
    if (result == VideoDecoder::Result::NoDecoder) {
        m_noDecoder = true;
        g_decoderFailed = true;
        sendMessage(KTPLAY_MSG_NO_DECODER);
        return;
    }
    if (result != VideoDecoder::Result::Picture)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const QSize size(picture->width(), picture->height());
        if (size != m_pictureSize) {
            m_pictureSize = size;
            m_viewArea = QRect();
        }
        m_lastPicture = picture;
        recordPicturePath.swap(m_recordPicturePath);
    }
    if (!recordPicturePath.empty())
        writePictureFile(*picture, QString::fromStdString(recordPicturePath));
    if (!m_firstPictureShown) {
        m_firstPictureShown = true;
        sendMessage((header.flags & devsim::MediaFisheye) ? KTPLAY_MSG_FISHEYE_FRAME
                                                          : KTPLAY_MSG_NORMAL_FRAME);
    }
    if (!waitUntilDue(header.timestampUs, queuedPictures))
        return;
    m_playedTime = header.timestampUs;
    render(picture, header.timestampUs);
}

bool PlayInstance::waitUntilDue(int64_t timestampUs, int queuedPictures)
{
    using Clock = std::chrono::steady_clock;
    std::unique_lock<std::mutex> lock(m_mutex);
    const Clock::time_point now = Clock::now();
    bool rebase = !m_clockSet || m_resetClock || timestampUs < m_clockTimestamp;
    m_resetClock = false;
    Clock::time_point due;
    if (!rebase) {
        due = m_clockWall + std::chrono::microseconds(timestampUs - m_clockTimestamp);
        // Far ahead means a jump in the stream; a live stream that has fallen
        // behind catches up at once.
        if (due - now > std::chrono::seconds(2)
            || (m_kind == KTPLAY_KIND_PREVIEW && queuedPictures > kLiveCatchUpPictures))
            rebase = true;
    }
    if (rebase) {
        m_clockSet = true;
        m_clockWall = now;
        m_clockTimestamp = timestampUs;
        return !m_stopping;
    }
    if (due < now - std::chrono::seconds(1)) {
        // Far behind (a stall): start the clock again here.
        m_clockWall = now;
        m_clockTimestamp = timestampUs;
    }
    m_wake.wait_until(lock, due, [this] { return m_stopping || m_resetClock; });
    // A clear while waiting drops this picture; the next one starts the clock.
    return !m_stopping && !m_resetClock;
}

void PlayInstance::render(const DecodedPicturePtr &picture, int64_t timestampUs)
{
    KTPlayDrawCallback drawCallback;
    void *drawUser;
    KTPlayPictureCallbackRecord pictures;
    QRect area;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        drawCallback = m_drawCallback;
        drawUser = m_drawUser;
        pictures = m_pictures;
        area = m_viewArea.isNull() ? QRect(0, 0, picture->width(), picture->height()) : m_viewArea;
    }
    // With the first picture callback the pictures go to it, not to a window.
    if (!pictures.Callback) {
        QSize target;
        {
            std::lock_guard<std::mutex> lock(m_outputMutex);
            if (m_link)
                target = m_link->targetSize();
        }
        if (!target.isEmpty()) {
            QRect rect;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                rect = pictureRect(target, area.size());
            }
            if (m_windowScaler.scale(*picture, area, rect.size(), &m_windowPicture)) {
                if (drawCallback) {
                    OverlayPainter overlay(this, &m_windowPicture);
                    drawCallback(drawUser);
                }
                if (stopping())
                    return;
                std::lock_guard<std::mutex> lock(m_outputMutex);
                if (m_link)
                    m_windowPicture = m_link->publish(std::move(m_windowPicture), rect);
            }
        }
    }
    if (pictures.Callback || (pictures.SecondCallback && pictures.SecondValue != 0))
        deliverPicture(*picture, timestampUs);
}

void PlayInstance::deliverPicture(const DecodedPicture &picture, int64_t timestampUs)
{
    if (!m_pictureScaler.scale(picture, QRect(0, 0, picture.width(), picture.height()),
                               QSize(picture.width(), picture.height()), &m_callbackPicture))
        return;
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPG");
    writer.setQuality(85);
    if (!writer.write(m_callbackPicture))
        return;
    // Read again each time: a callback may stop the instance.
    KTPlayPictureCallbackRecord pictures;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping)
            return;
        pictures = m_pictures;
    }
    const auto *bytes = reinterpret_cast<const uint8_t *>(jpeg.constData());
    if (pictures.Callback)
        pictures.Callback(bytes, int32_t(jpeg.size()), timestampUs, pictures.User);
    if (pictures.SecondCallback && pictures.SecondValue != 0 && !stopping())
        pictures.SecondCallback(bytes, int32_t(jpeg.size()), pictures.SecondValue, pictures.User);
}

void PlayInstance::handleAudio(const QueuedFrame &frame)
{
    std::lock_guard<std::mutex> lock(m_outputMutex);
    if (m_sound)
        m_sound->play(frame.header.codec, frame.payload.data(), frame.payload.size());
}
