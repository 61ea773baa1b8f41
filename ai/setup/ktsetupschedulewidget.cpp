/*
 * Shows and edits the armed half hours per channel and alarm kind, turning a device's replies into
 * a form and back into a Set body. parseRangeReply gives the kinds and parseGetReply the stored
 * schedules; each ends in rebuildWeekBuffers, which makes one byte buffer per channel from both.
 * fillForm shows the result, and loadGrid hands a channel's buffer to the grid, whose drags come
 * back through saveScheChannelConfig. Edits and copies live in these buffers until buildSetBody
 * merges them into the shape of the last Get. Indexes into the buffers depend on m_kindCount.
 */
#include "ai/setup/ktsetupschedulewidget.h"

#include "ai/faceidlogging.h"
#include "ai/rules/aisetuppage.h"
#include "ai/setup/ktsetupcopywidget.h"
#include "ai/setup/ktsetupscheduleframe.h"
#include "core/languagetable.h"
#include "widgets/dialogs/dialog_base.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

// The schedule kinds in their fixed order, with their radio button, its
// caption and its indicator pictures. The LPD and RSD captions are the set-up
// tab's own for those functions.
struct ScheduleKind
{
    // Compared with the schedule_type names of the Range reply to decide which buttons show, and
    // passed to the grid as the kind to edit, so it must be spelled as the device spells it.
    const char *kind;
    // Serves as the button's object name, by which its style sheet finds it.
    const char *button;
    int textId;
    // The common start of both picture names: "FD" stands for FDbtn.png and FDclicked.png.
    const char *image;
};

const ScheduleKind scheduleKindTable[] = {
    {"fd", "m_RbtnScheFD", 1158, "FD"},        {"pvd", "m_RbtnSchePVD", 1563, "PVD"},
    {"pld_lcd", "m_RbtnSchePIDLCD", 1642, "PIDLCD"}, {"cc", "m_RbtnScheCC", 1583, "CC"},
    {"cd", "m_RbtnScheCD", 1865, "CD"},        {"qd", "m_RbtnScheQD", 1866, "QD"},
    {"lpd", "m_RbtnScheLPD", 1910, "LPD"},     {"rsd", "m_RbtnScheRSD", 1911, "RSD"},
};
// Sizes the button array and bounds the loops over the kinds, so a new table row gets its button,
// caption and connection without further changes.
constexpr int scheduleKindCount = int(sizeof(scheduleKindTable) / sizeof(scheduleKindTable[0]));

const char scheduleImageFolder[] = ":/png/res/darkgreen/png/faceID/";

// The sheet selects by object name, so it takes effect on the button that buildForm names from the
// same table row. For "fd" the unchecked picture is the folder followed by FDbtn.png, the checked
// one the folder followed by FDclicked.png.
QString scheduleIndicatorSheet(const ScheduleKind &kind)
{
    const QString folder = QLatin1String(scheduleImageFolder);
    const QString name = QLatin1String(kind.button);
    const QString image = QLatin1String(kind.image);
    return QStringLiteral("QRadioButton#%1::indicator{image:url(%2%3btn.png);}"
                          "QRadioButton#%1::indicator:checked{image:url(%2%3clicked.png);}")
            .arg(name, folder, image);
}

// Gives an empty array for a record without a category, so callers can loop over the result
// without a check.
QJsonArray storedCategory(const QVariantMap &record)
{
    return record.value(QStringLiteral("category")).value<QJsonArray>();
}

} // namespace

struct ktSetupScheduleWidgetForm
{
    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *topRow = nullptr;
    QLabel *m_LabSchechannel = nullptr;
    QComboBox *m_CombSchechannel = nullptr;
    QSpacerItem *topStretch = nullptr;
    QHBoxLayout *middleRow = nullptr;
    ktSetupScheduleFrame *m_ScheduleFram = nullptr;
    QVBoxLayout *kindColumn = nullptr;
    QSpacerItem *kindTopSpacer = nullptr;
    // Indexed like scheduleKindTable; selectKind and kindButton rely on the two having the same
    // order.
    QRadioButton *kindButtons[scheduleKindCount] = {};
    QSpacerItem *kindStretch = nullptr;
    QSpacerItem *sideSpacer = nullptr;
    QHBoxLayout *hintRow = nullptr;
    QLabel *m_LabScheResHint = nullptr;
    QSpacerItem *hintSpacer = nullptr;
    QHBoxLayout *buttonRow = nullptr;
    QPushButton *m_BtnSchesave = nullptr;
    QPushButton *m_BtnSchecopy = nullptr;
    QPushButton *m_BtnScherefresh = nullptr;

    AiSetupPage::HintRow hint() const { return {m_LabScheResHint, hintSpacer}; }
};

ktSetupScheduleWidget::ktSetupScheduleWidget(QWidget *parent)
    : QWidget(parent)
    , m_form(std::make_unique<ktSetupScheduleWidgetForm>())
{
    // A name's position is the day index used in the buffers: copySchedule turns the names checked
    // in the copy dialog back into indexes through this list. The grid labels its days from the
    // same text ids.
    for (int id = 1325; id <= 1331; ++id)
        m_dayNames.append(LanguageTable::text(id));
    // The form has to exist first, as the later steps work on its widgets. Connecting last means
    // that nothing done while building reaches the slots.
    buildForm();
    AiSetupPage::applyPalette(this);
    setTexts();
    makeConnections();
}

ktSetupScheduleWidget::~ktSetupScheduleWidget() = default;

void ktSetupScheduleWidget::buildForm()
{
    ktSetupScheduleWidgetForm &f = *m_form;
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktSetupScheduleWidget"));
    resize(1200, 1000);

    f.verticalLayout = new QVBoxLayout(this);
    f.verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    f.verticalLayout->setSpacing(10);
    f.verticalLayout->setContentsMargins(11, 10, 0, 0);

    f.topRow = new QHBoxLayout;
    f.topRow->setObjectName(QStringLiteral("horizontalLayout"));
    f.topRow->setSpacing(10);
    // These are the margins set just above, not the style's: the left one is 11 and the right one
    // 0, so the hint row further down starts 11 pixels in.
    const QMargins defaults = f.verticalLayout->contentsMargins();
    f.topRow->setContentsMargins(0, 6, defaults.right(), 0);
    f.m_LabSchechannel = new QLabel(this);
    f.m_LabSchechannel->setObjectName(QStringLiteral("m_LabSchechannel"));
    f.topRow->addWidget(f.m_LabSchechannel);
    f.m_CombSchechannel = new QComboBox(this);
    f.m_CombSchechannel->setObjectName(QStringLiteral("m_CombSchechannel"));
    f.m_CombSchechannel->setMinimumWidth(180);
    f.topRow->addWidget(f.m_CombSchechannel);
    f.topStretch = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    f.topRow->addSpacerItem(f.topStretch);
    f.verticalLayout->addLayout(f.topRow);

    f.middleRow = new QHBoxLayout;
    f.middleRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    f.middleRow->setSpacing(0);
    f.middleRow->setContentsMargins(0, 0, 10, 0);
    f.m_ScheduleFram = new ktSetupScheduleFrame(this);
    f.m_ScheduleFram->setObjectName(QStringLiteral("m_ScheduleFram"));
    f.m_ScheduleFram->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    f.m_ScheduleFram->setMinimumSize(1000, 800);
    f.m_ScheduleFram->setFrameShape(QFrame::StyledPanel);
    f.m_ScheduleFram->setFrameShadow(QFrame::Raised);
    f.middleRow->addWidget(f.m_ScheduleFram);
    f.kindColumn = new QVBoxLayout;
    f.kindColumn->setObjectName(QStringLiteral("verticalLayout_2"));
    f.kindColumn->setContentsMargins(10, 0, 0, 0);
    f.kindTopSpacer = new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed);
    f.kindColumn->addSpacerItem(f.kindTopSpacer);
    for (int i = 0; i < scheduleKindCount; ++i) {
        auto *button = new QRadioButton(this);
        button->setObjectName(QLatin1String(scheduleKindTable[i].button));
        button->setStyleSheet(scheduleIndicatorSheet(scheduleKindTable[i]));
        f.kindButtons[i] = button;
        f.kindColumn->addWidget(button);
    }
    // Checked before makeConnections, so selectKind does not run for it. The grid starts out with
    // "fd" by itself, which is the kind of button 0.
    f.kindButtons[0]->setChecked(true);
    f.kindStretch = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    f.kindColumn->addSpacerItem(f.kindStretch);
    f.middleRow->addLayout(f.kindColumn);
    f.sideSpacer = new QSpacerItem(13, 347, QSizePolicy::Expanding, QSizePolicy::Expanding);
    f.middleRow->addSpacerItem(f.sideSpacer);
    f.verticalLayout->addLayout(f.middleRow);

    f.hintRow = new QHBoxLayout;
    f.hintRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    f.hintRow->setContentsMargins(defaults.left(), 0, defaults.right(), 10);
    f.m_LabScheResHint = new QLabel(this);
    f.m_LabScheResHint->setObjectName(QStringLiteral("m_LabScheResHint"));
    f.hintRow->addWidget(f.m_LabScheResHint);
    f.hintSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    f.hintRow->addSpacerItem(f.hintSpacer);
    f.verticalLayout->addLayout(f.hintRow);

    f.buttonRow = new QHBoxLayout;
    f.buttonRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    f.buttonRow->setSpacing(10);
    // The loop goes through the addresses of the form's pointers, so each new button is stored in
    // the form as it is made.
    for (QPushButton **button : {&f.m_BtnSchesave, &f.m_BtnSchecopy, &f.m_BtnScherefresh}) {
        *button = new QPushButton(this);
        (*button)->setMinimumSize(60, 25);
        f.buttonRow->addWidget(*button);
    }
    f.m_BtnSchesave->setObjectName(QStringLiteral("m_BtnSchesave"));
    f.m_BtnSchecopy->setObjectName(QStringLiteral("m_BtnSchecopy"));
    f.m_BtnScherefresh->setObjectName(QStringLiteral("m_BtnScherefresh"));
    f.buttonRow->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    f.verticalLayout->addLayout(f.buttonRow);
    f.verticalLayout->addSpacerItem(new QSpacerItem(20, 163, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

void ktSetupScheduleWidget::setTexts()
{
    ktSetupScheduleWidgetForm &f = *m_form;
    f.m_LabSchechannel->setText(LanguageTable::text(1572));
    // A caption's "&" ("Human & Vehicle Detection") is shown, not taken for
    // a shortcut mark.
    for (int i = 0; i < scheduleKindCount; ++i)
        f.kindButtons[i]->setText(
            LanguageTable::text(scheduleKindTable[i].textId).replace(QLatin1Char('&'), QStringLiteral("&&")));
    f.m_BtnSchesave->setText(LanguageTable::text(224));
    f.m_BtnSchecopy->setText(LanguageTable::text(756));
    f.m_BtnScherefresh->setText(LanguageTable::text(1342));
}

void ktSetupScheduleWidget::makeConnections()
{
    ktSetupScheduleWidgetForm &f = *m_form;
    connect(f.m_ScheduleFram, &ktSetupScheduleFrame::ChangeSchedule, this,
            &ktSetupScheduleWidget::saveScheChannelConfig);
    // textActivated reports a choice by the user, not a change by code. Filling the combo in
    // fillForm therefore does not come back here, and fillForm loads the grid itself.
    connect(f.m_CombSchechannel, &QComboBox::textActivated, this, &ktSetupScheduleWidget::currentChannelChange);
    // toggled fires for the button that goes off as well as for the one that goes on, so a single
    // click calls selectKind twice.
    for (int i = 0; i < scheduleKindCount; ++i)
        connect(f.kindButtons[i], &QRadioButton::toggled, this, [this, i] { selectKind(i); });
    connect(f.m_BtnSchesave, &QPushButton::clicked, this, &ktSetupScheduleWidget::saveScheapReq);
    connect(f.m_BtnScherefresh, &QPushButton::clicked, this, &ktSetupScheduleWidget::refreshScheReq);
    connect(f.m_BtnSchecopy, &QPushButton::clicked, this, &ktSetupScheduleWidget::openCopyDialog);
}

QRadioButton *ktSetupScheduleWidget::kindButton(int fixedIndex) const
{
    // Callers may pass an index outside the table and must then expect null.
    if (fixedIndex < 0 || fixedIndex >= scheduleKindCount)
        return nullptr;
    return m_form->kindButtons[fixedIndex];
}

void ktSetupScheduleWidget::selectKind(int fixedIndex)
{
    // Qt unchecks the old button before the new one reports, so the newly
    // checked kind is the one that stays.
    m_kindIndex = fixedIndex;
    // A change from "fd" to "cc" arrives as index 0 and then index 3, so the grid ends up with
    // "cc". The schedules stay as they are; the next drag is what uses the new kind.
    m_kindName = QLatin1String(scheduleKindTable[fixedIndex].kind);
    m_form->m_ScheduleFram->setAlarmType(m_kindName);
}

// Compares the first run of digits as a number, so "CH2" comes before "CH10", which plain text
// order would turn round. A name without digits is not less than any other.
bool ktSetupScheduleWidget::channelNumberLess(const QString &a, const QString &b)
{
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    const QRegularExpressionMatch first = digits.match(a);
    const QRegularExpressionMatch second = digits.match(b);
    if (!first.hasMatch() || !second.hasMatch())
        return false;
    return first.captured(0).toInt() < second.captured(0).toInt();
}

QStringList ktSetupScheduleWidget::sortedChannels() const
{
    QStringList channels = m_weekBuffers.keys();
    // The sort is stable, so channels with equal numbers stay in the key order of the map.
    std::stable_sort(channels.begin(), channels.end(), &ktSetupScheduleWidget::channelNumberLess);
    return channels;
}

void ktSetupScheduleWidget::parseRangeReply(const QJsonObject &reply)
{
    // An empty reply leaves the kinds and buffers of the previous one in place.
    if (reply.isEmpty())
        return;
    m_rangeMap.clear();
    m_scheduleKinds.clear();
    // Without channels the kind list stays empty and m_kindCount becomes 0, which fillForm answers
    // with the empty hint.
    const QJsonObject channels = AiSetupPage::member(reply, {"data", "channel_info", "items"});
    if (!channels.isEmpty()) {
        // The device offers the same kinds on every channel: the first
        // channel in key order names them.
        const QJsonArray kinds = AiSetupPage::member(channels.begin().value().toObject(), {"items", "category"})
                                         .value(QLatin1String("items"))
                                         .toArray()
                                         .at(0)
                                         .toObject()
                                         .value(QLatin1String("schedule_type"))
                                         .toObject()
                                         .value(QLatin1String("items"))
                                         .toArray();
        for (const QJsonValue &kind : kinds)
            m_scheduleKinds.append(kind.toVariant().toString());
    }
    // Must be set before rebuildWeekBuffers, which takes both the buffer size and the row
    // positions from it. The order of the list is the order of the rows within a day.
    m_kindCount = m_scheduleKinds.size();
    for (auto channel = channels.begin(); channel != channels.end(); ++channel) {
        QMap<QString, QJsonObject> items;
        const QJsonObject offered = channel.value().toObject().value(QLatin1String("items")).toObject();
        for (auto item = offered.begin(); item != offered.end(); ++item)
            items.insert(item.key(), item.value().toObject());
        m_rangeMap.insert(channel.key(), items);
    }
    // The buffers always hold as many rows as there are kinds.
    rebuildWeekBuffers();
}

void ktSetupScheduleWidget::parseGetReply(const QJsonObject &reply)
{
    if (reply.isEmpty())
        return;
    m_getMap.clear();
    const QJsonObject data = reply.value(QLatin1String("data")).toObject();
    qCDebug(lcFaceId).noquote() << "analysisScheData" << "dataObj: "
                                << QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact));
    const QJsonObject channels = data.value(QLatin1String("channel_info")).toObject();
    for (auto channel = channels.begin(); channel != channels.end(); ++channel) {
        const QJsonObject object = channel.value().toObject();
        // A channel that carries a reason is left out of m_getMap. It then has no buffer, does not
        // appear in the channel list and is not part of the Set body.
        if (object.contains(QLatin1String("reason")))
            continue;
        QVariantMap record;
        // A channel without a category is still kept: it gets a buffer of zeros, and buildSetBody
        // sends an empty object for it.
        if (object.contains(QLatin1String("category")))
            record.insert(QStringLiteral("category"),
                          QVariant::fromValue(object.value(QLatin1String("category")).toArray()));
        m_getMap.insert(channel.key(), record);
    }
    // Built now and not only when the page is shown: a copy to other devices
    // reads the source's Get without showing it, and its Set bodies must
    // carry the source's schedule, not that of the last device shown.
    rebuildWeekBuffers();
}

// Starts again from the last Get, so edits and copies not yet taken into a Set body and read back
// are dropped. Both parsers call this, so whichever reply comes last, the buffers fit the current
// kinds and the current Get.
void ktSetupScheduleWidget::rebuildWeekBuffers()
{
    m_weekBuffers.clear();
    for (auto channel = m_getMap.begin(); channel != m_getMap.end(); ++channel) {
        // Zero-filled, so kinds, days or slots missing from the reply count as not armed.
        WeekBuffer buffer(size_t(m_kindCount) * KindBytes, 0);
        const QJsonArray category = storedCategory(channel.value());
        // Entry n of the category is taken as kind n of m_scheduleKinds; the names are not
        // compared. The Get must therefore list its kinds in the order of the Range.
        for (int row = 0; row < std::min(category.size(), m_kindCount); ++row) {
            const QJsonArray week = category.at(row).toObject().value(QLatin1String("week")).toArray();
            for (int day = 0; day < std::min(week.size(), int(Days)); ++day) {
                const QJsonArray time = week.at(day).toObject().value(QLatin1String("time")).toArray();
                for (int slot = 0; slot < std::min(time.size(), int(Slots)); ++slot) {
                    // An odd number is armed; anything else (a bool, text) is not.
                    const int value = time.at(slot).toInt(0);
                    // Days are the outer order and kinds lie side by side within a day, as the
                    // grid expects. With 3 kinds and 48 slots, day 2, row 1, slot 5 is byte (2 * 3
                    // + 1) * 48 + 5 = 341. Of the number the lowest bit counts: 3 is stored as 1
                    // and 2 as 0.
                    buffer[size_t(((day * m_kindCount) + row) * Slots + slot)] = quint8(value & 1);
                }
            }
        }
        m_weekBuffers.insert(channel.key(), buffer);
    }
}

// Leaves the refresh button visible, so the user can ask the device again from an empty or failed
// page.
void ktSetupScheduleWidget::hideAllRows()
{
    ktSetupScheduleWidgetForm &f = *m_form;
    f.m_CombSchechannel->hide();
    f.m_LabSchechannel->hide();
    for (QRadioButton *button : f.kindButtons)
        button->hide();
    f.m_ScheduleFram->hide();
    f.m_BtnSchesave->hide();
    f.m_BtnSchecopy->hide();
    f.m_LabScheResHint->hide();
    // Hidden widgets take no room but spacers do, so these are shrunk to nothing. A layout does
    // not notice changeSize by itself, hence the invalidate after the loop.
    for (QSpacerItem *spacer : {f.topStretch, f.kindTopSpacer, f.kindStretch, f.sideSpacer, f.hintSpacer})
        spacer->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    f.verticalLayout->invalidate();
}

void ktSetupScheduleWidget::fillForm()
{
    ktSetupScheduleWidgetForm &f = *m_form;
    // Clears what an earlier fill or failure left on the page, its hint included, before deciding
    // what to show.
    hideAllRows();
    // Showing the form starts from the last Get again, so drags that were not saved do not
    // reappear.
    rebuildWeekBuffers();
    // A device that answers with channels but names no kind gives a grid
    // without rows: there is nothing to edit, as when it answers nothing.
    if (m_rangeMap.isEmpty() || m_kindCount == 0) {
        // With no current channel, saveScheChannelConfig ignores whatever the grid still sends.
        m_currentChannel.clear();
        f.m_CombSchechannel->clear();
        f.hint().show(AiSetupPage::EmptyHintText, this);
        return;
    }
    f.m_CombSchechannel->show();
    f.m_ScheduleFram->show();
    f.m_BtnSchesave->show();
    f.m_BtnSchecopy->show();
    // The table index stays the button's index whatever the device offers; kinds it does not name
    // are merely hidden.
    for (int i = 0; i < scheduleKindCount; ++i)
        f.kindButtons[i]->setVisible(m_scheduleKinds.contains(QLatin1String(scheduleKindTable[i].kind)));
    // Gives back the room that hideAllRows took from these spacers; without it the rows would lose
    // their stretch after the first hide.
    f.topStretch->changeSize(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    f.kindStretch->changeSize(20, 40, QSizePolicy::Expanding, QSizePolicy::Expanding);
    f.sideSpacer->changeSize(13, 347, QSizePolicy::Expanding, QSizePolicy::Expanding);
    f.kindTopSpacer->changeSize(0, 10, QSizePolicy::Minimum, QSizePolicy::Fixed);
    f.verticalLayout->invalidate();

    const QStringList channels = sortedChannels();
    f.m_LabSchechannel->show();
    f.m_CombSchechannel->clear();
    f.m_CombSchechannel->addItems(channels);
    f.m_CombSchechannel->setCurrentIndex(channels.isEmpty() ? -1 : 0);
    // Empty when the Get held no usable channel; the grid is then not loaded.
    m_currentChannel = channels.value(0);
    f.m_ScheduleFram->setKinds(m_scheduleKinds);
    if (m_weekBuffers.contains(m_currentChannel))
        loadGrid(m_currentChannel);
}

void ktSetupScheduleWidget::loadGrid(const QString &channel)
{
    // Loading shows what is stored, so the grid counts as unchanged until the next release sets
    // the flag through the pointer passed below.
    m_modified = 0;
    ktSetupScheduleFrame *grid = m_form->m_ScheduleFram;
    // The kinds go first and the maps second: setSchedules lays out and repaints the grid, and by
    // then the rows must already have their names and colours.
    grid->setKinds(m_scheduleKinds);
    // value() returns a temporary buffer that lives until the call ends, which is enough because
    // setSchedules copies it. The grid then edits its own copy, and changes come back through
    // ChangeSchedule.
    grid->setSchedules(m_weekBuffers.value(channel).data(), &m_modified, m_kindCount);
}

// Walks the stored Get and keeps its channels, entries and array lengths, replacing just the cells
// the buffers cover. The body holds every channel that has a buffer, not only the one on show.
QJsonObject ktSetupScheduleWidget::buildSetBody() const
{
    QJsonObject channelInfo;
    for (auto channel = m_weekBuffers.begin(); channel != m_weekBuffers.end(); ++channel) {
        const WeekBuffer &buffer = channel.value();
        const QVariantMap record = m_getMap.value(channel.key());
        QJsonObject channelObject;
        if (record.contains(QStringLiteral("category"))) {
            const QJsonArray category = storedCategory(record);
            QJsonArray entries;
            for (int row = 0; row < category.size(); ++row) {
                const QJsonObject entry = category.at(row).toObject();
                const QJsonArray week = entry.value(QLatin1String("week")).toArray();
                QJsonArray days;
                for (int day = 0; day < week.size(); ++day) {
                    const QJsonObject dayEntry = week.at(day).toObject();
                    const QJsonArray time = dayEntry.value(QLatin1String("time")).toArray();
                    QJsonArray cells;
                    for (int slot = 0; slot < time.size(); ++slot) {
                        // What lies beyond the buffer (more entries than
                        // kinds, days or half hours) goes back as received.
                        const size_t at = size_t(((day * m_kindCount) + row) * Slots + slot);
                        // The separate limits matter because a position past one dimension is
                        // still a valid index into the next: with 3 kinds and 48 slots, row 3 of
                        // day 0 would read byte 144, which is row 0 of day 1.
                        if (row < m_kindCount && day < Days && slot < Slots && at < buffer.size())
                            cells.append(int(buffer[at] & 1u));
                        else
                            cells.append(time.at(slot));
                    }
                    days.append(QJsonObject{{QStringLiteral("day"), dayEntry.value(QLatin1String("day")).toString()},
                                            {QStringLiteral("time"), cells}});
                }
                // Entries are built afresh, so they carry the kind and its week, and each day its
                // name and cells; other fields of the Get do not go back.
                entries.append(
                        QJsonObject{{QStringLiteral("schedule_type"), entry.value(QLatin1String("schedule_type")).toString()},
                                    {QStringLiteral("week"), days}});
            }
            channelObject.insert(QStringLiteral("category"), entries);
        }
        channelInfo.insert(channel.key(), channelObject);
    }
    return QJsonObject{{QStringLiteral("version"), QStringLiteral("1.0")},
                       {QStringLiteral("data"), QJsonObject{{QStringLiteral("channel_info"), channelInfo}}}};
}

void ktSetupScheduleWidget::showFailureHint()
{
    // Only the page changes: the replies and buffers stay, and a later fillForm can show them
    // again.
    hideAllRows();
    m_form->hint().show(AiSetupPage::FailureHintText, this);
}

void ktSetupScheduleWidget::currentChannelChange(const QString &channel)
{
    // An unknown name leaves both the grid and the current channel as they were.
    if (!m_weekBuffers.contains(channel))
        return;
    // Nothing of the previous channel has to be stored first, since each release of the mouse has
    // already written its schedule back to m_weekBuffers.
    loadGrid(channel);
    m_currentChannel = channel;
}

// Runs after each release in the grid and takes the whole map into the current channel's buffer.
// Nothing is sent from here; that waits for the save button.
void ktSetupScheduleWidget::saveScheChannelConfig(quint8 *maps)
{
    if (m_currentChannel.isEmpty() || maps == nullptr)
        return;
    auto buffer = m_weekBuffers.find(m_currentChannel);
    if (buffer == m_weekBuffers.end())
        return;
    // A grid loaded before the kinds changed holds another layout.
    if (m_form->m_ScheduleFram->count() != m_kindCount || buffer->size() != size_t(m_kindCount) * KindBytes)
        return;
    // Copies as many bytes as the buffer has, so maps must hold at least that many. The check of
    // the grid's kind count above is what makes sure of it.
    std::memcpy(buffer->data(), maps, buffer->size());
}

void ktSetupScheduleWidget::openCopyDialog()
{
    auto *content = new ktSetupCopyWidget;
    // The dialog reports days by these texts, which is why copySchedule can look them up in the
    // same list.
    content->setDays(m_dayNames);
    // The entries are the channel keys themselves, so the names that come back in copyRequest find
    // their buffers directly.
    content->setItems(sortedChannels(), m_form->m_CombSchechannel->currentText(), LanguageTable::text(808));
    connect(content, &ktSetupCopyWidget::copyRequest, this, &ktSetupScheduleWidget::copySchedule);
    const QString title = LanguageTable::text(1576);
    if (m_dialogRunner) {
        // The runner may delete the content itself. The guard then turns null, and deleting null
        // does nothing; otherwise the content is freed here.
        QPointer<QWidget> guard = content;
        m_dialogRunner(content, title);
        delete guard.data();
        return;
    }
    // The dialog frees the content with itself.
    auto *dialog = new Dialog_Base(content, title, this, true, 0);
    // exec runs its own event loop, in which the dialog can be destroyed, for example together
    // with its parent. The guard prevents a second delete, and no member is touched after exec.
    QPointer<Dialog_Base> dialogGuard = dialog;
    dialog->exec();
    delete dialogGuard.data();
}

// Copies whole days, with all their kinds and not just the selected one, from one channel's buffer
// to the others. It works on the buffers alone, so the result reaches the device with the next Set
// body.
void ktSetupScheduleWidget::copySchedule(const QString &fromItem, const QStringList &toItems,
                                         const QStringList &checkedDays)
{
    QList<int> days;
    for (const QString &name : checkedDays) {
        // The search goes on after a match, so two days with the same text are both taken; the
        // contains check keeps a day from being listed twice.
        for (int day = 0; day < m_dayNames.size() && day < Days; ++day) {
            if (m_dayNames.at(day) == name && !days.contains(day))
                days.append(day);
        }
    }
    const auto source = m_weekBuffers.constFind(fromItem);
    if (source != m_weekBuffers.constEnd()) {
        // A copy of its own, so writing to the map below cannot affect what is being read.
        const WeekBuffer from = source.value();
        const size_t block = size_t(m_kindCount) * Slots;
        for (const QString &target : toItems) {
            auto buffer = m_weekBuffers.find(target);
            // The source itself and names without a buffer are passed over, and the remaining
            // targets are still served.
            if (target == fromItem || buffer == m_weekBuffers.end())
                continue;
            for (int day : qAsConst(days)) {
                // The kinds of a day lie next to each other, so one block covers them: with 3
                // kinds and 48 slots a block has 144 bytes, and day 2 is bytes 288 to 431.
                const size_t first = size_t(day) * block;
                if (first + block <= from.size() && first + block <= buffer->size())
                    std::copy(from.begin() + long(first), from.begin() + long(first + block),
                              buffer->begin() + long(first));
            }
        }
    }
    // The channel on show may have been a target, and the grid works on its own copy, so it has to
    // be loaded again. Otherwise the next drag would write the old map over the copied one.
    if (m_weekBuffers.contains(m_currentChannel))
        loadGrid(m_currentChannel);
}
