#include "emap/widget_emap_object.h"

#include "core/skinresource.h"
#include "emap/emapcolor.h"
#include "emap/ktemapobject.h"
#include "emap/ktlabelforalarm.h"
#include "services/alarms/alarm_modelitem.h"

#include <QEvent>
#include <QFont>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QVariant>

namespace {

bool isIntelligentAlarm(int alarmType)
{
    switch (alarmType) {
    case 5: case 6: case 7: case 10: case 11: case 12:
        return true;
    default:
        return false;
    }
}

KTLabelForAlarm *makeMark(QWidget *parent, const QRect &geometry, int alarmType)
{
    auto *mark = new KTLabelForAlarm(parent);
    mark->setGeometry(geometry);
    mark->setText(QString());
    mark->setAlignment(Qt::AlignCenter);
    mark->m_alarmType = alarmType;
    mark->hide();
    return mark;
}

} // namespace

Widget_emap_Object::Widget_emap_Object(KTEmapObject *object, QWidget *parent)
    : QWidget(parent)
    , m_pEmapObject(object)
{
    setObjectName(QStringLiteral("Widget_emap_Object"));
    resize(Size);
    setMaximumSize(130, 78);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    m_Emapobject = new QWidget(this);
    m_Emapobject->setGeometry(0, 0, 60, 76);
    m_Emapobject->installEventFilter(this);
    // Small enough that a name of eight ordinary characters fits the 60 px band.
    QFont nameFont = m_Emapobject->font();
    nameFont.setPixelSize(11);
    m_Emapobject->setFont(nameFont);

    m_motion = makeMark(this, QRect(60, 0, 24, 24), 0);
    m_inputIO = makeMark(this, QRect(60, 24, 24, 24), 1);
    m_covered = makeMark(this, QRect(60, 48, 24, 24), 9);
    m_PIR = makeMark(this, QRect(84, 0, 24, 24), 8);
    m_intelligent = makeMark(this, QRect(84, 24, 40, 32), -1);
    m_intelligent->setMinimumSize(32, 32);
    m_intelligent->setMaximumSize(40, 36);

    if (m_pEmapObject) {
        m_Emapobject->setToolTip(m_pEmapObject->Name);
        m_displayName = m_pEmapObject->Name;
        if (!m_pEmapObject->ColorName.isEmpty()) {
            m_backgroundColor = emapPaintColor(m_pEmapObject->Reserve4);
            m_textColor = emapPaintColor(m_pEmapObject->ColorName);
        }
    }
    // No colour, or one no colour rule knows: black on white.
    if (!m_backgroundColor.isValid())
        m_backgroundColor = QColor(Qt::white);
    if (!m_textColor.isValid())
        m_textColor = QColor(Qt::black);
}

QString Widget_emap_Object::elidedName(const QString &name)
{
    if (name.size() <= 8)
        return name;
    return name.left(5) + QStringLiteral("...");
}

QString Widget_emap_Object::objectPicturePath(const KTEmapObject *object)
{
    if (!object)
        return QString();
    const QString svg = QStringLiteral("svg");
    if (object->Type == 0) {
        return skinImagePath(object->picType == 0 ? QStringLiteral("emap/emap-hotspot")
                                                  : QStringLiteral("emap/emap-hotspot_ball"),
                             true, svg);
    }
    if (object->Type == 1)
        return skinImagePath(QStringLiteral("emap/emap-hot-region"), true, svg);
    return QString();
}

void Widget_emap_Object::select()
{
    m_bSelected = true;
    m_Emapobject->update();
}

void Widget_emap_Object::deselect()
{
    m_bSelected = false;
    m_Emapobject->update();
}

void Widget_emap_Object::setDisplayName(const QString &text)
{
    m_displayName = text;
    m_Emapobject->update();
}

void Widget_emap_Object::setPicType(int picType)
{
    if (m_pEmapObject)
        m_pEmapObject->picType = quint8(picType);
    m_Emapobject->update();
}

void Widget_emap_Object::setTextColor(const QColor &colour)
{
    m_textColor = colour;
    m_Emapobject->update();
}

void Widget_emap_Object::setBackgroundColor(const QColor &colour)
{
    m_backgroundColor = colour;
    m_Emapobject->update();
}

void Widget_emap_Object::updateToolTip()
{
    if (m_pEmapObject)
        m_Emapobject->setToolTip(m_pEmapObject->Name);
}

KTLabelForAlarm *Widget_emap_Object::alarmMark(int alarmType) const
{
    switch (alarmType) {
    case 0: return m_motion;
    case 1: return m_inputIO;
    case 8: return m_PIR;
    case 9: return m_covered;
    default:
        return isIntelligentAlarm(alarmType) ? m_intelligent : nullptr;
    }
}

void Widget_emap_Object::showAlarm(alarm_modelitem *alarm)
{
    if (!alarm)
        return;
    KTLabelForAlarm *mark = alarmMark(alarm->type);
    if (mark) {
        const bool starts = alarm->isStart != 0;
        if (mark == m_intelligent)
            mark->m_alarmType = alarm->type;
        mark->setMarkPixmap(starts ? QPixmap(mark->alarmPicturePath()) : QPixmap());
        mark->update();
        mark->show();
        mark->setFlashing(starts);
    }
    update();
}

void Widget_emap_Object::clearAlarm()
{
    for (KTLabelForAlarm *mark : {m_motion, m_inputIO, m_intelligent, m_PIR, m_covered}) {
        mark->setMarkPixmap(QPixmap());
        mark->update();
        mark->hide();
    }
    for (KTLabelForAlarm *mark : {m_motion, m_inputIO, m_intelligent, m_PIR, m_covered})
        mark->setFlashing(false);
}

void Widget_emap_Object::hideAlarmMarks()
{
    for (KTLabelForAlarm *mark : {m_motion, m_inputIO, m_covered, m_PIR, m_intelligent})
        mark->hide();
    update();
}

bool Widget_emap_Object::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_Emapobject && event->type() == QEvent::Paint)
        paintObject();
    return QWidget::eventFilter(watched, event);
}

void Widget_emap_Object::paintObject()
{
    QPainter painter(m_Emapobject);
    painter.setPen(m_textColor);
    if (m_bSelected) {
        const QRect r = m_Emapobject->rect();
        for (const QPoint &corner : {QPoint(r.left() + 10, r.top()), QPoint(r.right() - 15, r.top()),
                                     QPoint(r.left() + 10, r.bottom() - 24),
                                     QPoint(r.right() - 15, r.bottom() - 24)})
            painter.drawRect(QRect(corner, QSize(5, 5)));
    }
    if (!m_pEmapObject)
        return;
    const QRect pictureRect(8, 5, 44, 44);
    const QString picture = objectPicturePath(m_pEmapObject);
    if (!picture.isEmpty()) {
        // Rendered from the vector form, so the picture stays sharp at any
        // device pixel ratio.
        QSvgRenderer renderer(picture);
        if (renderer.isValid())
            renderer.render(&painter, pictureRect);
        else
            painter.drawPixmap(pictureRect, QPixmap(picture));
    }
    const QRect band(0, 55, 60, 20);
    painter.fillRect(band, m_backgroundColor);
    painter.drawText(band, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine,
                     elidedName(m_displayName));
}

bool Widget_emap_Object::parentInPreviewMode() const
{
    const QWidget *canvas = parentWidget();
    if (!canvas)
        return false;
    const QVariant editMode = canvas->property("editMode");
    return editMode.isValid() && !editMode.toBool();
}

void Widget_emap_Object::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    if (parentInPreviewMode())
        clearAlarm();
    emit eMapObjectPress();
    event->accept();
}

void Widget_emap_Object::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    emit eMapObjectDBPress();
    event->accept();
}
