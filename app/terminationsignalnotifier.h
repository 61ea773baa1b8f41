#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT (a desktop log-out, a system shutdown, Ctrl+C) into
// a Qt signal on the GUI thread: the handler only writes the signal number to
// a pipe, which a socket notifier reads in the event loop. While it lives the
// two signals no longer end the process at once; its destructor puts back what
// was there before.
class TerminationSignalNotifier : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignalNotifier(QObject *parent = nullptr);
    ~TerminationSignalNotifier() override;

    // False when the pipe or the handlers could not be set up.
    bool isInstalled() const { return m_installed; }

signals:
    void terminationRequested(int signalNumber);

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
    bool m_installed = false;
};
