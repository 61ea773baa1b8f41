#pragma once

#include <QObject>
#include <QString>

class Widget_Popup;

// The toast service: short notices in one reused window at the bottom right of
// the primary screen. A new notice replaces the one on screen. GUI thread only.
class Model_MsgHelper : public QObject
{
    Q_OBJECT
public:
    explicit Model_MsgHelper(QObject *parent = nullptr);
    ~Model_MsgHelper() override;

    // The service locator's instance; null before it is created and after exit.
    static Model_MsgHelper *instance();

    // The common notice: 3000 ms, success look.
    void showMessage(const QString &text);
    // 6000 ms, success look, content by kind (0 plain text).
    void showLongMessage(const QString &text, int kind = 0);
    // Title and content by type (0 plain text, 1 picture, 2 record, 3 export,
    // 4 picture); file types show the path as a link to its folder.
    void showTypedMessage(const QString &text, int type, bool success = true, bool option = false,
                          int showMs = 3000, bool iconOption = false);
    void showResultMessage(const QString &text, int success, bool iconOption = false);
    // A notice that stays until closed, 400 x 200 px, not moved.
    void showTitledMessage(const QString &title, const QString &text, int status,
                           bool option = false);

    // The notice window, null until the first notice.
    Widget_Popup *popupWindow() const { return popup; }

    // Show times of the common and the long notice (3000 and 6000 ms).
    void setShowTimes(int commonMs, int longMs);

public slots:
    void supportFaceAlarmResp();

signals:
    void showFaceAlarm();

private:
    // Steps 1 to 6 of every notice; false when nothing is shown.
    bool prepare(const QString &text, int showMs, bool option, int titleKind, const QString &title,
                 bool applyLook, bool success, bool iconOption, int type);
    void placeAndShow();

    Widget_Popup *popup = nullptr;
    int m_commonMs = 3000;
    int m_longMs = 6000;
};
