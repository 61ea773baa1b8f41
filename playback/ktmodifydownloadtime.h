#pragma once

#include "core/noticekind.h"

#include "widgets/dialogs/widget_dialogbase.h"

#include <QTime>

class QLabel;
class QPushButton;
class QTimeEdit;

// Edits one clip mark's time within the visible timeline range; hosted in a
// dialog frame that ends with 1 (OK) or -1 (Cancel). The start mark must stay
// before the end mark and both within the shown part of the day.
class ktModifyDownloadTime : public Widget_DialogBase
{
    Q_OBJECT
public:
    ktModifyDownloadTime(const QString &startText, const QString &endText, const QTime &lower, const QTime &upper,
                         bool editStart, QWidget *parent = nullptr);

    // The time typed, "hh:mm:ss"; read once the dialog was accepted.
    QString editedTimeText() const;

private:
    void onOk();
    void showNotice(int textId, NoticeKind kind);

    bool m_editStart = true;
    QString m_startText;
    QString m_endText;
    QTime m_lower;
    QTime m_upper;
    QTime m_start;
    QTime m_end;

    QLabel *label_StartTime = nullptr;
    QLabel *label_EndTime = nullptr;
    QLabel *Timelabel = nullptr;
    QTimeEdit *m_ptimeEdit = nullptr;
    QLabel *m_rangeLabel = nullptr;
    QPushButton *m_pOk = nullptr;
    QPushButton *m_pCancel = nullptr;
};
