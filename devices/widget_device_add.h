#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

class CredentialFieldValidator;
class DeviceIteminfo;
class KTXPComboBox;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class ktLineEdit;

// The form in which the operator enters a device by hand (add) or edits a
// configured device (modify). It checks the input against the other devices
// and ends with a session holding the form: in add mode the new session, in
// modify mode an edited copy; the live session is never touched by the form,
// so a refused or cancelled edit leaves the device as it was.
class Widget_Device_Add : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit Widget_Device_Add(DeviceIteminfo *device = nullptr, QWidget *parent = nullptr);
    ~Widget_Device_Add() override;

    void focusDeviceName();
    bool isNameChanged() const { return m_nameChanged; }
    // Runs the accept checks; false leaves the dialog open with a message.
    bool checkDeviceInput();
    // The session the form writes into (the copy in modify mode).
    DeviceIteminfo *session() const { return m_session; }
    // The text of the last refused check, empty when none.
    QString lastMessage() const { return m_lastMessage; }

    QLineEdit *m_pDeviceName = nullptr;
    KTXPComboBox *m_pLoginType = nullptr;
    QLineEdit *m_pIpAddress = nullptr;
    KTXPComboBox *m_pAgreementType = nullptr;
    QLineEdit *m_pPort = nullptr;
    QLineEdit *m_pUserName = nullptr;
    ktLineEdit *m_plinepassword = nullptr;
    QLabel *m_pDevLoginStatus = nullptr;
    QPushButton *m_pAddDevice = nullptr;
    QPushButton *m_pCancel = nullptr;
    QLabel *labIp = nullptr;
    QLabel *labPort = nullptr;
    QLabel *labLoginStatus = nullptr;
    QTimer *countDownTimer() const { return m_countDown; }
    QAction *showHideAction() const { return m_showHide; }

public slots:
    void addDevice();
    void Canceladd();
    void ShowpassWord();
    void ModifyLoginType(int index);
    void ModifyAgreementType(int index);
    void OnDevicePwdEdit(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildForm();
    void fillFromSession();
    void Creatconnect();
    void countDownStep();
    void refuseAt(QWidget *field, const QString &text);

    DeviceIteminfo *m_session = nullptr;
    // The configured device being edited; only its lock-out state is read and
    // counted down here.
    DeviceIteminfo *m_device = nullptr;
    bool m_modify = false;
    bool m_firstEdit = true;
    bool m_nameChanged = false;
    bool m_handedOver = false;
    QTimer *m_countDown = nullptr;
    QAction *m_showHide = nullptr;
    // User names and passwords are stored scrambled, 32 bytes at most.
    CredentialFieldValidator *m_credentialLimit = nullptr;
    QString m_lastMessage;
};
