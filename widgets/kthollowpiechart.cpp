#include "widgets/kthollowpiechart.h"
