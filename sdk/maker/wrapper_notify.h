#pragma once

// The connection's JSON notification: remote test results (kind 7) go to the
// connection's remote-test callback, parameter page reports (code 35, kind 5)
// to its page-reply callback; anything else, or a receiver that is not set,
// sends nothing. The value is written by the stream writer.

#include <json/value.h>

#include <cstdint>

class wrapper_connection;

void wrapperNotifyJson(wrapper_connection *connection, int32_t code, int32_t kind, const Json::Value &value);
