#include "faceID/facesnapengine.h"

int g_faceSnapEngine = 0;
