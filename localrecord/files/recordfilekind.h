#pragma once

#include <QString>

// What the play engine needs to play a record file of the PC: which of its
// players decodes the file, told by the file's first bytes, and the status
// callback every local playback is opened with.

// The kind is passed unchanged as the vendor type of the local-play entries
// (comm/devlocalplay.h). 3 and 4 never occur.
enum RecordFileKind : int {
    // Our own container ("ALKTFile"), clips (".avi", ".mp4") and anything
    // not recognised, including files shorter than 8 bytes.
    RecordFileOwn = 0,
    RecordFileHikvision = 1,    // "IMKH"
    RecordFileDahua = 2,        // "DHAV"
    RecordFileUnreadable = 5,   // the file cannot be opened for reading
};

// Reads at most the first 8 bytes of the file.
RecordFileKind readRecordFileKind(const QString &path);

// The status callback of the record-file player and of the local playback
// panes (LocalPlayOpenRequest::statusCallback, with the playback's context as
// user). It runs on a play-engine thread: while the context is a registered
// local playback it posts the text, a JSON object with a "status" member, to
// the context's receiver as a QDevDataEvent of the context's operation code
// (1036); once the playback is closed, or its receiver gone, the text is
// dropped. The receivers react in customEvent on the GUI thread.
void playerStatusCallback(const char *text, void *user);
