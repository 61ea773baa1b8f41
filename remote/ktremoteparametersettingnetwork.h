#pragma once

#include "remote/onvifparamrecords.h"

#include <QWidget>

#include <memory>

class KTXPComboBox;
class QLabel;
class QLineEdit;

// The network page of the ONVIF parameter window: shows the "NetworkParam"
// section the window read. Nothing here is sent back, so every field is
// read-only and the type combo disabled; the address fields are also greyed
// while the address type is automatic.
class ktRemoteParameterSettingNetWork : public QWidget
{
    Q_OBJECT
public:
    explicit ktRemoteParameterSettingNetWork(QWidget *parent = nullptr);
    ~ktRemoteParameterSettingNetWork() override;

    // Takes the record over and shows it; null is ignored.
    void setNetworkParam(OnvifNetworkParam *record);
    const OnvifNetworkParam *networkParam() const { return m_networkParam.get(); }

public slots:
    void curTypeChange(int index);

private:
    QLabel *m_pLabType = nullptr;
    KTXPComboBox *m_pComType = nullptr;
    QLabel *m_pLabRTSPPort = nullptr;
    QLineEdit *m_pLineRTSPPort = nullptr;
    QLabel *m_pLabIPAddress = nullptr;
    QLineEdit *m_pLineIPAddress = nullptr;
    QLabel *m_pLabSubnetMask = nullptr;
    QLineEdit *m_pLineSubnetMask = nullptr;
    QLabel *m_pLabGateway = nullptr;
    QLineEdit *m_pLineGateway = nullptr;
    QLabel *m_pLabDNS1 = nullptr;
    QLineEdit *m_pLineDNS1 = nullptr;

    std::unique_ptr<OnvifNetworkParam> m_networkParam;
};
