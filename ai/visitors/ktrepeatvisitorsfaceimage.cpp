#include "ai/visitors/ktrepeatvisitorsfaceimage.h"

#include "ai/faces/ktfacepicwidget.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/skinresource.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/inputs/ktxpcombobox.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>

KTRepeatVisitorsFaceImage::KTRepeatVisitorsFaceImage(const QByteArray &picture, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("KTRepeatVisitorsFaceImage"));
    resize(154, 177);

    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    horizontalLayout = new QHBoxLayout;
    int left = 0;
    int top = 0;
    int bottom = 0;
    horizontalLayout->getContentsMargins(&left, &top, nullptr, &bottom);
    horizontalLayout->setContentsMargins(left, top, 10, bottom);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnDel = new SSToolButton(this);
    m_pBtnDel->setObjectName(QStringLiteral("m_pBtnDel"));
    m_pBtnDel->setFixedSize(20, 20);
    m_pBtnDel->setStateImage(skinImagePath(QStringLiteral("faceID/delete")), 3, 20, 6, 0);
    horizontalLayout->addWidget(m_pBtnDel);
    verticalLayout->addLayout(horizontalLayout);

    m_FacePic = new KTFacePicWidget(this);
    m_FacePic->setObjectName(QStringLiteral("m_FacePic"));
    m_FacePic->setFixedSize(154, 150);
    m_FacePic->setImageData(picture);
    verticalLayout->addWidget(m_FacePic);

    connect(m_pBtnDel, &QToolButton::clicked, this, &KTRepeatVisitorsFaceImage::OnDelBtnClick);
    setProperty("hover", false);
    setProperty("selected", false);
    setProperty("pressed", false);
}

KTRepeatVisitorsFaceImage::~KTRepeatVisitorsFaceImage() = default;

void KTRepeatVisitorsFaceImage::setDelBtnVisible(bool visible)
{
    m_pBtnDel->setVisible(visible);
}

bool KTRepeatVisitorsFaceImage::isDelBtnVisible() const
{
    return !m_pBtnDel->isHidden();
}

void KTRepeatVisitorsFaceImage::OnDelBtnClick()
{
    emit DelPicReq(this);
}

void KTRepeatVisitorsFaceImage::setLook(const char *property, bool on)
{
    setProperty(property, on);
    style()->unpolish(this);
    style()->polish(this);
    update();
}

void KTRepeatVisitorsFaceImage::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || property("pressed").toBool())
        return;
    setLook("pressed", true);
    QFrame::mousePressEvent(event);
    // Reported on the press: the strip opens a modal chooser from it.
    if (m_clickable)
        emit RepeatPicIsClick(m_picId);
}

void KTRepeatVisitorsFaceImage::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !property("pressed").toBool())
        return;
    setLook("pressed", false);
    QFrame::mouseReleaseEvent(event);
}

void KTRepeatVisitorsFaceImage::enterEvent(QEvent *event)
{
    if (property("hover").toBool())
        return;
    setLook("hover", true);
    QFrame::enterEvent(event);
}

void KTRepeatVisitorsFaceImage::leaveEvent(QEvent *event)
{
    if (!property("hover").toBool())
        return;
    setLook("hover", false);
    QFrame::leaveEvent(event);
}

KTRepeatVisitorsAddGroupDialog::KTRepeatVisitorsAddGroupDialog(DeviceIteminfo *device, QWidget *parent)
    : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("KTRepeatVisitorsAddGroupDialog"));
    resize(300, 128);
    setMinimumWidth(300);
    auto *grid = new QGridLayout(this);
    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    auto *label = new QLabel(LanguageTable::text(1034), this);
    label->setObjectName(QStringLiteral("m_pLabGroup"));
    label->setAlignment(Qt::AlignCenter);
    label->setLayoutDirection(Qt::LeftToRight);
    m_pComboGroup = new KTXPComboBox(this);
    m_pComboGroup->setObjectName(QStringLiteral("m_pComboGroup"));
    m_pBtnOk = new QPushButton(LanguageTable::text(754), this);
    m_pBtnOk->setObjectName(QStringLiteral("m_pBtnOk"));
    m_pBtnOk->setMinimumSize(75, 25);
    m_pBtnCancel = new QPushButton(LanguageTable::text(28), this);
    m_pBtnCancel->setObjectName(QStringLiteral("m_pBtnCancel"));
    m_pBtnCancel->setMinimumSize(75, 25);
    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    grid->addWidget(label, 1, 1);
    grid->addWidget(m_pComboGroup, 1, 2);
    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 3);
    grid->addWidget(m_pBtnOk, 2, 1);
    grid->addWidget(m_pBtnCancel, 2, 2);
    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 1);

    const QMap<qint64, QJsonObject> groups = device ? device->faceGroups : QMap<qint64, QJsonObject>();
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
        const QString name = it.value().value(QLatin1String("Name")).toString();
        if (name == QLatin1String("Stranger") || it.key() == 4)
            continue;
        m_groupNames.insert(it.key(), QStringLiteral("[G%1]").arg(it.key()) + name);
    }
    m_pComboGroup->clear();
    for (auto it = m_groupNames.constBegin(); it != m_groupNames.constEnd(); ++it)
        m_pComboGroup->addItem(it.value(), QVariant::fromValue<qint64>(it.key()));
    if (m_pComboGroup->count() > 0)
        m_pComboGroup->setCurrentIndex(0);
    connect(m_pBtnOk, &QPushButton::clicked, this, &KTRepeatVisitorsAddGroupDialog::onOk);
    connect(m_pBtnCancel, &QPushButton::clicked, this, &KTRepeatVisitorsAddGroupDialog::onCancel);
}

KTRepeatVisitorsAddGroupDialog::~KTRepeatVisitorsAddGroupDialog() = default;

void KTRepeatVisitorsAddGroupDialog::onOk()
{
    m_result = 1;
    m_groupId = 0;
    const QString current = m_pComboGroup->currentText();
    for (auto it = m_groupNames.constBegin(); it != m_groupNames.constEnd(); ++it) {
        if (it.value() == current) {
            m_groupId = it.key();
            break;
        }
    }
    emit doneRequest(ResultAccepted, nullptr);
}

void KTRepeatVisitorsAddGroupDialog::onCancel()
{
    m_result = -1;
    emit doneRequest(ResultAccepted, nullptr);
}
