#include "params/ktpush.h"

KTPush::KTPush() = default;

KTPush::~KTPush() = default;
