/*
 * Turns a sprite image into a push button's style sheet with the helpers shared with SSToolButton.
 */
#include "widgets/buttons/sspushbutton.h"

#include "widgets/buttons/sstoolbutton.h"

#include <QPixmap>

SSPushButton::SSPushButton(QWidget *parent)
    : QPushButton(parent)
{
}

void SSPushButton::setStateImage(const QString &image, int direction, int slice, int type, int start)
{
    const QPixmap sprite(image);
    // Must precede applyStateStyle, which puts this path into the rules.
    imagePath = image;
    applyStateStyle(spriteStateInsets(sprite.size(), direction, slice), type, start);
}

void SSPushButton::applyStateStyle(const QString &insets, int type, int start)
{
    const QString style = spriteStateStyle(QStringLiteral("QPushButton"), imagePath, insets, type, start, false);
    // A null style leaves the previous sheet in place.
    if (!style.isNull())
        setStyleSheet(style);
}
