#include "faceID/scenerequests.h"
