#include <zuziredi.h>

extern "C" {

int32_t KTOnvifInit(void)
{
    return 0;
}

int32_t KTOnvifRelease(void)
{
    return 0;
}

} // extern "C"
