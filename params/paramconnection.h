#pragma once

// What a parameter page needs of the device connection it runs for: the
// login to query and set records on, the device's type and alarm-output
// count from its device information, and the connection's JSON
// notification. The SDK wrapper's connection implements it; the pages never
// see the wrapper itself.

#include <ktnet/ktnet_records.h>

#include <json/value.h>

#include <cstdint>
#include <string>

class ParamConnection
{
public:
    virtual ~ParamConnection() = default;

    // The network library login of the device; 0 when not logged in.
    virtual KTNetHandle paramLoginHandle() = 0;
    // The 64-bit device type (HighType in the upper half); bits 40 to 43 are
    // the device class (4: IP camera).
    virtual uint64_t dev_type() = 0;
    // The device's number of alarm outputs.
    virtual uint8_t AlarmOutNum() = 0;
    // Hands a page's report (code, kind, value) to the connection's receivers.
    virtual void notifyJson(int32_t code, int32_t kind, const Json::Value &value) = 0;
    // What the encoder pages read besides: the page-control word (bit 4
    // selects the mobile stream's area records) and the video format byte
    // ("TvSystem"). A connection that does not know them reads 0.
    virtual uint32_t PageControl() { return 0; }
    virtual uint8_t VideoFormat() { return 0; }
    // The device information's "UiType" byte, which tells apart the record
    // layouts of some hybrid recorders (the intelligent recording schedule).
    virtual uint8_t UiType() { return 0; }
    // The device's number of analogue channels ("AnalogChNum"); 0 when the
    // connection does not know it.
    virtual uint8_t AnalogChNum() { return 0; }
    // The login's user key number ("UserKey" of the device information);
    // 0 when the connection does not know it.
    virtual uint32_t UserKey() { return 0; }
    // Whether `text` (up to its first NUL) is the password this connection
    // logged in with; false when it is not logged in or does not know it.
    // The password itself never leaves the connection.
    virtual bool matchesLoginPassword(const std::string &) { return false; }

    int32_t deviceClass() { return int32_t((dev_type() >> 40) & 0xF); }
};
