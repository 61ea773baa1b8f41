#include "faceID/ktscenegroupemap.h"
