#pragma once

#include <QList>
#include <qnamespace.h>
#include <QString>
#include <QVector>

class KTSwitchControl;
class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTimeEdit;
class Widget_Playback_CheckBox;

// The form that the search option panels of remote and local playback share,
// top to bottom: the stream as two radio buttons, the group of record-type
// boxes, the begin and end times of day, the mode switch and a spacer. Each
// panel gives its own boxes and keeps its own rules for them.
struct PlaybackOptionBoxLook
{
    const char *objectName;
    // 0 for a fixed text.
    int textId;
    const char *fixedText;
    int red, green, blue;
    bool hidden;
    int gridRow;
    // Preferred horizontally and fixed vertically, instead of the default policy.
    bool fixedHeight;
};

struct PlaybackOptionForm
{
    QRadioButton *m_pCbMainStreamType = nullptr;
    QRadioButton *m_pCbSubStreamType = nullptr;
    QGroupBox *m_pSearchConfigGroupBox = nullptr;
    // In the order of the looks given to build; the first is the "all" box.
    QVector<Widget_Playback_CheckBox *> boxes;
    QLabel *label = nullptr;
    QLabel *label_2 = nullptr;
    QTimeEdit *m_pEditBeginTime = nullptr;
    QTimeEdit *m_pEditEndTime = nullptr;
    QLabel *m_SynchronousLab = nullptr;
    KTSwitchControl *m_pSynchronous = nullptr;

    // Lays the controls out in panel, the boxes in their grid rows.
    void build(QFrame *panel, const PlaybackOptionBoxLook *looks, int count);
    // Texts, colour marks (the first box tristate), 00:00 to 23:59:59, every
    // box ticked, the switch off without notice and hidden with its label.
    void applyInitialState(const PlaybackOptionBoxLook *looks, int count);

    // "hh:mm:ss"
    QString startTimeText() const;
    QString endTimeText() const;
};

// The state of an "all" box from the boxes it follows, skipping hidden ones:
// checked when every shown box is ticked, partly when some are, unchecked when
// none is. emptyState is the answer when no box is shown.
Qt::CheckState followedBoxesState(const QList<Widget_Playback_CheckBox *> &boxes, Qt::CheckState emptyState);
