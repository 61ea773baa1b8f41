#include "localrecord/recording/ktlocalrecmanger.h"

ktLocalRecManger::ktLocalRecManger(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ktLocalRecManger"));
}

ktLocalRecManger::~ktLocalRecManger() = default;

bool ktLocalRecManger::hasChannels() const { return false; }
void ktLocalRecManger::setAllRecording(bool) {}
void ktLocalRecManger::ModifyVideoPath(int) {}
void ktLocalRecManger::SaveDiskChange() {}
void ktLocalRecManger::OnStartCheckedRecord() {}
void ktLocalRecManger::OnStopCheckedRecord() {}
void ktLocalRecManger::resizeEvent(QResizeEvent *event) { QWidget::resizeEvent(event); }
