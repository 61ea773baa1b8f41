#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

class QGridLayout;
class QPushButton;

// Asks where a face picture comes from: a local image file or a picture the
// device captured. The caller runs it in a Dialog_Base, and after result 1
// reads choice and opens its own file dialog or device picture picker.
class AddOptionDialog : public Widget_DialogBase
{
    Q_OBJECT

public:
    enum Choice { NoChoice = -1, LocalImage = 0, CapturedImage = 1 };

    explicit AddOptionDialog(QWidget *parent = nullptr);

    // -1 until a button is pressed, 0 local image, 1 captured image.
    int choice = NoChoice;

    QPushButton *localButton() const { return m_pBtnLocal; }
    QPushButton *captureButton() const { return m_pBtnCaptrue; }

private:
    void choose(int which);

    QGridLayout *gridLayout = nullptr;
    QPushButton *m_pBtnLocal = nullptr;
    QPushButton *m_pBtnCaptrue = nullptr;
};
