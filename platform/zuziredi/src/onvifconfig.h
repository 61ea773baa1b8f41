#pragma once

// The library's settings, read from "ZUZiredi.ini" (the file ZELVO_ZUZIREDI_INI
// names, else the one beside the executable) each time something starts. Lines
// "key=value"; unknown keys and values out of range are ignored:
//   probe_target        host:port the WS-Discovery probe goes to (unicast);
//                       absent: 239.255.255.250:3702 (multicast)
//   search_time_ms      how long a search waits for answers (100 .. 60000)
//   connect_timeout_ms  TCP connect time-out of SOAP, snapshot and RTSP (100 .. 60000)
//   io_timeout_ms       send and receive time-out of one request (100 .. 120000)
//   reconnect_ms        pause before a lost camera is tried again (100 .. 600000)
//   event_pull_s        how long one PullMessages waits on the camera (1 .. 60)

#include <string>

namespace zuziredi {

struct LibraryConfig
{
    std::string probeHost;  // empty: multicast
    int probePort = 3702;
    int searchTimeMs = 3000;
    int connectTimeoutMs = 5000;
    int ioTimeoutMs = 10000;
    int reconnectMs = 5000;
    int eventPullSeconds = 10;

    static LibraryConfig load();
    // The same from the text of such a file.
    static LibraryConfig parse(const std::string &text);
};

} // namespace zuziredi
