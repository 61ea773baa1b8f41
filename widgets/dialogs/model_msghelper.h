#pragma once

#include "core/noticekind.h"

#include <QObject>
#include <QPoint>
#include <QString>

class Widget_Popup;

// How one notice is shown, beside its kind.
struct NoticeOptions
{
    NoticeContent content = NoticeContent::Text;
    // 0 or less: the notice stays until it is closed.
    int showMs = 3000;
    QString title;
    // The title names the content (picture, record, export) instead of `title`.
    bool titleByContent = false;
    // The title bar with the information icon, whatever the kind; otherwise
    // the success or the failure bar.
    bool iconTitleBar = false;
    // The look is set only once the content was accepted (the long notice).
    bool lookAfterContent = false;
    // 400 x 200 px where the window stands, not moved to the corner; shown
    // even with an empty text.
    bool largeInPlace = false;
};

// The toast service: short notices in one reused window at the bottom right of
// the primary screen. A new notice replaces the one on screen. Every notice
// states its kind. GUI thread only.
class Model_MsgHelper : public QObject
{
    Q_OBJECT
public:
    explicit Model_MsgHelper(QObject *parent = nullptr);
    ~Model_MsgHelper() override;

    // The service locator's instance; null before it is created and after exit.
    static Model_MsgHelper *instance();

    // The one general entry point; the ones below are its common shapes.
    void show(const QString &text, NoticeKind kind, const NoticeOptions &options);

    // The common notice: 3000 ms, plain text.
    void showMessage(const QString &text, NoticeKind kind);
    // 6000 ms, plain text.
    void showLongMessage(const QString &text, NoticeKind kind);
    // Title by content; file contents show the path as a link to its folder.
    void showTypedMessage(const QString &text, NoticeContent content, NoticeKind kind,
                          int showMs = 3000);
    // The common notice of a result; the same look as showMessage.
    void showResultMessage(const QString &text, NoticeKind kind);
    // A notice that stays until closed, 400 x 200 px, not moved.
    void showTitledMessage(const QString &title, const QString &text, NoticeKind kind);

    // The notice window, null until the first notice.
    Widget_Popup *popupWindow() const { return popup; }

    // Show times of the common and the long notice (3000 and 6000 ms).
    void setShowTimes(int commonMs, int longMs);

public slots:
    void supportFaceAlarmResp();

signals:
    void showFaceAlarm();

protected:
    // A notice that comes up under a resting pointer is not held by it.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeAndShow();

    Widget_Popup *popup = nullptr;
    // Where the pointer stood when the shown notice came up.
    QPoint m_pointerAtShow;
    int m_commonMs = 3000;
    int m_longMs = 6000;
};
