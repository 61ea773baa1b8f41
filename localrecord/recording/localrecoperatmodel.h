#pragma once

#include "localrecord/recording/ktlocalrecordscheduletable.h"

#include <QAbstractTableModel>
#include <QList>
#include <QMap>
#include <QRecursiveMutex>
#include <QSet>
#include <QStringList>

class ktChannelData;

// The channels that record locally: the recording manager's channel table and
// the shared state of local recording. Its rows are the channels the recorder
// walks, its mutex the lock of local recording (rows, switched-on flags,
// record root and the recorder's own maps). Rows change only on the GUI
// thread, under the mutex; the recorder's worker reads them under the mutex
// and never waits on a device or the database while it holds it.
class LocalRecOperatModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // What the recorder's tick reads of one row, copied under the mutex.
    struct RowState
    {
        ktChannelData *channel = nullptr;
        qulonglong id = 0;
        int strategyId = -1;
        int checkState = 0;
        bool switchedOn = false;
        int status = 10;
    };

    static LocalRecOperatModel *instance();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The text of a recorder status code.
    static QString statusText(int code);

    // Replaces the channel's code, or lists the channel with it.
    void setStatus(ktChannelData *channel, int code);
    // Lists every channel of the tree that has a strategy and may be recorded.
    void rebuildFromTree();
    // The recording manager's start: the record root, and every checked
    // channel not yet switched on gets 12 and is switched on.
    void startChecked(const QString &root);
    // The channel leaves the rows, switched off and unchecked.
    void removeChannel(ktChannelData *channel);
    // Rows whose channel is switched on.
    int recordingCount();
    // Posts the strategy editor's save: the ids' rows deleted and the
    // channels' rows inserted in one transaction; dbSchedulesNotify follows.
    void saveSchedules(const QList<qulonglong> &ids, const QMap<qulonglong, ktChannelData *> &channels);
    // Emits checkStateToHeaderView with 0 (none), 1 (some) or 2 (all checked).
    void updateHeaderCheck();
    // Resets the model (the strategy editor after its changes).
    void refresh();

    // The lock of local recording. Every call of this model takes it itself
    // and may be made while holding it on the same thread.
    QRecursiveMutex *mutex() { return &m_mutex; }
    QString recordRoot() const;
    void setRecordRoot(const QString &root);
    // The rows in id order, with their flags, under the mutex.
    QList<RowState> snapshot() const;
    QList<ktChannelData *> channels() const;
    bool hasChannel(ktChannelData *channel) const;
    bool hasStatus(ktChannelData *channel) const;
    int status(ktChannelData *channel) const;
    // Writes the channel's switched-on flag under the mutex (the recorder's
    // stop-all and disk change).
    void setSwitchedOn(ktChannelData *channel, bool on);
    // The rows' flags for the schedule table, read under the mutex.
    QList<KTLocalRecordScheduleRow> scheduleStates() const;

signals:
    void checkStateToHeaderView(int state);
    void dbSchedulesNotify(int kind, bool ok);
    void StopRecordComplete();
    void recThreadStop();

public slots:
    void onCheckStateChange(int state);
    // The recorder's report: setStatus, header check, reset. Reports queued
    // before the channel's removal are dropped.
    void localRecordStatusChanegeRes(ktChannelData *pChannel, int result);

private:
    LocalRecOperatModel();
    ktChannelData *channelAt(int row) const;

    QStringList headers;
    QMap<qulonglong, ktChannelData *> rows;
    QMap<ktChannelData *, int> statuses;
    mutable QRecursiveMutex m_mutex;
    KTLocalRecordScheduleTable scheduleTable;
    QString m_recordRoot;
    // Channels removed while reports for them may still be queued.
    QSet<ktChannelData *> m_leaving;
};
