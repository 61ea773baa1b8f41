#include "ai/faces/facepageflags.h"

int g_faceSnapEngine = 0;
int g_faceMatchedOnly = 0;
int g_compareFaceUIid = 0;
