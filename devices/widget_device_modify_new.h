#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

struct DEV_INFO_S;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Network settings of a found device that is changed through the SDK's LAN
// interface: fills the record with what was accepted and asks the LAN search
// page to apply it; the page ends the dialog with endDialog.
class widget_device_modify_new : public Widget_DialogBase
{
    Q_OBJECT
public:
    widget_device_modify_new(QWidget *parent, DEV_INFO_S *record);

    void endDialog(int result, QObject *resultObject);

    QCheckBox *dhcpCheck() const { return checkBox; }
    QLineEdit *mediaPortEdit() const { return ClientPortEdit; }
    QLineEdit *webPortEdit() const { return HTTPPortEdit; }
    QLineEdit *ipEdit() const { return IPAddressEdit; }
    QLineEdit *maskEdit() const { return SubnetMaskEdit; }
    QLineEdit *gatewayEdit() const { return GateWayEdit; }
    QLineEdit *userEdit() const { return UserNameEdit; }
    QLineEdit *passwordEdit() const { return PassWordEdit; }
    QPushButton *okButton() const { return OKButton; }

signals:
    void ModifyOnlineDevRequest(DEV_INFO_S *record);

public slots:
    void ModifyOnlineDevInfo();
    void OnChechBoxStateChanged(int state);

private:
    DEV_INFO_S *m_record = nullptr;
    QCheckBox *checkBox = nullptr;
    QLineEdit *ClientPortEdit = nullptr;
    QLineEdit *HTTPPortEdit = nullptr;
    QLineEdit *IPAddressEdit = nullptr;
    QLineEdit *SubnetMaskEdit = nullptr;
    QLineEdit *GateWayEdit = nullptr;
    QLineEdit *UserNameEdit = nullptr;
    QLineEdit *PassWordEdit = nullptr;
    QPushButton *OKButton = nullptr;
};
