#pragma once

#include "hikstate.h"

#include <ktplay/ktplay.h>
#include <ktrecfile/recordfileformat.h>
#include <ktrecfile/streamfilerecorder.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class HikLink;
namespace devsim {
struct Frame;
}

// One media session of the library on a link of its own: a live stream, a
// record play or a download. Live and record pictures go to a play instance
// of KTPlay64 painting into the caller's window; saves and downloads are
// written as "IMKH" record files. stop() is synchronous.
class HikMediaSession : public std::enable_shared_from_this<HikMediaSession>
{
public:
    enum Kind { Live, Playback, Download };

    explicit HikMediaSession(Kind kind);
    ~HikMediaSession();
    HikMediaSession(const HikMediaSession &) = delete;
    HikMediaSession &operator=(const HikMediaSession &) = delete;

    Kind kind() const { return m_kind; }

    // Each opens the link and the stream; false with the last error set.
    bool openLive(const hikstate::LoginTarget &target, int channel, int stream, HikWindow window);
    bool openPlayback(const hikstate::LoginTarget &target, int channel, int stream, const std::string &begin,
                      const std::string &end, HikWindow window);
    // recordId 0: the channel's recordings from begin to end.
    bool openDownload(const hikstate::LoginTarget &target, const std::string &path, int recordId, int channel,
                      const std::string &begin, const std::string &end);
    void stop();
    // A playback's login and handle, once the handle is known: the ends of
    // the playback are reported under them from then on (one that came
    // before is reported here).
    void setIdentity(std::int32_t loginId, std::int32_t handle);

    bool control(std::uint32_t code, std::uint32_t input);
    // 0 to 100, -1 once the download failed.
    int downloadPosition() const { return m_position.load(); }
    bool startSave(const std::string &path);
    bool stopSave();
    bool capture(const std::string &path);
    bool jpeg(std::uint8_t *buffer, std::uint32_t size, std::uint32_t *jpegSize);
    // The same of any play instance.
    static bool jpegOf(KTPlayHandle play, std::uint8_t *buffer, std::uint32_t size, std::uint32_t *jpegSize);
    bool osdTime(HikTime &time);
    bool setSound(bool on);

private:
    bool openLink(const hikstate::LoginTarget &target);
    bool createPlay(int kind, HikWindow window);
    void onFrame(devsim::Frame &frame);
    void onClosed();
    void takeMediaFrame(const std::string &bytes);
    void askForFrames(int frames);
    void applySpeed();
    static void onPlayMessage(std::int32_t code, void *user, std::int64_t, std::int64_t);
    // Reports the first end of a playback (HikExceptionType) that comes
    // while it is not being stopped.
    void reportEnd(std::uint32_t type);

    const Kind m_kind;
    std::shared_ptr<HikLink> m_link;
    KTPlayHandle m_play = nullptr;
    std::atomic<bool> m_stopping{false};
    std::mutex m_fileLock;               // the save or download file
    ktrec::StreamFileRecorder m_recorder{ktrec::kHikvisionRecordMagic};
    std::atomic<int> m_position{0};
    std::int64_t m_downloadBytes = 0;    // what the device said the download holds
    std::int64_t m_receivedBytes = 0;
    std::mutex m_endLock;                // the identity and the end
    std::int32_t m_loginId = -1;
    std::int32_t m_handle = -1;          // -1 until setIdentity
    std::uint32_t m_end = 0;             // the end that came, 0 before
    bool m_endReported = false;
    std::atomic<bool> m_endFrameSeen{false};
    int m_speed = 0;                     // -4 (1/16) .. 4 (16 times)
    bool m_paused = false;
};
