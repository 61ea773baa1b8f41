#pragma once

#include "widgets/widget_dialogbase.h"

#include <QJsonObject>
#include <QList>

class DeviceIteminfo;

// Picks face pictures a device holds: its snapshots of a day or the faces of
// one of its groups, a page of 30 at a time. Hosted modally by a Dialog_Base;
// ends with 1 when the operator confirms a selection.
class SelDevFacePicDialog : public Widget_DialogBase
{
    Q_OBJECT

public:
    explicit SelDevFacePicDialog(DeviceIteminfo *device, QWidget *parent = nullptr);
    ~SelDevFacePicDialog() override;

    // Appends the records of the checked pictures, in display order.
    void selectedPictures(QList<QJsonObject> &pictures);

private:
    DeviceIteminfo *m_device = nullptr;
};
