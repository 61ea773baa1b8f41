#include "params/ioalarmmanage.h"

IOAlarmManage::IOAlarmManage() = default;

IOAlarmManage::~IOAlarmManage() = default;
