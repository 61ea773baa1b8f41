#pragma once

#include <QJsonObject>
#include <QString>

// The devices' HTTP password interface: request indices, paths and bodies,
// written once for the device table, the LAN search page, the login window
// and the recovery pages. Paths carry the leading "/" of the session
// transport; lanPath drops it for the LAN transport.
namespace DevicePasswordRequests {

enum Index : int {
    FirstLoginSet = 144,
    LoginRange = 164,
    AccountRules = 167,
    TransKey = 168,
    RecoverRange = 171,
    RecoverTransKey = 172,
    CertificateExport = 173,
    RecoverSet = 174,
    AuthorizationRange = 175,
    Authorization = 176,
    Salt = 177,
    AuthorizationSet = 178,
};

// The path of a request index; empty for an unknown index.
QString path(int index);
// The same without the leading "/".
QString lanPath(int index);
// "https://ip:port/path" on port 443, "http://ip:port/path" otherwise.
QString lanUrl(const QString &ip, int webPort, int index);

// The body of a request that carries no data of its own: {} or
// {"version": "1.0"} or the TransKey bodies, as the index asks.
QJsonObject body(int index);
// 144 in clear: "password" and "confirm_password" both the new password.
QJsonObject firstLoginPlain(const QString &password);
// 144 sealed: the cipher text, the key's sequence number and our own key.
// An empty object when cipher is empty: a password that could not be sealed
// is not sent.
QJsonObject firstLoginEncrypted(const QString &cipher, int seq, const QString &ownKey);
// 174: {"version": "1.0", "data": data}.
QJsonObject recoverSet(const QJsonObject &data);

// "Key_lists"[0] of a TransKey reply (the whole reply or its "data"): key
// text, "seq" and "iter" (0 when absent); false when the list is empty or
// missing.
struct KeyEntry
{
    QString key;
    int seq = 0;
    int iter = 0;
};
bool firstKeyEntry(const QJsonObject &reply, KeyEntry &entry);

} // namespace DevicePasswordRequests
