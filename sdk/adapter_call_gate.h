#pragma once

// Lets an entry of the Hikvision or Dahua adapter run on a worker thread (the
// live page's PTZ queue) while the GUI thread may destroy its connection: a
// call runs only while the connection is entered, and leaving waits for a
// running call before the connection goes.

#include <cstdint>
#include <functional>

namespace adaptergate {

// At the connection's creation.
void enter(const void *connection);
// Runs call while the connection is entered, one call of it at a time;
// -4 (no connection) once it has left or when it never was entered.
int32_t run(const void *connection, const std::function<int32_t()> &call);
// Before the connection is destroyed: waits for a running call; later calls
// answer -4 without running.
void leave(const void *connection);

} // namespace adaptergate
