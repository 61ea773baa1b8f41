#include "preview/previewvideo/previewvideo.h"

void PreviewVideo::queryLensState(KTPreview *) {}
void PreviewVideo::stopLensQuery() {}
void PreviewVideo::setLensParams(const QString &) {}
void PreviewVideo::setLensModes(KTPreview *, int, int, int) {}
