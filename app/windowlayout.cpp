#include "app/windowlayout.h"

#include "storage/localconfig.h"

#include <QSettings>

namespace {

QSettings *openWindowLayoutFile()
{
    return new QSettings(QSettings::IniFormat, QSettings::UserScope, getCompanyName(), getStatusConfigName());
}

void writeMainViewStatus(QSettings &settings, const MainViewStatus &view)
{
    settings.setValue(QStringLiteral("isFullScreen"), view.isFullScreen);
    settings.setValue(QStringLiteral("screenIndex"), view.screenIndex);
    settings.setValue(QStringLiteral("screenBeginIndex"), view.screenBeginIndex);
    settings.setValue(QStringLiteral("isScreenEnlarge"), view.isScreenEnlarge);
    settings.setValue(QStringLiteral("autoSwitchInterval"), view.autoSwitchInterval);
    settings.setValue(QStringLiteral("autoSwitchIndependent"), view.autoSwitchIndependent);
    settings.setValue(QStringLiteral("autoSwitchIsOn"), view.autoSwitchIsOn);
    settings.beginWriteArray(QStringLiteral("stream_status"), view.stream_status.size());
    for (int i = 0; i < view.stream_status.size(); ++i) {
        const StreamStatus &cell = view.stream_status.at(i);
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("groupChannelID"), cell.groupChannelID);
        settings.setValue(QStringLiteral("videoIndex"), cell.videoIndex);
        settings.setValue(QStringLiteral("isCurSelected"), cell.isCurSelected);
        settings.setValue(QStringLiteral("isSoundOn"), cell.isSoundOn);
    }
    settings.endArray();
}

MainViewStatus readMainViewStatus(QSettings &settings)
{
    MainViewStatus view;
    view.isFullScreen = settings.value(QStringLiteral("isFullScreen"), false).toBool();
    view.screenIndex = settings.value(QStringLiteral("screenIndex"), 0).toInt();
    view.screenBeginIndex = settings.value(QStringLiteral("screenBeginIndex"), 0).toInt();
    view.isScreenEnlarge = settings.value(QStringLiteral("isScreenEnlarge"), 0).toInt();
    view.autoSwitchInterval = settings.value(QStringLiteral("autoSwitchInterval"), 0).toInt();
    view.autoSwitchIndependent = settings.value(QStringLiteral("autoSwitchIndependent"), 0).toInt();
    view.autoSwitchIsOn = settings.value(QStringLiteral("autoSwitchIsOn"), 0).toInt();
    const int cells = settings.beginReadArray(QStringLiteral("stream_status"));
    for (int i = 0; i < cells; ++i) {
        settings.setArrayIndex(i);
        StreamStatus cell;
        cell.groupChannelID = settings.value(QStringLiteral("groupChannelID"), 0).toLongLong();
        cell.videoIndex = settings.value(QStringLiteral("videoIndex"), 0).toInt();
        cell.isCurSelected = settings.value(QStringLiteral("isCurSelected"), 0).toInt();
        cell.isSoundOn = settings.value(QStringLiteral("isSoundOn"), 0).toInt();
        view.stream_status.append(cell);
    }
    settings.endArray();
    return view;
}

} // namespace

void saveWindowLayout(const QList<WindowLayout> &windows)
{
    QScopedPointer<QSettings> settings(openWindowLayoutFile());
    saveWindowLayout(*settings, windows);
}

QList<WindowLayout> restoreWindowLayout()
{
    QScopedPointer<QSettings> settings(openWindowLayoutFile());
    return restoreWindowLayout(*settings);
}

void saveWindowLayout(QSettings &settings, const QList<WindowLayout> &windows)
{
    settings.clear();
    settings.sync();
    settings.beginWriteArray(QStringLiteral("window_status"), windows.size());
    for (int w = 0; w < windows.size(); ++w) {
        const WindowLayout &window = windows.at(w);
        settings.setArrayIndex(w);
        settings.setValue(QStringLiteral("windowGeometry"), window.windowGeometry);
        settings.setValue(QStringLiteral("isFullScreen"), window.isFullScreen);
        settings.setValue(QStringLiteral("isCurWindow"), window.isCurWindow);
        settings.setValue(QStringLiteral("isMainWindow"), window.isMainWindow);
        settings.setValue(QStringLiteral("maxTabIndex"), window.maxTabIndex);
        settings.beginWriteArray(QStringLiteral("view_status"), window.view_status.size());
        for (int v = 0; v < window.view_status.size(); ++v) {
            const ViewLayout &view = window.view_status.at(v);
            settings.setArrayIndex(v);
            settings.setValue(QStringLiteral("isCurView"), view.isCurView);
            settings.setValue(QStringLiteral("viewType"), view.viewType);
            settings.setValue(QStringLiteral("order"), view.order);
            settings.beginWriteArray(QStringLiteral("mainview_status"), view.mainview_status.size());
            for (int m = 0; m < view.mainview_status.size(); ++m) {
                settings.setArrayIndex(m);
                writeMainViewStatus(settings, view.mainview_status.at(m));
            }
            settings.endArray();
            settings.beginWriteArray(QStringLiteral("Emap_status"), view.emapIDIndex.size());
            for (int e = 0; e < view.emapIDIndex.size(); ++e) {
                settings.setArrayIndex(e);
                settings.setValue(QStringLiteral("emapIDIndex"), view.emapIDIndex.at(e));
            }
            settings.endArray();
        }
        settings.endArray();
    }
    settings.endArray();
    settings.sync();
}

QList<WindowLayout> restoreWindowLayout(QSettings &settings)
{
    QList<WindowLayout> windows;
    const int windowCount = settings.beginReadArray(QStringLiteral("window_status"));
    for (int w = 0; w < windowCount; ++w) {
        settings.setArrayIndex(w);
        WindowLayout window;
        window.windowGeometry = settings.value(QStringLiteral("windowGeometry"), QRect()).toRect();
        window.isFullScreen = settings.value(QStringLiteral("isFullScreen"), false).toBool();
        window.isCurWindow = settings.value(QStringLiteral("isCurWindow"), false).toBool();
        window.isMainWindow = settings.value(QStringLiteral("isMainWindow"), false).toBool();
        window.maxTabIndex = settings.value(QStringLiteral("maxTabIndex"), 0).toInt();
        const int viewCount = settings.beginReadArray(QStringLiteral("view_status"));
        for (int v = 0; v < viewCount; ++v) {
            settings.setArrayIndex(v);
            ViewLayout view;
            view.isCurView = settings.value(QStringLiteral("isCurView"), false).toBool();
            view.viewType = settings.value(QStringLiteral("viewType"), 0).toInt();
            view.order = settings.value(QStringLiteral("order"), 0).toInt();
            const int states = settings.beginReadArray(QStringLiteral("mainview_status"));
            for (int m = 0; m < states; ++m) {
                settings.setArrayIndex(m);
                view.mainview_status.append(readMainViewStatus(settings));
            }
            settings.endArray();
            const int emaps = settings.beginReadArray(QStringLiteral("Emap_status"));
            for (int e = 0; e < emaps; ++e) {
                settings.setArrayIndex(e);
                view.emapIDIndex.append(settings.value(QStringLiteral("emapIDIndex"), 0).toInt());
            }
            settings.endArray();
            window.view_status.append(view);
        }
        settings.endArray();
        windows.append(window);
    }
    settings.endArray();
    return windows;
}

void keepViewableCells(MainViewStatus &view, const std::function<bool(qint64 channelId)> &viewable)
{
    QList<StreamStatus> kept;
    for (const StreamStatus &cell : qAsConst(view.stream_status)) {
        if (viewable && viewable(cell.groupChannelID))
            kept.append(cell);
    }
    view.stream_status = kept;
}
