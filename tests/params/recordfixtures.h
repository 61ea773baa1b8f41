#pragma once

// Hand-written record fixtures of the page tests: a JSON file beside the test
// (written by a Python struct script from the record tables) naming each
// record in hex, read through ZELVO_SOURCE_DIR; records copied from and to
// their bytes; set texts parsed as the pages parse them.
//
//     const recordfixtures::File fixtures("schedulefixtures.json");
//     const auto record = recordfixtures::recordOf<AlarmPlanRecord>(fixtures.bytes("alarmPattern"));
#include "params/paramjson.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <cstring>

namespace recordfixtures {

// The fixture file tests/params/<name>, read when first used (a test names
// its file once, beside its constants); empty when it does not read.
class File
{
public:
    explicit File(const QString &name) : m_name(name) {}

    bool isEmpty() const { return records().isEmpty(); }
    // A record by name, as hex and as bytes; a list of records is a value.
    QString hex(const QString &name) const { return records().value(name).toString(); }
    QByteArray bytes(const QString &name) const { return QByteArray::fromHex(hex(name).toLatin1()); }
    QJsonValue value(const QString &name) const { return records().value(name); }

private:
    const QJsonObject &records() const
    {
        if (!m_read) {
            QFile file(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/tests/params/") + m_name);
            if (file.open(QIODevice::ReadOnly))
                m_records = QJsonDocument::fromJson(file.readAll()).object();
            m_read = true;
        }
        return m_records;
    }

    QString m_name;
    mutable QJsonObject m_records;
    mutable bool m_read = false;
};

// The record of the bytes; zeroed when they are not the record's size.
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

// The record with patches "offset:hex offset:hex ..." laid over it.
inline QByteArray patched(QByteArray record, const QString &patches)
{
    for (const QString &patch : patches.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int colon = patch.indexOf(QLatin1Char(':'));
        const QByteArray bytes = QByteArray::fromHex(patch.mid(colon + 1).toLatin1());
        record.replace(patch.left(colon).toInt(), bytes.size(), bytes);
    }
    return record;
}

// A set text as the pages read it (null when it does not parse).
inline Json::Value parsed(const QString &text)
{
    Json::Value value;
    paramjson::parse(text.toStdString(), &value);
    return value;
}

// A page's JSON as a Qt object (empty when it is not an object).
inline QJsonObject objectOf(const Json::Value &value)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(paramjson::write(value))).object();
}

// The JSON value a text holds ("6003", "\"name\"", "[1,2]"); undefined when
// it does not parse.
inline QJsonValue valueOf(const QString &text)
{
    const QJsonArray values = QJsonDocument::fromJson("[" + text.toUtf8() + "]").array();
    return values.size() == 1 ? values.at(0) : QJsonValue(QJsonValue::Undefined);
}

// The compact text of an array or object.
inline QString textOf(const QJsonValue &value)
{
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

} // namespace recordfixtures
