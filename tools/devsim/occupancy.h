#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSize>
#include <QString>
#include <QStringList>

// The occupancy engine of one simulated device: counted channels and groups
// of channels with their entries, exits and capacities, hourly buckets of
// the device's clock, the group maps, the advertising pictures and the
// scene configuration. It knows no device or socket: it answers the "data"
// of a request on one of the occupancy paths and the control commands'
// values, and says which report a crossing pushes; DeviceOccupancy wires it
// to a device.
class OccupancyEngine
{
public:
    static constexpr int kMaxGroups = 8;            // group ids 0..7
    static constexpr int kMaxCountedChannels = 128;
    static constexpr int kMaxPictures = 16;
    static constexpr int kMaxPictureBytes = 2097152;
    static constexpr int kMaxMapBytes = 4 * 1024 * 1024;
    static constexpr int kHistoryDays = 1000;       // buckets older than this are dropped
    static constexpr int kMaxGeneratedDays = 400;
    static constexpr qint64 kMaxCount = 999999999;  // totals stop here: the client reads them as int
    static constexpr int kMaxCrossing = 10000;      // entries or exits of one crossing command
    static constexpr int kMaxSeededCount = 10000000;

    // Checks the "occupancy" object of a device with that many channels.
    static bool checkConfig(const QJsonObject &config, int deviceChannels, QString &error);
    // Takes a checked configuration; now is the device's clock, from which
    // the configured history counts back.
    void load(const QJsonObject &config, int deviceChannels, int alarmOutputs, const QDateTime &now);

    // Whether a path is one of the engine's.
    static bool servesPath(const QString &path);
    // The whole answer (with "result") to the "data" of a request on path.
    QJsonObject answer(const QString &path, const QJsonObject &data, const QDateTime &now);

    // Counts entries and exits on a counted channel and its groups; report
    // gets the object a pushed report carries. False with the reason when
    // the channel is not counted or a count is out of range.
    bool cross(int channel, int enter, int exit, const QDateTime &now, QJsonObject &report, QString &error);
    // Sets hour buckets of a channel or group (the control command's keys).
    bool seedHistory(const QJsonObject &command, const QDateTime &now, int &set, QString &error);
    // Counters, maps, pictures and configuration as the control command shows them.
    QJsonObject state(bool withPictures) const;
    // The scene configuration, its Range and the Sets taken and refused, as
    // the control command occupancy_config shows them.
    QJsonObject configState() const;
    void notePushed() { ++m_pushed; }

private:
    struct Bucket
    {
        qint64 enter = 0;
        qint64 exit = 0;
        qint64 stay = 0;
    };
    // A channel's or a group's counts; hours keyed by Julian day * 24 + hour.
    struct Counter
    {
        int id = 0;
        int objType = 1;      // 1 people, 2 vehicles
        int capacity = 100;
        qint64 enter = 0;
        qint64 exit = 0;
        QMap<qint64, Bucket> hours;
        // Takes crossings: a channel while its switch is on or it is in a
        // group, a group while its "group_switch" is on.
        bool counting = true;
        qint64 stay() const { return qMax<qint64>(0, enter - exit); }
        qint64 available() const { return qMax<qint64>(0, capacity - stay()); }
    };
    struct GroupMap
    {
        int refWidth = 1000;
        int refHeight = 1000;
        QByteArray picture;   // the picture file as it is
        QJsonArray positions; // "CamPos"
        int sets = 0;
    };
    struct Group : Counter
    {
        QString name;
        QList<int> channels;
        QMap<int, QPair<qint64, qint64>> detail; // by channel: entries, exits counted for the group
        GroupMap map;
    };
    enum class Period { Day, Week, Month, Year };

    // occupancy.cpp: counters and the real-time record
    QJsonObject channelCounters(const Counter &channel) const;
    QJsonObject groupCounters(const Group &group) const;
    QJsonObject realTimeReply() const;
    QJsonObject clearReply(const QJsonObject &data, const QDateTime &now);
    static void addCount(qint64 &total, qint64 more);
    static qint64 hourKey(const QDateTime &when);
    static void noteHour(Counter &counter, const QDateTime &now);

    // occupancystatistics.cpp: the hourly history and its reports
    QJsonObject statisticsReply(const QJsonObject &data, const QDateTime &now) const;
    QJsonArray buckets(const Counter &counter, int wantedType, Period period, const QDate &date,
                       const QDateTime &now) const;
    static qint64 stayAt(const Counter &counter, qint64 key);
    static void dropOldHours(Counter &counter, const QDateTime &now);
    void generateHistory(int days, const QDateTime &now);
    // dropLater: hours still to come are passed over (the configuration's
    // history) instead of refused (the control command's).
    bool setHours(Counter &counter, const QDate &date, const QJsonArray &hours, bool clear, bool dropLater,
                  const QDateTime &now, int &set, QString &error);
    Counter *counterOf(const QJsonObject &command, QString &error);

    // occupancypictures.cpp: maps and advertising pictures
    void loadPictures(const QJsonObject &config);
    QJsonObject mapState(const GroupMap &map, bool withPicture) const;
    QJsonArray picturesState(bool withPictures) const;
    QJsonObject mapGetReply(const QJsonObject &data) const;
    QJsonObject mapSetReply(const QJsonObject &data);
    QJsonObject imageReply(const QJsonObject &data);
    static QByteArray drawPicture(const QSize &size, const QString &title, const QString &subtitle, int hue,
                                  bool floorPlan);
    static bool decodePicture(const QJsonValue &value, int limit, QByteArray &bytes, bool &tooLarge);
    static bool pictureNameSound(const QString &name);

    // occupancyconfig.cpp: the scene configuration
    void buildConfig(const QJsonObject &config, int deviceChannels, int alarmOutputs);
    QJsonObject configSetReply(const QJsonObject &data);
    QJsonObject checkedConfigSet(const QJsonObject &data);
    void followConfig(const QJsonObject &before);
    bool checkEntry(const QJsonObject &range, const QJsonObject &entry, QString &error) const;
    void applyCapacities();

    QMap<int, Counter> m_channels; // by "ChnId"
    QMap<int, Group> m_groups;     // by "GroupId"
    QMap<QString, QByteArray> m_pictures;
    QJsonObject m_range;           // "data" of the Range answer
    QJsonObject m_config;          // "data" of the Get answer
    QJsonObject m_lastConfigSet;   // "data" of the last Set taken
    int m_configSets = 0;
    int m_configRefused = 0;
    int m_pushed = 0;
};
