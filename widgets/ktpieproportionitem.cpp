#include "widgets/ktpieproportionitem.h"
