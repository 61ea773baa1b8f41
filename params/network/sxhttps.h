#pragma once

#include "params/devicerecordpage.h"
#include "params/network/securityrecords.h"

#include <json/value.h>

#include <string>

// HTTPS switch and certificate state (message and parameter 827). A set sends
// the switches and, when it names both a certificate file ("CerFile") and a
// key file ("KeyFile"), both files in one record: 10 when either file cannot
// be opened, 11 when the two together do not fit the record's 10240 bytes;
// neither sends anything. Gets always read the current values.
class SXHTTPS : public DeviceRecordPage<SxhttpsRecord, SXHTTPS>
{
public:
    SXHTTPS();
    ~SXHTTPS() override;

    static constexpr int fileCannotBeOpened = 10;
    static constexpr int filesTooLong = 11;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const SxhttpsRecord &record);
    // The switches, and the two file areas cleared. False when the object
    // holds a value of the wrong kind.
    static bool writeRecord(const Json::Value &object, SxhttpsRecord *record);
    // The files named by "CerFile" and "KeyFile" into the cleared areas: 1
    // done (also when either key is missing or null: nothing is read), 0 a
    // name that is not a text, or the page's own codes.
    static int readFiles(const Json::Value &object, SxhttpsRecord *record);

private:
    static constexpr int32_t paramId = 827;
};
