#pragma once

#include "params/devicerecordpage.h"
#include "params/platform/cloudrecords.h"

#include <cstdint>
#include <string>

// Parameter page of the cloud storage (message and parameter 563): the two
// account key and secret pairs, the cloud type, the timed and motion upload
// switches, the folder name, the channels to upload and the upload path. One
// JSON object; a set writes every key, a missing one as 0 or the empty text.
// The get always reads the current values.
class NormalCloSto : public DeviceRecordPage<CloudStorageRecord, NormalCloSto>
{
public:
    static constexpr int32_t paramId = 563;

    NormalCloSto();
    ~NormalCloSto() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const CloudStorageRecord &record);
    static bool writeRecord(const Json::Value &object, CloudStorageRecord *record);
};
