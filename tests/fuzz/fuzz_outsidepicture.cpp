// fuzz-sources: core/outsidepicture.cpp core/languagetable.cpp
// fuzz-modules: Qt5Core Qt5Gui
//
// The outside pictures' decoder on any bytes: it reads the header, refuses
// what is beyond its bounds and decodes the rest, whole or at a size shown.
// Small bounds keep each run short; what holds for them holds for the real
// ones. Every picture it gives back is within the bounds.
#include "core/outsidepicture.h"

#include <QCoreApplication>
#include <QImage>

#include <cstdint>
#include <cstdlib>

namespace {

const OutsidePicture::Limits kFuzzLimits{256 * 1024, 512 * 512};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The JPEG decoder is a plugin, found through the application's paths.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    QSize declared;
    const OutsidePicture::Verdict inspected = OutsidePicture::inspect(bytes, kFuzzLimits, &declared);
    OutsidePicture::Verdict verdict = OutsidePicture::Verdict::Fits;
    const QImage whole = OutsidePicture::decode(bytes, kFuzzLimits, QSize(), &verdict);
    if (!whole.isNull()) {
        if (inspected != OutsidePicture::Verdict::Fits || verdict != OutsidePicture::Verdict::Fits
            || qint64(whole.width()) * whole.height() > kFuzzLimits.maxPixels)
            std::abort();
    }
    const QImage shown = OutsidePicture::decode(bytes, kFuzzLimits, QSize(32, 32));
    if (!shown.isNull() && qint64(shown.width()) * shown.height() > kFuzzLimits.maxPixels)
        std::abort();
    OutsidePicture::decodeBase64(bytes, kFuzzLimits, QSize(16, 16));
    return 0;
}
