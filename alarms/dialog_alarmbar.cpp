/*
 * Draws the red alarm bar and turns mouse input into two signals: the close button emits
 * closeRequest, and a left press elsewhere on the bar emits ViewAlarm. Icon and button sit in a
 * layout, while the title is placed by hand in resizeEvent.
 */
#include "alarms/dialog_alarmbar.h"

#include "core/skinresource.h"
#include "services/alarmslogging.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QSvgWidget>
#include <QToolButton>

Dialog_AlarmBar::Dialog_AlarmBar(QWidget *parent)
    : QFrame(parent)
{
    setFixedSize(252, 32);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    // Without a selector the rule also applies to the child widgets, which is why the icon gets
    // its own transparent background below.
    setStyleSheet(QStringLiteral("background: #e43333;color: white;"));

    m_title = new QLabel(this);
    m_title->setFixedWidth(200);
    m_title->setAlignment(Qt::AlignCenter);
    // Markup characters in a title are shown as they are.
    m_title->setTextFormat(Qt::PlainText);
    m_closeButton = new QToolButton(this);
    m_closeButton->setIcon(QIcon(skinImagePath(QStringLiteral("common/CustomDialog/dialog-closebutton"),
                                               true, QStringLiteral("svg"))));
    m_closeButton->setObjectName(QStringLiteral("toolbutton"));
    m_urgentIcon = new QSvgWidget(skinSvgPath(QStringLiteral("common/CustomDialog/urgentAlarm")), this);
    m_urgentIcon->setStyleSheet(QStringLiteral("background: transparent;"));

    m_layout = new QHBoxLayout(this);
    m_layout->addWidget(m_urgentIcon);
    m_layout->addStretch(1);
    m_layout->addWidget(m_closeButton);
    m_layout->setContentsMargins(0, 0, 10, 8);

    connect(m_closeButton, &QToolButton::clicked, this, &Dialog_AlarmBar::closeRequest);
}

Dialog_AlarmBar::~Dialog_AlarmBar() = default;

void Dialog_AlarmBar::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString Dialog_AlarmBar::title() const
{
    return m_title->text();
}

void Dialog_AlarmBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Directly connected slots run before emit returns. Dialog_Alarm opens its modal list
        // there, so the debug line is written after that list has closed.
        emit ViewAlarm();
        qCDebug(lcAlarms) << "show Alarm info";
    }
    // The parent sees the press too.
    event->ignore();
}

void Dialog_AlarmBar::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Centres the title on the whole bar, whatever room icon and button take: (252 - 200) / 2 = 26
    // from the left. The first resize event comes when the bar is shown, after the constructor has
    // created the label.
    m_title->move((width() - m_title->width()) / 2, (height() - m_title->height()) / 2);
}
