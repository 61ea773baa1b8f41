// fuzz-sources: services/boundedxmlreader.cpp alarms/logimportfile.cpp devices/devicelistreader.cpp
// fuzz-modules: Qt5Core
// The readers of the two import files, on any bytes: within their bounds,
// nothing read from a refused file is kept, and no row or element is made
// beyond the format's limits.
#include "alarms/logimportfile.h"
#include "devices/devicelistreader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const LogImportFile::Result logs = LogImportFile::readData(bytes);
    if (logs.refusal != XmlRefusal::None && !logs.rows.isEmpty())
        std::abort();
    if (logs.rows.size() > LogImportFile::MaxRows)
        std::abort();
    for (const LogImportRow &row : logs.rows) {
        if (row.content.size() > LogImportFile::MaxFieldLength || row.type.size() > LogImportFile::MaxFieldLength)
            std::abort();
    }
    const DeviceListReader::Result list = DeviceListReader::readData(bytes);
    if (list.refusal != XmlRefusal::None && !list.elements.isEmpty())
        std::abort();
    if (list.elements.size() > DeviceListReader::MaxElements)
        std::abort();
    for (const DeviceListReader::Element &element : list.elements) {
        if (element.values.size() != DeviceListReader::attributeNames(element.tag).size())
            std::abort();
        for (const QString &value : element.values) {
            if (value.size() > DeviceListReader::MaxValueLength)
                std::abort();
        }
    }
    return 0;
}
