/*
 * Keeps one checked flag and draws the picture that belongs to it. A press flips the flag and
 * always signals, while setChecked signals on request, so code that mirrors a stored value can
 * avoid a feedback loop.
 */
#include "widgets/buttons/ktswitchcontrol.h"

#include <QPainter>
#include <QPixmap>

KTSwitchControl::KTSwitchControl(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(50, 25);
}

void KTSwitchControl::setChecked(bool checked, bool notify)
{
    if (checked == m_checked)
        return;
    m_checked = checked;
    if (notify)
        emit checkedChanged(checked);
    update();
}

void KTSwitchControl::setImages(const QString &offImage, const QString &onImage)
{
    m_offImage = offImage;
    m_onImage = onImage;
    update();
}

void KTSwitchControl::mousePressEvent(QMouseEvent *)
{
    m_checked = !m_checked;
    update();
    emit checkedChanged(m_checked);
}

void KTSwitchControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Loaded from its path at each paint; an empty path gives a null pixmap, which draws nothing.
    const QPixmap picture(m_checked ? m_onImage : m_offImage);
    const QPoint centre = rect().center();
    painter.drawPixmap(centre.x() - picture.width() / 2, centre.y() - picture.height() / 2, picture);
}
