#include "faceID/ktsceneadvertising.h"
