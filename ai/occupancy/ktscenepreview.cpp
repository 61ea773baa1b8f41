/*
 * Plays the live stream of one channel into a native child widget and floats a counter band and a
 * caption over it as windows of their own. Binding a channel or switching the cell active leads to
 * openStream, which stores a handle together with the device that gave it; closeStream ends that
 * stream through the same device, on logout, release and destruction too. setpoint decides from
 * the visibility flags whether band and caption show, and places them in screen coordinates. It
 * therefore has to run again after each change of size or visibility, which the event handlers and
 * the placement timer see to.
 */
#include "ai/occupancy/ktscenepreview.h"

#include "ai/ailivestream.h"
#include "ai/faceidlogging.h"
#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devrequests.h"
#include "comm/ktdevparamwrap.h"
#include "core/skinresource.h"
#include "model/ktchanneldata.h"

#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>


#include <string>

namespace {

// The picture area's grid. The play library scales each picture to the
// video area's width, and at an odd width the scaler leaves its fast path
// and takes two to three times as long for every picture: the video area
// gets an even width, and the spare column at the right shows the idle
// picture's black. Only the placement changes, never the size hints, so the
// screen's grid shares out its cells exactly as before.
class ktScenePreviewVideoGrid : public QGridLayout
{
public:
    explicit ktScenePreviewVideoGrid(QWidget *parent)
        : QGridLayout(parent)
    {
    }

    // With side margins of 2 and 2, a width of 401 leaves 397, which is odd, so the layout is
    // placed at 400 and the video area gets 396. A width of 400 is passed on unchanged.
    void setGeometry(const QRect &rect) override
    {
        const QMargins margins = contentsMargins();
        QRect placed = rect;
        if ((rect.width() - margins.left() - margins.right()) % 2 != 0)
            placed.setWidth(rect.width() - 1);
        QGridLayout::setGeometry(placed);
    }
};

} // namespace

ktScenePreview::ktScenePreview(QWidget *parent)
    : QWidget(parent)
{
    setupUi();

    m_overlay = new ktDisplayNumbar(this);
    m_overlay->hide();
    connect(m_overlay, &ktDisplayNumbar::sendTonumber, this, &ktScenePreview::sendnumber);

    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("m_LabChannel"));
    m_caption->setMinimumWidth(60);
    // Being a window, the caption does not move or hide along with the cell. setpoint has to place
    // it in global coordinates and hideFloating has to take it down; the parent still owns it.
    m_caption->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    m_caption->setAttribute(Qt::WA_TranslucentBackground);
    m_caption->setStyleSheet(QStringLiteral("color:#ffffff; background-color:#000000ff"));
    m_caption->hide();

    m_placeTimer = new QTimer(this);
    m_placeTimer->setSingleShot(true);
    m_placeTimer->setInterval(100);
    connect(m_placeTimer, &QTimer::timeout, this, &ktScenePreview::setpoint);

    loadIdleImage();
}

ktScenePreview::~ktScenePreview()
{
    // The child widgets still exist here, so closeStream can show the button and reload the idle
    // picture as usual.
    closeStream();
}

void ktScenePreview::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktScenePreview"));
    // A widget that is not shown yet gets no resize event from this, so setpoint cannot run before
    // the constructor has made the band, the caption and the timer.
    resize(400, 300);
    setWindowTitle(QStringLiteral("Form"));

    ui.gridLayout_3 = new QGridLayout(this);
    ui.gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    ui.gridLayout_3->setSpacing(0);
    ui.gridLayout_3->setContentsMargins(0, 0, 0, 0);
    ui.widget = new QWidget(this);
    ui.widget->setObjectName(QStringLiteral("widget"));
    ui.gridLayout_2 = new ktScenePreviewVideoGrid(ui.widget);
    ui.gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    ui.gridLayout_2->setSpacing(2);
    ui.gridLayout_2->setContentsMargins(2, 2, 2, 2);
    ui.widget_2 = new QWidget(ui.widget);
    ui.widget_2->setObjectName(QStringLiteral("widget_2"));
    ui.gridLayout = new QGridLayout(ui.widget_2);
    ui.gridLayout->setObjectName(QStringLiteral("gridLayout"));
    // The four expanding spacers around the centre cell keep the button in the middle at its own
    // size.
    ui.verticalSpacer = new QSpacerItem(20, 121, QSizePolicy::Minimum, QSizePolicy::Expanding);
    ui.gridLayout->addItem(ui.verticalSpacer, 0, 1);
    ui.horizontalSpacer = new QSpacerItem(166, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    ui.gridLayout->addItem(ui.horizontalSpacer, 1, 0);
    ui.m_pBtnToSetup = new QPushButton(ui.widget_2);
    ui.m_pBtnToSetup->setObjectName(QStringLiteral("m_pBtnToSetup"));
    ui.gridLayout->addWidget(ui.m_pBtnToSetup, 1, 1);
    ui.horizontalSpacer_2 = new QSpacerItem(166, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    ui.gridLayout->addItem(ui.horizontalSpacer_2, 1, 2);
    ui.verticalSpacer_2 = new QSpacerItem(20, 120, QSizePolicy::Minimum, QSizePolicy::Expanding);
    ui.gridLayout->addItem(ui.verticalSpacer_2, 2, 1);
    ui.gridLayout_2->addWidget(ui.widget_2, 0, 0);
    ui.gridLayout_3->addWidget(ui.widget, 0, 0);

    ui.m_pBtnToSetup->setText(QString());
    ui.m_pBtnToSetup->setStyleSheet(QStringLiteral("border:0px;background-color:#010101;"));
    ui.m_pBtnToSetup->setIconSize(QSize(40, 40));
    ui.m_pBtnToSetup->setIcon(QIcon(skinImagePath(QStringLiteral("faceID/attendance_addFrame"), true,
                                                  QStringLiteral("png"))));
    connect(ui.m_pBtnToSetup, &QPushButton::clicked, this, &ktScenePreview::toSetupWidget);
}

QWidget *ktScenePreview::pictureArea() const
{
    return ui.widget;
}

QWidget *ktScenePreview::videoArea() const
{
    return ui.widget_2;
}

QPushButton *ktScenePreview::setupButton() const
{
    return ui.m_pBtnToSetup;
}

ktChannelData *ktScenePreview::channel() const
{
    return m_channel.data();
}

DeviceIteminfo *ktScenePreview::device() const
{
    return m_device.data();
}

// A negative delay counts as 0, which places band and caption as soon as the event loop is idle.
void ktScenePreview::setPlacementInterval(int ms)
{
    m_placeTimer->setInterval(qMax(0, ms));
}

int ktScenePreview::placementInterval() const
{
    return m_placeTimer->interval();
}

// A null channel leaves the present binding and its stream untouched. Opening here does not mark
// the cell active, so band and caption also wait for setActive(true).
void ktScenePreview::setChannel(ktChannelData *ch, bool open)
{
    if (ch == nullptr)
        return;
    // A stream of the previous binding closes through its own device.
    closeStream();
    // Without this, a logout of the former device would still close the stream of the new one.
    if (m_device)
        disconnect(m_device.data(), &DeviceIteminfo::DevLogout, this, &ktScenePreview::logoutStreamstop);
    m_channel = ch;
    m_channelNumber = int(ch->channelNo());
    m_device = ch->device();
    if (m_device)
        connect(m_device.data(), &DeviceIteminfo::DevLogout, this, &ktScenePreview::logoutStreamstop,
                Qt::UniqueConnection);
    if (open)
        openStream();
}

// The stream is closed first because closing needs m_streamDevice. m_channelNumber keeps its last
// value, so m_channel is what tells whether the cell is bound.
void ktScenePreview::releaseChannel()
{
    closeStream();
    if (m_device)
        disconnect(m_device.data(), &DeviceIteminfo::DevLogout, this, &ktScenePreview::logoutStreamstop);
    m_device.clear();
    m_streamDevice.clear();
    m_channel.clear();
    m_active = false;
    hideFloating();
}

void ktScenePreview::setActive(bool on)
{
    m_active = on;
    if (on)
        openStream();
    else
        closeStream();
}

// Sets the counter flag along with its own, overriding an earlier setCounterHidden. The band
// itself follows at the next setpoint.
void ktScenePreview::setHideInfo(bool on)
{
    m_hideInfo = on;
    m_counterHidden = on;
    // Never over a playing picture.
    ui.m_pBtnToSetup->setVisible(!on && m_streamHandle == nullptr);
}

void ktScenePreview::setCounterHidden(bool on)
{
    m_counterHidden = on;
    setpoint();
}

void ktScenePreview::setScreenVisible(bool on)
{
    m_screenVisible = on;
    if (on)
        setpoint();
    else
        hideFloating();
}

void ktScenePreview::setCompact(bool on)
{
    m_compact = on;
}

void ktScenePreview::openStream()
{
    // A second open would overwrite the handle and leave the first stream with nobody to close it.
    if (m_streamHandle != nullptr)
        closeStream();
    DeviceIteminfo *dev = m_device.data();
    bool mainOnly = false;
    const std::string optionText = AiLiveStream::options(dev, m_channelNumber, &mainOnly);
    if (optionText.empty())
        return;
    devBase *connection = dev->m_conn;

    StreamOpenRequest request;
    request.receiver = this;
    request.user = this;
    // This pointer refers to the buffer of optionText, which therefore has to stay alive and
    // unchanged until openPreview has returned.
    request.options = optionText.c_str();
    // winId creates the native window if the video area has none yet.
    request.window = reinterpret_cast<void *>(ui.widget_2->winId());
    m_streamHandle = connection->openPreview(&request);
    qCDebug(lcFaceId) << "scene cell: open video, channel" << m_channelNumber << (mainOnly ? "main" : "sub")
                      << (m_streamHandle != nullptr ? "open" : "refused");
    // After a refusal the handle stays null, so the cell counts as idle and m_streamDevice is not
    // set.
    if (m_streamHandle == nullptr) {
        loadIdleImage();
        if (!m_hideInfo)
            ui.m_pBtnToSetup->show();
        return;
    }
    m_streamDevice = dev;
    if (!m_hideInfo)
        ui.m_pBtnToSetup->hide();
}

// Does nothing without a handle, so a logout followed by destruction closes the stream once.
void ktScenePreview::closeStream()
{
    if (m_streamHandle == nullptr)
        return;
    // A device object that went with its session took the stream with it.
    DeviceIteminfo *dev = m_streamDevice.data();
    if (dev != nullptr && dev->m_conn != nullptr)
        dev->m_conn->closePreview(m_streamHandle);
    // The handle is dropped even when the device is gone, since nothing is left to close it
    // through and isStreaming must turn false.
    m_streamHandle = nullptr;
    m_streamDevice.clear();
    if (!m_hideInfo)
        ui.m_pBtnToSetup->show();
    loadIdleImage();
    qCDebug(lcFaceId) << "close video";
}

void ktScenePreview::logoutStreamstop(qulonglong deviceId, int reason)
{
    Q_UNUSED(deviceId)
    Q_UNUSED(reason)
    closeStream();
}

void ktScenePreview::hideFloating()
{
    m_overlay->hide();
    m_caption->hide();
}

void ktScenePreview::setpoint()
{
    // A placement done now makes a pending one needless.
    m_placeTimer->stop();
    QWidget *area = ui.widget;
    // An area 300 pixels wide gets the compact band, one of 301 the full band unless m_compact
    // asks for the small one.
    m_overlay->setCompact(area->width() <= 300 || m_compact ? 1 : 0);

    // Band and caption are windows: shown only over a cell that is itself on
    // view, so none floats over a hidden page.
    const bool onView = m_screenVisible && m_channel && m_active && isVisible();
    const bool showBand = onView && !m_counterHidden;
    if (!showBand)
        m_overlay->hide();
    if (!onView) {
        // Placed when they show again: each window placed is a round of X
        // requests that the GUI thread waits on.
        m_caption->hide();
        return;
    }

    const QPoint origin = area->mapToGlobal(QPoint(0, 0));
    const int bandHeight = m_overlay->height();
    // The band lies along the lower edge, 2 pixels in from either side. An area of 400 by 300 at
    // (100, 50) with a band 40 high puts it at (102, 310), 396 wide.
    m_overlay->setGeometry(origin.x() + 2, origin.y() + area->height() - bandHeight, area->width() - 4, bandHeight);
    m_caption->move(origin);

    // Channel numbers count from 0 and captions from 1, so channel 0 reads CH1. The label is
    // measured again only when its text changes.
    const QString text = QStringLiteral("CH%1").arg(m_channelNumber + 1);
    if (m_caption->text() != text) {
        m_caption->setText(text);
        m_caption->adjustSize();
    }
    if (showBand)
        m_overlay->show();
    m_caption->show();
}

void ktScenePreview::loadIdleImage()
{
    const QString path = skinImagePath(QStringLiteral("file/black"), true, QStringLiteral("png"));
    if (path.isEmpty())
        return;
    // One decoded copy for every cell: a page turn idles up to 128 of them.
    static QString loadedPath;
    static QImage loaded;
    // The path is remembered even if loading fails, so a bad file is not tried again for each
    // cell; the image is then null and paintEvent skips it.
    if (path != loadedPath) {
        loaded.load(path);
        loadedPath = path;
    }
    // QImage shares its pixels on assignment, so this costs no copy.
    m_idleImage = loaded;
    update();
}

void ktScenePreview::mousePressEvent(QMouseEvent *event)
{
    // Other buttons are ignored so that the parent widget can handle them.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    emit sendnumber(m_overlay->record());
}

void ktScenePreview::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    // The selection border comes from the cell's style sheet.
    QStyleOption option;
    // A plain QWidget subclass does not draw its style sheet background and border by itself; this
    // primitive does it, and it goes first so that the idle picture lies on top.
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    if (!m_idleImage.isNull()) {
        const QRect area = ui.widget->geometry();
        painter.drawImage(QRect(area.topLeft() + QPoint(2, 2), area.size()), m_idleImage);
    }
}

// setpoint stops the timer, so the start has to come after it. Each further resize restarts the
// delay.
void ktScenePreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    setpoint();
    // Once more after the last of a run of resizes, when the layout settled.
    m_placeTimer->start();
}

void ktScenePreview::hideEvent(QHideEvent *event)
{
    // Band and caption are windows and would stay on the screen after the cell has gone.
    QWidget::hideEvent(event);
    hideFloating();
}

void ktScenePreview::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setpoint();
}
