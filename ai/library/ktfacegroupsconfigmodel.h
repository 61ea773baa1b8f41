#pragma once

#include <QAbstractTableModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QStringList>

class KTAlarmConfigBtn;

// The face groups of the current device as the groups page shows them: one
// row per group object of "/API/AI/FDGroup/Get". The page changes "Name",
// "Policy" and "Enabled" and sends every other key back unchanged. The
// delegate paints every cell, so the model gives its values by role.
class KTFaceGroupsConfigModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Roles {
        PolicyRole = 1280,
        CanDelRole = 1281,
        EditPolicyRole = 1282,
        EnabledRole = 1283,
        GroupIdRole = 1284,
    };

    explicit KTFaceGroupsConfigModel(QObject *parent = nullptr);
    ~KTFaceGroupsConfigModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Replaces the groups with copies of these.
    void setGroups(const QList<QJsonObject> &groups);
    // Appends every group object, in row order.
    void appendGroupsTo(QJsonArray &out) const;
    // The group names in row order, unsaved edits included.
    QStringList groupNames() const;

public slots:
    // Stores a row's enabled switch into its group (no dataChanged: the
    // switch shows the state already).
    void setdataChange(KTAlarmConfigBtn *btn);

private:
    QStringList m_header;
    QList<QJsonObject *> m_groups;
};
