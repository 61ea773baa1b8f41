#pragma once

#include "widgets/widget_dialogbase.h"

#include <QTime>

class QLabel;
class QPushButton;
class QTimeEdit;

// Edits one clip mark's time within the visible timeline range; hosted in a
// dialog frame that ends with 1 (OK) or -1 (Cancel).
class ktModifyDownloadTime : public Widget_DialogBase
{
    Q_OBJECT
public:
    ktModifyDownloadTime(const QString &startText, const QString &endText, const QTime &lower, const QTime &upper,
                         bool editStart, QWidget *parent = nullptr);

    QString editedTimeText() const;

private:
    void onOk();
};
