#pragma once

#include "switch/switchportrecord.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// One table of a switch's status page over a copy of its port records: port
// status (kind 1), traffic statistics (kind 2), the message counters of the
// 4-port model (kind 3) or the PoE ports (kind 4). Row r shows the r-th
// record in port order (for kind 4, the r-th PoE record), whatever the
// ports are numbered.
class ktDevStatusModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Kind : int { PortStatusKind = 1, StatisticsKind = 2, MessageStatisticsKind = 3, PoeKind = 4 };

    explicit ktDevStatusModel(int kind, QObject *parent = nullptr);
    ~ktDevStatusModel() override;

    int kind() const { return m_Kind; }
    void setPortMap(const SwitchPortMap &ports);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QString cellText(const SwitchPortRecord &record, int column) const;

    QStringList m_Headers;
    int m_Kind;
    SwitchPortMap m_Ports;
    // The records the rows show, in port order.
    QList<SwitchPortRecord> m_Rows;
};
