#pragma once

#include "services/boundedxmlreader.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>

// The elements of a device list file that an import reads, in file order:
// the children of the document element named "Devices", "Groups",
// "Channels" and "Group" (the legacy layout, with its "NO" rows), each with
// the attributes the format names. Other elements, text and comments are
// passed over. No window: the device table runs it on a worker.
namespace DeviceListReader {

// The format has two levels below the document element ("Group" and its
// "NO" rows); every value is an attribute. An export of thousands of
// devices with their channels is a few megabytes: 16 MiB and 200000
// elements leave room for the largest installations. Each device becomes a
// session and each group a tree node on import, so their counts have bounds
// of their own: 4096 devices (legacy rows included) and 16384 groups. A
// value keeps up to 131072 characters (names have always been kept whole).
constexpr qint64 MaxBytes = 16 * 1024 * 1024;
constexpr int MaxDepth = 3;
constexpr int MaxElements = 200000;
constexpr int MaxDevices = 4096;
constexpr int MaxGroups = 16384;
constexpr int MaxAttributes = 64;
constexpr int MaxValueLength = 131072;
XmlLimits limits();

enum class Tag { Devices, Groups, Channels, LegacyGroup, LegacyRow };

struct Element
{
    Tag tag = Tag::Devices;
    // The values of the tag's attributes (attributeNames), absent ones empty.
    QStringList values;
    // LegacyGroup: its "NO" rows, and whether it has any child node at all
    // (text of whitespace alone is none).
    QVector<Element> rows;
    bool hasChildNodes = false;

    // The value of the named attribute; empty for one the tag does not have.
    QString attribute(const char *name) const;
};

// The attributes an import reads of each tag.
const QVector<const char *> &attributeNames(Tag tag);

struct Result
{
    XmlRefusal refusal = XmlRefusal::None;
    QVector<Element> elements;
};

// stop, when given, ends the reading early (Stopped).
Result readFile(const QString &path, const std::atomic<bool> *stop = nullptr);
Result readData(const QByteArray &data);

} // namespace DeviceListReader
