#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

class DeviceIteminfo;

// One face-capable recorder on the face database page.
struct FaceDataBaseDeviceRow
{
    QString name;
    // The device's connected flag; false for a device without a face hub.
    bool online = false;
};

// The recorders whose face database can be backed up or imported: every
// configured device with face configuration that is not an IPC, with its
// connection state. Columns: number, device, status, operation.
class KTFaceConfigDateBaseModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit KTFaceConfigDateBaseModel(QObject *parent = nullptr);
    ~KTFaceConfigDateBaseModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Rebuilds the rows from the device model, in ascending device id.
    void refreshDevices();
    // The same from a list of devices in ascending id.
    void refreshDevices(const QList<DeviceIteminfo *> &devices);
    // Empties the rows (the tab does so when it goes away).
    void clearRows();

    const FaceDataBaseDeviceRow *rowAt(int row) const;

private:
    void deleteRows();

    QList<FaceDataBaseDeviceRow *> m_rows;
    QStringList m_headers;
};
