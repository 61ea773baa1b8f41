#pragma once

// What the plain-C++ stresses of the network library share: reading devsim's
// ports file and sending devsim control commands over a POSIX socket on
// 127.0.0.1. No Qt, so that the ThreadSanitizer build can use it.

#include <json/json.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace stresssupport {

// devsim's ports file as a JSON object; null when it cannot be read.
inline Json::Value readPorts(const std::string &portsPath)
{
    std::ifstream file(portsPath);
    std::stringstream text;
    text << file.rdbuf();
    Json::Value ports;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream input(text.str());
    if (!Json::parseFromStream(builder, input, &ports, &errors) || !ports.isObject())
        return Json::Value();
    return ports;
}

// The control port that devsim's ports file names; 0 when it names none.
inline int controlPortOf(const std::string &portsPath)
{
    const Json::Value ports = readPorts(portsPath);
    if (!ports.isObject() || !ports["control"].isInt())
        return 0;
    return ports["control"].asInt();
}

// The port of the first device in devsim's ports file; 0 when it names none.
inline int devicePortOf(const std::string &portsPath)
{
    const Json::Value ports = readPorts(portsPath);
    if (!ports.isObject())
        return 0;
    const Json::Value &devices = ports["devices"];
    if (!devices.isArray() || devices.empty() || !devices[0]["port"].isInt())
        return 0;
    return devices[0]["port"].asInt();
}

// Sends one control line and reads the answer line; false when the line
// could not be sent. The answer (possibly cut short) goes to *answer.
inline bool sendControl(int port, const std::string &command, std::string *answer = nullptr)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool sent = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    const std::string line = command + "\n";
    sent = sent && ::send(fd, line.data(), line.size(), MSG_NOSIGNAL) == ssize_t(line.size());
    std::string reply;
    char buffer[512];
    while (sent && reply.find('\n') == std::string::npos) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        reply.append(buffer, size_t(got));
    }
    ::close(fd);
    if (answer)
        *answer = reply;
    return sent;
}

// One control command; true when devsim answered {"ok": true}.
inline bool control(int port, const std::string &command)
{
    std::string answer;
    return sendControl(port, command, &answer) && answer.find("\"ok\":true") != std::string::npos;
}

} // namespace stresssupport
