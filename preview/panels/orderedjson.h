#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

// JSON text whose object keys keep the order a device reads them in;
// QJsonObject would sort them.
namespace orderedjson {

// One JSON value as compact text (a scalar cannot be a document of its own).
inline QByteArray valueText(const QJsonValue &value)
{
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

// An object with its members written in the given order.
inline QByteArray objectText(const QList<QPair<QString, QJsonValue>> &members)
{
    QByteArray text("{");
    for (int i = 0; i < members.size(); ++i) {
        if (i > 0)
            text += ',';
        text += valueText(members.at(i).first);
        text += ':';
        text += valueText(members.at(i).second);
    }
    text += '}';
    return text;
}

} // namespace orderedjson
