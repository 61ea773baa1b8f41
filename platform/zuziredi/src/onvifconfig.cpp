#include "onvifconfig.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace zuziredi {
namespace {

std::string configPath()
{
    const char *named = std::getenv("ZELVO_ZUZIREDI_INI");
    if (named && *named)
        return named;
    char exe[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length <= 0)
        return std::string();
    std::string path(exe, std::size_t(length));
    const std::string::size_type cut = path.rfind('/');
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1) + "ZUZiredi.ini";
}

std::string trimmed(const std::string &text)
{
    const char *blanks = " \t\r\n";
    const std::string::size_type first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool wholeNumber(const std::string &text, long low, long high, int &out)
{
    if (text.empty() || text.size() > 9)
        return false;
    char *end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || value < low || value > high)
        return false;
    out = int(value);
    return true;
}

} // namespace

LibraryConfig LibraryConfig::parse(const std::string &text)
{
    LibraryConfig config;
    std::istringstream lines(text);
    std::string line;
    int count = 0;
    while (std::getline(lines, line) && ++count <= 1000) {
        if (line.size() > 255)
            continue;
        const std::string::size_type equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string key = trimmed(line.substr(0, equals));
        const std::string value = trimmed(line.substr(equals + 1));
        if (key == "probe_target") {
            const std::string::size_type colon = value.rfind(':');
            int port = 0;
            if (colon != std::string::npos && colon > 0 && colon < 200
                && wholeNumber(value.substr(colon + 1), 1, 65535, port)) {
                config.probeHost = value.substr(0, colon);
                config.probePort = port;
            }
        } else if (key == "search_time_ms") {
            wholeNumber(value, 100, 60000, config.searchTimeMs);
        } else if (key == "connect_timeout_ms") {
            wholeNumber(value, 100, 60000, config.connectTimeoutMs);
        } else if (key == "io_timeout_ms") {
            wholeNumber(value, 100, 120000, config.ioTimeoutMs);
        } else if (key == "reconnect_ms") {
            wholeNumber(value, 100, 600000, config.reconnectMs);
        } else if (key == "event_pull_s") {
            wholeNumber(value, 1, 60, config.eventPullSeconds);
        }
    }
    return config;
}

LibraryConfig LibraryConfig::load()
{
    const std::string path = configPath();
    if (path.empty())
        return LibraryConfig();
    std::ifstream file(path);
    if (!file)
        return LibraryConfig();
    std::ostringstream text;
    text << file.rdbuf();
    return parse(text.str().substr(0, 256 * 1024));
}

} // namespace zuziredi
