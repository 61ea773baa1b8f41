/*
 * Runs a two-way talk per play handle: microphone samples are coded and handed to a callback as
 * frames, incoming frames are decoded and played, and a timer reports the levels. start() builds a
 * TalkWorker on a thread of its own, where the encoder and the sound devices are used. input()
 * decodes on the caller's thread and posts the samples to the worker. Both sides meet in
 * TalkState, under its mutex. The registry keeps a handle's Talk, with its callbacks, over stops
 * and new starts until forget() takes it out.
 */
#include "talkaudio.h"

#include "playhandletable.h"
#include "playinstance.h"

#include <ktplay/ktplay.h>

#include <talkaudiocodec.h>
#include <talkaudioframe.h>

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QAudioInput>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QIODevice>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace talkaudio {

namespace {

constexpr int kLevelIntervalMs = 200;
// At most half a second of the device's sound waits to be played; older
// sound is dropped, so the talk never lags further behind.
constexpr int kMaxPendingMs = 500;

QAudioFormat pcmFormat(int sampleRate)
{
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(1);
    format.setSampleSize(16);
    format.setSampleType(QAudioFormat::SignedInt);
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setCodec(QStringLiteral("audio/pcm"));
    return format;
}

// What the callers' threads and the talk thread share.
struct TalkState
{
    std::mutex mutex; // everything below
    KTPlayDualCallback microphone = nullptr;
    void *microphoneUser = nullptr;
    KTPlayAudioDbCallback level = nullptr;
    void *levelUser = nullptr;
    int format = 0;
    int sampleRate = 0;
    bool running = false;
    // Here and not in the worker: input() decodes on its caller's thread, under the mutex, while
    // the encoder stays with the talk thread.
    devsim::TalkAudioDecoder decoder;
};

// Lives on the talk thread: the sound devices, the encoder and the level timer.
class TalkWorker : public QObject
{
public:
    TalkWorker(std::shared_ptr<TalkState> state, int format, int sampleRate)
        : m_state(std::move(state))
        , m_format(format)
        , m_sampleRate(sampleRate)
    {
    }

    bool open()
    {
        // The one way open() fails, before a timer or device exists; close() then finds null
        // pointers, which delete accepts. A missing sound device is no failure.
        if (!m_encoder.open(m_format, m_sampleRate))
            return false;
        m_timer = new QTimer(this);
        m_timer->setInterval(kLevelIntervalMs);
        QObject::connect(m_timer, &QTimer::timeout, this, [this] { reportLevels(); });
        m_timer->start();
        openOutput();
        openMicrophone();
        // The device learns the talk's format before any sample is spoken.
        sendFrame(std::string());
        return true;
    }

    void close()
    {
        // Deleted here, on their own thread, before the thread ends.
        delete m_timer;
        m_timer = nullptr;
        if (m_input)
            m_input->stop();
        delete m_input;
        m_input = nullptr;
        // The device that start() returned belongs to the QAudioInput and went with it.
        m_inputDevice = nullptr;
        if (m_output)
            m_output->stop();
        delete m_output;
        m_output = nullptr;
        m_outputDevice = nullptr;
    }

    // The device's decoded sound, from a caller's thread.
    void play(std::vector<std::int16_t> samples)
    {
        // The level is taken before samples are dropped, so the report also covers sound that came
        // but was not played.
        m_playDb = std::max(m_playDb, devsim::talkLevelDb(samples.data(), samples.size()));
        m_pending.insert(m_pending.end(), samples.begin(), samples.end());
        // At 8000 Hz this is 4000 samples; with 5000 waiting, the oldest 1000 go. The cap also
        // bounds m_pending when no output could be opened.
        const std::size_t most = std::size_t(m_sampleRate) * kMaxPendingMs / 1000;
        if (m_pending.size() > most)
            m_pending.erase(m_pending.begin(), m_pending.end() - std::ptrdiff_t(most));
        flushOutput();
    }

private:
    void openOutput()
    {
        const QAudioFormat format = pcmFormat(m_sampleRate);
        const QAudioDeviceInfo device = QAudioDeviceInfo::defaultOutputDevice();
        // A default device that does not support exactly this format counts as none:
        // m_outputDevice stays null and flushOutput() does nothing.
        if (device.isNull() || !device.isFormatSupported(format))
            return;
        m_output = new QAudioOutput(device, format, this);
        m_output->setNotifyInterval(20);
        // Samples that found no room wait for the next notify, set to 20 ms; without it they would
        // move at the next play() alone.
        QObject::connect(m_output, &QAudioOutput::notify, this, [this] { flushOutput(); });
        m_outputDevice = m_output->start();
    }

    void openMicrophone()
    {
        // Without a microphone the talk still plays the device's sound.
        const QAudioFormat format = pcmFormat(m_sampleRate);
        const QAudioDeviceInfo device = QAudioDeviceInfo::defaultInputDevice();
        if (device.isNull() || !device.isFormatSupported(format))
            return;
        m_input = new QAudioInput(device, format, this);
        m_inputDevice = m_input->start();
        if (m_inputDevice)
            QObject::connect(m_inputDevice, &QIODevice::readyRead, this, [this] { readMicrophone(); });
    }

    void readMicrophone()
    {
        if (!m_inputDevice)
            return;
        const QByteArray bytes = m_inputDevice->readAll();
        m_carry += bytes;
        // A read may end inside a sample: of 161 bytes, 160 become 80 samples and the last waits
        // in m_carry for its other half.
        const int whole = m_carry.size() & ~1;
        if (whole <= 0)
            return;
        std::vector<std::int16_t> samples(std::size_t(whole / 2));
        std::memcpy(samples.data(), m_carry.constData(), std::size_t(whole));
        m_carry.remove(0, whole);
        m_recordDb = std::max(m_recordDb, devsim::talkLevelDb(samples.data(), samples.size()));
        std::string coded;
        if (!m_encoder.encode(samples.data(), samples.size(), coded) || coded.empty())
            return;
        // Coded sound longer than one frame may carry goes out in several, in order.
        for (std::size_t at = 0; at < coded.size(); at += devsim::kMaxTalkAudioPayload)
            sendFrame(coded.substr(at, devsim::kMaxTalkAudioPayload));
    }

    void sendFrame(const std::string &coded)
    {
        const std::string frame =
            devsim::encodeTalkAudio(std::uint16_t(m_format), std::uint32_t(m_sampleRate), coded.data(), coded.size());
        if (frame.empty())
            return;
        // Copied under the lock and called outside it: the mutex is not recursive, so a callback
        // that registers another one or passes in sound would otherwise lock it twice. It is read
        // for each frame, so a new registration counts from the next one.
        KTPlayDualCallback callback = nullptr;
        void *user = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            callback = m_state->microphone;
            user = m_state->microphoneUser;
        }
        if (callback)
            callback(int32_t(frame.size()), reinterpret_cast<const uint8_t *>(frame.data()), user);
    }

    void flushOutput()
    {
        if (!m_output || !m_outputDevice || m_pending.empty())
            return;
        // Counted in samples: bytesFree() and write() deal in bytes, m_pending in 16-bit samples,
        // hence the factors of 2 here and below.
        const int room = m_output->bytesFree() / 2;
        const int count = std::min<int>(room, int(m_pending.size()));
        if (count <= 0)
            return;
        const qint64 written =
            m_outputDevice->write(reinterpret_cast<const char *>(m_pending.data()), qint64(count) * 2);
        if (written > 0)
            m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(written / 2));
    }

    void reportLevels()
    {
        KTPlayAudioDbCallback callback = nullptr;
        void *user = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            callback = m_state->level;
            user = m_state->levelUser;
        }
        // Each value is the highest block level since the last report; going back to kSilenceDb
        // makes an interval without sound report that.
        const int recordDb = m_recordDb;
        const int playDb = m_playDb;
        m_recordDb = devsim::kSilenceDb;
        m_playDb = devsim::kSilenceDb;
        if (callback)
            callback(recordDb, playDb, user);
    }

    std::shared_ptr<TalkState> m_state;
    const int m_format;
    const int m_sampleRate;
    devsim::TalkAudioEncoder m_encoder;
    QTimer *m_timer = nullptr;
    QAudioInput *m_input = nullptr;
    QIODevice *m_inputDevice = nullptr;
    QAudioOutput *m_output = nullptr;
    QIODevice *m_outputDevice = nullptr;
    QByteArray m_carry;                 // half a sample left from a read
    std::vector<std::int16_t> m_pending; // decoded, waiting for room in the output
    int m_recordDb = devsim::kSilenceDb;
    int m_playDb = devsim::kSilenceDb;
};

// A talk instance's talk: its state, and its thread while it runs.
struct Talk
{
    std::shared_ptr<TalkState> state = std::make_shared<TalkState>();
    std::mutex operation; // start and stop one at a time
    QThread *thread = nullptr;
    TalkWorker *worker = nullptr;
};

struct TalkRegistry
{
    std::mutex mutex;
    std::map<const void *, std::shared_ptr<Talk>> talks;
};

// Never destroyed: a talk stopping at exit must not find it gone.
TalkRegistry &registry()
{
    static TalkRegistry *instance = new TalkRegistry;
    return *instance;
}

bool isTalkInstance(KTPlayHandle play)
{
    const std::shared_ptr<PlayInstance> instance = play ? PlayHandleTable::instance().find(play) : nullptr;
    return instance && instance->kind() == KTPLAY_KIND_TALK;
}

// The talk of a talk instance, made on first use; null for any other instance.
std::shared_ptr<Talk> talkOf(KTPlayHandle play)
{
    if (!isTalkInstance(play))
        return nullptr;
    TalkRegistry &reg = registry();
    std::lock_guard<std::mutex> lock(reg.mutex);
    // A new handle gets an empty pointer here, filled below under the same lock, so two first
    // callers share one Talk. The returned shared_ptr keeps it alive when forget() takes it from
    // the map meanwhile.
    std::shared_ptr<Talk> &talk = reg.talks[play];
    if (!talk)
        talk = std::make_shared<Talk>();
    return talk;
}

// Clears running first, so that input() posts nothing more; sound posted before that runs ahead of
// close() in the worker's queue. Then it waits for close() and for the end of the thread, after
// which worker and thread can be deleted from here. It has to be called from another thread than
// the talk's, since it waits for that one. Without a thread there is nothing left to do.
void stopTalk(Talk &talk)
{
    std::lock_guard<std::mutex> operation(talk.operation);
    {
        std::lock_guard<std::mutex> lock(talk.state->mutex);
        talk.state->running = false;
    }
    if (!talk.thread)
        return;
    TalkWorker *worker = talk.worker;
    QMetaObject::invokeMethod(worker, [worker] { worker->close(); }, Qt::BlockingQueuedConnection);
    talk.thread->quit();
    talk.thread->wait();
    delete worker;
    delete talk.thread;
    talk.worker = nullptr;
    talk.thread = nullptr;
}

} // namespace

int32_t registerMicrophoneCallback(KTPlayHandle play, KTPlayDualCallback callback, void *user)
{
    // The registration is kept in the Talk's state, not in the worker, so it may come before
    // start() and lasts over a stop and a new start. A null callback ends the calls.
    const std::shared_ptr<Talk> talk = talkOf(play);
    if (!talk)
        return -1;
    std::lock_guard<std::mutex> lock(talk->state->mutex);
    talk->state->microphone = callback;
    talk->state->microphoneUser = user;
    return 0;
}

int32_t registerLevelCallback(KTPlayHandle play, KTPlayAudioDbCallback callback, void *user)
{
    const std::shared_ptr<Talk> talk = talkOf(play);
    if (!talk)
        return -1;
    std::lock_guard<std::mutex> lock(talk->state->mutex);
    talk->state->level = callback;
    talk->state->levelUser = user;
    return 0;
}

int32_t start(KTPlayHandle play, const KTPlayDualTalkRecord *record)
{
    if (!record || record->BitsPerSample != 16 || record->PlayFlag > 1 || !QCoreApplication::instance())
        return -1;
    const std::shared_ptr<Talk> talk = talkOf(play);
    if (!talk)
        return -1;
    // stopTalk() takes the operation mutex itself, so it runs before the lock below, which one
    // thread cannot take twice. A refusal from here on leaves the former talk stopped.
    stopTalk(*talk);
    std::lock_guard<std::mutex> operation(talk->operation);
    const int format = int(record->AudioFormat);
    const int sampleRate = int(record->SampleRate);
    {
        std::lock_guard<std::mutex> lock(talk->state->mutex);
        if (!talk->state->decoder.open(format, sampleRate))
            return -1;
        talk->state->format = format;
        talk->state->sampleRate = sampleRate;
    }
    auto *thread = new QThread;
    thread->setObjectName(QStringLiteral("talk audio"));
    auto *worker = new TalkWorker(talk->state, format, sampleRate);
    // Moved before open() makes the timer and the devices, which have to be made on the thread
    // whose event loop serves them.
    worker->moveToThread(thread);
    thread->start();
    bool opened = false;
    // Blocking keeps the reference to opened valid and gives start() its result. The first frame,
    // the one without samples, reaches the microphone callback during this call.
    QMetaObject::invokeMethod(worker, [worker, &opened] { opened = worker->open(); }, Qt::BlockingQueuedConnection);
    if (!opened) {
        QMetaObject::invokeMethod(worker, [worker] { worker->close(); }, Qt::BlockingQueuedConnection);
        thread->quit();
        thread->wait();
        delete worker;
        delete thread;
        return -1;
    }
    talk->thread = thread;
    talk->worker = worker;
    // running is set last, with the worker already stored: input() uses the worker once it sees
    // running set, under this mutex.
    std::lock_guard<std::mutex> lock(talk->state->mutex);
    talk->state->running = true;
    return 0;
}

int32_t stop(KTPlayHandle play)
{
    const std::shared_ptr<Talk> talk = talkOf(play);
    if (!talk)
        return -1;
    stopTalk(*talk);
    return 0;
}

int32_t input(KTPlayHandle play, const uint8_t *data, uint32_t length)
{
    std::shared_ptr<Talk> talk;
    {
        TalkRegistry &reg = registry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        // Looked up without making an entry: sound for a handle that has no Talk yet is refused.
        const auto found = reg.talks.find(play);
        if (found != reg.talks.end())
            talk = found->second;
    }
    devsim::TalkAudioHeader header;
    const char *payload = nullptr;
    if (!talk || !data || !devsim::parseTalkAudio(reinterpret_cast<const char *>(data), length, &header, &payload))
        return -1;
    std::vector<std::int16_t> samples;
    TalkState &state = *talk->state;
    std::lock_guard<std::mutex> lock(state.mutex);
    // Sound in another format than the talk's is not this talk's.
    if (!state.running || header.format != state.format || int(header.sampleRate) != state.sampleRate)
        return -1;
    if (!state.decoder.decode(payload, header.payloadLength, samples))
        return -1;
    // The worker lives while the talk runs, and the talk stops under this
    // lock first: the posted sound reaches a live worker or none.
    if (!samples.empty()) {
        TalkWorker *worker = talk->worker;
        QMetaObject::invokeMethod(worker, [worker, samples] { worker->play(samples); }, Qt::QueuedConnection);
    }
    return 0;
}

void forget(KTPlayHandle play)
{
    // Stopping waits for the talk thread, whose callbacks may call functions that take the
    // registry's mutex. So the talks are taken out under the lock and stopped after it is
    // released.
    std::vector<std::shared_ptr<Talk>> taken;
    {
        TalkRegistry &reg = registry();
        std::lock_guard<std::mutex> lock(reg.mutex);
        for (auto entry = reg.talks.begin(); entry != reg.talks.end();) {
            if (!play || entry->first == play) {
                taken.push_back(entry->second);
                entry = reg.talks.erase(entry);
            } else {
                ++entry;
            }
        }
    }
    for (const std::shared_ptr<Talk> &talk : taken)
        stopTalk(*talk);
}

} // namespace talkaudio
