#pragma once

#include <QWidget>

// The LAN search page of device management.
class Widget_Device_Online : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_Device_Online(QWidget *parent = nullptr);

    // False while a LAN search runs.
    bool isSearchIdle() const { return m_searchIdle; }
    void setSearchIdle(bool idle) { m_searchIdle = idle; }

private:
    bool m_searchIdle = true;
};
