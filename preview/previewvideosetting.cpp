#include "preview/previewvideosetting.h"

#include "model/ktchanneldata.h"

#include <QGridLayout>
#include <QLabel>

PreviewVideoSetting::PreviewVideoSetting(QWidget *parent)
    : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("Mydialogwidget"));
    resize(743, 316);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 5, 5, 0);
    mInfoLabel = new QLabel(this);
    mInfoLabel->setObjectName(QStringLiteral("mInfoLabel"));
    mInfoLabel->setMinimumHeight(23);
    grid->addWidget(mInfoLabel, 0, 0);
}

PreviewVideoSetting::~PreviewVideoSetting() = default;

void PreviewVideoSetting::init(devBase *device, ktChannelData *channel)
{
    m_pDev = device;
    m_pChannel = channel;
    mInfoLabel->setText(channel != nullptr ? channel->name() : QString());
}
