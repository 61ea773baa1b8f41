#pragma once

// The ONVIF library: start and end. The program calls KTOnvifInit before any
// device object exists and KTOnvifRelease once at exit; 0 is success.

#include <cstdint>

#if defined(_WIN32)
#  define ZUZIREDI_API
#else
#  define ZUZIREDI_API __attribute__((visibility("default")))
#endif

extern "C" {

ZUZIREDI_API int32_t KTOnvifInit(void);
ZUZIREDI_API int32_t KTOnvifRelease(void);

} // extern "C"
