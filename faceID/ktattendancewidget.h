#pragma once

#include <QPointer>
#include <QWidget>

class DeviceIteminfo;

// The attendance rules page of the AI configuration window. The rules,
// holiday and personnel pages come with the attendance work; this form keeps
// what the window hands it: which page is shown and the device whose
// personnel list was asked for.
class ktAttendanceWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ktAttendanceWidget(QWidget *parent = nullptr);

    // Stores the attendance settings still pending in the page's forms.
    void insertHolidayData();
    // Hands the device to the personnel page.
    void openPersonnelForDevice(DeviceIteminfo *dev);

    bool personnelPageShown() const { return m_personnelShown; }
    DeviceIteminfo *personnelDevice() const { return m_personnelDevice.data(); }
    int pendingSaves() const { return m_saves; }

public slots:
    // Shows the personnel management page.
    void OnPersonnelPageClick();

private:
    bool m_personnelShown = false;
    QPointer<DeviceIteminfo> m_personnelDevice;
    int m_saves = 0;
};
