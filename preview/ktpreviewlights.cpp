#include "preview/ktpreview.h"

void KTPreview::OnLightOrBuzzerBtnClick() {}
void KTPreview::OnUpdateFloodLightBtnStaus(QJsonObject) {}
void KTPreview::setLightValueResp(int) {}
void KTPreview::setLightResp(bool) {}
void KTPreview::setAudioAlarmValueResp(int) {}
void KTPreview::setAudioAlarmResp(bool) {}
void KTPreview::onBtnRBLightClicked() {}
void KTPreview::analysisHttpAlaram(QJsonObject) {}
void KTPreview::onFloodlightGetReply(QJsonObject, int) {}
bool KTPreview::lightParamEvent(QEvent *) { return false; }
