#pragma once

#include <ktrecfile/recordfilewriter.h>
#include <ktrecfile/vendorrecordfile.h>

#include <cstddef>
#include <memory>
#include <string>

namespace ktrec {

// Creates the file empty now, so that a path that cannot be written fails
// the call that names it; false when it cannot.
bool createEmptyFile(const std::string &path);

// A received stream's frames into one record file of a given magic (a
// vendor's save or download, in that vendor's own layout: vendorrecordfile.h):
// the file is created at start, its header written at the stream's next key
// frame, and every frame from there on until stop. Not thread-safe: the owner
// serialises the calls.
class StreamFileRecorder
{
public:
    explicit StreamFileRecorder(std::string magic);

    // False, with nothing started, when the path cannot be written. A
    // recording still running is ended first.
    bool start(const std::string &path);
    // One whole media frame of the stream (mediaframe.h); the stream's end
    // frame is not written. False when the file could not be opened or
    // written: the recording has ended then.
    bool take(const char *data, std::size_t size);
    // Ends the recording; true when everything reached the file (or nothing
    // was to be written).
    bool stop();

    bool isStarted() const { return !m_path.empty(); }

private:
    const std::string m_magic;
    std::string m_path;
    RecordFileWriter m_writer;
    std::unique_ptr<VendorRecordWriter> m_vendor; // for another maker's magic
};

} // namespace ktrec
