#pragma once

#include "params/connectionstate.h"
#include "params/cparambase.h"

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One region of interest of a stream, 24 bytes: its place (0 to 7), switch,
// quality mode, level and background frame rate, then its rectangle.
struct RoiArea
{
    uint8_t RoiIndex;
    uint8_t RoiSwitch;
    uint8_t IsAbsQp;
    uint8_t ROILevel;
    uint8_t ROIBgFrameRate;
    uint8_t Reserved5[3];
    uint32_t Rect_x;
    uint32_t Rect_y;
    uint32_t Rect_w;
    uint32_t Rect_h;
};
static_assert(sizeof(RoiArea) == 24, "RoiArea size");
static_assert(offsetof(RoiArea, ROIBgFrameRate) == 4, "RoiArea layout");
static_assert(offsetof(RoiArea, Rect_x) == 8, "RoiArea layout");
static_assert(offsetof(RoiArea, Rect_h) == 20, "RoiArea layout");

// Parameter 591: the regions of interest of one stream entry, 208 bytes:
// the entry's stream type, eight regions and its maximum frame rate.
struct VideoRoiRecord
{
    uint32_t StructSize;
    uint32_t StreamType;
    RoiArea Areas[8];
    uint8_t Maxfps;
    uint8_t Reserved201[7];
};
static_assert(sizeof(VideoRoiRecord) == 208, "VideoRoiRecord size");
static_assert(offsetof(VideoRoiRecord, StreamType) == 4, "VideoRoiRecord layout");
static_assert(offsetof(VideoRoiRecord, Areas) == 8, "VideoRoiRecord layout");
static_assert(offsetof(VideoRoiRecord, Maxfps) == 200, "VideoRoiRecord layout");

// Regions of interest of a camera's streams (message and parameter 591): a
// get asks for stream entries 0, 1 and 2 (always the current values) and
// answers {"data": [...]} with one object per entry the device delivered; a
// set writes "data" element i over entry i as this connection read it.
// Entries the text has no element for go back exactly as read; elements
// beyond the entries read are ignored.
class VideoRoi : public CParamBase
{
public:
    static constexpr int32_t paramId = 591;
    // The stream entries a get asks for: 0 .. entryCount - 1.
    static constexpr int entryCount = 3;
    static constexpr int areaCount = 8;

    VideoRoi();
    ~VideoRoi() override;

    std::string getParam(bool useDefault) override;
    int setParam(std::string json) override;

    static Json::Value recordToJson(const VideoRoiRecord &record);
    // The reply of a get: {"data": [one object per record]}.
    static Json::Value recordsToJson(const std::vector<VideoRoiRecord> &records);
    // Every region from the element's "roi" (a region without an element
    // writes 0, its place is its index), the stream type and the frame rate.
    // False when the element holds a value of the wrong kind.
    static bool writeRecord(const Json::Value &element, VideoRoiRecord *record);
    // The set text's "data" over the records; false (records untouched) when
    // the text holds a value of the wrong kind.
    static bool writeRecords(const Json::Value &object, std::vector<VideoRoiRecord> *records);

private:
    ConnectionState<std::vector<VideoRoiRecord>> m_records{this};
};
