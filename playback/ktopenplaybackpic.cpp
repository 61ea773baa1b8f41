#include "playback/ktopenplaybackpic.h"

#include "core/outsidepicture.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

ktOpenPlayBackPic::ktOpenPlayBackPic(QWidget *parent)
    : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("ktOpenPlayBackPic"));
    resize(400, 300);
    auto *layout = new QHBoxLayout(this);
    m_labImage = new QLabel(this);
    m_labImage->setObjectName(QStringLiteral("m_labImage"));
    layout->addWidget(m_labImage);
}

void ktOpenPlayBackPic::setImage(const QByteArray &image)
{
    const QPixmap picture = QPixmap::fromImage(OutsidePicture::decode(image, OutsidePicture::DevicePicture));
    m_labImage->setPixmap(picture);
    if (!picture.isNull())
        m_labImage->setFixedSize(picture.size());
}
