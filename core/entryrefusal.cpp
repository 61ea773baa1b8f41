#include "core/entryrefusal.h"

#include "core/languagetable.h"

namespace EntryRefusal {

QString outOfRange(const QString &field, const QString &lowest, const QString &highest)
{
    // Label texts may end with a colon of their own.
    QString name = field.trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return LanguageTable::text(OutOfRangeText).arg(name, lowest, highest);
}

QString outOfRange(const QString &field, int lowest, int highest)
{
    return outOfRange(field, QString::number(lowest), QString::number(highest));
}

bool wholeNumberIn(const QString &text, int lowest, int highest)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value >= lowest && value <= highest;
}

} // namespace EntryRefusal
