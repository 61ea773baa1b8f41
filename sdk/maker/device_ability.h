#pragma once

// Whether a logged-in device of the maker, or one of its channels, offers a
// named feature ("main stream", "ptz", "new record search", ...).

#include <cstdint>

class wrapper_connection;

// The request is {"term": feature name, "channel": channel number (0 when
// absent)}. Answers 1 or 0; a request that does not parse, an unknown term or
// a channel that cannot index the tables answers 0.
uint8_t deviceAbility(wrapper_connection *connection, const char *request);
