/*
 * Declares the read-only table model that ktUnknownDevList fills once through setDevices and then
 * shows.
 */
#pragma once

#include "switch/topologyrecords.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// The rows of the peer device list: index, name, kind, address, MAC, version.
class ktUnknownDevModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit ktUnknownDevModel(QObject *parent = nullptr);

    // Replaces all rows; the list is taken by value so that a caller can move it in.
    void setDevices(QList<SwitchPeerDevInfo> devices);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // Filled in the constructor; its size is the column count.
    QStringList m_Headers;
    QList<SwitchPeerDevInfo> m_Devices;
};
