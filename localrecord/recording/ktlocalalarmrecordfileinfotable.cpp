#include "localrecord/recording/ktlocalalarmrecordfileinfotable.h"

#include "localrecord/recording/ktlocalrecordfileinfo.h"

KTLocalAlarmRecordFileInfoTable::KTLocalAlarmRecordFileInfoTable()
    : QObject(nullptr), m_prefix(QStringLiteral("TLocalAlarmRecordFileInfo"))
{
}

KTLocalAlarmRecordFileInfoTable::~KTLocalAlarmRecordFileInfoTable()
{
    qDeleteAll(m_openRecords);
}

void KTLocalAlarmRecordFileInfoTable::beginRecord(KTLocalRecordFileInfo *) {}
void KTLocalAlarmRecordFileInfoTable::endRecord(qulonglong) {}
bool KTLocalAlarmRecordFileInfoTable::applyDeviceTime(qulonglong, const QDateTime &) { return false; }
void KTLocalAlarmRecordFileInfoTable::flushAll() {}
bool KTLocalAlarmRecordFileInfoTable::insertRecord(KTLocalRecordFileInfo *) { return false; }
QString KTLocalAlarmRecordFileInfoTable::dayTableName(const QString &) const { return QString(); }
bool KTLocalAlarmRecordFileInfoTable::tableExists(const QString &) { return false; }
bool KTLocalAlarmRecordFileInfoTable::searchDay(const QList<qint64> &, qulonglong, const QDateTime &,
                                                const QDateTime &, QObject *, QList<KTLocalRecordFileInfo *> *)
{
    return false;
}
void KTLocalAlarmRecordFileInfoTable::finish(qulonglong) {}
