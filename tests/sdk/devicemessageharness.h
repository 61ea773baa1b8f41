#pragma once

// A logged-in connection for the device-message tests: the device
// information bytes the tests need, the three callbacks recorded, and
// hand-written record bytes pushed into the connection's message entry as the
// network library would.

#include "sdk/maker/wrapper_connection.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <cstring>
#include <memory>
#include <mutex>

// Record bytes written field by field at the offsets of the record tables
// (little-endian).
class RecordBytes
{
public:
    explicit RecordBytes(int size) : m_bytes(size, '\0') {}
    RecordBytes &u8(int offset, quint8 value)
    {
        m_bytes[offset] = char(value);
        return *this;
    }
    RecordBytes &u16(int offset, quint16 value)
    {
        for (int i = 0; i < 2; ++i)
            m_bytes[offset + i] = char(value >> (8 * i));
        return *this;
    }
    RecordBytes &u32(int offset, quint32 value)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes[offset + i] = char(value >> (8 * i));
        return *this;
    }
    RecordBytes &i32(int offset, qint32 value) { return u32(offset, quint32(value)); }
    RecordBytes &text(int offset, const QByteArray &text)
    {
        m_bytes.replace(offset, text.size(), text);
        return *this;
    }
    // Year (16 bits), month, day, hour, minute, second.
    RecordBytes &time(int offset, int year, int month, int day, int hour, int minute, int second)
    {
        u16(offset, quint16(year));
        u8(offset + 2, quint8(month)).u8(offset + 3, quint8(day)).u8(offset + 4, quint8(hour));
        return u8(offset + 5, quint8(minute)).u8(offset + 6, quint8(second));
    }
    QByteArray bytes() const { return m_bytes; }
    operator QByteArray() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// A channel status entry of message 611: size word, then the channel
// information record from byte 8 (name at entry byte 16, CurChnState 36,
// VLossState 41, Abilities 52).
inline RecordBytes statusEntry(int size, const QByteArray &name, int state, int videoLoss, quint32 abilities)
{
    RecordBytes entry(312);
    entry.i32(0, size).text(16, name).u8(36, quint8(state)).u8(41, quint8(videoLoss)).u32(52, abilities);
    return entry;
}

class MessageHarness
{
public:
    struct Options
    {
        int deviceClass = 3;
        int channels = 4;
        bool getAlarmChns = false;
        int analogChannels = 0;
        quint32 pageControl = 0;
    };

    explicit MessageHarness(const Options &options) : connection(std::make_unique<wrapper_connection>())
    {
        auto *info = reinterpret_cast<uint8_t *>(&connection->deviceInfo);
        info[0x05] = uint8_t(options.deviceClass);     // bits 40..43 of the device type
        info[0xA6] = uint8_t(options.channels);        // "ChannelNum"
        info[0xF5] = uint8_t(options.analogChannels);  // "AnalogChNum"
        info[0xF7] = options.getAlarmChns ? 0x04 : 0;  // "GetAlarmChns": bit 2
        std::memcpy(info + 0x1A0, &options.pageControl, 4);
        connection->address = "10.1.2.3";
        connection->loginHandle = 7;
        connection->connected = true;
        connection->messageCallback = messageReceived;
        connection->rawAlarmCallback = alarmReceived;
        connection->user = this;
    }

    void push(quint16 code, const QByteArray &bytes)
    {
        connection->onAlarmMessage(code, reinterpret_cast<const uint8_t *>(bytes.constData()),
                                   uint32_t(bytes.size()));
    }
    void pushRaw(quint16 code, const uint8_t *data, uint32_t length) { connection->onAlarmMessage(code, data, length); }

    QList<QPair<QString, QByteArray>> messages()
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        return m_messages;
    }
    QList<QPair<int, QByteArray>> alarms()
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        return m_alarms;
    }
    QStringList types()
    {
        QStringList list;
        for (const auto &message : messages())
            list << message.first;
        return list;
    }
    // The last report of a type as JSON (null document when none came).
    QJsonDocument last(const QString &type)
    {
        const auto all = messages();
        for (auto it = all.crbegin(); it != all.crend(); ++it) {
            if (it->first == type)
                return QJsonDocument::fromJson(it->second);
        }
        return QJsonDocument();
    }
    int count(const QString &type) { return types().count(type); }
    void clear()
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        m_messages.clear();
        m_alarms.clear();
    }

    std::unique_ptr<wrapper_connection> connection;

private:
    static void messageReceived(const char *type, const char *json, void *user)
    {
        auto *self = static_cast<MessageHarness *>(user);
        const std::lock_guard<std::mutex> guard(self->m_mutex);
        self->m_messages.append({QString::fromUtf8(type), QByteArray(json)});
    }
    static void alarmReceived(uint16_t code, const uint8_t *data, uint32_t length, void *user)
    {
        auto *self = static_cast<MessageHarness *>(user);
        const std::lock_guard<std::mutex> guard(self->m_mutex);
        self->m_alarms.append({code, data ? QByteArray(reinterpret_cast<const char *>(data), int(length)) : QByteArray()});
    }

    std::mutex m_mutex;
    QList<QPair<QString, QByteArray>> m_messages;
    QList<QPair<int, QByteArray>> m_alarms;
};
