#pragma once

// Messages the network library delivers for a logged-in device of the maker
// (alarms, status reports, change notices, the device's JSON reports). Each
// message is translated into a named JSON report for the connection's message
// callback, from which the channel tables of sdk/channel_status.h are updated;
// the connection then hands the untouched message to its raw alarm callback.
//
// Runs on the network library's callback thread with the connection's
// stateLock held.

#include <json/value.h>

#include <cstdint>

class wrapper_connection;
struct AllStatusRecord;
struct CustomReportRecord;

// The message-callback part of a message: codes below 65500 and from 65504
// on are translated, 65500 to 65502 go to the device's JSON handling, 65503
// is handed on as "KTSDKSwitchAlarmStatusEx" with exactly its bytes.
void handleDeviceMessage(wrapper_connection &connection, uint16_t code, const uint8_t *data, uint32_t length);

// The named report of a fixed-layout message, sent to the message callback,
// and the channel table updates that follow it. Message 189 is followed by
// the all-status request (simple command 890/610).
void translateDeviceMessage(wrapper_connection &connection, uint16_t code, const uint8_t *data, uint32_t length);

// The all-status record (message 610) as JSON.
Json::Value allStatusToJson(const AllStatusRecord &record);
// The custom report record (message 286) as JSON.
Json::Value customReportToJson(const CustomReportRecord &record);
