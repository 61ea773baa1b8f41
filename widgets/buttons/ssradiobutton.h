#pragma once

#include <QRadioButton>

// A radio button whose indicator is drawn from pictures of the skin; the
// pictures are set with setRadioIndicatorStyle. Adds no behaviour of its own.
class SSRadioButton : public QRadioButton
{
    Q_OBJECT

public:
    explicit SSRadioButton(QWidget *parent = nullptr);
};

// The indicator's style sheet from one picture per state, in this order:
// the size (when not 0), unchecked, hover, pressed and checked from the
// on-picture (or a pressed rule with padding only, without one), disabled.
// An empty picture adds no rule of its own.
QString radioIndicatorStyleSheet(const QString &uncheckedPicture, const QString &hoverPicture,
                                 const QString &onPicture, const QString &disabledPicture, int size);

// Sets that style sheet on the button in one call.
void setRadioIndicatorStyle(QWidget *button, const QString &uncheckedPicture, const QString &hoverPicture,
                            const QString &onPicture, const QString &disabledPicture, int size);
