#include "params/facedetection.h"

FaceDetection::FaceDetection() = default;

FaceDetection::~FaceDetection() = default;
