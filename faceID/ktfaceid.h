#pragma once

#include <QFrame>

class DeviceIteminfo;

// The face and human/vehicle snapshot search page.
class KTFaceID : public QFrame
{
    Q_OBJECT
public:
    KTFaceID(int mode, DeviceIteminfo *device, QWidget *parent = nullptr);

    int mode() const { return m_mode; }

private:
    int m_mode = 1;
    DeviceIteminfo *m_device = nullptr;
};
