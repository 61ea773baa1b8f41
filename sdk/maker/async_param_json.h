#pragma once

// Asynchronous JSON parameter queries and sets of a connection: the request
// goes to the network library, whose reply reaches the request's callback on
// the login's thread.

#include "sdk/wrapper_api.h"

class wrapper_connection;

namespace asyncparamjson {

// The library's query id (0: not logged in or not started).
int32_t query(wrapper_connection &connection, const AsyncJsonParamRequest &request);
// The library's request handle (0: not logged in or not started).
int32_t set(wrapper_connection &connection, const AsyncJsonParamRequest &request);
// 0 once the query is stopped (no reply reaches its callback afterwards); -1
// when the connection is not logged in.
int32_t stop(wrapper_connection &connection, int32_t query);

// The connection's login has stopped: the sets it left open never complete.
void loginEnded(wrapper_connection *connection);

} // namespace asyncparamjson
