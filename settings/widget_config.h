#pragma once

#include <QFrame>
#include <QStringList>

class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class Widget_Config_File;
class Widget_Config_General;
class widget_config_hotkey;

// The local settings page (page 11): the General, File and hot-key tabs and
// the Save and Default buttons that act on all of them. Every value lives in
// the user settings; this page writes them, the rest of the program reads them
// when it next needs them.
class Widget_Config : public QFrame
{
    Q_OBJECT
public:
    explicit Widget_Config(QWidget *parent = nullptr);

    Widget_Config_General *generalPage() const { return m_general; }
    Widget_Config_File *filePage() const { return m_file; }
    widget_config_hotkey *hotkeyPage() const { return m_hotkey; }
    QTabWidget *tabWidget() const { return m_tabWidget; }

public slots:
    // Checks the free space and the hot keys, then writes every value; a
    // refused Save writes nothing.
    void SaveSet();
    // Puts default values into the controls; nothing is written until Save.
    void DefaultSet();

signals:
    void triggerTimer();
    void recordFilePathSwitchReq();

private:
    // Whether the tab page offers a language to choose.
    static bool choosesLanguage(const QWidget *page);
    // The note that a new language waits for a restart, shown on such tabs only.
    void showLanguageNote();
    // Writes the values of the pages and lists their keys; false when the
    // auto-login update failed.
    bool writePageValues(QStringList *keys, bool *newDecoderCount);
    // Writes the settings file; true when it holds the store's value of every key.
    static bool settingsFileHolds(const QStringList &keys);
    bool updateAutostartEntry();

    QTabWidget *m_tabWidget = nullptr;
    QFrame *configframe = nullptr;
    QLabel *configlabel = nullptr;
    QLabel *configlabel_2 = nullptr;
    QFrame *configframe_2 = nullptr;
    QPushButton *configdefaultButton = nullptr;
    QPushButton *configsaveButton = nullptr;

    Widget_Config_File *m_file = nullptr;
    Widget_Config_General *m_general = nullptr;
    widget_config_hotkey *m_hotkey = nullptr;
};
