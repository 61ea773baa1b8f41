#include "alarms/ktvideocontrolbar.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "preview/previewvideo/previewvideo.h"
#include "services/ktcuruserright.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QHBoxLayout>

namespace ktvideocontrolbar {

SSToolButton *makeButton(QWidget *parent, const QString &tip)
{
    auto *button = new SSToolButton(parent);
    button->setObjectName(QStringLiteral("previewCtrBtn"));
    button->setIconSize(QSize(20, 20));
    button->setToolTip(tip);
    return button;
}

void setImage(SSToolButton *button, const QString &name, int type)
{
    button->setStateImage(skinImagePath(name, true, QStringLiteral("svg")), 3, 32, type, 0);
}

// Rights are asked at each use: the account may change while the pane shows.
KTCurUserRight *rights()
{
    return Model_ServiceLocator::getCurrentUserRight();
}

void noPermission()
{
    if (Model_MsgHelper *toasts = Model_MsgHelper::instance())
        toasts->showMessage(LanguageTable::text(183), NoticeKind::Failure);
}

} // namespace ktvideocontrolbar

KTVideoControlBar::KTVideoControlBar(PreviewVideo *target, QWidget *parent)
    : QFrame(parent)
    , m_target(target)
{
    setObjectName(QStringLiteral("EMappreviewBar"));
    m_captureButton = ktvideocontrolbar::makeButton(this, LanguageTable::text(30));
    ktvideocontrolbar::setImage(m_captureButton, QStringLiteral("preview/CtrBar_snap"), 6);
    m_recordButton = ktvideocontrolbar::makeButton(this, LanguageTable::text(207));
    m_zoomButton = ktvideocontrolbar::makeButton(this, LanguageTable::text(318));
    ktvideocontrolbar::setImage(m_zoomButton, QStringLiteral("preview/CtrBar_zoom"), 7);

    auto *row = new QHBoxLayout(this);
    row->addStretch();
    row->addWidget(m_captureButton);
    row->addWidget(m_recordButton);
    row->addWidget(m_zoomButton);
    row->setSpacing(6);
    row->setContentsMargins(0, 0, 40, 0);

    connect(m_captureButton, &QToolButton::clicked, this, &KTVideoControlBar::doStartCapture);
    connect(m_recordButton, &QToolButton::clicked, this, &KTVideoControlBar::doStartOrStopRecord);
    connect(m_zoomButton, &QToolButton::clicked, this, &KTVideoControlBar::doSwitchMagnifierMode);
    refreshState();
}

KTVideoControlBar::~KTVideoControlBar()
{
    m_target = nullptr;
}

PreviewVideo *KTVideoControlBar::target() const
{
    return m_target.data();
}

void KTVideoControlBar::setTarget(PreviewVideo *target)
{
    m_target = target;
    refreshState();
}

void KTVideoControlBar::refreshState()
{
    PreviewVideo *target = m_target.data();
    ktChannelData *channel = target != nullptr ? target->channel() : nullptr;
    KTCurUserRight *rights = ktvideocontrolbar::rights();
    m_captureButton->setEnabled(rights != nullptr && rights->canCapture(channel));
    m_recordButton->setEnabled(rights != nullptr && rights->canRecord(channel));
    updateRecordImage();
}

void KTVideoControlBar::updateRecordImage()
{
    const bool recording = m_target != nullptr && m_target->isRecording();
    ktvideocontrolbar::setImage(m_recordButton,
                                recording ? QStringLiteral("playback/Controlbar_recording")
                                          : QStringLiteral("playback/Controlbar_record"),
                                6);
}

void KTVideoControlBar::doStartCapture()
{
    PreviewVideo *target = m_target.data();
    if (target == nullptr || target->channel() == nullptr)
        return;
    KTCurUserRight *rights = ktvideocontrolbar::rights();
    if (rights == nullptr || !rights->canCapture(target->channel())) {
        ktvideocontrolbar::noPermission();
        return;
    }
    target->capture();
}

void KTVideoControlBar::doStartOrStopRecord()
{
    PreviewVideo *target = m_target.data();
    if (target == nullptr)
        return;
    if (target->channel() != nullptr) {
        KTCurUserRight *rights = ktvideocontrolbar::rights();
        if (rights == nullptr || !rights->canRecord(target->channel())) {
            ktvideocontrolbar::noPermission();
            return;
        }
        target->toggleManualRecord();
    }
    updateRecordImage();
}

void KTVideoControlBar::doSwitchMagnifierMode()
{
    PreviewVideo *target = m_target.data();
    if (target != nullptr && target->channel() != nullptr)
        target->toggleDigitalZoom();
}

void KTVideoControlBar::doOpenOrCloseSound()
{
    PreviewVideo *target = m_target.data();
    if (target != nullptr && target->channel() != nullptr)
        target->toggleSound();
}
