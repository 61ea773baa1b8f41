#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

class QLineEdit;
class QPushButton;

// The "Internet" tab of a switch's configuration window: the switch's IPv4
// address, mask, gateway and DNS servers, its hidden IPv6 settings and the
// port list, which a save sends back exactly as the last read returned it.
// The page checks nothing: what the operator typed goes to the switch.
class ktRemoteSwitchSettingNetWork : public QWidget
{
    Q_OBJECT
public:
    explicit ktRemoteSwitchSettingNetWork(QWidget *parent = nullptr);

    // The reply of the network read; an empty reply is ignored.
    void setNetworkInfo(const QJsonObject &reply);
    // The "wan" object of the most recent save, accepted or not; the window
    // takes its "ip_address" as the device's address after a successful write.
    QJsonObject lastSentAddress() const { return m_lastSent; }

public slots:
    void onSaveClicked();

signals:
    void SaveNetworkInfo(QJsonObject obj);
    void refreshNetwork();

private:
    QJsonObject m_lastSent;
    QJsonArray m_ports;
    bool m_refreshPending = false;
    QLineEdit *m_pLineIPv4Address = nullptr;
    QLineEdit *m_pLineMaskAddress = nullptr;
    QLineEdit *m_pLineGateway = nullptr;
    QLineEdit *m_pLineDns1 = nullptr;
    QLineEdit *m_pLineDns2 = nullptr;
    QLineEdit *m_pLinePort = nullptr;
    QLineEdit *m_pLineIpv6Address = nullptr;
    QLineEdit *m_pLineIpv6Prefix = nullptr;
    QLineEdit *m_pLineIpv6Gateway = nullptr;
    QPushButton *m_pBtnSave = nullptr;
    QPushButton *m_pBtnRefresh = nullptr;
};
