#include "params/ai/typemeterrecognition.h"

#include "params/alarmrecordwriter.h"

TypeMeterRecognition::TypeMeterRecognition() = default;

TypeMeterRecognition::~TypeMeterRecognition() = default;

std::string TypeMeterRecognition::getParam(bool useDefault)
{
    return getRecords(paramId, useDefault);
}

int TypeMeterRecognition::setParam(std::string json)
{
    return setRecords(paramId, json);
}

Json::Value TypeMeterRecognition::recordToJson(const MeterRecognitionRecord &record, int ch, int)
{
    Json::Value json(Json::objectValue);
    json["ch"] = ch;
    json["left"] = record.left;
    json["top"] = record.top;
    json["width"] = record.width;
    json["height"] = record.height;
    json["begangle"] = record.begangle;
    json["anglescale"] = record.anglescale;
    json["initv"] = record.initv;
    json["valuescale"] = record.valuescale;
    json["Enable"] = int(record.Enable);
    return json;
}

bool TypeMeterRecognition::writeRecord(const Json::Value &element, int, MeterRecognitionRecord *record)
{
    AlarmRecordWriter writer(element);
    writer.integer32("left", &record->left);
    writer.integer32("top", &record->top);
    writer.integer32("width", &record->width);
    writer.integer32("height", &record->height);
    writer.integer32("begangle", &record->begangle);
    writer.integer32("anglescale", &record->anglescale);
    writer.integer32("initv", &record->initv);
    writer.integer32("valuescale", &record->valuescale);
    writer.integer8("Enable", &record->Enable);
    return writer.ok();
}
