/*
 * Hosts the playback panes and offers a context menu on a right click. The constructor creates the
 * menu and its entries once; afterwards only their state changes, through showRecordState() and
 * through prepareEntries(), which runs right before each popup.
 */
#include "widgets/playback/playbackpanegrid.h"

#include "core/languagetable.h"
#include "core/skinresource.h"
#include "storage/localconfig.h"
#include "widgets/video/ktwidgetaction.h"

#include <QGridLayout>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>

PlaybackPaneGrid::PlaybackPaneGrid(QWidget *parent)
    : QWidget(parent)
{
    setAcceptDrops(true);
    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);

    // The menu must exist before the first addMenuAction(), which uses it as parent and appends to
    // it; the order of these calls is the order on screen.
    m_contextMenu = new QMenu(this);
    playAction = addMenuAction(827, QStringLiteral("preview/action_play"));
    stopAction = addMenuAction(828, QStringLiteral("preview/action_stop"));
    snapshotAction = addMenuAction(30, QStringLiteral("preview/action_snap"));
    recordAction = addMenuAction(207, QStringLiteral("preview/action_record"));
    fisheyeAction = addMenuAction(88, QStringLiteral("preview/action_fisheye"));
    m_contextMenu->addSeparator();
    fullScreenAction = addMenuAction(99, QStringLiteral("preview/action_fullscreen"));
    // The fisheye view is offered only where the brand sells fisheye cameras.
    LocalConfig *config = LocalConfig::instance();
    // Without a configuration the entry is hidden too.
    fisheyeAction->setVisible(config != nullptr && config->fisheyeEnabled);
}

PlaybackPaneGrid::~PlaybackPaneGrid() = default;

KTWidgetAction *PlaybackPaneGrid::addMenuAction(int textId, const QString &icon)
{
    auto *action = new KTWidgetAction(m_contextMenu);
    action->fitToWidget(QSize(240, 40));
    action->setIcon(QIcon(skinSvgPath(icon)));
    action->setText(LanguageTable::text(textId));
    m_contextMenu->addAction(action);
    return action;
}

// Leaves out the separator but includes the fisheye entry even where it is hidden.
QList<KTWidgetAction *> PlaybackPaneGrid::menuActions() const
{
    return {playAction, stopAction, snapshotAction, recordAction, fisheyeAction, fullScreenAction};
}

// Until the first call the entry keeps text 207 from the constructor; from then on it switches
// between 272 while recording and 263 otherwise.
void PlaybackPaneGrid::showRecordState(bool recording)
{
    recordAction->setText(LanguageTable::text(recording ? 272 : 263));
    recordAction->setIcon(QIcon(skinSvgPath(recording ? QStringLiteral("preview/action_record_rec")
                                                      : QStringLiteral("preview/action_record"))));
}

void PlaybackPaneGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        // Runs first so that the menu opens with entries that fit the present state.
        prepareEntries();
        // popup() returns at once, so the base class still gets the release while the menu is
        // open. The offset puts the menu's corner just beside the pointer instead of under it.
        m_contextMenu->popup(event->globalPos() + QPoint(2, 2));
    }
    QWidget::mouseReleaseEvent(event);
}
