#pragma once

#include "dhnetstate.h"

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
// record play (a found file or a time span) or a download. Pictures go to a
// play instance of KTPlay64 painting into the caller's window; saves and
// downloads are "DHAV" record files. Position callbacks run on the link's
// reader thread or the play's thread; stop() is synchronous.
class DhMediaSession : public std::enable_shared_from_this<DhMediaSession>
{
public:
    enum Kind { Live, Playback, Download };

    explicit DhMediaSession(Kind kind);
    ~DhMediaSession();
    DhMediaSession(const DhMediaSession &) = delete;
    DhMediaSession &operator=(const DhMediaSession &) = delete;

    Kind kind() const { return m_kind; }

    // Each opens the link and the stream; false with the last error set.
    // Channels count from 0; streamKind is DhNetStreamKind.
    bool openLive(const dhnet::Target &target, int channel, int streamKind, void *window);
    // A span of a channel; sizeKb (0: none) makes positions kilobytes of it.
    bool openPlayback(const dhnet::Target &target, int channel, const DhNetTime &begin, const DhNetTime &end,
                      void *window, DhNetPlayPosCallback callback, void *user);
    bool openDownload(const dhnet::Target &target, const DhNetFileRecord &file, const std::string &path,
                      DhNetDownloadPosCallback callback, void *user);
    void stop();

    bool seek(std::uint32_t offsetSeconds);
    bool pause(bool paused);
    bool step(int direction); // +1 faster, -1 slower, 0 normal
    bool setSound(bool on);
    bool setVolume(int volume);
    bool startSave(const std::string &path);
    bool stopSave();
    bool capture(const std::string &path);
    bool playTime(DhNetTime &current, DhNetTime &begin, DhNetTime &end);

    void setHandle(DhNetHandle handle) { m_handle = handle; }

private:
    bool openLink(const dhnet::Target &target);
    std::shared_ptr<HikLink> link();
    bool createPlay(int kind, void *window);
    bool openRecordPlay(std::int64_t fromMicroseconds);
    void onFrame(devsim::Frame &frame);
    void onClosed();
    void takeMediaFrame(const std::string &bytes);
    void reportPlayed(std::int64_t stamp);
    void reportDownload(bool failed, bool ended);
    void askForFrames(int frames);
    void applySpeed();
    static void onPlayMessage(std::int32_t code, void *user, std::int64_t, std::int64_t);

    const Kind m_kind;
    DhNetHandle m_handle = 0;
    dhnet::Target m_target;
    int m_channel = 0;
    std::mutex m_linkLock;                 // m_link, which a seek replaces
    std::shared_ptr<HikLink> m_link;
    bool m_linkReady = false;              // m_link is logged in
    KTPlayHandle m_play = nullptr;
    std::atomic<bool> m_stopping{false};
    std::int64_t m_beginUs = 0;            // the span of a record play or download
    std::int64_t m_endUs = 0;
    std::mutex m_fileLock;                 // the save or download file and the positions
    ktrec::StreamFileRecorder m_recorder{ktrec::kDahuaRecordMagic};
    DhNetPlayPosCallback m_playCallback = nullptr;
    DhNetDownloadPosCallback m_downloadCallback = nullptr;
    void *m_user = nullptr;
    std::uint32_t m_lastPosition = 0xfffffffeu;
    bool m_ended = false;                  // a download's end or failure was reported
    bool m_opened = false;                 // the download's size is known
    int m_finishWaiting = 0;               // 1 end, 2 failure, come before the size
    std::uint64_t m_totalBytes = 0;
    std::uint64_t m_receivedBytes = 0;
    int m_speed = 0;                       // -4 (1/16) .. 4 (16 times)
    bool m_paused = false;
};
