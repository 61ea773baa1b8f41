#include "faceID/faceoperateobj.h"

FaceOperateObj::FaceOperateObj(QObject *parent)
    : QObject(parent)
{
}

FaceOperateObj::~FaceOperateObj() = default;
