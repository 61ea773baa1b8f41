#pragma once

// The ONVIF LAN search of the device page's searcher: one search at a time,
// its found cameras as JSON texts, then one null text when it ends.

#include "sdk/wrapper_api.h"

#include <zuziredi.h>

#include <string>

// The JSON object of one found camera, written indented.
std::string onvif_search_result_json(const onvif_search_result &result);

// Whether a search runs (for tests).
bool onvif_search_running();
