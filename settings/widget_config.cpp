#include "settings/widget_config.h"

Widget_Config::Widget_Config(QWidget *parent)
    : QWidget(parent)
{
}
