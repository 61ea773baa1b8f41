/*
 * Defaults construction and destruction, leaving the page's behaviour to CParamBase.
 */
#include "params/zerochannel.h"

ZeroChannel::ZeroChannel() = default;

ZeroChannel::~ZeroChannel() = default;
