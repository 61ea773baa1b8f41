#include "widgets/statisticschart.h"
