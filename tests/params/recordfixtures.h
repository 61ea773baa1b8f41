#pragma once

// Hand-written record fixtures of the page tests: a JSON file in this folder,
// written by the test's own Python script from the record tables, naming hex
// records; and those bytes as the page's record structs and back.
//
//     const QJsonObject fixtures = recordfixtures::load("schedulefixtures.json");
//     auto record = recordfixtures::recordOf<AlarmPlanRecord>(recordfixtures::record(fixtures, "alarmPattern"));

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <cstring>

namespace recordfixtures {

// tests/params/<fileName> under ZELVO_SOURCE_DIR; empty when it does not read.
inline QJsonObject load(const QString &fileName)
{
    QFile file(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/tests/params/") + fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The bytes of the record `name`; empty when there is none.
inline QByteArray record(const QJsonObject &fixtures, const QString &name)
{
    return QByteArray::fromHex(fixtures.value(name).toString().toLatin1());
}

// The bytes as a record; a zeroed record when the sizes differ.
template <typename Record>
Record recordOf(const QByteArray &bytes)
{
    Record record{};
    if (bytes.size() == int(sizeof record))
        std::memcpy(&record, bytes.constData(), sizeof record);
    return record;
}

template <typename Record>
QByteArray bytesOf(const Record &record)
{
    return QByteArray(reinterpret_cast<const char *>(&record), int(sizeof record));
}

} // namespace recordfixtures
