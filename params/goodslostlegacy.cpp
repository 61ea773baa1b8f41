#include "params/goodslostlegacy.h"

GoodsLostLegacy::GoodsLostLegacy() = default;

GoodsLostLegacy::~GoodsLostLegacy() = default;
