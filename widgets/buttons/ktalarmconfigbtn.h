#pragma once

#include <QFrame>

#include <functional>

class QLabel;
class QPropertyAnimation;

// The program's sliding on/off switch: a 47 x 20 rounded track with a round
// 16 x 16 knob that slides left (off) or right (on) in 100 ms. A click changes
// the status at once and reports it with statusChange when the knob arrives;
// setStatus places the knob without animation and reports at once. The on
// colour follows the brand theme.
class KTAlarmConfigBtn : public QFrame
{
    Q_OBJECT

public:
    // Which rule coloured the track last: a status change, or setBtnEnabled
    // with true or with false. The brand tables differ between the three.
    enum TrackPaint { StatusPaint, EnabledPaint, DisabledPaint };

    explicit KTAlarmConfigBtn(QWidget *parent = nullptr);

    bool getStatus() const { return status; }
    // Sets the status and repaints without animation; emits statusChange even
    // when the value is unchanged.
    void setStatus(bool on);
    // Greys the switch out or back; the status stays and nothing is emitted.
    void setBtnEnabled(bool enabled);

    // The colour rule appended to trackBaseStyle: the first brand of the
    // paint's table for which brandSet is true, else the table's last row.
    static QString trackColour(TrackPaint paint, bool on, const std::function<bool(const QString &)> &brandSet);

    // For the table delegates that use switches as cell editors; the switch
    // itself does not read them.
    int row = 0;
    bool firstChange = true;
    QString keyText;

public slots:
    void changeStatus();

signals:
    void statusChange(bool newstatus);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void setTrackColour(TrackPaint paint);

    bool status = false;
    const QString trackBaseStyle = QStringLiteral("border-radius: 10px;border: 0px;");
    QPropertyAnimation *m_animation = nullptr;
    QLabel *m_knob = nullptr;
};
