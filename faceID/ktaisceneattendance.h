#pragma once

#include <QWidget>

class DeviceIteminfo;

// The live attendance screen.
class ktAISceneAttendance : public QWidget
{
    Q_OBJECT
public:
    explicit ktAISceneAttendance(QWidget *parent = nullptr);

    void setWidgetVisible(bool visible);
    bool isWidgetVisible() const { return m_widgetVisible; }

signals:
    void toSearchWidget(DeviceIteminfo *device);
    void toSetupWidget(DeviceIteminfo *device);

public slots:
    void windowBaseMoveRes();

private:
    bool m_widgetVisible = false;
};
