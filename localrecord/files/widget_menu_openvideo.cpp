#include "localrecord/files/widget_menu_openvideo.h"

Widget_Menu_OpenVideo::Widget_Menu_OpenVideo(QWidget *parent, QObject *)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_Menu_OpenVideo"));
}

void Widget_Menu_OpenVideo::addFile(const QString &path)
{
    if (!m_files.contains(path))
        m_files.append(path);
}

void Widget_Menu_OpenVideo::closeRsp()
{
}
