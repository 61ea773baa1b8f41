#pragma once

// The motion region of the motion, PIR and floodlight records: 200 bytes
// that hold either a block mask of the detection grid ("BlockRegion", one
// byte per block) or up to four rectangles ("RectRegion": a motion flag, x,
// y, w and h as signed 16-bit values and a sensitivity each). A get reports
// both views of the same bytes; a set writes the one that the grid row count
// of the held record picks (200 to 202 mark rectangles).

#include <json/value.h>

#include <cstdint>

class AlarmRecordWriter;

namespace alarmregion {

constexpr int areaSize = 200;

// Offsets inside the area of its rectangle view.
constexpr int motionNumAt = 0;       // 4 bytes
constexpr int rectsAt = 4;           // 4 rectangles of x, y, w, h
constexpr int rectSize = 8;
constexpr int sensitivitiesAt = 36;  // 4 bytes
constexpr int rectCount = 4;
constexpr int rectViewSize = 40;

bool isRectForm(uint8_t mbRow);

// Adds "BlockRegion" (200 integers) and "RectRegion" of the area.
void toJson(const uint8_t *area, Json::Value *object);

// What a rectangle entry the text lacks does to its bytes.
enum class AbsentRect { Keeps, StoresZero };

// Writes the view that mbRow picks: the four rectangles from "RectRegion",
// or as many blocks as "BlockRegion" holds (entries past the 200 blocks are
// ignored, blocks the array does not reach keep their value). A member of
// the wrong kind fails the writer.
void write(AlarmRecordWriter *writer, uint8_t mbRow, uint8_t *area, AbsentRect absent);

} // namespace alarmregion
