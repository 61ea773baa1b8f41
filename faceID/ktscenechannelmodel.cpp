#include "faceID/ktscenechannelmodel.h"
