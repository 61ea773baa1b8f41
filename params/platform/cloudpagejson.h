#pragma once

// The byte and word arrays of the cloud storage, push and switch pages, both ways.

#include "params/alarmrecordwriter.h"

#include <json/value.h>

#include <cstdint>

namespace cloudpagejson {

// A JSON array of the bytes as numbers 0 to 255.
Json::Value unsignedBytes(const uint8_t *bytes, int count);
// A JSON array of the words as unsigned numbers.
Json::Value unsignedWords(const uint32_t *words, int count);
// The same as signed 32-bit numbers.
Json::Value signedWords(const int32_t *words, int count);
// Element k into word k; elements the array lacks read 0, elements beyond
// `count` are ignored, a member of the wrong kind fails the writer.
void writeWords(AlarmRecordWriter *write, const char *key, uint32_t *words, int count);
void writeWords(AlarmRecordWriter *write, const char *key, int32_t *words, int count);

} // namespace cloudpagejson
