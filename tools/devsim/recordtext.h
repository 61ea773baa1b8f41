#pragma once

#include <QByteArray>
#include <QString>

// A text field of a device record: up to its first NUL, never past the field
// or the record (a full field has no NUL).
inline QString recordText(const QByteArray &record, int at, int size)
{
    const QByteArray field = record.mid(at, size);
    const int end = field.indexOf('\0');
    return QString::fromUtf8(end < 0 ? field : field.left(end));
}
