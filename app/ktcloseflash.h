#pragma once

#include <QElapsedTimer>
#include <QFrame>
#include <QStringList>

#include <functional>

class QLabel;
class QMovie;
class QSvgWidget;
class QTimer;

// The closing screen: shown while the program shuts down, it checks every
// 200 ms whether the worker threads have ended and, once they have and at least
// 3000 ms have passed, emits closeMain(). A worker that has not ended when the
// wait limit passes is logged by name and the program closes anyway.
class KtCloseFlash : public QFrame
{
    Q_OBJECT
public:
    static const int checkIntervalMs = 200;
    static const int minimumShowMs = 3000;
    static const int defaultWaitLimitMs = 30000;

    // Names the workers that still run; empty when none does.
    using RunningCheck = std::function<QStringList()>;

    explicit KtCloseFlash(QWidget *parent = nullptr);
    ~KtCloseFlash() override;

    void setRunningCheck(RunningCheck check) { m_runningCheck = std::move(check); }
    void setWaitLimitMs(int ms) { m_waitLimitMs = ms; }
    void setMinimumShowMs(int ms) { m_minimumShowMs = ms; }

signals:
    void closeMain();

public slots:
    void checkThreadexit();

private:
    QLabel *m_LabText = nullptr;
    QLabel *m_LabGif = nullptr;
    QMovie *m_movie = nullptr;
    QTimer *m_checkTimer = nullptr;
    QElapsedTimer m_startTime;
    QSvgWidget *m_logo = nullptr;
    RunningCheck m_runningCheck;
    int m_waitLimitMs = defaultWaitLimitMs;
    int m_minimumShowMs = minimumShowMs;
    bool m_done = false;
};
