#include "playback/ktpicoperateobj.h"

KTPicOperateObj::KTPicOperateObj(QObject *parent)
    : QObject(parent)
{
}

KTPicOperateObj::~KTPicOperateObj() = default;
