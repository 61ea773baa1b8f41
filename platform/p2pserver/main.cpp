#include "p2pcompanionserver.h"

#include <ktnet/ktnet.h>

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    bool ok = false;
    quint16 port = qEnvironmentVariable("KTP2P_SERVER_PORT").toUShort(&ok);
    if (!ok || port == 0)
        port = 59528;
    KTNetInit();
    int result = 0;
    {
        P2PCompanionServer server(port);
        result = app.exec();
        // Searches and relays end before the server that hears from them.
        KTNetRelease();
    }
    return result;
}
