#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

class QWidget;
class WaitingDialog;

// The modal busy wait a page runs while its requests are outstanding: a
// WaitingDialog (no close button) run modally, ended by stop() when the
// replies or a failure come, or by its own time-out. stop() may come from
// inside the dialog's modal loop, so the dialog is detached there and deleted
// once the loop has returned. A start while one waits does nothing and keeps
// the running time-out.
class ModalWait : public QObject
{
    Q_OBJECT

public:
    // Runs the dialog in place of its modal loop (tests). It may return at
    // once: the wait then lasts until stop() or the time-out.
    using Runner = std::function<void(WaitingDialog *dialog)>;
    // Places the new dialog before it is run.
    using Placer = std::function<void(WaitingDialog *dialog)>;

    explicit ModalWait(int timeoutMs, QObject *parent = nullptr);
    ~ModalWait() override;

    // Opens the dialog over parent (or on its own) and runs it; without a
    // runner this returns when the wait is over. Nothing of the owner may be
    // touched after it: the owner may have gone inside the loop.
    void start(QWidget *parent = nullptr, const Placer &place = {});
    void stop();
    bool isWaiting() const { return !m_dialog.isNull(); }

    WaitingDialog *dialog() const;
    // The time-out; its interval is the one of the last start.
    const QTimer *timer() const { return &m_timer; }
    int timeoutMs() const { return m_timeoutMs; }
    // Taken by the next start.
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    void setRunner(Runner runner) { m_runner = std::move(runner); }

signals:
    // The time-out ended the wait (no reply came in time).
    void timedOut();

private:
    QPointer<WaitingDialog> m_dialog;
    QTimer m_timer;
    int m_timeoutMs;
    Runner m_runner;
};
