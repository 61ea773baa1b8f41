#pragma once

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

class SimDevice;
struct FacePictureCode;
struct SimRecordingBlock;

// The AI face store of one simulated device: its face groups, enrolled faces
// with their extra pictures, the compare faces clients added, and the face
// and object snapshots its channels took. Both routes of the face requests
// answer from it: the HTTP side's "/API/AI/" paths and the face parameter
// channels of the SDK side. Snapshots are not kept but generated, the same
// every time, per channel and day inside the device's recorded spans (or as
// the dense store of one day the configuration asks for); snapshots pushed by
// face_report are kept beside them. Lives as a child of its device, made on
// first use.
class AiStore : public QObject
{
public:
    enum Route { HttpRoute, SdkRoute };

    static AiStore *of(SimDevice *device);
    // Checks the "ai" object of a device's configuration.
    static bool checkConfig(const QJsonObject &ai, int channels, QString &error);
    // The recordings the dense snapshot store of an "ai" object adds around
    // its snapshots (none without "snapshots"/"store"); the object is checked.
    static QList<SimRecordingBlock> storeRecordings(const QJsonObject &ai, const QDate &today);

    // The msgType a path under "/API/AI/" serves; empty for another path.
    static QString msgTypeOfPath(const QString &path);
    // The msgType of an alarm settings path (aistorealarms.cpp); empty for
    // another path.
    static QString alarmMsgTypeOfPath(const QString &path);

    // Answers one request envelope: the reply envelope {"msgType", "data"}
    // (plus "result" when a test scripted one, and for the model settings).
    // For the HTTP route the path names the operation, for the SDK route the
    // envelope's "msgType". An empty object: the device does not answer and
    // drops the link the request came over (`maintain` "drop_after").
    QJsonObject answer(const QJsonObject &envelope, Route route, const QString &path = QString());
    // Notes a request that a scripted answer (script_http, face_param_reply)
    // takes instead of the store: it is listed all the same.
    void noteRequest(const QJsonObject &envelope, Route route, const QString &path = QString());

    // Snapshots pushed now on a channel (from 1): faces of the given enrolled
    // face ids (-1: unmatched), objects of the given types (1..6). Records as
    // the face report carries them, kept for later searches.
    QJsonArray pushFaces(int channel, const QList<qint64> &faceIds);
    bool holdsFace(qint64 id) const { return m_faces.contains(id); }
    QJsonArray pushObjects(int channel, const QList<int> &types);

    // A copy of a request or record with its pictures as sizes and its
    // secrets masked, for the lists that tests read.
    static QJsonObject masked(const QJsonObject &object);

    // The control commands ai_store, ai_fail, ai_requests, ai_refuse, ai_setup, ai_schedule and maintain.
    static QJsonObject runCommand(SimDevice *device, const QString &name, const QJsonObject &command);

    // Checks a device's "ai_setup" object, the rule set-up of its AI
    // functions (aistoresetup.cpp).
    static bool checkSetup(const QJsonObject &setup, int channels, QString &error);

private:
    struct Snapshot
    {
        qint64 id = 0;
        int channel = 1; // from 1
        qint64 start = 0; // seconds since 1970 of the device's wall clock read as UTC
        bool object = false;
        int type = 0;     // objects: 1..6
        quint64 seed = 0;
        qint64 faceId = -1; // the enrolled face matched, -1 none
        double similarity = 0;
        // Face attributes, -1 where the device could not tell.
        qint8 gender = -1;
        qint8 mask = -1;
        qint8 glasses = -1;
        qint8 expression = -1;
        qint16 age = -1;
        // Set by a compare search: the best score and the compare face's "Id".
        double compareScore = -1;
        qint64 compareId = 0;
    };
    // Whose face a picture, feature or snapshot shows: an enrolled face, or
    // the stranger of one snapshot.
    struct Person
    {
        enum Kind { Nobody = 0, Enrolled = 1, Stranger = 3 };
        int kind = Nobody;
        qint64 id = 0;
        bool operator==(const Person &other) const { return kind == other.kind && id == other.id; }
    };
    struct Face
    {
        QJsonObject person; // "Id", "GrpId" and the person fields
        QByteArray picture; // base64 of "Image1"
    };
    struct Extra
    {
        qint64 faceId = 0;
        QByteArray picture; // base64 of "Image"
    };
    struct CompareFace
    {
        QJsonObject record; // "Id", "GrpId", "MD5", "Image1", "Feature", "FtVersion"
        Person person;
    };
    struct Generated
    {
        QList<Snapshot> snapshots; // oldest first
        QHash<qint64, int> places; // by id
    };
    // The dense store of one day: its counts over the snapshot channels.
    struct DenseStore
    {
        bool on = false;
        QDate day;
        int faces = 0;
        int objects = 0;
        int beginSecond = 0;
        int endSecond = 0;
    };
    struct Search
    {
        bool open = false;
        bool compare = false;
        QList<Snapshot> found; // oldest first
        QHash<qint64, int> places;
    };

    // The face database as the device backs it up and imports it
    // ("AI_maintainDB"), and what tests script of it (`maintain`).
    struct Maintain
    {
        QByteArray backupBlob;  // the blob a backup serves, taken at OpType 0
        int backupChunks = 0;   // chunks served of it
        bool importing = false;
        qint64 importSize = 0;
        QString importMd5;
        QByteArray importBytes;
        int imports = 0;        // imports that replaced the store
        QString lastRefusal;
        // Scripted by `maintain`.
        bool lowerMd5 = false;
        int dropAfter = -1;     // chunks still answered before the link drops
        int refuseChunk = 0;    // the n-th chunk from now is refused (0: none)
        qint64 importPos = -1;  // the next import chunk's answer says this "Pos"
    };

    // The alarm settings of one AI function a channel can raise alarms for:
    // what each channel offers (the Range), its current values (the Get) and
    // the channels whose values the device refuses to give.
    struct AlarmFunction
    {
        QList<QString> channels;            // "CH<n>", in channel order
        QMap<QString, QJsonObject> range;   // by channel: setting key -> description
        QMap<QString, QJsonObject> values;  // by channel: setting key -> value
        QMap<QString, QString> refused;     // by channel: the reason the Get gives
    };
    // The rule set-up of one AI function has the same per-channel shape: the
    // items each channel offers with their limits, their values, and the
    // channels the device could not read.
    using SetupFunction = AlarmFunction;

    explicit AiStore(SimDevice *device);
    void load(const QJsonObject &ai);
    SimDevice *device() const;

    // result: a top-level "result" the answer carries (model settings).
    QJsonObject reply(const QString &msgType, const QJsonObject &data, QJsonValue &result);
    // The face library's configuration (aistorelibrary.cpp): the channels'
    // models and the changes of face groups.
    void loadModels(const QJsonObject &ai);
    static bool checkModels(const QJsonObject &ai, QString &error);
    QJsonObject modelReply(const QString &msgType, const QJsonObject &data, QJsonValue &result);
    QJsonObject groupChangeReply(const QString &msgType, const QJsonObject &data);
    bool groupHeld(qint64 id) const;
    // The face database as one blob (aistoremaintain.cpp).
    QJsonObject maintainReply(const QJsonObject &data, bool &silent);
    QByteArray databaseBlob() const;
    bool restoreDatabase(const QByteArray &blob, QString &error);
    QJsonObject maintainCommand(const QJsonObject &command);
    QJsonObject groupsReply(const QJsonObject &data);
    // The alarm side of face groups (aistoregroupalarms.cpp): the keys a
    // group carries when the configuration gives none, and the shapes a
    // Modify must keep.
    static bool checkGroupAlarmOut(const QJsonObject &ai, QString &error);
    void addGroupAlarmDefaults(QJsonObject &group) const;
    static bool groupAlarmKeysSound(const QJsonObject &group);
    // The alarm settings of the AI functions and of face attendance
    // (aistorealarms.cpp).
    static bool checkAlarms(const QJsonObject &ai, int channels, QString &error);
    void loadAlarms(const QJsonObject &ai);
    static bool isAlarmMsgType(const QString &msgType);
    QJsonObject alarmReply(const QString &msgType, const QJsonObject &data);
    QJsonObject alarmFunctionReply(AlarmFunction &function, const QString &operation, const QJsonObject &data);
    QJsonObject attendanceReply(const QString &operation, const QJsonObject &data);
    QJsonObject alarmState() const;
    QJsonObject refuseCommand(const QJsonObject &command);
    // The rule set-up of the AI functions, page_type "ChannelConfig" on the
    // alarm settings' paths (aistoresetup.cpp).
    static QStringList setupFunctionNames();
    static QString requestMsgType(const QString &pathMsgType, const QJsonObject &data);
    static bool isSetupRequest(const QJsonObject &data);
    void loadSetup(const QJsonObject &setup);
    QJsonObject setupReply(const QString &operation, const QString &name, const QJsonObject &data);
    QJsonObject setupSet(SetupFunction &function, const QString &name, const QJsonObject &data);
    bool switchedOn(const QString &name, const QString &channel) const;
    QJsonObject setupCommand(const QJsonObject &command);
    // The weekly AI schedule, "/API/Schedules/AI/" (aistoreschedule.cpp).
    static bool checkSchedule(const QJsonValue &schedule, int channels, QString &error);
    static bool isScheduleMsgType(const QString &msgType);
    void loadSchedule(const QJsonObject &schedule);
    QJsonObject scheduleReply(const QString &operation, const QJsonObject &data);
    QJsonObject scheduleCommand(const QJsonObject &command) const;
    QJsonObject addedFacesReply(const QString &msgType, const QJsonObject &data);
    QJsonObject facesChangeReply(const QString &msgType, const QJsonObject &data);
    QJsonObject extraFacesReply(const QString &msgType, const QJsonObject &data);
    QJsonObject snapshotsReply(const QString &msgType, const QJsonObject &data, bool objects);
    QJsonObject searchReply(const QJsonObject &data, bool objects);
    QJsonObject addCompareFacesReply(const QJsonObject &data);

    QJsonObject faceRecord(qint64 id, bool withImage, bool withFeature) const;
    QJsonObject snapshotRecord(const Snapshot &snapshot, bool full, const QJsonObject &flags) const;
    const Generated &generatedOf(int channel, const QDate &day) const;
    QList<Snapshot> generate(int channel, const QDate &day) const;
    QList<int> snapshotChannels() const;
    bool findSnapshot(qint64 id, Snapshot *snapshot) const;
    Snapshot matchSnapshot(Snapshot snapshot) const;
    qint64 addFace(QJsonObject person, const QByteArray &picture);
    QJsonObject storeState(bool pictures) const;

    Person personOf(const Snapshot &snapshot) const;
    Person personOfCode(const FacePictureCode &code) const;
    Person personOfCompareFace(const QJsonObject &face) const;
    // The similarity (0..100) of a snapshot showing a person to a compare
    // face of another (or the same) person.
    static double compareScore(const Snapshot &snapshot, const Person &shown, const Person &face);

    QList<QJsonObject> m_groups;          // by "Id"
    QMap<qint64, Face> m_faces;
    QMap<qint64, Extra> m_extras;
    QMap<qint64, CompareFace> m_compareFaces;
    QHash<QString, qint64> m_compareByMd5;
    QList<qint64> m_matchable;            // the faces generated snapshots match
    qint64 m_nextFaceId = 1;
    qint64 m_nextExtraId = 1;
    qint64 m_nextCompareId = 0;
    int m_snapshotsPerHour = 0;
    int m_objectsPerHour = 0;
    int m_matchedPercent = 40;
    QList<int> m_snapshotChannels;        // from 1; empty: all
    DenseStore m_dense;
    mutable QHash<qint64, Generated> m_generated; // by channel and day
    QMap<qint64, Snapshot> m_pushed;
    int m_pushCount = 0;
    QList<qint64> m_addedSearch;          // the last search's enrolled faces
    Search m_faceSearch;                  // the device's face snapshot search session
    Search m_objectSearch;                // and its object one
    QMap<QString, QList<QPair<QString, QJsonValue>>> m_failures; // by msgType: ("Result"|"result", value)
    QJsonArray m_requests;
    QList<QJsonObject> m_modelRows;       // "channel", "face_recognition", "face_detection", "enable_face_recognition"
    bool m_autoSelectOffered = false;
    bool m_autoSelect = false;
    int m_indexBytes = 0;                 // the database's feature index beside the faces
    QJsonObject m_groupAlarmOut;          // "AlarmOut" of groups the configuration gives none
    QMap<QString, AlarmFunction> m_alarmFunctions; // by name: "AttributeDetect", "PVD", ...
    QJsonObject m_attendanceRange;        // setting key -> description
    QJsonObject m_attendanceValues;
    QMap<QString, SetupFunction> m_setupFunctions; // by name: "FD", "PVD", ..., "CrossCount"
    QMap<QString, QStringList> m_exclusions;       // exclusion name -> the names that keep it off
    QMap<QString, int> m_crossCountResets;         // by channel: counter resets a cross-counting Set asked for
    // The weekly AI schedule: the kinds every channel offers, in the
    // device's order, and per channel one entry of 7 days x 48 half hours
    // per kind.
    struct Schedule
    {
        QStringList kinds;
        QStringList channels;             // "CH<n>", in channel order
        QMap<QString, QJsonArray> held;   // by channel: the "category" array
        QMap<QString, QString> refused;   // by channel: the reason the Get gives
        int sets = 0;                     // Sets taken
    };
    Schedule m_schedule;
    Maintain m_maintain;
    // begin store59
    // Sightings scripted for attendance (ai_sightings, the configuration's
    // "sightings", aistoreattendance.cpp): matched snapshots at exact times,
    // each kept with its length, searched like the generated ones.
    struct Sighting
    {
        Snapshot snapshot;
        int seconds = 2;
    };
    static bool checkSightings(const QJsonObject &ai, int channels, QString &error);
    void loadSightings(const QJsonObject &ai);
    QJsonObject sightingsCommand(const QJsonObject &command);
    // One scripted record as a sighting; false with the reason when it does
    // not read, names no enrolled face or lies outside the recordings.
    bool makeSighting(const QJsonObject &record, Sighting *sighting, QString &error);
    // The face ids of a search that names the enrolled faces themselves
    // ("FaceInfo" [{"Id"}] with "count"), the SDK route's attendance search.
    static bool searchFaceIds(const QJsonObject &data, QSet<qint64> *ids);
    bool findSighting(qint64 id, Snapshot *snapshot) const;
    int lengthOf(const Snapshot &snapshot) const;
    QMap<qint64, Sighting> m_sightings;   // by snapshot id
    bool m_sightingsNewestFirst = false;  // the order searches list their records in
    // end store59
    // begin person60
    // end person60
    // begin visitors61
    // The repeat-visitor requests (aistorerepeat.cpp): feature ids of the
    // last search, the per-person filter, the match with enrolled faces; and
    // the scripted visits of `ai_visits`.
    static bool isRepeatRequest(const QString &msgType);
    static bool isRepeatSearch(const QString &msgType, const QJsonObject &data);
    QJsonObject repeatReply(const QString &msgType, const QJsonObject &data);
    QJsonObject visitsCommand(const QJsonObject &command);
    // The stranger a scripted visit shows (0: none).
    qint64 visitStrangerOf(qint64 snapshotId) const;
    QHash<qint64, qint64> m_visitStrangers; // snapshot id -> stranger
    // end visitors61
    // begin stats61
    // The statistics of the AI functions (aistorestats.cpp): line crossings,
    // recognised faces, heat maps and detected objects, generated from the
    // device, channel and date unless `ai_stats` fixed them.
    static QString statisticsMsgTypeOfPath(const QString &path);
    static bool isStatisticsMsgType(const QString &msgType);
    static bool checkStatistics(const QJsonObject &ai, int channels, QString &error);
    void loadStatistics(const QJsonObject &ai);
    QJsonObject statisticsAnswer(const QString &msgType, const QJsonObject &data);
    QJsonObject statisticsCommand(const QJsonObject &command);
    QJsonObject crossCountReply(const QString &operation, const QJsonObject &data);
    QJsonObject heatMapReply(const QString &operation, const QJsonObject &data);
    QJsonObject faceStatisticsReply(const QString &operation, const QJsonObject &data);
    QJsonObject objectStatisticsReply(const QJsonObject &data);
    int statisticsChannelOfKey(const QString &key) const;
    QStringList statisticsKeysOf(int channel) const;
    QList<qint64> statisticsValues(const QString &kind, int channel, const QDate &date, int count,
                                   int salt) const;
    QJsonObject m_statsChannels;               // "CH<n>" -> {"ai_cross_count", "heat_map_type"}
    QMap<QString, QJsonValue> m_statsFixed;    // "kind/channel/date" -> "values" or "grid"
    QJsonArray m_faceStatsFound;               // the last face statistics search's records
    // end stats61
};
