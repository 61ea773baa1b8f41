#include "faceID/ktscenesearch.h"
