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

    // Marks a tab button selected or not through its "selected" property and
    // applies the style sheet's rule for it at once.
    static void setBtnSelected(QWidget *button, bool selected);

public slots:
    void onAttendanceBtnClicked();
};
