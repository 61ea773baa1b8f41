#include "playback/widget_playback.h"

#include "playback/recsearchcontext.h"
#include "playback/widget_playback_timectrl.h"

#include <QColor>
#include <QEvent>

bool Widget_Playback::startRecordSearch(ktChannelData *, int, bool)
{
    return false;
}

void Widget_Playback::startSearchWait()
{
}

void Widget_Playback::finishSearch()
{
}

bool Widget_Playback::clampToSearchDay(RecordFileInfo &) const
{
    return false;
}

QColor Widget_Playback::recordTypeColour(unsigned)
{
    return QColor(0xFF00FF00);
}

QList<ktChannelData *> Widget_Playback::checkedLoginChannels() const
{
    return {};
}

void Widget_Playback::onChannelCheckBoxClicked(QAbstractButton *)
{
}

void Widget_Playback::setSearchTimeout(int)
{
}

void Widget_Playback::searchRecFilesByDay()
{
}

void Widget_Playback::searchRecFilesByMonth(ktChannelData *)
{
}

void Widget_Playback::searchCalendarRecFilesByMonth()
{
}

void Widget_Playback::searchResponseByDrag(ktChannelData *, QWidget *, bool)
{
}

void Widget_Playback::searchResponseByDrag(ktChannelData *ch, QWidget *target)
{
    searchResponseByDrag(ch, target, false);
}

void Widget_Playback::searchTimeOut()
{
}

void Widget_Playback::FilterOrg()
{
}

void Widget_Playback::customEvent(QEvent *event)
{
    QFrame::customEvent(event);
}
