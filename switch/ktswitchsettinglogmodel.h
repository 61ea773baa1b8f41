#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

// One entry of a switch's own log, as its log search reply sent it.
struct SwitchLogRecord
{
    QString mainType;
    QString subType;
    QString startTime; // as the switch sent it
    QString startDate; // as the switch sent it
    int port = -1;     // -1: the entry names no port
    QString ip;
};

// The rows of the switch log page: number, operating time, main type, sub
// type, port ("Eth3") and address. Read-only.
class KTSwitchSettingLogModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit KTSwitchSettingLogModel(QObject *parent = nullptr);

    void setLogList(const QList<SwitchLogRecord> &records);
    const QList<SwitchLogRecord> &logList() const { return m_records; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<SwitchLogRecord> m_records;
    QStringList m_headers;
};
