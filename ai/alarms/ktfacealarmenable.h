#pragma once

#include <QWidget>

class KTAlarmConfigBtn;

// Cell editor of a face group's alarm switch: one on/off switch; each change
// is reported as 1 (on) or 0 (off).
class ktFaceAlarmEnable : public QWidget
{
    Q_OBJECT

public:
    explicit ktFaceAlarmEnable(QWidget *parent = nullptr);

    KTAlarmConfigBtn *switchButton() const { return m_switch; }

signals:
    void EnableStatusChanged(int status);

private:
    KTAlarmConfigBtn *m_switch = nullptr;
};
