#include "params/csysmaintain.h"

CSysMaintain::CSysMaintain() = default;

CSysMaintain::~CSysMaintain() = default;
