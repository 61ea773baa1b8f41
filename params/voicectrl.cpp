/*
 * Defaults construction and destruction, leaving the page's behaviour to CParamBase.
 */
#include "params/voicectrl.h"

VoiceCtrl::VoiceCtrl() = default;

VoiceCtrl::~VoiceCtrl() = default;
