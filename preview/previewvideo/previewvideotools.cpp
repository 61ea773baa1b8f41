#include "preview/previewvideo/previewvideo.h"

void PreviewVideo::openOrCloseTalk() {}
void PreviewVideo::capture() {}
void PreviewVideo::toggleManualRecord() {}
void PreviewVideo::addTag() {}
void PreviewVideo::toggleDigitalZoom() {}
void PreviewVideo::setVideoScale(int) {}
void PreviewVideo::openChannelSettings() {}
void PreviewVideo::SetDevCurTimeForRecord(int, QJsonObject, int, qlonglong) {}
void PreviewVideo::ParsePreviewTimeRes(int, QJsonObject, int, qlonglong) {}
