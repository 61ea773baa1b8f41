// Builds the login request text of a device session from its settings, in
// the compact jsoncpp form the device SDK reads.

#include "comm/loginrequest.h"

#include "comm/deviceaddress.h"

#include <json/value.h>
#include <json/writer.h>

std::string sdkCompactJson(const Json::Value &value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value) + "\n";
}

LoginRequestText buildLoginRequest(const LoginRequestFields &fields)
{
    LoginRequestText text;
    Json::Value request(Json::objectValue);
    // Stays "default" when oemType is negative or past the end of the list, and so also for an
    // empty list.
    std::string oem = "default";
    if (fields.oemType >= 0 && fields.oemType < fields.oemTypes.size())
        oem = fields.oemTypes.at(fields.oemType).toStdString();
    request["oem type"] = oem;
    request["user"] = fields.user.toStdString();
    request["password"] = fields.password.toStdString();

    if (fields.loginType != 0)
        text.target = fields.idText.isEmpty() ? fields.p2pId : fields.idText;
    else
        text.target = DeviceAddress::normalized(fields.address);
    request["ip or id"] = text.target.toStdString();
    request["media port"] = static_cast<int>(fields.mediaPort);

    // p2pTypes must hold at least one entry, because first() is taken before the index is looked
    // at. With three types, loginType 2 picks the third and loginType 3 falls back to the first.
    text.p2pType = fields.p2pTypes.first();
    if (fields.loginType >= 0 && fields.loginType < fields.p2pTypes.size())
        text.p2pType = fields.p2pTypes.at(fields.loginType);
    request["p2p type"] = text.p2pType.toStdString();
    request["ddns id server addr"] = fields.ddnsServer.toStdString();
    request["enable_http_check"] = fields.factoryType == 0 && (fields.forceHttpCheck || fields.enableHttpCheck);
    text.json = QByteArray::fromStdString(sdkCompactJson(request));
    return text;
}
