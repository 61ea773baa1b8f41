#pragma once

#include "remote/onvifparamrecords.h"

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;

// The Information tab of the ONVIF parameter window's System page: shows the
// "BaseParam" section the window read, read-only.
class ktRemoteParameterSettingInfo : public QWidget
{
    Q_OBJECT
public:
    explicit ktRemoteParameterSettingInfo(QWidget *parent = nullptr);
    ~ktRemoteParameterSettingInfo() override;

    // Takes the record over and shows it; null is ignored.
    void setBaseParam(OnvifBaseParam *record);
    const OnvifBaseParam *baseParam() const { return m_baseParam.get(); }

private:
    QLabel *m_pLabDeviceName = nullptr;
    QLineEdit *m_pLineDeviceName = nullptr;
    QLabel *m_pLabHardware = nullptr;
    QLineEdit *m_pLineHardware = nullptr;
    QLabel *m_pLabSoftware = nullptr;
    QLineEdit *m_pLineSoftware = nullptr;
    QLabel *m_pLabSerialNumber = nullptr;
    QLineEdit *m_pLineSerialNumber = nullptr;
    QLabel *m_pLabIpAddr = nullptr;
    QLineEdit *m_pLineIpAddr = nullptr;
    QLabel *m_pLabWebPort = nullptr;
    QLineEdit *m_pLineWebPort = nullptr;
    QLabel *m_pLabMACAddress = nullptr;
    QLineEdit *m_pLineMACAddress = nullptr;

    std::unique_ptr<OnvifBaseParam> m_baseParam;
};
