// fuzz-sources: sdk/maker/face_snapshot_report.cpp sdk/civil_time.cpp sdk/wrapper_json.cpp sdk/sdklogging.cpp
// fuzz-modules: Qt5Core jsoncpp libcrypto
//
// The face report callback over anything a device may push: the first two
// bytes are the report head (kind, version), the rest the report. Whatever
// comes, the parsed pictures lie inside the report, a report holds at most
// the bounded number of items, and every text handed on stays within its
// bound and is whole JSON text.
#include "sdk/maker/face_snapshot_report.h"

#include <QLoggingCategory>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

struct Span
{
    const uint8_t *begin;
    const uint8_t *end;
};

void check(bool holds)
{
    if (!holds)
        std::abort();
}

void checkInside(const SnapBytes &bytes, const Span &report)
{
    if (bytes.empty())
        return;
    check(bytes.data >= report.begin && bytes.data <= report.end
          && bytes.size <= std::size_t(report.end - bytes.data));
}

// context: the report head's kind.
void onText(const uint8_t *data, int32_t length, const char *head, void *context)
{
    check(data && length > 0 && head && std::strstr(head, "\"report type\"") != nullptr);
    if (*static_cast<const uint8_t *>(context) == facesnapshot::SnapshotReport)
        check(std::size_t(length) <= facesnapshot::kMaxReportTextBytes && data[0] == '{'
              && data[length - 1] == '}');
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The dropped reports' warnings would drown the fuzzer's own output.
    QLoggingCategory::setFilterRules(QStringLiteral("zelvo.sdk.warning=false"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t head[2] = {uint8_t(data[0] % 8), data[1]};
    const uint8_t *report = data + 2;
    const std::size_t length = size - 2;

    facesnapshot::SnapshotLists lists;
    if (facesnapshot::parseSnapshotReport(report, length, &lists)) {
        const Span span{report, report + length};
        check(lists.faces.size() + lists.objects.size() <= facesnapshot::kMaxReportItems);
        for (const auto *list : {&lists.faces, &lists.objects}) {
            for (const auto &entry : *list) {
                checkInside(entry->firstPicture, span);
                checkInside(entry->secondPicture, span);
                checkInside(entry->objectPicture, span);
                checkInside(entry->thirdPicture, span);
                checkInside(entry->feature, span);
                check(entry->feature.size % 4 == 0);
            }
        }
        checkInside(lists.background, span);
    }
    // A copy of its own, so that reading past the report is caught.
    uint8_t *copy = static_cast<uint8_t *>(std::malloc(length ? length : 1));
    if (length)
        std::memcpy(copy, report, length);
    facesnapshot::handleReport(copy, uint32_t(length), head, &onText, const_cast<uint8_t *>(&head[0]));
    std::free(copy);
    return 0;
}
