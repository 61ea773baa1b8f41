#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class ktChannelData;

// Dialog content that renames a channel and picks its icon type (bullet
// camera or dome). Save stores the channel record first; only a stored change
// is written to the device (for a channel that is online, in alarm or asleep)
// and to the operation log, and ends the dialog with 1. A refused update puts
// the old name and icon type back and ends with -1.
class widget_channel_modify : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit widget_channel_modify(ktChannelData *channel, QWidget *parent = nullptr);

    // How a stored change reaches the operation log, which sits above the
    // shared widgets; the composition root registers it.
    using ModifiedLog = void (*)(ktChannelData *channel);
    static void setModifiedLog(ModifiedLog log);

    // Preview states whose channel gets its new name written to the device:
    // 1 online, 4 alarm, 6 asleep.
    static bool renamesOnDevice(int previewStatus);

    ktChannelData *channel() const { return m_channel; }
    QLineEdit *nameEdit() const { return m_plinedit; }
    QRadioButton *bulletButton() const { return m_radiogun; }
    QRadioButton *domeButton() const { return m_radioball; }
    QPushButton *saveButton() const { return m_btnSave; }

private:
    void save();
    void showHint(int textId);

    ktChannelData *m_channel = nullptr;
    QLineEdit *m_plinedit = nullptr;
    QRadioButton *m_radiogun = nullptr;
    QRadioButton *m_radioball = nullptr;
    QPushButton *m_btnSave = nullptr;
};
