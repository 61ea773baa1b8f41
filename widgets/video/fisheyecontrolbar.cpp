#include "widgets/video/fisheyecontrolbar.h"

#include "widgets/buttons/sstoolbutton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>

FisheyeControlBar FisheyeControlBar::build(QWidget *owner, bool fixedButtonSize,
                                           const std::function<void(QFrame *, QHBoxLayout *)> &beforeSound)
{
    FisheyeControlBar controls;
    QFrame *bar = new QFrame(owner);
    controls.bar = bar;
    bar->setObjectName(QStringLiteral("m_pControlBar"));
    bar->setFixedHeight(60);
    bar->setAutoFillBackground(true);
    auto *row = new QHBoxLayout(bar);
    controls.row = row;
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    row->setSpacing(12);
    row->setContentsMargins(0, 0, 0, 0);

    auto addButton = [bar, row, fixedButtonSize](const char *name, QSize size = QSize(30, 30)) {
        auto *button = new SSToolButton(bar);
        button->setObjectName(QLatin1String(name));
        button->setIconSize(size);
        if (fixedButtonSize)
            button->setFixedSize(size);
        row->addWidget(button);
        return button;
    };
    auto addSpacer = [row] {
        row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    };
    addSpacer();
    controls.downloadBtn = addButton("downloadBtn");
    controls.clipVideoBtn = addButton("clipVideoBtn");
    addSpacer();
    controls.slowBtn = addButton("slowBtn");
    controls.playBtn = addButton("playBtn", QSize(32, 30));
    controls.pauseBtn = addButton("pauseBtn");
    controls.stopBtn = addButton("stopBtn");
    controls.fastBtn = addButton("fastBtn");
    controls.single_stepBtn = addButton("single_stepBtn");
    controls.m_pBtnPlayControl = addButton("m_pBtnPlayControl");
    addSpacer();
    controls.fisheyeBtn = addButton("fisheyeBtn");
    if (beforeSound)
        beforeSound(bar, row);
    controls.soundBtn = addButton("soundBtn");
    controls.captureBtn = addButton("captureBtn");
    controls.recordBtn = addButton("recordBtn");
    controls.zoomBtn = addButton("zoomBtn");
    controls.speedLabel = new QLabel(bar);
    controls.speedLabel->setObjectName(QStringLiteral("Speed"));
    row->addWidget(controls.speedLabel);
    addSpacer();
    return controls;
}
