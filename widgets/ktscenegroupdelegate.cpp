#include "widgets/ktscenegroupdelegate.h"
