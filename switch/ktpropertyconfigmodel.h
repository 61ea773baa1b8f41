#pragma once

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// One port of a managed switch as the port attribute table edits it. `rate`
// is the index into this port's rate choices, not the switch's rate code.
struct PortAttribute
{
    int index = 0;
    QString name;
    int rate = 0;
    int duplex = 0;
    bool flowControl = false;
    bool portSwitch = false;
    int bandwidth = 0;
    QString category;

    bool isUplink() const;
};

// The port attribute table: name, rate, duplex, flow control and on/off of
// every port. Editable cells give their current choice index in role
// Qt::UserRole + 1 and the texts offered in role Qt::UserRole + 2.
class ktPropertyConfigModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int ValueRole = Qt::UserRole + 1;
    static constexpr int ChoicesRole = Qt::UserRole + 2;

    explicit ktPropertyConfigModel(QObject *parent = nullptr);
    ~ktPropertyConfigModel() override;

    void setPortList(const QList<PortAttribute> &ports);
    QList<PortAttribute> portList() const { return m_Ports; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // The switch's "port_rate" code against the choice index: the uplink
    // port offers no 10M, so its choices past self-negotiation sit one lower.
    static int rateIndexFromCode(int code, bool uplink);
    static int rateCodeFromIndex(int index, bool uplink);

    // The ports of a port-information reply, in the reply's order, the uplink included.
    static QList<PortAttribute> portsFromReply(const QJsonObject &reply);
    // The body of the port save request for these ports.
    static QJsonObject portConfigBody(const QList<PortAttribute> &ports);

private:
    QStringList choices(const PortAttribute &port, int column) const;

    QStringList m_Headers;
    QList<PortAttribute> m_Ports;
};
