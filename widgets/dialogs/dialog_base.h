#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

#include <QDialog>
#include <QPoint>
#include <QRect>

#include <functional>

class Dialog_TitleBar;
class QVBoxLayout;

// The frameless frame of every dialog: a Dialog_TitleBar over exactly one
// content widget. The content (usually a Widget_DialogBase) ends the dialog
// through doneRequest; exec returns 1 (accepted, resultObject may be set),
// 0 (confirmed or saved) or -1 (cancelled or closed). Counted dialogs take
// part in openDialogCount, which holds back alarm pop-ups while the user works
// in a dialog.
class Dialog_Base : public QDialog
{
    Q_OBJECT

public:
    Dialog_Base(QWidget *content, QString title, QWidget *parent = nullptr, bool counted = true,
                int titleKind = 0);
    ~Dialog_Base() override;

    Dialog_TitleBar *titleBar() const { return m_titleBar; }
    QWidget *content() const { return m_content; }

    // Sets the title bar text only; the window title keeps the constructor's text.
    void setTitle(QString title);
    void setTitleIcon(QString name);
    void hideTitleIcon();
    void enableMaximize(bool enable);

    // Set by doneResponse when the code is 1; the opener that reads it owns it.
    QObject *resultObject = nullptr;

    // Number of counted dialogs alive; GUI thread only.
    static int openDialogCount;

public slots:
    void closeDialog();
    void closeDialog(int r);
    void doneResponse(ResultType r, QObject *out);
    void MoveWindow(QPoint point);
    void maxOrRestoredRespone(bool maximize);
    void OnChangeDialogSize(int mode);
    // Escape and a window close request end the dialog as cancelled (-1), like
    // the close button: 0 would read as "yes" to openers of a confirm box.
    void reject() override;

signals:
    void sendCloseReq();
    void sendSizechangeSig(int w, int h);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_counted;
    QRect m_normalGeometry;
    QVBoxLayout *m_mainLayout = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    QWidget *m_content = nullptr;
    Dialog_TitleBar *m_titleBar = nullptr;
};

// How a page asks for a dialog's answer; tests answer in place of the user.
using DialogRunner = std::function<int(QWidget *content, const QString &title)>;

// Runs content in a counted, application-wide modal frame titled title,
// centred on the primary screen, raised and active, and answers its result.
// With a runner, the runner answers in place of the frame. Either way the
// content is deleted afterwards (unless it went meanwhile); whileAlive, if
// given, first reads the result and the content. opened sees the frame before
// its loop runs (never with a runner).
int runDialogContent(const DialogRunner &runner, QWidget *content, const QString &title,
                     const std::function<void(int result)> &whileAlive = {},
                     const std::function<void(Dialog_Base *frame)> &opened = {});
