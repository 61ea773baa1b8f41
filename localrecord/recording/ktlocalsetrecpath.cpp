#include "localrecord/recording/ktlocalsetrecpath.h"

ktLocalSetRecPath::ktLocalSetRecPath(QWidget *parent)
    : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("ktLocalSetRecPath"));
}

ktLocalSetRecPath::~ktLocalSetRecPath() = default;

bool ktLocalSetRecPath::recordPathReady(const DialogRunner &)
{
    return true;
}

void ktLocalSetRecPath::ModifyVideoPath(int) {}
void ktLocalSetRecPath::SaveDiskChange() {}
void ktLocalSetRecPath::resizeEvent(QResizeEvent *event) { Widget_DialogBase::resizeEvent(event); }
