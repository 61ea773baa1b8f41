#include "widgets/inputs/ktdatetimeeditpopup.h"

#include "core/languagetable.h"
#include "widgets/inputs/ktcalendar.h"
#include "widgets/inputs/popupgeometry.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimeEdit>
#include <QVBoxLayout>

KtDateTimeEditPopup::KtDateTimeEditPopup(QWidget *parent)
    : QFrame(parent, Qt::Popup)
    , m_clock([] { return QDateTime::currentDateTime(); })
{
    setObjectName(QStringLiteral("KtDateTimeEditPopup"));
    m_lastHidden = m_clock();

    m_calendar = new KtCalendar(this);
    m_title = new QLabel(LanguageTable::text(204), this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setFixedHeight(28);
    m_timeList = new QListWidget(this);
    m_timeList->setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < 48; ++i)
        m_timeList->addItem(QTime(0, 0).addSecs(i * 1800).toString(QStringLiteral("hh:mm")));
    m_timeEdit = new QTimeEdit(this);
    m_timeEdit->setDisplayFormat(QStringLiteral("HH:mm"));

    m_sideFrame = new QFrame(this);
    m_sideFrame->setObjectName(QStringLiteral("frame"));
    m_sideFrame->setFixedHeight(200);
    auto *side = new QVBoxLayout(m_sideFrame);
    side->setContentsMargins(3, 1, 3, 3);
    side->setSpacing(0);
    side->addWidget(m_title);
    side->addWidget(m_timeList);
    side->addWidget(m_timeEdit);

    m_okButton = new QPushButton(LanguageTable::text(315), this);
    m_okButton->setObjectName(QStringLiteral("tablebtn"));
    m_okButton->setFixedHeight(25);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    auto *top = new QHBoxLayout;
    top->addWidget(m_calendar);
    top->addWidget(m_sideFrame);
    outer->addLayout(top);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_okButton);
    outer->addLayout(bottom);

    QSize size = designedSize();
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        size = PopupGeometry::rescaled(screen->size(), designedSize());
        m_sideFrame->setFixedHeight(PopupGeometry::rescaledHeight(screen->size(), 200));
    }
    setFixedSize(size);

    connect(m_timeList, &QListWidget::currentItemChanged, this, &KtDateTimeEditPopup::currentItemChanged);
    connect(m_okButton, &QPushButton::clicked, this, &KtDateTimeEditPopup::yesResponse);
}

void KtDateTimeEditPopup::setDateOnly(bool dateOnly)
{
    m_dateOnly = dateOnly;
}

void KtDateTimeEditPopup::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
    m_lastHidden = m_clock();
}

bool KtDateTimeEditPopup::hiddenWithin(qint64 msecs) const
{
    return m_lastHidden.msecsTo(m_clock()) <= msecs;
}

void KtDateTimeEditPopup::showValue(const QDateTime &value)
{
    m_timeEdit->setTime(value.time());
    m_calendar->setSelectedDate(value.date());
}

void KtDateTimeEditPopup::currentItemChanged(QListWidgetItem *current, QListWidgetItem *)
{
    if (!current)
        return;
    // The seconds of the editor survive the pick of a half-hour.
    const QString text = current->text() + QLatin1Char(':')
            + QString::number(m_timeEdit->time().second());
    m_timeEdit->setTime(QTime::fromString(text, QStringLiteral("H:mm:s")));
}

void KtDateTimeEditPopup::yesResponse()
{
    const QList<QDate> dates = m_calendar->selectedDates();
    if (!dates.isEmpty()) {
        const QString day = dates.first().toString(QStringLiteral("yyyy-M-d"));
        QDateTime value;
        if (m_dateOnly) {
            value = QDateTime::fromString(day, QStringLiteral("yyyy-M-d"));
        } else {
            value = QDateTime::fromString(day + QLatin1Char(' ') + m_timeEdit->time().toString(QStringLiteral("HH:mm:ss")),
                                          QStringLiteral("yyyy-M-d HH:mm:ss"));
        }
        emit currentDateTimeChanged(value);
    }
    hide();
}

void KtDateTimeEditPopup::hideEvent(QHideEvent *event)
{
    m_lastHidden = m_clock();
    QFrame::hideEvent(event);
}
