#include "params/alarmnewio.h"

AlarmNewIO::AlarmNewIO() = default;

AlarmNewIO::~AlarmNewIO() = default;
