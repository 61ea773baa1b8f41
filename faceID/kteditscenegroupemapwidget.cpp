#include "faceID/kteditscenegroupemapwidget.h"
