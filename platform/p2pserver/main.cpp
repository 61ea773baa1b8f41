#include "p2pcompanionserver.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    bool ok = false;
    quint16 port = qEnvironmentVariable("KTP2P_SERVER_PORT").toUShort(&ok);
    if (!ok || port == 0)
        port = 59528;
    P2PCompanionServer server(port);
    return app.exec();
}
