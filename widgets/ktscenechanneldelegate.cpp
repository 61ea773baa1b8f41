#include "widgets/ktscenechanneldelegate.h"
