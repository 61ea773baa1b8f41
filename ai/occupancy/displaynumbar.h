#pragma once

#include <QList>
#include <QMetaType>
#include <QWidget>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QMouseEvent;
class QPaintEvent;
class QSpacerItem;

// The counters of one counted channel or one group. Plain values: whoever
// keeps one keeps a copy, so no record is owned by two holders.
struct displayNumbar
{
    qint32 available = 0;  // free places
    qint32 entered = 0;
    qint32 exited = 0;
    qint32 stay = 0;       // objects inside now
    qint32 objType = 0;    // 1 persons, 2 vehicles
    // A channel's record: its 0-based channel number; a group's: the group id.
    qint64 id = 0;

    bool operator==(const displayNumbar &other) const
    {
        return available == other.available && entered == other.entered && exited == other.exited
               && stay == other.stay && objType == other.objType && id == other.id;
    }
    bool operator!=(const displayNumbar &other) const { return !(*this == other); }
};
Q_DECLARE_METATYPE(displayNumbar)

// The counter band laid over a cell's video: free, entered, exited and stay
// counts with their captions on a translucent dark band. It is a frameless
// window of its own so that it floats over the native video window.
class ktDisplayNumbar : public QWidget
{
    Q_OBJECT

public:
    explicit ktDisplayNumbar(QWidget *parent = nullptr);
    ~ktDisplayNumbar() override;

    // Shows the record's counts and keeps a copy of it.
    void setNumbers(const displayNumbar &record);
    // 0: all four counts; 1: entered and exited only; any other mode leaves
    // the grid empty.
    void setCompact(int mode);
    int compactMode() const { return m_compactMode; }
    // On: the counts read "—" (the device is away); off: the record's again.
    void setNotCurrent(bool on);
    bool isNotCurrent() const { return m_notCurrent; }
    // The copy last given to setNumbers, zero at first.
    const displayNumbar &record() const { return m_record; }

signals:
    // A left press on the band hands its counters on.
    void sendTonumber(const displayNumbar &number);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Ui
    {
        QGridLayout *gridLayout_2 = nullptr;
        QHBoxLayout *horizontalLayout = nullptr;
        QSpacerItem *horizontalSpacer = nullptr;
        QGridLayout *gridLayout = nullptr;
        QLabel *m_IntAvailableCnt = nullptr;
        QLabel *m_IntEnterCnt = nullptr;
        QLabel *m_IntExitCnt = nullptr;
        QLabel *m_LabAvailableCnt = nullptr;
        QLabel *m_LabEnterCnt = nullptr;
        QLabel *m_LabExitCnt = nullptr;
        QLabel *m_LabStayCnt = nullptr;
        QLabel *m_IntStayCnt = nullptr;
        QSpacerItem *horizontalSpacer_2 = nullptr;
    };

    void setupUi();

    displayNumbar m_record;
    Ui ui;
    // Value/caption pairs: available, entered, exited, stay.
    QList<QLabel *> m_labels;
    int m_compactMode = -1;
    bool m_notCurrent = false;
};
