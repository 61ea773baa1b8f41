#pragma once

#include <QWidget>

class HotkeyItemDelegate;
class HotkeyItemModel;
class QGridLayout;
class QTableView;

// The hot-key tab of the local settings: the table of actions and their keys.
// Save refuses bindings that use one key twice.
class widget_config_hotkey : public QWidget
{
    Q_OBJECT
public:
    explicit widget_config_hotkey(QWidget *parent = nullptr);

    // False, with the conflict notice, when a key is bound to two actions.
    bool checkHotkeys();
    // Writes the "hotkey" group; false, with a notice and nothing written, when
    // a key is bound to two actions.
    bool saveHotkeys();
    // Shows the default bindings; nothing is written until Save.
    void setDefaults();

    HotkeyItemModel *model() const { return m_model; }
    QTableView *tableView() const { return m_tableView; }

private:
    QGridLayout *m_gridLayout = nullptr;
    QTableView *m_tableView = nullptr;
    HotkeyItemModel *m_model = nullptr;
    HotkeyItemDelegate *m_delegate = nullptr;
};
