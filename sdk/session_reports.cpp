#include "sdk/session_reports.h"

#include "sdk/record_text.h"
#include "sdk/wrapper_json.h"

#include <ktplay/ktplay_records.h>

#include <cstdio>
#include <cstring>

namespace sessionreportsdetail {

template<class T>
T readAt(const uint8_t *record, std::size_t offset)
{
    T value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

std::string textAt(const uint8_t *record, std::size_t offset, std::size_t width)
{
    return boundedRecordText(reinterpret_cast<const char *>(record + offset), width);
}

bool isAsciiAlnum(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace sessionreportsdetail

namespace sessionreports {

const char *previewStatusText(int32_t code)
{
    switch (code) {
    case 201: return "start open stream";
    case 202: return "open stream success";
    case 203: return "open stream failed";
    case 204: return "preivew closed";
    case 208: return "max preivew number";
    case 209: return "network frame arrieved";
    case 306: return "device playback";
    case 308: return "not enough bandwidth";
    case 309: return "no authority";
    case 323: return "preview active failed";
    case 326: return "4k frame";
    default: return "";
    }
}

const char *previewMessageText(int32_t code)
{
    switch (code) {
    case 21: return "create decoder failed";
    case 34: return "fisheye frame";
    case 35: return "normal frame";
    default: return "unknown error";
    }
}

const char *remoteStatusText(int32_t code)
{
    switch (code) {
    case 300: return "preivew closed";
    case 301: return "record no data";
    case 302: return "";
    case 303: return "start open stream";
    case 304: return "open stream success";
    case 305: return "open stream failed";
    case 306: return "device playback";
    case 307: return "hdd format";
    case 308: return "not enough bandwidth";
    case 309: return "record I frame end";
    case 310: return "no authority";
    case 311: return "modify hdd";
    case 323: return "preview active failed";
    case 324: return "network frame arrieved";
    case 325: return "max playback number";
    default: return "unknown error";
    }
}

const char *remoteMessageText(int32_t code)
{
    switch (code) {
    case 1:
    case 33: return "";
    case 11: return "file play end";
    case 21: return "create decoder failed";
    case 31: return "file create failed";
    case 32: return "file write failed";
    case 34: return "fisheye frame";
    case 35: return "normal frame";
    default: return "unknown error";
    }
}

const char *localMessageText(int32_t code)
{
    switch (code) {
    case 1: return "net file not enough";
    case 11: return "file play end";
    case 21: return "create decoder failed";
    case 31: return "file create failed";
    case 32: return "file write failed";
    case 34: return "fisheye frame";
    case 35: return "normal frame";
    default: return "unknown error";
    }
}

const char *groupMessageText(int32_t code)
{
    switch (code) {
    case 11: return "file play end";
    case 21: return "create decoder failed";
    case 31: return "file create failed";
    case 32: return "file write failed";
    default: return "unknown error";
    }
}

const char *downloadStatusText(int32_t code)
{
    switch (code) {
    case 290: return "download close";
    case 291: return "download ok";
    case 292: return "no file";
    case 294: return "storage record file err";
    case 295: return "download percent";
    case 306: return "device playback";
    case 307: return "hdd format";
    case 308: return "not enough bandwidth";
    case 310: return "no authority";
    case 311: return "modify hdd";
    default: return "unknown error";
    }
}

const char *talkStatusText(int32_t code)
{
    return code == 350 ? "talk close" : "";
}

const char *faceStatusText(int32_t code)
{
    switch (code) {
    case 1: return "success";
    case 2: return "fail";
    default: return "";
    }
}

const char *tunnelStatusText(int32_t state)
{
    switch (state) {
    case 0: return "connecting";
    case 2: case 3: case 4: return "close";
    case 101: return "success";
    default: return "";
    }
}

std::string statusReport(const char *text)
{
    Json::Value report(Json::objectValue);
    report["status"] = text;
    return wrapperjson::write(report);
}

std::string remoteReport(uint32_t channel, const char *text)
{
    Json::Value report(Json::objectValue);
    report["channel"] = Json::UInt(channel);
    report["status"] = text;
    return wrapperjson::write(report);
}

std::string groupReport(const char *text)
{
    return remoteReport(4294967295u, text);
}

std::string downloadReport(const char *text, uint32_t percent)
{
    Json::Value report(Json::objectValue);
    report["status"] = text;
    report["percent"] = Json::UInt(percent);
    return wrapperjson::write(report);
}

std::string conversionReport(int32_t progress)
{
    Json::Value report(Json::objectValue);
    report["progress"] = Json::Int(progress);
    return wrapperjson::write(report);
}

std::string zoomReport(const KTPlayZoomInfo &zoom)
{
    Json::Value report(Json::objectValue);
    report["picture width"] = Json::Int(zoom.PictureWidth);
    report["picture height"] = Json::Int(zoom.PictureHeight);
    report["zoom left"] = Json::Int(zoom.ZoomLeft);
    report["zoom top"] = Json::Int(zoom.ZoomTop);
    report["zoom width"] = Json::Int(zoom.ZoomWidth);
    report["zoom height"] = Json::Int(zoom.ZoomHeight);
    return wrapperjson::write(report);
}

std::string audioLevelText(int32_t recordDb, int32_t playDb)
{
    char text[64];
    std::snprintf(text, sizeof text, "{\"record db\": %d, \"play db\": %d}", int(recordDb), int(playDb));
    return text;
}

std::string upgradeReport(int32_t code, int64_t value)
{
    const char *status = "unknown error";
    int32_t percent = -1;
    int32_t channel = -1;
    switch (code) {
    case 390: status = "upgrade close"; break;
    case 391: status = "upgrade ok"; break;
    case 392: status = "read file error"; break;
    case 393: status = "invalid file"; break;
    case 394:
        status = "percent";
        percent = int32_t(uint32_t(uint64_t(value) & 0xFFFFFFFFu));
        break;
    case 395: status = "version error"; break;
    case 396: status = "upgrading"; break;
    case 397: status = "version same"; break;
    case 398: status = "language error"; break;
    case 399: status = "user interface"; break;
    case 402: {
        const auto *camera = reinterpret_cast<const CameraUpgradeRecord *>(static_cast<intptr_t>(value));
        status = "ipc upgrade unknown error";
        if (!camera)
            break;
        channel = camera->Channel;
        switch (camera->State) {
        case 254: status = "ipc upgrade error"; break;
        case 255: status = "ipc upgrade fail"; break;
        case 0:
            status = "ipc upgrade percent";
            percent = camera->Percent;
            break;
        case 1: status = "ipc upgrade success"; break;
        default: break;
        }
        break;
    }
    case 764: status = "write flash progress"; break;
    default: break;
    }
    Json::Value report(Json::objectValue);
    report["status"] = status;
    if (percent != -1)
        report["percent"] = Json::Int(percent);
    if (channel != -1)
        report["channel"] = Json::Int(channel);
    return wrapperjson::write(report);
}

std::string tunnelReport(const TunnelStatusRecord &record)
{
    Json::Value report(Json::objectValue);
    report["status"] = tunnelStatusText(record.State);
    if (record.State == 101)
        report["port"] = Json::Int(record.Port);
    return wrapperjson::write(report);
}

std::string lanSearchDeviceReport(const uint8_t *record)
{
    using sessionreportsdetail::readAt;
    using sessionreportsdetail::textAt;
    Json::Value device(Json::objectValue);
    device["ip"] = textAt(record, 0x00, 0x34);
    device["netmask"] = textAt(record, 0x34, 16);
    device["gateway"] = textAt(record, 0x44, 16);
    device["dns1"] = textAt(record, 0x54, 16);
    device["dns2"] = textAt(record, 0x64, 16);
    device["media port"] = Json::UInt(readAt<uint32_t>(record, 0x74));
    device["web port"] = Json::UInt(readAt<uint32_t>(record, 0x78));
    switch (readAt<int32_t>(record, 0x7C)) {
    case 0: device["network mode"] = "dhcp"; break;
    case 1: device["network mode"] = "pppoe"; break;
    case 2: device["network mode"] = "static"; break;
    default: device["network mode"] = "unknown"; break;
    }
    device["device type"] = textAt(record, 0x80, 28);
    device["device type ull"] = Json::UInt64(readAt<uint64_t>(record, 0x9C));
    device["device version"] = textAt(record, 0xA4, 40);
    device["device name"] = textAt(record, 0xCC, 36);
    device["mac addr"] = textAt(record, 0xF0, 36);
    device["channel number"] = Json::UInt(readAt<uint32_t>(record, 0x114));
    const std::string p2pId = textAt(record, 0x11A, 72);
    device["p2p id"] = !p2pId.empty() && sessionreportsdetail::isAsciiAlnum(p2pId[0]) ? p2pId : std::string();
    device["analogy channel number"] = Json::Int(readAt<int8_t>(record, 0x162));
    return wrapperjson::write(device);
}

} // namespace sessionreports
