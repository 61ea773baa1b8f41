/*
 * An empty frame that only passes its parent to QFrame.
 */
#include "preview/cruisesetting.h"

CruiseSetting::CruiseSetting(QWidget *parent)
    : QFrame(parent)
{
}
