#pragma once

#include "paramstore.h"

#include <QByteArray>

// The payload of a device's parameter backup, a layout of devsim's own (the
// client never reads it): "ZPB1", the uint32 length n of what follows, then n
// bytes of qCompress'ed data: a uint32 page count and per page, in ascending
// id, its int32 id, its device-level record and its list of channel records
// (QDataStream, Qt 5.15). Bytes after those n are ignored, so a payload
// padded with zeros restores as well.
class ParamBackup
{
public:
    // The page id `param-fail` names to fail the next export (or import).
    static constexpr int kParamId = 161121;

    static QByteArray payloadOf(const ParamStore &store);
    // Replaces the store's current records; false (and nothing changed) for a
    // payload that does not read.
    static bool restore(ParamStore &store, const QByteArray &payload);
};
