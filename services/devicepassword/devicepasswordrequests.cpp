#include "services/devicepassword/devicepasswordrequests.h"

#include <QJsonArray>
#include <QJsonValue>

namespace DevicePasswordRequests {

namespace {

QJsonObject requestsVersioned(const QJsonObject &data)
{
    return QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")}, {QStringLiteral("data"), data}};
}

QJsonObject requestsTransKey(const QString &type)
{
    return requestsVersioned(QJsonObject{{QStringLiteral("type"), QJsonArray{type}}});
}

} // namespace

QString path(int index)
{
    switch (index) {
    case FirstLoginSet:
        return QStringLiteral("/API/FirstLogin/Password/Set");
    case LoginRange:
        return QStringLiteral("/API/Login/Range");
    case AccountRules:
        return QStringLiteral("/API/AccountRules/Get");
    case TransKey:
    case RecoverTransKey:
    case Salt:
        return QStringLiteral("/API/Login/TransKey/Get");
    case RecoverRange:
        return QStringLiteral("/API/RecoverPassword/Range");
    case CertificateExport:
        return QStringLiteral("/API/RecoverPassword/Certificate/Export");
    case RecoverSet:
        return QStringLiteral("/API/RecoverPassword/Set");
    case AuthorizationRange:
        return QStringLiteral("/API/RecoverPassword/Authorization/Range");
    case Authorization:
        return QStringLiteral("/API/RecoverPassword/Authorization/Get");
    case AuthorizationSet:
        return QStringLiteral("/API/RecoverPassword/Authorization/Set");
    default:
        return QString();
    }
}

QString lanPath(int index)
{
    return path(index).mid(1);
}

QString lanUrl(const QString &ip, int webPort, int index)
{
    const QString requestPath = lanPath(index);
    if (ip.isEmpty() || requestPath.isEmpty())
        return QString();
    const QString scheme = webPort == 443 ? QStringLiteral("https") : QStringLiteral("http");
    return QStringLiteral("%1://%2:%3/%4").arg(scheme, ip, QString::number(webPort), requestPath);
}

QJsonObject body(int index)
{
    switch (index) {
    case AccountRules:
        return QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")}};
    case TransKey:
    case RecoverTransKey:
        return requestsTransKey(QStringLiteral("base_x_public"));
    case Salt:
        return requestsTransKey(QStringLiteral("base_salt"));
    case CertificateExport:
        return requestsVersioned(QJsonObject());
    case LoginRange:
    case RecoverRange:
    case AuthorizationRange:
    case Authorization:
    default:
        // The set requests (144, 174, 178) carry data of their own: see the
        // builders below.
        return QJsonObject();
    }
}

QJsonObject firstLoginPlain(const QString &password)
{
    return requestsVersioned(QJsonObject{{QStringLiteral("password"), password},
                                         {QStringLiteral("confirm_password"), password}});
}

QJsonObject firstLoginEncrypted(const QString &cipher, int seq, const QString &ownKey)
{
    if (cipher.isEmpty())
        return QJsonObject();
    const QJsonObject sealed{{QStringLiteral("cipher"), cipher},
                             {QStringLiteral("seq"), seq},
                             {QStringLiteral("peer_key"), ownKey}};
    return requestsVersioned(QJsonObject{{QStringLiteral("base_enc_password"), sealed}});
}

QJsonObject recoverSet(const QJsonObject &data)
{
    return requestsVersioned(data);
}

bool firstKeyEntry(const QJsonObject &reply, KeyEntry &entry)
{
    // The whole reply or its "data" object.
    const QJsonObject data = reply.contains(QStringLiteral("Key_lists")) ? reply
                                                                         : reply.value(QStringLiteral("data")).toObject();
    const QJsonArray keys = data.value(QStringLiteral("Key_lists")).toArray();
    if (keys.isEmpty() || !keys.at(0).isObject())
        return false;
    const QJsonObject first = keys.at(0).toObject();
    entry.key = first.value(QStringLiteral("key")).toString();
    entry.seq = first.value(QStringLiteral("seq")).toInt();
    entry.iter = first.value(QStringLiteral("iter")).toInt();
    return true;
}

} // namespace DevicePasswordRequests
