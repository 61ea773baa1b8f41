#pragma once

#include <QObject>

class QSqlQuery;

// Access object of the e-map object table TEmapObject in the "base" database.
class KTEmapObjectTable : public QObject
{
    Q_OBJECT
public:
    explicit KTEmapObjectTable(QObject *parent = nullptr);
    ~KTEmapObjectTable() override;

    // Adds the picture-type column to an old table; runs inside the caller's
    // task on the "base" connection. Nothing when query is null.
    static void upgradeSchema(QSqlQuery *query);
};
