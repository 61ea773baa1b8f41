/*
 * Runs a settings page for line-cross counting: each channel has its options and a rule drawn over
 * a picture. Range replies fill rangeMap and get replies fill valueMap, both keyed by the channel
 * name shown to the operator. Once they are parsed, fillForm uses the range to decide which
 * controls appear and the values to fill them. Edits return to valueMap through storeForm, while
 * rule type and geometry changes go into the current record from their own handlers. storeForm has
 * to run before buildSetBody, or the last edits in the controls are not in the body sent to the
 * device.
 */
#include "ai/setup/ktsetupccountwidget.h"

#include "ai/occupancy/crosscountdata.h"
#include "ai/occupancy/crosscountpainter.h"
#include "ai/occupancy/ktsceneccountwidget.h"
#include "core/channelorder.h"
#include "core/languagetable.h"
#include "widgets/buttons/ktalarmconfigbtn.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

// Plain pointers to the page's controls, null until buildForm has run. The struct owns none of
// them: widgets are children of the page, and layouts and the spacer belong to the layout they
// were added to, so Qt deletes them.
struct ktSetupCCountWidgetForm
{
    QHBoxLayout *horizontalLayout = nullptr;
    QVBoxLayout *formColumn = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLabel *m_LabCCchannel = nullptr;
    QComboBox *m_CombCCchannel = nullptr;
    QLabel *m_LabCCenable = nullptr;
    KTAlarmConfigBtn *m_BtnCCenable = nullptr;
    QLabel *m_LabCCsensitivity = nullptr;
    QComboBox *m_CombCCsensitivity = nullptr;
    QLabel *m_LabCCdynamic = nullptr;
    KTAlarmConfigBtn *m_BtnCCdynamic = nullptr;
    QLabel *m_LabCCtype = nullptr;
    QComboBox *m_CombCCtype = nullptr;
    QLabel *m_LabCCalarmType = nullptr;
    QSpinBox *m_SpinbCCalarmNumber = nullptr;
    QLabel *m_LabCCalarmNumberRange = nullptr;
    QLabel *m_LabCCstartTime = nullptr;
    QTimeEdit *m_TimeCCstartTime = nullptr;
    QLabel *m_LabCCendTime = nullptr;
    QTimeEdit *m_TimeCCendTime = nullptr;
    QLabel *m_LabCCruleNumber = nullptr;
    QComboBox *m_CombCCruleNumber = nullptr;
    QLabel *m_LabCCruleSwitch = nullptr;
    KTAlarmConfigBtn *m_BtnCCruleSwitch = nullptr;
    QLabel *m_LabCCruleType = nullptr;
    QComboBox *m_CombCCruleType = nullptr;
    QLabel *m_LabCCResHint = nullptr;
    QSpacerItem *hintSpacer = nullptr;
    QPushButton *m_BtnCCsave = nullptr;
    QPushButton *m_BtnCCrefresh = nullptr;
    QPushButton *m_BtnCCresetCount = nullptr;
    QVBoxLayout *deleteColumn = nullptr;
    QHBoxLayout *Layout_deleteButton = nullptr;
    QPushButton *m_BtnDelete = nullptr;
    QPushButton *m_BtnDeleteAll = nullptr;

    // Pairs the hint label with its spacer so that the shared AiSetupPage code can show or hide
    // them together.
    AiSetupPage::HintRow hint() const { return {m_LabCCResHint, hintSpacer}; }
};

namespace {

// Creates a control as a child of the page, which makes the page its owner. The name must be
// Latin-1 because it is read as a QLatin1String.
template<typename T> T *ccWidget(QWidget *page, const char *name)
{
    auto *widget = new T(page);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

KTAlarmConfigBtn *ccSwitch(QWidget *page, const char *name)
{
    auto *button = ccWidget<KTAlarmConfigBtn>(page, name);
    button->setFrameShape(QFrame::StyledPanel);
    button->setFrameShadow(QFrame::Raised);
    return button;
}

// The display format is the same HH:mm:ss that fillForm parses and storeForm writes, so a time
// survives the round trip through the record unchanged.
QTimeEdit *ccTimeEdit(QWidget *page, const char *name)
{
    auto *edit = ccWidget<QTimeEdit>(page, name);
    edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit->setMinimumTime(QTime(0, 0, 0));
    return edit;
}

// The index of the last entry equal to wanted, 0 when none is.
int ccLastIndexOf(const QStringList &entries, const QString &wanted)
{
    // For the entries 10, 20, 10 and the wanted text 10 this finds 2. A text that is not listed
    // gives -1, which becomes 0 so that the combo box still shows its first entry.
    const int found = entries.lastIndexOf(wanted);
    return found < 0 ? 0 : found;
}

} // namespace

// The order matters: buildForm creates the controls that every later call dereferences, and
// placeDeleteButtons needs both the button layout and the size of the placeholder picture. Signals
// are connected last, so nothing done while building reaches the slots.
ktSetupCCountWidget::ktSetupCCountWidget(QWidget *parent)
    : QWidget(parent)
    , m_form(std::make_unique<ktSetupCCountWidgetForm>())
    , picture(AiSetupPage::placeholderPicture())
{
    buildForm();
    setTexts();
    AiSetupPage::applyPalette(this);
    placeDeleteButtons();
    makeConnections();
}

// Defined here rather than in the header because the unique_ptr needs the complete form struct to
// delete it, and that struct is only defined in this file.
ktSetupCCountWidget::~ktSetupCCountWidget() = default;

void ktSetupCCountWidget::buildForm()
{
    ktSetupCCountWidgetForm &f = *m_form;
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktSetupCCountWidget"));
    resize(688, 550);

    // Passing the page installs this as its top-level layout, the one fillForm later reaches
    // through layout().
    f.horizontalLayout = new QHBoxLayout(this);
    f.horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    f.horizontalLayout->setSpacing(30);
    f.horizontalLayout->setContentsMargins(0, 0, 0, 0);

    f.formColumn = new QVBoxLayout;
    f.formColumn->setObjectName(QStringLiteral("verticalLayout_2"));
    f.formColumn->setSpacing(0);
    f.formColumn->setContentsMargins(20, 15, 0, 20);

    f.gridLayout = new QGridLayout;
    f.gridLayout->setObjectName(QStringLiteral("gridLayout"));
    f.gridLayout->setHorizontalSpacing(25);
    f.gridLayout->setVerticalSpacing(20);
    // Puts a label in column 0 and its field in column 1. The left alignment keeps a field at its
    // own width instead of stretching it across the cell.
    auto row = [&f](int at, QLabel *label, QWidget *field) {
        f.gridLayout->addWidget(label, at, 0);
        f.gridLayout->addWidget(field, at, 1, Qt::AlignLeft);
    };

    f.m_LabCCchannel = ccWidget<QLabel>(this, "m_LabCCchannel");
    f.m_CombCCchannel = ccWidget<QComboBox>(this, "m_CombCCchannel");
    f.m_CombCCchannel->setMinimumWidth(290);
    row(0, f.m_LabCCchannel, f.m_CombCCchannel);

    f.m_LabCCenable = ccWidget<QLabel>(this, "m_LabCCenable");
    f.m_BtnCCenable = ccSwitch(this, "m_BtnCCenable");
    row(1, f.m_LabCCenable, f.m_BtnCCenable);

    f.m_LabCCsensitivity = ccWidget<QLabel>(this, "m_LabCCsensitivity");
    f.m_CombCCsensitivity = ccWidget<QComboBox>(this, "m_CombCCsensitivity");
    f.m_CombCCsensitivity->setMinimumWidth(290);
    row(2, f.m_LabCCsensitivity, f.m_CombCCsensitivity);

    f.m_LabCCdynamic = ccWidget<QLabel>(this, "m_LabCCdynamic");
    f.m_BtnCCdynamic = ccSwitch(this, "m_BtnCCdynamic");
    row(3, f.m_LabCCdynamic, f.m_BtnCCdynamic);

    f.m_LabCCtype = ccWidget<QLabel>(this, "m_LabCCtype");
    f.m_CombCCtype = ccWidget<QComboBox>(this, "m_CombCCtype");
    f.m_CombCCtype->setMinimumWidth(290);
    row(4, f.m_LabCCtype, f.m_CombCCtype);

    f.m_LabCCalarmType = ccWidget<QLabel>(this, "m_LabCCalarmType");
    f.gridLayout->addWidget(f.m_LabCCalarmType, 5, 0);
    // Row 5 is built by hand because two widgets, the number and its allowed range, share the
    // field cell. The stretch keeps them together at the left.
    auto *alarmRow = new QHBoxLayout;
    alarmRow->setObjectName(QStringLiteral("horizontalLayout_alarmNumber"));
    f.m_SpinbCCalarmNumber = ccWidget<QSpinBox>(this, "m_SpinbCCalarmNumber");
    f.m_SpinbCCalarmNumber->setMinimumWidth(180);
    alarmRow->addWidget(f.m_SpinbCCalarmNumber);
    f.m_LabCCalarmNumberRange = ccWidget<QLabel>(this, "m_LabCCalarmNumberRange");
    alarmRow->addWidget(f.m_LabCCalarmNumberRange);
    alarmRow->addStretch(1);
    f.gridLayout->addLayout(alarmRow, 5, 1);

    f.m_LabCCstartTime = ccWidget<QLabel>(this, "m_LabCCstartTime");
    f.m_TimeCCstartTime = ccTimeEdit(this, "m_TimeCCstartTime");
    row(6, f.m_LabCCstartTime, f.m_TimeCCstartTime);

    f.m_LabCCendTime = ccWidget<QLabel>(this, "m_LabCCendTime");
    f.m_TimeCCendTime = ccTimeEdit(this, "m_TimeCCendTime");
    row(7, f.m_LabCCendTime, f.m_TimeCCendTime);

    f.m_LabCCruleNumber = ccWidget<QLabel>(this, "m_LabCCruleNumber");
    f.m_CombCCruleNumber = ccWidget<QComboBox>(this, "m_CombCCruleNumber");
    // One rule number is offered, here and again in fillForm, and storeForm does not read this
    // box.
    f.m_CombCCruleNumber->addItem(QStringLiteral("1"));
    row(8, f.m_LabCCruleNumber, f.m_CombCCruleNumber);

    f.m_LabCCruleSwitch = ccWidget<QLabel>(this, "m_LabCCruleSwitch");
    f.m_BtnCCruleSwitch = ccSwitch(this, "m_BtnCCruleSwitch");
    row(9, f.m_LabCCruleSwitch, f.m_BtnCCruleSwitch);

    f.m_LabCCruleType = ccWidget<QLabel>(this, "m_LabCCruleType");
    f.m_CombCCruleType = ccWidget<QComboBox>(this, "m_CombCCruleType");
    f.m_CombCCruleType->setMinimumWidth(290);
    row(10, f.m_LabCCruleType, f.m_CombCCruleType);
    f.formColumn->addLayout(f.gridLayout);

    auto *hintRow = new QHBoxLayout;
    hintRow->setObjectName(QStringLiteral("horizontalLayout_hint"));
    hintRow->setContentsMargins(0, 10, 0, 10);
    f.m_LabCCResHint = ccWidget<QLabel>(this, "m_LabCCResHint");
    hintRow->addWidget(f.m_LabCCResHint);
    // The spacer starts with no size of its own. Its pointer is kept because hint() hands it out
    // together with the label.
    f.hintSpacer = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    hintRow->addSpacerItem(f.hintSpacer);
    f.formColumn->addLayout(hintRow);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setObjectName(QStringLiteral("horizontalLayout_buttons"));
    buttonRow->setSpacing(10);
    buttonRow->setContentsMargins(0, 10, 0, 0);
    f.m_BtnCCsave = ccWidget<QPushButton>(this, "m_BtnCCsave");
    f.m_BtnCCrefresh = ccWidget<QPushButton>(this, "m_BtnCCrefresh");
    f.m_BtnCCresetCount = ccWidget<QPushButton>(this, "m_BtnCCresetCount");
    for (QPushButton *button : {f.m_BtnCCsave, f.m_BtnCCrefresh, f.m_BtnCCresetCount}) {
        button->setMinimumSize(60, 25);
        buttonRow->addWidget(button);
    }
    buttonRow->addStretch(1);
    f.formColumn->addLayout(buttonRow);
    f.formColumn->addStretch(1);
    f.horizontalLayout->addLayout(f.formColumn);

    // The picture is painted above this column's delete buttons.
    f.deleteColumn = new QVBoxLayout;
    f.deleteColumn->setObjectName(QStringLiteral("verticalLayout"));
    f.Layout_deleteButton = new QHBoxLayout;
    f.Layout_deleteButton->setObjectName(QStringLiteral("Layout_deleteButton"));
    f.Layout_deleteButton->setSpacing(20);
    f.m_BtnDelete = ccWidget<QPushButton>(this, "m_BtnDelete");
    // The two fixed widths of 80 and the spacing of 20 add up to the 180 that paintEvent uses to
    // centre the picture. Change them together.
    f.m_BtnDelete->setFixedSize(80, 30);
    f.Layout_deleteButton->addWidget(f.m_BtnDelete);
    f.m_BtnDeleteAll = ccWidget<QPushButton>(this, "m_BtnDeleteAll");
    f.m_BtnDeleteAll->setFixedSize(80, 30);
    f.Layout_deleteButton->addWidget(f.m_BtnDeleteAll);
    f.deleteColumn->addLayout(f.Layout_deleteButton);
    f.deleteColumn->addStretch(1);
    f.horizontalLayout->addLayout(f.deleteColumn);

    f.horizontalLayout->addSpacerItem(new QSpacerItem(154, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Items count from 0: the form column is 0, the delete column 1 and the expanding spacer 2.
    // Giving the spacer the stretch sends extra width to the right edge and leaves the columns
    // alone.
    f.horizontalLayout->setStretch(2, 1);
}

// Sets the fixed captions from the language table. The alarm range label and the hint are left
// out, since their text depends on the channel or the outcome and is set when they are shown.
void ktSetupCCountWidget::setTexts()
{
    ktSetupCCountWidgetForm &f = *m_form;
    f.m_LabCCchannel->setText(LanguageTable::text(1572));
    f.m_LabCCenable->setText(LanguageTable::text(75));
    f.m_LabCCsensitivity->setText(LanguageTable::text(1625));
    f.m_LabCCdynamic->setText(LanguageTable::text(1594));
    f.m_LabCCtype->setText(LanguageTable::text(1629));
    f.m_LabCCalarmType->setText(LanguageTable::text(1630));
    f.m_LabCCstartTime->setText(LanguageTable::text(267));
    f.m_LabCCendTime->setText(LanguageTable::text(77));
    f.m_LabCCruleNumber->setText(LanguageTable::text(1631));
    f.m_LabCCruleSwitch->setText(LanguageTable::text(1632));
    f.m_LabCCruleType->setText(LanguageTable::text(1610));
    f.m_BtnCCsave->setText(LanguageTable::text(224));
    f.m_BtnCCrefresh->setText(LanguageTable::text(1342));
    f.m_BtnCCresetCount->setText(LanguageTable::text(1633));
    f.m_BtnDelete->setText(LanguageTable::text(54));
    f.m_BtnDeleteAll->setText(LanguageTable::text(1613));
}

void ktSetupCCountWidget::makeConnections()
{
    ktSetupCCountWidgetForm &f = *m_form;
    connect(f.m_BtnCCenable, &KTAlarmConfigBtn::statusChange, this, &ktSetupCCountWidget::setBtnstatus);
    // textActivated fires only when the operator picks an entry, not when code changes the box.
    // That lets fillForm clear and refill the channel box without re-entering
    // currentChannelChange.
    connect(f.m_CombCCchannel, &QComboBox::textActivated, this, &ktSetupCCountWidget::currentChannelChange);
    connect(f.m_CombCCruleType, &QComboBox::textActivated, this, &ktSetupCCountWidget::ruleTypeChange);
    connect(f.m_BtnCCsave, &QPushButton::clicked, this, [this] {
        // The form is stored before the signal goes out, so a receiver that calls buildSetBody at
        // once gets what is on the screen.
        storeForm(currentChannel);
        emit saveCCountReq();
    });
    // Forwards the click straight to the signal without storing the form, so edits not yet stored
    // stay out of valueMap.
    connect(f.m_BtnCCrefresh, &QPushButton::clicked, this, &ktSetupCCountWidget::refreshCCReq);
    connect(f.m_BtnCCresetCount, &QPushButton::clicked, this, &ktSetupCCountWidget::requestCountReset);
    // The buttons show their removal at once rather than with the next
    // snapshot, which a channel without live pictures never brings.
    connect(f.m_BtnDelete, &QPushButton::clicked, this, [this] {
        // This button needs a selected rule and otherwise does nothing, while the other delete
        // button clears the geometry without asking for a selection.
        if (m_engine.ruleSelected) {
            clearRuleGeometry();
            update();
        }
    });
    connect(f.m_BtnDeleteAll, &QPushButton::clicked, this, [this] {
        clearRuleGeometry();
        update();
    });
}

QString ktSetupCCountWidget::displayNameOf(const QString &deviceKey)
{
    const QString word = LanguageTable::text(1573);
    // Without a translated word the key is shown as it is. Replacing with an empty text would cut
    // CH out and leave, for example, a bare 1 for CH1.
    if (word.isEmpty())
        return deviceKey;
    QString name = deviceKey;
    // Replaces every CH in the key, so with the word Kanal the key CH3 is shown as Kanal3.
    return name.replace(QLatin1String("CH"), word);
}

// Turns a device key into the name used as key in rangeMap and valueMap, and records the way back
// in m_deviceKeys for buildSetBody. In one language, a key that clashes with no other gets the
// same name from both replies, which is what lets one channel name look up range and values alike.
QString ktSetupCCountWidget::keepChannel(const QString &deviceKey)
{
    QString name = displayNameOf(deviceKey);
    // Two keys that a language would show alike keep apart: the later one
    // is shown as sent.
    const auto known = m_deviceKeys.constFind(name);
    if (known != m_deviceKeys.constEnd() && known.value() != deviceKey)
        name = deviceKey;
    m_deviceKeys.insert(name, deviceKey);
    return name;
}

// The four containers refer to one another by channel name, so they are emptied together. The
// current channel and the controls are not touched.
void ktSetupCCountWidget::clearChannelMaps()
{
    rangeMap.clear();
    valueMap.clear();
    m_deviceKeys.clear();
    m_resetPending.clear();
}

// Replaces the ranges of all channels. An empty reply is ignored, so the ranges already held stay
// in use.
void ktSetupCCountWidget::parseRangeReply(const QJsonObject &reply)
{
    if (reply.isEmpty())
        return;
    rangeMap.clear();
    const QMap<QString, RangeRecord> channels = CrossCountData::readRange(reply);
    for (auto channel = channels.begin(); channel != channels.end(); ++channel)
        rangeMap.insert(keepChannel(channel.key()), channel.value());
}

void ktSetupCCountWidget::parseGetReply(const QJsonObject &reply)
{
    if (reply.isEmpty())
        return;
    valueMap.clear();
    // Fresh values from the device also drop reset requests that have not been sent yet. As with
    // the ranges, an empty reply leaves everything as it was.
    m_resetPending.clear();
    const QMap<QString, QVariantMap> channels = CrossCountData::readGet(reply);
    for (auto channel = channels.begin(); channel != channels.end(); ++channel)
        valueMap.insert(keepChannel(channel.key()), channel.value());
}

// Rebuilds the page for one channel: everything is hidden first, then only the options named in
// the channel's range are shown and filled. A range key without a branch below is passed over. An
// option missing from the values reads as an invalid QVariant, that is false, 0 or an empty text.
void ktSetupCCountWidget::fillForm(const QString &channel)
{
    ktSetupCCountWidgetForm &f = *m_form;
    hideAllOptions();
    // With no ranges the method stops here: the hint is shown, currentChannel keeps its value and
    // channelChange is not emitted.
    if (rangeMap.isEmpty()) {
        f.hint().show(AiSetupPage::EmptyHintText, this);
        return;
    }
    // The selection and picture belong to the channel shown before, so both are dropped. The
    // buttons are placed after the picture is replaced because their margins follow its size.
    m_engine.resetSelection();
    picture = AiSetupPage::placeholderPicture();
    placeDeleteButtons();
    currentChannel = AiSetupPage::chooseChannel(channel, currentChannel, ChannelOrder::keysOf(rangeMap));

    const RangeRecord range = rangeMap.value(currentChannel);
    const QVariantMap values = valueMap.value(currentChannel);

    f.m_LabCCchannel->show();
    f.m_CombCCchannel->clear();
    f.m_CombCCchannel->addItems(ChannelOrder::keysOf(rangeMap));
    f.m_CombCCchannel->setCurrentText(currentChannel);
    f.m_CombCCchannel->show();
    f.m_BtnCCsave->show();
    f.m_BtnCCresetCount->show();
    f.m_BtnDelete->show();
    f.m_BtnDeleteAll->show();

    for (auto item = range.begin(); item != range.end(); ++item) {
        const QString &key = item.key();
        const QJsonObject &description = item.value();
        const QVariant value = values.value(key);
        if (key == QLatin1String("switch")) {
            f.m_LabCCenable->show();
            f.m_BtnCCenable->show();
            f.m_BtnCCenable->setStatus(value.toBool());
            // Called directly so that the dependent fields match the stored switch without relying
            // on setStatus to emit a change.
            setBtnstatus(value.toBool());
        } else if (key == QLatin1String("iva_lines")) {
            f.m_LabCCdynamic->show();
            f.m_BtnCCdynamic->show();
            f.m_BtnCCdynamic->setStatus(value.toBool());
        } else if (key == QLatin1String("type")) {
            // Tokens are collected in the same order as the translated entries, so an index found
            // among the tokens is also the right index in the box. storeForm goes the other way
            // with typeToken.
            QStringList tokens;
            f.m_CombCCtype->clear();
            for (const QJsonValue &entry : description.value(QLatin1String("items")).toArray()) {
                tokens << entry.toString();
                f.m_CombCCtype->addItem(CrossCountData::typeText(tokens.last()));
            }
            f.m_CombCCtype->setCurrentIndex(ccLastIndexOf(tokens, value.toString()));
            f.m_LabCCtype->show();
            f.m_CombCCtype->show();
        } else if (key == QLatin1String("sensitivity")) {
            QStringList levels;
            // Levels are compared as text, so the number 3 in the list matches a stored 3 whether
            // the record holds it as a number or, after storeForm, as a string.
            for (const QJsonValue &entry : description.value(QLatin1String("items")).toArray())
                levels << QString::number(entry.toInt());
            f.m_CombCCsensitivity->clear();
            f.m_CombCCsensitivity->addItems(levels);
            f.m_CombCCsensitivity->setCurrentIndex(ccLastIndexOf(levels, value.toString()));
            f.m_LabCCsensitivity->show();
            f.m_CombCCsensitivity->show();
        } else if (key == QLatin1String("rule_info")) {
            const QJsonObject rule = value.toJsonObject();
            // Hands the stored geometry to the engine. This must follow the resetSelection above,
            // which would otherwise act on the newly loaded rule.
            m_engine.loadCorners(CrossCountRule::of(rule));
            f.m_CombCCruleType->clear();
            for (const QJsonValue &entry : AiSetupPage::member(description, {"rule_type"}).value(QLatin1String("items")).toArray())
                f.m_CombCCruleType->addItem(entry.toString());
            f.m_CombCCruleType->setCurrentText(rule.value(QLatin1String("rule_type")).toString());
            f.m_BtnCCruleSwitch->setStatus(rule.value(QLatin1String("rule_switch")).toBool(false));
            f.m_CombCCruleNumber->clear();
            f.m_CombCCruleNumber->addItem(QStringLiteral("1"));
            for (QWidget *widget : std::initializer_list<QWidget *>{f.m_LabCCruleNumber, f.m_CombCCruleNumber,
                                                                     f.m_LabCCruleSwitch, f.m_BtnCCruleSwitch,
                                                                     f.m_LabCCruleType, f.m_CombCCruleType})
                widget->show();
        } else if (key == QLatin1String("start_time")) {
            f.m_TimeCCstartTime->setTime(QTime::fromString(value.toString(), QStringLiteral("HH:mm:ss")));
            f.m_LabCCstartTime->show();
            f.m_TimeCCstartTime->show();
        } else if (key == QLatin1String("end_time")) {
            f.m_TimeCCendTime->setTime(QTime::fromString(value.toString(), QStringLiteral("HH:mm:ss")));
            f.m_LabCCendTime->show();
            f.m_TimeCCendTime->show();
        } else if (key == QLatin1String("alarm_num")) {
            const int low = description.value(QLatin1String("min")).toInt(0);
            const int high = description.value(QLatin1String("max")).toInt(0);
            // The range has to be set before the value, because a spin box clamps to its current
            // range: 200 put into a new box with Qt's default 0 to 99 would become 99. Missing
            // bounds count as 0, and with both missing the box can only hold 0.
            f.m_SpinbCCalarmNumber->setRange(low, high);
            f.m_SpinbCCalarmNumber->setValue(value.toInt());
            f.m_LabCCalarmNumberRange->setText(QStringLiteral("(%1~%2)").arg(low).arg(high));
            f.m_LabCCalarmType->show();
            f.m_SpinbCCalarmNumber->show();
            f.m_LabCCalarmNumberRange->show();
        }
    }
    // Showing and hiding has changed which rows take up room, so the layout is told to work out
    // its geometry again.
    layout()->invalidate();
    update();
    // Emitted last, when currentChannel, the form and the placeholder picture already belong to
    // the new channel.
    emit channelChange(currentChannel);
}

// Builds the body from all channels in valueMap, not just the one on display. Although const, it
// uses up the pending resets: if a reset was requested for one channel, the first body carries
// true for it and false for other channels that have the flag, and a second body carries false for
// all of them. Call it once per request to be sent.
QJsonObject ktSetupCCountWidget::buildSetBody() const
{
    QJsonObject channelInfo;
    for (auto channel = valueMap.begin(); channel != valueMap.end(); ++channel) {
        QJsonObject object = CrossCountData::channelObject(channel.value());
        // Only the operator's request resets the counters, and only once: a
        // flag echoed back would reset them at every save.
        if (object.contains(QLatin1String("reset_count")))
            object.insert(QStringLiteral("reset_count"), m_resetPending.contains(channel.key()));
        // The shown name is turned back into the device's own key. A name without an entry in
        // m_deviceKeys is sent unchanged.
        channelInfo.insert(m_deviceKeys.value(channel.key(), channel.key()), object);
    }
    m_resetPending.clear();
    return AiSetupPage::setEnvelope(channelInfo);
}

// Replaces the options with the failure text. The maps keep their contents, and the next fillForm
// hides the hint again.
void ktSetupCCountWidget::showFailureHint()
{
    hideAllOptions();
    m_form->hint().show(AiSetupPage::FailureHintText, this);
}

void ktSetupCCountWidget::setPicture(const QPixmap &shown)
{
    // Only the picture's rectangle: the page's controls stay as they are.
    const QRect shownBefore(m_engine.pictureOrigin, picture.size());
    picture = shown;
    placeDeleteButtons();
    update(shownBefore.united(QRect(m_engine.pictureOrigin, picture.size())));
}

void ktSetupCCountWidget::clearRuleGeometry()
{
    // A channel without values (the device did not read it) gets none: it
    // would otherwise go to the device with nothing but an empty rule.
    if (QVariantMap *record = currentRecord())
        CrossCountEngine::writeBack(*record, CrossCountRule());
    // The selection is reset even if there was no record to write to, so the engine does not go on
    // holding a rule that was just removed.
    m_engine.resetSelection();
}

// Marks the current channel for a counter reset and saves at once. The mark lives in
// m_resetPending rather than in the record, whose own flag is not what buildSetBody sends.
void ktSetupCCountWidget::requestCountReset()
{
    if (QVariantMap *record = currentRecord()) {
        // buildSetBody sets the flag only in objects that already have the key, so a record
        // without it gets one here. The false is just a placeholder that the pending mark
        // overrides.
        if (!record->contains(QStringLiteral("reset_count")))
            record->insert(QStringLiteral("reset_count"), false);
        m_resetPending.insert(currentChannel);
    }
    storeForm(currentChannel);
    emit saveCCountReq();
}

void ktSetupCCountWidget::hideAllOptions()
{
    ktSetupCCountWidgetForm &f = *m_form;
    // The refresh button is not in this list, so the operator can still ask for new data when a
    // hint has taken the place of the options. The list type is spelled out because the pointers
    // have different types and could not be deduced.
    for (QWidget *widget : std::initializer_list<QWidget *>{
             f.m_LabCCchannel, f.m_CombCCchannel, f.m_LabCCenable, f.m_BtnCCenable, f.m_LabCCsensitivity,
             f.m_CombCCsensitivity, f.m_LabCCdynamic, f.m_BtnCCdynamic, f.m_LabCCtype, f.m_CombCCtype,
             f.m_LabCCalarmType, f.m_SpinbCCalarmNumber, f.m_LabCCalarmNumberRange, f.m_LabCCstartTime,
             f.m_TimeCCstartTime, f.m_LabCCendTime, f.m_TimeCCendTime, f.m_LabCCruleNumber, f.m_CombCCruleNumber,
             f.m_LabCCruleSwitch, f.m_BtnCCruleSwitch, f.m_LabCCruleType, f.m_CombCCruleType, f.m_BtnCCsave,
             f.m_BtnCCresetCount, f.m_BtnDelete, f.m_BtnDeleteAll})
        widget->hide();
    f.hint().hide();
}

// Copies the controls into the channel's record, for the keys its range names. The controls must
// still show that same channel, so this has to run before fillForm moves on to another one.
void ktSetupCCountWidget::storeForm(const QString &channel)
{
    const ktSetupCCountWidgetForm &f = *m_form;
    AiSetupPage::storeRecord(valueMap, channel, rangeMap.value(channel).keys(),
                             [&f](const QString &key, const QVariant &stored) -> QVariant {
                                 if (key == QLatin1String("type"))
                                     return CrossCountData::typeToken(f.m_CombCCtype->currentText());
                                 if (key == QLatin1String("sensitivity"))
                                     return f.m_CombCCsensitivity->currentText();
                                 if (key == QLatin1String("switch"))
                                     return f.m_BtnCCenable->getStatus();
                                 if (key == QLatin1String("iva_lines"))
                                     return f.m_BtnCCdynamic->getStatus();
                                 if (key == QLatin1String("alarm_num"))
                                     return f.m_SpinbCCalarmNumber->value();
                                 if (key == QLatin1String("start_time"))
                                     return f.m_TimeCCstartTime->time().toString(QStringLiteral("HH:mm:ss"));
                                 if (key == QLatin1String("end_time"))
                                     return f.m_TimeCCendTime->time().toString(QStringLiteral("HH:mm:ss"));
                                 if (key == QLatin1String("rule_info")) {
                                     QJsonObject rule = stored.toJsonObject();
                                     // Only the switch is read from the form. The rule type was
                                     // already written to the record by ruleTypeChange, and the
                                     // corners come from the stored rule too, so starting from the
                                     // stored object keeps them.
                                     rule.insert(QStringLiteral("rule_switch"), f.m_BtnCCruleSwitch->getStatus());
                                     return QVariant(rule);
                                 }
                                 // A key with no control on this page keeps the value it had.
                                 return stored;
                             });
}

// Must be called after each change of picture, since the margins are derived from its size.
void ktSetupCCountWidget::placeDeleteButtons()
{
    m_form->Layout_deleteButton->setContentsMargins(AiSetupPage::deleteButtonMargins(picture.size()));
}

// Returns null when the current channel has no values. The pointer leads into valueMap, so use it
// at once and do not keep it across a call that clears or refills the map.
QVariantMap *ktSetupCCountWidget::currentRecord()
{
    const auto record = valueMap.find(currentChannel);
    return record == valueMap.end() ? nullptr : &record.value();
}

// Combines the channel's rule limits with the picture's size. It is built anew for each paint and
// mouse event, so it follows a changed channel or picture. An unknown channel gives an empty
// description.
CrossCountFrame ktSetupCCountWidget::currentFrame() const
{
    return CrossCountFrame::of(rangeMap.value(currentChannel).value(QStringLiteral("rule_info")), picture.size());
}

// Enables or disables the options that depend on the main switch. The switch itself and the
// channel box are left alone, so the operator can turn counting back on or move to another
// channel.
void ktSetupCCountWidget::setBtnstatus(bool status)
{
    ktSetupCCountWidgetForm &f = *m_form;
    f.m_CombCCruleNumber->setEnabled(status);
    f.m_CombCCruleType->setEnabled(status);
    f.m_CombCCsensitivity->setEnabled(status);
    f.m_CombCCtype->setEnabled(status);
    f.m_SpinbCCalarmNumber->setEnabled(status);
    f.m_BtnCCdynamic->setBtnEnabled(status);
    f.m_BtnCCruleSwitch->setBtnEnabled(status);
}

void ktSetupCCountWidget::currentChannelChange(const QString &curChannel)
{
    // The old channel is stored first because fillForm overwrites both the controls and
    // currentChannel, and the edits would be lost.
    storeForm(currentChannel);
    fillForm(curChannel);
}

void ktSetupCCountWidget::ruleTypeChange(const QString &curType)
{
    if (QVariantMap *record = currentRecord()) {
        QJsonObject rule = CrossCountEngine::ruleOf(*record);
        rule.insert(QStringLiteral("rule_type"), curType);
        // ruleOf hands back an object that is edited separately, so it has to be put back into the
        // record to take effect. The repaint that follows then draws the rule with its new type.
        record->insert(QStringLiteral("rule_info"), QVariant(rule));
    }
    update();
}

void ktSetupCCountWidget::paintEvent(QPaintEvent *)
{
    const auto record = valueMap.constFind(currentChannel);
    // Nothing is drawn for a channel that lacks values or a range, as the rule and its frame need
    // both.
    if (record == valueMap.constEnd() || !rangeMap.contains(currentChannel))
        return;
    // Centres the picture over the two delete buttons, which are 180 wide with their gap: a
    // picture 400 wide starts 110 left of the first button, one 180 wide right at it. The origin
    // is worked out here because the button's position is only known after layout, and it is kept
    // in the engine, where setPicture reads it too.
    m_engine.pictureOrigin = QPoint(m_form->m_BtnDelete->x() - (picture.width() - 180) / 2, 30);
    QPainter painter(this);
    CrossCountPainter::beginPaint(painter, picture, m_engine.pictureOrigin);
    CrossCountPainter::paintRule(painter, m_engine, CrossCountEngine::ruleOf(record.value()), currentFrame());
}

// The three mouse handlers pass the position, the current record and the frame to the engine,
// which reports whether a repaint is needed. The record may be null. Accepting the event keeps it
// from going on to the parent widget.
void ktSetupCCountWidget::mousePressEvent(QMouseEvent *event)
{
    if (m_engine.pressOn(event->pos(), currentRecord(), currentFrame()))
        update();
    event->accept();
}

void ktSetupCCountWidget::mouseMoveEvent(QMouseEvent *event)
{
    // Without mouse tracking, Qt sends moves only while a button is held, so this normally runs
    // during a drag.
    if (m_engine.moveOn(event->pos(), currentRecord(), currentFrame()))
        update();
    event->accept();
}

void ktSetupCCountWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // When the engine refuses the finished rule, its geometry is cleared from the record as well,
    // so a refused shape is not left there for the next save. The page is repainted whatever the
    // result.
    if (m_engine.releaseOn(currentRecord(), currentFrame()) == CrossCountEngine::Release::Refused)
        clearRuleGeometry();
    update();
    event->accept();
}
