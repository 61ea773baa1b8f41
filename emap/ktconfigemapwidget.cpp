/*
 * Joins the map canvas to the bar below it and keeps the bar in step with the canvas. Presses on
 * the tool buttons go directly to slots of KTEditEmapWidget, which reports its mode and selection
 * back through showEditEmapObjectButton, and that report decides which edit and delete buttons are
 * shown. Double-clicked regions and pressed channels travel on to the page as signals of this
 * widget. Emitting saveData makes the canvas store its state. Until openEmap is called there is no
 * map and mapId is 0.
 */
#include "emap/ktconfigemapwidget.h"

#include "core/languagetable.h"
#include "core/skinresource.h"
#include "emap/kteditemapwidget.h"
#include "emap/ktemap.h"
#include "widgets/buttons/sstoolbutton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

KTConfigEmapWidget::KTConfigEmapWidget(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KTConfigEmapWidget"));
    setWindowTitle(QStringLiteral("Form"));
    resize(966, 705);

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_pPaintMapWidget = new KTEditEmapWidget(this);
    m_pPaintMapWidget->setObjectName(QStringLiteral("m_pPaintMapWidget"));
    horizontalLayout->addWidget(m_pPaintMapWidget);
    // The stretch of 1 gives spare height to the canvas; the bar, added without stretch, keeps its
    // own.
    verticalLayout->addLayout(horizontalLayout, 1);

    m_pCtrFrame = new QFrame(this);
    m_pCtrFrame->setObjectName(QStringLiteral("m_pCtrFrame"));
    m_pCtrFrame->setFrameShape(QFrame::StyledPanel);
    m_pCtrFrame->setFrameShadow(QFrame::Raised);
    auto *horizontalLayout_3 = new QHBoxLayout(m_pCtrFrame);
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->setContentsMargins(30, 20, 30, 20);

    // makeToolButton parents its buttons to m_pCtrFrame, so the frame has to exist before the
    // first call.
    m_pBtnBack = makeToolButton(QStringLiteral("m_pBtnBack"), QStringLiteral("emap/back"));
    m_pBtnBack->setIconSize(QSize(48, 48));
    horizontalLayout_3->addWidget(m_pBtnBack);
    horizontalLayout_3->addItem(new QSpacerItem(163, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    auto *horizontalLayout_2 = new QHBoxLayout;
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(20);
    m_pBtnAddMap = makeToolButton(QStringLiteral("m_pBtnAddMap"), QStringLiteral("emap/emap-hot-region-add"));
    m_pBtnEditMap = makeToolButton(QStringLiteral("m_pBtnEditMap"), QStringLiteral("emap/emap-hot-region-modify"));
    m_pBtnDelMap = makeToolButton(QStringLiteral("m_pBtnDelMap"), QStringLiteral("emap/emap-hot-region-del"));
    m_pBtnEditCh = makeToolButton(QStringLiteral("m_pBtnEditCh"), QStringLiteral("emap/emap-hotspot-modify"));
    m_pBtnDelCh = makeToolButton(QStringLiteral("m_pBtnDelCh"), QStringLiteral("emap/emap-hotspot-del"));
    m_pBtnClearAlarm = makeToolButton(QStringLiteral("m_pBtnClearAlarm"), QStringLiteral("emap/clear-alarm"));
    for (SSToolButton *button : {m_pBtnAddMap, m_pBtnEditMap, m_pBtnDelMap, m_pBtnEditCh, m_pBtnDelCh,
                                 m_pBtnClearAlarm})
        horizontalLayout_2->addWidget(button);
    horizontalLayout_3->addLayout(horizontalLayout_2);
    horizontalLayout_3->addItem(new QSpacerItem(163, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    m_pBtnPreview = new QPushButton(m_pCtrFrame);
    m_pBtnPreview->setObjectName(QStringLiteral("m_pBtnPreview"));
    // Checkable, so that clicked carries the new state, which OnPreviewBtnClick takes as bPreview.
    m_pBtnPreview->setCheckable(true);
    m_pBtnPreview->setChecked(false);
    m_pBtnPreview->setMinimumSize(110, 40);
    // 16777215 is Qt's value for no maximum, so only the height is limited here.
    m_pBtnPreview->setMaximumSize(16777215, 48);
    m_pBtnPreview->setText(LanguageTable::text(1202));
    horizontalLayout_3->addWidget(m_pBtnPreview);
    verticalLayout->addWidget(m_pCtrFrame);

    // Back first hands the page the widget to return to, which schedules this
    // view's deletion; the save then runs while the view still exists.
    connect(m_pBtnBack, &QAbstractButton::clicked, this, [this]() {
        emit onBackReq(m_pPrevWidget);
        emit saveData();
    });
    connect(m_pBtnClearAlarm, &QAbstractButton::clicked, m_pPaintMapWidget, &KTEditEmapWidget::clearAllAlarm);
    // This view goes along with the map, so the receiver knows which widget the request came from.
    connect(m_pPaintMapWidget, &KTEditEmapWidget::onDbClickRegion, this,
            [this](KTEmap *map) { emit openRegionReq(map, this); });
    connect(this, &KTConfigEmapWidget::saveData, m_pPaintMapWidget, &KTEditEmapWidget::saveStateToDB);
    connect(m_pBtnPreview, &QAbstractButton::clicked, this, &KTConfigEmapWidget::OnPreviewBtnClick);
    connect(m_pPaintMapWidget, &KTEditEmapWidget::showEditEmapObjectButton, this,
            &KTConfigEmapWidget::showEditEmapObjectButtonResp);
    connect(m_pPaintMapWidget, &KTEditEmapWidget::pressEmaoObjectReq, this, &KTConfigEmapWidget::pressEmapObjSig);
    // Both modify buttons share one slot and pass no kind, so the canvas has to go by its own
    // selection. The cast picks the overload without arguments; the bool of clicked is dropped.
    for (SSToolButton *button : {m_pBtnEditCh, m_pBtnEditMap})
        connect(button, &QAbstractButton::clicked, m_pPaintMapWidget,
                static_cast<void (KTEditEmapWidget::*)()>(&KTEditEmapWidget::modifyEmapObject));
    // The cast is needed here as well: deleteEmapObject also has an overload with two ints, which
    // the canvas connects to the channel tree.
    for (SSToolButton *button : {m_pBtnDelCh, m_pBtnDelMap})
        connect(button, &QAbstractButton::clicked, m_pPaintMapWidget,
                static_cast<void (KTEditEmapWidget::*)()>(&KTEditEmapWidget::deleteEmapObject));
    connect(m_pBtnAddMap, &QAbstractButton::clicked, m_pPaintMapWidget, &KTEditEmapWidget::addHotRegion);
}

KTConfigEmapWidget::~KTConfigEmapWidget() = default;

// Returns a button owned by the bar's frame but not yet in a layout; the caller has to add it.
SSToolButton *KTConfigEmapWidget::makeToolButton(const QString &objectName, const QString &picture)
{
    auto *button = new SSToolButton(m_pCtrFrame, false);
    button->setObjectName(objectName);
    button->setFixedSize(48, 48);
    button->setStateImage(skinImagePath(picture, true, QStringLiteral("svg")), 3, 48, 6, 0);
    return button;
}

// A null map clears emap() but leaves mapId() at the last map opened, and loadMap then returns
// without changing the canvas.
void KTConfigEmapWidget::openEmap(KTEmap *map, int width, int height)
{
    m_pEmap = map;
    if (map != nullptr)
        m_mapId = map->ID;
    // Of a height of 700 with a bar 88 high, the canvas gets 612.
    m_pPaintMapWidget->loadMap(map, width, height - m_pCtrFrame->height());
    // A freshly loaded map has nothing selected, so the edit and delete buttons would have no
    // target. Back, add and preview are not touched here.
    for (SSToolButton *button : {m_pBtnClearAlarm, m_pBtnDelCh, m_pBtnEditCh, m_pBtnDelMap, m_pBtnEditMap})
        button->hide();
}

void KTConfigEmapWidget::OnPreviewBtnClick(bool bPreview)
{
    // The canvas changes mode first, so it already follows the new mode when the buttons change.
    m_pPaintMapWidget->setEditMode(!bPreview);
    if (bPreview) {
        // Going back needs edit mode first.
        m_pBtnPreview->setText(LanguageTable::text(1201));
        // The edit and delete buttons are hidden whatever was selected, since preview has no use
        // for them.
        for (SSToolButton *button : {m_pBtnBack, m_pBtnAddMap, m_pBtnEditMap, m_pBtnDelMap, m_pBtnEditCh, m_pBtnDelCh})
            button->hide();
        m_pBtnClearAlarm->show();
    } else {
        m_pBtnPreview->setText(LanguageTable::text(1202));
        // Only back and add return at once. The edit and delete buttons wait until the canvas
        // reports a selected object.
        m_pBtnBack->show();
        m_pBtnAddMap->show();
        m_pBtnClearAlarm->hide();
    }
}

void KTConfigEmapWidget::showEditEmapObjectButtonResp(bool bEdit, int flag)
{
    QList<SSToolButton *> shown;
    QList<SSToolButton *> hidden;
    if (!bEdit) {
        // Clear-alarm is left out on purpose of this list: it belongs to preview, where
        // OnPreviewBtnClick shows it.
        hidden = {m_pBtnAddMap, m_pBtnDelCh, m_pBtnEditCh, m_pBtnDelMap, m_pBtnEditMap};
    } else if (flag == 0) {
        // One pair is shown and the other hidden in the same step, so going from a channel
        // straight to a region leaves no button of the old kind behind.
        shown = {m_pBtnDelCh, m_pBtnEditCh};
        hidden = {m_pBtnDelMap, m_pBtnEditMap};
    } else if (flag == 1) {
        shown = {m_pBtnDelMap, m_pBtnEditMap};
        hidden = {m_pBtnDelCh, m_pBtnEditCh};
    } else {
        // Reached for example with flag -1, which the canvas sends when its background is pressed.
        hidden = {m_pBtnClearAlarm, m_pBtnDelCh, m_pBtnEditCh, m_pBtnDelMap, m_pBtnEditMap};
    }
    for (SSToolButton *button : qAsConst(shown))
        button->show();
    for (SSToolButton *button : qAsConst(hidden))
        button->hide();
}

void KTConfigEmapWidget::onTreeChannelClicked(qulonglong chId)
{
    m_pPaintMapWidget->onTreeChannelResp(chId);
}
