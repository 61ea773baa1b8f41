#include "app/firmwarenotice.h"

namespace {
const int kLatestHttpTextId = 569;
const int kLatestFtpTextId = 549;
} // namespace

FirmwareNoticeStep firmwareHttpAnswerStep(bool pending, bool openAtOnce, const QString &oldVersion,
                                          const QString &newVersion)
{
    FirmwareNoticeStep step;
    const bool same = oldVersion == newVersion;
    if (pending) {
        if (same) {
            step.picture = FirmwareNoticeStep::PlainPicture;
            return step;
        }
        step.storeNotice = true;
        step.picture = FirmwareNoticeStep::PendingPicture;
        if (!openAtOnce)
            return step;
    } else {
        step.picture = FirmwareNoticeStep::PlainPicture;
    }
    step.openDialog = true;
    step.dialogMode = 0;
    step.latestTextId = same ? kLatestHttpTextId : 0;
    return step;
}

FirmwareNoticeStep firmwareFtpAnswerStep(bool pending, bool openAtOnce, int reasonCode)
{
    FirmwareNoticeStep step;
    if (reasonCode != 0 && reasonCode != -1) {
        if (pending) {
            step.storeNotice = true;
            step.picture = FirmwareNoticeStep::PendingPicture;
            if (!openAtOnce)
                return step;
        } else {
            step.picture = FirmwareNoticeStep::PlainPicture;
        }
        step.openDialog = true;
        step.dialogMode = 1;
        return step;
    }
    if (!pending) {
        step.openDialog = true;
        step.dialogMode = 0;
        step.latestTextId = kLatestFtpTextId;
    }
    return step;
}
