#pragma once

#include "ktdeviceaccess.h"
#include "ktmediaworker.h"

#include <ktnet/ktnet.h>
#include <ktrecfile/recordfilewriter.h>

#include <cstdint>
#include <memory>
#include <string>

class SocketLink;
namespace devsim {
struct Frame;
struct MediaFrameHeader;
}

// One download of a login: a media link of its own to the login's device,
// logged in with purpose "media", over which the device sends the frames of
// a recorded range as fast as the link takes them. A worker thread writes
// them into a record container at the target path and reports the percent
// done (never decreasing) and the end. The file holds the range and no
// more: it begins with the last key frame at or before the range's begin,
// takes nothing stamped before that frame, and ends with the group of
// pictures that crosses the range's end (the next key frame completes the
// download, whether or not the device ends it itself); a device that sends
// more than deviceBoundOf() its range ends the download early. The file is
// created by start(), so a path that cannot be written refuses the download
// at once; whatever ends the download, the file is closed cleanly and plays
// up to its last whole record. stop() is synchronous: when it returns no callback runs any more
// and the file is closed (when a callback itself calls it, that callback is
// the last one and the worker closes the file right after it).
//
// The downloads of the library are kept here, by handle, until they are
// stopped or their login stops.
class KtRecordDownload : public KtMediaWorker, public std::enable_shared_from_this<KtRecordDownload>
{
public:
    static KTNetHandle startByFile(KTNetHandle login, const DownloadByFileRecord &request);
    static KTNetHandle startByTime(KTNetHandle login, const DownloadByTimeRecord &request);
    // Stops a download and sets *download to 0; 0, or -1 for an unknown one.
    static int stopDownload(KTNetHandle *download);
    // Stops the downloads of a login (of every login for 0).
    static void stopDownloadsOfLogin(KTNetHandle login);

    struct Settings : KtDeviceAccess
    {
        std::uint32_t channel = 0; // from 0
        std::uint32_t recordType = 0;
        int stream = 0;
        TimeRecord begin{};
        TimeRecord end{};
        std::int32_t recordId = 0;   // 0: the range by time
        std::uint64_t expectedSize = 0;
        std::string path;
        std::uint64_t maxBytes = 0; // 0: no limit
        KTNetDownloadProgressCallback progress = nullptr;
        void *callbackUser = nullptr;
    };

    KtRecordDownload(KTNetHandle login, Settings settings);
    KtRecordDownload(const KtRecordDownload &) = delete;
    KtRecordDownload &operator=(const KtRecordDownload &) = delete;

    // Creates the target file and starts the worker; false when either fails.
    bool start();

    // The percent done after bytes of expected (or, without an expected size,
    // at timestampUs between the range's ends); below 100 until the end.
    static std::uint32_t percentOf(std::uint64_t bytes, std::uint64_t expected, std::int64_t timestampUs,
                                   std::int64_t beginUs, std::int64_t endUs);
    // The most bytes a download takes from its device, in frames and in the
    // file: twice what the device announced for the range, with room for the
    // records' own headers and the index; without an announced size, what the
    // range's length holds at a bit rate no recorder reaches.
    static std::uint64_t deviceBoundOf(std::uint64_t announced, std::int64_t beginUs, std::int64_t endUs);

private:
    static KTNetHandle startDownload(KTNetHandle login, Settings settings);

    void run();
    // Connects, opens the download and writes its frames; the end code to
    // report, or 0 when stopped.
    int download();
    int serve(SocketLink &link);
    // Takes one media frame of the device: written when it belongs to the
    // range, dropped when not. 0 to go on, or the end code of the download.
    int takeFrame(const devsim::Frame &frame);
    // Makes the file again, to begin with the key frame of header.
    bool restartFile(const devsim::MediaFrameHeader &header);
    // Logs a device that sent more than its range's bound; the end code.
    int deviceOverran() const;
    // The file's size limit: the caller's, within the device's bound.
    std::uint64_t fileLimit() const;
    void reportPercent(std::uint32_t percent);
    void report(int code, std::uint32_t percent);

    Settings m_settings;
    ktrec::RecordFileWriter m_writer; // the worker's once started
    ktrec::StreamInfo m_info;
    bool m_keySeen = false;
    std::int64_t m_beginUs = 0;       // the range asked for
    std::int64_t m_endUs = 0;
    std::int64_t m_fileBeginUs = 0;   // the key frame the file begins with
    std::uint64_t m_bytesReceived = 0;
    std::uint64_t m_rangeBytes = 0;   // what the device says the range holds
    std::uint64_t m_deviceBound = 0;  // deviceBoundOf() the range
    std::uint32_t m_percent = 0;      // the last percent reported
    bool m_percentReported = false;
};
