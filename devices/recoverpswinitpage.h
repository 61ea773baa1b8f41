#pragma once

#include "widgets/widget_dialogbase.h"

#include <QJsonObject>

class DeviceIteminfo;
class DeviceRecoveryContext;

// Lets the user choose how a device's forgotten password can be reset later:
// three security questions with answers, an exported certificate, a super
// code. Builds the "data" of the recovery set request; the opener sends it.
// Ends with 1 (resultBody holds the data) or -1.
class recoverPswInitPage : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit recoverPswInitPage(QWidget *parent = nullptr);

    void setRecoveryContext(DeviceRecoveryContext *context);
    // The device whose certificate the export asks for; not owned.
    void setSession(DeviceIteminfo *session) { m_session = session; }
    QJsonObject resultBody() const { return m_resultBody; }

private:
    DeviceRecoveryContext *m_context = nullptr;
    DeviceIteminfo *m_session = nullptr;
    QJsonObject m_resultBody;
};
