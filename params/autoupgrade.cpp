#include "params/autoupgrade.h"

AutoUpgrade::AutoUpgrade() = default;

AutoUpgrade::~AutoUpgrade() = default;
