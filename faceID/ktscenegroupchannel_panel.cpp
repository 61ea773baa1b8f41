#include "faceID/ktscenegroupchannel.h"
