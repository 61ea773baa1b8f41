#include "services/alarms/alarmtypenames.h"

#include "core/languagetable.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

namespace {

struct AlarmTypeNameList
{
    QMutex mutex;
    QStringList names;
};

AlarmTypeNameList &alarmTypeNameList()
{
    static AlarmTypeNameList list;
    return list;
}

} // namespace

void buildAlarmTypeNames()
{
    // Event numbers 0 to 112 follow the texts 357 on; the later events were
    // given texts of their own further up the table.
    QStringList names;
    for (int id = 357; id <= 469; ++id)
        names.append(LanguageTable::text(id));
    names.append(LanguageTable::text(1255));
    names.append(LanguageTable::text(1256));
    for (int id = 1442; id <= 1454; ++id)
        names.append(LanguageTable::text(id));

    AlarmTypeNameList &list = alarmTypeNameList();
    QMutexLocker locker(&list.mutex);
    list.names = names;
}

QString alarmTypeName(int index)
{
    AlarmTypeNameList &list = alarmTypeNameList();
    QMutexLocker locker(&list.mutex);
    return list.names.value(index);
}
