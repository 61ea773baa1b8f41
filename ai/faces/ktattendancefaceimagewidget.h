#pragma once

#include "ai/faces/facetile.h"

// The small tile of the compare strip: a title bar with a sequence number and
// a check box, the picture and a bottom bar, painted by FaceTile. Kinds as
// KTFaceImageWidget's (0 to 5). A press inverts the check box except on kinds
// 1 and 4; a picture that is not on the device yet ("upload" false, kind 0
// only) gets a red title bar.
class ktAttendanceFaceImageWidget : public FaceTile
{
    Q_OBJECT

public:
    ktAttendanceFaceImageWidget(const QByteArray &picture, int kind, QWidget *parent = nullptr);

    void setTimeText(const QString &text);
    QString timeText() const { return shownTitleText(); }

    void setUploaded(bool uploaded);

protected:
    void leftPressed() override;
};
