#pragma once

#include "widgets/widget_dialogbase.h"

#include <QJsonObject>

class DeviceIteminfo;

// One face or object snapshot with the person the device matched it to, and
// the editor of such a person. Hosted modally by a Dialog_Base; ends with 1
// after a successful add or modify, -1 from the exit buttons.
class FaceItemInfo : public Widget_DialogBase
{
    Q_OBJECT

public:
    enum Mode { ModifyMode = 0, AddMode = 1, ShowFaceMode = 2, ShowObjectMode = 3 };

    FaceItemInfo(int mode, DeviceIteminfo *device, QJsonObject snapshot, QWidget *parent = nullptr);
    ~FaceItemInfo() override;

    // Exactly one of these follows construction, by mode.
    void initShowInfo(bool matched);
    void initModifyInfo();
    void initAddInfo(int groupId);

public slots:
    void OnBtnOKClicked();
    void OnBtnModifyClicked();
    void OnBtnExitClicked();
    void OnBtnAddToClicked();
    void OnBtnRemoveClicked();
    void OnBtnAddImgClicked();
    void OnBtnBrowserClicked();
    void FaceItemInfoDialogSlot(QJsonObject reply, DeviceIteminfo *device);

private:
    QJsonObject m_snapInfo;
    DeviceIteminfo *m_device = nullptr;
    int m_mode = ShowFaceMode;
};
