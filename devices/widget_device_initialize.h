#pragma once

#include "services/devicepassword/devicepasswordpolicy.h"
#include "widgets/dialogs/widget_dialogbase.h"

struct DEV_INFO_S;
class KTAlarmConfigBtn;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpacerItem;
class Widget_CipherStrength;

// Credentials and, optionally, new network settings for a found device: its
// first password (checked against the device's rules), or, in activated
// mode, its current password with the network settings to apply. Accepted
// network settings are written into the record; the opener reads the rest
// with getInputInfo. Ends with result 1 and itself as result object.
class widget_Device_Initialize : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit widget_Device_Initialize(QWidget *parent = nullptr);

    void setDevInfo(DEV_INFO_S *record);
    void hideNetSettings();
    void setActivatedMode();
    void getInputInfo(QString &user, QString &password, DEV_INFO_S *&record, bool &changeNetwork) const;

    QLineEdit *userEdit() const { return m_pLineUser; }
    QLineEdit *passwordEdit() const { return m_pLinePassword; }
    QLineEdit *confirmEdit() const { return m_pLineConfirm; }
    QLineEdit *ipEdit() const { return m_pLineIp; }
    QLineEdit *maskEdit() const { return m_pLineMask; }
    QLineEdit *gatewayEdit() const { return m_pLineGateway; }
    KTAlarmConfigBtn *networkSwitch() const { return m_pWidswitch; }
    QPushButton *saveButton() const { return m_pBtnModify; }
    const DevicePasswordPolicy &policy() const { return m_policy; }

public slots:
    void setDisabledNet(bool b);
    void onModifyClicked();

private:
    void collapseSwitchRow();

    DEV_INFO_S *m_record = nullptr;
    DevicePasswordPolicy m_policy;
    QLabel *m_pLabUser = nullptr;
    QLabel *m_pLabPassword = nullptr;
    QLabel *m_pLabconfirm = nullptr;
    QLabel *m_pLabIp = nullptr;
    QLabel *m_pLabMask = nullptr;
    QLabel *m_pLabGateway = nullptr;
    QLineEdit *m_pLineUser = nullptr;
    QLineEdit *m_pLinePassword = nullptr;
    QLineEdit *m_pLineConfirm = nullptr;
    QLineEdit *m_pLineIp = nullptr;
    QLineEdit *m_pLineMask = nullptr;
    QLineEdit *m_pLineGateway = nullptr;
    Widget_CipherStrength *m_pWidStrength = nullptr;
    KTAlarmConfigBtn *m_pWidswitch = nullptr;
    QSpacerItem *m_switchSpacer = nullptr;
    QPushButton *m_pBtnModify = nullptr;
};
