#include "localrecord/files/ktplayerlistitem.h"

#include "comm/devlocalplay.h"
#include "core/skinresource.h"
#include "localrecord/files/localfileslogging.h"
#include "widgets/buttons/sstoolbutton.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QGridLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPixmap>
#include <QSpacerItem>

namespace {

const char InvalidFileText[] = "invalid File";

// The engine's times carry the recorder's wall-clock fields: read them as
// such (UTC, no zone), so that a daylight-saving change inside the recording
// does not alter its length. Invalid unless exactly "yyyy-MM-dd hh:mm:ss".
QDateTime playerListWallClock(const QString &text)
{
    if (text.size() != 19)
        return QDateTime();
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(text.mid(10), QStringLiteral(" hh:mm:ss"));
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::UTC);
}

QLabel *makeRowLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

} // namespace

ktPlayerListItem::ktPlayerListItem(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ktPlayerListItem"));
    resize(244, 77);
    setWindowTitle(QCoreApplication::translate("ktPlayerListItem", "Form"));

    auto *gridLayout_2 = new QGridLayout(this);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setSpacing(4);
    gridLayout_2->setContentsMargins(0, 0, 0, 0);
    auto *gridLayout = new QGridLayout();
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    m_pLabPic = new QLabel(this);
    m_pLabPic->setObjectName(QStringLiteral("m_pLabPic"));
    m_pLabPic->setMinimumSize(66, 66);
    gridLayout->addWidget(m_pLabPic, 0, 0, 3, 1);

    m_pLabName = makeRowLabel("m_pLabName", this);
    m_pLabName->setMinimumSize(100, 21);
    m_pLabName->setMaximumWidth(125);
    gridLayout->addWidget(m_pLabName, 0, 1, 1, 2);

    m_pLabTime = makeRowLabel("m_pLabTime", this);
    m_pLabTime->setMinimumHeight(21);
    gridLayout->addWidget(m_pLabTime, 1, 1);

    m_pLabSize = makeRowLabel("m_pLabSize", this);
    m_pLabSize->setMinimumHeight(21);
    gridLayout->addWidget(m_pLabSize, 2, 1);

    gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);

    m_pLabBtnRemote = new SSToolButton(this);
    m_pLabBtnRemote->setObjectName(QStringLiteral("m_pLabBtnRemote"));
    m_pLabBtnRemote->setMinimumSize(40, 40);
    m_pLabBtnRemote->setIconSize(QSize(40, 40));
    gridLayout->addWidget(m_pLabBtnRemote, 0, 3, 3, 1);

    gridLayout_2->addLayout(gridLayout, 0, 0);

    m_pLabPic->setPixmap(QPixmap(skinImagePath(QStringLiteral("playback/playeritem"), true, QStringLiteral("svg"))));
    m_pLabBtnRemote->setStateImage(skinImagePath(QStringLiteral("login/Close"), true, QStringLiteral("svg")), 3, 40,
                                   6, 0);
    m_pLabBtnRemote->hide();
    connect(m_pLabBtnRemote, &SSToolButton::clicked, this, [this] { emit remoteCurItem(this); });
}

void ktPlayerListItem::loadFile(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        showFileSize(file.size());
        file.close();
    }
    m_filePath = path;

    // Our own player answers for every kind of file.
    char reply[512] = {};
    const int result = localPlayGetFileTimeRange(0, path.toUtf8().constData(), reply, int(sizeof reply));
    const QString span = spanText(result, QByteArray(reply, int(qstrnlen(reply, sizeof reply))));
    if (!span.isNull())
        m_pLabTime->setText(span);
}

void ktPlayerListItem::setLabelText(const QString &text)
{
    m_labelText = text;
    m_pLabName->setText(m_pLabName->fontMetrics().elidedText(text, Qt::ElideMiddle, m_pLabName->maximumWidth()));
}

QString ktPlayerListItem::labelText() const
{
    return m_labelText;
}

void ktPlayerListItem::showFileSize(qint64 bytes)
{
    m_pLabSize->setText(fileSizeText(bytes));
}

QString ktPlayerListItem::fileSizeText(qint64 bytes)
{
    constexpr qint64 KiB = 1024;
    constexpr qint64 MiB = KiB * 1024;
    constexpr qint64 GiB = MiB * 1024;
    if (bytes >= GiB)
        return QString::number(double(bytes) / GiB, 'g', 6) + QLatin1Char('G');
    if (bytes >= MiB)
        return QString::number(double(bytes) / MiB, 'g', 6) + QLatin1Char('M');
    if (bytes < KiB)
        return QString::number(double(bytes), 'g', 6) + QLatin1Char('B');
    return QString::number(double(bytes) / KiB, 'g', 6) + QLatin1Char('K');
}

QString ktPlayerListItem::spanText(int result, const QByteArray &reply)
{
    const QString invalid = QLatin1String(InvalidFileText);
    if (result != 0)
        return invalid;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(reply, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return invalid;
    const QJsonObject times = document.object();
    if (times.isEmpty())
        return QString();
    const QJsonValue end = times.value(QStringLiteral("end time"));
    if (end.isUndefined() || end.isNull()) {
        qCDebug(lcLocalFiles) << "end:"
                              << quint64(times.value(QStringLiteral("end time millisecond")).toDouble());
        return invalid;
    }
    const QDateTime begin = playerListWallClock(times.value(QStringLiteral("begin time")).toString());
    const QDateTime finish = playerListWallClock(end.toString());
    // Unreadable times, or an end before the begin, give no length to show.
    if (!begin.isValid() || !finish.isValid() || finish < begin)
        return invalid;
    return QTime(0, 0).addSecs(int(begin.secsTo(finish) % 86400)).toString(QStringLiteral("hh:mm:ss"));
}

void ktPlayerListItem::enterEvent(QEvent *event)
{
    m_pLabBtnRemote->show();
    QWidget::enterEvent(event);
}

void ktPlayerListItem::leaveEvent(QEvent *event)
{
    m_pLabBtnRemote->hide();
    QWidget::leaveEvent(event);
}
