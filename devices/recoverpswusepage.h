#pragma once

#include "devices/devicepasswordsecurity.h"
#include "widgets/widget_dialogbase.h"

#include <QJsonObject>

class DeviceIteminfo;

// Resets a forgotten device password through one of the means the device
// offers (security answers, an exported certificate, the super code). Works
// on its own copy of the security record, with a key pair of its own. Ends
// with 1 once the body of the reset request is built (resultBody,
// newPassword), -1 on cancel.
class recoverPswUsePage : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit recoverPswUsePage(QWidget *parent = nullptr);

    void setPasswordSecurity(const DevicePasswordSecurity &security);
    // The configured device being reset, when there is one; not owned.
    void setSession(DeviceIteminfo *session) { m_session = session; }
    QJsonObject resultBody() const { return m_resultBody; }
    QString newPassword() const { return m_newPassword; }

private:
    DevicePasswordSecurity m_security;
    DeviceIteminfo *m_session = nullptr;
    QJsonObject m_resultBody;
    QString m_newPassword;
};
