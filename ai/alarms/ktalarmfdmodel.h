#pragma once

#include "ai/alarms/ktalarmfddelegate.h"

#include <QAbstractItemView>
#include <QAbstractTableModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QStringList>

// One face group's alarm side as the device reports it. The group object is
// kept whole as read; the table's edits overlay the keys they change, so
// every key the page does not edit (unknown ones included) goes back to the
// device exactly as it came.
class FaceGroupRecord
{
public:
    FaceGroupRecord() = default;
    explicit FaceGroupRecord(const QJsonObject &group) : m_group(group) {}

    bool has(const QString &key) const { return m_group.contains(key); }
    // Integer keys: whole JSON numbers, anything else reads as 0.
    int intValue(const QString &key) const;
    QString name() const;
    QJsonArray array(const QString &key) const;
    QJsonObject alarmOut() const;

    void setInt(const QString &key, int value);
    void setName(const QString &name);
    void setArray(const QString &key, const QJsonArray &value);

    // The group object for Modify: as read, with the edited keys replaced.
    QJsonObject toJson() const { return m_group; }

private:
    QJsonObject m_group;
};

using FaceGroupRows = QMap<int, FaceGroupRecord>;

namespace FaceGroupJson {
// Body of "/API/AI/FDGroup/Get" (request 27).
QJsonObject readBody();
// Rows of a read reply: "data" → "Group" element i as row i; empty without it.
FaceGroupRows parseReply(const QJsonObject &reply);
// Body of "/API/AI/FDGroup/Modify" (request 28): one group per row in row order.
QJsonObject modifyBody(const FaceGroupRows &rows);
// A write succeeded when every element of "data" → "Result" is 0 (an empty
// or missing array counts as success).
bool writeSucceeded(const QJsonObject &reply);
}

// The face-group alarm policy table: one row per group, eight columns
// (policy icon, name, alarm switch, policy, similarity, linkage, schedule,
// channels). It also offers the delegate the three editors the icon columns
// open.
class ktalarmFDmodel : public QAbstractTableModel, public ktAlarmFDEditors
{
    Q_OBJECT

public:
    enum Column {
        PolicyIconColumn = 0,
        NameColumn,
        EnableAlarmColumn,
        PolicyColumn,
        SimilarityColumn,
        LinkageColumn,
        ScheduleColumn,
        ChannelColumn,
    };
    static constexpr int AlarmOutRole = ktalarmFDdelegate::AlarmOutRole;

    explicit ktalarmFDmodel(const QStringList &titles);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Opens the table's persistent editors: for every row the policy combo
    // (rows 3 on only: the first three groups keep their policy; and only
    // where the device lets the policy be switched, "CanDel" non-zero, so a
    // fixed group shows its policy's name rather than a combo that cannot
    // hold it), then the policy icon, similarity, name and alarm switch
    // cells.
    static void openPersistentEditors(QAbstractItemView *view);

    // The first row whose similarity lies outside the thresholds a group
    // takes (ktalarmFDdelegate::SimilarityLowest to SimilarityHighest), or
    // -1. A row without a similarity is not judged.
    int firstSimilarityOutOfRange() const;

    // Replaces the rows inside a reset; an empty map changes nothing.
    void setGroups(const FaceGroupRows &groups);
    const FaceGroupRows &groups() const { return m_rows; }

    // The three editors, through the delegate's interface.
    Widget_DialogBase *createLinkageEditor(const QJsonObject &linkage, int channel,
                                           const QStringList &outputNames) override;
    QJsonObject linkageResult(Widget_DialogBase *editor) override;
    int linkageChannel(Widget_DialogBase *editor) override;
    Widget_DialogBase *createScheduleEditor(const QJsonObject &linkage, const QString &channel) override;
    QJsonObject scheduleResult(Widget_DialogBase *editor) override;
    QString scheduleChannel(Widget_DialogBase *editor) override;
    void connectSave(Widget_DialogBase *editor, QObject *context, std::function<void()> onSave) override;
    Widget_DialogBase *createChannelPicker(const QStringList &names, const QStringList &checked) override;
    QStringList pickedChannels(Widget_DialogBase *picker) override;

public slots:
    void SetEnabledata(int row, int value);
    void Setsimilaritydata(int row, int value);

private:
    QStringList m_titles;
    QStringList m_policyNames;
    FaceGroupRows m_rows;
};
