#include "ai/occupancy/ktscenegroupemap.h"

#include "ai/faceidlogging.h"
#include "ai/occupancy/kteditscenegroupemapwidget.h"
#include "core/outsidepicture.h"
#include "core/skinresource.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/ktfiledialog.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QScreen>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QStandardPaths>

ktEditSceneObject::ktEditSceneObject(QObject *parent)
    : QObject(parent)
{
}

ktSceneSingleEmap::ktSceneSingleEmap(QObject *parent)
    : QObject(parent)
{
}

void ktSceneSingleEmap::reset()
{
    const QList<ktEditSceneObject *> old = hotSpots;
    hotSpots.clear();
    qDeleteAll(old);
    imageData.clear();
    imageChanged = false;
    zoom = 1.0;
    viewX = 0;
    viewY = 0;
    refWidth = 0;
    refHeight = 0;
    displayWidth = 320.0;
    displayHeight = 180.0;
}

void ktSceneSingleEmap::addHotSpot(ktEditSceneObject *hotSpot)
{
    if (!hotSpot || hotSpots.contains(hotSpot))
        return;
    hotSpot->setParent(this);
    hotSpots.append(hotSpot);
}

QString ktSceneSingleEmap::mapImageText() const
{
    return QString::fromLatin1(imageData.toBase64());
}

namespace {

SSToolButton *ktSceneGroupEmapButton(QWidget *parent, const QString &objectName, const QString &sprite)
{
    auto *button = new SSToolButton(parent);
    button->setObjectName(objectName);
    button->setFixedSize(48, 48);
    button->setStateImage(skinImagePath(sprite, true, QStringLiteral("svg")), 3, 48, 6, 0);
    button->setEnabled(false);
    return button;
}

} // namespace

ktSceneGroupEmap::ktSceneGroupEmap(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ktSceneGroupEmap"));
    resize(400, 300);
    // Escape must reach the panel while it is embedded as well.
    setFocusPolicy(Qt::StrongFocus);

    auto *gridLayout = new QGridLayout(this);
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addItem(new QSpacerItem(217, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    m_BtnAddEmap = ktSceneGroupEmapButton(this, QStringLiteral("m_BtnAddEmap"),
                                          QStringLiteral("emap/emap-hot-region-add"));
    m_BtnEditEmap = ktSceneGroupEmapButton(this, QStringLiteral("m_BtnEditEmap"),
                                           QStringLiteral("emap/emap-hot-region-modify"));
    m_BtnFullScreen = ktSceneGroupEmapButton(this, QStringLiteral("m_BtnFullScreen"), QStringLiteral("preview/Full"));
    gridLayout->addWidget(m_BtnAddEmap, 0, 1);
    gridLayout->addWidget(m_BtnEditEmap, 0, 2);
    gridLayout->addWidget(m_BtnFullScreen, 0, 3);
    widget = new ktEditSceneGroupEmapWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    gridLayout->addWidget(widget, 1, 0, 1, 4);

    connect(m_BtnAddEmap, &SSToolButton::clicked, this, &ktSceneGroupEmap::chooseMapImage);
    connect(m_BtnEditEmap, &SSToolButton::clicked, this, &ktSceneGroupEmap::toggleEditMode);
    // Queued: the click is still being delivered to the window that the
    // switch destroys (the full-screen one on the way back).
    connect(m_BtnFullScreen, &SSToolButton::clicked, this, &ktSceneGroupEmap::dofullOrRestoreScreen,
            Qt::QueuedConnection);
}

bool ktSceneGroupEmap::isEditMode() const
{
    return widget->editMode();
}

void ktSceneGroupEmap::loadEmap(ktSceneSingleEmap *holder, bool enabled)
{
    m_enabled = enabled;
    m_BtnAddEmap->setEnabled(enabled);
    m_BtnEditEmap->setEnabled(enabled);
    m_BtnFullScreen->setEnabled(enabled);
    widget->setEmap(holder);
}

void ktSceneGroupEmap::setEditSprite(bool editing)
{
    m_BtnEditEmap->setStateImage(skinImagePath(QStringLiteral("emap/emap-hot-region-modify"), true,
                                               QStringLiteral("svg")),
                                 3, 48, editing ? 10 : 6, 0);
}

void ktSceneGroupEmap::toggleEditMode()
{
    if (!m_enabled)
        return;
    if (widget->editMode()) {
        widget->setEditMode(false);
        setEditSprite(false);
        // The markers' new places go to the device now, not while dragging.
        emit SendSetEmapSig();
    } else {
        widget->setEditMode(true);
        setEditSprite(true);
    }
}

void ktSceneGroupEmap::chooseMapImage()
{
    if (!m_enabled)
        return;
    KTFileDialog dialog;
    dialog.fileMode = QFileDialog::ExistingFile;
    QString filter;
    for (const char *suffix : {"png", "jpg", "bmp"})
        filter += QStringLiteral("*.%1 ").arg(QLatin1String(suffix));
    dialog.nameFilter = filter;
    dialog.directory = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (m_fileChooser)
        m_fileChooser(dialog);
    else
        dialog.exec();
    if (dialog.selectedFile.isEmpty())
        return;
    // A picture beyond what the map view holds is refused before it is read.
    if (OutsidePicture::inspectFile(dialog.selectedFile, OutsidePicture::MapPicture)
        == OutsidePicture::Verdict::TooLarge) {
        if (Model_MsgHelper *notices = Model_MsgHelper::instance())
            notices->showMessage(OutsidePicture::tooLargeText(OutsidePicture::MapPicture), NoticeKind::Failure);
        return;
    }
    QFile file(dialog.selectedFile);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // A file that is no picture would leave the device with a map it cannot
    // show either: it changes nothing and nothing is sent.
    if (!widget->AddEmapImage(file.readAll())) {
        qCDebug(lcFaceId) << "occupancy map: chosen file is not a picture";
        return;
    }
    emit SendSetEmapSig();
}

void ktSceneGroupEmap::dofullOrRestoreScreen()
{
    if (!m_enabled)
        return;
    if (!m_homeStack) {
        m_homeStack = qobject_cast<QStackedWidget *>(parentWidget());
        if (!m_homeStack)
            return;
        // Out of its stack the panel is a window of its own: it must not
        // outlive the page it belongs to.
        connect(m_homeStack, &QObject::destroyed, this, [this] {
            if (m_fullScreen)
                deleteLater();
        });
    }
    QWidget *mainWindow = m_homeStack->window();

    if (!m_fullScreen) {
        m_homeIndex = m_homeStack->indexOf(this);
        m_homeStack->removeWidget(this);
        QRect geometry;
        const QList<QScreen *> screens = QGuiApplication::screens();
        if (screens.size() > 1) {
            QScreen *screen = m_homeStack->screen();
            geometry = (screen ? screen : QGuiApplication::primaryScreen())->geometry();
        } else if (QScreen *primary = QGuiApplication::primaryScreen()) {
            geometry = QRect(QPoint(0, 0), primary->availableGeometry().size());
        }
        setParent(nullptr);
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setGeometry(geometry);
        if (mainWindow && mainWindow != this)
            mainWindow->hide();
        showFullScreen();
        activateWindow();
        raise();
        setFocus();
        m_fullScreen = true;
        return;
    }

    // Back into the stack as a plain child, at its own index: the live page
    // switches that stack by index.
    setParent(m_homeStack, Qt::SubWindow);
    setWindowState(windowState() & ~Qt::WindowFullScreen);
    if (m_homeIndex >= 0 && m_homeIndex <= m_homeStack->count())
        m_homeStack->insertWidget(m_homeIndex, this);
    else
        m_homeStack->addWidget(this);
    if (mainWindow && mainWindow != this)
        mainWindow->show();
    m_homeStack->setCurrentWidget(this);
    show();
    setFocus();
    m_fullScreen = false;
}

void ktSceneGroupEmap::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_enabled) {
        // After the key has been delivered: the switch destroys the window
        // that is delivering it.
        QMetaObject::invokeMethod(this, &ktSceneGroupEmap::dofullOrRestoreScreen, Qt::QueuedConnection);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
