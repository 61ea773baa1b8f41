#pragma once

// A record search on a logged-in device: by day (the record files of one
// channel in a time range) or by month (the days of a month with recordings,
// for a set of channels). The search runs inside the network library, which
// answers on its own threads; each file a day search finds is stored in the
// connection's record file store under its index and reported to the caller
// as {"index", "time", "size", "type"} (the newer form also "record id" and
// "disk event id"), a month search reports {"day": n} per day. Either ends
// with one call with a null text. A refused search reports
// {"status": "no authority"}.
//
// Every report is made under the instance lock while the instance runs, and
// stop clears the running flag under it before it stops the library search
// (synchronously): nothing reaches the caller after stop returns.

#include "sdk/maker/base_instance.h"
#include "sdk/wrapper_api.h"

#include <ktnet/ktnet_records.h>
#include <json/value.h>

#include <array>
#include <cstdint>
#include <string>

class record_file_store;

class search_record : public base_instance
{
public:
    // newerForm: the day search asks for the newer file records even without
    // "count" (the device's "new record search" ability).
    search_record(wrapper_connection *owner, bool newerForm);
    ~search_record() override;

    // Start a day or a month search: 0, -1 (refused or a bad month), -3
    // (request does not parse).
    int32_t startDay(const char *json, WrapperStatusCallback callback, void *user);
    int32_t startMonth(const char *json, WrapperStatusCallback callback, void *user);

    int32_t stop() override;

    uint32_t channel() const { return m_channel; }

    // The month's first day 00:00:00 and last day 23:59:59 of a "time" text
    // read as "%hd-%hhd"; false when it does not read or the month lies
    // outside 1..12.
    static bool monthRange(const char *timeText, TimeRecord *begin, TimeRecord *end);
    // The 256-bit channel mask of a month search's "channel" text: "all" and
    // the empty text name every channel; otherwise decimal numbers separated
    // by single blanks, numbers outside 0..255 ignored.
    static std::array<uint32_t, 8> monthChannelMask(const std::string &text);
    // The same for the request's "channel" member, which may also be one
    // channel number: a number names that channel alone.
    static std::array<uint32_t, 8> monthChannelMask(const Json::Value &request);
    // Code of a "stream type" text; other texts keep `current`.
    static uint8_t streamTypeCode(const std::string &text, uint8_t current);

    // The library's callbacks (the instance is the user pointer).
    static void onDayResultOlder(const void *records, uint32_t count, void *user);
    static void onDayResultNewer(const void *records, uint32_t count, void *user);
    static void onMonthResult(const void *records, uint32_t count, void *user);
    static void onError(const char *text, void *user);

private:
    int32_t begin(const char *json, bool month, WrapperStatusCallback callback, void *user);
    void dayResult(const void *records, uint32_t count, bool newer);
    void monthResult(const void *records, uint32_t count);
    void error(const char *text);
    // Calls the callback held in `target` with the text while running, under
    // the instance lock.
    void callCaller(WrapperStatusCallback search_record::*target, const char *text);

    KTNetHandle m_loginHandle = 0;
    KTNetHandle m_searchHandle = 0;
    // Read by the reports under the instance lock.
    WrapperStatusCallback m_monthCallback = nullptr;
    WrapperStatusCallback m_dayCallback = nullptr;
    void *m_user = nullptr;
    uint32_t m_channel = 0;
    uint32_t m_streamType = 0;
    record_file_store *m_store = nullptr;
    bool m_newerFormFlag = false;
};
