#pragma once

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>
#include <QStringList>

class ktChannelData;

// A device's face groups (the "Group" array of its "FaceAlarm" push
// subscription) with the push flag of one channel per group: column 0 the
// name, role 269 the channel's bit in the group's "ChnFlags". The rows are
// copies: changes stay in the model.
class ktFaceAlarmConfigmodel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The role of the channel's push flag (0 or 1).
    static constexpr int FlagRole = 269;

    explicit ktFaceAlarmConfigmodel(QObject *parent = nullptr);
    ~ktFaceAlarmConfigmodel() override;

    // Replaces the rows by copies of faceAlarm's "Group" objects; a null
    // channel keeps the one shown.
    void loadGroups(const QJsonObject &faceAlarm, ktChannelData *channel);
    // The group objects as they stand, in row order.
    QList<QJsonObject> groups() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    void clearRows();

    QStringList headers;
    ktChannelData *channel = nullptr;
    QList<QJsonObject *> rows;
};
