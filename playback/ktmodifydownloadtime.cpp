#include "playback/ktmodifydownloadtime.h"

#include "core/languagetable.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

const QString kTimeFormat = QStringLiteral("hh:mm:ss");

QString timeText(const QTime &t)
{
    return QString::asprintf("%02d:%02d:%02d", t.hour(), t.minute(), t.second());
}

QLabel *namedLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QSpacerItem *stretch(Qt::Orientation orientation)
{
    return orientation == Qt::Horizontal ? new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum)
                                         : new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

} // namespace

ktModifyDownloadTime::ktModifyDownloadTime(const QString &startText, const QString &endText, const QTime &lower,
                                           const QTime &upper, bool editStart, QWidget *parent)
    : Widget_DialogBase(parent)
    , m_editStart(editStart)
    , m_startText(startText)
    , m_endText(endText)
    , m_lower(lower)
    , m_upper(upper)
{
    const QString lowerText = timeText(lower);
    const QString upperText = timeText(upper);
    if (m_endText.isEmpty())
        m_endText = upperText;
    m_start = QTime::fromString(m_startText, kTimeFormat);
    m_end = QTime::fromString(m_endText, kTimeFormat);

    setObjectName(QStringLiteral("ktModifyDownloadTime"));
    resize(305, 227);

    auto *outer = new QHBoxLayout(this);
    outer->addItem(stretch(Qt::Horizontal));
    auto *column = new QVBoxLayout;
    outer->addLayout(column);
    outer->addItem(stretch(Qt::Horizontal));
    column->addItem(stretch(Qt::Vertical));

    auto *marks = new QHBoxLayout;
    auto *startColumn = new QVBoxLayout;
    startColumn->addWidget(namedLabel(QStringLiteral("label_3"), LanguageTable::text(798), this));
    label_StartTime = namedLabel(QStringLiteral("label_StartTime"), m_startText, this);
    startColumn->addWidget(label_StartTime);
    marks->addLayout(startColumn);
    marks->addWidget(namedLabel(QStringLiteral("label_2"), QStringLiteral("~"), this));
    auto *endColumn = new QVBoxLayout;
    endColumn->addWidget(namedLabel(QStringLiteral("label_4"), LanguageTable::text(799), this));
    label_EndTime = namedLabel(QStringLiteral("label_EndTime"), m_endText, this);
    endColumn->addWidget(label_EndTime);
    marks->addLayout(endColumn);
    column->addLayout(marks);

    auto *editLine = new QHBoxLayout;
    Timelabel = namedLabel(QStringLiteral("Timelabel"), LanguageTable::text(editStart ? 798 : 799), this);
    // At least 75 x 25, and never narrower than the text of this language.
    Timelabel->setMinimumSize(Timelabel->sizeHint().expandedTo(QSize(75, 25)));
    editLine->addWidget(Timelabel);
    m_ptimeEdit = new QTimeEdit(this);
    m_ptimeEdit->setObjectName(QStringLiteral("m_ptimeEdit"));
    m_ptimeEdit->setDisplayFormat(kTimeFormat);
    m_ptimeEdit->setMinimumSize(m_ptimeEdit->sizeHint().expandedTo(QSize(75, 25)));
    editLine->addWidget(m_ptimeEdit);
    m_rangeLabel = namedLabel(QStringLiteral("label"), QString(), this);
    editLine->addWidget(m_rangeLabel);
    column->addLayout(editLine);

    auto *buttons = new QHBoxLayout;
    m_pOk = new QPushButton(QStringLiteral("Ok"), this);
    m_pCancel = new QPushButton(QStringLiteral("Cancel"), this);
    for (QPushButton *button : {m_pOk, m_pCancel}) {
        button->setObjectName(QStringLiteral("tablebtn"));
        button->setFixedSize(75, 25);
    }
    buttons->addWidget(m_pOk);
    buttons->addItem(stretch(Qt::Horizontal));
    buttons->addWidget(m_pCancel);
    column->addLayout(buttons);
    column->addItem(stretch(Qt::Vertical));

    if (editStart) {
        m_rangeLabel->setText(QStringLiteral("%1~%2").arg(lowerText, m_endText));
        m_ptimeEdit->setTime(m_start);
    } else {
        m_rangeLabel->setText(QStringLiteral("%1~%2").arg(m_startText, upperText));
        // An end past midnight does not read as a time: offer the last one shown.
        m_ptimeEdit->setTime(m_end.isValid() ? m_end : m_upper);
    }

    connect(m_pOk, &QPushButton::clicked, this, &ktModifyDownloadTime::onOk);
    connect(m_pCancel, &QPushButton::clicked, this, [this] { emit doneRequest(ResultCancelled, nullptr); });
}

QString ktModifyDownloadTime::editedTimeText() const
{
    return timeText(m_ptimeEdit->time());
}

void ktModifyDownloadTime::showNotice(int textId, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(textId), kind);
}

void ktModifyDownloadTime::onOk()
{
    const QTime t = m_ptimeEdit->time();
    if (m_editStart) {
        if (t < m_lower)
            showNotice(1247, NoticeKind::Failure);
        // An end past midnight reads as no time of day but lies after all of them.
        else if (!m_end.isValid() || t < m_end)
            emit doneRequest(ResultAccepted, nullptr);
        else
            showNotice(1250, NoticeKind::Failure);
        return;
    }
    if (t <= m_start)
        showNotice(1249, NoticeKind::Failure);
    else if (t > m_upper)
        showNotice(1248, NoticeKind::Failure);
    else
        emit doneRequest(ResultAccepted, nullptr);
}
