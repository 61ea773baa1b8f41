#include "params/ai/intelligentnewuser.h"

#include "params/ai/analysisjson.h"

#include <utility>

namespace {

// The 32-bit counts and sizes from "delaycount" on, in record order.
using NewUserWord = uint32_t IntelligentNewUserRecord::*;
const std::pair<const char *, NewUserWord> kNewUserWords[] = {
    {"delaycount", &IntelligentNewUserRecord::delaycount},
    {"misscount", &IntelligentNewUserRecord::misscount},
    {"rminsize_w", &IntelligentNewUserRecord::rminsize_w},
    {"rminsize_h", &IntelligentNewUserRecord::rminsize_h},
    {"rmaxsize_w", &IntelligentNewUserRecord::rmaxsize_w},
    {"rmaxsize_h", &IntelligentNewUserRecord::rmaxsize_h},
    {"pminsize", &IntelligentNewUserRecord::pminsize},
    {"pmaxsize", &IntelligentNewUserRecord::pmaxsize},
    {"cropused", &IntelligentNewUserRecord::cropused},
    {"tframeNum", &IntelligentNewUserRecord::tframeNum},
    {"SnapShotMode", &IntelligentNewUserRecord::SnapShotMode},
    {"SavePic", &IntelligentNewUserRecord::SavePic},
};

} // namespace

IntelligentNewUser::IntelligentNewUser() = default;

IntelligentNewUser::~IntelligentNewUser() = default;

std::string IntelligentNewUser::getParam(bool useDefault)
{
    return getRecords(paramId, useDefault);
}

int IntelligentNewUser::setParam(std::string json)
{
    return setRecords(paramId, json);
}

Json::Value IntelligentNewUser::recordToJson(const IntelligentNewUserRecord &record, int ch, int)
{
    Json::Value json(Json::objectValue);
    json["ch"] = ch;
    for (const auto &word : kNewUserWords)
        json[word.first] = Json::Value(Json::UInt(record.*word.second));
    Json::Value rect(Json::objectValue);
    rect["x"] = int(record.rectX);
    rect["y"] = int(record.rectY);
    rect["w"] = int(record.rectW);
    rect["h"] = int(record.rectH);
    json["Rect"] = rect;
    json["HGIntSwitch"] = int(record.HGIntSwitch);
    Json::Value frames(Json::arrayValue);
    for (uint32_t frame : record.SnapShotFrame)
        frames.append(Json::Value(Json::UInt(frame)));
    json["SnapShotFrame"] = frames;
    return json;
}

bool IntelligentNewUser::writeRecord(const Json::Value &element, int, IntelligentNewUserRecord *record)
{
    AlarmRecordWriter writer(element);
    for (const auto &word : kNewUserWords)
        writer.word(word.first, &(record->*word.second));
    AlarmRecordWriter rect(writer.objectMember("Rect"));
    rect.integer16("x", &record->rectX);
    rect.integer16("y", &record->rectY);
    rect.integer16("w", &record->rectW);
    rect.integer16("h", &record->rectH);
    writer.take(rect);
    writer.byte("HGIntSwitch", &record->HGIntSwitch);
    writer.heldWords("SnapShotFrame", record->SnapShotFrame, 2, AlarmRecordWriter::Words::Numbers);
    record->StructSize = sizeof(IntelligentNewUserRecord);
    return writer.ok();
}
