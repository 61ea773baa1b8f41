#pragma once

#include <QColor>
#include <QString>
#include <QSize>
#include <QWidget>

class KTEmapObject;
class KTLabelForAlarm;
class alarm_modelitem;

// The icon of one map object (a channel or a hot region) on the map canvas:
// its picture with the name under it, corner marks while selected, and the
// alarm marks of its channel beside the picture. Presses and double clicks
// go to the canvas as signals.
//
// The icon clears its alarms on a press while its canvas is in preview mode;
// it reads that from the parent's "editMode" property (a parent without the
// property counts as edit mode).
class Widget_emap_Object : public QWidget
{
    Q_OBJECT
public:
    // The icon's size: picture and name band, and the alarm marks right of it.
    static constexpr QSize Size{124, 78};

    Widget_emap_Object(KTEmapObject *object, QWidget *parent = nullptr);

    // The name as the icon draws it: whole up to 8 characters, else its first
    // 5 characters and "...".
    static QString elidedName(const QString &name);
    // The resource path of the picture of a map object; empty for a type
    // without picture.
    static QString objectPicturePath(const KTEmapObject *object);

    void select();
    void deselect();
    bool isSelected() const { return m_bSelected; }
    KTEmapObject *emapObject() const { return m_pEmapObject; }

    void setDisplayName(const QString &text);
    QString displayName() const { return m_displayName; }
    void setPicType(int picType);
    void setTextColor(const QColor &colour);
    void setBackgroundColor(const QColor &colour);
    QColor textColor() const { return m_textColor; }
    QColor backgroundColor() const { return m_backgroundColor; }
    void updateToolTip();

    // Shows one alarm of the icon's channel: the mark of its type takes the
    // picture and flashes while the alarm starts, and goes empty and still
    // when it ends. Types without mark change nothing. The item is read only
    // during the call.
    void showAlarm(alarm_modelitem *alarm);
    // Empties, hides and stops every alarm mark.
    void clearAlarm();
    // Hides every alarm mark; their flashing goes on unseen.
    void hideAlarmMarks();

    // The mark that shows alarms of that type; null for a type without mark.
    KTLabelForAlarm *alarmMark(int alarmType) const;
    QWidget *pictureArea() const { return m_Emapobject; }

signals:
    void eMapObjectPress();
    void eMapObjectDBPress();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void paintObject();
    bool parentInPreviewMode() const;

    KTEmapObject *m_pEmapObject = nullptr;
    bool m_bSelected = false;
    QString m_displayName;
    QColor m_textColor;
    QColor m_backgroundColor;

    QWidget *m_Emapobject = nullptr;
    KTLabelForAlarm *m_motion = nullptr;
    KTLabelForAlarm *m_inputIO = nullptr;
    KTLabelForAlarm *m_covered = nullptr;
    KTLabelForAlarm *m_PIR = nullptr;
    KTLabelForAlarm *m_intelligent = nullptr;
};
