// gSOAP's runtime looks up the global namespaces[] table; the generated map
// defines it and must be compiled exactly once.
#include "soapH.h"
#include "Device.nsmap"
