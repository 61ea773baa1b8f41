#pragma once

#include <QAbstractTableModel>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

class DeviceIteminfo;

// The channel table of the occupancy set-up page: one row per channel of the
// device's scene configuration. The page hands it its halves of the Range and
// Get replies and resets it; the cells edit the Get half in place, which the
// page then writes back as the Set body.
//
// Shown names and device strings are converted exactly: a shown text is
// mapped back through the device strings it can stand for (the row keys, the
// Range choices and the stored outputs), so a language text that is empty or
// holds the other word never changes what goes to the device.
class ktSceneChannelModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { NameColumn = 0, SwitchColumn, CapacityColumn, RuleColumn, AlarmColumn, ColumnCount };
    // Whether the cell's control is usable.
    static constexpr int UsableRole = Qt::UserRole + 1;
    static constexpr int ValueRole = Qt::UserRole + 2;
    static constexpr int LatchTimeRole = Qt::UserRole + 3;
    // The chosen and the offered alarm outputs, in their shown form.
    static constexpr int SelectedOutputsRole = Qt::UserRole + 4;
    static constexpr int OutputChoicesRole = Qt::UserRole + 5;

    explicit ktSceneChannelModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The configuration key of the row ("CH3", "IP_CH3"); empty without a device.
    QString entryKey(int row) const;
    // The row's name as the table and the group pop-up show it.
    QString channelName(int row) const;
    // The configuration key of a shown channel name: the row whose name it is,
    // else (a name no row shows) the name with the channel word put back.
    QString entryKeyOfName(const QString &shownName) const;

    // An alarm output as the tables show it: "Local" or, failing that, "CH"
    // replaced by its language text (kept as it is while that text is empty).
    static QString shownOutput(const QString &deviceOutput);
    // The device string of a shown output: the one of known whose shown form
    // it is, else the words put back by replacement.
    static QString deviceOutput(const QString &shownOutput, const QStringList &known);
    static QStringList shownOutputs(const QStringList &deviceOutputs);

    // The page assigns the maps below directly, between these two.
    using QAbstractTableModel::beginResetModel;
    using QAbstractTableModel::endResetModel;

    QMap<QString, QVariantMap> m_rangeMap;
    QMap<QString, QVariantMap> m_configMap;
    QPointer<DeviceIteminfo> m_device;

public slots:
    // All on or all off from the header: only channels in no group change.
    void changeEnableStateSlot(bool state);
    // A toggle in a group's camera pop-up: state 2 puts the channel into the
    // group (its 0-based row, as text), 0 takes it out.
    void setGroupChannel(QString group, QString channel, int state);

private:
    QStringList outputChoices(const QString &key) const;
    QStringList storedOutputs(const QString &key) const;
};
