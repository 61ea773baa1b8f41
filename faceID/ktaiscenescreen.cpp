#include "faceID/ktaiscenescreen.h"
