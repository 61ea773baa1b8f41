#pragma once

#include <QToolButton>

class QSize;

// Cuts a sprite (the pictures of a button's states side by side, each a slice
// of equal size) into the "top right bottom left" insets of each state,
// joined with ':'. Directions: 1 vertical from the top, 2 vertical from the
// bottom, 3 horizontal from the left, 4 horizontal from the right; any other
// direction, or a slice that is not positive, gives one state "0 0 0 0".
QString spriteStateInsets(const QSize &imageSize, int direction, int slice);

// The border-image style sheet of a sprite button: one rule per state of the
// style type, each taking section start+k of the insets. selector is the
// button class ("QToolButton", "QPushButton"); withCheckStates allows the
// types that use the checked and unchecked states (7, 8 and 10). A null
// string means the type sets no style.
QString spriteStateStyle(const QString &selector, const QString &image, const QString &insets,
                         int type, int start, bool withCheckStates);

// Tool button whose state pictures come from one sprite image.
class SSToolButton : public QToolButton
{
    Q_OBJECT

public:
    explicit SSToolButton(QWidget *parent = nullptr, bool flag = false);

    // Loads the sprite and sets the per-state style sheet; callers pass the
    // image through skinImagePath.
    void setStateImage(const QString &image, int direction, int slice, int type, int start);
    void applyStateStyle(const QString &insets, int type, int start);

    QString stateImage() const { return m_imagePath; }

private:
    QString m_imagePath;
};
