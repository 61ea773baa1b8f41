#pragma once

// The recorder both record tests run against: two channels of small pictures
// (5 frames a second, a 2-second loop) recorded on three days of March 2024.
//   channel 1 on the 3rd and 17th: 10:00-10:06 type 1 in files of 2 minutes,
//                                   with motion in the picture's bottom-right
//                                   cell (row 14, column 21),
//                                   10:10-10:12 type 4 without motion
//   channel 2 on the 17th and 30th: 09:00-09:02 type 2
#include "support/devsimprocess.h"

#include <ktnet/ktnet_records.h>

#include <QJsonArray>
#include <QJsonObject>

// Row words of motion cells: the bottom-right cell of the 22 x 15 grid.
inline QJsonArray bottomRightMotionCells()
{
    QJsonArray rows;
    for (int row = 0; row < 14; ++row)
        rows.append(0);
    rows.append(double(1u << 21));
    return rows;
}

inline QJsonObject recordingTestConfig(const char *password)
{
    const QJsonObject smallMedia{
        {"main", QJsonObject{{"codec", "h264"}, {"width", 320}, {"height", 180}, {"bitrate", 100000}}},
        {"sub", QJsonObject{{"codec", "jpeg"}, {"width", 160}, {"height", 90}}},
        {"fps", 5},
        {"loop_seconds", 2}};
    const QJsonArray recordings{
        QJsonObject{{"days", QJsonArray{"2024-03-03", "2024-03-17"}},
                    {"channels", QJsonArray{1}},
                    {"spans", QJsonArray{QJsonObject{{"begin", "10:00:00"}, {"end", "10:06:00"}, {"type", 1},
                                                     {"file_seconds", 120},
                                                     {"motion_cells", bottomRightMotionCells()}},
                                         QJsonObject{{"begin", "10:10:00"}, {"end", "10:12:00"}, {"type", 4},
                                                     {"file_seconds", 120}}}}},
        QJsonObject{{"days", QJsonArray{"2024-03-17", "2024-03-30"}},
                    {"channels", QJsonArray{2}},
                    {"spans", QJsonArray{QJsonObject{{"begin", "09:00:00"}, {"end", "09:02:00"}, {"type", 2},
                                                     {"file_seconds", 120}}}}}};
    return QJsonObject{
        {"devices", QJsonArray{QJsonObject{{"id", "nvr"}, {"name", "Records NVR"}, {"channels", 2},
                                           {"media", smallMedia}, {"http_port", -1},
                                           {"recordings", recordings},
                                           {"users", QJsonArray{DevsimProcess::user("admin", password)}}}}}};
}

// A time record from its parts.
inline TimeRecord recordTime(int year, int month, int day, int hour, int minute, int second)
{
    TimeRecord time{};
    time.Year = uint16_t(year);
    time.Month = uint8_t(month);
    time.Day = uint8_t(day);
    time.Hour = uint8_t(hour);
    time.Minute = uint8_t(minute);
    time.Second = uint8_t(second);
    return time;
}
