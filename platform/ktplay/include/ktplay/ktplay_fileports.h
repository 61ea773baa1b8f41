#pragma once

// The numbered ports of the vendors' play libraries of ours: each port plays
// one local record file of its vendor's kind through a local play instance.
// Header only (the libraries link KTPlay64 and the record container); not part
// of the maker's interface.

#include <ktplay/ktplay.h>
#include <ktplay/ktplay_vendorplay.h>
#include <ktrecfile/recordfileformat.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

// Called once a port's file has played to its end, on a play thread.
typedef void (*KTPlayFileEndCallback)(int32_t port, void *user);

struct KTPlayFilePort
{
    int32_t number = 0;
    std::mutex lock;                     // the caller's calls on the port
    KTPlayHandle play = nullptr;         // while a file is open
    KTPlayTime first = 0;                // the file's first and last time stamp
    KTPlayTime last = 0;
    bool started = false;
    int speed = 0;                       // speed step, ktplay_vendorplay.h
    bool paused = false;
    std::mutex endLock;                  // the file-end callback and its change
    KTPlayFileEndCallback fileEnd = nullptr;
    void *fileEndUser = nullptr;
};

// The table of Count ports.
template<int Count>
class KTPlayFilePorts
{
public:
    std::shared_ptr<KTPlayFilePort> find(int32_t number)
    {
        if (number < 0 || number >= Count)
            return nullptr;
        const std::lock_guard<std::mutex> guard(m_lock);
        return m_ports[std::size_t(number)];
    }

    // Takes the first free port; false when all are taken.
    bool take(int32_t *number)
    {
        if (!number)
            return false;
        const std::lock_guard<std::mutex> guard(m_lock);
        for (int32_t free = 0; free < Count; ++free) {
            if (!m_ports[std::size_t(free)]) {
                auto port = std::make_shared<KTPlayFilePort>();
                port->number = free;
                m_ports[std::size_t(free)] = port;
                *number = free;
                return true;
            }
        }
        return false;
    }

    // Gives the port back, its file closed; false when it was not taken.
    bool release(int32_t number)
    {
        std::shared_ptr<KTPlayFilePort> port;
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            if (number < 0 || number >= Count || !m_ports[std::size_t(number)])
                return false;
            port.swap(m_ports[std::size_t(number)]);
        }
        const std::lock_guard<std::mutex> guard(port->lock);
        closePlay(*port);
        return true;
    }

    bool setFileEnd(int32_t number, KTPlayFileEndCallback callback, void *user)
    {
        const std::shared_ptr<KTPlayFilePort> port = find(number);
        if (!port)
            return false;
        const std::lock_guard<std::mutex> guard(port->endLock);
        port->fileEnd = callback;
        port->fileEndUser = user;
        return true;
    }

    // Opens the record file at path, which must begin with magic, in place of
    // the port's open one; not yet started.
    bool openFile(int32_t number, const char *path, const char *magic)
    {
        const std::shared_ptr<KTPlayFilePort> port = find(number);
        if (!port || !path || !hasMagic(path, magic))
            return false;
        const std::lock_guard<std::mutex> guard(port->lock);
        closePlay(*port);
        const KTPlayHandle play = KTPlayCreatePlayInstance(KTPLAY_KIND_LOCAL);
        if (!play)
            return false;
        KTPlayTime first = 0;
        KTPlayTime last = 0;
        // The file's range first, then the file as a list of one to play.
        auto record = std::make_unique<KTPlayFileRecord>();
        std::memset(record.get(), 0, sizeof *record);
        const std::size_t length = std::strlen(path);
        KTPlayFileListRecord list{};
        list.Files = record.get();
        list.Count = 1;
        if (length >= sizeof record->Path || KTPlayOpenPlayFile(play, path) != 0
            || KTPlayGetPlayFileTimeRange(play, &first, &last) != 0 || last < first
            || (std::memcpy(record->Path, path, length), KTPlayNewOpenPlayFileListExV1(play, &list) != 0)) {
            KTPlayDestroyPlayInstance(play);
            return false;
        }
        KTPlaySetCallbackMessageEx(play, &KTPlayFilePorts::onPlayMessage, port.get());
        port->play = play;
        port->first = first;
        port->last = last;
        return true;
    }

    bool closeFile(int32_t number)
    {
        const std::shared_ptr<KTPlayFilePort> port = find(number);
        if (!port)
            return false;
        const std::lock_guard<std::mutex> guard(port->lock);
        closePlay(*port);
        return true;
    }

    // Runs call on the port's open file under the port's lock; false without one.
    template<typename Call>
    bool onOpenFile(int32_t number, Call call)
    {
        const std::shared_ptr<KTPlayFilePort> port = find(number);
        if (!port)
            return false;
        const std::lock_guard<std::mutex> guard(port->lock);
        return port->play && call(*port);
    }

    // Starts the open file's play into window (kept when null), or brings a
    // started one back to normal speed after a pause, a speed change or
    // single frames.
    bool play(int32_t number, void *window)
    {
        return onOpenFile(number, [window](KTPlayFilePort &port) {
            if (window)
                KTPlaySetPlayWnd(port.play, reinterpret_cast<uintptr_t>(window));
            if (!port.started) {
                if (KTPlayStartPlay(port.play) != 0)
                    return false;
                port.started = true;
            }
            port.speed = 0;
            port.paused = false;
            applyMode(port);
            return true;
        });
    }

    bool stop(int32_t number)
    {
        return onOpenFile(number, [](KTPlayFilePort &port) {
            if (port.started)
                KTPlayStopPlay(port.play);
            port.started = false;
            return true;
        });
    }

    bool pause(int32_t number, bool paused)
    {
        return onOpenFile(number, [paused](KTPlayFilePort &port) {
            if (!port.started)
                return false;
            port.paused = paused;
            applyMode(port);
            return true;
        });
    }

    // One picture on; the play stays paused after it.
    bool oneByOne(int32_t number)
    {
        return onOpenFile(number, [](KTPlayFilePort &port) {
            if (!port.started)
                return false;
            port.paused = true;
            return KTPlaySetPlayMode(port.play, KTPLAY_MODE_SINGLE_FRAME, 0) == 0;
        });
    }

    // One speed step faster (1) or slower (-1); false at the end of the steps.
    bool changeSpeed(int32_t number, int step)
    {
        return onOpenFile(number, [step](KTPlayFilePort &port) {
            if (!port.started || !ktplayStepSpeed(port.speed, port.paused, step))
                return false;
            applyMode(port);
            return true;
        });
    }

    // Moves a started play to milliseconds after the file's first time stamp.
    bool seek(int32_t number, uint32_t milliseconds)
    {
        return onOpenFile(number, [milliseconds](KTPlayFilePort &port) {
            const KTPlayTime target = port.first + KTPlayTime(milliseconds) * 1000;
            return port.started && target <= port.last && KTPlaySetCurPlayedTimeEX(port.play, target) == 0;
        });
    }

    // Milliseconds played since the file's first time stamp (0 before the
    // first picture or without a file).
    uint32_t playedMilliseconds(int32_t number)
    {
        uint32_t played = 0;
        onOpenFile(number, [&played](KTPlayFilePort &port) {
            const KTPlayTime now = KTPlayGetCurPlayedTime(port.play);
            if (now > 0 && now > port.first)
                played = uint32_t(std::min<KTPlayTime>((now - port.first) / 1000, 0xffffffffLL));
            return true;
        });
        return played;
    }

    // The open file's length in milliseconds (0 without a file).
    uint32_t fileMilliseconds(int32_t number)
    {
        uint32_t length = 0;
        onOpenFile(number, [&length](KTPlayFilePort &port) {
            length = uint32_t(std::min<KTPlayTime>((port.last - port.first) / 1000, 0xffffffffLL));
            return true;
        });
        return length;
    }

    bool sound(int32_t number, bool on)
    {
        return onOpenFile(number, [on](KTPlayFilePort &port) {
            return (on ? KTPlayOpenSound(port.play) : KTPlayCloseSound(port.play)) == 0;
        });
    }

private:
    // Ends the play of the port's open file; no callback of it runs once it returns.
    static void closePlay(KTPlayFilePort &port)
    {
        if (!port.play)
            return;
        KTPlayStopPlay(port.play);
        KTPlayClosePlayFile(port.play);
        KTPlayDestroyPlayInstance(port.play);
        port.play = nullptr;
        port.started = false;
        port.speed = 0;
        port.paused = false;
    }

    // Whether the file at path begins with the record magic.
    static bool hasMagic(const char *path, const char *magic)
    {
        std::FILE *file = std::fopen(path, "rb");
        if (!file)
            return false;
        char head[8] = {};
        const bool whole = std::fread(head, 1, sizeof head, file) == sizeof head;
        std::fclose(file);
        return whole && ktrec::knownRecordMagic(head) == magic;
    }

    static void applyMode(KTPlayFilePort &port)
    {
        KTPlaySetPlayMode(port.play, ktplayModeOfStep(port.speed, port.paused), 0);
    }

    static void onPlayMessage(int32_t code, void *user, int64_t, int64_t)
    {
        if (code != KTPLAY_MSG_FILE_PLAY_END)
            return;
        auto *port = static_cast<KTPlayFilePort *>(user);
        const std::lock_guard<std::mutex> guard(port->endLock);
        if (port->fileEnd)
            port->fileEnd(port->number, port->fileEndUser);
    }

    std::mutex m_lock;
    std::array<std::shared_ptr<KTPlayFilePort>, Count> m_ports;
};
