#include "params/image/sysparamptz.h"

#include "params/alarmrecordwriter.h"
#include "params/paramconnection.h"

#include <algorithm>

SysParamPTZ::SysParamPTZ() = default;

SysParamPTZ::~SysParamPTZ() = default;

std::string SysParamPTZ::getParam(bool useDefault)
{
    return getRecords(paramId, useDefault);
}

int SysParamPTZ::setParam(std::string json)
{
    return setRecords(paramId, json);
}

std::string SysParamPTZ::getChannelParam(int channel)
{
    return readChannelReply(paramId, channel, &SysParamPTZ::cruiseToJson);
}

int SysParamPTZ::setChannelParam(int channel, std::string json)
{
    return writeChannelReply(paramId, channel, json, &SysParamPTZ::writeTours);
}

Json::Value SysParamPTZ::cruiseToJson(const PtzCruiseRecord &record)
{
    Json::Value json(Json::objectValue);
    Json::Value times(Json::arrayValue);
    for (uint8_t time : record.ChnCruiseTime)
        times.append(int(time));
    json["ChnCruiseTime"] = times;
    Json::Value tours(Json::arrayValue);
    for (const auto &tour : record.Tour) {
        Json::Value points(Json::arrayValue);
        for (const PtzTourPoint &point : tour) {
            Json::Value item(Json::objectValue);
            item["preset"] = int(point.preset);
            item["speed"] = int(point.speed);
            item["delay"] = int(point.delay);
            item["reservel"] = int(point.reservel);
            points.append(item);
        }
        tours.append(points);
    }
    json["Tour"] = tours;
    return json;
}

bool SysParamPTZ::writeTours(const Json::Value &object, PtzCruiseRecord *record)
{
    AlarmRecordWriter writer(object);
    const Json::Value &tours = writer.arrayMember("Tour");
    for (int t = 0; t < 8 && writer.ok(); ++t) {
        const Json::Value &tour = t < int(tours.size()) ? tours[t] : Json::Value::nullSingleton();
        if (!tour.isNull() && !tour.isArray())
            return false;
        for (int p = 0; p < 32; ++p) {
            // A point the text lacks writes zeros.
            AlarmRecordWriter point(p < int(tour.size()) ? tour[p] : Json::Value::nullSingleton());
            PtzTourPoint &to = record->Tour[t][p];
            point.byte("preset", &to.preset);
            point.byte("speed", &to.speed);
            point.byte("delay", &to.delay);
            point.byte("reservel", &to.reservel);
            writer.take(point);
        }
    }
    return writer.ok();
}

Json::Value SysParamPTZ::recordToJson(const PtzSerialRecord &record, int ch, int)
{
    Json::Value json(Json::objectValue);
    json["ch"] = ch;
    json["Baudrate"] = int(record.Baudrate);
    json["Check"] = int(record.Check);
    json["DataBit"] = int(record.DataBit);
    json["Number"] = Json::UInt(uint32_t(record.Number));
    json["Protocol"] = int(record.Protocol);
    json["StopBit"] = int(record.StopBit);
    json["EnablePtzCruise"] = int(record.EnablePtzCruise);
    json["StructSize"] = Json::UInt(record.StructSize);
    json["SignalType"] = int(record.signalFocus >> 6);
    json["FocusMode"] = int((record.signalFocus >> 5) & 1);
    return json;
}

bool SysParamPTZ::writeRecord(const Json::Value &element, int, PtzSerialRecord *record)
{
    AlarmRecordWriter writer(element);
    writer.byte("Baudrate", &record->Baudrate);
    writer.byte("Check", &record->Check);
    writer.byte("DataBit", &record->DataBit);
    writer.integer32("Number", &record->Number);
    writer.byte("Protocol", &record->Protocol);
    writer.byte("StopBit", &record->StopBit);
    writer.byte("EnablePtzCruise", &record->EnablePtzCruise);
    uint8_t signalType = 0;
    uint8_t focusMode = 0;
    writer.byte("SignalType", &signalType);
    writer.byte("FocusMode", &focusMode);
    record->signalFocus = uint8_t((record->signalFocus & 0x1F) | ((signalType & 3) << 6) | ((focusMode & 1) << 5));
    // The size word stays as the device delivered it.
    return writer.ok();
}

int SysParamPTZ::duplicateAddresses(const std::vector<PtzSerialRecord> &records, int analogChannels)
{
    // Only held records count: a channel the device did not deliver has no address.
    const int n = std::clamp(analogChannels, 0, int(records.size()));
    std::vector<uint32_t> addresses(std::size_t(n), 0);
    for (int k = 0; k < n; ++k) {
        if (records[std::size_t(k)].EnablePtzCruise == 1)
            addresses[std::size_t(k)] = uint32_t(records[std::size_t(k)].Number);
    }
    int duplicates = 0;
    for (int k = 0; k + 1 < n; ++k) {
        if (addresses[std::size_t(k)] == 0)
            continue;
        bool matched = false;
        for (int later = k + 1; later < n; ++later) {
            if (addresses[std::size_t(later)] == addresses[std::size_t(k)]) {
                addresses[std::size_t(later)] = 0;
                ++duplicates;
                matched = true;
            }
        }
        if (matched) {
            addresses[std::size_t(k)] = 0;
            ++duplicates;
        }
    }
    return duplicates;
}

int SysParamPTZ::refuseSet(ParamConnection &connection, const std::vector<PtzSerialRecord> &records)
{
    const int uiType = connection.UiType();
    if (uiType == 50 || uiType == 52)
        return 0;
    return duplicateAddresses(records, connection.AnalogChNum()) > 1 ? duplicateAddressResult : 0;
}
