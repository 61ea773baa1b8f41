#pragma once

#include <QObject>
#include <QString>

class QSqlQuery;

// One device's attendance scene: its face groups and channels.
struct AttendanceSceneRecord
{
    qint64 id = 0;
    qint64 deviceId = 0;
    QString themeName;     // empty when the device has no stored scene
    QString groupIdList;   // group ids in decimal joined by "-"
    QString channelIdList; // 0-based channel numbers joined by "-"
};

// Stores the attendance scene of each AI device in the "base" database, one
// row per device. Every call waits for its statement.
class ktAttentdanceSceneTable : public QObject
{
    Q_OBJECT
public:
    explicit ktAttentdanceSceneTable(QObject *parent = nullptr);
    ~ktAttentdanceSceneTable() override;

    static void upgradeSchema(QSqlQuery *query);

    // A new record the caller owns; empty texts when the device has no row.
    AttendanceSceneRecord *sceneForDevice(qint64 deviceId);
    // On success the scene's id is the new row's.
    void insertScene(AttendanceSceneRecord *scene);
    void updateScene(AttendanceSceneRecord *scene);
};
