#pragma once

#include <QWidget>

class DeviceIteminfo;

// The AI data analysis window.
class ktDataAnalysis : public QWidget
{
    Q_OBJECT
public:
    explicit ktDataAnalysis(QWidget *parent = nullptr);

    void openAttendanceRecord(DeviceIteminfo *device);

public slots:
    void onAttendanceBtnClicked();
};
