#include "preview/previewvideo/previewvideo.h"

void PreviewVideo::openFisheye() {}
