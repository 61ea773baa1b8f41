#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantList>

// A statement queued for the next batch write, with its values bound by position
// (or by name, in the order the placeholders stand); values never become SQL text.
struct SqlStatement
{
    QString text;
    QVariantList values;
};

Q_DECLARE_METATYPE(SqlStatement)
