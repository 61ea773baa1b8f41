#pragma once

#include <QAbstractTableModel>
#include <QMap>
#include <QStringList>
#include <QVariantMap>

// The group table of the occupancy set-up page: one row per counting group
// ("Group1", "Group2", ...) of the device's scene configuration, edited in
// place like the channel table.
class ktSceneGroupModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        NameColumn = 0,
        CameraColumn,
        SwitchColumn,
        CapacityColumn,
        StartTimeColumn,
        EndTimeColumn,
        TypeColumn,
        AlarmColumn,
        ColumnCount
    };
    // Group column 6: the offered object types, shown.
    static constexpr int ChoicesRole = Qt::UserRole + 1;
    static constexpr int ValueRole = Qt::UserRole + 2;
    static constexpr int LatchTimeRole = Qt::UserRole + 3;
    static constexpr int SelectedOutputsRole = Qt::UserRole + 4;
    static constexpr int OutputChoicesRole = Qt::UserRole + 5;

    explicit ktSceneGroupModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // "Group<row + 1>".
    static QString entryKey(int row);
    // The row's name as the table shows it.
    static QString groupName(int row);

    // An object type as shown ("Person", "Vehicle", "motion" by their
    // language texts; others, and words whose text is empty, as they are).
    static QString shownType(const QString &deviceType);
    // The device string of a shown type: the one of known whose shown form
    // it is, else "Person" or "Vehicle" by their texts, else the text itself.
    static QString deviceType(const QString &shownType, const QStringList &known);
    // The object types the group may count (its Range's alarm_type items).
    QStringList typeChoices(const QString &key) const;

    // The page assigns the maps below directly, between these two.
    using QAbstractTableModel::beginResetModel;
    using QAbstractTableModel::endResetModel;

    QMap<QString, QVariantMap> m_rangeMap;
    QMap<QString, QVariantMap> m_configMap;

public slots:
    void changeEnableStateSlot(bool state);
    // The header's type for all: "Person" or "Vehicle"; a group that may not
    // count that type keeps its own.
    void changeTypeSlot(QString type);

private:
    QStringList outputChoices(const QString &key) const;
    QStringList storedOutputs(const QString &key) const;
};
