#include "params/brand006closto.h"

Brand006CloSto::Brand006CloSto() = default;

Brand006CloSto::~Brand006CloSto() = default;
