#include "faceID/ktscenealarmwidget.h"
