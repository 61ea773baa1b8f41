#include "storage/logjournal.h"

#include <QDebug>
#include <QFile>
#include <QMutexLocker>
#include <QtEndian>

#include <array>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Record layout, all numbers little-endian:
//   u32 magic, u32 payload length, u32 CRC-32 of the payload, payload:
//   i64 sequence, u32 statement count, per statement: u32 UTF-8 length, the
//   text, u32 value count, per value: u8 kind and its data.
constexpr quint32 journalMagic = 0x314a4c5a; // "ZLJ1"
constexpr int journalHeaderSize = 12;
// A payload larger than this is taken for damage, not for a record.
constexpr quint32 journalMaxPayload = 64u * 1024u * 1024u;

enum JournalValueKind : quint8 {
    JournalInvalid = 0,
    JournalNull = 1, // followed by the u32 type id of the null value
    JournalBool = 2,
    JournalInt = 3,
    JournalUInt = 4,
    JournalLongLong = 5,
    JournalULongLong = 6,
    JournalDouble = 7,
    JournalString = 8,
    JournalBytes = 9,
};

const std::array<quint32, 256> &journalCrcTable()
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

quint32 journalCrc32(const char *data, qint64 size)
{
    const std::array<quint32, 256> &table = journalCrcTable();
    quint32 crc = 0xffffffffu;
    for (qint64 i = 0; i < size; ++i)
        crc = table[(crc ^ quint8(data[i])) & 0xffu] ^ (crc >> 8);
    return crc ^ 0xffffffffu;
}

template<typename T>
void journalPut(QByteArray &out, T value)
{
    const T little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&little), int(sizeof(T)));
}

void journalPutBytes(QByteArray &out, const QByteArray &bytes)
{
    journalPut<quint32>(out, quint32(bytes.size()));
    out.append(bytes);
}

// Bounded reader over one payload: every read checks the bytes left first.
class JournalReader
{
public:
    JournalReader(const char *data, qint64 size) : m_data(data), m_left(size) {}

    template<typename T>
    bool get(T *value)
    {
        if (m_left < qint64(sizeof(T)))
            return false;
        T little;
        std::memcpy(&little, m_data, sizeof(T));
        *value = qFromLittleEndian(little);
        m_data += sizeof(T);
        m_left -= qint64(sizeof(T));
        return true;
    }

    bool getBytes(QByteArray *bytes)
    {
        quint32 size = 0;
        if (!get(&size) || qint64(size) > m_left)
            return false;
        *bytes = QByteArray(m_data, int(size));
        m_data += size;
        m_left -= size;
        return true;
    }

    bool atEnd() const { return m_left == 0; }
    qint64 left() const { return m_left; }

private:
    const char *m_data;
    qint64 m_left;
};

bool journalNullTypeAllowed(int type)
{
    switch (type) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return true;
    default:
        return false;
    }
}

void journalPutValue(QByteArray &out, const QVariant &value)
{
    if (!value.isValid()) {
        journalPut<quint8>(out, JournalInvalid);
        return;
    }
    const int type = value.userType();
    if (value.isNull()) {
        journalPut<quint8>(out, JournalNull);
        journalPut<quint32>(out, quint32(journalNullTypeAllowed(type) ? type : int(QMetaType::QString)));
        return;
    }
    switch (type) {
    case QMetaType::Bool:
        journalPut<quint8>(out, JournalBool);
        journalPut<quint8>(out, value.toBool() ? 1 : 0);
        return;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        journalPut<quint8>(out, JournalInt);
        journalPut<qint32>(out, value.toInt());
        return;
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
        journalPut<quint8>(out, JournalUInt);
        journalPut<quint32>(out, value.toUInt());
        return;
    case QMetaType::LongLong:
    case QMetaType::Long:
        journalPut<quint8>(out, JournalLongLong);
        journalPut<qint64>(out, value.toLongLong());
        return;
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        journalPut<quint8>(out, JournalULongLong);
        journalPut<quint64>(out, value.toULongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float: {
        journalPut<quint8>(out, JournalDouble);
        const double number = value.toDouble();
        quint64 bits = 0;
        std::memcpy(&bits, &number, sizeof(bits));
        journalPut<quint64>(out, bits);
        return;
    }
    case QMetaType::QByteArray:
        journalPut<quint8>(out, JournalBytes);
        journalPutBytes(out, value.toByteArray());
        return;
    default:
        // Strings, and anything else in the text form the driver would bind.
        journalPut<quint8>(out, JournalString);
        journalPutBytes(out, value.toString().toUtf8());
        return;
    }
}

bool journalGetValue(JournalReader &in, QVariant *value)
{
    quint8 kind = 0;
    if (!in.get(&kind))
        return false;
    switch (kind) {
    case JournalInvalid:
        *value = QVariant();
        return true;
    case JournalNull: {
        quint32 type = 0;
        if (!in.get(&type) || !journalNullTypeAllowed(int(type)))
            return false;
        *value = QVariant(QVariant::Type(type));
        return true;
    }
    case JournalBool: {
        quint8 flag = 0;
        if (!in.get(&flag))
            return false;
        *value = QVariant(flag != 0);
        return true;
    }
    case JournalInt: {
        qint32 number = 0;
        if (!in.get(&number))
            return false;
        *value = QVariant(int(number));
        return true;
    }
    case JournalUInt: {
        quint32 number = 0;
        if (!in.get(&number))
            return false;
        *value = QVariant(uint(number));
        return true;
    }
    case JournalLongLong: {
        qint64 number = 0;
        if (!in.get(&number))
            return false;
        *value = QVariant(qlonglong(number));
        return true;
    }
    case JournalULongLong: {
        quint64 number = 0;
        if (!in.get(&number))
            return false;
        *value = QVariant(qulonglong(number));
        return true;
    }
    case JournalDouble: {
        quint64 bits = 0;
        if (!in.get(&bits))
            return false;
        double number = 0;
        std::memcpy(&number, &bits, sizeof(number));
        *value = QVariant(number);
        return true;
    }
    case JournalString: {
        QByteArray bytes;
        if (!in.getBytes(&bytes))
            return false;
        // An empty text stays an empty text, not a null one.
        *value = QVariant(bytes.isEmpty() ? QStringLiteral("") : QString::fromUtf8(bytes));
        return true;
    }
    case JournalBytes: {
        QByteArray bytes;
        if (!in.getBytes(&bytes))
            return false;
        *value = QVariant(bytes.isNull() ? QByteArray("") : bytes);
        return true;
    }
    default:
        return false;
    }
}

bool journalDecodePayload(const char *data, qint64 size, LogJournal::Entry *entry)
{
    JournalReader in(data, size);
    qint64 sequence = 0;
    quint32 count = 0;
    if (!in.get(&sequence) || !in.get(&count) || sequence <= 0)
        return false;
    // Every statement takes at least its two lengths.
    if (qint64(count) * 8 > in.left())
        return false;
    entry->sequence = sequence;
    entry->statements.clear();
    entry->statements.reserve(int(count));
    for (quint32 i = 0; i < count; ++i) {
        QByteArray text;
        quint32 valueCount = 0;
        if (!in.getBytes(&text) || !in.get(&valueCount) || qint64(valueCount) > in.left())
            return false;
        SqlStatement statement;
        statement.text = QString::fromUtf8(text);
        statement.values.reserve(int(valueCount));
        for (quint32 v = 0; v < valueCount; ++v) {
            QVariant value;
            if (!journalGetValue(in, &value))
                return false;
            statement.values.append(value);
        }
        entry->statements.append(statement);
    }
    return in.atEnd();
}

} // namespace

LogJournal::LogJournal(const QString &path) : m_path(path) {}

LogJournal::~LogJournal()
{
    close();
}

QByteArray LogJournal::encode(qint64 sequence, const QVector<SqlStatement> &statements)
{
    QByteArray out;
    out.reserve(256 * (statements.size() + 1));
    journalPut<quint32>(out, journalMagic);
    journalPut<quint32>(out, 0); // payload length, set below
    journalPut<quint32>(out, 0); // checksum, set below
    journalPut<qint64>(out, sequence);
    journalPut<quint32>(out, quint32(statements.size()));
    for (const SqlStatement &statement : statements) {
        journalPutBytes(out, statement.text.toUtf8());
        journalPut<quint32>(out, quint32(statement.values.size()));
        for (const QVariant &value : statement.values)
            journalPutValue(out, value);
    }
    const qint64 payloadSize = out.size() - journalHeaderSize;
    const quint32 length = qToLittleEndian(quint32(payloadSize));
    const quint32 crc = qToLittleEndian(journalCrc32(out.constData() + journalHeaderSize, payloadSize));
    std::memcpy(out.data() + 4, &length, 4);
    std::memcpy(out.data() + 8, &crc, 4);
    return out;
}

QVector<LogJournal::Entry> LogJournal::decode(const QByteArray &data, qint64 *validBytes)
{
    QVector<Entry> entries;
    qint64 offset = 0;
    const qint64 total = data.size();
    while (total - offset >= journalHeaderSize) {
        JournalReader header(data.constData() + offset, journalHeaderSize);
        quint32 magic = 0;
        quint32 length = 0;
        quint32 crc = 0;
        header.get(&magic);
        header.get(&length);
        header.get(&crc);
        if (magic != journalMagic || length > journalMaxPayload
            || qint64(length) > total - offset - journalHeaderSize)
            break;
        const char *payload = data.constData() + offset + journalHeaderSize;
        if (journalCrc32(payload, length) != crc)
            break;
        Entry entry;
        if (!journalDecodePayload(payload, length, &entry))
            break;
        entries.append(entry);
        offset += journalHeaderSize + qint64(length);
    }
    if (validBytes)
        *validBytes = offset;
    return entries;
}

bool LogJournal::openDescriptor()
{
    const QByteArray file = QFile::encodeName(m_path);
    m_fd = ::open(file.constData(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (m_fd < 0) {
        qWarning() << "log journal cannot be opened:" << m_path << std::strerror(errno);
        return false;
    }
    return true;
}

bool LogJournal::open(qint64 committed, QVector<Entry> *entries)
{
    QMutexLocker locker(&m_mutex);
    if (m_fd >= 0)
        return true;
    if (!openDescriptor())
        return false;

    QByteArray data;
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning() << "log journal cannot be read:" << m_path;
            ::close(m_fd);
            m_fd = -1;
            return false;
        }
        data = file.readAll();
    }
    qint64 valid = 0;
    const QVector<Entry> read = decode(data, &valid);
    if (valid < data.size()) {
        // A record torn by a kill during its write, or damage: cut it off, so
        // what is appended next follows the last good record.
        qWarning() << "log journal: dropped" << data.size() - valid << "bytes of an incomplete record";
        if (::ftruncate(m_fd, valid) != 0)
            qWarning() << "log journal cannot be cut:" << std::strerror(errno);
    }
    m_size = valid;
    m_last = committed;
    m_records.clear();
    // The end offset of each record, from the lengths in the headers decode checked.
    qint64 end = 0;
    for (const Entry &entry : read) {
        quint32 length = 0;
        std::memcpy(&length, data.constData() + end + 4, 4);
        end += journalHeaderSize + qint64(qFromLittleEndian(length));
        m_records.append(qMakePair(entry.sequence, end));
        m_last = qMax(m_last, entry.sequence);
    }
    if (entries)
        *entries = read;
    return true;
}

bool LogJournal::isOpen() const
{
    QMutexLocker locker(&m_mutex);
    return m_fd >= 0;
}

void LogJournal::close()
{
    QMutexLocker locker(&m_mutex);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_records.clear();
}

bool LogJournal::writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

qint64 LogJournal::append(const QVector<SqlStatement> &statements)
{
    QMutexLocker locker(&m_mutex);
    if (m_fd < 0)
        return 0;
    const qint64 sequence = m_last + 1;
    const QByteArray record = encode(sequence, statements);
    if (!writeAll(m_fd, record.constData(), record.size())) {
        qWarning() << "log journal write failed:" << std::strerror(errno);
        // Whatever part reached the file is cut again, so it cannot hide the
        // records that follow.
        if (::ftruncate(m_fd, m_size) != 0)
            qWarning() << "log journal cannot be cut:" << std::strerror(errno);
        return 0;
    }
    m_last = sequence;
    m_size += record.size();
    m_records.append(qMakePair(sequence, m_size));
    return sequence;
}

bool LogJournal::discardUpTo(qint64 committed)
{
    QMutexLocker locker(&m_mutex);
    if (m_fd < 0)
        return false;
    int kept = 0;
    qint64 cut = 0;
    while (kept < m_records.size() && m_records.at(kept).first <= committed) {
        cut = m_records.at(kept).second;
        ++kept;
    }
    if (kept == 0)
        return true;
    if (cut >= m_size) {
        // Nothing newer arrived while the batch committed: empty the file.
        if (::ftruncate(m_fd, 0) != 0) {
            qWarning() << "log journal cannot be emptied:" << std::strerror(errno);
            return false;
        }
        m_size = 0;
        m_records.clear();
        return true;
    }

    // Records appended while the batch committed stay: copy them into a new
    // file and put it in place of the old one in one rename, so a kill at any
    // moment leaves either file whole. Appends wait for the lock meanwhile.
    const qint64 rest = m_size - cut;
    QByteArray tail(int(rest), Qt::Uninitialized);
    qint64 got = 0;
    while (got < rest) {
        const ssize_t n = ::pread(m_fd, tail.data() + got, size_t(rest - got), off_t(cut + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            qWarning() << "log journal cannot be read back:" << std::strerror(errno);
            return false;
        }
        got += n;
    }
    const QByteArray tmpPath = QFile::encodeName(m_path + QStringLiteral(".tmp"));
    const int tmp = ::open(tmpPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (tmp < 0) {
        qWarning() << "log journal copy cannot be made:" << std::strerror(errno);
        return false;
    }
    const bool written = writeAll(tmp, tail.constData(), rest);
    ::close(tmp);
    if (!written || ::rename(tmpPath.constData(), QFile::encodeName(m_path).constData()) != 0) {
        qWarning() << "log journal copy cannot be put in place:" << std::strerror(errno);
        ::unlink(tmpPath.constData());
        return false;
    }
    ::close(m_fd);
    if (!openDescriptor())
        return false;
    m_records.remove(0, kept);
    for (QPair<qint64, qint64> &record : m_records)
        record.second -= cut;
    m_size = rest;
    return true;
}

qint64 LogJournal::lastSequence() const
{
    QMutexLocker locker(&m_mutex);
    return m_last;
}

qint64 LogJournal::size() const
{
    QMutexLocker locker(&m_mutex);
    return m_size;
}
