#include "localrecord/files/widget_filemanagement.h"

Widget_FileManagement::Widget_FileManagement(QWidget *parent)
    : QFrame(parent)
{
}
