#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>

class KTEmap;
class KTEmapObject;
class QEvent;
class ktTreeModel;

// The application's one home of the e-map: every map, the channel objects
// read at start-up and a registry of the maps each channel lies on. It keeps
// the device tree's on-map marks of channels in step with the maps. It has no
// signals: each caller updates its own view after a change. A channel the
// tree removes leaves every map here, whether or not a map view is open;
// open views only take away their icons.
class KTEMapsModel : public QObject
{
    Q_OBJECT
public:
    explicit KTEMapsModel(QObject *parent = nullptr);
    ~KTEMapsModel() override;

    // Queues the read of all maps and then of the channel objects; receiver
    // gets the completion 1049 and then 1050, each carrying its records,
    // which it hands to copyMaps and copyObjects.
    void loadAll(QObject *receiver);
    // Takes the maps the completion 1049 carries as the model's list.
    void copyMaps(QEvent *event);
    // Takes the channel objects the completion 1050 carries, registers each
    // on its map and sets the on-map mark of their channels in the tree.
    void copyObjects(QEvent *event);

    // The maps themselves are shared, the list is a copy.
    QList<KTEmap *> maps() const { return m_emapList; }
    // Inserts the map (giving it its ID) and appends it, taking it over as
    // its parent; false, leaving the map alone, when the insert failed.
    bool addMap(KTEmap *map);
    // Exact, case-sensitive match of a map's Name.
    bool hasMapName(const QString &name) const;
    KTEmap *findMap(qulonglong id) const;
    // Writes the map's row and copies it into the list's entry of the same
    // ID; false, changing nothing, when there is no such entry or the write
    // failed.
    bool modifyMap(KTEmap *map);
    // Removes the map with its objects and the hot regions that lead to it:
    // its channels are unregistered from it, and those on no map any more
    // lose their on-map mark. False when the map is not in the list. The
    // record stays valid (owned by the model) for views that still hold it.
    bool deleteMap(KTEmap *map);

    // One entry per channel object: a channel twice on a map is listed twice.
    void registerChannel(qulonglong channelId, qulonglong mapId);
    // Removes one entry of mapId from the channel's list; true when the
    // channel is then on no map. mapId all bits set (-1): the channel left the
    // device list, its whole entry goes and the answer is false.
    bool unregisterChannel(qulonglong channelId, qulonglong mapId);
    bool isChannelOnCurrentMap(qulonglong channelId) const;
    void setCurrentMapId(qulonglong id) { m_curMapId = id; }
    qulonglong currentMapId() const { return m_curMapId; }
    // The maps the channel lies on, one entry per object.
    QList<qulonglong> channelMaps(qulonglong channelId) const { return m_channelMaps.value(channelId); }
    QList<KTEmapObject *> channelObjects() const { return m_objectList; }

    // The tree whose on-map marks the model keeps and whose removals of
    // channels it follows; the service locator's one unless another is set.
    void setTreeModel(ktTreeModel *model);

    // The channels a removal the tree announces names (type 0: channelId; 1:
    // the channels of the removed devices, with those of placed that have
    // left the tree; 2: the deleted rows of the channel table).
    QList<qulonglong> removedChannels(int type, int channelId, const QList<qulonglong> &placed) const;

public slots:
    // The tree's announcement of removed channels: their objects go on every
    // map, in the database and here, and they are unregistered.
    void removeChannels(int type, int channelId);

private:
    ktTreeModel *treeModel() const;
    void followTree();
    void forgetChannel(qulonglong channelId);

    QList<KTEmap *> m_emapList;
    QList<KTEmapObject *> m_objectList;
    QMap<qulonglong, QList<qulonglong>> m_channelMaps;
    qulonglong m_curMapId = 0;
    QPointer<ktTreeModel> m_treeModel;
    // The tree whose removals are followed now.
    QPointer<ktTreeModel> m_followedTree;
};
