#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

class ConfigItem;

// The hot-key table of the local settings: one row per main-window action,
// column 0 its name, column 1 its key. Bindings changed here live only in the
// model until the page saves them to the "hotkey" settings group.
class HotkeyItemModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit HotkeyItemModel(QObject *parent = nullptr);

    // Reads the bindings of the rows (the defaults when fromDefaults is set).
    void loadHotkeys(bool fromDefaults);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The key index of each row and the setting it is stored under, in row order.
    QList<int> keyIndexes() const { return m_keyIndexes; }
    QList<const ConfigItem *> keyItems() const { return m_keyItems; }

public slots:
    void ModifyHotRes(int nRow, int HotIndex);

private:
    QStringList m_headers;
    QStringList m_actionTexts;
    QList<int> m_keyIndexes;
    QList<const ConfigItem *> m_keyItems;
};
