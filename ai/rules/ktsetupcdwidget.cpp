/*
 * Edits the detection settings of one channel at a time and draws the channel's rule polygon over
 * its picture. Replies fill rangeMap, which says what a channel offers, and getMap, which holds
 * the current values; fillForm shows one channel from both, storeForm writes the controls back
 * into getMap, and buildSetBody turns all of getMap into the Set body. The controls hold only the
 * channel on show, so they must be stored before another is filled in or the body is built. The
 * polygon bypasses the controls: deletePolygon and the mouse handlers work with getMap, and
 * paintEvent reads it there.
 */
#include "ai/rules/ktsetupcdwidget.h"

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
#include <QVBoxLayout>

// Plain pointers to the page's widgets, layouts and spacers, all null until buildForm fills them.
// Nothing here owns or deletes: the widgets are children of the page, and layouts and spacers
// belong to the layout they are added to. The spacers are kept because a row with hidden fields
// would still give room to its spacer, so rows are opened and closed through them.
struct ktSetupCDWidgetForm
{
    QHBoxLayout *horizontalLayout = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    QGridLayout *gridLayout_3 = nullptr;

    QLabel *m_LabChannel_3 = nullptr;
    QHBoxLayout *horizontalLayout_20 = nullptr;
    QComboBox *m_ComboxChannel_3 = nullptr;
    QSpacerItem *channelSpacer = nullptr;

    QLabel *m_LabCDEnable = nullptr;
    KTAlarmConfigBtn *m_BtnCDEnable = nullptr;

    QLabel *m_LabCDSensitivity = nullptr;
    QHBoxLayout *horizontalLayout_21 = nullptr;
    QComboBox *m_ComboxCDSensitivity = nullptr;
    QSpacerItem *sensitivitySpacer = nullptr;

    QLabel *m_LabDMarking_3 = nullptr;
    KTAlarmConfigBtn *m_BtnDMaking_3 = nullptr;

    QLabel *m_LabMinpixel = nullptr;
    QHBoxLayout *horizontalLayout_22 = nullptr;
    QSpinBox *m_SpinBoxMinpix = nullptr;
    QLabel *m_LabMinScope = nullptr;
    QSpacerItem *minPixelSpacer = nullptr;

    QLabel *m_LabMaxpixel = nullptr;
    QHBoxLayout *horizontalLayout_25 = nullptr;
    QSpinBox *m_SpinBoxMaxpix = nullptr;
    QLabel *m_LabMaxScope = nullptr;
    QSpacerItem *maxPixelSpacer = nullptr;

    QLabel *m_LabDTypenumber = nullptr;
    QHBoxLayout *horizontalLayout_28 = nullptr;
    QSpinBox *m_spinBoxDType = nullptr;
    QLabel *m_LabMaxDetectScope = nullptr;
    QSpacerItem *detectionNumberSpacer = nullptr;

    QLabel *m_LabMaxPro = nullptr;
    QHBoxLayout *horizontalLayout_29 = nullptr;
    QSpinBox *m_spinBoxMaxTime = nullptr;
    QLabel *m_LabMaxProScope = nullptr;
    QSpacerItem *maxProTimeSpacer = nullptr;

    QLabel *m_LabDTyperange = nullptr;
    QHBoxLayout *horizontalLayout_23 = nullptr;
    QComboBox *m_ComboxDTyperange = nullptr;
    QSpacerItem *detectionRangeSpacer = nullptr;

    QLabel *m_LabRuleNumber = nullptr;
    QHBoxLayout *horizontalLayout_24 = nullptr;
    QComboBox *m_ComboxRuleNumber = nullptr;
    QSpacerItem *ruleNumberSpacer = nullptr;

    QLabel *m_LabRuleSwitch = nullptr;
    KTAlarmConfigBtn *m_BtnRuleSwitch = nullptr;

    QHBoxLayout *horizontalLayout_26 = nullptr;
    QLabel *m_LabResHint_3 = nullptr;
    QSpacerItem *hintSpacer = nullptr;
    QHBoxLayout *horizontalLayout_27 = nullptr;
    QPushButton *m_BtnSave_3 = nullptr;
    QPushButton *m_BtnRefresh_3 = nullptr;
    QSpacerItem *bottomSpacer = nullptr;

    QVBoxLayout *vLayout_deleteButton_3 = nullptr;
    QHBoxLayout *hLayout_deleteButton_3 = nullptr;
    QPushButton *m_BtnDelete_3 = nullptr;
    QPushButton *m_BtnDeleteAll_3 = nullptr;

    AiSetupPage::HintRow hint() const { return {m_LabResHint_3, hintSpacer}; }

    // The parameter inputs the enable switch governs.
    QList<QWidget *> parameterInputs() const
    {
        // The channel box, the enable switch itself and the save, refresh and delete buttons are
        // left out, so with the switch off the user can still change channel, save, or turn it on
        // again.
        return {m_ComboxCDSensitivity, m_ComboxDTyperange, m_ComboxRuleNumber, m_SpinBoxMinpix, m_SpinBoxMaxpix,
                m_spinBoxDType,        m_spinBoxMaxTime,   m_BtnDMaking_3,     m_BtnRuleSwitch};
    }
    // What the full-screen detection range hides.
    QList<QWidget *> ruleWidgets() const
    {
        return {m_LabRuleNumber, m_ComboxRuleNumber, m_LabRuleSwitch, m_BtnRuleSwitch, m_BtnDelete_3, m_BtnDeleteAll_3};
    }
};

namespace {

// The full-screen text id stands here and in cdFullScreenText. Both must stay the same, since
// fillForm fills the box through this table while fullScreenChosen and storeForm compare the box
// with the constant.
const AiSetupPage::TokenText cdRangeTokens[] = {{"FullScreen", 1624}, {"Customize", 1061}};
constexpr int cdFullScreenText = 1624;

QLabel *cdLabel(QWidget *page, const char *name)
{
    auto *label = new QLabel(page);
    label->setObjectName(QLatin1String(name));
    return label;
}

KTAlarmConfigBtn *cdSwitch(QWidget *page, const char *name)
{
    auto *button = new KTAlarmConfigBtn(page);
    button->setObjectName(QLatin1String(name));
    button->setFrameShape(QFrame::StyledPanel);
    button->setFrameShadow(QFrame::Raised);
    return button;
}

QPushButton *cdButton(QWidget *page, const char *name)
{
    auto *button = new QPushButton(page);
    button->setObjectName(QLatin1String(name));
    return button;
}

QSpacerItem *cdTrailingSpacer()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

void cdOpenRow(QSpacerItem *spacer)
{
    // No size of its own, but it takes the spare width and so holds the field to the left. The
    // layout notices the change only when invalidated, which fillForm does once after all rows are
    // set.
    spacer->changeSize(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void cdCloseRow(QSpacerItem *spacer)
{
    spacer->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// One limited number of the form: the Range's bounds, the device's value
// clamped into them, and the bounds shown beside the box.
void cdFillNumber(QSpinBox *spin, QLabel *limits, QLabel *label, const QJsonObject &description, const QVariant &value)
{
    const int min = description.value(QLatin1String("min")).toInt(0);
    const int max = description.value(QLatin1String("max")).toInt(0);
    // Bounds go in before the value: a new QSpinBox runs from 0 to 99, so a device value of 150
    // set first would be cut to 99 even where the Range allows 200. With bounds 1 and 100 the same
    // 150 shows as 100 beside "(1~100)", and storeForm then takes the 100. A value the device did
    // not send counts as 0 and is clamped likewise.
    spin->setMinimum(min);
    spin->setMaximum(max);
    spin->setValue(value.toInt());
    limits->setText(QStringLiteral("(%1~%2)").arg(min).arg(max));
    label->show();
    spin->show();
    limits->show();
}

} // namespace

ktSetupCDWidget::ktSetupCDWidget(QWidget *parent)
    : QWidget(parent)
    , m_form(std::make_unique<ktSetupCDWidgetForm>())
    , picture(AiSetupPage::placeholderPicture())
{
    // The form comes first: setTexts and makeConnections use its widgets without a null check.
    buildForm();
    AiSetupPage::applyPalette(this);
    // Without tracking, mouseMoveEvent would run only while a button is held down.
    setMouseTracking(true);
    setTexts();
    makeConnections();
}

// Defined here because destroying the unique_ptr needs the complete ktSetupCDWidgetForm, which is
// defined in this file.
ktSetupCDWidget::~ktSetupCDWidget() = default;

void ktSetupCDWidget::buildForm()
{
    ktSetupCDWidgetForm &f = *m_form;
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktSetupCDWidget"));
    resize(783, 619);

    f.horizontalLayout = new QHBoxLayout(this);
    f.horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    f.horizontalLayout->setContentsMargins(9, 9, 9, 9);

    f.verticalLayout_3 = new QVBoxLayout;
    f.verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    f.verticalLayout_3->setSpacing(0);

    f.gridLayout_3 = new QGridLayout;
    f.gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    f.gridLayout_3->setHorizontalSpacing(25);
    f.gridLayout_3->setVerticalSpacing(20);
    f.gridLayout_3->setContentsMargins(0, 0, 0, 6);

    // A field with a trailing spacer sits in a row layout of its own.
    auto fieldRow = [&f](QHBoxLayout *&row, const char *name, QWidget *field, QLabel *limits, QSpacerItem *&spacer,
                         int gridRow) {
        row = new QHBoxLayout;
        row->setObjectName(QLatin1String(name));
        row->addWidget(field);
        if (limits != nullptr)
            row->addWidget(limits);
        // The spacer goes out through the reference, because fillForm and hideAllOptions later
        // open and close the row with it.
        spacer = cdTrailingSpacer();
        row->addSpacerItem(spacer);
        // Fields sit in column 3 throughout. Labels start in column 0, and those given a span of
        // three stop just before the field.
        f.gridLayout_3->addLayout(row, gridRow, 3);
    };
    auto combo = [this](const char *name, int minimumWidth) {
        auto *box = new QComboBox(this);
        box->setObjectName(QLatin1String(name));
        box->setMinimumWidth(minimumWidth);
        return box;
    };
    auto spin = [this](const char *name) {
        auto *box = new QSpinBox(this);
        box->setObjectName(QLatin1String(name));
        box->setMinimumWidth(180);
        return box;
    };

    f.m_LabChannel_3 = cdLabel(this, "m_LabChannel_3");
    f.gridLayout_3->addWidget(f.m_LabChannel_3, 0, 0);
    f.m_ComboxChannel_3 = combo("m_ComboxChannel_3", 290);
    f.m_ComboxChannel_3->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    fieldRow(f.horizontalLayout_20, "horizontalLayout_20", f.m_ComboxChannel_3, nullptr, f.channelSpacer, 0);

    f.m_LabCDEnable = cdLabel(this, "m_LabCDEnable");
    f.gridLayout_3->addWidget(f.m_LabCDEnable, 1, 0);
    f.m_BtnCDEnable = cdSwitch(this, "m_BtnCDEnable");
    f.m_BtnCDEnable->setMinimumHeight(20);
    f.gridLayout_3->addWidget(f.m_BtnCDEnable, 1, 3);

    f.m_LabCDSensitivity = cdLabel(this, "m_LabCDSensitivity");
    f.gridLayout_3->addWidget(f.m_LabCDSensitivity, 2, 0);
    f.m_ComboxCDSensitivity = combo("m_ComboxCDSensitivity", 290);
    fieldRow(f.horizontalLayout_21, "horizontalLayout_21", f.m_ComboxCDSensitivity, nullptr, f.sensitivitySpacer, 2);

    f.m_LabDMarking_3 = cdLabel(this, "m_LabDMarking_3");
    f.gridLayout_3->addWidget(f.m_LabDMarking_3, 3, 0, 1, 3);
    f.m_BtnDMaking_3 = cdSwitch(this, "m_BtnDMaking_3");
    f.gridLayout_3->addWidget(f.m_BtnDMaking_3, 3, 3);

    f.m_LabMinpixel = cdLabel(this, "m_LabMinpixel");
    f.gridLayout_3->addWidget(f.m_LabMinpixel, 4, 0);
    f.m_SpinBoxMinpix = spin("m_SpinBoxMinpix");
    f.m_LabMinScope = cdLabel(this, "m_LabMinScope");
    fieldRow(f.horizontalLayout_22, "horizontalLayout_22", f.m_SpinBoxMinpix, f.m_LabMinScope, f.minPixelSpacer, 4);

    f.m_LabMaxpixel = cdLabel(this, "m_LabMaxpixel");
    f.gridLayout_3->addWidget(f.m_LabMaxpixel, 5, 0);
    f.m_SpinBoxMaxpix = spin("m_SpinBoxMaxpix");
    f.m_LabMaxScope = cdLabel(this, "m_LabMaxScope");
    fieldRow(f.horizontalLayout_25, "horizontalLayout_25", f.m_SpinBoxMaxpix, f.m_LabMaxScope, f.maxPixelSpacer, 5);

    f.m_LabDTypenumber = cdLabel(this, "m_LabDTypenumber");
    f.gridLayout_3->addWidget(f.m_LabDTypenumber, 6, 0, 1, 3);
    f.m_spinBoxDType = spin("m_spinBoxDType");
    f.m_LabMaxDetectScope = cdLabel(this, "m_LabMaxDetectScope");
    fieldRow(f.horizontalLayout_28, "horizontalLayout_28", f.m_spinBoxDType, f.m_LabMaxDetectScope,
             f.detectionNumberSpacer, 6);

    f.m_LabMaxPro = cdLabel(this, "m_LabMaxPro");
    f.gridLayout_3->addWidget(f.m_LabMaxPro, 7, 0);
    f.m_spinBoxMaxTime = spin("m_spinBoxMaxTime");
    f.m_LabMaxProScope = cdLabel(this, "m_LabMaxProScope");
    fieldRow(f.horizontalLayout_29, "horizontalLayout_29", f.m_spinBoxMaxTime, f.m_LabMaxProScope,
             f.maxProTimeSpacer, 7);

    f.m_LabDTyperange = cdLabel(this, "m_LabDTyperange");
    f.gridLayout_3->addWidget(f.m_LabDTyperange, 8, 0, 1, 3);
    f.m_ComboxDTyperange = combo("m_ComboxDTyperange", 290);
    fieldRow(f.horizontalLayout_23, "horizontalLayout_23", f.m_ComboxDTyperange, nullptr, f.detectionRangeSpacer, 8);

    f.m_LabRuleNumber = cdLabel(this, "m_LabRuleNumber");
    f.gridLayout_3->addWidget(f.m_LabRuleNumber, 9, 0);
    f.m_ComboxRuleNumber = combo("m_ComboxRuleNumber", 290);
    fieldRow(f.horizontalLayout_24, "horizontalLayout_24", f.m_ComboxRuleNumber, nullptr, f.ruleNumberSpacer, 9);

    f.m_LabRuleSwitch = cdLabel(this, "m_LabRuleSwitch");
    f.gridLayout_3->addWidget(f.m_LabRuleSwitch, 10, 0);
    f.m_BtnRuleSwitch = cdSwitch(this, "m_BtnRuleSwitch");
    f.m_BtnRuleSwitch->setMinimumHeight(20);
    f.gridLayout_3->addWidget(f.m_BtnRuleSwitch, 10, 3);
    f.verticalLayout_3->addLayout(f.gridLayout_3);

    f.horizontalLayout_26 = new QHBoxLayout;
    f.horizontalLayout_26->setObjectName(QStringLiteral("horizontalLayout_26"));
    f.horizontalLayout_26->setContentsMargins(0, 10, 0, 10);
    f.m_LabResHint_3 = cdLabel(this, "m_LabResHint_3");
    f.horizontalLayout_26->addWidget(f.m_LabResHint_3);
    f.hintSpacer = cdTrailingSpacer();
    f.horizontalLayout_26->addSpacerItem(f.hintSpacer);
    f.verticalLayout_3->addLayout(f.horizontalLayout_26);

    f.horizontalLayout_27 = new QHBoxLayout;
    f.horizontalLayout_27->setObjectName(QStringLiteral("horizontalLayout_27"));
    f.horizontalLayout_27->setSpacing(10);
    f.horizontalLayout_27->setContentsMargins(0, 10, 0, 10);
    f.m_BtnSave_3 = cdButton(this, "m_BtnSave_3");
    f.m_BtnSave_3->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    f.m_BtnSave_3->setMinimumSize(60, 25);
    f.horizontalLayout_27->addWidget(f.m_BtnSave_3);
    f.m_BtnRefresh_3 = cdButton(this, "m_BtnRefresh_3");
    f.m_BtnRefresh_3->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    f.m_BtnRefresh_3->setMinimumSize(60, 25);
    f.horizontalLayout_27->addWidget(f.m_BtnRefresh_3);
    f.horizontalLayout_27->addSpacerItem(cdTrailingSpacer());
    f.verticalLayout_3->addLayout(f.horizontalLayout_27);
    f.bottomSpacer = new QSpacerItem(20, 78, QSizePolicy::Minimum, QSizePolicy::Expanding);
    f.verticalLayout_3->addSpacerItem(f.bottomSpacer);
    f.horizontalLayout->addLayout(f.verticalLayout_3);

    // The picture is painted above this column's delete buttons.
    f.vLayout_deleteButton_3 = new QVBoxLayout;
    f.vLayout_deleteButton_3->setObjectName(QStringLiteral("vLayout_deleteButton_3"));
    f.vLayout_deleteButton_3->setContentsMargins(0, 0, 0, 0);
    f.hLayout_deleteButton_3 = new QHBoxLayout;
    f.hLayout_deleteButton_3->setObjectName(QStringLiteral("hLayout_deleteButton_3"));
    f.hLayout_deleteButton_3->setSpacing(20);
    // The top fits the 320 x 240 placeholder: 240 + 36 = 276. The sides of 30 hold until
    // placeDeleteButtons first runs, which makes them 70 for that picture.
    f.hLayout_deleteButton_3->setContentsMargins(30, 276, 30, 0);
    f.m_BtnDelete_3 = cdButton(this, "m_BtnDelete_3");
    f.m_BtnDelete_3->setFixedSize(80, 30);
    f.hLayout_deleteButton_3->addWidget(f.m_BtnDelete_3);
    f.m_BtnDeleteAll_3 = cdButton(this, "m_BtnDeleteAll_3");
    f.m_BtnDeleteAll_3->setFixedSize(80, 30);
    f.hLayout_deleteButton_3->addWidget(f.m_BtnDeleteAll_3);
    f.vLayout_deleteButton_3->addLayout(f.hLayout_deleteButton_3);
    f.vLayout_deleteButton_3->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    f.horizontalLayout->addLayout(f.vLayout_deleteButton_3);

    f.horizontalLayout->addSpacerItem(cdTrailingSpacer());
    // Index 2 is the spacer just added, after the form (0) and the delete column (1). Giving it
    // the stretch keeps both at the left; an item inserted before it would shift the index.
    f.horizontalLayout->setStretch(2, 1);
}

void ktSetupCDWidget::setTexts()
{
    ktSetupCDWidgetForm &f = *m_form;
    f.m_LabChannel_3->setText(LanguageTable::text(1572));
    f.m_LabCDEnable->setText(LanguageTable::text(75));
    f.m_LabCDSensitivity->setText(LanguageTable::text(1625));
    f.m_LabDMarking_3->setText(LanguageTable::text(1594));
    f.m_LabMinpixel->setText(LanguageTable::text(1601));
    f.m_LabMaxpixel->setText(LanguageTable::text(1602));
    f.m_LabDTypenumber->setText(LanguageTable::text(1912));
    f.m_LabMaxPro->setText(LanguageTable::text(1913));
    f.m_LabDTyperange->setText(LanguageTable::text(1605));
    f.m_LabRuleNumber->setText(LanguageTable::text(1631));
    f.m_LabRuleSwitch->setText(LanguageTable::text(1632));
    f.m_BtnSave_3->setText(LanguageTable::text(224));
    f.m_BtnRefresh_3->setText(LanguageTable::text(1342));
    f.m_BtnDelete_3->setText(LanguageTable::text(54));
    f.m_BtnDeleteAll_3->setText(LanguageTable::text(1613));
}

void ktSetupCDWidget::makeConnections()
{
    ktSetupCDWidgetForm &f = *m_form;
    connect(f.m_BtnCDEnable, &KTAlarmConfigBtn::statusChange, this, &ktSetupCDWidget::setBtnstatus);
    // textActivated fires only when the user picks an entry. A signal that also follows changes
    // made in code would call currentChannelChange while fillForm is refilling the box, and so
    // store a half-filled form.
    connect(f.m_ComboxChannel_3, &QComboBox::textActivated, this, &ktSetupCDWidget::currentChannelChange);
    connect(f.m_ComboxDTyperange, &QComboBox::textActivated, this, &ktSetupCDWidget::ChangeMode);
    connect(f.m_BtnSave_3, &QPushButton::clicked, this, &ktSetupCDWidget::save);
    connect(f.m_BtnRefresh_3, &QPushButton::clicked, this, &ktSetupCDWidget::refreshCdReq);
    // The page has one rule, so both buttons clear the same polygon; this one asks for the rule to
    // be selected first.
    connect(f.m_BtnDelete_3, &QPushButton::clicked, this, [this] {
        if (m_canvas.ruleSelected)
            deletePolygon();
    });
    connect(f.m_BtnDeleteAll_3, &QPushButton::clicked, this, &ktSetupCDWidget::deletePolygon);
}

void ktSetupCDWidget::clearChannelMaps()
{
    rangeMap.clear();
    getMap.clear();
}

void ktSetupCDWidget::parseRangeReply(const QJsonObject &reply)
{
    // Only the inner limits of "rule_info" are kept, and currentFrame reads them from this map.
    // The other descriptions stay whole, as fillForm needs their "min", "max" or "items".
    AiSetupPage::readRangeReply(reply, rangeMap, [](const QString &item, const QJsonObject &description) {
        return item == QLatin1String("rule_info") ? AiSetupPage::ruleLimits(description) : description;
    });
}

void ktSetupCDWidget::parseGetReply(const QJsonObject &reply)
{
    // Each item gets its expected type here, with false, 0 or an empty text where the JSON holds
    // another type. fillForm, storeForm and buildSetBody name the same items, so a new one has to
    // be added in all four, and its widgets in hideAllOptions.
    AiSetupPage::readGetReply(reply, getMap, [](const QString &item, const QJsonValue &value) -> QVariant {
        if (item == QLatin1String("switch") || item == QLatin1String("iva_lines"))
            return value.toBool(false);
        if (item == QLatin1String("sensitivity") || item == QLatin1String("min_pixel")
            || item == QLatin1String("max_pixel") || item == QLatin1String("max_detection_num")
            || item == QLatin1String("max_pro_time"))
            return value.toInt(0);
        if (item == QLatin1String("detection_range"))
            return value.toString();
        // The "rule_number1" level is taken off here and put back by buildSetBody; in between the
        // record holds the bare rule, with "rule_switch" directly in it.
        if (item == QLatin1String("rule_info"))
            return QVariant(value.toObject().value(QLatin1String("rule_number1")).toObject());
        // An unknown item is not stored, so it is also missing from the Set body.
        return QVariant();
    });
}

void ktSetupCDWidget::fillForm(const QString &channel)
{
    ktSetupCDWidgetForm &f = *m_form;
    // Everything is hidden first and each item of the Range then shows its own row, so no row of
    // the previous channel stays visible by mistake.
    hideAllOptions();
    // Without any channel the page keeps only the hint and the refresh button; currentChannel
    // stays as it was and channelChange is not emitted.
    if (rangeMap.isEmpty()) {
        f.bottomSpacer->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Expanding);
        f.hint().show(AiSetupPage::EmptyHintText, this);
        return;
    }
    f.bottomSpacer->changeSize(20, 78, QSizePolicy::Minimum, QSizePolicy::Expanding);
    currentChannel = AiSetupPage::chooseChannel(channel, currentChannel, ChannelOrder::keysOf(rangeMap));
    // Selection and picture belong to what was shown before. The placeholder stands in until
    // setPicture brings a new picture, and the buttons are placed after it because their margins
    // come from its size.
    m_canvas.resetSelection();
    picture = AiSetupPage::placeholderPicture();
    placeDeleteButtons();

    f.m_LabChannel_3->show();
    f.m_ComboxChannel_3->clear();
    f.m_ComboxChannel_3->addItems(ChannelOrder::keysOf(rangeMap));
    f.m_ComboxChannel_3->setCurrentText(currentChannel);
    f.m_ComboxChannel_3->show();
    cdOpenRow(f.channelSpacer);
    f.m_BtnSave_3->show();
    f.m_BtnDelete_3->show();
    f.m_BtnDeleteAll_3->show();

    const AiSetupPage::RangeRecord range = rangeMap.value(currentChannel);
    // Empty when the Get reply gave a "reason" for this channel. Each control then shows its
    // fallback, such as a switch that is off, and storeForm later changes nothing because there is
    // no record.
    const QVariantMap values = getMap.value(currentChannel);
    // The Range decides which rows appear, not the values: an item found only in the Get reply
    // gets no control. A QMap runs in key order, so of the items handled here "detection_range"
    // comes first and "switch" last.
    for (auto item = range.begin(); item != range.end(); ++item) {
        const QString &key = item.key();
        const QJsonObject &description = item.value();
        const QVariant value = values.value(key);
        if (key == QLatin1String("detection_range")) {
            QStringList shown;
            int selected = 0;
            const QJsonArray choices = description.value(QLatin1String("items")).toArray();
            for (const QJsonValue &choice : choices) {
                const QString token = choice.toString();
                // The list's size before the append is the index this choice will get: with
                // FullScreen and Customize offered and Customize stored, the list holds one entry
                // at the second choice, so selected becomes 1. A stored token that is not offered
                // leaves 0, the first choice.
                if (token == value.toString())
                    selected = shown.size();
                shown << AiSetupPage::tokenToText(token, {cdRangeTokens[0], cdRangeTokens[1]});
            }
            f.m_ComboxDTyperange->clear();
            f.m_ComboxDTyperange->addItems(shown);
            f.m_ComboxDTyperange->setCurrentIndex(shown.isEmpty() ? -1 : selected);
            f.m_ComboxDTyperange->show();
            f.m_LabDTyperange->show();
            cdOpenRow(f.detectionRangeSpacer);
        } else if (key == QLatin1String("iva_lines")) {
            f.m_LabDMarking_3->show();
            f.m_BtnDMaking_3->show();
            f.m_BtnDMaking_3->setStatus(value.toBool());
        } else if (key == QLatin1String("min_pixel")) {
            cdFillNumber(f.m_SpinBoxMinpix, f.m_LabMinScope, f.m_LabMinpixel, description, value);
            cdOpenRow(f.minPixelSpacer);
        } else if (key == QLatin1String("max_pixel")) {
            cdFillNumber(f.m_SpinBoxMaxpix, f.m_LabMaxScope, f.m_LabMaxpixel, description, value);
            cdOpenRow(f.maxPixelSpacer);
        } else if (key == QLatin1String("max_detection_num")) {
            cdFillNumber(f.m_spinBoxDType, f.m_LabMaxDetectScope, f.m_LabDTypenumber, description, value);
            cdOpenRow(f.detectionNumberSpacer);
        } else if (key == QLatin1String("max_pro_time")) {
            cdFillNumber(f.m_spinBoxMaxTime, f.m_LabMaxProScope, f.m_LabMaxPro, description, value);
            cdOpenRow(f.maxProTimeSpacer);
        } else if (key == QLatin1String("rule_info")) {
            f.m_LabRuleSwitch->show();
            f.m_BtnRuleSwitch->show();
            f.m_BtnRuleSwitch->setStatus(value.toJsonObject().value(QLatin1String("rule_switch")).toBool(false));
            f.m_ComboxRuleNumber->clear();
            // The page handles one rule, "rule_number1", so the box offers just that number.
            f.m_ComboxRuleNumber->addItem(QStringLiteral("1"));
            f.m_LabRuleNumber->show();
            f.m_ComboxRuleNumber->show();
            cdOpenRow(f.ruleNumberSpacer);
        } else if (key == QLatin1String("sensitivity")) {
            f.m_ComboxCDSensitivity->clear();
            const QJsonArray levels = description.value(QLatin1String("items")).toArray();
            for (const QJsonValue &level : levels)
                f.m_ComboxCDSensitivity->addItem(QString::number(level.toInt(0)));
            // Looked up by text, so levels need not start at 0 or be consecutive: with 10, 20 and
            // 30 offered, 20 is found at index 1. Without a match the box stays on its first
            // entry, which it selected when that was added.
            const int match = f.m_ComboxCDSensitivity->findText(QString::number(value.toInt()));
            if (match >= 0)
                f.m_ComboxCDSensitivity->setCurrentIndex(match);
            f.m_ComboxCDSensitivity->show();
            f.m_LabCDSensitivity->show();
            cdOpenRow(f.sensitivitySpacer);
        } else if (key == QLatin1String("switch")) {
            f.m_LabCDEnable->show();
            f.m_BtnCDEnable->show();
            f.m_BtnCDEnable->setStatus(value.toBool());
            // Called directly so that the inputs follow the loaded value whether or not setStatus
            // signals a change.
            setBtnstatus(value.toBool());
        }
    }
    // Has to follow the loop. It reads the detection range box filled there, and the "rule_info"
    // branch, which comes later in key order, shows the rule widgets without regard to that box.
    // On full screen this also hides the delete buttons shown above.
    showRuleWidgets(!fullScreenChosen());
    // Rows were opened and closed through changeSize, which does not make the layout recompute by
    // itself.
    layout()->invalidate();
    update();
    // Emitted last, so a receiver finds the form filled, and a picture it sets at once is not
    // replaced by the placeholder.
    emit channelChange(currentChannel);
}

QJsonObject ktSetupCDWidget::buildSetBody() const
{
    // The inverse of parseGetReply, run over every channel in getMap and not just the one on show.
    // It reads no control, so edits count only after storeForm.
    return AiSetupPage::buildSetBody(getMap, [](const QString &item, const QVariant &value) -> QJsonValue {
        if (item == QLatin1String("switch") || item == QLatin1String("iva_lines"))
            return value.toBool();
        if (item == QLatin1String("sensitivity") || item == QLatin1String("min_pixel")
            || item == QLatin1String("max_pixel") || item == QLatin1String("max_detection_num")
            || item == QLatin1String("max_pro_time"))
            return value.toInt();
        if (item == QLatin1String("detection_range"))
            return value.toString();
        if (item == QLatin1String("rule_info"))
            return QJsonObject{{QStringLiteral("rule_number1"), RulePolygon::forDevice(value.toJsonObject())}};
        return QJsonValue(QJsonValue::Undefined);
    });
}

void ktSetupCDWidget::showFailureHint()
{
    // The maps and currentChannel are left alone, so a later fillForm can still show the last
    // records.
    hideAllOptions();
    m_form->hint().show(AiSetupPage::FailureHintText, this);
}

void ktSetupCDWidget::setPicture(const QPixmap &shown)
{
    // Taken before picture changes. A smaller picture leaves part of the larger one uncovered, so
    // the old and the new area are repainted together: going from 640 x 480 to 320 x 240, the new
    // area alone would leave the old right and bottom parts on screen.
    const QRect shownBefore = m_canvas.pictureArea(picture.size());
    picture = shown;
    placeDeleteButtons();
    update(shownBefore.united(m_canvas.pictureArea(picture.size())));
}

void ktSetupCDWidget::hideAllOptions()
{
    ktSetupCDWidgetForm &f = *m_form;
    // m_BtnRefresh_3 is not in the list, so it stays usable when the page shows nothing but a
    // hint.
    const QList<QWidget *> rows{f.m_LabChannel_3,    f.m_ComboxChannel_3,    f.m_LabCDEnable,     f.m_BtnCDEnable,
                                f.m_LabCDSensitivity, f.m_ComboxCDSensitivity, f.m_LabDMarking_3, f.m_BtnDMaking_3,
                                f.m_LabMinpixel,      f.m_SpinBoxMinpix,       f.m_LabMinScope,   f.m_LabMaxpixel,
                                f.m_SpinBoxMaxpix,    f.m_LabMaxScope,         f.m_LabDTypenumber, f.m_spinBoxDType,
                                f.m_LabMaxDetectScope, f.m_LabMaxPro,          f.m_spinBoxMaxTime, f.m_LabMaxProScope,
                                f.m_LabDTyperange,    f.m_ComboxDTyperange,    f.m_LabRuleNumber, f.m_ComboxRuleNumber,
                                f.m_LabRuleSwitch,    f.m_BtnRuleSwitch,       f.m_BtnSave_3,     f.m_BtnDelete_3,
                                f.m_BtnDeleteAll_3};
    for (QWidget *widget : rows)
        widget->hide();
    // Hidden widgets take no room in a layout, but spacers do, so the rows are closed as well.
    for (QSpacerItem *spacer : {f.channelSpacer, f.sensitivitySpacer, f.minPixelSpacer, f.maxPixelSpacer,
                                f.detectionNumberSpacer, f.maxProTimeSpacer, f.detectionRangeSpacer,
                                f.ruleNumberSpacer})
        cdCloseRow(spacer);
    f.hint().hide();
}

void ktSetupCDWidget::storeForm(const QString &channel)
{
    const ktSetupCDWidgetForm &f = *m_form;
    // channel must be the one the controls are showing, as their values are written under that
    // name. Without the limit to the Range keys, an item with no row would get whatever its hidden
    // control last held.
    AiSetupPage::storeRecord(getMap, channel, rangeMap.value(channel).keys(),
                             [&f](const QString &item, const QVariant &stored) -> QVariant {
                                 if (item == QLatin1String("switch"))
                                     return f.m_BtnCDEnable->getStatus();
                                 if (item == QLatin1String("iva_lines"))
                                     return f.m_BtnDMaking_3->getStatus();
                                 if (item == QLatin1String("sensitivity"))
                                     return f.m_ComboxCDSensitivity->currentText().toInt();
                                 // The box shows UI text, so the token is found by comparing with
                                 // the text of the same id that filled it.
                                 if (item == QLatin1String("detection_range"))
                                     return f.m_ComboxDTyperange->currentText() == LanguageTable::text(cdFullScreenText)
                                         ? QStringLiteral("FullScreen")
                                         : QStringLiteral("Customize");
                                 if (item == QLatin1String("min_pixel"))
                                     return f.m_SpinBoxMinpix->value();
                                 if (item == QLatin1String("max_pixel"))
                                     return f.m_SpinBoxMaxpix->value();
                                 if (item == QLatin1String("max_detection_num"))
                                     return f.m_spinBoxDType->value();
                                 if (item == QLatin1String("max_pro_time"))
                                     return f.m_spinBoxMaxTime->value();
                                 if (item == QLatin1String("rule_info")) {
                                     // Works on a copy of the stored rule and replaces only the
                                     // switch, so the polygon, which lives in the same object, is
                                     // kept.
                                     QJsonObject rule = stored.toJsonObject();
                                     rule.insert(QStringLiteral("rule_switch"), f.m_BtnRuleSwitch->getStatus());
                                     return QVariant(rule);
                                 }
                                 return stored;
                             });
}

void ktSetupCDWidget::placeDeleteButtons()
{
    // Needed after each change of picture. A 640 x 480 picture gives sides of (640 - 180) / 2 =
    // 230 and a top of 480 + 36 = 516.
    m_form->hLayout_deleteButton_3->setContentsMargins(AiSetupPage::deleteButtonMargins(picture.size()));
}

void ktSetupCDWidget::showRuleWidgets(bool shown)
{
    for (QWidget *widget : m_form->ruleWidgets())
        widget->setVisible(shown);
}

bool ktSetupCDWidget::fullScreenChosen() const
{
    return m_form->m_ComboxDTyperange->currentText() == LanguageTable::text(cdFullScreenText);
}

void ktSetupCDWidget::save()
{
    // buildSetBody reads getMap and not the controls, so the edits must be in the map before a
    // receiver of the signal asks for the body.
    storeForm(currentChannel);
    emit saveCDReq();
}

void ktSetupCDWidget::setBtnstatus(bool status)
{
    for (QWidget *input : m_form->parameterInputs())
        input->setEnabled(status);
}

void ktSetupCDWidget::currentChannelChange(const QString &curChannel)
{
    // The order matters: the controls still hold the old channel's values and currentChannel its
    // name. fillForm overwrites both, after which the edits would be lost.
    storeForm(currentChannel);
    fillForm(curChannel);
}

void ktSetupCDWidget::ChangeMode(const QString &Mode)
{
    // Changes the display only; the new range enters getMap at the next storeForm.
    showRuleWidgets(Mode != LanguageTable::text(cdFullScreenText));
}

void ktSetupCDWidget::deletePolygon()
{
    // Before any channel was loaded there is no record to clear; an entry
    // under an empty key would reach the device as a channel.
    if (!currentChannel.isEmpty())
        RuleCanvas::writeBack(getMap, currentChannel,
                              RulePolygon().appliedTo(RuleCanvas::ruleOf(getMap, currentChannel)));
    m_canvas.resetSelection();
    update();
}

RuleFrame ktSetupCDWidget::currentFrame() const
{
    // Computed on each call, so it follows a new picture size or channel. For a channel without
    // "rule_info" the description is an empty object.
    return RuleFrame::of(rangeMap.value(currentChannel).value(QStringLiteral("rule_info")), picture.size());
}

void ktSetupCDWidget::paintEvent(QPaintEvent *)
{
    // A channel needs both records: the Range gives the frame, the Get record the polygon. One
    // whose Get reply held a "reason" has no record, so neither picture nor polygon is painted.
    if (!getMap.contains(currentChannel) || !rangeMap.contains(currentChannel))
        return;
    const QComboBox *channels = m_form->m_ComboxChannel_3;
    // Recomputed at each paint, because the box moves with the layout. With the box at x 150 and
    // 290 wide the picture starts at 150 + 290 + 30 = 470. Vertically it starts at 30 while the
    // delete column starts at the layout's margin of 9, so a picture 240 high ends at 270 and the
    // buttons begin at 9 + 276 = 285.
    m_canvas.pictureOrigin = QPoint(channels->mapTo(this, QPoint(0, 0)).x() + channels->width() + 30, 30);
    QPainter painter(this);
    m_canvas.beginPaint(painter, picture);
    if (fullScreenChosen())
        return;
    // Read from getMap at each paint, so a change of the stored rule shows with the next update
    // and needs no save.
    m_canvas.paintPolygon(painter, RulePolygon::of(RuleCanvas::ruleOf(getMap, currentChannel)), currentFrame());
}

void ktSetupCDWidget::mousePressEvent(QMouseEvent *event)
{
    // Repaints only when the canvas answers true; the press is accepted either way and does not go
    // on to the parent widget.
    if (m_canvas.pressOnPage(event->pos(), getMap, currentChannel, currentFrame(), fullScreenChosen()))
        update();
    event->accept();
}

void ktSetupCDWidget::mouseMoveEvent(QMouseEvent *event)
{
    // With mouse tracking on this runs for hover moves too, so the repaint waits for the canvas to
    // answer true.
    if (m_canvas.moveOnPage(event->pos(), getMap, currentChannel, currentFrame()))
        update();
    event->accept();
}

void ktSetupCDWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // No answer is read from release, so the page repaints after each one.
    m_canvas.release();
    update();
    event->accept();
}
