#include "preview/ktpreview.h"

void KTPreview::recHttpResp(int index, QJsonObject reply, int result)
{
    if (index == 123)
        onFloodlightGetReply(reply, result);
}
bool KTPreview::lensParamEvent(QEvent *) { return false; }
