#include "params/soundalarm.h"

SoundAlarm::SoundAlarm() = default;

SoundAlarm::~SoundAlarm() = default;
