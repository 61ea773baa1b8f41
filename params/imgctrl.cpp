#include "params/imgctrl.h"

ImgCtrl::ImgCtrl() = default;

ImgCtrl::~ImgCtrl() = default;
