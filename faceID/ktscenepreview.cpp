#include "faceID/ktscenepreview.h"
