#include "faceID/ktsceneimagewidget.h"
