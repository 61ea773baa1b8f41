#include "playback/ktplaybackscreenshotpic.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

KtPlayBackScreenShotPic::KtPlayBackScreenShotPic(QWidget *parent)
    : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("KtPlayBackScreenShotPic"));
    resize(318, 420);
    setMaximumWidth(318);
    setWindowTitle(QStringLiteral("Form"));

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_pshotimage = new QLabel(this);
    m_pshotimage->setObjectName(QStringLiteral("m_pshotimage"));
    m_pshotimage->setMinimumSize(300, 300);
    verticalLayout->addWidget(m_pshotimage);

    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_btnSave = new QPushButton(tr("Save"), this);
    m_btnSave->setObjectName(QStringLiteral("m_btnSave"));
    horizontalLayout->addWidget(m_btnSave);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnExit = new QPushButton(tr("Exit"), this);
    m_btnExit->setObjectName(QStringLiteral("m_btnExit"));
    horizontalLayout->addWidget(m_btnExit);
    verticalLayout->addLayout(horizontalLayout);

    // The style sheet styles both as table buttons.
    m_btnSave->setObjectName(QStringLiteral("tablebtn"));
    m_btnExit->setObjectName(QStringLiteral("tablebtn"));

    connect(m_btnSave, &QPushButton::clicked, this, [this] { emit doneRequest(ResultConfirmed, nullptr); });
    connect(m_btnExit, &QPushButton::clicked, this, [this] { emit doneRequest(ResultCancelled, nullptr); });
}

KtPlayBackScreenShotPic::~KtPlayBackScreenShotPic() = default;

void KtPlayBackScreenShotPic::setPicture(const QPixmap &picture)
{
    m_pshotimage->setPixmap(picture.scaled(m_pshotimage->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}
