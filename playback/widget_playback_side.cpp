#include "playback/widget_playback.h"

#include <QModelIndex>

void Widget_Playback::buildSidePanel()
{
}

void Widget_Playback::buildChannelCheckBoxes()
{
}

void Widget_Playback::onTreeViewDoubleClicked(const QModelIndex &)
{
}

void Widget_Playback::onImageDoubleClicked(const QModelIndex &)
{
}

void Widget_Playback::onTagDoubleClicked(const QModelIndex &)
{
}

void Widget_Playback::openSearchConfig()
{
}

void Widget_Playback::OnBtnShowOrHide()
{
}
