#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QRecursiveMutex>

class ktChannelData;

// The channels chosen for local recording and their record state, and the
// signals that end the recorder's stop-all: StopRecordComplete after a stop of
// the checked channels, recThreadStop after the stop-all of the program's close.
class LocalRecOperatModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static LocalRecOperatModel *instance();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Refills the channels from the tree: those with a recording strategy that
    // the account may record.
    void rebuildFromTree();
    // Guards the channel list; the recorder's worker reads it too.
    QRecursiveMutex *mutex() { return &m_mutex; }
    bool hasChannel(ktChannelData *channel) const { return m_channels.contains(channel); }
    void removeChannel(ktChannelData *channel);
    QList<ktChannelData *> channels() const { return m_channels; }

signals:
    void StopRecordComplete();
    void recThreadStop();

public slots:
    void localRecordStatusChanegeRes(ktChannelData *pChannel, int result);

private:
    LocalRecOperatModel();

    QRecursiveMutex m_mutex;
    QList<ktChannelData *> m_channels;
};
