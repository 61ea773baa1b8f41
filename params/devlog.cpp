#include "params/devlog.h"

Devlog::Devlog() = default;

Devlog::~Devlog() = default;
