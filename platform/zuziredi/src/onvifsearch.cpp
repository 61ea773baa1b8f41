#include <zuziredi.h>

extern "C" {

uint64_t KTOnvifSearchDevStart(const onvif_search_start *start)
{
    (void)start;
    return 0;
}

int32_t KTOnvifSearchDevStop(uint64_t *handle)
{
    if (handle)
        *handle = 0;
    return 0;
}

} // extern "C"
