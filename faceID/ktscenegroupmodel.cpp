#include "faceID/ktscenegroupmodel.h"
