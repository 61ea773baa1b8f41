#include "params/promanage.h"

ProManage::ProManage() = default;

ProManage::~ProManage() = default;
