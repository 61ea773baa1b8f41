#pragma once

// Parameter page of the sub-stream video encoder of every channel (parameter
// 571): one 132-byte record per channel, read as one JSON object each.

#include "params/connectionstate.h"
#include "params/cparambase.h"
#include "params/image/encoderecords.h"

#include <string>
#include <vector>

class SubEncode : public CParamBase
{
public:
    static constexpr int32_t paramId = 571;

    SubEncode();
    ~SubEncode() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

private:
    ConnectionState<std::vector<StreamEncodeRecord>> m_records{this};
};
