#pragma once

#include <QLabel>

class QTimer;

// One alarm mark beside a map object's picture: shows the picture of its alarm
// type and, while the alarm lasts, flashes it (500 ms on, 500 ms off).
class KTLabelForAlarm : public QLabel
{
    Q_OBJECT
public:
    explicit KTLabelForAlarm(QWidget *parent = nullptr);

    // The resource path of the picture of an alarm type (SVG for the marks of
    // their own, PNG for the intelligent kinds); empty for a type without mark.
    static QString alarmPicturePath(int alarmType);
    QString alarmPicturePath() const;

    // Starts or stops the flashing timer.
    void setFlashing(bool on);
    bool isFlashing() const;
    // The mark's pixmap; an empty one makes the mark show nothing.
    void setMarkPixmap(const QPixmap &pixmap);
    // Whether the mark shows its alarm picture at the moment.
    bool isPictureShown() const;
    // The flashing timer (500 ms, repeating), for whoever needs to watch it.
    QTimer *flashTimer() const { return m_pFlashTimer; }

    // The alarm type whose picture the mark shows; written by the map object.
    int m_alarmType = -1;

public slots:
    // One flash step: an empty mark takes its picture, a shown picture goes.
    void flashStep();

private:
    QTimer *m_pFlashTimer = nullptr;
    bool m_hasPixmap = false;
};
