#include "faceID/ktrepeatvisitors.h"

KTRepeatVisitors::KTRepeatVisitors(QWidget *parent)
    : QFrame(parent)
{
}
