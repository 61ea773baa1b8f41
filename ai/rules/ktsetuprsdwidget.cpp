/*
 * Runs a settings page that edits, channel by channel, a switch, a sensitivity value and a set of
 * detection types. Two maps hold its state: rangeMap says which items a channel has and within
 * what limits, getMap holds their values. Replies are parsed into the maps, fillForm copies one
 * channel from the maps to the controls, storeForm copies the controls back, and buildSetBody
 * turns getMap into JSON. The page does no device traffic itself: it emits signals for refresh and
 * save. Edits live in the controls until storeForm runs, so it has to come before a channel change
 * or a save.
 */
#include "ai/rules/ktsetuprsdwidget.h"

#include "core/channelorder.h"
#include "core/languagetable.h"
#include "widgets/buttons/ktalarmconfigbtn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>

// Plain pointers to the page's controls and layouts. The struct deletes nothing: the widgets are
// children of the page, and the layouts are owned through the top layout installed on it, so Qt
// destroys them with the page.
struct ktSetupRSDWidgetForm
{
    QGridLayout *gridLayout_3 = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QGridLayout *gridLayout_2 = nullptr;
    QLabel *m_LabRSDchannel = nullptr;
    QComboBox *m_CombRSDchannel = nullptr;
    QLabel *m_LabRSDenable = nullptr;
    KTAlarmConfigBtn *m_BtnRSDenable = nullptr;
    QLabel *m_LabSensitivity = nullptr;
    QSlider *m_HSliderSensitivity = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLabel *m_LabRSDdetectionType = nullptr;
    QHBoxLayout *horizontalLayout_14 = nullptr;
    QLabel *m_LabRSDResHint = nullptr;
    // Kept by name, unlike the other spacers, because HintRow is handed it together with the hint
    // label.
    QSpacerItem *hintSpacer = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *m_BtnRSDsave = nullptr;
    QPushButton *m_BtnRSDrefresh = nullptr;
};

ktSetupRSDWidget::ktSetupRSDWidget(QWidget *parent)
    : QWidget(parent)
    , m_form(std::make_unique<ktSetupRSDWidgetForm>())
{
    // Must run first, since the later steps dereference the pointers it fills in. Connections come
    // last, so nothing done while building reaches the slots.
    buildForm();
    AiSetupPage::applyPalette(this);
    setTexts();
    m_form->m_LabRSDResHint->hide();
    makeConnections();
}

ktSetupRSDWidget::~ktSetupRSDWidget()
{
    // The boxes are also children of the page. Deleting them here is no double delete, because a
    // destroyed child takes itself off its parent's list before the QWidget destructor walks it.
    qDeleteAll(detectionTypeBoxes);
    detectionTypeBoxes.clear();
}

void ktSetupRSDWidget::buildForm()
{
    ktSetupRSDWidgetForm &f = *m_form;
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktSetupRSDWidget"));
    resize(637, 462);

    f.gridLayout_3 = new QGridLayout(this);
    f.gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    f.horizontalLayout_2 = new QHBoxLayout;
    f.horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    f.verticalLayout = new QVBoxLayout;
    f.verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

    f.gridLayout_2 = new QGridLayout;
    f.gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    f.gridLayout_2->setHorizontalSpacing(0);
    f.gridLayout_2->setVerticalSpacing(15);

    f.m_LabRSDchannel = new QLabel(this);
    f.m_LabRSDchannel->setObjectName(QStringLiteral("m_LabRSDchannel"));
    f.m_LabRSDchannel->setMinimumSize(100, 25);
    f.m_LabRSDchannel->setMaximumWidth(200);
    f.gridLayout_2->addWidget(f.m_LabRSDchannel, 0, 0);
    f.m_CombRSDchannel = new QComboBox(this);
    f.m_CombRSDchannel->setObjectName(QStringLiteral("m_CombRSDchannel"));
    f.m_CombRSDchannel->setMinimumSize(290, 25);
    f.m_CombRSDchannel->setMaximumWidth(180);
    f.gridLayout_2->addWidget(f.m_CombRSDchannel, 0, 1);

    f.m_LabRSDenable = new QLabel(this);
    f.m_LabRSDenable->setObjectName(QStringLiteral("m_LabRSDenable"));
    f.m_LabRSDenable->setMinimumSize(100, 25);
    f.m_LabRSDenable->setMaximumWidth(200);
    f.gridLayout_2->addWidget(f.m_LabRSDenable, 1, 0);
    f.m_BtnRSDenable = new KTAlarmConfigBtn(this);
    f.m_BtnRSDenable->setObjectName(QStringLiteral("m_BtnRSDenable"));
    f.m_BtnRSDenable->setFrameShape(QFrame::StyledPanel);
    f.m_BtnRSDenable->setFrameShadow(QFrame::Raised);
    f.gridLayout_2->addWidget(f.m_BtnRSDenable, 1, 1);

    f.m_LabSensitivity = new QLabel(this);
    f.m_LabSensitivity->setObjectName(QStringLiteral("m_LabSensitivity"));
    f.m_LabSensitivity->setMinimumWidth(100);
    f.m_LabSensitivity->setMaximumWidth(200);
    f.gridLayout_2->addWidget(f.m_LabSensitivity, 2, 0);
    f.m_HSliderSensitivity = new QSlider(Qt::Horizontal, this);
    f.m_HSliderSensitivity->setObjectName(QStringLiteral("m_HSliderSensitivity"));
    f.m_HSliderSensitivity->setMaximumWidth(290);
    f.gridLayout_2->addWidget(f.m_HSliderSensitivity, 2, 1);

    // A grid of its own for the detection types. Its rows grow with the number of options the
    // device offers, while the outer grid still sees one row.
    f.gridLayout = new QGridLayout;
    f.gridLayout->setObjectName(QStringLiteral("gridLayout"));
    f.gridLayout->setVerticalSpacing(15);
    f.m_LabRSDdetectionType = new QLabel(this);
    f.m_LabRSDdetectionType->setObjectName(QStringLiteral("m_LabRSDdetectionType"));
    f.m_LabRSDdetectionType->setMaximumWidth(200);
    f.gridLayout->addWidget(f.m_LabRSDdetectionType, 0, 0);
    f.gridLayout_2->addLayout(f.gridLayout, 3, 0, 1, 2);
    f.verticalLayout->addLayout(f.gridLayout_2);

    f.horizontalLayout_14 = new QHBoxLayout;
    f.horizontalLayout_14->setObjectName(QStringLiteral("horizontalLayout_14"));
    f.horizontalLayout_14->setContentsMargins(0, 10, 0, 10);
    f.m_LabRSDResHint = new QLabel(this);
    f.m_LabRSDResHint->setObjectName(QStringLiteral("m_LabRSDResHint"));
    f.horizontalLayout_14->addWidget(f.m_LabRSDResHint);
    f.hintSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    f.horizontalLayout_14->addSpacerItem(f.hintSpacer);
    f.verticalLayout->addLayout(f.horizontalLayout_14);

    f.horizontalLayout = new QHBoxLayout;
    f.horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    f.m_BtnRSDsave = new QPushButton(this);
    f.m_BtnRSDsave->setObjectName(QStringLiteral("m_BtnRSDsave"));
    f.m_BtnRSDsave->setMinimumSize(60, 25);
    f.horizontalLayout->addWidget(f.m_BtnRSDsave);
    f.m_BtnRSDrefresh = new QPushButton(this);
    f.m_BtnRSDrefresh->setObjectName(QStringLiteral("m_BtnRSDrefresh"));
    f.m_BtnRSDrefresh->setMinimumSize(60, 25);
    f.horizontalLayout->addWidget(f.m_BtnRSDrefresh);
    f.horizontalLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    f.verticalLayout->addLayout(f.horizontalLayout);

    f.horizontalLayout_2->addLayout(f.verticalLayout);
    f.horizontalLayout_2->addSpacerItem(new QSpacerItem(291, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Index 1 is the spacer, so extra width goes there and the form column stays at the left.
    f.horizontalLayout_2->setStretch(1, 1);
    f.gridLayout_3->addLayout(f.horizontalLayout_2, 0, 0);
    // The expanding row below the form takes up spare height and keeps the controls at the top.
    f.gridLayout_3->addItem(new QSpacerItem(616, 219, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
}

void ktSetupRSDWidget::setTexts()
{
    ktSetupRSDWidgetForm &f = *m_form;
    f.m_LabRSDchannel->setText(LanguageTable::text(1572));
    f.m_LabRSDenable->setText(LanguageTable::text(75));
    f.m_LabSensitivity->setText(LanguageTable::text(1625));
    f.m_BtnRSDsave->setText(LanguageTable::text(224));
    f.m_BtnRSDrefresh->setText(LanguageTable::text(1342));
    f.m_LabRSDdetectionType->setText(LanguageTable::text(1554));
}

void ktSetupRSDWidget::makeConnections()
{
    ktSetupRSDWidgetForm &f = *m_form;
    connect(f.m_BtnRSDenable, &KTAlarmConfigBtn::statusChange, this, &ktSetupRSDWidget::setBtnstatus);
    // textActivated fires on a user's choice only. The clear, addItems and setCurrentText calls in
    // fillForm therefore do not come back through currentChannelChange and store a half-filled
    // form.
    connect(f.m_CombRSDchannel, &QComboBox::textActivated, this, &ktSetupRSDWidget::currentChannelChange);
    connect(f.m_BtnRSDsave, &QPushButton::clicked, this, &ktSetupRSDWidget::save);
    // Signal wired to signal: the click is passed on, and the form stays as it is until new
    // replies are parsed and fillForm is called.
    connect(f.m_BtnRSDrefresh, &QPushButton::clicked, this, &ktSetupRSDWidget::refreshRSDReq);
}

// Leaves the controls and currentChannel alone. The next fillForm shows the empty hint if no range
// has been parsed since, and otherwise offers the old channel to chooseChannel again.
void ktSetupRSDWidget::clearChannelMaps()
{
    rangeMap.clear();
    getMap.clear();
}

void ktSetupRSDWidget::parseRangeReply(const QJsonObject &reply)
{
    AiSetupPage::readRangeReply(reply, rangeMap);
}

void ktSetupRSDWidget::parseGetReply(const QJsonObject &reply)
{
    // Fixes the type each item has in getMap, which fillForm, storeForm and buildSetBody rely on:
    // bool, int and string list. A value of the wrong JSON type becomes false or 0, and an item of
    // another name gives an invalid QVariant.
    AiSetupPage::readGetReply(reply, getMap, [](const QString &item, const QJsonValue &value) -> QVariant {
        if (item == QLatin1String("switch"))
            return value.toBool(false);
        if (item == QLatin1String("sensitivity"))
            return value.toInt(0);
        if (item == QLatin1String("detection_type"))
            return value.toVariant().toStringList();
        return QVariant();
    });
}

void ktSetupRSDWidget::fillForm(const QString &channel)
{
    ktSetupRSDWidgetForm &f = *m_form;
    hideAllOptions();
    // With no ranges there is nothing to lay out. currentChannel and the hidden combo box keep
    // their earlier contents.
    if (rangeMap.isEmpty()) {
        AiSetupPage::HintRow{f.m_LabRSDResHint, f.hintSpacer}.show(AiSetupPage::EmptyHintText, this);
        return;
    }
    // Has to be settled before the maps are read below, as it is the key for both.
    currentChannel = AiSetupPage::chooseChannel(channel, currentChannel, ChannelOrder::keysOf(rangeMap));

    f.m_LabRSDchannel->show();
    f.m_CombRSDchannel->clear();
    f.m_CombRSDchannel->addItems(ChannelOrder::keysOf(rangeMap));
    // Works only after addItems: on a combo box that cannot be edited, the text selects a matching
    // entry and does nothing when there is none.
    f.m_CombRSDchannel->setCurrentText(currentChannel);
    f.m_CombRSDchannel->show();
    f.m_BtnRSDsave->show();

    const AiSetupPage::RangeRecord range = rangeMap.value(currentChannel);
    const QVariantMap values = getMap.value(currentChannel);
    // The range record decides which rows appear; the values only fill them. An item with a range
    // but no value gets an invalid QVariant, which reads as false, 0 or an empty list.
    for (auto item = range.begin(); item != range.end(); ++item) {
        const QJsonObject &description = item.value();
        const QVariant value = values.value(item.key());
        if (item.key() == QLatin1String("detection_type")) {
            const QJsonArray options = AiSetupPage::member(description, {"items"}).value(QLatin1String("items")).toArray();
            const QStringList checked = value.toStringList();
            f.gridLayout->addWidget(f.m_LabRSDdetectionType, 0, 0);
            f.m_LabRSDdetectionType->show();
            for (int i = 0; i < options.size(); ++i) {
                auto *box = new QCheckBox(options.at(i).toString(), this);
                box->setChecked(false);
                detectionTypeBoxes.append(box);
                // Three options take rows 0, 1 and 2 of column 1, the first one beside the label.
                // The layout shows a newly added box itself, so no show() is needed.
                f.gridLayout->addWidget(box, i, 1);
                // The box text doubles as the device's own name for the type: it is matched here
                // and written back by storeForm. Translating it would break both.
                if (checked.contains(box->text()))
                    box->setChecked(true);
            }
            setBtnstatus(f.m_BtnRSDenable->isEnabled());
        } else if (item.key() == QLatin1String("sensitivity")) {
            // The limits go in before the value because a slider clamps to its current range. With
            // a range still at 0 to 99, a value of 100 set first would become 99, and storeForm
            // would then keep the 99.
            f.m_HSliderSensitivity->setMinimum(description.value(QLatin1String("min")).toInt(0));
            f.m_HSliderSensitivity->setMaximum(description.value(QLatin1String("max")).toInt(0));
            f.m_HSliderSensitivity->setValue(value.toInt());
            f.m_LabSensitivity->show();
            f.m_HSliderSensitivity->show();
        } else if (item.key() == QLatin1String("switch")) {
            f.m_BtnRSDenable->setStatus(value.toBool());
            f.m_BtnRSDenable->show();
            f.m_LabRSDenable->show();
            setBtnstatus(value.toBool());
        }
    }
}

QJsonObject ktSetupRSDWidget::buildSetBody() const
{
    // Reads getMap and not the controls, so edits are included only once storeForm has run. The
    // conversions mirror those in parseGetReply.
    return AiSetupPage::buildSetBody(getMap, [](const QString &item, const QVariant &value) -> QJsonValue {
        if (item == QLatin1String("switch"))
            return value.toBool();
        if (item == QLatin1String("sensitivity"))
            return value.toInt();
        if (item == QLatin1String("detection_type"))
            return QJsonArray::fromStringList(value.toStringList());
        // Inserting an undefined value into a QJsonObject leaves the key out.
        return QJsonValue(QJsonValue::Undefined);
    });
}

void ktSetupRSDWidget::showFailureHint()
{
    hideAllOptions();
    AiSetupPage::HintRow{m_form->m_LabRSDResHint, m_form->hintSpacer}.show(AiSetupPage::FailureHintText, this);
}

void ktSetupRSDWidget::hideAllOptions()
{
    ktSetupRSDWidgetForm &f = *m_form;
    f.m_LabRSDenable->hide();
    f.m_LabRSDchannel->hide();
    f.m_LabRSDResHint->hide();
    f.m_LabSensitivity->hide();
    f.m_HSliderSensitivity->hide();
    f.m_LabRSDdetectionType->hide();
    f.m_BtnRSDenable->hide();
    f.m_CombRSDchannel->hide();
    // The boxes belong to one channel's options and are rebuilt by each fillForm, so they are
    // deleted, not hidden. Deletion also takes them out of the grid. The list must be emptied with
    // them, or setBtnstatus and storeForm would follow dangling pointers.
    qDeleteAll(detectionTypeBoxes);
    detectionTypeBoxes.clear();
}

void ktSetupRSDWidget::storeForm(const QString &channel)
{
    const ktSetupRSDWidgetForm &f = *m_form;
    // Works through the items in the channel's range, the same set fillForm builds rows from.
    AiSetupPage::storeRecord(getMap, channel, rangeMap.value(channel).keys(),
                             [&f, this](const QString &item, const QVariant &stored) -> QVariant {
                                 if (item == QLatin1String("switch"))
                                     return f.m_BtnRSDenable->getStatus();
                                 if (item == QLatin1String("sensitivity"))
                                     return f.m_HSliderSensitivity->value();
                                 if (item == QLatin1String("detection_type")) {
                                     // Collected in the order the device listed its options. With
                                     // options A, B, C and boxes C and A ticked, the result is A,
                                     // C. A stored type that is not among the options has no box
                                     // and drops out.
                                     QStringList checked;
                                     for (const QCheckBox *box : qAsConst(detectionTypeBoxes)) {
                                         if (box->isChecked())
                                             checked.append(box->text());
                                     }
                                     return checked;
                                 }
                                 // An item without a control here keeps the value it had.
                                 return stored;
                             });
}

void ktSetupRSDWidget::setBtnstatus(bool status)
{
    // Disabling keeps the slider position and the ticks, so storeForm still reads them while the
    // switch is off. The switch and the channel box stay usable.
    m_form->m_HSliderSensitivity->setEnabled(status);
    for (QCheckBox *box : qAsConst(detectionTypeBoxes))
        box->setEnabled(status);
}

void ktSetupRSDWidget::save()
{
    // Empty until a fillForm has listed channels, so an early click does nothing. Hiding the combo
    // box does not clear its text.
    const QString channel = m_form->m_CombRSDchannel->currentText();
    if (channel.isEmpty())
        return;
    // While a hint stands in for the form its controls hold nothing of the
    // channel (the type boxes are gone): storing them would send the device
    // an empty type list.
    if (!m_form->m_CombRSDchannel->isHidden())
        storeForm(channel);
    // Sent after storing, so that a buildSetBody call made in response sees the edits. While a
    // hint is up, it goes out with the values getMap already holds.
    emit saveRSDReq();
}

void ktSetupRSDWidget::currentChannelChange(const QString &curChannel)
{
    // The combo box already shows the new channel, so the edits must be filed under
    // currentChannel. Going from CH1 to CH3, CH1 is stored first; fillForm then changes
    // currentChannel and deletes the type boxes, after which CH1's ticks would be lost.
    storeForm(currentChannel);
    fillForm(curChannel);
}
