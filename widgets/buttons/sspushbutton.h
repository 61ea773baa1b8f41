#pragma once

#include <QPushButton>

// Push button whose state pictures come from one sprite image (style types 0 to 6).
// Its own class name lets the style sheet take away the frame and padding that
// ordinary push buttons have.
class SSPushButton : public QPushButton
{
    Q_OBJECT

public:
    explicit SSPushButton(QWidget *parent = nullptr);

    void setStateImage(const QString &image, int direction, int slice, int type, int start);
    void applyStateStyle(const QString &insets, int type, int start);

    QString imagePath;
};
