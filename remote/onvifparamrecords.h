#pragma once

#include <QString>

// The sections an ONVIF device answers in its parameter window. Each record
// holds the keys of one section's "data" object; a missing key reads as an
// empty string or 0.

struct OnvifCapabilities
{
    bool firmwareUpgrade = false; // "FirmwareUpgrade"
    bool supportOsd = false;      // "SupportOSD"
};

// "BaseParam": shown by the information tab.
struct OnvifBaseParam
{
    QString deviceName;   // "DeviceName"
    QString softwareVer;  // "SoftwareVer"
    QString hardwareVer;  // "HardwareVer"
    QString serialNumber; // "SerialNumberEX"
    QString ipAddr;       // "IpAddr"
    int webPort = 0;      // "WebPort"
    QString macAddr;      // "MacAddr"
};

// "LiveParam": the on-screen display, positions in the 704 x 576 OSD frame.
struct OnvifLiveParam
{
    QString chnName;      // "ChnName"
    int dateMode = 0;     // "DateMode": 0 MM/dd/yyyy, 1 yyyy-MM-dd, 2 dd/MM/yyyy, 3 yyyy/MM/dd
    int timeMode = 0;     // "TimeMode": 0 24-hour, 1 12-hour
    int showDateTime = 0; // "ShowDateTimeFlag"
    int showChnName = 0;  // "ShowChnNameFlag"
    int dateTimePosX = 0; // "DateTimePosX"
    int dateTimePosY = 0; // "DateTimePosY"
    int chnNamePosX = 0;  // "ChnNamePosX"
    int chnNamePosY = 0;  // "ChnNamePosY"
};

// "NetworkParam": shown by the network page, never written.
struct OnvifNetworkParam
{
    QString netMask;     // "NetMask"
    QString ipAddr;      // "IPAddr"
    int enableDhcp = 0;  // "EnableDHCP"
    int networkMode = 0; // "NetworkMode": 0 automatic, 1 static
    QString dns1;        // "dns1"
    QString gateway;     // "GateWay"
    int webPort = 0;     // "WebPort"
    int port = 0;        // "Port" (RTSP)
};

// The width and height of the frame the device places its OSD texts in.
constexpr int kOnvifOsdFrameWidth = 704;
constexpr int kOnvifOsdFrameHeight = 576;
