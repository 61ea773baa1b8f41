#include "preview/previewvideo/previewvideo.h"

#include "core/languagetable.h"
#include "model/iconhelper.h"
#include "model/ktchanneldata.h"
#include "preview/ptz/fisheyewidget.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/video/previewlogging.h"

#include <QPointer>

void PreviewVideo::openFisheye()
{
    // Only the maker's own player de-warps fisheye pictures; this also
    // refuses a channel without a device.
    if (getChannelFactoryType(m_pChannel) != 0) {
        if (Model_MsgHelper *notices = Model_MsgHelper::instance())
            notices->showMessage(LanguageTable::text(1147), NoticeKind::Failure);
        return;
    }
    const bool soundWasOn = m_bSoundOn;
    m_pChannel->m_streamType = 0;

    // The dialog owns the window. The modal loop runs the whole client: the
    // cell itself may be deleted meanwhile (its grid closed, its device
    // removed), and then nothing of it may be touched afterwards.
    QPointer<PreviewVideo> self(this);
    auto *window = new FisheyeWidget(m_pChannel, nullptr);
    QPointer<FisheyeWidget> guard(window);
    window->applyModeSelection(m_fisheyeModes);
    endPreview(true);

    {
        Dialog_Base dialog(window, LanguageTable::text(88));
        dialog.enableMaximize(true);
        dialog.activateWindow();
        dialog.raise();
        qCDebug(lcPreview) << "fisheye window open ch:" << m_nChannelNo;
        dialog.exec();
        if (guard != nullptr) {
            window->closeStream();
            if (self != nullptr)
                window->readModeSelection(&m_fisheyeModes);
        }
    }
    if (self == nullptr)
        return;

    startStream();
    if (soundWasOn)
        openSound();
}
