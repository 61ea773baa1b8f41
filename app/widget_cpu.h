#pragma once

#include "app/cpuloadsampler.h"

#include <QFrame>

class KtCpuToolTip;
class QLabel;
class QTimer;
class myProgressBar1;

// The strip under the window buttons: clock, date and the machine's CPU load,
// refreshed every second. Hovering it shows who is logged in.
class Widget_Cpu : public QFrame
{
    Q_OBJECT
public:
    explicit Widget_Cpu(QWidget *parent = nullptr,
                        const QString &statPath = QStringLiteral("/proc/stat"));

    bool isPanelShown() const;
    quint64 usage() const { return m_usage; }
    myProgressBar1 *usageBar() const { return m_usageBar; }
    KtCpuToolTip *detailPanel() const { return m_detailPanel; }
    QString timeText() const;
    QString dateText() const;

public slots:
    void xytimerUpDate();
    void cpuUpDate();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QLabel *m_timeLabel = nullptr;
    QLabel *m_dateLabel = nullptr;
    QLabel *m_captionLabel = nullptr;
    myProgressBar1 *m_usageBar = nullptr;
    KtCpuToolTip *m_detailPanel = nullptr;
    quint64 m_usage = 0;
    CpuLoadSampler m_sampler;
    CpuTimes m_last;
    QTimer *m_refreshTimer = nullptr;
};
