/*
 * Assembles a radio indicator's style sheet from picture paths and applies it to a widget.
 */
#include "widgets/buttons/ssradiobutton.h"

SSRadioButton::SSRadioButton(QWidget *parent)
    : QRadioButton(parent)
{
}

QString radioIndicatorStyleSheet(const QString &uncheckedPicture, const QString &hoverPicture,
                                 const QString &onPicture, const QString &disabledPicture, int size)
{
    // Among rules of equal weight the later one wins, so the order decides overlapping states: a
    // checked button under the cursor keeps the on-picture, and a disabled one shows the disabled
    // picture even when checked.
    QString style;
    if (size != 0)
        style += QStringLiteral("QRadioButton::indicator { width: %1px;height: %2px; }").arg(size).arg(size);
    if (!uncheckedPicture.isEmpty())
        style += QStringLiteral("QRadioButton::indicator:unchecked{image: url(%1);}").arg(uncheckedPicture);
    if (!hoverPicture.isEmpty())
        style += QStringLiteral("QRadioButton::indicator:hover{image: url(%1);}").arg(hoverPicture);
    if (!onPicture.isEmpty()) {
        // The on-picture already appears while the mouse button is down, before the state changes.
        style += QStringLiteral("QRadioButton::indicator:pressed{image: url(%1);padding: 1px; margin: 1px;}")
                     .arg(onPicture);
        style += QStringLiteral("QRadioButton::indicator:checked{image: url(%1);}").arg(onPicture);
    } else {
        style += QStringLiteral("QRadioButton::indicator:pressed{padding: 1px; margin: 1px;}");
    }
    if (!disabledPicture.isEmpty())
        style += QStringLiteral("QRadioButton::indicator:disabled{image: url(%1);}").arg(disabledPicture);
    return style;
}

void setRadioIndicatorStyle(QWidget *button, const QString &uncheckedPicture, const QString &hoverPicture,
                            const QString &onPicture, const QString &disabledPicture, int size)
{
    if (button == nullptr)
        return;
    // This replaces the widget's whole sheet, so earlier rules of its own are lost.
    button->setStyleSheet(
        radioIndicatorStyleSheet(uncheckedPicture, hoverPicture, onPicture, disabledPicture, size));
}
