#include "faceID/ktselectdevicelabel.h"
