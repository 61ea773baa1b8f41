#pragma once

#include <QByteArray>
#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>

class SimDevice;

// The AI face store of one simulated device: its face groups, enrolled faces
// with their extra pictures, and the face and object snapshots its channels
// took. Both routes of the face requests answer from it: the HTTP side's
// "/API/AI/" paths and the face parameter channels of the SDK side. Snapshots
// are not kept but generated, the same every time, per channel and day inside
// the device's recorded spans; snapshots pushed by face_report are kept
// beside them. Lives as a child of its device, made on first use.
class AiStore : public QObject
{
public:
    enum Route { HttpRoute, SdkRoute };

    static AiStore *of(SimDevice *device);
    // Checks the "ai" object of a device's configuration.
    static bool checkConfig(const QJsonObject &ai, int channels, QString &error);

    // The msgType a path under "/API/AI/" serves; empty for another path.
    static QString msgTypeOfPath(const QString &path);

    // Answers one request envelope: the reply envelope {"msgType", "data"}
    // (plus "result" when a test scripted one). For the HTTP route the path
    // names the operation, for the SDK route the envelope's "msgType".
    QJsonObject answer(const QJsonObject &envelope, Route route, const QString &path = QString());

    // Snapshots pushed now on a channel (from 1): faces of the given enrolled
    // face ids (-1: unmatched), objects of the given types (1..6). Records as
    // the face report carries them, kept for later searches.
    QJsonArray pushFaces(int channel, const QList<qint64> &faceIds);
    QJsonArray pushObjects(int channel, const QList<int> &types);

    // A copy of a request or record with its pictures as sizes and its
    // secrets masked, for the lists that tests read.
    static QJsonObject masked(const QJsonObject &object);

    // The control commands ai_store, ai_fail and ai_requests.
    static QJsonObject runCommand(SimDevice *device, const QString &name, const QJsonObject &command);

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

    explicit AiStore(SimDevice *device);
    void load(const QJsonObject &ai);
    SimDevice *device() const;

    QJsonObject reply(const QString &msgType, const QJsonObject &data);
    QJsonObject groupsReply(const QJsonObject &data);
    QJsonObject addedFacesReply(const QString &msgType, const QJsonObject &data);
    QJsonObject facesChangeReply(const QString &msgType, const QJsonObject &data);
    QJsonObject extraFacesReply(const QString &msgType, const QJsonObject &data);
    QJsonObject snapshotsReply(const QString &msgType, const QJsonObject &data, bool objects);

    QJsonObject faceRecord(qint64 id, bool withImage, bool withFeature) const;
    QJsonObject snapshotRecord(const Snapshot &snapshot, bool full, const QJsonObject &flags) const;
    QList<Snapshot> snapshotsOf(int channel, const QDate &day) const;
    bool findSnapshot(qint64 id, Snapshot *snapshot) const;
    Snapshot matchSnapshot(Snapshot snapshot) const;
    qint64 addFace(QJsonObject person, const QByteArray &picture);
    QJsonObject storeState(bool pictures) const;

    QList<QJsonObject> m_groups;          // by "Id"
    QMap<qint64, Face> m_faces;
    QMap<qint64, Extra> m_extras;
    QList<qint64> m_matchable;            // the faces generated snapshots match
    qint64 m_nextFaceId = 1;
    qint64 m_nextExtraId = 1;
    int m_snapshotsPerHour = 0;
    int m_objectsPerHour = 0;
    int m_matchedPercent = 40;
    QList<int> m_snapshotChannels;        // from 1; empty: all
    QMap<qint64, Snapshot> m_pushed;
    int m_pushCount = 0;
    QList<qint64> m_addedSearch;          // the last search's enrolled faces
    QList<Snapshot> m_faceSearch;         // the last face snapshot search
    QList<Snapshot> m_objectSearch;       // the last object snapshot search
    QMap<QString, QList<QPair<QString, QJsonValue>>> m_failures; // by msgType: ("Result"|"result", value)
    QJsonArray m_requests;
};
