#pragma once

#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/widget_dialogbase.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The content of the dialog in which the user names a tag on a device's
// recording: it shows the channel and the tag time and offers one name of at
// most 20 characters. Saved ends the dialog with 0, cancelled with -1.
class KTTagWidget : public Widget_DialogBase
{
    Q_OBJECT
public:
    static constexpr int MaxNameLength = 20;

    explicit KTTagWidget(QWidget *parent = nullptr);
    ~KTTagWidget() override;

    void setTagInfo(const QString &channel, const QString &time, const QString &name);
    QString tagName() const;

    // Asks for a tag's new name in the rename dialog; false when cancelled.
    static bool askNewName(const DialogRunner &runner, const QString &channel, const QString &time,
                           const QString &name, QString *newName);

private:
    void limitName(const QString &text);
    void save();

    QLabel *lab_ChaName = nullptr;
    QLabel *lab_Time = nullptr;
    QLineEdit *m_pLineEdit = nullptr;
    QPushButton *m_pbtnok = nullptr;
    QPushButton *m_pbtnCancel = nullptr;
};
