#include "params/image/mainencode.h"

MainEncode::MainEncode() = default;

MainEncode::~MainEncode() = default;

std::string MainEncode::getParam(bool useDefault)
{
    std::vector<StreamEncodeRecord> &records = m_records.of(connection);
    const QueryResult result = queryChannelRecords(paramId, useDefault, &records);
    if (result != QueryDone)
        return failureText(result);
    return reply(encoderecords::readStreams(records, encoderecords::mainStreamKeys()));
}

int MainEncode::setParam(std::string json)
{
    Json::Value array;
    if (!parseSetArray(json, &array))
        return 0;
    // Only records read from this device go back to it.
    std::vector<StreamEncodeRecord> *records = m_records.find(connection);
    if (!records || records->empty() || !encoderecords::writeStreams(array, encoderecords::mainStreamKeys(), records))
        return 0;
    return setChannelRecords(paramId, records);
}
