#pragma once

// What the encoder pages read of a device's information besides what every
// page reads (ParamConnection): the page-control word, whose bit 4 selects the
// mobile stream's area records, and the video format byte ("TvSystem"). A
// connection that offers them implements this next to ParamConnection; one
// that does not reads as 0 for both.

#include <cstdint>

class EncodeDeviceInfo
{
public:
    virtual ~EncodeDeviceInfo() = default;

    virtual uint32_t PageControl() = 0;
    virtual uint8_t VideoFormat() = 0;
};
