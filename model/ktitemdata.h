#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QString>

class QRegExp;

// A node of the device tree: its place (parent, ordered children, published
// index), its identity (record id, name, item type) and one check value per page
// that shows the shared tree with check boxes.
class ktItemData : public QObject
{
    Q_OBJECT
public:
    explicit ktItemData(QObject *parent = nullptr);
    ~ktItemData() override;

    virtual void appendChild(ktItemData *child);
    virtual void setChildren(const QList<ktItemData *> &children);
    virtual void insertChild(ktItemData *child, int row);
    virtual bool takeChild(ktItemData *child);
    virtual bool takeChildAt(int row);
    virtual void deleteChildAt(int row);
    virtual QIcon icon(int role);
    virtual QIcon topologyIcon();
    virtual QColor textColor();
    virtual QString name() const;
    virtual bool compare(const QRegExp &expression, int filterType);
    virtual void setChildIndex(int row, const QModelIndex &index);

    ktItemData *childAt(int row) const;
    int childCount() const { return m_children.size(); }
    int indexOfChild(const ktItemData *child) const;
    int row() const;
    ktItemData *findChild(qulonglong id) const;
    // Row at which a new item goes among the children: channels by sort key,
    // other nodes by name, each kind within its own block.
    int insertRowFor(const ktItemData *item) const;
    const QList<ktItemData *> &children() const { return m_children; }
    ktItemData *parentItem() const { return m_parentItem; }

    // The node at that address while it is alive, else null. Addresses that
    // travel in drag payloads are looked up here before anyone follows them.
    static ktItemData *liveNode(quint64 address);
    // The skin is a dark one: tree texts are white.
    static bool darkSkin();

    QModelIndex modelIndex() const { return m_modelIndex; }
    void setModelIndex(const QModelIndex &index) { m_modelIndex = index; }
    QModelIndex tableIndex() const { return m_tableIndex; }
    void setTableIndex(const QModelIndex &index) { m_tableIndex = index; }
    int itemType() const { return m_itemType; }
    void setItemType(int type) { m_itemType = type; }
    void setName(const QString &name) { m_itemName = name; }
    int checkState() const { return m_tableCheckState; }
    void setCheckState(int state) { m_tableCheckState = state; }
    qulonglong id() const { return m_id; }
    void setId(qulonglong id) { m_id = id; }

    int m_itemType = 1;
    QModelIndex m_modelIndex;
    QModelIndex m_tableIndex;
    qulonglong m_id = 0;
    qulonglong m_keptGroupId = 0;
    quint16 m_checkRemotePlayback = 0;
    quint16 m_checkLocalPlayback = 0;
    quint16 m_checkPicturePlayback = 0;
    quint16 m_checkTagPlayback = 0;
    quint16 m_checkAttendance = 0;
    quint16 m_checkRepeatVisitors = 0;
    quint16 m_checkHeatMap = 0;
    quint16 m_checkCrossLine = 0;
    quint16 m_checkFaceStatistics = 0;
    QString m_itemName = QStringLiteral("init_root");
    QString m_groupName;
    QString m_deviceName;
    int m_tableCheckState = 0;
    quint32 m_checkFaceDevices = 0;
    quint32 m_checkHumanVehicle = 0;
    quint32 m_checkLogPage = 0;
    QList<ktItemData *> m_children;
    qulonglong m_sortKey = 0;
    quint32 m_checkAccountRights = 0;
    quint32 m_checkAlarmConfig = 0;
    quint32 m_checkRecordStrategy = 0;
    quint32 m_checkCustomGroupAlarm = 0;
    ktItemData *m_parentItem = nullptr;
    int m_recordStrategyId = -1;
};
