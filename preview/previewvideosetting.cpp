/*
 * Sets up the settings dialog with its form and three timers and remembers the device and channel
 * it is opened for. Event handling goes on to Widget_DialogBase, and enableClose passes its flag
 * out through the doneClose signal.
 */
#include "preview/previewvideosetting.h"

#include "preview/previewvideosetting_ui.h"

#include <QEvent>
#include <QTimer>

// The timers are children of the dialog, so Qt deletes them with it; none is started here.
PreviewVideoSetting::PreviewVideoSetting(QWidget *parent)
    : Widget_DialogBase(parent), ui(new Ui::PreviewVideoSetting), m_pFlushTimer(new QTimer(this)),
      m_pStallTimer(new QTimer(this)), m_pRelayTimer(new QTimer(this))
{
    // By Qt convention the widgets are created first and their texts set afterwards, so this order
    // matters.
    ui->setupUi(this);
    ui->retranslateUi(this);
}

PreviewVideoSetting::~PreviewVideoSetting()
{
    // ui was created without a parent, so no one else frees it.
    delete ui;
}

// Both pointers are replaced without releasing the old ones, and null is stored like any other
// value.
void PreviewVideoSetting::setChannel(devBase *device, ktChannelData *channel)
{
    m_pDev = device;
    m_pChannel = channel;
}

void PreviewVideoSetting::showInfo(const QString &text)
{
    Q_UNUSED(text)
}

bool PreviewVideoSetting::usesParamRoad() const
{
    return true;
}

bool PreviewVideoSetting::eventFilter(QObject *watched, QEvent *event)
{
    // The base class's answer is returned, so it alone decides whether an event is swallowed.
    return Widget_DialogBase::eventFilter(watched, event);
}

void PreviewVideoSetting::pictureCallback(const uint8_t *data, int32_t length, int64_t value, void *user)
{
    Q_UNUSED(data)
    Q_UNUSED(length)
    Q_UNUSED(value)
    Q_UNUSED(user)
}

void PreviewVideoSetting::setAllInfo() {}

void PreviewVideoSetting::RevHttpRes(int index, QJsonObject obj, int res)
{
    Q_UNUSED(index)
    Q_UNUSED(obj)
    Q_UNUSED(res)
}

void PreviewVideoSetting::customEvent(QEvent *event)
{
    Widget_DialogBase::customEvent(event);
}

void PreviewVideoSetting::arrangeTabsAndLoad(bool floodlight)
{
    Q_UNUSED(floodlight)
}

void PreviewVideoSetting::openPictureStream() {}

void PreviewVideoSetting::closePictureStream() {}

void PreviewVideoSetting::postHttp(const QString &path, const QJsonObject &body, int index)
{
    Q_UNUSED(path)
    Q_UNUSED(body)
    Q_UNUSED(index)
}

void PreviewVideoSetting::partLoaded(bool *loadedFlag, bool failed)
{
    Q_UNUSED(loadedFlag)
    Q_UNUSED(failed)
}

void PreviewVideoSetting::checkLoadsDone() {}

void PreviewVideoSetting::finishApply() {}

void PreviewVideoSetting::enableClose(bool enable)
{
    emit doneClose(enable);
}

void PreviewVideoSetting::handlePicture(QPicDataEvent *event)
{
    Q_UNUSED(event)
}

void PreviewVideoSetting::stallTick() {}

void PreviewVideoSetting::relayLimitReached() {}

void PreviewVideoSetting::tabChanged(int index)
{
    Q_UNUSED(index)
}

// Gives -1 for every slider and position.
int PreviewVideoSetting::sliderValueAt(const QSlider *slider, int x)
{
    Q_UNUSED(slider)
    Q_UNUSED(x)
    return -1;
}
