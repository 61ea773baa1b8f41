#pragma once

#include <QString>

// What the title bar does with a device's answer about new firmware: which
// picture the upgrade button shows, whether the answer is kept as the waiting
// notice and whether the notice dialog opens now.
struct FirmwareNoticeStep
{
    enum Picture { KeepPicture, PlainPicture, PendingPicture };

    Picture picture = KeepPicture;
    bool storeNotice = false;
    bool openDialog = false;
    int dialogMode = 0;
    // The dialog shows the latest-version page with this text id, else the
    // new-version page.
    int latestTextId = 0;
};

// An answer through the HTTP upgrade information.
FirmwareNoticeStep firmwareHttpAnswerStep(bool pending, bool openAtOnce, const QString &oldVersion,
                                          const QString &newVersion);

// An answer through the FTP upgrade information, given its reason code.
FirmwareNoticeStep firmwareFtpAnswerStep(bool pending, bool openAtOnce, int reasonCode);
