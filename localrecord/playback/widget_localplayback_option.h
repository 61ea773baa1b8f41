#pragma once

#include <QFrame>
#include <QList>
#include <QString>

struct PlaybackOptionForm;
class Widget_Playback_CheckBox;

// The pop-up of the local playback page in which the operator picks the kinds
// of local recordings a search returns and the time of day it covers. The
// page shows it beside its options button and reads the codes and times when
// it searches; the panel itself searches and stores nothing.
class Widget_LocalPlayback_Option : public QFrame
{
    Q_OBJECT
public:
    explicit Widget_LocalPlayback_Option(QWidget *parent = nullptr);
    ~Widget_LocalPlayback_Option() override;

    // The codes of the ticked boxes in a fixed order: 400 while "All" is fully
    // ticked, 100 continuous and 200 manual recordings, then the alarm types
    // of the alarm recordings (1, 0, 2 and 8, 5, 6, 7, 10, 11, 12).
    QList<qint64> checkedRecordTypes() const;
    // "hh:mm:ss"; the end may lie before the start (the page refuses that search).
    QString startTimeText() const;
    QString endTimeText() const;
    // Called before each show; the stream choice stays hidden here.
    void updateStreamTypeVisibility();

public slots:
    void CheckAll(bool on);
    void UpdateCheckBox(bool on);

private:
    PlaybackOptionForm *ui = nullptr;
    // The boxes whose states decide the "All" box.
    QList<Widget_Playback_CheckBox *> trackedBoxes;
};
