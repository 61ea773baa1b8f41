#include "params/image/encoderecords.h"

#include "params/paramjson.h"

#include <algorithm>

namespace encoderecordsdetail {

const char *const capabilityKeys[5] = {"FrameRateMin", "FrameRateMax", "ResolutionWidth",
                                       "ResolutionHight", "BitrateRange"};

// A member that may be written into a field: absent or null reads 0, a
// boolean or number by the page readers' low-32-bit rule. Any other kind
// cannot be a field.
bool readWord(const Json::Value &object, const char *key, uint32_t *word)
{
    const Json::Value &value = paramjson::member(object, key);
    *word = 0;
    if (value.isNull())
        return true;
    if (!value.isBool() && !value.isNumeric())
        return false;
    *word = paramjson::lowWord(value);
    return true;
}

template<typename Field>
bool writeField(const Json::Value &object, const char *key, Field *field)
{
    uint32_t word = 0;
    if (!readWord(object, key, &word))
        return false;
    *field = static_cast<Field>(word);
    return true;
}

// The object whose members a write reads: an object, or null for one whose
// every member reads as absent.
bool readableObject(const Json::Value &value)
{
    return value.isNull() || value.isObject();
}

template<typename Record>
void readShared(const Record &record, Json::Value *object)
{
    Json::Value &o = *object;
    o["BitRateMode"] = int(record.BitRateMode);
    o["Bitrate"] = int(record.Bitrate);
    o["CustomBitrate"] = int(record.CustomBitrate);
    o["BitrateType"] = int(record.BitrateType);
    o["VideoQuality"] = int(record.VideoQuality);
    o["AudioSwitch"] = int(record.AudioSwitch);
    o["Num"] = int(record.Num);
    o["IFrameInterval"] = int(record.IFrameInterval);
    o["Fps"] = int(record.Fps);
    o["ResolutionsetIndex"] = int(record.ResolutionsetIndex);
    o["HaveAudio"] = int(record.HaveAudio);
    o["VideoEncType"] = int(record.VideoEncType);
    o["ProfileLevel"] = int(record.ProfileLevel);
    o["UsedEncType"] = int(record.UsedEncType);
    o["UseJPEG"] = int(record.Flags & 1);
    o["HideEncType"] = int((record.Flags >> 1) & 1);

    Json::Value arrays[5];
    for (Json::Value &array : arrays)
        array = Json::Value(Json::arrayValue);
    Json::Value item(Json::objectValue);
    for (const EncodeCapabilityEntry &entry : record.Capabilities) {
        item["item"] = int(entry.FrameRateMin);
        arrays[0].append(item);
        item["item"] = int(entry.FrameRateMax);
        arrays[1].append(item);
        item["item"] = int(entry.ResolutionWidth);
        arrays[2].append(item);
        item["item"] = int(entry.ResolutionHight);
        arrays[3].append(item);
        item["item"] = Json::UInt(entry.BitrateRange);
        arrays[4].append(item);
    }
    for (int k = 0; k < 5; ++k)
        o[capabilityKeys[k]] = arrays[k];
}

template<typename Record>
bool writeShared(const Json::Value &o, Record *record)
{
    return writeField(o, "BitRateMode", &record->BitRateMode)
        && writeField(o, "Bitrate", &record->Bitrate)
        && writeField(o, "CustomBitrate", &record->CustomBitrate)
        && writeField(o, "BitrateType", &record->BitrateType)
        && writeField(o, "VideoQuality", &record->VideoQuality)
        && writeField(o, "AudioSwitch", &record->AudioSwitch)
        && writeField(o, "IFrameInterval", &record->IFrameInterval)
        && writeField(o, "Fps", &record->Fps)
        && writeField(o, "ResolutionsetIndex", &record->ResolutionsetIndex)
        && writeField(o, "VideoEncType", &record->VideoEncType)
        && writeField(o, "ProfileLevel", &record->ProfileLevel)
        && writeField(o, "UsedEncType", &record->UsedEncType);
}

const char *const reserverKeys[7] = {"reserver0", "reserver1", "reserver2", "reserver3",
                                     "reserver4", "reserver5", "reserver6"};

} // namespace encoderecordsdetail

namespace encoderecords {

EncodeKeys mainStreamKeys()
{
    EncodeKeys keys;
    keys.writeAudioEncType = true;
    keys.amrSwitch = true;
    keys.readSoleResolutionMode = true;
    keys.reservers = true;
    return keys;
}

EncodeKeys subStreamKeys()
{
    EncodeKeys keys;
    keys.readVideoSwitch = true;
    keys.writeVideoSwitch = true;
    keys.reservers = true;
    return keys;
}

EncodeKeys mobileStreamKeys()
{
    EncodeKeys keys;
    keys.readVideoSwitch = true;
    keys.writeVideoSwitch = true;
    keys.readAudioEncType = true;
    keys.writeAudioEncType = true;
    keys.reservers = true;
    return keys;
}

EncodeKeys alarmStreamKeys()
{
    EncodeKeys keys;
    keys.writeAudioEncType = true;
    keys.amrSwitch = true;
    keys.readSoleResolutionMode = true;
    return keys;
}

void readStream(const StreamEncodeRecord &record, const EncodeKeys &keys, Json::Value *object)
{
    encoderecordsdetail::readShared(record, object);
    Json::Value &o = *object;
    if (keys.readVideoSwitch)
        o["VideoSwitch"] = int(record.VideoSwitch);
    if (keys.readAudioEncType)
        o["AudioEncType"] = int(record.AudioEncType);
    if (keys.amrSwitch)
        o["AMRSwitch"] = int(record.AMRSwitch);
    if (keys.readSoleResolutionMode)
        o["SoleResolutionMode"] = int(record.SoleResolutionMode);
    if (keys.reservers) {
        for (int n = 0; n < 7; ++n)
            o[encoderecordsdetail::reserverKeys[n]] = int(record.Reserver[n]);
    }
}

bool writeStream(const Json::Value &object, const EncodeKeys &keys, StreamEncodeRecord *record)
{
    using encoderecordsdetail::writeField;
    if (!encoderecordsdetail::readableObject(object) || !encoderecordsdetail::writeShared(object, record))
        return false;
    if (keys.writeVideoSwitch && !writeField(object, "VideoSwitch", &record->VideoSwitch))
        return false;
    if (keys.writeAudioEncType && !writeField(object, "AudioEncType", &record->AudioEncType))
        return false;
    if (keys.amrSwitch && !writeField(object, "AMRSwitch", &record->AMRSwitch))
        return false;
    if (keys.reservers) {
        // A reserve byte absent from the text keeps the device's value.
        for (int n = 0; n < 7; ++n) {
            const char *key = encoderecordsdetail::reserverKeys[n];
            if (!paramjson::member(object, key).isNull() && !writeField(object, key, &record->Reserver[n]))
                return false;
        }
    }
    record->StructSize = sizeof(StreamEncodeRecord);
    return true;
}

void readMobileArea(const MobileAreaEncodeRecord &record, Json::Value *object)
{
    encoderecordsdetail::readShared(record, object);
    Json::Value &o = *object;
    o["VideoSwitch"] = int(record.VideoSwitch);
    o["AudioEncType"] = int(record.AudioEncType);
    o["areaSwitch"] = int(record.areaSwitch);
    o["res_w"] = int(record.res_w);
    o["res_h"] = int(record.res_h);
    Json::Value rect(Json::objectValue);
    rect["x"] = int(record.RectX);
    rect["y"] = int(record.RectY);
    rect["w"] = int(record.RectW);
    rect["h"] = int(record.RectH);
    o["rect"] = rect;
}

bool writeMobileArea(const Json::Value &object, MobileAreaEncodeRecord *record)
{
    using encoderecordsdetail::writeField;
    if (!encoderecordsdetail::readableObject(object) || !encoderecordsdetail::writeShared(object, record)
        || !writeField(object, "VideoSwitch", &record->VideoSwitch)
        || !writeField(object, "AudioEncType", &record->AudioEncType)
        || !writeField(object, "areaSwitch", &record->areaSwitch))
        return false;
    const Json::Value &rect = paramjson::member(object, "rect");
    if (!encoderecordsdetail::readableObject(rect)
        || !writeField(rect, "x", &record->RectX) || !writeField(rect, "y", &record->RectY)
        || !writeField(rect, "w", &record->RectW) || !writeField(rect, "h", &record->RectH))
        return false;
    record->StructSize = sizeof(MobileAreaEncodeRecord);
    return true;
}

Json::Value readStreams(const std::vector<StreamEncodeRecord> &records, const EncodeKeys &keys)
{
    Json::Value array(Json::arrayValue);
    for (std::size_t i = 0; i < records.size(); ++i) {
        Json::Value object(Json::objectValue);
        object["ch"] = int(i);
        readStream(records[i], keys, &object);
        array.append(object);
    }
    return array;
}

Json::Value readMobileAreas(const std::vector<MobileAreaEncodeRecord> &records)
{
    Json::Value array(Json::arrayValue);
    for (std::size_t i = 0; i < records.size(); ++i) {
        Json::Value object(Json::objectValue);
        object["ch"] = int(i);
        readMobileArea(records[i], &object);
        array.append(object);
    }
    return array;
}

bool writeStreams(const Json::Value &array, const EncodeKeys &keys, std::vector<StreamEncodeRecord> *records)
{
    if (!array.isArray())
        return false;
    std::vector<StreamEncodeRecord> written = *records;
    const std::size_t count = std::min<std::size_t>(array.size(), written.size());
    for (std::size_t j = 0; j < count; ++j) {
        if (!writeStream(array[Json::ArrayIndex(j)], keys, &written[j]))
            return false;
    }
    *records = written;
    return true;
}

bool writeMobileAreas(const Json::Value &array, std::vector<MobileAreaEncodeRecord> *records)
{
    if (!array.isArray())
        return false;
    std::vector<MobileAreaEncodeRecord> written = *records;
    const std::size_t count = std::min<std::size_t>(array.size(), written.size());
    for (std::size_t j = 0; j < count; ++j) {
        if (!writeMobileArea(array[Json::ArrayIndex(j)], &written[j]))
            return false;
    }
    *records = written;
    return true;
}

} // namespace encoderecords
