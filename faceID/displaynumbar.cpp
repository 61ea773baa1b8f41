#include "faceID/displaynumbar.h"
