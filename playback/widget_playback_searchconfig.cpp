#include "playback/widget_playback_searchconfig.h"

Widget_Playback_SearchConfig::Widget_Playback_SearchConfig(QWidget *parent)
    : QFrame(parent)
{
}

Widget_Playback_SearchConfig::~Widget_Playback_SearchConfig() = default;
