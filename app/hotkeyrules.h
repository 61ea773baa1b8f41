#pragma once

#include <Qt>
#include <QVector>

// The main window's hot keys: a key press becomes a key code (0 to 11 for F1
// to F12, 12 to 37 for Ctrl+A to Ctrl+Z), and a key code becomes one of the
// eleven hot-key actions by the codes stored in the settings.
namespace HotkeyRules {

// The actions, in the order of their settings.
enum Action {
    MaximiseWindow = 0,
    OpenLiveView,
    OpenPlayback,
    OpenLocalSettings,
    MaximiseAlarmDock,
    OpenViewTour,
    OpenDeviceManagement,
    LockScreen,
    SwitchUser,
    ToggleAlarmSound,
    ToggleLocalRecord,
    ActionCount
};

// The code of a key press, or -1 when it is no hot key. A letter counts only
// with Ctrl alone; a function key counts whatever the modifiers.
int codeForKey(int key, Qt::KeyboardModifiers modifiers);

// The action bound to the code, or -1. actionCodes holds each action's code
// by action index; where two actions share a code the higher index wins.
int actionForCode(int code, const QVector<int> &actionCodes);

// Each action's code as the settings hold it now.
QVector<int> readActionCodes();

} // namespace HotkeyRules
