#include "params/ftpplan.h"

FtpPlan::FtpPlan() = default;

FtpPlan::~FtpPlan() = default;
