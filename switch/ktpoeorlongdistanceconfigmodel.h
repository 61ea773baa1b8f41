#pragma once

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// One port of the PoE or long-distance table: the property switched on or off.
struct PortSwitchEntry
{
    int index = 0;
    QString name;
    bool enabled = false;
};

// The PoE (type 1) or long-distance (type 2) table: port name and one on/off
// column. Column 1 gives its choice index in role Qt::UserRole + 1 and the
// off/on texts in role Qt::UserRole + 2.
class ktPOEorLongDistanceConfigModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int ValueRole = Qt::UserRole + 1;
    static constexpr int ChoicesRole = Qt::UserRole + 2;
    enum Type { PoeType = 1, LongDistanceType = 2 };

    ktPOEorLongDistanceConfigModel(QObject *parent, int type);
    ~ktPOEorLongDistanceConfigModel() override;

    void setPortList(const QList<PortSwitchEntry> &ports);
    QList<PortSwitchEntry> portList() const { return m_Ports; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The ports of a port-information reply with the property under `key`
    // ("poe_switch" or "far_switch"); the uplink port is left out, a missing key reads as off.
    static QList<PortSwitchEntry> portsFromReply(const QJsonObject &reply, const QString &key);
    // The body of the port save request: each port's index and `key`.
    static QJsonObject portConfigBody(const QList<PortSwitchEntry> &ports, const QString &key);

private:
    QStringList m_Headers;
    QList<PortSwitchEntry> m_Ports;
};
