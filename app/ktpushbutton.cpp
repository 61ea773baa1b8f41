/*
 * Shows one slice of a horizontal three-part picture according to how the mouse is using the
 * button. A state machine, set up by both constructors, writes the opacities o1, o2 and o3 as Qt
 * properties; their setters ask for a repaint, and paintEvent draws each slice with its opacity.
 * The picture path and slice size come from the constructor or from setImage, and until both are
 * usable only the button's label is painted.
 */
#include "app/ktpushbutton.h"

#include <QEventTransition>
#include <QPainter>
#include <QPixmap>
#include <QState>
#include <QStateMachine>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QSvgRenderer>

KtPushButton::KtPushButton(const QString &image, const QSize &sliceSize, QWidget *parent)
    : QPushButton(parent)
{
    setFlat(true);
    setStyleSheet(pictureStyle(sliceSize));
    m_image = image;
    m_sliceSize = sliceSize;
    setFixedSize(sliceSize);
    initStates();
    setCursor(Qt::PointingHandCursor);
}

// Leaves the button without picture or fixed size; paintEvent skips the picture until setImage
// supplies one.
KtPushButton::KtPushButton(QWidget *parent)
    : QPushButton(parent)
{
    setFlat(true);
    setStyleSheet(pictureStyle(QSize()));
    initStates();
}

QString KtPushButton::pictureStyle(const QSize &sliceSize)
{
    // Transparent behind the picture. The skin's push-button box (padding,
    // border, minimum height) would otherwise grow the button past its slice
    // and stretch the picture, so the button states its own box: none, and
    // the slice as its minimum size.
    QString style = QStringLiteral("background-color: rgba(255, 255, 255, 0); border: none; padding: 0px;");
    // A default QSize is invalid, so a button made without a picture gets no minimum size here;
    // setImage later replaces the whole style sheet.
    if (sliceSize.isValid())
        style += QStringLiteral(" min-width: %1px; min-height: %2px;")
                     .arg(sliceSize.width())
                     .arg(sliceSize.height());
    return style;
}

void KtPushButton::setImage(const QString &image, const QSize &sliceSize, const QString &toolTip)
{
    setStyleSheet(pictureStyle(sliceSize));
    setFixedSize(sliceSize);
    m_image = image;
    m_sliceSize = sliceSize;
    // An empty tool tip means "keep the present one", so this call cannot clear it.
    if (!toolTip.isEmpty())
        setToolTip(toolTip);
    update();
}

void KtPushButton::setO1(double value)
{
    m_o1 = value;
    update();
}

void KtPushButton::setO2(double value)
{
    m_o2 = value;
    update();
}

void KtPushButton::setO3(double value)
{
    m_o3 = value;
    update();
}

void KtPushButton::onAnimationChanged(const QVariant &)
{
    update();
}

// Builds the machine as a child of the button, which therefore owns it. Every state assigns all
// three opacities, because a value left out would stay as the previous state set it. No animations
// are attached to the transitions, so the values jump between 0 and 1.
void KtPushButton::initStates()
{
    // QStateMachine enters its first state only once the event loop runs; these values make the
    // normal slice visible before that.
    m_o1 = 1;
    m_o2 = 0;
    m_o3 = 0;
    auto *machine = new QStateMachine(this);
    auto *normal = new QState(machine);
    normal->assignProperty(this, "o1", 1.0);
    normal->assignProperty(this, "o2", 0.0);
    normal->assignProperty(this, "o3", 0.0);
    auto *hover = new QState(machine);
    hover->assignProperty(this, "o1", 0.0);
    hover->assignProperty(this, "o2", 1.0);
    hover->assignProperty(this, "o3", 0.0);
    auto *pressed = new QState(machine);
    pressed->assignProperty(this, "o1", 0.0);
    pressed->assignProperty(this, "o2", 0.0);
    pressed->assignProperty(this, "o3", 1.0);

    // The transition watches events sent to this button and fires only while its source state is
    // active.
    auto addTransition = [this](QState *from, QEvent::Type type, QState *to) {
        auto *transition = new QEventTransition(this, type);
        transition->setTargetState(to);
        from->addTransition(transition);
    };
    addTransition(normal, QEvent::Enter, hover);
    addTransition(hover, QEvent::Leave, normal);
    addTransition(hover, QEvent::MouseButtonPress, pressed);
    addTransition(pressed, QEvent::MouseButtonRelease, hover);

    machine->setInitialState(normal);
    machine->start();
}

void KtPushButton::paintEvent(QPaintEvent *)
{
    // The size check also protects the divisions below from a zero slice width or height.
    if (!m_image.isEmpty() && m_sliceSize.width() > 0 && m_sliceSize.height() > 0) {
        // This painter must end with the block, before the style painter opens on the same widget,
        // since Qt allows one active painter per device.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const double opacities[3] = {m_o1, m_o2, m_o3};
        const double sx = double(width()) / m_sliceSize.width();
        const double sy = double(height()) / m_sliceSize.height();
        if (m_image.endsWith(QLatin1String(".svg"))) {
            QSvgRenderer renderer(m_image);
            const QSizeF whole = renderer.defaultSize();
            for (int i = 0; i < 3; ++i) {
                if (opacities[i] <= 0)
                    continue;
                painter.save();
                painter.setOpacity(opacities[i]);
                painter.setClipRect(rect());
                // The whole strip is drawn, shifted left by i button widths, so that slice i lands
                // on the button. With 16 x 16 slices on a 16 x 16 button, the hover slice (i = 1)
                // starts at x = -16, and the clip limits drawing to the button.
                renderer.render(&painter, QRectF(-i * m_sliceSize.width() * sx, 0,
                                                 whole.width() * sx, whole.height() * sy));
                painter.restore();
            }
        } else {
            const QPixmap picture(m_image);
            for (int i = 0; i < 3; ++i) {
                painter.setOpacity(opacities[i]);
                // Here the slice is cut out in picture pixels and drawPixmap scales it to the
                // button: with 16 pixel slices, the pressed one starts at x = 32.
                const QRect slice(i * m_sliceSize.width(), 0, m_sliceSize.width(),
                                  m_sliceSize.height());
                painter.drawPixmap(rect(), picture, slice);
            }
        }
    }
    // The ordinary push-button painting (text, focus) on top; the flat,
    // transparent style keeps the bevel away.
    QStylePainter stylePainter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.features |= QStyleOptionButton::Flat;
    stylePainter.drawControl(QStyle::CE_PushButtonLabel, option);
}
