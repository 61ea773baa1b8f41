// The play-window entries: they act on the play instance of a session (its
// play handle, read atomically: a stop may destroy the play instance at any
// time, and the play library refuses a handle it destroyed), plus the play
// library's flag and the time range of a record file.

#include "sdk/wrapper_api.h"

#include "sdk/date_time_text.h"
#include "sdk/maker/base_instance.h"
#include "sdk/wrapper_json.h"

#include <ktplay/ktplay.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace wrapperplayentry {

base_instance *sessionObject(void *session)
{
    return static_cast<base_instance *>(session);
}

void *playOf(void *session)
{
    return session ? sessionObject(session)->playHandle() : nullptr;
}

double doubleMember(const Json::Value &object, const char *key)
{
    const Json::Value &value = wrapperjson::member(object, key);
    return value.isNumeric() ? value.asDouble() : 0.0;
}

int32_t mouseCode(const std::string &flag)
{
    static const char *const flags[] = {"mouse move", "mouse wheel", "mouse lbutton down", "mouse lbutton up",
                                        "mouse lbutton dbclick", "mouse rbutton dbclick"};
    for (int32_t code = 0; code < int32_t(sizeof flags / sizeof flags[0]); ++code) {
        if (flag == flags[code])
            return code;
    }
    return -1;
}

int32_t ptzOperationCode(const std::string &operation)
{
    static const char *const operations[] = {"left", "right", "up", "down", "up left", "up right",
                                             "down left", "down right", "zoom in", "zoom out", "auto scan"};
    for (int32_t code = 0; code < int32_t(sizeof operations / sizeof operations[0]); ++code) {
        if (operation == operations[code])
            return code;
    }
    return -1;
}

int32_t proportionCode(const std::string &text)
{
    if (text == "picture proportion")
        return KTPLAY_PROPORTION_PICTURE;
    if (text == "4:3 proportion")
        return KTPLAY_PROPORTION_4_3;
    if (text == "16:9 proportion")
        return KTPLAY_PROPORTION_16_9;
    return KTPLAY_PROPORTION_FULL_WINDOW;
}

int32_t fileOpenResult(int32_t result)
{
    switch (result) {
    case KTPLAY_OPEN_NOT_FOUND: return -8;
    case KTPLAY_OPEN_NO_ACCESS: return -9;
    case KTPLAY_OPEN_PASSWORD_NEEDED: return -10;
    case KTPLAY_OPEN_FOREIGN_MP4: return -15;
    case KTPLAY_OPEN_OTHER_MP4: return -16;
    default: return -2;
    }
}

const KTPlayDrawShape *shapeOf(const void *shape)
{
    return static_cast<const KTPlayDrawShape *>(shape);
}

} // namespace wrapperplayentry


extern "C" {

int32_t wrapperCapturePicture(void *session, const char *json)
{
    if (!session)
        return -5;
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    void *play = wrapperplayentry::playOf(session);
    if (!play)
        return -1;
    const std::string path = wrapperjson::stringMember(request, "picture name");
    return KTPlayCapturePicture(play, path.c_str()) == 0 ? 0 : -1;
}

int32_t wrapperOpenSound(void *session)
{
    if (!session)
        return -5;
    void *play = wrapperplayentry::playOf(session);
    return play && KTPlayOpenSound(play) == 0 ? 0 : -1;
}

int32_t wrapperCloseSound(void *session)
{
    if (!session)
        return -5;
    void *play = wrapperplayentry::playOf(session);
    return play && KTPlayCloseSound(play) == 0 ? 0 : -1;
}

int32_t wrapperSetPlayVolume(void *session, int32_t volume)
{
    if (!session)
        return -5;
    void *play = wrapperplayentry::playOf(session);
    return play && KTPlaySetPlayVolume_s(play, volume) == 0 ? 0 : -1;
}

int32_t wrapperSetColor(void *session, WrapperDrawColor colour, const void *shape)
{
    if (!session)
        return -5;
    if (void *play = wrapperplayentry::playOf(session)) {
        KTPlayDrawColor drawColour;
        static_assert(sizeof drawColour == sizeof colour, "drawing colour size");
        std::memcpy(&drawColour, colour.bytes, sizeof drawColour);
        KTPlaySetColor(play, drawColour, wrapperplayentry::shapeOf(shape));
    }
    return 0;
}

int32_t wrapperDrawRect(void *session, const void *shape, int32_t value)
{
    if (!session)
        return -5;
    if (void *play = wrapperplayentry::playOf(session))
        KTPlayDrawRect(play, wrapperplayentry::shapeOf(shape), value);
    return 0;
}

int32_t wrapperDrawLine(void *session, const void *shape, int32_t value)
{
    if (!session)
        return -5;
    if (void *play = wrapperplayentry::playOf(session))
        KTPlayDrawLine(play, wrapperplayentry::shapeOf(shape), value);
    return 0;
}

int32_t wrapperDrawSolidRect(void *session, const void *shape, int32_t value, float alpha)
{
    if (!session)
        return -5;
    if (void *play = wrapperplayentry::playOf(session))
        KTPlayDrawSolidRect(play, wrapperplayentry::shapeOf(shape), value, alpha);
    return 0;
}

int32_t wrapperDrawHollowCircle(void *session, const void *shape, int32_t value)
{
    if (!session)
        return -5;
    if (void *play = wrapperplayentry::playOf(session))
        KTPlayDrawHollowCircle(play, wrapperplayentry::shapeOf(shape), value);
    return 0;
}

int32_t wrapperDrawText(void *session, const void *shape, const char *text)
{
    if (!session)
        return -5;
    if (void *play = wrapperplayentry::playOf(session))
        KTPlayDrawText(play, wrapperplayentry::shapeOf(shape), text);
    return 0;
}

int32_t wrapperDrawPicture(void *session, int64_t first, int64_t second, double value)
{
    if (!session)
        return -5;
    if (void *play = wrapperplayentry::playOf(session))
        KTPlayDrawPicture(play, first, second, value);
    return 0;
}

int32_t wrapperDeletePicture(void *session, int64_t id)
{
    if (!session)
        return -5;
    if (void *play = wrapperplayentry::playOf(session))
        KTPlayDeletePicture(play, id);
    return 0;
}

int64_t wrapperUploadPictureFromMemory(void *session, const uint8_t *bytes, int32_t size)
{
    void *play = wrapperplayentry::playOf(session);
    if (!play)
        return 0;
    const int64_t id = KTPlayUploadPictureFromMemory(play, bytes, size);
    return id > 0 ? id : 0;
}

int32_t wrapperSetFishMode(void *session, int32_t mode)
{
    if (!session)
        return -5;
    void *play = wrapperplayentry::playOf(session);
    if (!play)
        return -1;
    KTPlayFishSetMode(play, mode);
    return 0;
}

int32_t wrapperFishMouseControl(void *session, const char *json)
{
    if (!session)
        return -5;
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    const int32_t code = wrapperplayentry::mouseCode(wrapperjson::stringMember(request, "mouse flag"));
    if (code < 0)
        return -3;
    void *play = wrapperplayentry::playOf(session);
    if (!play)
        return -1;
    KTPlayFishControlRecord control;
    std::memset(&control, 0, sizeof control);
    control.IsMouse = 1;
    control.Code = code;
    control.X = float(wrapperplayentry::doubleMember(request, "mouse x"));
    control.Y = float(wrapperplayentry::doubleMember(request, "mouse y"));
    control.Delta = float(wrapperplayentry::doubleMember(request, "mouse delta"));
    KTPlayFishControl(play, &control);
    return 0;
}

int32_t wrapperFishPtzControl(void *session, const char *json)
{
    if (!session)
        return -5;
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    const int32_t code = wrapperplayentry::ptzOperationCode(wrapperjson::stringMember(request, "operation"));
    if (code < 0)
        return -3;
    void *play = wrapperplayentry::playOf(session);
    if (!play)
        return -1;
    KTPlayFishControlRecord control;
    std::memset(&control, 0, sizeof control);
    control.IsMouse = 0;
    control.Code = code;
    control.X = float(wrapperjson::intMember(request, "speed")) / 10.0f;
    control.Y = code == 8 ? 1.0f : code == 9 ? -1.0f : 0.0f;
    control.Start = wrapperjson::stringMember(request, "flag") == "start" ? 1 : 0;
    KTPlayFishControl(play, &control);
    return 0;
}

int32_t wrapperSetViewArea(void *session, const ViewArea *area)
{
    if (!session)
        return -5;
    void *play = wrapperplayentry::playOf(session);
    if (!play || !area)
        return 0;
    int32_t width = 0;
    int32_t height = 0;
    KTPlayGetPlayPicSize(play, &width, &height);
    if (width == 0 || height == 0)
        return 0;
    KTPlayAdjustViewArea(play, int32_t(float(width) * area->left), int32_t((1.0f - area->rightMargin) * float(width)),
                         int32_t(float(height) * area->top), int32_t((1.0f - area->bottomMargin) * float(height)));
    return 0;
}

int32_t wrapperSetDisplayProportion(void *session, const char *json)
{
    if (!session)
        return -5;
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    void *play = wrapperplayentry::playOf(session);
    if (!play)
        return -1;
    KTPlayRenderActualProportion(play, wrapperplayentry::proportionCode(wrapperjson::stringMember(request, "proportion")));
    return 0;
}

int32_t wrapperStartLocalRecord(void *session, const char *json)
{
    if (!session)
        return -5;
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    void *play = wrapperplayentry::playOf(session);
    if (!play)
        return -1;
    const std::string fileName = wrapperjson::stringMember(request, "file name");
    const std::string pictureName = wrapperjson::stringMember(request, "picture name");
    KTPlayLocalRecordRequest record;
    std::memset(&record, 0, sizeof record);
    record.FileName = fileName.c_str();
    record.PictureName = pictureName.c_str();
    record.MaxSingleFileSize = int32_t(wrapperjson::intMember(request, "max single file size"));
    return KTPlayStartlocalrecordFileEx(play, &record) == 0 ? 0 : -1;
}

int32_t wrapperSwitchRecordFile(void *session, const char *json)
{
    if (!session)
        return -5;
    Json::Value request;
    if (!wrapperjson::parse(json, &request))
        return -3;
    void *play = wrapperplayentry::playOf(session);
    if (!play)
        return -1;
    const std::string fileName = wrapperjson::stringMember(request, "file name");
    return KTPlaySwitchRecordFile(play, fileName.c_str(), 0, 0) == 0 ? 0 : -1;
}

int32_t wrapperStopLocalRecord(void *session, RecordInfo *info)
{
    if (!session)
        return -5;
    void *play = wrapperplayentry::playOf(session);
    if (!play)
        return -1;
    int64_t first = 0;
    int64_t last = 0;
    const int32_t result = KTPlayStoplocalrecord(play, &first, &last);
    if (info) {
        info->value1 = first;
        info->value2 = last;
    }
    return result == 0 ? 0 : -1;
}

int32_t wrapperGetPlayedTimeText(void *session, char *buffer, int32_t size)
{
    if (!session)
        return -5;
    if (!buffer || size < 1)
        return -1;
    void *play = wrapperplayentry::playOf(session);
    if (!play)
        return -1;
    const KTPlayTime time = KTPlayGetCurPlayedTime(play);
    if (time == 0)
        return -1;
    std::memset(buffer, 0, std::size_t(size));
    const std::string text = playedTimeText(time);
    std::snprintf(buffer, std::size_t(size), "%s", text.c_str());
    return 0;
}

int32_t wrapperGetPlayedMilliseconds(void *session)
{
    void *play = wrapperplayentry::playOf(session);
    if (!play)
        return 0;
    const KTPlayTime time = KTPlayGetCurPlayedTime(play);
    if (time == 0)
        return 0;
    return int32_t(roundedQuotient(time, 1000));
}

int32_t wrapperClearPlayFlag(void)
{
    KTPlayClearFlag(1);
    return 0;
}

int32_t wrapperGetFileTimeRange(const char *path, char *out, int32_t size)
{
    KTPlayHandle play = KTPlayCreatePlayInstance(KTPLAY_KIND_LOCAL);
    if (!play)
        return -1;
    const int32_t opened = KTPlayOpenPlayFile(play, path ? path : "");
    if (opened != 0) {
        KTPlayDestroyPlayInstance(play);
        return wrapperplayentry::fileOpenResult(opened);
    }
    KTPlayTime begin = 0;
    KTPlayTime end = 0;
    KTPlayGetPlayFileTimeRange(play, &begin, &end);
    KTPlayClosePlayFile(play);
    KTPlayDestroyPlayInstance(play);

    // A file's stamps come from a device and may lie anywhere in the 64-bit
    // range: its end is never reported before its begin, and a time before
    // 1970 counts as 0 milliseconds rather than as a huge unsigned number.
    end = std::max(begin, end);
    const auto milliseconds = [](KTPlayTime time) {
        return Json::UInt64(time > 0 ? uint64_t(roundedQuotient(time, 1000)) : 0);
    };
    Json::Value range(Json::objectValue);
    range["begin time"] = playedTimeText(begin);
    range["end time"] = playedTimeText(end);
    range["begin time millisecond"] = milliseconds(begin);
    range["end time millisecond"] = milliseconds(end);
    const std::string text = wrapperjson::write(range);
    if (!out || size < 1 || text.size() >= std::size_t(size))
        return -6;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return 0;
}

} // extern "C"
