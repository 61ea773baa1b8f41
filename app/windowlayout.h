#pragma once

#include "preview/grid/mainviewstatus.h"

#include <QList>
#include <QRect>

#include <functional>

class QSettings;

// One live view page of a saved window.
struct ViewLayout
{
    bool isCurView = false;
    // 1 = live view, the only kind written.
    int viewType = 1;
    // Position of the page in the list of open pages.
    int order = 0;
    QList<MainViewStatus> mainview_status;
    QList<int> emapIDIndex;
};

// One top-level window (the main window or a floating one) that held a live view.
struct WindowLayout
{
    QRect windowGeometry;
    bool isFullScreen = false;
    bool isCurWindow = false;
    bool isMainWindow = false;
    int maxTabIndex = 0;
    QList<ViewLayout> view_status;
};

// The window layout file: the user's "statusConfig" INI file beside the
// settings file. Saving replaces the whole file.
void saveWindowLayout(const QList<WindowLayout> &windows);
QList<WindowLayout> restoreWindowLayout();

// The same on a given settings object (the arrays "window_status",
// "view_status", "mainview_status", "stream_status" and "Emap_status").
void saveWindowLayout(QSettings &settings, const QList<WindowLayout> &windows);
QList<WindowLayout> restoreWindowLayout(QSettings &settings);

// Drops the cells whose channel the predicate does not allow (a channel that no
// longer exists, or one the user may not watch).
void keepViewableCells(MainViewStatus &view, const std::function<bool(qint64 channelId)> &viewable);
