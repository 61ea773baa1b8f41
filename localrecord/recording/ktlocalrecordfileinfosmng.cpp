#include "localrecord/recording/ktlocalrecordfileinfosmng.h"

KTLocalRecordFileInfosMng::KTLocalRecordFileInfosMng(QObject *parent)
    : QObject(parent)
{
}

KTLocalRecordFileInfosMng::~KTLocalRecordFileInfosMng() = default;

KTLocalRecordFileInfo *KTLocalRecordFileInfosMng::addRecordFile(ktChannelData *, const QString &) { return nullptr; }
void KTLocalRecordFileInfosMng::finishRecordFile(ktChannelData *, const QDateTime &, const QDateTime &) {}
void KTLocalRecordFileInfosMng::finishRecordFileUs(ktChannelData *, quint64, quint64) {}
void KTLocalRecordFileInfosMng::queueFinishRecordFile(ktChannelData *, const QDateTime &, const QDateTime &) {}
void KTLocalRecordFileInfosMng::queueFinishRecordFileUs(ktChannelData *, quint64, quint64) {}
void KTLocalRecordFileInfosMng::flushFinishedRecords() {}
bool KTLocalRecordFileInfosMng::deleteRows(const QString &, const QList<qint64> &) { return false; }
bool KTLocalRecordFileInfosMng::dropDayTable(const QString &) { return false; }
QString KTLocalRecordFileInfosMng::oldestDayTable(QList<KTLocalRecordFileInfo *> &, int) { return QString(); }
QString KTLocalRecordFileInfosMng::oldestDayTableOnDrives(QList<KTLocalRecordFileInfo *> &, int, const QStringList &)
{
    return QString();
}
bool KTLocalRecordFileInfosMng::hasOpenFile(qulonglong) const { return false; }
KTRecordTimeUpdate KTLocalRecordFileInfosMng::openFile(qulonglong) const { return KTRecordTimeUpdate(); }
int KTLocalRecordFileInfosMng::openFileCount() const { return 0; }
int KTLocalRecordFileInfosMng::pendingUpdateCount() const { return 0; }
void KTLocalRecordFileInfosMng::customEvent(QEvent *) {}
bool KTLocalRecordFileInfosMng::takeOpenFile(qulonglong, const QDateTime &, const QDateTime &, KTRecordTimeUpdate *)
{
    return false;
}
