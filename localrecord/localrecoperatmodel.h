#pragma once

#include <QAbstractTableModel>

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

signals:
    void StopRecordComplete();
    void recThreadStop();

public slots:
    void localRecordStatusChanegeRes(ktChannelData *pChannel, int result);

private:
    LocalRecOperatModel();
};
