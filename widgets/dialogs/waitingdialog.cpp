/*
 * Builds and runs a small frameless busy window around a looping animation. The constructor lays
 * out the widgets, cuts the window to shape and starts the movie, so the animation already runs
 * when the opener shows the dialog. start, stop and the close button then keep the movie and
 * m_stopped in step. Closing also destroys the object, so a pointer to it must not be used after
 * close.
 */
#include "widgets/dialogs/waitingdialog.h"

#include "core/skinresource.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Each call makes a new item because a layout takes ownership of the item it is given, so one
// spacer cannot serve two places.
QSpacerItem *waitingSpacer()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

} // namespace

WaitingDialog::WaitingDialog(QWidget *parent, int mode)
    : QDialog(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("WaitingDialog"));
    resize(130, 89);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setMaximumSize(130, 95);
    setWindowTitle(QString());

    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(4, 4, 4, 4);

    auto *closeRow = new QHBoxLayout();
    closeRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    closeRow->addItem(waitingSpacer());
    m_closeBtn = new QToolButton(this);
    m_closeBtn->setObjectName(QStringLiteral("closeBtn"));
    m_closeBtn->setIcon(QIcon(skinSvgPath(QStringLiteral("common/CustomDialog/dialog-closebutton"))));
    m_closeBtn->setFixedSize(18, 18);
    closeRow->addWidget(m_closeBtn);
    layout->addLayout(closeRow);

    auto *imageRow = new QHBoxLayout();
    imageRow->setObjectName(QStringLiteral("horizontalLayout"));
    imageRow->setContentsMargins(-1, 0, -1, 0);
    imageRow->addItem(waitingSpacer());
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("image"));
    m_image->setMinimumSize(0, 0);
    m_image->setAlignment(Qt::AlignCenter);
    imageRow->addWidget(m_image);
    imageRow->addItem(waitingSpacer());
    layout->addLayout(imageRow);

    auto *labelRow = new QHBoxLayout();
    labelRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    labelRow->setSpacing(0);
    labelRow->setContentsMargins(0, 0, -1, -1);
    labelRow->addItem(waitingSpacer());
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    m_label->setStyleSheet(QStringLiteral("color: rgb(228, 228, 228);\nfont: 75 11pt \"微软雅黑 Light\";"));
    labelRow->addWidget(m_label);
    labelRow->addItem(waitingSpacer());
    layout->addLayout(labelRow);

    connect(m_closeBtn, &QToolButton::clicked, this, &WaitingDialog::on_closeBtn_clicked);

    // With this attribute close() also schedules deletion, while hide() leaves the dialog alive
    // for another show.
    setAttribute(Qt::WA_DeleteOnClose);
    // These flags replace the whole set QDialog started with. The window has no frame, so the
    // translucent background below shows nothing but what paintEvent draws.
    setWindowFlags(Qt::Tool | Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint
                   | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);

    // Any mode other than 1 leaves the button visible, and with it the user's way to cancel.
    if (mode == 1)
        m_closeBtn->hide();

    m_movie = new QMovie(skinGifPath(QStringLiteral("common/CustomDialog/loading")), QByteArray(), this);
    m_image->setMovie(m_movie);

    QPainterPath path;
    // With RelativeSize the radii are percentages of half the width and height: 4% of 65 is 2.6
    // pixels across and 4% of 44.5 is about 1.8 down. The rectangle repeats the size given to
    // resize, so change both together.
    path.addRoundedRect(QRectF(0, 0, 130, 89), 4, 4, Qt::RelativeSize);
    setMask(QRegion(path.toFillPolygon().toPolygon()));

    m_movie->start();
    m_stopped = false;
}

WaitingDialog::~WaitingDialog() = default;

void WaitingDialog::start()
{
    m_movie->start();
    m_stopped = false;
}

// Repeated calls are harmless: once m_stopped is set, the movie is not touched again until start
// clears it.
void WaitingDialog::stop()
{
    if (!m_stopped)
        m_movie->stop();
    m_stopped = true;
}

// The signal goes out first, while the dialog is still whole; close comes last because it
// schedules the deletion. A directly connected receiver must not delete the dialog in its slot,
// since stop and close still use it.
void WaitingDialog::on_closeBtn_clicked()
{
    emit canselProcessReq();
    stop();
    close();
}

void WaitingDialog::keyPressEvent(QKeyEvent *event)
{
    // QDialog would answer Escape with reject(). Accepting the key here also keeps it from
    // travelling on to the parent.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void WaitingDialog::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    // The translucent window has no background of its own, so this fill is the visible panel;
    // alpha 204 of 255 makes it 80% opaque.
    painter.fillRect(rect(), QColor(85, 85, 85, 204));
}
