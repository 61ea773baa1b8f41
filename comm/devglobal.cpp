#include "comm/devglobal.h"

#include "sdk/wrapper_api.h"

int devInitSdk(const char *json)
{
    return wrapperInit(json);
}
