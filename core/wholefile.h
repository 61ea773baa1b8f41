#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Files that are sent as they are, read whole into memory (firmware images).

// The largest file readWholeFile takes by default.
constexpr qint64 WholeFileLimit = qint64(512) * 1024 * 1024;

// Reads the named file from its start to the size it has when opened, in
// blocks of 1024 bytes. False, with data emptied, when it cannot be opened
// (missing, a folder, no right), is larger than limit or ends before that
// size; an empty file reads as true with data empty.
bool readWholeFile(const QString &path, QByteArray &data, qint64 limit = WholeFileLimit);
