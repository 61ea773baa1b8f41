#pragma once

#include <QFrame>

class DeviceIteminfo;

// The AI configuration window.
class KTFaceConfig : public QFrame
{
    Q_OBJECT
public:
    explicit KTFaceConfig(QWidget *parent = nullptr);

    void openAttendancePersonnel(DeviceIteminfo *device);
    void saveAttendancePage();

public slots:
    void quickOpenPage();
};
