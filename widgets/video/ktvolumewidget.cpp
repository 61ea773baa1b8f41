/*
 * Joins a button, a slider and a number label into one row and keeps them in step with soundOn and
 * volume. User input arrives in openOrCloseSound and valueChangedResp, which update the state,
 * call showButton for the picture and report by signals. The setters let an owner push a state in;
 * a slider value they set takes the same path as a drag unless the slider's signals are blocked.
 * setType and setSpriteMode decide which pictures showButton draws from.
 */
#include "widgets/video/ktvolumewidget.h"

#include "core/skinresource.h"
#include "widgets/buttons/sstoolbutton.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

KtVolumeWidget::KtVolumeWidget(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KtVolumeWidget"));
    resize(180, 22);
    setMinimumWidth(180);
    setWindowTitle(tr("Form"));
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(margins.left(), 0, margins.right(), 0);
    m_button = new SSToolButton(this);
    m_button->setObjectName(QStringLiteral("m_btnSound"));
    m_button->setStyleSheet(QStringLiteral("border-style: flat;"));
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("m_sldVolume"));
    m_value = new QLabel(this);
    m_value->setObjectName(QStringLiteral("m_LabValue"));
    m_value->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_value->setMinimumWidth(25);
    layout->addWidget(m_button);
    layout->addWidget(m_slider);
    layout->addWidget(m_value);

    setAttribute(Qt::WA_TranslucentBackground);
    setWindowOpacity(0.7);
    showButton(false);
    m_slider->setRange(0, 100);
    // Set before the connections below, so the start value emits nothing; the label and the volume
    // member hold the same 25 on their own.
    m_slider->setValue(25);
    m_slider->setPageStep(1);
    m_value->setText(QStringLiteral("25"));
    connect(m_button, &QToolButton::clicked, this, &KtVolumeWidget::openOrCloseSound);
    connect(m_slider, &QSlider::valueChanged, this, &KtVolumeWidget::valueChangedResp);
}

void KtVolumeWidget::showButton(bool on)
{
    if (spriteMode) {
        m_button->setStateImage(skinImagePath(on ? QStringLiteral("playback/Controlbar_volume")
                                                 : QStringLiteral("playback/Controlbar_mute"),
                                              true, QStringLiteral("svg")),
                                3, 32, 6, 0);
        return;
    }
    m_button->setIcon(QIcon(skinImagePath(on ? onIcon : offIcon, true, QStringLiteral("svg"))));
}

void KtVolumeWidget::setType(int type)
{
    controlType = type;
    switch (type) {
    case Sound:
        onIcon = QStringLiteral("preview/soundOn");
        offIcon = QStringLiteral("preview/soundOff");
        break;
    case Light:
        onIcon = QStringLiteral("preview/Light_on");
        offIcon = QStringLiteral("preview/Light_off");
        break;
    case Siren:
        onIcon = QStringLiteral("preview/Buzzer_on");
        offIcon = QStringLiteral("preview/Buzzer_off");
        break;
    // An unknown type keeps the previous icon pair, but controlType has already taken the number,
    // so the level no longer switches the state.
    default:
        break;
    }
    showButton(false);
}

void KtVolumeWidget::setSoundState(bool on, int value, int minimum, int maximum)
{
    soundOn = on;
    showButton(spriteMode ? false : on);
    // Neither setRange, which can pull the old value into the new limits, nor setValue may reach
    // valueChangedResp here, or showing a state would send requests back. The label is therefore
    // written by hand, and volume keeps its earlier number.
    const QSignalBlocker blocker(m_slider);
    m_slider->setRange(minimum, maximum);
    m_slider->setValue(value);
    m_value->setText(QString::number(value));
}

void KtVolumeWidget::setStateAndValue(bool on, int value)
{
    soundOn = on;
    showButton(spriteMode ? false : on);
    // valueChanged fires only when the number differs. For Sound, going from 25 to 0 with on true
    // makes valueChangedResp switch off again and emit SoundControlReq(false).
    m_slider->setValue(value);
}

void KtVolumeWidget::setOn(bool on)
{
    showButton(on);
    soundOn = on;
}

void KtVolumeWidget::setSpriteMode(bool mode)
{
    spriteMode = mode;
    if (!mode)
        return;
    m_button->setIcon(QIcon());
    showButton(false);
}

void KtVolumeWidget::openOrCloseSound()
{
    showButton(!soundOn);
    soundOn = !soundOn;
    emit SoundControlReq(soundOn);
}

void KtVolumeWidget::valueChangedResp(int v)
{
    m_value->setText(QString::number(v));
    // Only sound follows its level; a light or siren keeps its state while the level changes.
    if (controlType == Sound) {
        // From off at 0, a move to 30 emits SoundControlReq(true) and then setVolumeReq(30); a
        // move back to 0 emits SoundControlReq(false) and no level, as soundOn is already false
        // below.
        if (v > 0 && !soundOn) {
            soundOn = true;
            showButton(true);
            emit SoundControlReq(true);
        } else if (v == 0 && soundOn) {
            soundOn = false;
            showButton(false);
            emit SoundControlReq(false);
        }
    }
    volume = v;
    if (soundOn)
        emit setVolumeReq(v);
}
