// Saved views and tours of the live page: the tour chooser and button, the
// tour's steps, opening a view of a plan or of the view list, and saving the
// grid as a view of that list.

#include "preview/ktpreview.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "preview/grid/ktvideoscreen.h"
#include "preview/ktpreviewui.h"
#include "preview/views/ktcruiseplan.h"
#include "preview/views/ktcruiseplans.h"
#include "preview/views/kttreeitem.h"
#include "preview/views/ktview.h"
#include "preview/views/previewtreelist.h"
#include "preview/views/touringplans.h"
#include "preview/views/viewcellchannel.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_confirmbox.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/layouts/ktvideoscreenlayoutmanager.h"
#include "widgets/video/previewlogging.h"

#include <QDebug>
#include <QTimer>

namespace KTPreviewTour {

// A task stored without a usable dwell time takes the new-task default; a
// timer at 0 ms would reopen every cell without pause.
constexpr int defaultDwellSeconds = 10;
// Custom layouts end at slot 25.
constexpr int lastLayoutIndex = 25;

// A time of 5 gives 5000 ms; 0 or a negative time gives 10 seconds, so 10000 ms.
int dwellMilliseconds(const KTView *view)
{
    const int seconds = view->Time > 0 ? view->Time : defaultDwellSeconds;
    return seconds * 1000;
}

bool isUsableLayout(int index)
{
    // Two limits apply, the fixed last slot and the layouts that exist. With 20 layouts index 19
    // is the last usable one; with 30 it is still 25.
    if (index < 0 || index > lastLayoutIndex)
        return false;
    KTVideoScreenLayoutManager *layouts = KTVideoScreenLayoutManager::instance();
    return layouts != nullptr && index < layouts->layoutCount();
}

void showFailure()
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(1020), NoticeKind::Failure);
}

void setTourSprite(SSToolButton *button, bool touring)
{
    const QString name = touring ? QStringLiteral("preview/TourStop") : QStringLiteral("preview/auto-switch-screen");
    button->setStateImage(skinImagePath(name, true, QStringLiteral("svg")), 3, 48, 6, 0);
}

void addPlaceholder(KTXPComboBox *chooser)
{
    // Stored as an int, whereas plans are stored as qlonglong. itemOfPlan relies on this
    // difference of type.
    chooser->addItem(LanguageTable::text(158), QVariant(int(-1)));
}

bool holdsOnlyPlaceholder(const KTXPComboBox *chooser)
{
    return chooser->count() == 1 && chooser->itemData(0).toLongLong() == -1;
}

// The item of a plan; -1 when the chooser has none.
int itemOfPlan(const KTXPComboBox *chooser, qint64 planId)
{
    for (int i = 0; i < chooser->count(); ++i) {
        const QVariant data = chooser->itemData(i);
        // The type test keeps the placeholder from ever being taken for a plan, whatever number is
        // looked for.
        if (data.type() == QVariant::LongLong && data.toLongLong() == planId)
            return i;
    }
    return -1;
}

} // namespace KTPreviewTour

// Fills the chooser with the plans, or with the placeholder if there are none, so that it always
// has an entry. Later changes come through OnPlanOPRsp.
void KTPreview::initTours()
{
    KTXPComboBox *chooser = m_pUi->m_pComSwitch;
    chooser->clear();
    if (m_pCruisePlans == nullptr || m_pCruisePlans->plans.isEmpty()) {
        KTPreviewTour::addPlaceholder(chooser);
    } else {
        for (const KTCruisePlan *plan : qAsConst(m_pCruisePlans->plans)) {
            chooser->addItem(plan->Name, QVariant(qlonglong(plan->ID)));
            touringPlans[plan->ID] = false;
        }
    }
    if (m_pCruisePlans != nullptr)
        connect(m_pCruisePlans, &KTCruisePlans::planOPReq, this, &KTPreview::OnPlanOPRsp);
}

qint64 KTPreview::chooserPlanId() const
{
    const QVariant data = m_pUi->m_pComSwitch->currentData();
    // An empty chooser gives -1, the same as the placeholder, so callers have one value for "no
    // plan".
    return data.isValid() ? data.toLongLong() : -1;
}

// Keeps the chooser in step with the plans: op 0 adds one, 1 renames it, and any other value
// removes it.
void KTPreview::OnPlanOPRsp(qlonglong id, QString name, int op)
{
    KTXPComboBox *chooser = m_pUi->m_pComSwitch;
    if (op == 0) {
        if (KTPreviewTour::holdsOnlyPlaceholder(chooser)) {
            chooser->removeItem(0);
            if (!touringPlans.isEmpty())
                touringPlans.erase(touringPlans.begin());
        }
        chooser->addItem(name, QVariant(qlonglong(id)));
        touringPlans[id] = false;
        return;
    }
    const int item = KTPreviewTour::itemOfPlan(chooser, id);
    if (op == 1) {
        if (item >= 0)
            chooser->setItemText(item, name);
        return;
    }
    if (item >= 0)
        chooser->removeItem(item);
    // When the last plan goes the placeholder returns, and the first plan added later replaces it.
    if (chooser->count() == 0)
        KTPreviewTour::addPlaceholder(chooser);
}

// Puts everything OnSwitchBtnClick changed back to rest. It is also the way out of a start that
// fails, so it must cope with a tour whose timer never ran.
void KTPreview::endTour()
{
    m_bTouring = false;
    if (m_pVideoScreen != nullptr)
        m_pVideoScreen->setCruiseRunning(false);
    m_pUi->m_pComSwitch->setEnabled(true);
    if (m_pTourTimer != nullptr)
        m_pTourTimer->stop();
    KTPreviewTour::setTourSprite(m_pUi->m_pBtnAutoSwitchScreen, false);
    const qint64 planId = chooserPlanId();
    if (touringPlans.contains(planId))
        touringPlans[planId] = false;
}

// Starts the tour of the chosen plan or ends the running one.
void KTPreview::OnSwitchBtnClick()
{
    if (m_bTouring) {
        endTour();
        return;
    }
    // Checked before any state changes, so a refusal needs no clean-up.
    if (m_pVideoScreen->showsInstantPlayback()) {
        if (Model_MsgHelper *notices = Model_MsgHelper::instance())
            notices->showMessage(LanguageTable::text(1298), NoticeKind::Failure);
        return;
    }
    // The running state is set before the plan is looked up. Each failure below must therefore go
    // through endTour, or the chooser would stay disabled.
    m_bTouring = true;
    m_pVideoScreen->setCruiseRunning(true);
    m_pUi->m_pComSwitch->setEnabled(false);
    KTPreviewTour::setTourSprite(m_pUi->m_pBtnAutoSwitchScreen, true);

    const qint64 planId = chooserPlanId();
    if (planId == -1) {
        // Only the answer's arrival matters: there is nothing to tour.
        runDialog(new Widget_ConfirmBox(LanguageTable::text(887)), LanguageTable::text(312));
        endTour();
        return;
    }
    m_tourViews.clear();
    if (m_pCruisePlans != nullptr) {
        const KTCruisePlan *found = nullptr;
        for (const KTCruisePlan *plan : qAsConst(m_pCruisePlans->plans)) {
            if (plan->ID == planId)
                found = plan;
        }
        if (found != nullptr) {
            // The tour gets its own list of view pointers, but the views themselves still belong
            // to the plan.
            for (KTView *view : found->views)
                m_tourViews.append(view);
        }
    }
    if (m_tourViews.isEmpty()) {
        endTour();
        return;
    }
    if (touringPlans.contains(planId))
        touringPlans[planId] = true;
    if (!showTourViewFrom(0))
        endTour();
}

void KTPreview::OnTimeOut()
{
    // Stopped first and started again only once the next view is open, so the time spent opening
    // it does not shorten its stay.
    m_pTourTimer->stop();
    if (!m_bTouring || m_tourViews.isEmpty())
        return;
    int next = m_nTourIndex + 1;
    // After the last view the tour begins again; a plan with a single view reopens that one.
    if (next >= m_tourViews.size())
        next = 0;
    if (!showTourViewFrom(next))
        endTour();
}

// Opens the first usable view from index on, trying each view at most once. With three views and
// index 2 the order is 2, 0, 1. False means none was usable, and the caller ends the tour.
bool KTPreview::showTourViewFrom(int index)
{
    bool noticeShown = false;
    const int count = m_tourViews.size();
    for (int step = 0; step < count; ++step) {
        const int at = (index + step) % count;
        KTView *view = m_tourViews.at(at);
        if (view == nullptr)
            continue;
        if (!KTPreviewTour::isUsableLayout(view->ScreenIndex)) {
            qCDebug(lcPreview) << "tour skips view" << view->ID << "with layout" << view->ScreenIndex;
            // One notice per search is enough, however many views are skipped.
            if (!noticeShown)
                KTPreviewTour::showFailure();
            noticeShown = true;
            continue;
        }
        // Stored before the view opens, so the next timeout goes on from the view actually shown
        // and not from the skipped one.
        m_nTourIndex = at;
        OnSwitchScreenViewRsp(view);
        // Stopping every cell while the view opened ends the tour.
        if (!m_bTouring)
            return true;
        m_pTourTimer->start(KTPreviewTour::dwellMilliseconds(view));
        return true;
    }
    return false;
}

// Replaces what the grid shows by the given cells. The layout is checked before anything stops, so
// an unusable view leaves the running pictures alone.
bool KTPreview::openViewCells(const QMap<qint64, ViewCellChannel> &cells, int layoutIndex)
{
    if (!KTPreviewTour::isUsableLayout(layoutIndex)) {
        KTPreviewTour::showFailure();
        return false;
    }
    // Stopping the cells can lead back into this class. If another view is opened meanwhile, the
    // counter goes from, say, 7 to 8, and the outer call, still holding 7, gives up.
    const quint64 request = ++m_viewRequest;
    const QPointer<KTPreview> alive(this);
    m_pVideoScreen->stopAllPreview();
    // The guarded pointer has to be tested first: if the page is gone, reading m_viewRequest would
    // touch freed memory.
    if (alive.isNull() || request != m_viewRequest)
        return false;
    setSoundButtonOff();

    // Ascending cell order: a channel shown in several cells keeps the last.
    QMap<ktChannelData *, int> channels;
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    for (auto it = cells.constBegin(); it != cells.constEnd(); ++it) {
        ktChannelData *channel = tree != nullptr ? tree->findChannel(it.value().channelId) : nullptr;
        // A channel that is no longer in the tree is left out; the rest of the view still opens.
        if (channel == nullptr)
            continue;
        // The view's stream, in memory only.
        channel->m_streamType = it.value().streamType;
        // insert overwrites the earlier value: a channel in cells 2 and 5 ends up in cell 5.
        channels.insert(channel, int(it.key()));
    }
    // The layout comes first, because the cell numbers in the map refer to it.
    switchScreenLayout(layoutIndex);
    m_pVideoScreen->openViewChannels(channels);
    return true;
}

void KTPreview::OnSwitchScreenViewRsp(KTView *view)
{
    if (view == nullptr)
        return;
    // Checked here as well as in openViewCells, so that m_pCurView keeps its old value when the
    // view cannot be shown.
    if (!KTPreviewTour::isUsableLayout(view->ScreenIndex)) {
        KTPreviewTour::showFailure();
        return;
    }
    m_pCurView = view;
    openViewCells(view->cells, view->ScreenIndex);
}

// The same steps for an entry of the view list, which is remembered in m_pCurViewItem instead of
// m_pCurView.
void KTPreview::openViewDbClick(ktTreeItem *item)
{
    if (item == nullptr)
        return;
    if (!KTPreviewTour::isUsableLayout(item->ScreenIndex)) {
        KTPreviewTour::showFailure();
        return;
    }
    m_pCurViewItem = item;
    openViewCells(item->cells, item->ScreenIndex);
}

void KTPreview::OnAddViewClicked()
{
    // Captures the present layout and the channels in its cells, then hands the item to the list;
    // the page keeps no pointer to it.
    auto *item = new ktTreeItem;
    item->ScreenIndex = m_nLayoutIndex;
    m_pVideoScreen->collectViewChannels(item->cells);
    m_pUi->m_pListView->addoralter(item, 2);
}
