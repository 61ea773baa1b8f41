/*
 * Lets one sprite image supply the pictures for a button's states. spriteStateInsets turns the
 * sprite's size into one set of border-image insets per slice, and spriteStateStyle pairs those
 * sets with the states of a style type. setStateImage runs both in that order and stores the path
 * in between, because applyStateStyle reads it from the member.
 */
#include "widgets/buttons/sstoolbutton.h"

#include <QPixmap>
#include <QSize>
#include <QStringList>
#include <QVector>

QString spriteStateInsets(const QSize &imageSize, int direction, int slice)
{
    const int w = imageSize.width();
    const int h = imageSize.height();
    const bool known = direction >= 1 && direction <= 4 && slice > 0;
    if (!known)
        return QStringLiteral("0 0 0 0");

    // Whole slices only: leftover pixels form no state. A 64 x 16 sprite with direction 3 and
    // slice 16 has four, the second being "0 32 0 16"; direction 4 makes it "0 16 0 32". An image
    // that failed to load measures 0 x 0, which gives no states and an empty string.
    const int count = (direction <= 2 ? h : w) / slice;
    QStringList states;
    for (int i = 0; i < count; ++i) {
        int top = 0, right = 0, bottom = 0, left = 0;
        switch (direction) {
        case 1: top = slice * i; bottom = h - slice * (i + 1); break;
        case 2: top = h - slice * (i + 1); bottom = slice * i; break;
        case 3: right = w - slice * (i + 1); left = slice * i; break;
        case 4: right = slice * i; left = w - slice * (i + 1); break;
        }
        states << QStringLiteral("%1 %2 %3 %4").arg(top).arg(right).arg(bottom).arg(left);
    }
    return states.join(QLatin1Char(':'));
}

QString spriteStateStyle(const QString &selector, const QString &image, const QString &insets,
                         int type, int start, bool withCheckStates)
{
    enum Rule { Normal, Hover, Pressed, Checked, Unchecked, Disabled };
    struct Step {
        Rule rule;
        int offset;
    };
    // Offsets count from start, and the order matters because a later rule of equal weight wins.
    // In type 7 Unchecked therefore precedes Hover, or it would hide the hover picture, and
    // Disabled comes last.
    QVector<Step> steps;
    switch (type) {
    case 0: steps = {{Normal, 0}}; break;
    case 1: steps = {{Hover, 0}}; break;
    case 2: steps = {{Pressed, 0}}; break;
    case 3: steps = {{Normal, 0}, {Hover, 1}}; break;
    case 4: steps = {{Normal, 0}, {Hover, 1}, {Pressed, 2}}; break;
    case 5: steps = {{Normal, 0}, {Hover, 1}, {Disabled, 2}}; break;
    case 6: steps = {{Normal, 0}, {Hover, 1}, {Pressed, 2}, {Disabled, 3}}; break;
    case 7:
        steps = {{Normal, 0}, {Unchecked, 0}, {Hover, 1}, {Pressed, 2}, {Checked, 2}, {Disabled, 3}};
        break;
    case 8: steps = {{Normal, 0}, {Disabled, 1}}; break;
    case 10: steps = {{Normal, 2}, {Disabled, 3}}; break;
    default: return QString();
    }
    if (type >= 7 && !withCheckStates)
        return QString();

    const QStringList sections = insets.split(QLatin1Char(':'));
    QString style;
    for (const Step &step : qAsConst(steps)) {
        const int index = start + step.offset;
        // An index past the end still yields a rule, but without insets: with four sections, start
        // 2 and type 6, Normal and Hover take sections 2 and 3, Pressed and Disabled none.
        const QString section = index >= 0 && index < sections.size() ? sections.at(index) : QString();
        QString rule;
        switch (step.rule) {
        case Normal: rule = QStringLiteral("%1{border-image:url(%2) %3;}"); break;
        case Hover: rule = QStringLiteral("%1:hover{border-image:url(%2) %3;}"); break;
        case Pressed:
            rule = QStringLiteral("%1:pressed{border-image:url(%2) %3; padding: 1px; margin: 1px;}");
            break;
        case Checked: rule = QStringLiteral("%1:checked{border-image:url(%2) %3;}"); break;
        case Unchecked: rule = QStringLiteral("%1:unchecked{border-image:url(%2) %3;}"); break;
        case Disabled: rule = QStringLiteral("%1:disabled{border-image:url(%2) %3;}"); break;
        }
        // The three-argument form substitutes in one pass, so a "%1" inside the image path is not
        // replaced again.
        style += rule.arg(selector, image, section);
    }
    return style;
}

SSToolButton::SSToolButton(QWidget *parent, bool flag)
    : QToolButton(parent)
{
    Q_UNUSED(flag)
}

void SSToolButton::setStateImage(const QString &image, int direction, int slice, int type, int start)
{
    const QPixmap sprite(image);
    m_imagePath = image;
    applyStateStyle(spriteStateInsets(sprite.size(), direction, slice), type, start);
}

void SSToolButton::applyStateStyle(const QString &insets, int type, int start)
{
    const QString style = spriteStateStyle(QStringLiteral("QToolButton"), m_imagePath, insets, type, start, true);
    // Null means the type has no style, and the button keeps its current sheet.
    if (!style.isNull())
        setStyleSheet(style);
}
