#pragma once

#include "services/boundedxmlreader.h"

#include <QString>
#include <QVector>

#include <atomic>

// One row of a log import file, its fields as the file names them.
struct LogImportRow
{
    QString happenTime;
    QString content;
    QString userName;
    QString groupName;
    QString channelName;
    QString type;
};

// The log page's import file: a "Logs" document element whose "Log" children
// are the rows, each field the text of a child element. Rows end at the first
// child of another name; a document element of another name gives no rows.
// The whole file must still be well-formed and within the limits below. No
// window: the page runs it on a worker.
namespace LogImportFile {

// The format has three levels (Logs, Log, field); a field's text may carry
// markup of its own, up to five levels of it. The log searches give at most
// 4000 rows of a few hundred bytes; a file of other origin gets room for
// 50000 rows of 16 MiB together, each field at most 8192 characters.
constexpr qint64 MaxBytes = 16 * 1024 * 1024;
constexpr int MaxDepth = 8;
constexpr int MaxRows = 50000;
constexpr int MaxElements = 500000;
constexpr int MaxAttributes = 64;
constexpr int MaxFieldLength = 8192;
XmlLimits limits();

struct Result
{
    XmlRefusal refusal = XmlRefusal::None;
    QVector<LogImportRow> rows;
};

// stop, when given, ends the reading early (Stopped).
Result readFile(const QString &path, const std::atomic<bool> *stop = nullptr);
Result readData(const QByteArray &data);

} // namespace LogImportFile
