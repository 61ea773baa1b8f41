#pragma once

#include "ai/visitors/repeatvisitorrecord.h"

// The picture strip keeps the face whose extra pictures it edits in faceInfo;
// its "Id" is the face id sent with new extra pictures.
using SnapedFaceRecord = KTRepeatVisitorsObj;
