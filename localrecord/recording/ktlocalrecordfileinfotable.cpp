#include "localrecord/recording/ktlocalrecordfileinfotable.h"

#include "localrecord/recording/ktlocalrecordfileinfo.h"

KTLocalRecordFileInfoTable::KTLocalRecordFileInfoTable(QObject *parent)
    : QObject(parent), m_prefix(QStringLiteral("TLocalRecordFileInfo"))
{
}

KTLocalRecordFileInfoTable::~KTLocalRecordFileInfoTable() = default;

QString KTLocalRecordFileInfoTable::dayTableName(const QString &filePath) const
{
    return dayTableFor(m_prefix, filePath);
}

bool KTLocalRecordFileInfoTable::insertRecordFile(KTLocalRecordFileInfo *) { return false; }
bool KTLocalRecordFileInfoTable::updateRecordTime(const KTRecordTimeUpdate &) { return false; }
void KTLocalRecordFileInfoTable::updateRecordTimes(QList<KTRecordTimeUpdate>) {}
bool KTLocalRecordFileInfoTable::tableExists(const QString &) { return false; }
bool KTLocalRecordFileInfoTable::isDayTableOlderThan(QDate &, const QString &, int) { return false; }
bool KTLocalRecordFileInfoTable::deleteRows(const QString &, const QList<qint64> &) { return false; }
bool KTLocalRecordFileInfoTable::dropTable(const QString &) { return false; }
QString KTLocalRecordFileInfoTable::oldestDayTable(QList<KTLocalRecordFileInfo *> &, int) { return QString(); }
QString KTLocalRecordFileInfoTable::oldestDayTableOnDrives(QList<KTLocalRecordFileInfo *> &, int, const QStringList &)
{
    return QString();
}
bool KTLocalRecordFileInfoTable::searchDay(qulonglong, const QDateTime &, const QDateTime &, QObject *,
                                           QList<KTLocalRecordFileInfo *> *)
{
    return false;
}
void KTLocalRecordFileInfoTable::searchMonth(qulonglong, const QDate &, const QDate &, QObject *) {}
void KTLocalRecordFileInfoTable::findUnfinishedFiles(QObject *, QList<KTLocalRecordFileInfo *> *, QString *) {}
void KTLocalRecordFileInfoTable::setClock(std::function<QDateTime()>) {}
QDateTime KTLocalRecordFileInfoTable::now() { return QDateTime::currentDateTime(); }
QString KTLocalRecordFileInfoTable::timeText(const QDateTime &time)
{
    return time.isValid() ? time.toString(QStringLiteral("yyyyMMdd hh:mm:ss")) : QString();
}
QDateTime KTLocalRecordFileInfoTable::timeFromText(const QString &text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyyMMdd hh:mm:ss"));
}
QString KTLocalRecordFileInfoTable::dayTableFor(const QString &, const QString &) { return QString(); }
bool KTLocalRecordFileInfoTable::isDayTable(const QString &, const QString &) { return false; }
void KTLocalRecordFileInfoTable::postResult(int, qint64, qint64, const QPointer<QObject> &) {}
