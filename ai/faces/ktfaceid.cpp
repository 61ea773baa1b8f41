// Construction, wiring and life of the face search page: the waiting dialog,
// the export of checked snapshots, the attribute popup, the full-screen
// playback of an event and the stop requests sent when the page closes.
#include "ai/faces/ktfaceid.h"

#include "ai/faceidlogging.h"
#include "ai/faces/faceoperateobj.h"
#include "ai/faces/ktcomparepicwidget.h"
#include "ai/faces/ktfaceplaybackwidget.h"
#include "ai/faces/ktsearchpicwidget.h"
#include "ai/library/ktattributeswidget.h"
#include "ai/library/ktexportfacepicdlg.h"
#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "core/entryrefusal.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "playback/widget_playback_fisheye.h"
#include "widgets/buttons/ktfacedevbtn.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/inputs/ktdatetimeedit.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/notcurrentmark.h"

#include <QAction>
#include <QCheckBox>
#include <QIntValidator>
#include <QRegExpValidator>
#include <QTreeView>
#include <QJsonArray>
#include <QLabel>
#include <QRadioButton>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QSlider>
#include <QStackedWidget>
#include <QToolButton>

#include <cstring>

KTFaceID::KTFaceID(bool bFaceID, DeviceIteminfo *device, QWidget *parent)
    : QFrame(parent)
    , bFaceID(bFaceID)
    , m_curDev(device)
    , m_curDevId(device != nullptr ? device->ID : 0)
{
    m_treeModel = Model_ServiceLocator::getTreeModel();
    m_fullScreenGuard.setSingleShot(true);
    setupUi(this);
    InitUi();
    CreateConnect();
    initMode(bFaceID);
    // The grid of the selected tab's device, when what it shows is not the
    // device's answer.
    m_resultsMark = new NotCurrentMark(scrollArea_Search);
}

KTFaceID::~KTFaceID()
{
    // No wait of the page tells anything once it goes.
    for (DeviceState &state : m_deviceStates) {
        if (state.wait != nullptr)
            state.wait->cancel();
    }
    m_fullScreenGuard.stop();
    sendStopRequests();
    if (m_treeModel != nullptr)
        m_treeModel->clearFaceDeviceChecks(bFaceID);
    // A full-screen window still searching goes with the page; one shown in
    // its dialog is ended by closing the dialog, whose loop then returns.
    endFullScreen();
    qDeleteAll(m_devTabs);
    m_devTabs.clear();
}

void KTFaceID::sendStopRequests()
{
    const QString msgType = bFaceID ? QStringLiteral("AI_stopSearchSnapedFaces")
                                    : QStringLiteral("AI_stopSearchSnapedObjects");
    QJsonObject data;
    data.insert(QStringLiteral("Engine"), QJsonArray{0});
    const QJsonObject envelope = FaceOperateObj::makeEnvelope(msgType, QStringLiteral("Zelvo"), data);
    QSet<qulonglong> sent;
    for (DevTab *tab : qAsConst(m_devTabs)) {
        if (tab == nullptr || tab->device == nullptr || sent.contains(tab->deviceId))
            continue;
        if (tab->device->m_FaceOperate == nullptr)
            continue;
        sent.insert(tab->deviceId);
        FaceOperateObj::sendToDevice(tab->device, envelope, RequestIndex);
    }
    qCDebug(lcFaceId) << "face search page closed; stop requests:" << sent.size();
}

Widget_Playback_Fisheye *KTFaceID::fullScreenWindow() const
{
    return m_fullScreenWindow.data();
}

DeviceIteminfo *KTFaceID::deviceOfTab(KTFaceDevBtn *tab) const
{
    DevTab *entry = m_devTabs.value(tab, nullptr);
    return entry != nullptr ? entry->device : nullptr;
}

void KTFaceID::InitUi()
{
    auto text = [](int id) { return LanguageTable::text(id); };
    m_FilterEdit->setPlaceholderText(text(764));
    m_FilterEdit->setClearButtonEnabled(true);
    m_filterAction = m_FilterEdit->addAction(QIcon(skinImagePath(QStringLiteral("preview/Zoom"), true,
                                                                 QStringLiteral("svg"))),
                                             QLineEdit::TrailingPosition);
    m_pChkAll->setText(text(795));
    m_pLabSimilarity->setText(text(796));
    m_pLabSimi->setText(text(796));
    m_pBtnAlarmGrp->setText(text(797));
    m_pLabStartTime->setText(text(798));
    m_pLabEndTime->setText(text(799));
    m_pBtnSearch->setText(text(764));
    m_pBtnSearchHV->setText(text(764));
    m_pBtnCompare->setText(text(800));
    m_pLabCh->setText(text(808));
    m_pLabChEx->setText(text(808));
    m_pLabStart->setText(text(493));
    m_pLabStartEx->setText(text(493));
    m_pLabID->setText(text(997));
    m_pLabType->setText(text(492));
    m_pLabDevName->setText(text(491));
    m_pLabDevNameEx->setText(text(491));
    m_pBtnMCompare->setText(text(998));
    m_pBtnChannels->setText(text(921));
    m_pChkAllEx->setText(text(914));
    m_pLabFaceInfo->setText(text(108));
    m_pLabSnapInfo->setText(text(1026));
    m_pChkHuman->setText(text(1006));
    m_pChkVehicle->setText(text(1007));
    label->setText(text(1352));
    m_pBtnAttributes->setText(text(1482));
    radioPID->setText(text(1656));
    radioLCD->setText(text(1657));
    radioPD->setText(text(1658));
    m_pLabPage->setText(QStringLiteral("/1"));
    m_pLinePage_2->setText(QStringLiteral("1"));
    m_pBtnBackup->setToolTip(text(1266));

    m_pSortComboBox->addItem(text(1774), 0);
    m_pSortComboBox->addItem(text(1775), 1);
    m_pSortComboBox->setMinimumWidth(100);

    m_treeProxy = new ktTreeModelProxy(1, this);
    m_treeProxy->setFilterType(bFaceID ? ktTreeModelProxy::REXTYPE_FACE : ktTreeModelProxy::REXTYPE_VEHICLE);
    if (m_treeModel != nullptr)
        m_treeProxy->setSourceModel(m_treeModel);
    m_treeProxy->setDynamicSortFilter(true);
    m_pGrpTree->setModel(m_treeProxy);
    m_pGrpTree->setFocusPolicy(Qt::NoFocus);
    m_pGrpTree->setHeaderHidden(true);

    const struct {
        QToolButton *button;
        const char *icon;
    } compareButtons[] = {
        {m_pBtnAdd, "Equipmentmanagement/AddDevice"},
        {m_pBtnDel, "Equipmentmanagement/DeleteDevice"},
        {m_pBtnBackup, "Equipmentmanagement/Export"},
    };
    for (const auto &entry : compareButtons) {
        entry.button->setIcon(QIcon(skinImagePath(QLatin1String(entry.icon), true, QStringLiteral("svg"))));
        entry.button->setObjectName(QStringLiteral("compareOPBtn"));
    }

    const struct {
        SSToolButton *grid;
        SSToolButton *strip;
        const char *image;
    } pagers[] = {
        {m_pBtnFirst, m_pBtnFirst_3, "faceID/first"},
        {m_pBtnPrev, m_pBtnPrev_3, "faceID/prev"},
        {m_pBtnNext, m_pBtnNext_3, "faceID/next"},
        {m_pBtnLast, m_pBtnLast_3, "faceID/last"},
    };
    for (const auto &entry : pagers) {
        const QString image = skinImagePath(QLatin1String(entry.image), true, QStringLiteral("svg"));
        entry.grid->setStateImage(image, 3, 16, 6, 0);
        entry.strip->setStateImage(image, 3, 16, 6, 0);
        connect(entry.strip, &QToolButton::clicked, this, &KTFaceID::OnFacePicPageBtnClick);
    }

    const QDate today = QDate::currentDate();
    m_pDateStart->setDateTime(QDateTime(today, QTime(0, 0, 0)));
    m_pDateEnd->setDateTime(QDateTime(today, QTime(23, 59, 59)));
    m_pEditPage->setValidator(new QIntValidator(1, MaxPageEntry, m_pEditPage));
    m_pEditSimilarity->setText(QStringLiteral("70"));
    // Digits only, up to three: a third digit is not dropped ("150" stays
    // "150", not "15"), and a search refuses what the slider cannot hold.
    m_pEditSimilarity->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("^[0-9]{0,3}$")), m_pEditSimilarity));
    m_pSliderSimilarity->setRange(0, 100);
    m_pSliderSimilarity->setValue(70);
    m_pSliderSimilarity->setPageStep(1);
    m_pEditSimilarity->installEventFilter(this);
    m_pEditPage->installEventFilter(this);
    m_pLinePage_2->installEventFilter(this);

    stackedWidget->setCurrentIndex(0);
    m_pBtnCompare->hide();
    m_pBtnChannels->hide();
    m_pFrameComparePic->setVisible(true);
    m_pChkHuman->setChecked(true);
    m_pChkVehicle->setChecked(true);

    m_attributes = new KTAttributesWidget(this);
    m_attributes->hide();

    setSearchControlsEnabled(false);
    m_pBtnDel->setEnabled(false);
}

void KTFaceID::CreateConnect()
{
    connect(m_pBtnSearch, &QPushButton::clicked, this, &KTFaceID::OnSearchBtnClick);
    // The grid shows the selected device's answer; the search still shows
    // that it waits while another device has not answered.
    connect(m_pSearchPic, &KTSearchPicWidget::addPicFinish, this, &KTFaceID::endWaitIfAnswered);
    connect(m_pSearchPic, &KTSearchPicWidget::picClickReq, this, &KTFaceID::picClickRsp);
    connect(m_pSearchPic, &KTSearchPicWidget::quickCompareReq, this, &KTFaceID::QuickCompareRsp);
    connect(m_pSearchPic, &KTSearchPicWidget::picSelReq, this, &KTFaceID::onResultSelectionChanged);
    connect(m_pComparePic, &KTComparePicWidget::addPicFinish, this, &KTFaceID::onComparePicsFinished);
    connect(m_pComparePic, &KTComparePicWidget::picSelReq, this, &KTFaceID::setSelAllChkBoxStatus);
    for (SSToolButton *button : {m_pBtnFirst, m_pBtnLast, m_pBtnPrev, m_pBtnNext})
        connect(button, &QToolButton::clicked, this, &KTFaceID::OnPageBtnClick);
    connect(m_pBtnAdd, &QToolButton::clicked, this, &KTFaceID::OnAddBtnClick);
    connect(m_pBtnDel, &QToolButton::clicked, this, &KTFaceID::OnDelBtnClick);
    connect(m_pChkAll, &QCheckBox::clicked, this, [this](bool checked) { m_pComparePic->setAllChecked(checked); });
    connect(m_pChkAllEx, &QCheckBox::clicked, this, [this](bool checked) {
        m_pSearchPic->setAllChecked(checked);
        QList<QJsonObject> pics;
        m_pComparePic->getPicObjs(pics, false);
        if (!pics.isEmpty())
            m_pBtnDel->setEnabled(true);
    });
    connect(m_pVideo, &KTFacePlaybackWidget::OnFullScreenReq, this, &KTFaceID::OnFullScreenRsp);
    connect(m_pBtnAlarmGrp, &QPushButton::clicked, this, &KTFaceID::onAlarmGrpClick);
    connect(m_pBtnSearchHV, &QPushButton::clicked, this, &KTFaceID::OnHVSearchBtnClick);
    connect(m_pBtnMCompare, &QPushButton::clicked, this, &KTFaceID::OnMCompareBtnClick);
    connect(m_pSliderSimilarity, &QSlider::valueChanged, this, [this](int value) {
        const QSignalBlocker blocker(m_pEditSimilarity);
        m_pEditSimilarity->setText(QString::number(value));
    });
    connect(m_pEditSimilarity, &QLineEdit::textChanged, this, [this](const QString &text) {
        const QSignalBlocker blocker(m_pSliderSimilarity);
        if (text.isEmpty()) {
            m_pSliderSimilarity->setValue(0);
            const QSignalBlocker editBlocker(m_pEditSimilarity);
            m_pEditSimilarity->setText(QStringLiteral("0"));
        } else {
            m_pSliderSimilarity->setValue(text.toInt());
        }
    });
    connect(this, &KTFaceID::removeDevBtn, this, &KTFaceID::onRemoveDevBtn, Qt::QueuedConnection);
    connect(m_pBtnBackup, &QToolButton::clicked, this, &KTFaceID::OnBackupBtnClick);
    connect(m_pComparePic, &KTComparePicWidget::uploadPicReq, this, &KTFaceID::onUploadComparePic);
    connect(m_pComparePic, &KTComparePicWidget::updataCurPicStatus, this, &KTFaceID::onUpdateComparePic);
    if (m_treeModel != nullptr)
        connect(m_treeModel, &ktTreeModel::delDevByIDSig, this, &KTFaceID::delDevByIDSlot);
    connect(m_pSortComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &KTFaceID::OnSortComboBoxChanged);
    connect(m_pBtnAttributes, &QPushButton::clicked, this, &KTFaceID::OnAttributesClick);
    connect(m_filterAction, &QAction::triggered, this, &KTFaceID::SearchFilter);
    connect(&m_fullScreenGuard, &QTimer::timeout, this, &KTFaceID::endFullScreen);
}

void KTFaceID::onResultSelectionChanged(int)
{
    m_pBtnMCompare->setEnabled(true);
    QList<QJsonObject> checked;
    m_pSearchPic->getCheckedPicObjs(checked);
    const int tiles = m_pSearchPic->tiles().size();
    if (checked.isEmpty())
        m_pChkAllEx->setCheckState(Qt::Unchecked);
    else if (checked.size() == tiles)
        m_pChkAllEx->setCheckState(Qt::Checked);
    else
        m_pChkAllEx->setCheckState(Qt::PartiallyChecked);
}

void KTFaceID::onComparePicsFinished()
{
    QList<QJsonObject> pics;
    m_pComparePic->getPicObjs(pics, false);
    if (m_pChkAll->checkState() != Qt::Unchecked && !pics.isEmpty())
        m_pBtnDel->setEnabled(true);
    stopWaitForDialg();
}

void KTFaceID::onRemoveDevBtn(QWidget *button)
{
    if (button == nullptr)
        return;
    button->setParent(nullptr);
    delete button;
}

void KTFaceID::checkedDevices(QList<DeviceIteminfo *> &out, int selector) const
{
    if (m_treeModel == nullptr)
        return;
    const QList<ktChannelData *> channels =
        selector == 0 ? m_treeModel->faceDeviceChannels() : m_treeModel->humanVehicleChannels();
    for (ktChannelData *channel : channels) {
        DeviceIteminfo *device = channel != nullptr ? channel->device() : nullptr;
        if (device != nullptr && !out.contains(device))
            out.append(device);
    }
}

DeviceIteminfo *KTFaceID::deviceOfHub(const QObject *hub, int selector) const
{
    if (hub == nullptr)
        return nullptr;
    QList<DeviceIteminfo *> devices;
    checkedDevices(devices, selector);
    for (DeviceIteminfo *device : qAsConst(devices)) {
        if (device->m_FaceOperate == hub)
            return device;
    }
    return nullptr;
}

QJsonObject KTFaceID::findSnapshot(const QVariant &uuid, bool objects) const
{
    if (m_curDev == nullptr)
        return QJsonObject();
    const QList<QJsonObject> *page = nullptr;
    if (objects) {
        auto it = m_objectResults.constFind(m_curDev);
        if (it != m_objectResults.constEnd() && it->deviceId == m_curDevId)
            page = &it->page;
    } else {
        auto it = m_faceResults.constFind(m_curDev);
        if (it != m_faceResults.constEnd() && it->deviceId == m_curDevId)
            page = &it->page;
    }
    if (page == nullptr)
        return QJsonObject();
    for (const QJsonObject &record : *page) {
        if (record.value(QLatin1String("UUId")).toVariant() == uuid)
            return record;
    }
    return QJsonObject();
}

ktChannelData *KTFaceID::channelOfSnapshot(const QVariant &uuid, bool objects) const
{
    const QJsonObject record = findSnapshot(uuid, objects);
    if (record.isEmpty() || m_curDev == nullptr)
        return nullptr;
    const int channelNo = record.value(QLatin1String("Chn")).toInt();
    QList<ktChannelData *> channels;
    if (m_channelFinder)
        channels = m_channelFinder(m_curDevId, channelNo);
    else if (m_treeModel != nullptr)
        m_treeModel->findChannelsOfDevice(m_curDevId, channels, channelNo);
    return channels.isEmpty() ? nullptr : channels.first();
}

void KTFaceID::startWaitForDialg(QWidget *parent)
{
    m_wait.start(parent);
}

void KTFaceID::stopWaitForDialg()
{
    m_wait.stop();
}

void KTFaceID::OnBackupBtnClick()
{
    QList<QJsonObject> records;
    m_pSearchPic->getCheckedPicObjs(records);
    if (records.isEmpty()) {
        showNotice(1232, NoticeKind::Failure);
        return;
    }
    auto *dialog = new KTExportFacePicDlg(records);
    dialog->useFaceImage = bFaceID;
    runDialog(dialog, LanguageTable::text(1984));
}

void KTFaceID::OnAttributesClick()
{
    // The popup opens beside the button, its middle level with the button's top.
    const QPoint corner = mapToGlobal(m_pBtnAttributes->pos());
    m_attributes->move(corner + QPoint(m_pBtnAttributes->width(), -(m_attributes->height() / 2)));
    m_attributes->show();
}

bool KTFaceID::playerPlaying() const
{
    return m_pVideo != nullptr && m_pVideo->isPlaying();
}

void KTFaceID::OnFullScreenRsp()
{
    if (m_fullScreenCount > 0) {
        showNotice(1377, NoticeKind::Failure);
        return;
    }
    if (m_curDev == nullptr || m_curDev->m_FaceOperate == nullptr)
        return;
    const bool objects = stackedWidget->currentIndex() != 0;
    ktChannelData *channel = channelOfSnapshot(m_selectedId, objects);
    if (channel == nullptr) {
        // The playback window searches the records of one channel; without it
        // there is nothing to play.
        showNotice(155, NoticeKind::Failure);
        return;
    }

    char buffer[64];
    std::memset(buffer, 0, sizeof buffer);
    if (devBase *player = m_pVideo->deviceObject())
        player->getPlayedTimeText(m_pVideo->playbackHandle(), buffer, int(sizeof buffer) - 1);
    const QDateTime position =
        QDateTime::fromString(QString::fromLatin1(buffer), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    m_playPosMsecs = position.isValid() ? position.time().msecsSinceStartOfDay() : -1;
    if (m_pVideo->isPlaying())
        m_pVideo->OnStopBtnClick();

    auto *window = new Widget_Playback_Fisheye(nullptr, true);
    window->setFixedSize(1027, 768);
    m_fullScreenWindow = window;
    m_fullScreenCounted = true;
    ++m_fullScreenCount;
    connect(window, &QObject::destroyed, this, &KTFaceID::onFullScreenWindowGone);
    // Queued: the answer may come from inside the window's own handling, and
    // the window is shown or deleted in return.
    connect(window, &Widget_Playback_Fisheye::getRecSuccess, this, &KTFaceID::onFullScreenSearchEnded,
            Qt::QueuedConnection);
    m_fullScreenGuard.start(m_fullScreenGuardMs);
    if (m_searchStarter)
        m_searchStarter(window, channel, m_eventStart, m_eventEnd);
    else
        window->searchRecFile(channel, 0, m_eventStart, m_eventEnd);
}

void KTFaceID::onFullScreenSearchEnded(bool found)
{
    if (sender() == nullptr || sender() != m_fullScreenWindow.data() || !m_fullScreenGuard.isActive())
        return;
    m_fullScreenGuard.stop();
    if (!found) {
        endFullScreen();
        return;
    }
    Widget_Playback_Fisheye *window = m_fullScreenWindow.data();
    if (m_playPosMsecs >= 0)
        window->seekToTime(QTime::fromMSecsSinceStartOfDay(m_playPosMsecs));
    window->hidePanel();
    runDialog(window, LanguageTable::text(427));
    // runDialog frees the window; its destroyed signal lowered the count.
}

void KTFaceID::endFullScreen()
{
    m_fullScreenGuard.stop();
    if (Dialog_Base *dialog = m_fullScreenDialog.data()) {
        // Its modal loop returns and the opener frees it with the window.
        dialog->reject();
    }
    if (Widget_Playback_Fisheye *window = m_fullScreenWindow.data()) {
        if (m_fullScreenDialog.isNull()) {
            m_fullScreenWindow.clear();
            window->hide();
            delete window;
        }
    }
    onFullScreenWindowGone();
}

void KTFaceID::onFullScreenWindowGone()
{
    if (!m_fullScreenCounted)
        return;
    m_fullScreenCounted = false;
    if (m_fullScreenCount > 0)
        --m_fullScreenCount;
}

void KTFaceID::refuseEntry(const QString &text)
{
    if (m_refusalSink)
        m_refusalSink(text);
    else if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(text, NoticeKind::Failure);
}

void KTFaceID::showNotice(int textId, NoticeKind kind)
{
    if (m_noticeSink)
        m_noticeSink(textId);
    else if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(LanguageTable::text(textId), kind);
}

int KTFaceID::runDialog(QWidget *content, const QString &title)
{
    // The full-screen window's frame is kept: ending the full screen closes it.
    const bool fullScreen = qobject_cast<Widget_Playback_Fisheye *>(content) != nullptr;
    return runDialogContent(m_dialogRunner, content, title, {}, [this, fullScreen](Dialog_Base *frame) {
        if (fullScreen)
            m_fullScreenDialog = frame;
    });
}
