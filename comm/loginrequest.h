#pragma once

// The JSON text a device session hands its device object to log in: which
// address or id, P2P type and oem word a session's settings come to.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>

namespace Json {
class Value;
}

// What of a session's settings goes into its login request.
struct LoginRequestFields
{
    int oemType = 0;
    QStringList oemTypes;
    QString user;
    QString password;
    // 0: by address; otherwise by id (P2PID, or idText when set).
    int loginType = 0;
    QString address;
    QString p2pId;
    QString idText;
    quint16 mediaPort = 0;
    // Indexed by loginType; the first is taken for a type it lacks.
    QStringList p2pTypes;
    QString ddnsServer;
    int factoryType = 0;
    // The login forces the HTTP check, or the device has it enabled; only
    // the maker's own devices (factory type 0) are checked.
    bool forceHttpCheck = false;
    bool enableHttpCheck = true;
};

struct LoginRequestText
{
    // The address or id logged in to, and the P2P type word sent.
    QString target;
    QString p2pType;
    // One line, members in key order, a line feed at the end.
    QByteArray json;
};

LoginRequestText buildLoginRequest(const LoginRequestFields &fields);

// The jsoncpp compact form the device SDK reads: members in key order, one
// line, a line feed at the end.
std::string sdkCompactJson(const Json::Value &value);
