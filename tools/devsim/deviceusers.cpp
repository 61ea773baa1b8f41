/*
 * Serves a device's accounts as fixed-size binary records, one per configured user, plus one
 * common record. The constructor builds them from the configuration; query() hands them out and
 * set() takes edited ones back, both for an administrator only. A record's index in m_held is the
 * channel number the parameter messages use for it. The passwords in force are the device's:
 * recordOf() writes them into a copy on each read, and set() works out whether a sent record
 * changes one and passes it on.
 */
#include "deviceusers.h"

#include "devsimlogging.h"
#include "passwordapi.h"
#include "recordtext.h"
#include "simdevice.h"

#include <messages.h>

#include <QtEndian>

#include <cstring>

namespace {

// Field offsets of an account record.
constexpr int kUsersPasswordAt = 8;
constexpr int kUsersPasswordSize = 8;
constexpr int kUsersPassword2At = 16;
constexpr int kUsersNameAt = 24;
constexpr int kUsersNameSize = 10;
constexpr int kUsersHaveUserAt = 35;
constexpr int kUsersStatusAt = 36;
constexpr int kUsersSetRightAt = 40;
constexpr int kUsersChannelWordsAt = 44; // four words: live, playback, backup, PTZ
constexpr int kUsersRightsAt = 60;       // four bytes: live, playback, backup, PTZ
constexpr int kUsersLongPasswordAt = 80;
constexpr int kUsersLongPasswordSize = 32;
constexpr int kUsersName2At = 112;
constexpr int kUsersName2Size = 32;

void putText(QByteArray &record, int at, int size, const QString &text)
{
    // Clears what was there and pads shorter text with zeros. Text that fills the field has no
    // terminating zero.
    std::memset(record.data() + at, 0, size_t(size));
    // With a 10-byte field, nine ASCII letters and a two-byte character make 11 bytes. Cutting to
    // 10 would keep half of that character, so the loop goes on to 9.
    QByteArray bytes = text.toUtf8();
    // Cut between characters, so that what is kept still reads.
    while (bytes.size() > size || (bytes.size() > 0 && bytes.size() < text.toUtf8().size()
                                   && (uchar(text.toUtf8().at(bytes.size())) & 0xC0) == 0x80))
        bytes.chop(1);
    std::memcpy(record.data() + at, bytes.constData(), size_t(bytes.size()));
}

void putU32(QByteArray &record, int at, quint32 value)
{
    qToLittleEndian(value, reinterpret_cast<uchar *>(record.data() + at));
}

} // namespace

DeviceUsers::DeviceUsers(SimDevice *device)
    : m_device(device)
    , m_common(kCommonSize, '\0')
{
    putU32(m_common, 0, kCommonSize);
    const SimDeviceConfig &config = device->config();
    // One bit per channel: 4 channels give 0xf. From 32 on all bits are set, and the 64-bit shift
    // keeps the step below that, 31, clear of the sign bit.
    const quint32 channels = config.channels >= 32 ? 0xffffffffu : quint32((quint64(1) << config.channels) - 1);
    for (int i = 0; i < config.users.size(); ++i) {
        const SimUser &user = config.users.at(i);
        QByteArray record(kRecordSize, '\0');
        putU32(record, 0, kRecordSize);
        putText(record, kUsersNameAt, kUsersNameSize, user.name);
        putText(record, kUsersName2At, kUsersName2Size, user.name);
        record[kUsersHaveUserAt] = 1;
        record[kUsersStatusAt] = user.locked ? 1 : 0;
        putU32(record, kUsersSetRightAt, user.admin ? 0xffffffffu : 0);
        for (int word = 0; word < 4; ++word)
            putU32(record, kUsersChannelWordsAt + 4 * word, channels);
        // Only the last of the four, PTZ, can be off; the others are granted to each user.
        for (int right = 0; right < 4; ++right)
            record[kUsersRightsAt + right] = right == 3 && !user.ptz ? 0 : 1;
        m_held.append(record);
    }
}

QByteArray DeviceUsers::recordOf(int index) const
{
    // A copy, so the passwords filled in below do not reach m_held.
    QByteArray record = m_held.at(index);
    const QString name = recordText(record, kUsersNameAt, kUsersNameSize);
    const QString password = m_device->userPassword(name);
    putText(record, kUsersPasswordAt, kUsersPasswordSize, password);
    putText(record, kUsersPassword2At, kUsersPasswordSize, password);
    // set() stores records as sent, so this field may hold a client's bytes; each read overwrites
    // or clears them.
    if (m_device->passwords()->config().longPasswords)
        putText(record, kUsersLongPasswordAt, kUsersLongPasswordSize, password);
    else
        std::memset(record.data() + kUsersLongPasswordAt, 0, kUsersLongPasswordSize);
    return record;
}

QList<QByteArray> DeviceUsers::records() const
{
    QList<QByteArray> records;
    for (int i = 0; i < m_held.size(); ++i)
        records.append(recordOf(i));
    return records;
}

std::uint32_t DeviceUsers::query(const QString &sessionUser, const devsim::ParamQueryMessage &query,
                                 devsim::ParamRecordsMessage &reply)
{
    // Starting afresh means a refused or failed reply carries a head and no records.
    reply = devsim::ParamRecordsMessage();
    if (!m_device->userIsAdmin(sessionUser))
        return reply.head = devsim::ParamRefused;
    const std::uint32_t failure = m_device->params().takeQueryFailure(kParamId);
    if (failure != devsim::ParamDone)
        return reply.head = failure;
    reply.head = devsim::ParamDone;
    // The requested sizes only serve as yes or no here; records go out at their full length.
    if (query.deviceRecordSize > 0)
        reply.deviceRecord = m_common.toStdString();
    if (query.channelRecordSize > 0) {
        for (int i = 0; i < m_held.size(); ++i) {
            if (query.names(std::uint32_t(i)))
                reply.channelRecords.push_back({std::uint32_t(i), recordOf(i).toStdString()});
        }
    }
    return reply.head;
}

std::uint32_t DeviceUsers::set(const QString &sessionUser, const devsim::ParamRecordsMessage &set)
{
    // Counts each attempt, refused and failed ones too.
    ++m_sets;
    if (!m_device->userIsAdmin(sessionUser))
        return devsim::ParamRefused;
    const std::uint32_t failure = m_device->params().takeSetFailure(kParamId);
    if (failure != devsim::ParamDone)
        return failure;
    if (!set.deviceRecord.empty() && set.deviceRecord.size() != std::size_t(kCommonSize))
        return devsim::ParamFailed;
    // All records are checked before any is stored, so one bad record leaves every account as it
    // was. The range test also guards the m_held lookups in both loops.
    for (const devsim::ParamChannelRecord &record : set.channelRecords) {
        if (record.channel >= std::uint32_t(m_held.size()) || record.bytes.size() != std::size_t(kRecordSize))
            return devsim::ParamFailed;
        // An account keeps its name: the list is the device's, not the client's.
        const QByteArray bytes = QByteArray::fromStdString(record.bytes);
        if (recordText(bytes, kUsersNameAt, kUsersNameSize)
            != recordText(m_held.at(int(record.channel)), kUsersNameAt, kUsersNameSize))
            return devsim::ParamFailed;
    }
    const bool longPasswords = m_device->passwords()->config().longPasswords;
    const QString admin = m_device->adminUser();
    for (const devsim::ParamChannelRecord &record : set.channelRecords) {
        const QByteArray bytes = QByteArray::fromStdString(record.bytes);
        const QString name = recordText(bytes, kUsersNameAt, kUsersNameSize);
        // The long field is the password where the device keeps one; else the 8-byte one.
        const QString current = m_device->userPassword(name);
        QString password = longPasswords ? recordText(bytes, kUsersLongPasswordAt, kUsersLongPasswordSize) : QString();
        if (password.isEmpty()) {
            // If the current password is "abcdefghijkl", a read shows "abcdefgh" here. The same
            // eight bytes sent back select the full password, which then counts as unchanged,
            // while "abcdefgX" would replace it.
            password = recordText(bytes, kUsersPasswordAt, kUsersPasswordSize);
            // The 8-byte field sent back as read leaves a longer password as it is.
            if (password.toUtf8() == current.toUtf8().left(kUsersPasswordSize))
                password = current;
        }
        m_held[int(record.channel)] = bytes;
        // A password left empty in the fields read means no change, not a cleared password. The
        // rest of the record is already stored by now.
        if (password.isEmpty() || password == current)
            continue;
        if (name == admin)
            m_device->passwords()->setPassword(password);
        else
            m_device->setUserPassword(name, password);
        qCDebug(lcDevsim, "devsim: %s: the password of account %d was changed", qPrintable(m_device->config().id),
                int(record.channel));
    }
    // An empty device record leaves the common one as it is; a sent one had its size checked
    // above.
    if (!set.deviceRecord.empty())
        m_common = QByteArray::fromStdString(set.deviceRecord);
    return devsim::ParamDone;
}
