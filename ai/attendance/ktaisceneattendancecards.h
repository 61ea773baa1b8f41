#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTime>
#include <QWidget>

class KTFlowlayout;
class QLabel;
class QResizeEvent;
class QPaintEvent;

// One face group's counts as the live attendance screen hands them to a tile.
struct GroupCountInfo
{
    QString name;
    int total = 0;
    int present = 0;
    int absent = 0;
    // Index into the swatch palette; -1 leaves the swatch as it is.
    int colourIndex = 0;
};

// One person seen today as the screen hands it to a tile.
struct PersonCardInfo
{
    QString name;
    QString group;
    qint64 groupId = 0;
    qint64 faceId = 0;
    QTime onDuty;
    QTime offDuty;
    // The enrolled face picture, still encoded.
    QByteArray picture;
};

// The frame of a person card's face: the picture drawn inside a border, or a
// plain fill when the card has none.
class ktAISceneAttendancepic : public QWidget
{
    Q_OBJECT
public:
    explicit ktAISceneAttendancepic(QWidget *parent = nullptr);

    void setImageData(QByteArray bytes);
    QByteArray imageData() const { return m_bytes; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QByteArray m_bytes;
};

// The counter card of one face group (or, made without a name, of all of them).
class ktAIsceneAttendancedata : public QWidget
{
    Q_OBJECT
public:
    ktAIsceneAttendancedata(QWidget *parent, QString groupName);

    void setData(int total, int present, int absent, int colourIndex);

    // The swatch colour of a palette index (any index outside 0 to 15 gives the last).
    static QString swatchColour(int index);

    QString groupName() const { return m_groupName; }
    QLabel *swatchLabel() const { return m_swatch; }
    // The group's name beside its colour; null on the all-groups card.
    QLabel *nameLabel() const { return m_name; }
    QLabel *totalLabel() const { return m_total; }
    QLabel *presentLabel() const { return m_present; }
    QLabel *absentLabel() const { return m_absent; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_swatch = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_sumIcon = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_presentIcon = nullptr;
    QLabel *m_present = nullptr;
    QLabel *m_absentIcon = nullptr;
    QLabel *m_absent = nullptr;
    QString m_groupName;
};

// The card of one person seen today: face, name, group, on- and off-duty time.
class ktAISceneAttendanceWid : public QWidget
{
    Q_OBJECT
public:
    explicit ktAISceneAttendanceWid(QWidget *parent = nullptr);

    void setPerson(const PersonCardInfo *person);
    // Late arrival or early departure against the rule times shows in red.
    void markDutyTimes(QTime ruleOnDuty, QTime ruleOffDuty);

    QLabel *nameLabel() const { return m_pLabName; }
    QLabel *groupLabel() const { return m_pLabGroup; }
    QLabel *onDutyLabel() const { return m_pLabOnDuty; }
    QLabel *offDutyLabel() const { return m_pLabOffDuty; }
    ktAISceneAttendancepic *picture() const { return m_pWidPic; }
    // The face id of the person shown; 0 for none.
    qint64 faceId() const { return m_faceId; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *widget = nullptr;
    ktAISceneAttendancepic *m_pWidPic = nullptr;
    QLabel *m_pLabName = nullptr;
    QLabel *m_pLabGroup = nullptr;
    QLabel *m_pLabOnDuty = nullptr;
    QLabel *m_pLabOffDuty = nullptr;
    qint64 m_faceId = 0;
};

// A tile of cards that flow left to right and wrap: shows exactly the records
// it is given, in their order.
class ktAISceneWidgetShow : public QWidget
{
    Q_OBJECT
public:
    explicit ktAISceneWidgetShow(QWidget *parent = nullptr);

    void setGroupData(const QList<GroupCountInfo *> &groups);
    void setPersonData(const QList<PersonCardInfo *> &persons);
    void clearAll();
    void setDutyTimes(QTime onDuty, QTime offDuty);

    const QList<ktAIsceneAttendancedata *> &groupCards() const { return m_groupCards; }
    const QList<ktAISceneAttendanceWid *> &personCards() const { return m_personCards; }
    QTime ruleOnDuty() const { return m_ruleOnDuty; }
    QTime ruleOffDuty() const { return m_ruleOffDuty; }

private:
    void removeGroupCards();
    void removePersonCards();

    QTime m_ruleOnDuty;
    QTime m_ruleOffDuty;
    KTFlowlayout *m_layout = nullptr;
    QList<ktAIsceneAttendancedata *> m_groupCards;
    QList<ktAISceneAttendanceWid *> m_personCards;
};
