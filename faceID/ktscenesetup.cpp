#include "faceID/ktscenesetup.h"
