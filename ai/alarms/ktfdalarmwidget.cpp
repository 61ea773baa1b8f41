/*
 * Edits a linkage object channel by channel: m_linkage holds the whole object, and the controls
 * are only a view of the channel in m_curChannel. setPolicyConfigs loads the object, setAlarmInfo
 * fills the controls from it and storeChannel writes them back. Control edits stay outside
 * m_linkage until storeChannel runs, so it must come before a channel switch, a channel copy or
 * handing the object out. The output picker and the channel copy run in dialogs and change
 * m_linkage directly.
 */
#include "ai/alarms/ktfdalarmwidget.h"

#include "ai/alarms/ktalarmcopywidget.h"
#include "ai/alarms/ktalarmfddelegate.h"
#include "ai/alarms/ktalarmoutwidget.h"
#include "core/languagetable.h"
#include "widgets/buttons/ktalarmconfigbtn.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QVBoxLayout>

using AlarmChannelBits::wholeInt;

namespace {

const QString kLkAlarmOut = QStringLiteral("ChnAlarmOut");
const QString kLkBuzzer = QStringLiteral("ChnBuzzerOpt");
const QString kLkLatch = QStringLiteral("LatchTimeOpt");
const QString kLkSaveImg = QStringLiteral("SaveImg");
// Has no control in this editor; it is used only when one channel's settings are copied to others.
const QString kLkSchedule = QStringLiteral("AlarmSchedule");
// The per-channel bit masks, those the editor shows first.
const QStringList kLkSwitchMasks = {QStringLiteral("ShowThumbnail"), QStringLiteral("SendEmail"),
                                  QStringLiteral("UploadToFtp"), QStringLiteral("UploadToCloud")};
// These masks have no switch here, so storeChannel leaves them alone, but a channel copy carries
// them along.
const QStringList kLkHiddenMasks = {QStringLiteral("Record"), QStringLiteral("Push")};

// A bit mask write that turns a bit on past the end grows the mask; turning
// off a bit the mask does not have changes nothing.
void linkageWriteBit(QJsonArray &mask, int bit, bool on)
{
    // Eight bits share one element: bit 9 belongs to element 1, so with a one-element mask
    // switching it off is skipped and switching it on goes through.
    if (on || bit / 8 < mask.size())
        AlarmChannelBits::setBit(mask, bit, on);
}

// Where an output name's bit lies in a "ChnAlarmOut" entry: element and bit,
// or element -1 for a name that does not match.
QPair<int, int> linkageOutputBit(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("(Local|\\d+)->(\\d+)"));
    if (name.contains(QLatin1String("Local"))) {
        const QRegularExpressionMatch match = pattern.match(name);
        // "Local->4" yields element 0, bit 3. A missing match or the number 0 both end as "no
        // place", since output numbers start at 1.
        const int n = match.hasMatch() ? match.captured(2).toInt() : 0;
        return n > 0 ? qMakePair(0, n - 1) : qMakePair(-1, 0);
    }
    if (name.contains(QLatin1String("IP"))) {
        // The first three characters are dropped before matching. "IP-2->3" leaves "2->3" and
        // yields element 3, bit 1: the second number selects the element, the first one, less 1,
        // the bit. Element 0 stays reserved for the local outputs because the second number must
        // be above 0.
        const QRegularExpressionMatch match = pattern.match(name.mid(3));
        if (!match.hasMatch())
            return qMakePair(-1, 0);
        bool ok = false;
        const int m = match.captured(1).toInt(&ok);
        const int k = match.captured(2).toInt();
        return ok && m > 0 && k > 0 ? qMakePair(k, m - 1) : qMakePair(-1, 0);
    }
    return qMakePair(-1, 0);
}

KTAlarmConfigBtn *linkageSwitch(QWidget *parent, const QString &name)
{
    auto *button = new KTAlarmConfigBtn(parent);
    button->setObjectName(name);
    button->setMinimumHeight(20);
    button->setMaximumWidth(46);
    button->setFrameShape(QFrame::StyledPanel);
    button->setFrameShadow(QFrame::Raised);
    return button;
}

QPushButton *linkageButton(QWidget *parent, const QString &name, int text)
{
    auto *button = new QPushButton(LanguageTable::text(text), parent);
    button->setObjectName(name);
    button->setMinimumSize(60, 30);
    return button;
}

} // namespace

ktFDAlarmwidget::ktFDAlarmwidget(QWidget *parent)
    : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("ktFDAlarmwidget"));
    resize(497, 337);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->setContentsMargins(10, 10, 10, 10);
    auto *grid = new QGridLayout;

    // Creates a caption in column 0 of the given row and stores it through the reference, so each
    // member is set by its own call.
    const auto label = [this, grid](QLabel *&member, const char *name, int text, int row) {
        member = new QLabel(LanguageTable::text(text), this);
        member->setObjectName(QLatin1String(name));
        grid->addWidget(member, row, 0);
    };
    label(m_LaChannel, "m_LaChannel", 808, 0);
    m_comChannel = new QComboBox(this);
    m_comChannel->setObjectName(QStringLiteral("m_comChannel"));
    m_comChannel->setMinimumSize(100, 25);
    grid->addWidget(m_comChannel, 0, 1);
    label(m_LaBuzzer, "m_LaBuzzer", 1051, 1);
    m_comBuzzer = new QComboBox(this);
    m_comBuzzer->setObjectName(QStringLiteral("m_comBuzzer"));
    m_comBuzzer->setMinimumHeight(25);
    grid->addWidget(m_comBuzzer, 1, 1);
    label(m_LaLatchTime, "m_LaLatchTime", 1575, 2);
    m_comLatchTime = new QComboBox(this);
    m_comLatchTime->setObjectName(QStringLiteral("m_comLatchTime"));
    m_comLatchTime->setMinimumHeight(25);
    grid->addWidget(m_comLatchTime, 2, 1);
    label(m_LaSavePicture, "m_LaSavePicture", 1569, 3);
    m_BtnSavePicture = linkageSwitch(this, QStringLiteral("m_BtnSavePicture"));
    grid->addWidget(m_BtnSavePicture, 3, 1);
    label(m_LaSavetheBackg, "m_LaSavetheBackg", 1570, 4);
    m_BtnSavethebackg = linkageSwitch(this, QStringLiteral("m_BtnSavethebackg"));
    grid->addWidget(m_BtnSavethebackg, 4, 1);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 4, 2);
    label(m_LaShowthumbnall, "m_LaShowthumbnall", 1571, 5);
    m_BtnShowthumbnall = linkageSwitch(this, QStringLiteral("m_BtnShowthumbnall"));
    grid->addWidget(m_BtnShowthumbnall, 5, 1);
    label(m_LaSendEmall, "m_LaSendEmall", 1574, 6);
    m_BtnSendEmall = linkageSwitch(this, QStringLiteral("m_BtnSendEmall"));
    grid->addWidget(m_BtnSendEmall, 6, 1);
    label(m_LaFtp, "m_LaFtp", 1578, 7);
    m_BtnFtp = linkageSwitch(this, QStringLiteral("m_BtnFtp"));
    grid->addWidget(m_BtnFtp, 7, 1);
    label(m_LaCloudPicture, "m_LaCloudPicture", 1580, 8);
    m_BtnCloudPicture = linkageSwitch(this, QStringLiteral("m_BtnCloudPicture"));
    grid->addWidget(m_BtnCloudPicture, 8, 1);
    layout->addLayout(grid, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_BtnTriggerAlarm = linkageButton(this, QStringLiteral("m_BtnTriggerAlarm"), 1562);
    m_BtnCopy = linkageButton(this, QStringLiteral("m_BtnCopy"), 756);
    m_BtnSave = linkageButton(this, QStringLiteral("m_BtnSave"), 757);
    m_BtnCancel = linkageButton(this, QStringLiteral("m_BtnCancel"), 28);
    for (QPushButton *button : {m_BtnTriggerAlarm, m_BtnCopy, m_BtnSave, m_BtnCancel})
        buttons->addWidget(button);
    layout->addLayout(buttons);

    // activated fires only on a choice by the user. setAlarmInfo clears and refills this box, and
    // a signal that also reacts to code would call currentChannelChange in the middle of that and
    // store half-filled controls.
    connect(m_comChannel, qOverload<int>(&QComboBox::activated), this, &ktFDAlarmwidget::currentChannelChange);
    connect(m_BtnCopy, &QPushButton::clicked, this, &ktFDAlarmwidget::OnCopyClicke);
    connect(m_BtnTriggerAlarm, &QPushButton::clicked, this, &ktFDAlarmwidget::OnTriggerAlarmOutClick);
    connect(m_BtnSave, &QPushButton::clicked, this, &ktFDAlarmwidget::SendAlarmInfo);
    connect(m_BtnCancel, &QPushButton::clicked, this, [this] { emit doneRequest(ResultCancelled, nullptr); });
}

// The number of output entries defines how many channels the editor offers; without that key the
// count is 0 and the channel box stays empty.
int ktFDAlarmwidget::channelCount() const
{
    return m_linkage.value(kLkAlarmOut).toArray().size();
}

void ktFDAlarmwidget::setPolicyConfigs(const QJsonObject &linkage, int channel)
{
    // An empty object is ignored, so a configuration loaded earlier stays in place.
    if (linkage.isEmpty())
        return;
    // The whole object is held: the keys this editor does not know go back
    // as they came.
    m_linkage = linkage;
    // Opens the gate for setAlarmInfo and storeChannel, which do nothing before the first load and
    // so cannot write the empty controls into the object.
    m_loaded = true;
    // An index outside the entries falls back to the first channel: with four entries, 3 is
    // accepted and 4 becomes 0.
    setAlarmInfo(channel >= 0 && channel < channelCount() ? channel : 0);
}

void ktFDAlarmwidget::setAlarmOutNames(const QStringList &names)
{
    // An empty list keeps the names already known.
    if (!names.isEmpty())
        m_alarmOutNames = names;
}

// Fills the controls from m_linkage for a zero-based channel. Whatever the controls held is
// overwritten without being stored, so callers that want to keep edits run storeChannel first.
void ktFDAlarmwidget::setAlarmInfo(int channel)
{
    if (!m_loaded)
        return;
    // Everything is hidden first and shown again only where the object has the matching key, so a
    // reload with fewer keys does not leave old controls behind.
    for (QWidget *control : std::initializer_list<QWidget *>{m_comBuzzer, m_comChannel, m_comLatchTime,
                                                             m_BtnSavePicture, m_BtnSavethebackg, m_BtnShowthumbnall,
                                                             m_BtnSendEmall, m_BtnFtp, m_BtnCloudPicture})
        control->hide();

    const int count = channelCount();
    m_comChannel->clear();
    for (int i = 1; i <= count; ++i)
        m_comChannel->addItem(LanguageTable::text(1573) + QString::number(i));
    // With no entries at all, channel 0 is not below the count and the box gets no selection.
    m_comChannel->setCurrentIndex(channel < count ? channel : -1);
    m_comChannel->show();
    // Remembers whose values the controls show. storeChannel depends on it, because the channel
    // box has already moved on when the user picks another channel.
    m_curChannel = channel;

    const QString seconds = LanguageTable::text(1587);
    // The stored value is a position in the item list, not a number of seconds. A value outside
    // the list, or a channel past the end of the array, selects the first item.
    const auto fillCombo = [channel](QComboBox *combo, const QStringList &items, const QJsonArray &values) {
        combo->clear();
        combo->addItems(items);
        const int value = channel < values.size() ? wholeInt(values.at(channel)) : 0;
        combo->setCurrentIndex(value >= 0 && value < items.size() ? value : 0);
        combo->show();
    };
    if (m_linkage.contains(kLkBuzzer)) {
        // Value 0 is the text entry and the times follow it, so value 2 shows 20 seconds.
        QStringList items{LanguageTable::text(70)};
        for (const char *s : {"10", "20", "40", "60"})
            items << QLatin1String(s) + seconds;
        fillCombo(m_comBuzzer, items, m_linkage.value(kLkBuzzer).toArray());
    }
    if (m_linkage.contains(kLkLatch)) {
        // The steps are uneven, so index and seconds part ways from the fifth item on: value 4
        // shows 5 seconds and value 8 shows 60. Reordering the list would change the meaning of
        // stored values.
        QStringList items;
        for (const char *s : {"0", "1", "2", "3", "5", "10", "20", "40", "60"})
            items << QLatin1String(s) + seconds;
        fillCombo(m_comLatchTime, items, m_linkage.value(kLkLatch).toArray());
    }
    if (m_linkage.contains(kLkSaveImg)) {
        m_BtnSavePicture->show();
        m_BtnSavethebackg->show();
        const QJsonArray saveImg = m_linkage.value(kLkSaveImg).toArray();
        if (channel < saveImg.size()) {
            // Bit value 1 belongs to the picture switch and 4 to the background switch: 5 turns
            // both on, 4 only the second.
            const int value = wholeInt(saveImg.at(channel));
            m_BtnSavePicture->setStatus(value & 1);
            m_BtnSavethebackg->setStatus(value & 4);
        }
    }
    // Paired by position with kLkSwitchMasks; both lists, and the same list in storeChannel, must
    // keep one order.
    const QList<KTAlarmConfigBtn *> switches{m_BtnShowthumbnall, m_BtnSendEmall, m_BtnFtp, m_BtnCloudPicture};
    bool anyMask = false;
    for (int i = 0; i < kLkSwitchMasks.size(); ++i) {
        if (!m_linkage.contains(kLkSwitchMasks.at(i)))
            continue;
        anyMask = true;
        switches.at(i)->setStatus(AlarmChannelBits::bit(m_linkage.value(kLkSwitchMasks.at(i)).toArray(), channel));
    }
    // One mask key in the object is enough to show all four switches.
    if (anyMask) {
        for (KTAlarmConfigBtn *button : switches)
            button->show();
    }
}

// Writes the controls into m_linkage for m_curChannel, not for the channel box's selection. Keys
// that are absent are not created, so the object keeps the set of keys it came with.
void ktFDAlarmwidget::storeChannel()
{
    if (!m_loaded)
        return;
    const int c = m_curChannel;
    // JSON arrays are values: the element is changed in a copy, and only the insert puts it into
    // m_linkage. A channel past the end of the array is skipped, so these arrays never grow here.
    const auto storeElement = [this, c](const QString &key, int value) {
        if (!m_linkage.value(key).isArray())
            return;
        QJsonArray values = m_linkage.value(key).toArray();
        if (c < 0 || c >= values.size())
            return;
        values[c] = value;
        m_linkage.insert(key, values);
    };
    if (m_linkage.contains(kLkBuzzer))
        storeElement(kLkBuzzer, qMax(0, m_comBuzzer->findText(m_comBuzzer->currentText())));
    if (m_linkage.contains(kLkLatch))
        storeElement(kLkLatch, qMax(0, m_comLatchTime->findText(m_comLatchTime->currentText())));
    if (m_linkage.contains(kLkSaveImg)) {
        const QJsonArray saveImg = m_linkage.value(kLkSaveImg).toArray();
        if (c >= 0 && c < saveImg.size()) {
            // Only the two bits with a switch are rewritten and the others survive. A stored 7
            // with just the picture switch on becomes 7 & ~5 = 2, then 2 | 1 = 3.
            int value = wholeInt(saveImg.at(c)) & ~(1 | 4);
            if (m_BtnSavePicture->getStatus())
                value |= 1;
            if (m_BtnSavethebackg->getStatus())
                value |= 4;
            storeElement(kLkSaveImg, value);
        }
    }
    const QList<KTAlarmConfigBtn *> switches{m_BtnShowthumbnall, m_BtnSendEmall, m_BtnFtp, m_BtnCloudPicture};
    for (int i = 0; i < kLkSwitchMasks.size(); ++i) {
        const QString &key = kLkSwitchMasks.at(i);
        if (!m_linkage.value(key).isArray())
            continue;
        QJsonArray mask = m_linkage.value(key).toArray();
        // Unlike the arrays above, a mask may grow when a switch is on for a channel beyond its
        // end.
        linkageWriteBit(mask, c, switches.at(i)->getStatus());
        m_linkage.insert(key, mask);
    }
}

QJsonObject ktFDAlarmwidget::getPolicyConfigs()
{
    // Control edits of the shown channel are not in m_linkage yet, so this getter has to store
    // them first and cannot be const.
    storeChannel();
    return m_linkage;
}

void ktFDAlarmwidget::currentChannelChange(int channel)
{
    // Must run before setAlarmInfo, which replaces both the control values and m_curChannel; in
    // the other order the edits of the channel being left would be lost.
    storeChannel();
    setAlarmInfo(channel);
}

QStringList ktFDAlarmwidget::checkedAlarmOuts(int channel) const
{
    // A QJsonArray read past its end gives an undefined value, which turns into an empty array, so
    // a channel without an entry needs no check of its own.
    const QJsonArray entry = m_linkage.value(kLkAlarmOut).toArray().at(channel).toArray();
    QStringList checked;
    for (const QString &name : m_alarmOutNames) {
        const QPair<int, int> place = linkageOutputBit(name);
        // Names that do not translate into a place are left out of the result.
        if (place.first >= 0 && AlarmChannelBits::bit(entry.at(place.first).toArray(), place.second))
            checked << name;
    }
    return checked;
}

int ktFDAlarmwidget::runDialog(QWidget *content, const QString &title)
{
    // A runner, when set, takes over showing the content; otherwise a dialog on the stack runs its
    // own event loop, and the method returns once it is closed.
    if (m_runner)
        return runDialogContent(m_runner, content, title);
    Dialog_Base dialog(content, title, this, true, 0);
    return dialog.exec();
}

void ktFDAlarmwidget::OnTriggerAlarmOutClick()
{
    // The channel box decides which channel is edited; the stored channel steps in only when
    // nothing is selected.
    const int c = m_comChannel->currentIndex() >= 0 ? m_comChannel->currentIndex() : m_curChannel;
    auto *picker = new ktAlarmOutWidget(m_alarmOutNames, checkedAlarmOuts(c), false, nullptr);
    // Filled by the lambda below through references, so the dialog must have ended before this
    // method returns.
    QStringList picked;
    bool confirmed = false;
    // The picker is gone once the dialog has run; read it while it ends.
    connect(picker, &Widget_DialogBase::doneRequest, this, [&](ResultType r, QObject *) {
        confirmed = r == ResultConfirmed;
        picked = picker->getCheckedAlarmOuts();
    });
    const int result = runDialog(picker, LanguageTable::text(1562));
    // Both the dialog's result and the picker's own signal must say confirmed; otherwise m_linkage
    // stays unchanged.
    if (result != ResultConfirmed || !confirmed)
        return;
    QJsonArray outputs = m_linkage.value(kLkAlarmOut).toArray();
    if (c < 0 || c >= outputs.size())
        return;
    QJsonArray entry = outputs.at(c).toArray();
    // Runs over all known names rather than only the picked ones, so that unticked outputs get
    // their bits cleared. Bits that no known name points to stay as they were.
    for (const QString &name : qAsConst(m_alarmOutNames)) {
        const QPair<int, int> place = linkageOutputBit(name);
        if (place.first < 0)
            continue;
        const bool on = picked.contains(name);
        // An unticked output beyond the entry's end is off already, so the entry is not padded for
        // it.
        if (place.first >= entry.size() && !on)
            continue;
        // Fills the gap with empty masks: an entry with one element and a place in element 3 gets
        // elements 1, 2 and 3 appended.
        while (entry.size() <= place.first)
            entry.append(QJsonArray());
        QJsonArray mask = entry.at(place.first).toArray();
        linkageWriteBit(mask, place.second, on);
        entry[place.first] = mask;
    }
    // Each level is a copy, so the change travels outwards step by step: mask into entry, entry
    // into outputs, outputs into m_linkage.
    outputs[c] = entry;
    m_linkage.insert(kLkAlarmOut, outputs);
}

void ktFDAlarmwidget::OnCopyClicke()
{
    QStringList names;
    for (int i = 0; i < m_comChannel->count(); ++i)
        names << m_comChannel->itemText(i);
    auto *copy = new ktAlarmCopyWidget(nullptr);
    copy->setItems(names, m_comChannel->currentText(), LanguageTable::text(1572));
    // The copy is carried out when this signal arrives, which is why the result of runDialog is
    // not looked at below. An empty source or target list does nothing.
    connect(copy, &ktAlarmCopyWidget::copyRequest, this, [this](const QString &from, const QStringList &to) {
        if (!from.isEmpty() && !to.isEmpty())
            copyChannelSettings(from, to);
    });
    runDialog(copy, LanguageTable::text(1576));
}

void ktFDAlarmwidget::copyChannelSettings(const QString &fromItem, const QStringList &toItems)
{
    // The shown channel's edits count as its settings: store them before
    // copying, and show the copied values afterwards.
    storeChannel();
    // Item texts count from 1 and indexes from 0, so a text with the number 3 gives index 2. A
    // source without a usable number falls back to channel 0, whereas such a target is skipped.
    const int s = qMax(0, AlarmChannelBits::firstNumber(fromItem) - 1);
    for (const QString &target : toItems) {
        const int number = AlarmChannelBits::firstNumber(target);
        if (number <= 0)
            continue;
        const int t = number - 1;
        // These keys hold one element per channel, so the whole element is copied, including the
        // nested output masks and the week schedule. Both indexes must exist, since these arrays
        // are not extended.
        for (const QString &key : {kLkAlarmOut, kLkSchedule, kLkBuzzer, kLkLatch, kLkSaveImg}) {
            if (!m_linkage.value(key).isArray())
                continue;
            QJsonArray values = m_linkage.value(key).toArray();
            if (s < values.size() && t < values.size()) {
                values[t] = values.at(s);
                m_linkage.insert(key, values);
            }
        }
        // Here a channel is a single bit, so only that bit is carried over: from channel 2 to
        // channel 9, bit 2 is read and bit 9, in element 1, is written. The neighbouring channels
        // keep theirs.
        for (const QString &key : kLkSwitchMasks + kLkHiddenMasks) {
            if (!m_linkage.value(key).isArray())
                continue;
            QJsonArray mask = m_linkage.value(key).toArray();
            linkageWriteBit(mask, t, AlarmChannelBits::bit(mask, s));
            m_linkage.insert(key, mask);
        }
    }
    // The shown channel may be one of the targets. Without this refresh its controls would keep
    // the old values, and the next storeChannel would write them over the copied ones.
    setAlarmInfo(m_curChannel);
}
