/*
 * Edits one 336-byte week map per channel, kept in m_weeks, with m_names as a parallel list that
 * every lookup by channel name goes through. setAlarmSchedule unpacks the JSON masks and refills
 * the combo boxes; refilling m_pComChannel triggers channelChange, which puts the first channel on
 * the board. Board edits come back through saveChannelConfig, while the two copy methods change
 * m_weeks directly and then reload the board. getAlarmSchedule packs the weeks into a copy of the
 * loaded object.
 */
#include "ai/alarms/ktfdalarmschedulewidget.h"

#include "ai/alarms/ktalarmfddelegate.h"
#include "core/languagetable.h"
#include "widgets/schedules/ktscheduleframe.h"

#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

const QString kWeekScheduleKey = QStringLiteral("AlarmSchedule");
constexpr int kWeekDays = 7;
constexpr int kDaySlots = 48;
// Each integer carries eight slots, so 6 x 8 must equal kDaySlots, and 7 x 48 must equal
// WeekBytes; both conversion loops rely on this.
constexpr int kSchIntsPerDay = 6;

QFont schTenPointFont()
{
    QFont font;
    font.setPointSize(10);
    return font;
}

QPushButton *schButton(QWidget *parent, const QString &name, int text)
{
    auto *button = new QPushButton(LanguageTable::text(text), parent);
    button->setObjectName(name);
    button->setMinimumSize(60, 30);
    return button;
}

QComboBox *schCombo(QWidget *parent, const QString &name)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setMinimumHeight(30);
    return combo;
}

QLabel *schLabel(QWidget *parent, const QString &name, int text, bool tenPoint)
{
    auto *label = new QLabel(LanguageTable::text(text), parent);
    label->setObjectName(name);
    if (tenPoint)
        label->setFont(schTenPointFont());
    return label;
}

} // namespace

ktFDAlarmSchedulewidget::ktFDAlarmSchedulewidget(QWidget *parent)
    : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("ktFDAlarmSchedulewidget"));
    resize(806, 296);
    auto *layout = new QVBoxLayout(this);

    auto *channelRow = new QHBoxLayout;
    m_pLaChannel = schLabel(this, QStringLiteral("m_pLaChannel"), 808, true);
    m_pComChannel = schCombo(this, QStringLiteral("m_pComChannel"));
    channelRow->addWidget(m_pLaChannel);
    channelRow->addWidget(m_pComChannel);
    channelRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(channelRow);

    m_Schedulefram = new ktScheduleFrame(this);
    m_Schedulefram->setObjectName(QStringLiteral("m_Schedulefram"));
    m_Schedulefram->setMinimumHeight(150);
    m_Schedulefram->setFrameShape(QFrame::StyledPanel);
    m_Schedulefram->setFrameShadow(QFrame::Raised);
    layout->addWidget(m_Schedulefram, 1);

    auto *copyRow = new QHBoxLayout;
    m_pLaCopyDay = schLabel(this, QStringLiteral("m_pLaCopyDay"), 756, true);
    m_pComFromDay = schCombo(this, QStringLiteral("m_pComFromDay"));
    m_pLaToDay = schLabel(this, QStringLiteral("m_pLaToDay"), 1560, false);
    m_pComToDay = schCombo(this, QStringLiteral("m_pComToDay"));
    m_pBtnCopyDay = schButton(this, QStringLiteral("m_pBtnCopyDay"), 756);
    m_pLaCopyChannel = schLabel(this, QStringLiteral("m_pLaCopyChannel"), 756, true);
    m_pComFromChannel = schCombo(this, QStringLiteral("m_pComFromChannel"));
    m_pLaTochannel = schLabel(this, QStringLiteral("m_pLaTochannel"), 1560, true);
    m_pComToChannel = schCombo(this, QStringLiteral("m_pComToChannel"));
    m_pBtnCopyChannel = schButton(this, QStringLiteral("m_pBtnCopyChannel"), 756);
    for (QWidget *w : std::initializer_list<QWidget *>{m_pLaCopyDay, m_pComFromDay, m_pLaToDay, m_pComToDay,
                                                        m_pBtnCopyDay})
        copyRow->addWidget(w);
    copyRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    for (QWidget *w : std::initializer_list<QWidget *>{m_pLaCopyChannel, m_pComFromChannel, m_pLaTochannel,
                                                        m_pComToChannel, m_pBtnCopyChannel})
        copyRow->addWidget(w);
    copyRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(copyRow);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnSave = schButton(this, QStringLiteral("m_pBtnSave"), 224);
    m_pBtnCancel = schButton(this, QStringLiteral("m_pBtnCancel"), 28);
    buttonRow->addWidget(m_pBtnSave);
    buttonRow->addWidget(m_pBtnCancel);
    layout->addLayout(buttonRow);

    // The item index serves as the day number in copyDayFromDay, so these seven texts must stay in
    // the day order of the week map.
    for (int id = 1325; id <= 1331; ++id) {
        m_pComFromDay->addItem(LanguageTable::text(id));
        m_pComToDay->addItem(LanguageTable::text(id));
    }
    // This entry gets index 7, equal to kWeekDays, which copyDayFromDay takes as every day except
    // the source.
    m_pComToDay->addItem(LanguageTable::text(14));
    m_pComToChannel->addItem(LanguageTable::text(14));

    // The signal also fires when code refills the box; setAlarmSchedule depends on that to load
    // the first channel.
    connect(m_pComChannel, &QComboBox::currentTextChanged, this, &ktFDAlarmSchedulewidget::channelChange);
    connect(m_Schedulefram, &ktScheduleFrame::ChangeScheduleReq, this, &ktFDAlarmSchedulewidget::saveChannelConfig);
    connect(m_pBtnCopyDay, &QPushButton::clicked, this, &ktFDAlarmSchedulewidget::copyDayFromDay);
    connect(m_pBtnCopyChannel, &QPushButton::clicked, this, &ktFDAlarmSchedulewidget::copyChannelFromChannel);
    connect(m_pBtnSave, &QPushButton::clicked, this, &ktFDAlarmSchedulewidget::saveRequest);
    connect(m_pBtnCancel, &QPushButton::clicked, this, [this] { emit doneRequest(ResultCancelled, nullptr); });
}

// Bit j of integer k on day d becomes byte 48 x d + 8 x k + j. The value 5 as the second integer
// of day 1 sets bytes 56 and 58. Missing days or integers leave their cells at 0, surplus ones are
// ignored, and only the low eight bits of an integer count.
QByteArray ktFDAlarmSchedulewidget::weekFromJson(const QJsonValue &entry)
{
    QByteArray week(WeekBytes, '\0');
    const QJsonArray days = entry.toArray();
    for (int d = 0; d < kWeekDays && d < days.size(); ++d) {
        const QJsonArray ints = days.at(d).toArray();
        for (int k = 0; k < kSchIntsPerDay && k < ints.size(); ++k) {
            const int value = AlarmChannelBits::wholeInt(ints.at(k));
            for (int j = 0; j < 8; ++j)
                week[kDaySlots * d + 8 * k + j] = char((value >> j) & 1);
        }
    }
    return week;
}

// Reverse of weekFromJson: bytes 56 and 58 set give 1 | 4 = 5 in the second integer of day 1. The
// result has seven arrays of six integers from 0 to 255 whatever the input length; cells past the
// end of a short map count as off.
QJsonArray ktFDAlarmSchedulewidget::weekToJson(const QByteArray &week)
{
    QJsonArray days;
    for (int d = 0; d < kWeekDays; ++d) {
        QJsonArray ints;
        for (int k = 0; k < kSchIntsPerDay; ++k) {
            int value = 0;
            for (int j = 0; j < 8; ++j) {
                const int byte = kDaySlots * d + 8 * k + j;
                if (byte < week.size() && week.at(byte) != 0)
                    value |= 1 << j;
            }
            ints.append(value);
        }
        days.append(ints);
    }
    return days;
}

void ktFDAlarmSchedulewidget::setAlarmSchedule(const QJsonObject &linkage)
{
    // An empty object leaves the schedule loaded before, and the board, as they are.
    if (linkage.isEmpty())
        return;
    m_linkage = linkage;
    m_weeks.clear();
    m_names.clear();
    m_curChannel.clear();
    const QJsonArray entries = linkage.value(kWeekScheduleKey).toArray();
    for (int i = 0; i < entries.size(); ++i) {
        // Both lists grow in the same step, since an index found in m_names is used directly in
        // m_weeks.
        m_weeks << weekFromJson(entries.at(i));
        // Numbering starts at 1, so entry 0 ends in "1"; the number also keeps the names distinct,
        // which lookup by name needs.
        m_names << LanguageTable::text(1573) + QString::number(i + 1);
    }
    m_pComFromChannel->clear();
    m_pComFromChannel->addItems(m_names);
    m_pComToChannel->clear();
    m_pComToChannel->addItems(m_names);
    m_pComToChannel->addItem(LanguageTable::text(14));
    m_pComToChannel->setCurrentIndex(m_pComToChannel->count() - 1);
    // Refilled last, because adding the items selects the first one and runs channelChange, which
    // already needs m_names and m_weeks. The empty text that clearing may report is ignored there.
    m_pComChannel->clear();
    m_pComChannel->addItems(m_names);
}

void ktFDAlarmSchedulewidget::selectChannel(const QString &name)
{
    // An unknown name has to stop here: index -1 would deselect the current channel.
    if (name.isEmpty() || m_names.isEmpty() || indexOf(name) < 0)
        return;
    m_pComChannel->setCurrentIndex(indexOf(name));
}

QByteArray ktFDAlarmSchedulewidget::weekMap(const QString &name) const
{
    const int i = indexOf(name);
    return i >= 0 ? m_weeks.at(i) : QByteArray();
}

QJsonObject ktFDAlarmSchedulewidget::getAlarmSchedule() const
{
    // Without weeks the object goes back untouched, so the schedule key is not added where it was
    // absent.
    if (m_weeks.isEmpty())
        return m_linkage;
    QJsonArray entries;
    for (const QByteArray &week : m_weeks)
        entries.append(weekToJson(week));
    // The insert works on a copy; m_linkage keeps the schedule as it was loaded.
    QJsonObject linkage = m_linkage;
    linkage.insert(kWeekScheduleKey, entries);
    return linkage;
}

// The board gets a bare pointer without a length. Each map in m_weeks is built with WeekBytes
// bytes and the copies keep that size, so the pointer covers the whole week.
void ktFDAlarmSchedulewidget::reloadBoard()
{
    const int i = indexOf(m_curChannel);
    if (i >= 0)
        m_Schedulefram->setSchedule(reinterpret_cast<const quint8 *>(m_weeks.at(i).constData()));
}

void ktFDAlarmSchedulewidget::channelChange(const QString &curChannel)
{
    // Nothing is stored for the channel being left, because its edits reach m_weeks through
    // saveChannelConfig.
    if (indexOf(curChannel) < 0)
        return;
    m_curChannel = curChannel;
    reloadBoard();
}

void ktFDAlarmSchedulewidget::saveChannelConfig(quint8 *p)
{
    const int i = indexOf(m_curChannel);
    if (i < 0 || p == nullptr)
        return;
    // The sender must supply at least 336 readable bytes. The explicit length is needed since
    // cells may be 0, and the constructor copies the data, so the buffer need not outlive the
    // call.
    m_weeks[i] = QByteArray(reinterpret_cast<const char *>(p), WeekBytes);
}

void ktFDAlarmSchedulewidget::copyDayFromDay()
{
    const int i = indexOf(m_curChannel);
    if (i < 0)
        return;
    const int from = m_pComFromDay->currentIndex();
    const int to = m_pComToDay->currentIndex();
    if (from == to || from < 0 || from >= kWeekDays || to < 0)
        return;
    QByteArray &week = m_weeks[i];
    // Taken before any write. From day 1 to index 7, bytes 48 to 95 are written over the other six
    // days.
    const QByteArray source = week.mid(kDaySlots * from, kDaySlots);
    for (int d = 0; d < kWeekDays; ++d) {
        if (d != from && (to == kWeekDays || d == to))
            week.replace(kDaySlots * d, kDaySlots, source);
    }
    reloadBoard();
}

void ktFDAlarmSchedulewidget::copyChannelFromChannel()
{
    const QString from = m_pComFromChannel->currentText();
    const QString to = m_pComToChannel->currentText();
    if (from.isEmpty() || to.isEmpty() || from == to || indexOf(from) < 0)
        return;
    const QByteArray source = m_weeks.at(indexOf(from));
    // The entry for all channels is recognised by its text, so it must differ from every channel
    // name. The source channel itself is skipped.
    if (to == LanguageTable::text(14)) {
        for (int i = 0; i < m_weeks.size(); ++i) {
            if (m_names.at(i) != from)
                m_weeks[i] = source;
        }
    } else if (indexOf(to) >= 0) {
        m_weeks[indexOf(to)] = source;
    }
    // The shown channel may be among the targets, so its week is drawn again.
    reloadBoard();
}
