#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Points the SDK's LAN search of this process at one address and port for
// searchTimeMs: writes KTNet.ini into dir and names it in ZELVO_KTNET_INI.
// False when the file cannot be written.
inline bool pointSdkSearchAt(const QString &dir, quint16 port, int searchTimeMs,
                             const QString &address = QStringLiteral("127.0.0.1"))
{
    const QString path = dir + QStringLiteral("/KTNet.ini");
    QFile ini(path);
    if (!ini.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text =
        QStringLiteral("search_addr=%1\nsearch_port=%2\nsearch_time_ms=%3\n").arg(address).arg(port).arg(searchTimeMs).toUtf8();
    if (ini.write(text) != text.size())
        return false;
    ini.close();
    qputenv("ZELVO_KTNET_INI", QFile::encodeName(path));
    return true;
}
