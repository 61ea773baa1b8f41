#pragma once

#include <QPoint>
#include <QWidget>

// The code a dialog ends with: 1 accepted (a result object may travel with it),
// 0 confirmed or saved without a result object, -1 cancelled or closed.
// A plain int, so contents may pass the number itself.
using ResultType = int;
enum DialogResult : int {
    ResultCancelled = -1,
    ResultConfirmed = 0,
    ResultAccepted = 1
};

// Base of every dialog content shown in a Dialog_Base. A content ends its
// dialog with doneRequest; it may switch the frame's close button and move the
// frame by an offset.
class Widget_DialogBase : public QWidget
{
    Q_OBJECT

public:
    explicit Widget_DialogBase(QWidget *parent = nullptr);
    Widget_DialogBase(void *data, QWidget *parent);

    // Handed through by the opener; the frame never reads it.
    void *data = nullptr;

    // A spare extension point of contents: empty here, and neither the frame
    // nor the kit calls it.
    virtual void contentHook();

signals:
    void doneRequest(ResultType r, QObject *result);
    void doneClose(bool flag);
    void moveMainWindowRequest(QPoint point);
    void setCloseBtnEnable(bool b);

protected:
    // Lets style-sheet backgrounds and borders show on a plain content widget.
    void paintEvent(QPaintEvent *event) override;
};
