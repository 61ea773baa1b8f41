#include "preview/ktpreview.h"

void KTPreview::devTalkClicked() {}
void KTPreview::devUSBControl() {}
bool KTPreview::talkEvent(QEvent *) { return false; }
