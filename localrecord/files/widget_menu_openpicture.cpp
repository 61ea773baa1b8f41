#include "localrecord/files/widget_menu_openpicture.h"

#include <QLabel>
#include <QVBoxLayout>

Widget_Menu_OpenPicture::Widget_Menu_OpenPicture(QWidget *parent)
    : QWidget(parent)
    , m_view(new QLabel(this))
{
    setObjectName(QStringLiteral("Widget_Menu_OpenPicture"));
    m_view->setAlignment(Qt::AlignCenter);
    m_view->setMinimumSize(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

bool Widget_Menu_OpenPicture::showPicture(const QString &path)
{
    QPixmap picture(path);
    if (picture.isNull())
        return false;
    if (!m_files.contains(path))
        m_files.append(path);
    m_current = path;
    m_picture = picture;
    fitPicture();
    return true;
}

void Widget_Menu_OpenPicture::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitPicture();
}

void Widget_Menu_OpenPicture::fitPicture()
{
    if (!m_picture.isNull())
        m_view->setPixmap(m_picture.scaled(m_view->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
