#include "onvifstream.h"

#include <zuziredi.h>

namespace zuziredi {

struct RtspStream::Private
{
    RtspStreamSettings settings;
    FrameCallback frames;
    StatusCallback status;
};

RtspStream::RtspStream(RtspStreamSettings settings, FrameCallback frames, StatusCallback status)
    : d(new Private{std::move(settings), std::move(frames), std::move(status)})
{
}

RtspStream::~RtspStream()
{
    stop();
}

void RtspStream::start()
{
    if (d->status)
        d->status(KTONVIF_PREVIEW_OPEN_FAILED);
}

void RtspStream::stop()
{
}

} // namespace zuziredi
