#pragma once

// Parameter page of the main-stream video encoder of every channel (parameter
// 570): one 132-byte record per channel, read as one JSON object each.

#include "params/connectionstate.h"
#include "params/cparambase.h"
#include "params/image/encoderecords.h"

#include <string>
#include <vector>

class MainEncode : public CParamBase
{
public:
    static constexpr int32_t paramId = 570;

    MainEncode();
    ~MainEncode() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

private:
    ConnectionState<std::vector<StreamEncodeRecord>> m_records{this};
};
