#pragma once

#include "comm/deviceiteminfo.h"
#include "remote/onvifparamrecords.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class KTFaceDevBtn;
class OnvifCallRunner;
class QPushButton;
class QStackedWidget;
class WaitingDialog;
class ktRemoteParameterSettingInfo;
class ktRemoteParameterSettingLive;
class ktRemoteParameterSettingMaintain;
class ktRemoteParameterSettingNetWork;

// The native parameter window of ONVIF devices: the live on-screen-display
// page, the network page and the System page (maintenance and information).
// It talks to the device through three calls of its device object (the
// capability query, a section read, a section write), each one JSON text.
// An ONVIF camera answers them over the network, so they run on a thread of
// the window's own behind the waiting dialog; what follows a call runs when
// its answer is back on the GUI thread.
class ktRemoteParameterSetting : public QWidget
{
    Q_OBJECT
public:
    using Finished = std::function<void(bool ok)>;

    explicit ktRemoteParameterSetting(QWidget *parent = nullptr);
    ~ktRemoteParameterSetting() override;

    void setDevice(DeviceIteminfo *device);
    DeviceIteminfo *device() const { return m_device; }
    // The window title: the device's name and address.
    QString deviceText() const;

    // Reads one section and hands its record to the page that shows it.
    // False, with nothing started, without a device object or while another
    // call runs; otherwise finished (when set) is told the outcome later.
    bool querySection(const QString &section, int flag, Finished finished = nullptr);
    // Writes one section from the page's values; false as above, and for
    // "LiveParam" while nothing was read.
    bool writeSection(const QString &section, Finished finished = nullptr);

    const OnvifCapabilities &capabilities() const { return *m_capabilities; }
    // A device call has started and its answer has not been handled yet.
    bool isCallRunning() const;

public slots:
    void onSaveClicked();
    void RebootClickedSlot();
    void RestoreClickedSlot();
    void UpgradeClickedSlot();
    void disablebtnSlot(bool b);
    void refreshCurrentPage();

signals:
    void onvifParamClose();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void applyLook();
    void readCapabilities(Finished finished);
    void handleReadReply(const QString &section, int code, const QByteArray &reply, Finished finished);
    void showWaiting(bool busy);
    void selectPageButton(KTFaceDevBtn *selected);

    void showLivePage();
    void showNetworkPage();
    void showSystemPage();
    void showMaintainTab();
    void showInfoTab();

    KTFaceDevBtn *m_pBtnLive = nullptr;
    KTFaceDevBtn *m_pBtnNetWork = nullptr;
    KTFaceDevBtn *m_pBtnReboot = nullptr;
    QStackedWidget *stackedWidget = nullptr;
    ktRemoteParameterSettingLive *m_pWidLive = nullptr;
    ktRemoteParameterSettingNetWork *m_pWidNetWork = nullptr;
    QWidget *m_pWidSystem = nullptr;
    KTFaceDevBtn *m_pBtnMaintain = nullptr;
    KTFaceDevBtn *m_pBtnInfo = nullptr;
    QStackedWidget *stackedWidget_2 = nullptr;
    ktRemoteParameterSettingMaintain *m_pWidgetMaintain = nullptr;
    ktRemoteParameterSettingInfo *m_pWidInfo = nullptr;
    QPushButton *m_pBtnRefresh = nullptr;
    QPushButton *m_pBtnSave = nullptr;

    std::unique_ptr<OnvifCapabilities> m_capabilities;
    QPointer<DeviceIteminfo> m_device;
    OnvifCallRunner *m_runner = nullptr;
    QPointer<WaitingDialog> m_waiting;
};
