#include "faceID/ktrepeatvisitorsfaceimage.h"

#include "core/skinresource.h"
#include "faceID/ktfacepicwidget.h"
#include "widgets/sstoolbutton.h"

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
    m_pBtnDel->setStateImage(skinImagePath(QStringLiteral("faceID/close"), true, QStringLiteral("svg")), 3, 20, 6, 0);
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
