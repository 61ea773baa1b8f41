#include "ai/rules/ktsetuphmwidget.h"

#include "core/channelorder.h"
#include "core/languagetable.h"
#include "widgets/buttons/ktalarmconfigbtn.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

struct ktSetupHMWidgetForm
{
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLabel *m_LabHMchannel = nullptr;
    QHBoxLayout *horizontalLayout_4 = nullptr;
    QComboBox *m_CombHMchannel = nullptr;
    QSpacerItem *channelSpacer = nullptr;
    QLabel *m_LabHMenable = nullptr;
    KTAlarmConfigBtn *m_BtnHMenable = nullptr;
    QLabel *m_LabHMruleNumber = nullptr;
    QHBoxLayout *horizontalLayout_9 = nullptr;
    QComboBox *m_CombHMruleNumber = nullptr;
    QSpacerItem *ruleNumberSpacer = nullptr;
    QLabel *m_LabHMruleSwitch = nullptr;
    KTAlarmConfigBtn *m_BtnHMruleSwitch = nullptr;
    QHBoxLayout *horizontalLayout_12 = nullptr;
    QLabel *m_LabHMResHint = nullptr;
    QSpacerItem *hintSpacer = nullptr;
    QHBoxLayout *horizontalLayout_11 = nullptr;
    QPushButton *m_BtnHMsave = nullptr;
    QPushButton *m_BtnHMrefresh = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *Layout_deleteButton = nullptr;
    QPushButton *m_BtnDelete = nullptr;
    QPushButton *m_BtnDeleteAll = nullptr;

    AiSetupPage::HintRow hint() const { return {m_LabHMResHint, hintSpacer}; }
};

namespace {

QLabel *hmLabel(QWidget *page, const char *name)
{
    auto *label = new QLabel(page);
    label->setObjectName(QLatin1String(name));
    return label;
}

KTAlarmConfigBtn *hmSwitch(QWidget *page, const char *name)
{
    auto *button = new KTAlarmConfigBtn(page);
    button->setObjectName(QLatin1String(name));
    button->setFrameShape(QFrame::StyledPanel);
    button->setFrameShadow(QFrame::Raised);
    return button;
}

QPushButton *hmButton(QWidget *page, const char *name)
{
    auto *button = new QPushButton(page);
    button->setObjectName(QLatin1String(name));
    return button;
}

void hmOpenRow(QSpacerItem *spacer)
{
    spacer->changeSize(0, 0, QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void hmCloseRow(QSpacerItem *spacer)
{
    spacer->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
}

} // namespace

ktSetupHMWidget::ktSetupHMWidget(QWidget *parent)
    : QWidget(parent)
    , m_form(std::make_unique<ktSetupHMWidgetForm>())
    , picture(AiSetupPage::placeholderPicture())
{
    buildForm();
    AiSetupPage::applyPalette(this);
    setTexts();
    setMouseTracking(true);
    placeDeleteButtons();
    makeConnections();
}

ktSetupHMWidget::~ktSetupHMWidget() = default;

void ktSetupHMWidget::buildForm()
{
    ktSetupHMWidgetForm &f = *m_form;
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktSetupHMWidget"));
    resize(508, 501);

    f.horizontalLayout_2 = new QHBoxLayout(this);
    f.horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    f.horizontalLayout_2->setSpacing(30);
    f.horizontalLayout_2->setContentsMargins(0, 0, 0, 0);

    f.verticalLayout_2 = new QVBoxLayout;
    f.verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    f.verticalLayout_2->setSpacing(0);
    f.verticalLayout_2->setContentsMargins(20, 15, 0, 20);

    f.gridLayout = new QGridLayout;
    f.gridLayout->setObjectName(QStringLiteral("gridLayout"));
    f.gridLayout->setHorizontalSpacing(25);
    f.gridLayout->setVerticalSpacing(20);

    f.m_LabHMchannel = hmLabel(this, "m_LabHMchannel");
    f.gridLayout->addWidget(f.m_LabHMchannel, 0, 0);
    f.horizontalLayout_4 = new QHBoxLayout;
    f.horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
    f.m_CombHMchannel = new QComboBox(this);
    f.m_CombHMchannel->setObjectName(QStringLiteral("m_CombHMchannel"));
    f.m_CombHMchannel->setMinimumWidth(120);
    f.horizontalLayout_4->addWidget(f.m_CombHMchannel);
    f.channelSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    f.horizontalLayout_4->addSpacerItem(f.channelSpacer);
    f.gridLayout->addLayout(f.horizontalLayout_4, 0, 1);

    f.m_LabHMenable = hmLabel(this, "m_LabHMenable");
    f.gridLayout->addWidget(f.m_LabHMenable, 1, 0);
    f.m_BtnHMenable = hmSwitch(this, "m_BtnHMenable");
    f.gridLayout->addWidget(f.m_BtnHMenable, 1, 1);

    f.m_LabHMruleNumber = hmLabel(this, "m_LabHMruleNumber");
    f.gridLayout->addWidget(f.m_LabHMruleNumber, 2, 0);
    f.horizontalLayout_9 = new QHBoxLayout;
    f.horizontalLayout_9->setObjectName(QStringLiteral("horizontalLayout_9"));
    f.m_CombHMruleNumber = new QComboBox(this);
    f.m_CombHMruleNumber->setObjectName(QStringLiteral("m_CombHMruleNumber"));
    f.m_CombHMruleNumber->setMinimumWidth(120);
    f.horizontalLayout_9->addWidget(f.m_CombHMruleNumber);
    f.ruleNumberSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    f.horizontalLayout_9->addSpacerItem(f.ruleNumberSpacer);
    f.gridLayout->addLayout(f.horizontalLayout_9, 2, 1);

    f.m_LabHMruleSwitch = hmLabel(this, "m_LabHMruleSwitch");
    f.gridLayout->addWidget(f.m_LabHMruleSwitch, 3, 0);
    f.m_BtnHMruleSwitch = hmSwitch(this, "m_BtnHMruleSwitch");
    f.gridLayout->addWidget(f.m_BtnHMruleSwitch, 3, 1);
    f.verticalLayout_2->addLayout(f.gridLayout);

    f.horizontalLayout_12 = new QHBoxLayout;
    f.horizontalLayout_12->setObjectName(QStringLiteral("horizontalLayout_12"));
    f.horizontalLayout_12->setContentsMargins(0, 10, 0, 10);
    f.m_LabHMResHint = hmLabel(this, "m_LabHMResHint");
    f.horizontalLayout_12->addWidget(f.m_LabHMResHint);
    f.hintSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    f.horizontalLayout_12->addSpacerItem(f.hintSpacer);
    f.verticalLayout_2->addLayout(f.horizontalLayout_12);

    f.horizontalLayout_11 = new QHBoxLayout;
    f.horizontalLayout_11->setObjectName(QStringLiteral("horizontalLayout_11"));
    f.horizontalLayout_11->setSpacing(10);
    f.horizontalLayout_11->setContentsMargins(0, 10, 0, 0);
    f.m_BtnHMsave = hmButton(this, "m_BtnHMsave");
    f.m_BtnHMsave->setMinimumSize(60, 25);
    f.horizontalLayout_11->addWidget(f.m_BtnHMsave);
    f.m_BtnHMrefresh = hmButton(this, "m_BtnHMrefresh");
    f.m_BtnHMrefresh->setMinimumSize(60, 25);
    f.horizontalLayout_11->addWidget(f.m_BtnHMrefresh);
    f.horizontalLayout_11->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    f.verticalLayout_2->addLayout(f.horizontalLayout_11);
    f.verticalLayout_2->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    f.verticalLayout_2->setStretch(3, 1);
    f.horizontalLayout_2->addLayout(f.verticalLayout_2);

    // The picture is painted above this column's delete buttons.
    f.verticalLayout = new QVBoxLayout;
    f.verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    f.Layout_deleteButton = new QHBoxLayout;
    f.Layout_deleteButton->setObjectName(QStringLiteral("Layout_deleteButton"));
    f.Layout_deleteButton->setSpacing(20);
    f.Layout_deleteButton->setContentsMargins(30, 276, 30, 0);
    f.m_BtnDelete = hmButton(this, "m_BtnDelete");
    f.m_BtnDelete->setFixedSize(80, 30);
    f.Layout_deleteButton->addWidget(f.m_BtnDelete);
    f.m_BtnDeleteAll = hmButton(this, "m_BtnDeleteAll");
    f.m_BtnDeleteAll->setFixedSize(80, 30);
    f.Layout_deleteButton->addWidget(f.m_BtnDeleteAll);
    f.verticalLayout->addLayout(f.Layout_deleteButton);
    f.verticalLayout->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    f.horizontalLayout_2->addLayout(f.verticalLayout);

    f.horizontalLayout_2->addSpacerItem(new QSpacerItem(311, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    f.horizontalLayout_2->setStretch(2, 1);
}

void ktSetupHMWidget::setTexts()
{
    ktSetupHMWidgetForm &f = *m_form;
    f.m_LabHMchannel->setText(LanguageTable::text(1573));
    f.m_LabHMenable->setText(LanguageTable::text(75));
    f.m_LabHMruleNumber->setText(LanguageTable::text(1631));
    f.m_LabHMruleSwitch->setText(LanguageTable::text(1632));
    f.m_BtnHMsave->setText(LanguageTable::text(224));
    f.m_BtnHMrefresh->setText(LanguageTable::text(1342));
    f.m_BtnDelete->setText(LanguageTable::text(54));
    f.m_BtnDeleteAll->setText(LanguageTable::text(1613));
}

void ktSetupHMWidget::makeConnections()
{
    ktSetupHMWidgetForm &f = *m_form;
    connect(f.m_BtnHMenable, &KTAlarmConfigBtn::statusChange, this, &ktSetupHMWidget::setBtnstatus);
    connect(f.m_CombHMchannel, &QComboBox::textActivated, this, &ktSetupHMWidget::currentChannelChange);
    connect(f.m_BtnDelete, &QPushButton::clicked, this, [this] {
        if (m_canvas.ruleSelected)
            deleteRect();
    });
    connect(f.m_BtnDeleteAll, &QPushButton::clicked, this, &ktSetupHMWidget::deleteRect);
    connect(f.m_BtnHMsave, &QPushButton::clicked, this, &ktSetupHMWidget::save);
    connect(f.m_BtnHMrefresh, &QPushButton::clicked, this, &ktSetupHMWidget::refreshHMReq);
}

void ktSetupHMWidget::clearChannelMaps()
{
    rangeMap.clear();
    getMap.clear();
}

void ktSetupHMWidget::parseRangeReply(const QJsonObject &reply)
{
    AiSetupPage::readRangeReply(reply, rangeMap, [](const QString &item, const QJsonObject &description) {
        return item == QLatin1String("rule_info") ? AiSetupPage::ruleLimits(description) : description;
    });
}

void ktSetupHMWidget::parseGetReply(const QJsonObject &reply)
{
    AiSetupPage::readGetReply(reply, getMap, [](const QString &item, const QJsonValue &value) -> QVariant {
        if (item == QLatin1String("switch"))
            return value.toBool(false);
        if (item == QLatin1String("rule_info"))
            return QVariant(value.toObject().value(QLatin1String("rule_number1")).toObject());
        return QVariant();
    });
}

void ktSetupHMWidget::fillForm(const QString &channel)
{
    ktSetupHMWidgetForm &f = *m_form;
    hideAllOptions();
    if (rangeMap.isEmpty()) {
        f.hint().show(AiSetupPage::EmptyHintText, this);
        return;
    }
    currentChannel = AiSetupPage::chooseChannel(channel, currentChannel, ChannelOrder::keysOf(rangeMap));
    m_canvas.resetSelection();
    picture = AiSetupPage::placeholderPicture();
    placeDeleteButtons();

    f.m_LabHMchannel->show();
    f.m_CombHMchannel->clear();
    f.m_CombHMchannel->addItems(ChannelOrder::keysOf(rangeMap));
    f.m_CombHMchannel->setCurrentText(currentChannel);
    f.m_CombHMchannel->show();
    hmOpenRow(f.channelSpacer);
    f.m_BtnHMsave->show();
    f.m_BtnDelete->show();
    f.m_BtnDeleteAll->show();

    const AiSetupPage::RangeRecord range = rangeMap.value(currentChannel);
    const QVariantMap values = getMap.value(currentChannel);
    for (auto item = range.begin(); item != range.end(); ++item) {
        const QVariant value = values.value(item.key());
        if (item.key() == QLatin1String("rule_info")) {
            f.m_LabHMruleSwitch->show();
            f.m_BtnHMruleSwitch->show();
            f.m_BtnHMruleSwitch->setStatus(value.toJsonObject().value(QLatin1String("rule_switch")).toBool(false));
            f.m_CombHMruleNumber->clear();
            f.m_CombHMruleNumber->addItem(QStringLiteral("1"));
            f.m_LabHMruleNumber->show();
            f.m_CombHMruleNumber->show();
            hmOpenRow(f.ruleNumberSpacer);
        } else if (item.key() == QLatin1String("switch")) {
            f.m_LabHMenable->show();
            f.m_BtnHMenable->show();
            f.m_BtnHMenable->setStatus(value.toBool());
            f.m_CombHMruleNumber->setEnabled(value.toBool());
            f.m_BtnHMruleSwitch->setBtnEnabled(value.toBool());
        }
    }
    layout()->invalidate();
    update();
    emit channelChange(currentChannel);
}

QJsonObject ktSetupHMWidget::buildSetBody() const
{
    return AiSetupPage::buildSetBody(getMap, [](const QString &item, const QVariant &value) -> QJsonValue {
        if (item == QLatin1String("switch"))
            return value.toBool();
        if (item == QLatin1String("rule_info"))
            return QJsonObject{{QStringLiteral("rule_number1"), RuleQuad::forDevice(value.toJsonObject())}};
        return QJsonValue(QJsonValue::Undefined);
    });
}

void ktSetupHMWidget::showFailureHint()
{
    hideAllOptions();
    m_form->hint().show(AiSetupPage::FailureHintText, this);
}

void ktSetupHMWidget::setPicture(const QPixmap &shown)
{
    const QRect shownBefore = m_canvas.pictureArea(picture.size());
    picture = shown;
    placeDeleteButtons();
    update(shownBefore.united(m_canvas.pictureArea(picture.size())));
}

void ktSetupHMWidget::hideAllOptions()
{
    ktSetupHMWidgetForm &f = *m_form;
    f.m_LabHMchannel->hide();
    f.m_LabHMenable->hide();
    f.m_LabHMruleNumber->hide();
    f.m_LabHMruleSwitch->hide();
    f.m_CombHMchannel->hide();
    f.m_CombHMruleNumber->hide();
    f.m_BtnHMenable->hide();
    f.m_BtnHMruleSwitch->hide();
    f.m_BtnHMsave->hide();
    f.m_BtnDelete->hide();
    f.m_BtnDeleteAll->hide();
    hmCloseRow(f.channelSpacer);
    hmCloseRow(f.ruleNumberSpacer);
    f.hint().hide();
}

void ktSetupHMWidget::storeForm(const QString &channel)
{
    const ktSetupHMWidgetForm &f = *m_form;
    AiSetupPage::storeRecord(getMap, channel, rangeMap.value(channel).keys(),
                             [&f](const QString &item, const QVariant &stored) -> QVariant {
                                 if (item == QLatin1String("switch"))
                                     return f.m_BtnHMenable->getStatus();
                                 if (item == QLatin1String("rule_info")) {
                                     QJsonObject rule = stored.toJsonObject();
                                     rule.insert(QStringLiteral("rule_switch"), f.m_BtnHMruleSwitch->getStatus());
                                     return QVariant(rule);
                                 }
                                 return stored;
                             });
}

void ktSetupHMWidget::placeDeleteButtons()
{
    m_form->Layout_deleteButton->setContentsMargins(AiSetupPage::deleteButtonMargins(picture.size()));
}

void ktSetupHMWidget::save()
{
    storeForm(currentChannel);
    emit saveHMapReq();
}

void ktSetupHMWidget::setBtnstatus(bool status)
{
    m_form->m_CombHMruleNumber->setEnabled(status);
    m_form->m_BtnHMruleSwitch->setBtnEnabled(status);
}

void ktSetupHMWidget::currentChannelChange(const QString &curChannel)
{
    storeForm(currentChannel);
    fillForm(curChannel);
}

void ktSetupHMWidget::deleteRect()
{
    // Before any channel was loaded there is no record to clear; an entry
    // under an empty key would reach the device as a channel.
    if (!currentChannel.isEmpty())
        RuleCanvas::writeBack(getMap, currentChannel, RuleQuad().appliedTo(RuleCanvas::ruleOf(getMap, currentChannel)));
    m_canvas.resetSelection();
    update();
}

RuleFrame ktSetupHMWidget::currentFrame() const
{
    return RuleFrame::of(rangeMap.value(currentChannel).value(QStringLiteral("rule_info")), picture.size());
}

void ktSetupHMWidget::paintEvent(QPaintEvent *)
{
    if (!getMap.contains(currentChannel) || !rangeMap.contains(currentChannel))
        return;
    const int buttonX = m_form->m_BtnDelete->mapTo(this, QPoint(0, 0)).x();
    m_canvas.pictureOrigin = QPoint(buttonX - (picture.width() - 180) / 2, 30);
    QPainter painter(this);
    m_canvas.beginPaint(painter, picture);
    m_canvas.paintRule(painter, getMap, currentChannel, currentFrame());
}

void ktSetupHMWidget::mousePressEvent(QMouseEvent *event)
{
    if (m_canvas.pressOnPage(event->pos(), getMap, currentChannel, currentFrame()))
        update();
    event->accept();
}

void ktSetupHMWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_canvas.moveOnPage(event->pos(), getMap, currentChannel, currentFrame()))
        update();
    event->accept();
}

void ktSetupHMWidget::mouseReleaseEvent(QMouseEvent *event)
{
    m_canvas.release();
    update();
    event->accept();
}
