#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>

class DeviceIteminfo;
class DeviceWatch;

// One device of the apply-to-device list.
struct ApplyDeviceRow
{
    // The device's configured name; rows are matched to devices by it.
    QString name;
    // Result text written by the dialog using the list; empty at first.
    QString status;
    // 1 while the device has a face operations hub and is logged in, else 0;
    // the model keeps it with the device as it goes and comes back.
    int online = 0;
    // Null until a dialog sends a request to the row's device; not owned.
    DeviceIteminfo *device = nullptr;
};

// The application-wide list of face-capable devices that the face dialogs
// tick to choose where a face operation goes (add and modify face, the group
// face editor, delete on devices). Every dialog shows this one model through
// its own table, so a refresh or a tick made in one is seen in all of them.
//
// Each row follows its device (a DeviceWatch): its online mark goes off when
// the device goes and on again when it is back, while a dialog shows it.
//
// Ticks: a refresh starts with no ticks and then ticks the rows of the
// current device; a row is held at most once; the readers below only name
// rows that exist.
class KTApplyToDeviceModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Column 0's tick, as a bool (Qt::UserRole + 1024); setData takes 2 to
    // tick and anything else to untick.
    static constexpr int CheckedRole = Qt::UserRole + 1024;
    enum Column {
        ColumnCheck = 0,
        ColumnName = 1,
        ColumnOnline = 2,
        ColumnStatus = 3,
        ColumnCount = 4
    };

    explicit KTApplyToDeviceModel(QObject *parent = nullptr);
    ~KTApplyToDeviceModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Rebuilds the rows from the equipment model's devices that support face
    // operations, in ascending device ID order; see refreshDevicesFrom.
    void refreshDevices();
    // The same from a given device list (sorted here by device ID). The ticks
    // are emptied first; then every row named like the current device is
    // ticked and the header state (0 when none) is reported.
    void refreshDevicesFrom(const QList<DeviceIteminfo *> &devices);
    // Empties the ticks without any notification.
    void clearCheckedRows();

    // The name of the device the open dialog works on; written before a
    // refresh, whose rows of that name come up ticked.
    void setCurrentDeviceName(const QString &name) { m_CurrentDeviceName = name; }
    QString currentDeviceName() const { return m_CurrentDeviceName; }

    // The rows, owned by the model. Dialogs write status texts and device
    // pointers into them; setRowStatus also repaints the cell.
    const QList<ApplyDeviceRow *> &rows() const { return m_Rows; }
    ApplyDeviceRow *rowAt(int row) const;
    void setRowStatus(int row, const QString &status);
    // Repaints every cell after direct writes into the rows.
    void repaintRows();

    // Ticked row numbers in the order they were ticked, each once, only
    // numbers that name a row.
    QList<int> checkedRows() const;
    bool isRowChecked(int row) const;
    // The ticked rows themselves, in tick order.
    QList<ApplyDeviceRow *> checkedDeviceRows() const;
    // Names of the ticked rows whose online flag is set, each once.
    QStringList checkedOnlineNames() const;
    // 0 no row ticked, 2 every row ticked, else 1 (also 0 without rows).
    int headerState() const;

    QStringList headers() const { return m_Headers; }

signals:
    // The state the header box is to show: 0, 1 (partly) or 2.
    void checkStateToHeaderView(int state);

public slots:
    // The header box was set: 2 ticks every row, anything else none, inside
    // one model reset and without checkStateToHeaderView.
    void headerViewStateToTable(int state);

private:
    void freeRows();
    void setRowOnline(ApplyDeviceRow *row, int online);

    QList<ApplyDeviceRow *> m_Rows;
    // One per row, same order; owned.
    QList<DeviceWatch *> m_Watches;
    QString m_CurrentDeviceName;
    QStringList m_Headers;
    QList<int> m_CheckedRows;
};
