#include "app/csingleapp.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <unistd.h>

CSingleApp::CSingleApp(int &argc, char **argv)
    : QApplication(argc, argv)
{
    const QString name = serverName(applicationFilePath());
    {
        QLocalSocket socket;
        socket.connectToServer(name, QIODevice::ReadWrite);
        if (socket.waitForConnected(500)) {
            // The connection itself is the message: nothing is sent.
            m_running = true;
            return;
        }
    }
    m_server = new QLocalServer(this);
    // Only this user may reach the socket.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &CSingleApp::newLocalSocketConnection);
    if (!m_server->listen(name)) {
        if (m_server->serverError() == QAbstractSocket::AddressInUseError) {
            // A socket file left behind by a client that died.
            QLocalServer::removeServer(name);
            m_server->listen(name);
        }
    }
    m_running = false;
}

CSingleApp::~CSingleApp()
{
    delete m_server;
    m_server = nullptr;
}

void CSingleApp::closeServer()
{
    delete m_server;
    m_server = nullptr;
}

QString CSingleApp::serverName(const QString &applicationFilePath)
{
    const QString fileName = applicationFilePath.mid(applicationFilePath.lastIndexOf(QLatin1Char('/')) + 1);
    return fileName + QLatin1Char('-') + QString::number(static_cast<qulonglong>(::getuid()));
}

void CSingleApp::newLocalSocketConnection()
{
    if (!m_server)
        return;
    if (QLocalSocket *socket = m_server->nextPendingConnection())
        socket->deleteLater();
    if (!m_mainWindow)
        return;
    QRect desktop;
    const auto screens = QGuiApplication::screens();
    for (QScreen *screen : screens)
        desktop = desktop.united(screen->geometry());
    const int x = (desktop.width() - m_mainWindow->width()) / 2;
    const int y = (desktop.height() - m_mainWindow->height()) / 2;
    m_mainWindow->move(x, y);
    m_mainWindow->activateWindow();
    m_mainWindow->showNormal();
    m_mainWindow->raise();
}
