#include "params/image/fisheye.h"

#include "params/alarmrecordwriter.h"

FishEye::FishEye() = default;

FishEye::~FishEye() = default;

std::string FishEye::getParam(bool)
{
    if (!connection)
        return errText;
    State &state = m_state.of(connection);
    state.read = false;
    // The query names every channel: the settings are the device's, one record.
    const QueryResult result = queryDeviceRecord(paramId, false, &state.record);
    if (result != QueryDone)
        return failureText(result);
    state.read = true;
    return reply(recordToJson(state.record));
}

int FishEye::setParam(std::string json)
{
    Json::Value object;
    if (!parseSetText(json, &object) || !object.isObject())
        return 0;
    State *state = connection ? m_state.find(connection) : nullptr;
    if (!state || !state->read)
        return 0;
    FishEyeRecord record = state->record;
    if (!writeRecord(object, &record))
        return 0;
    state->record = record;
    return setDeviceRecord(paramId, &state->record);
}

Json::Value FishEye::recordToJson(const FishEyeRecord &record)
{
    Json::Value json(Json::objectValue);
    json["mount_mode_0"] = int(record.mount_mode_0);
    json["show_mode_0"] = int(record.show_mode_0);
    json["mount_mode_1"] = int(record.mount_mode_1);
    json["show_mode_1"] = int(record.show_mode_1);
    json["code_mode"] = int(record.code_mode);
    Json::Value windows(Json::arrayValue);
    for (const FishEyeRecord::Window &window : record.pos) {
        Json::Value item(Json::objectValue);
        item["x"] = int(window.x);
        item["y"] = int(window.y);
        item["w"] = int(window.w);
        item["h"] = int(window.h);
        windows.append(item);
    }
    json["pos"] = windows;
    json["cur_pos"] = int(record.cur_pos);
    json["bsave_pos"] = int(record.bsave_pos);
    return json;
}

bool FishEye::writeRecord(const Json::Value &object, FishEyeRecord *record)
{
    FishEyeRecord written = *record;
    AlarmRecordWriter writer(object);
    writer.byte("mount_mode_0", &written.mount_mode_0);
    writer.byte("show_mode_0", &written.show_mode_0);
    writer.byte("mount_mode_1", &written.mount_mode_1);
    writer.byte("show_mode_1", &written.show_mode_1);
    writer.byte("code_mode", &written.code_mode);
    // Windows the array lacks are zeroed; entries beyond the four are ignored.
    const Json::Value &windows = writer.arrayMember("pos");
    for (Json::ArrayIndex k = 0; k < 4; ++k) {
        const Json::Value &item = k < windows.size() ? windows[k] : Json::Value::nullSingleton();
        AlarmRecordWriter window(item);
        window.integer16("x", &written.pos[k].x);
        window.integer16("y", &written.pos[k].y);
        window.integer16("w", &written.pos[k].w);
        window.integer16("h", &written.pos[k].h);
        writer.take(window);
    }
    writer.byte("cur_pos", &written.cur_pos);
    writer.byte("bsave_pos", &written.bsave_pos);
    if (!writer.ok())
        return false;
    *record = written;
    return true;
}
