#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

#include <QPixmap>

class QLabel;
class QPushButton;

// The content of the dialog that shows a part cut out of a playback window's
// video and asks whether to keep it: Save ends the dialog with 0, Exit with
// -1. Naming and writing the file are the window's.
class KtPlayBackScreenShotPic : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit KtPlayBackScreenShotPic(QWidget *parent = nullptr);
    ~KtPlayBackScreenShotPic() override;

    // Shows picture stretched over the label as it is now sized (aspect
    // ratio ignored, fast scaling); the caller keeps the picture itself.
    void setPicture(const QPixmap &picture);

private:
    QLabel *m_pshotimage = nullptr;
    QPushButton *m_btnSave = nullptr;
    QPushButton *m_btnExit = nullptr;
};
