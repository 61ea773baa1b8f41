#pragma once

#include <QApplication>
#include <QPointer>

class QLocalServer;

// The application object. At construction it looks for a running client of
// the same user through a local socket; a second start finds it, and the
// first one brings its main window to the front.
class CSingleApp : public QApplication
{
    Q_OBJECT
public:
    CSingleApp(int &argc, char **argv);
    ~CSingleApp() override;

    bool isRunning() const { return m_running; }
    void setMainWindow(QWidget *window) { m_mainWindow = window; }
    QWidget *mainWindow() const { return m_mainWindow; }
    // Stops answering later starts, before this process starts a new client
    // of itself that must not take it for a running one.
    void closeServer();

    // The socket name: the executable's file name and the user id, so that
    // two users on one machine each run their own client.
    static QString serverName(const QString &applicationFilePath);

private slots:
    void newLocalSocketConnection();

private:
    bool m_running = false;
    QPointer<QWidget> m_mainWindow;
    QLocalServer *m_server = nullptr;
};
