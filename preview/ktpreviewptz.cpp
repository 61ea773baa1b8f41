#include "preview/ktpreview.h"

void KTPreview::recHttpResp(int, QJsonObject, int) {}
bool KTPreview::lensParamEvent(QEvent *) { return false; }
