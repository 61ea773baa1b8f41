#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class DeviceWatch;
class QLabel;
class QWidget;

// The look of a panel whose data is not current: a shade over the panel and a
// caption along its top ("Device offline, not updated since 10:42:13"). The
// panel keeps what it showed, so the operator sees the last values for what
// they are. The target's "notCurrent" property tells tests and style sheets.
class NotCurrentMark : public QObject
{
    Q_OBJECT
public:
    // The mark lives as long as target.
    explicit NotCurrentMark(QWidget *target);

    // Marks the target from the watch's loss until its return, with the
    // watch's caption; marks it at once when the watch is not current now.
    void follow(DeviceWatch *watch);

    void mark(const QString &caption);
    void clear();
    bool isMarked() const;
    QString caption() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    QWidget *m_target;
    QWidget *m_shade = nullptr;
    QLabel *m_caption = nullptr;
    QPointer<DeviceWatch> m_watch;
    // Set before the shade shows: showing it may lay the target out anew
    // (and resize it) before mark() returns.
    bool m_marked = false;
};
