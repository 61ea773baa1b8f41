#include "app/hotkeyrules.h"

#include "storage/localconfig.h"

#include <QMap>

namespace HotkeyRules {

int codeForKey(int key, Qt::KeyboardModifiers modifiers)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        // The keypad flag comes with some keyboards' letters; it is no modifier.
        const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
        return held == Qt::ControlModifier ? key - Qt::Key_A + 12 : -1;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return key - Qt::Key_F1;
    return -1;
}

int actionForCode(int code, const QVector<int> &actionCodes)
{
    if (code < 0)
        return -1;
    QMap<int, int> actions;
    for (int action = 0; action < actionCodes.size(); ++action)
        actions.insert(actionCodes.at(action), action);
    return actions.value(code, -1);
}

QVector<int> readActionCodes()
{
    static_assert(ActionCount == LocalConfig::hotkeyCount, "one setting per action");
    QVector<int> codes;
    codes.reserve(ActionCount);
    for (const ConfigItem *item : LocalConfig::instance()->hotkeyItems())
        codes.append(getSettingInt(*item));
    return codes;
}

} // namespace HotkeyRules
