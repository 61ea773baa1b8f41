#include "emap/ktemapobjecttable.h"

#include <QSqlQuery>

KTEmapObjectTable::KTEmapObjectTable(QObject *parent)
    : QObject(parent)
{
}

KTEmapObjectTable::~KTEmapObjectTable() = default;

void KTEmapObjectTable::upgradeSchema(QSqlQuery *query)
{
    if (!query)
        return;
    if (query->exec(QStringLiteral("SELECT picType FROM TEmapObject")))
        return;
    if (query->exec(QStringLiteral("ALTER TABLE TEmapObject ADD picType INTEGER")))
        query->exec(QStringLiteral("UPDATE TEmapObject SET picType = 0"));
}
