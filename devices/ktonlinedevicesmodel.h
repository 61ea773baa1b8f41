#pragma once

#include "widgets/tables/kttablemodel.h"

#include <QList>
#include <QStringList>

#include <vector>

class KTEquipment;
struct DEV_INFO_S;

// The found-device table of the LAN search: one KTEquipment row per found
// device (the model owns them), which rows are configured already and which
// the user checked for adding. Sorts by device kind, address or added state.
class KTOnlineDevicesModel : public KtTableModel
{
    Q_OBJECT
public:
    enum Role {
        AddedRole = 257,
        HasP2pIdRole = 258,
        ProtocolRole = 259,
        ActivatedRole = 260,
        RecoveryInUseRole = 261,
        PasswordEncRole = 262,
        FirstLoginRole = 263
    };
    enum Column { NumberColumn = 0, KindColumn = 1, AddressColumn = 2, P2pIdColumn = 8, OperationColumn = 9,
                  CheckColumn = 10 };

    explicit KTOnlineDevicesModel(QObject *parent = nullptr);
    ~KTOnlineDevicesModel() override;

    // The process-wide model.
    static KTOnlineDevicesModel *instance();

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Columns 1, 2 and 9 only, and only while sorting is enabled.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // A row for a found device, or the repeat merged into the row of the same
    // MAC address. A record without MAC address is never merged.
    void addDevice(DEV_INFO_S *record);
    // The same for many records at once: the view hears of them once.
    void addDevices(const std::vector<DEV_INFO_S *> &records);
    void clearRows();
    void resetChecks();
    void resort();
    void updateHeaderCheckState();
    void checkedNewDevices(QList<KTEquipment *> &out) const;
    QString p2pIdAt(int row) const;
    int sortColumn() const { return m_sortColumn; }
    int sortOrder() const { return m_sortOrder; }
    QList<KTEquipment *> rowList() const { return m_rows; }
    void setSortEnabled(bool enabled) { m_sortEnabled = enabled; }

signals:
    void selectedCount(int count);
    void checkStateToHeaderView(int state);

public slots:
    void onCheckStateChange(int state);

private slots:
    // The configured devices changed or one reported its device information:
    // found cameras that are configured show what their sessions read.
    void configuredDevicesChanged();

private:
    // An ONVIF camera's search answer names its address and port alone;
    // once the camera is configured and logged in, its device information
    // fills the rest. True when the row changed.
    bool takeConfiguredInfo(KTEquipment *row) const;
    void followConfiguredDevices();

    bool m_sortEnabled = true;
    QList<KTEquipment *> m_rows;
    QStringList m_headerLabels;
    int m_sortColumn = 9;
    int m_sortOrder = 0;
};
