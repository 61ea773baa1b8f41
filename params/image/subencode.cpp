#include "params/image/subencode.h"

SubEncode::SubEncode() = default;

SubEncode::~SubEncode() = default;

std::string SubEncode::getParam(bool useDefault)
{
    std::vector<StreamEncodeRecord> &records = m_records.of(connection);
    const QueryResult result = queryChannelRecords(paramId, useDefault, &records);
    if (result != QueryDone)
        return failureText(result);
    return reply(encoderecords::readStreams(records, encoderecords::subStreamKeys()));
}

int SubEncode::setParam(std::string json)
{
    Json::Value array;
    if (!parseSetArray(json, &array))
        return 0;
    // Only records read from this device go back to it.
    std::vector<StreamEncodeRecord> *records = m_records.find(connection);
    if (!records || records->empty() || !encoderecords::writeStreams(array, encoderecords::subStreamKeys(), records))
        return 0;
    return setChannelRecords(paramId, records);
}
