#include "devices/widget_device_online.h"

#include "comm/devopcode.h"
#include "comm/devregistry.h"
#include "comm/devrequests.h"
#include "comm/httparam.h"
#include "comm/lansearchanswer.h"
#include "comm/plainhttpposter.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "devices/ktequipment.h"
#include "devices/ktmulticastsearch.h"
#include "devices/ktonlinedevicesdelegate.h"
#include "devices/ktonlinedevicesmodel.h"
#include "devices/kttableview.h"
#include "devices/multicast.pb.h"
#include "devices/multicastdatagram.h"
#include "devices/onlinedialogtexts.h"
#include "devices/widget_device_online_add.h"
#include "devices/widget_device_online_netfilter.h"
#include "services/dev_info_s.h"
#include "services/deviceslogging.h"
#include "services/ktequipmentmodel.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_dialogbase.h"
#include "widgets/inputs/ktxpcombobox.h"
#include "widgets/tables/ktequipmentheadview.h"

#include <curvebox/curvebox.h>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHostAddress>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum InboxKind { InboxDatagram, InboxSdkResult };

// Bits 40 to 43 of a device type word: 7 marks a managed switch.
bool onlinePageIsSwitch(quint64 typeWord)
{
    return typeWord != 0 && ((typeWord >> 40) & 0xF) == 7;
}

// The device type word of a multicast answer, by device class and channels;
// 0 for a combination no rule covers.
quint64 onlinePageTypeWord(int devClass, quint32 channels, quint32 analog)
{
    switch (devClass) {
    case multicast::DEVICE_CLASS_IPC:
        return 0x4B54040000000000ULL;
    case multicast::DEVICE_CLASS_RECORDER:
        if (analog == 0)
            return 0x4B54030000000000ULL;
        if (analog == channels)
            return 0x4B54000000000000ULL;
        return 0x4B54060000000000ULL;
    case multicast::DEVICE_CLASS_SWITCH:
        if (channels >= 4 && channels <= 6)
            return 0x4B540700012F0501ULL;
        if (channels >= 8 && channels <= 10)
            return 0x4B540700012F0901ULL;
        if (channels >= 16 && channels <= 18)
            return 0x4B540700012F1802ULL;
        return 0;
    default:
        return 0;
    }
}

const char *const onlinePageClassNames[] = {"ALPHA", "alpha", "ALLAlpha", "digit", "special"};

QString onlinePageText(const std::string &bytes)
{
    return QString::fromStdString(bytes);
}

} // namespace

Widget_Device_Online::Widget_Device_Online(QWidget *parent)
    : LanSearchPage(parent)
{
    MulticastDatagram::routeLibraryLog();

    m_searchingTimer = new QTimer(this);
    m_searchingTimer->setInterval(500);
    m_searchTimeout = new QTimer(this);
    m_searchTimeout->setInterval(m_searchTimeoutMs);
    m_multicastWindow = new QTimer(this);
    m_multicastWindow->setInterval(5000);
    m_replyWait = new QTimer(this);
    m_replyWait->setInterval(30000);
    m_httpCleanup = new QTimer(this);
    m_httpCleanup->setInterval(100);
    m_httpCleanup->setSingleShot(true);
    m_intakeTimer = new QTimer(this);
    m_intakeTimer->setInterval(0);
    m_intakeTimer->setSingleShot(true);
    m_intakeElapsed.start();
    m_rowBatch = new QTimer(this);
    m_rowBatch->setInterval(RowBatchMs);
    m_rowBatch->setSingleShot(true);

    m_http = new Httparam(this);
    m_probeThread = new QThread(this);
    m_probeThread->setObjectName(QStringLiteral("LAN checks"));
    m_probes = new PlainHttpPoster;
    m_probes->moveToThread(m_probeThread);
    // Freed on its own thread, where its sockets live, as the thread ends.
    connect(m_probeThread, &QThread::finished, m_probes, &QObject::deleteLater);
    connect(m_probes, &PlainHttpPoster::replied, this, &Widget_Device_Online::probeReplied);
    m_probeThread->start();
    m_multicast = new ktMulticastSearch(this);
    m_keyContext = createCurvebox();
    m_ownPublicKey = getPublicKey(m_keyContext, true);

    buildForm();

    m_oemType = Brands::oem127() ? QStringLiteral("brand127") : QStringLiteral("default");
    const bool brand006 = Brands::customer006();
    m_pComDevType->addItem(LanguageTable::text(584), 0);
    if (!brand006 && !Brands::greyStyle() && !Brands::greenStylePartner())
        m_pComDevType->addItem(LanguageTable::text(586), 2);
    if (!brand006)
        m_pComDevType->addItem(LanguageTable::text(587), 3);
    m_pComDevType->setCurrentIndex(0);

    // The model sorts only columns 1, 2 and 9; this sets the header's indicator.
    m_tableView->sortByColumn(8, Qt::DescendingOrder);

    connect(m_replyWait, &QTimer::timeout, this, &Widget_Device_Online::timeOut);
    connect(m_multicastWindow, &QTimer::timeout, this, &Widget_Device_Online::multicastWindowOver);
    connect(m_searchTimeout, &QTimer::timeout, this, &Widget_Device_Online::SearchTimeout);
    connect(m_multicast, &ktMulticastSearch::resvData, this, &Widget_Device_Online::recv_search);
    connect(m_multicast, &ktMulticastSearch::searchSent, this, [this](int interfaces) {
        // Only the search's own send: a change request that goes nowhere ends
        // by its reply wait, with its own notice.
        if (interfaces > 0 || m_multicastWindowOver)
            return;
        if (Model_MsgHelper *toast = Model_MsgHelper::instance())
            toast->showTypedMessage(LanguageTable::text(2205), NoticeContent::Text, NoticeKind::Failure);
    });
    connect(m_http, &Httparam::HttpResp, this, &Widget_Device_Online::dispatchHttpResp);
    connect(m_pBtnRefresh, &QPushButton::clicked, this, &Widget_Device_Online::refresh);
    connect(m_pBtnAddDevice, &QPushButton::clicked, this, &Widget_Device_Online::OnBtnAddDeviceClicked);
    connect(m_pBtnFlilterSearch, &QPushButton::clicked, this, &Widget_Device_Online::OnBtnFilterSearchClicked);
    connect(m_model, &KTOnlineDevicesModel::checkStateToHeaderView, m_headView,
            &KTEquipmentHeadView::onCheckStateChangeToTable);
    connect(m_headView, &KTEquipmentHeadView::checkStateChange, m_model, &KTOnlineDevicesModel::onCheckStateChange);
    connect(m_delegate, &KTOnlineDevicesDelegate::GetP2PIDInfoRequest, this,
            &Widget_Device_Online::GetP2PIDInfoRespone);
    connect(m_delegate, &KTOnlineDevicesDelegate::AddDeviceRequest, this, &Widget_Device_Online::AddDeviceRespone);
    connect(m_delegate, &KTOnlineDevicesDelegate::EidtedDevInfoRequest, this,
            &Widget_Device_Online::EidtedDevInfoRespone);
    connect(m_delegate, &KTOnlineDevicesDelegate::RecoverPwd, this, &Widget_Device_Online::onRecoverPwdClicked);
    connect(m_model, &KTOnlineDevicesModel::selectedCount, this,
            [this](int count) { m_pSelectNumLab->setText(QString::number(count)); });
    connect(m_searchingTimer, &QTimer::timeout, this, &Widget_Device_Online::searchingTick);
    connect(m_httpCleanup, &QTimer::timeout, m_http, &Httparam::clearHttp);
    connect(m_httpCleanup, &QTimer::timeout, this, &Widget_Device_Online::abortProbes);
    connect(m_intakeTimer, &QTimer::timeout, this, &Widget_Device_Online::takeInbox);
    connect(m_rowBatch, &QTimer::timeout, this, &Widget_Device_Online::flushRows);
    connect(m_headView, &QHeaderView::sectionClicked, this, &Widget_Device_Online::sortByColumnRes);
}

Widget_Device_Online::~Widget_Device_Online()
{
    destroyCurvebox(m_keyContext);
    m_keyContext = nullptr;
    clearResults();
    auto *search = static_cast<ktDevSearch *>(m_sdkSearch);
    if (search != nullptr)
        destroyDevSearch(&search);
    m_sdkSearch = nullptr;
    m_probeThread->quit();
    m_probeThread->wait();
}

void Widget_Device_Online::buildForm()
{
    setObjectName(QStringLiteral("Widget_Device_Online"));
    resize(864, 347);

    m_pLabProtocol = new QLabel(LanguageTable::text(780), this);
    m_pLabProtocol->setObjectName(QStringLiteral("m_pLabProtocol"));
    m_pComDevType = new KTXPComboBox(this);
    m_pComDevType->setObjectName(QStringLiteral("m_pComDevType"));
    m_pComDevType->setFixedSize(125, 23);
    m_pBtnRefresh = new QPushButton(LanguageTable::text(781), this);
    m_pBtnRefresh->setMinimumSize(75, 25);
    m_pBtnFlilterSearch = new QPushButton(LanguageTable::text(782), this);
    m_pBtnFlilterSearch->setMinimumSize(75, 25);
    m_pTotalLab = new QLabel(LanguageTable::text(783), this);
    m_pTotalLab->setObjectName(QStringLiteral("m_pTotalLab"));
    m_pTotalNumLab = new QLabel(QStringLiteral("0"), this);
    m_pTotalNumLab->setObjectName(QStringLiteral("m_pTotalNumLab"));
    m_pTotalNumLab->setMinimumWidth(20);
    m_pSelectLab = new QLabel(LanguageTable::text(784), this);
    m_pSelectLab->setObjectName(QStringLiteral("m_pSelectLab"));
    m_pSelectNumLab = new QLabel(QStringLiteral("0"), this);
    m_pSelectNumLab->setObjectName(QStringLiteral("m_pSelectNumLab"));

    auto *top = new QHBoxLayout;
    top->addWidget(m_pLabProtocol);
    top->addWidget(m_pComDevType);
    top->addWidget(m_pBtnRefresh);
    top->addWidget(m_pBtnFlilterSearch);
    top->addStretch(1);
    top->addWidget(m_pTotalLab);
    top->addWidget(m_pTotalNumLab);
    top->addWidget(m_pSelectLab);
    top->addWidget(m_pSelectNumLab);

    m_tableView = new KtTableView(this);
    m_tableView->setObjectName(QStringLiteral("OnlineTableView"));
    m_model = KTOnlineDevicesModel::instance();
    m_tableView->setModel(m_model);
    m_headView = new KTEquipmentHeadView(KTOnlineDevicesModel::CheckColumn, Qt::Horizontal, m_tableView);
    m_tableView->setHorizontalHeader(m_headView);
    m_headView->setStretchLastSection(true);
    m_headView->setDefaultAlignment(Qt::AlignCenter);
    m_tableView->setFocusPolicy(Qt::NoFocus);
    m_tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tableView->setMouseTracking(true);
    m_tableView->verticalHeader()->hide();
    m_delegate = new KTOnlineDevicesDelegate(m_tableView);
    m_tableView->setItemDelegate(m_delegate);
    m_tableView->setSortingEnabled(true);
    m_headView->setSortIndicatorShown(true);
    fitColumns();

    m_searchingLabel = new QLabel(this);
    m_searchingLabel->setObjectName(QStringLiteral("SearchingLabel"));
    m_pBtnAddDevice = new QPushButton(LanguageTable::text(767), this);
    m_pBtnAddDevice->setMinimumSize(75, 25);
    m_pBtnCancel = new QPushButton(LanguageTable::text(755), this);
    m_pBtnCancel->setMinimumSize(75, 25);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_searchingLabel);
    bottom->addStretch(1);
    bottom->addWidget(m_pBtnAddDevice);
    bottom->addWidget(m_pBtnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_tableView, 1);
    layout->addLayout(bottom);

    for (QPushButton *button : {m_pBtnRefresh, m_pBtnFlilterSearch, m_pBtnAddDevice, m_pBtnCancel})
        button->setObjectName(QStringLiteral("tablebtn"));
}

void Widget_Device_Online::fitColumns()
{
    // The set widths are the least; a longer title or value widens its column.
    const int widths[] = {40, 140, 140, 100, 100, 80, 140, 140, 60, 120};
    const QFontMetrics cellFont(m_tableView->font());
    const QFontMetrics titleFont(m_headView->font());
    const int padding = 16;
    for (int column = 0; column < 10; ++column) {
        int wanted = titleFont.horizontalAdvance(m_model->headerData(column, Qt::Horizontal).toString()) + padding;
        if (column == m_headView->sortIndicatorSection())
            wanted += padding;
        for (int row = 0; row < m_model->rowCount(); ++row)
            wanted = qMax(wanted, cellFont.horizontalAdvance(m_model->index(row, column).data().toString()) + padding);
        m_tableView->setColumnWidth(column, qMax(widths[column], wanted));
    }
}

bool Widget_Device_Online::isSearchIdle() const
{
    return !m_searchingTimer->isActive();
}

QPoint Widget_Device_Online::tableCenter() const
{
    const QPoint topLeft = m_tableView->mapToGlobal(QPoint(0, 0));
    return QPoint(topLeft.x() + m_tableView->width() / 2, topLeft.y() + m_tableView->height() / 2);
}

void Widget_Device_Online::markRowsAdded()
{
    for (KTEquipment *row : qAsConst(m_addList))
        row->m_bAdded = true;
    m_model->resetChecks();
}

void Widget_Device_Online::setReplyWaitInterval(int ms)
{
    m_replyWait->setInterval(ms);
}

void Widget_Device_Online::setSearchTimeouts(int ms, int onvifMs)
{
    m_searchTimeoutMs = ms;
    m_onvifTimeoutMs = onvifMs;
}

void Widget_Device_Online::setMulticastWindowInterval(int ms)
{
    m_multicastWindow->setInterval(ms);
}

bool Widget_Device_Online::multicastWindowActive() const
{
    return m_multicastWindow->isActive();
}

int Widget_Device_Online::runDialog(QWidget *content, const QString &title, QObject **result)
{
    if (m_runDialog) {
        const int r = m_runDialog(content, title, result);
        delete content;
        return r;
    }
    Dialog_Base dialog(content, title, nullptr, true, 0);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.raise();
    dialog.activateWindow();
    const int r = dialog.exec();
    if (result != nullptr)
        *result = dialog.resultObject;
    return r;
}

// ---- Search ----

void Widget_Device_Online::refresh()
{
    m_model->clearRows();
    m_pSelectNumLab->setText(QStringLiteral("0"));
    clearResults();
    const int protocol = m_pComDevType->currentData().toInt();
    startSearch();
    m_searchTimeout->start(protocol == 3 ? m_onvifTimeoutMs : m_searchTimeoutMs);
}

void Widget_Device_Online::clearResults()
{
    // Pending checks are aborted first: no reply arrives for a record freed below.
    if (m_http != nullptr)
        m_http->clearHttp();
    abortProbes();
    // The last search's delayed clean-up must not abort the checks of the next.
    if (m_httpCleanup != nullptr)
        m_httpCleanup->stop();
    // What still waits belongs to the search that ends here.
    m_inbox.clear();
    m_checkQueue.clear();
    m_secureChecks.clear();
    m_pendingRows.clear();
    if (m_rowBatch != nullptr)
        m_rowBatch->stop();
    m_rowLimitReached = false;
    m_timeoutAfterInbox = false;
    m_foundList.clear();
    m_multicastFound.clear();
    // The change state borrows records and rows of the search that ends here.
    m_currentRecord = nullptr;
    m_changeRecord = nullptr;
    m_currentRow = nullptr;
    for (auto it = m_ownedRecords.rbegin(); it != m_ownedRecords.rend(); ++it)
        delete *it;
    m_ownedRecords.clear();
    m_httpChecksSent = 0;
    m_multicastFoundCount = 0;
    m_multicastAnswered = 0;
    m_searchFinished = false;
}

void Widget_Device_Online::startSearch()
{
    if (KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel())
        devices->stopOnvifSearch();
    auto *search = static_cast<ktDevSearch *>(m_sdkSearch);
    if (search != nullptr)
        destroyDevSearch(&search);
    m_sdkSearch = nullptr;
    const int protocol = m_pComDevType->currentData().toInt();
    const QByteArray request = QJsonDocument(QJsonObject{{QStringLiteral("oem type"), m_oemType}})
                                   .toJson(QJsonDocument::Compact);
    qCDebug(lcDevices) << "LAN search: started, protocol" << protocol;
    m_searchingTimer->start();
    // The first dots at once, not the last search's end text for a tick.
    searchingTick();
    m_pBtnRefresh->setEnabled(false);
    m_pBtnFlilterSearch->setEnabled(false);
    if (protocol == 0)
        sendSearchRequest();
    DevSearchRequest start{protocol, this, this, request.constData()};
    m_sdkSearch = createDevSearch(&start);
}

QByteArray Widget_Device_Online::searchDatagram() const
{
    multicast::Multicast message;
    message.add_vias(MulticastDatagram::newVia().toStdString());
    message.set_key(m_ownPublicKey);
    multicast::Multicast_SearchDeviceRequest *search = message.mutable_search_device_request();
    search->set_flag_1(true);
    search->set_value_2(200);
    search->add_manufactures("quillon");
    search->add_codes_4(multicast::Multicast_SearchDeviceRequest_Code_CODE_2);
    return MulticastDatagram::frame(message);
}

void Widget_Device_Online::sendSearchRequest()
{
    const QByteArray datagram = searchDatagram();
    m_multicastFound.clear();
    if (m_multicast == nullptr || datagram.isEmpty())
        return;
    m_multicastWindowOver = false;
    m_multicastWindow->start();
    m_multicast->send(datagram);
}

void Widget_Device_Online::multicastWindowOver()
{
    m_multicastWindow->stop();
    m_multicast->stop();
    m_multicastWindowOver = true;
    endWhenAllAnswered();
}

void Widget_Device_Online::customEvent(QEvent *event)
{
    if (static_cast<int>(event->type()) != DevOpCode::SearchResult)
        return;
    auto *result = static_cast<QDevDataEvent *>(event);
    const QByteArray text = result->data() != nullptr ? QByteArray(result->data(), result->length()) : QByteArray();
    // Read with the datagrams, in slices: a flood of results costs no frozen window.
    inboxAdd(InboxSdkResult, text, m_pComDevType->currentData().toInt());
}

void Widget_Device_Online::handleSdkResult(const QByteArray &text, int protocol)
{
    auto *record = new DEV_INFO_S;
    if (!readSdkSearchResult(text, record)) {
        delete record;
        // The SDK search has ended.
        if (protocol != 0 || m_httpChecksSent == 0)
            finishSearch();
        else {
            m_searchFinished = true;
            // The checks may all have been answered already.
            endWhenAllAnswered();
        }
        return;
    }
    if (record->web_port == 0)
        record->web_port = 80;
    record->protocol = static_cast<quint16>(protocol);
    record->http_support = false;
    if ((searchFull() && !roomForRecord(isDuplicate(record))) || !createDevInfoList(record)) {
        delete record;
        return;
    }
    m_ownedRecords.push_back(record);
    if (protocol != 0)
        queueRow(record);
    else
        sendLoginRange(record);
}

bool Widget_Device_Online::searchFull() const
{
    return m_ownedRecords.size() >= size_t(RowLimit);
}

bool Widget_Device_Online::roomForRecord(bool repeat)
{
    if (!searchFull())
        return true;
    // A repeat of a listed device is no further device.
    if (repeat || m_rowLimitReached)
        return false;
    m_rowLimitReached = true;
    qCWarning(lcDevices) << "LAN search: answers of more than" << RowLimit << "devices, the rest dropped";
    if (Model_MsgHelper *toast = Model_MsgHelper::instance())
        toast->showTypedMessage(LanguageTable::text(2170).arg(RowLimit), NoticeContent::Text,
                                NoticeKind::Information);
    return false;
}

bool Widget_Device_Online::isDuplicate(const DEV_INFO_S *record) const
{
    static const QRegularExpression idPattern(QStringLiteral("^[A-Za-z0-9]+$"));
    const bool hasP2pId = record->p2p_id.size() >= 8 && idPattern.match(record->p2p_id).hasMatch();
    for (const DEV_INFO_S *entry : m_foundList) {
        if (entry->mac == record->mac)
            return true;
        if (entry->ip == record->ip
            && (entry->media_port == record->media_port || entry->web_port == record->web_port))
            return true;
        if (hasP2pId && entry->p2p_id == record->p2p_id)
            return true;
    }
    return false;
}

bool Widget_Device_Online::createDevInfoList(DEV_INFO_S *record)
{
    static const QRegularExpression idPattern(QStringLiteral("^[A-Za-z0-9]+$"));
    // Process-wide: names of unnamed devices stay distinct across searches.
    static int unnamedCounter = 1;
    if (record->p2p_id.size() < 8 || !idPattern.match(record->p2p_id).hasMatch())
        record->p2p_id.clear();
    if (record->name.isEmpty())
        record->name = LanguageTable::text(606).arg(unnamedCounter++);
    if (isDuplicate(record))
        return false;
    m_foundList.push_back(record);
    return true;
}

void Widget_Device_Online::sendLoginRange(DEV_INFO_S *record)
{
    ++m_httpChecksSent;
    if (onlinePageIsSwitch(record->dev_type_ull)) {
        // A managed switch has no such page: it counts as answered.
        recvLoginRange(QString(), 0, record, QJsonObject());
        return;
    }
    // At most RowLimit records wait here: one check each.
    m_checkQueue.push_back(record);
    startChecks();
}

void Widget_Device_Online::startChecks()
{
    // A flood of found devices must not become a flood of connections,
    // nor of TLS set-ups on this thread.
    while (!m_checkQueue.empty() && checksInFlight() < ChecksInFlight) {
        DEV_INFO_S *record = m_checkQueue.front();
        m_checkQueue.pop_front();
        postLoginRange(record);
    }
}

int Widget_Device_Online::checksInFlight() const
{
    return m_probeTickets.size() + m_secureChecks.size();
}

bool Widget_Device_Online::goesPlain(const DEV_INFO_S *record)
{
    return record->web_port != 443 && !QHostAddress(record->ip).isNull();
}

void Widget_Device_Online::postLoginRange(DEV_INFO_S *record)
{
    const QString url = QStringLiteral("%1://%2:%3/%4")
                            .arg(record->web_port == 443 ? QStringLiteral("https") : QStringLiteral("http"))
                            .arg(record->ip)
                            .arg(record->web_port)
                            .arg(QStringLiteral("API/Login/Range"));
    // HTTPS keeps to Httparam, which holds devices to their certificates.
    if (goesPlain(record)) {
        const quint64 ticket = ++m_lastProbeTicket;
        m_probeTickets.insert(ticket, record);
        // The checks of one turn of the event loop cross to the poster together.
        m_probeBatch.push_back({ticket, url});
        if (m_probeBatch.size() == 1)
            QMetaObject::invokeMethod(this, &Widget_Device_Online::sendProbeBatch, Qt::QueuedConnection);
        return;
    }
    m_secureChecks.insert(record);
    if (!m_http->postJson(url, QJsonObject(), record, 164)) {
        m_secureChecks.remove(record);
        recvLoginRange(url, 1, record, QJsonObject());
    }
}

void Widget_Device_Online::probeReplied(quint64 ticket, QString url, int res, int index, QJsonObject reply)
{
    // A ticket of an ended search names nothing any more.
    DEV_INFO_S *record = m_probeTickets.take(ticket);
    if (record == nullptr) {
        qCDebug(lcDevices) << "LAN search: reply of an aborted check dropped";
        return;
    }
    dispatchHttpResp(url, res, record, index, reply);
}

void Widget_Device_Online::sendProbeBatch()
{
    if (m_probeBatch.empty())
        return; // aborted
    PlainHttpPoster *probes = m_probes;
    QMetaObject::invokeMethod(
        probes,
        [probes, batch = std::move(m_probeBatch)] {
            for (const auto &probe : batch)
                probes->postJson(probe.first, probe.second, QJsonObject(), 164);
        },
        Qt::QueuedConnection);
    m_probeBatch.clear();
}

void Widget_Device_Online::abortProbes()
{
    m_probeTickets.clear();
    m_secureChecks.clear();
    m_probeBatch.clear();
    if (m_probes != nullptr) {
        PlainHttpPoster *probes = m_probes;
        QMetaObject::invokeMethod(probes, [probes] { probes->abortAll(); }, Qt::QueuedConnection);
    }
}

int Widget_Device_Online::pendingCount() const
{
    return m_probeTickets.size() + m_http->pendingCount();
}

int Widget_Device_Online::probesSent() const
{
    return m_probes->sentCount();
}

void Widget_Device_Online::recvLoginRange(const QString &url, int res, DEV_INFO_S *record,
                                          const QJsonObject &reply)
{
    Q_UNUSED(url)
    if (record == nullptr)
        return;
    const QJsonValue dataValue = reply.value(QStringLiteral("data"));
    if (dataValue.isObject()) {
        const QJsonObject data = dataValue.toObject();
        const struct {
            const char *key;
            bool DEV_INFO_S::*flag;
        } flags[] = {{"support_recover_password", &DEV_INFO_S::support_recover_password},
                     {"use_recover_password", &DEV_INFO_S::use_recover_password},
                     {"password_enc", &DEV_INFO_S::password_enc},
                     {"first_login_flag", &DEV_INFO_S::first_login_flag}};
        for (const auto &entry : flags) {
            const QString key = QString::fromLatin1(entry.key);
            if (data.contains(key))
                record->*entry.flag = data.value(key).toBool();
        }
        const QJsonValue password = data.value(QStringLiteral("password"));
        if (password.isObject()) {
            record->pwd_max_len = password.toObject().value(QStringLiteral("max_len")).toInt();
            record->pwd_min_len = password.toObject().value(QStringLiteral("min_len")).toInt();
        }
    }
    if (res == 0)
        record->http_support = true;
    queueRow(record);
    if (!record->dev_id.empty())
        ++m_multicastAnswered;
    qCDebug(lcDevices) << "LAN search: check of" << record->ip << "result" << res;
    endWhenAllAnswered();
}

void Widget_Device_Online::queueRow(DEV_INFO_S *record)
{
    m_pendingRows.push_back(record);
    if (!m_rowBatch->isActive())
        m_rowBatch->start();
}

void Widget_Device_Online::flushRows()
{
    m_rowBatch->stop();
    if (m_pendingRows.empty())
        return;
    std::vector<DEV_INFO_S *> rows;
    rows.swap(m_pendingRows);
    m_model->addDevices(rows);
}

void Widget_Device_Online::endWhenAllAnswered()
{
    // Answers still waiting in the inbox may add records and checks.
    if (!m_searchFinished || !m_multicastWindowOver || !intakeIdle() || m_multicastFoundCount != m_multicastAnswered)
        return;
    // Only now: the rows waiting for their batch count too.
    flushRows();
    if (static_cast<int>(m_foundList.size()) != m_model->rowCount())
        return;
    // Ends once: a late reply does not end it again.
    m_searchFinished = false;
    m_httpCleanup->start();
    finishSearch();
}

void Widget_Device_Online::finishSearch()
{
    // Ended otherwise before a deferred time-out took effect.
    m_timeoutAfterInbox = false;
    flushRows();
    m_searchTimeout->stop();
    m_replyWait->stop();
    m_model->resort();
    m_multicast->stop();
    showSearchFinished();
}

void Widget_Device_Online::SearchTimeout()
{
    m_searchTimeout->stop();
    // Answers that came before the time-out still count: it takes effect
    // once the inbox has been read, slice by slice.
    if (!m_inbox.empty()) {
        m_timeoutAfterInbox = true;
        return;
    }
    m_timeoutAfterInbox = false;
    qCDebug(lcDevices) << "LAN search: time-out";
    flushRows();
    m_replyWait->stop();
    m_model->resort();
    m_multicast->stop();
    showSearchFinished();
    if (m_model->rowList().isEmpty()) {
        if (Model_MsgHelper *toast = Model_MsgHelper::instance())
            toast->showTypedMessage(QStringLiteral("operation failed"), NoticeContent::Text,
                                    NoticeKind::Failure);
    }
}

void Widget_Device_Online::showSearchFinished()
{
    if (KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel())
        devices->resumeOnvifCheck();
    m_searchingTimer->stop();
    m_pBtnRefresh->setEnabled(true);
    m_pBtnFlilterSearch->setEnabled(true);
    m_dotCounter = 0;
    m_searchingLabel->setText(m_rowLimitReached ? LanguageTable::text(2171).arg(RowLimit) : LanguageTable::text(1867));
    m_pTotalNumLab->setText(QString::number(m_foundList.size()));
    fitColumns();
    qCDebug(lcDevices) << "LAN search: finished, total" << m_foundList.size() << "rows" << m_model->rowCount();
}

void Widget_Device_Online::searchingTick()
{
    m_searchingLabel->setText(LanguageTable::text(1868) + QString(m_dotCounter % 4, QLatin1Char('.')));
    ++m_dotCounter;
}

void Widget_Device_Online::OnBtnFilterSearchClicked()
{
    QObject *result = nullptr;
    const int r = runDialog(new Widget_Device_Online_NetFilter, LanguageTable::text(607), &result);
    auto *range = qobject_cast<OnlineDialogTexts *>(result);
    if (r == ResultAccepted && range != nullptr)
        searchByRange(range->first, range->second);
    delete result;
}

void Widget_Device_Online::searchByRange(const QString &start, const QString &stop)
{
    m_model->clearRows();
    clearResults();
    if (KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel())
        devices->stopOnvifSearch();
    auto *search = static_cast<ktDevSearch *>(m_sdkSearch);
    if (search != nullptr)
        destroyDevSearch(&search);
    m_sdkSearch = nullptr;
    // No multicast window runs: the end of the checks waits for nothing else.
    m_multicastWindow->stop();
    m_multicast->stop();
    m_multicastWindowOver = true;
    const QByteArray request = QJsonDocument(QJsonObject{{QStringLiteral("oem type"), QStringLiteral("default")},
                                                         {QStringLiteral("start ip"), start},
                                                         {QStringLiteral("stop ip"), stop}})
                                   .toJson(QJsonDocument::Compact);
    DevSearchRequest startRecord{0, this, this, request.constData()};
    m_sdkSearch = createDevSearch(&startRecord);
}

void Widget_Device_Online::sortByColumnRes(int column)
{
    if (column == KTOnlineDevicesModel::KindColumn || column == KTOnlineDevicesModel::AddressColumn
        || column == KTOnlineDevicesModel::OperationColumn) {
        m_model->setSortEnabled(true);
        m_tableView->sortByColumn(column, m_headView->sortIndicatorOrder());
        return;
    }
    m_model->setSortEnabled(false);
    m_tableView->sortByColumn(m_model->sortColumn(), static_cast<Qt::SortOrder>(m_model->sortOrder()));
}

// ---- Adding ----

void Widget_Device_Online::AddDeviceRespone(int row)
{
    const QList<KTEquipment *> rows = m_model->rowList();
    if (row < 0 || row >= rows.size())
        return;
    KTEquipment *equipment = rows.at(row);
    auto *form = new Widget_Device_Online_Add;
    form->setRow(equipment);
    QObject *result = nullptr;
    const int r = runDialog(form, LanguageTable::text(511), &result);
    delete result;
    if (r != ResultAccepted)
        return;
    m_addList = QList<KTEquipment *>{equipment};
    emit AddOnlineDeviceRequest();
}

void Widget_Device_Online::OnBtnAddDeviceClicked()
{
    m_addList.clear();
    m_model->checkedNewDevices(m_addList);
    if (m_addList.isEmpty())
        return;
    QObject *result = nullptr;
    const int r = runDialog(new Widget_Device_Online_Add, LanguageTable::text(511), &result);
    auto *texts = qobject_cast<OnlineDialogTexts *>(result);
    if (r == ResultAccepted && texts != nullptr) {
        for (KTEquipment *row : qAsConst(m_addList)) {
            row->m_User = texts->first;
            row->m_Password = texts->second;
        }
        emit AddOnlineDeviceRequest();
    }
    delete result;
}

// ---- Multicast exchange: the receiving side ----

void Widget_Device_Online::recv_search(QByteArray data)
{
    inboxAdd(InboxDatagram, std::move(data), 0);
}

void Widget_Device_Online::inboxAdd(int kind, QByteArray bytes, int protocol)
{
    // The SDK search's end (an empty text) always gets in.
    const bool end = kind == InboxSdkResult && bytes.isEmpty();
    if (!end && m_inbox.size() >= size_t(InboxLimit)) {
        qCDebug(lcDevices) << "LAN search: inbox full, answer dropped";
        return;
    }
    m_inbox.push_back(InboxItem{kind, std::move(bytes), protocol});
    if (!m_intakeTimer->isActive())
        m_intakeTimer->start();
}

qint64 Widget_Device_Online::intakeNow() const
{
    return m_intakeClock ? m_intakeClock() : m_intakeElapsed.nsecsElapsed();
}

void Widget_Device_Online::takeInbox()
{
    const qint64 start = intakeNow();
    do {
        if (m_inbox.empty())
            break;
        const InboxItem item = std::move(m_inbox.front());
        m_inbox.pop_front();
        if (item.kind == InboxDatagram)
            handleDatagram(item.bytes);
        else
            handleSdkResult(item.bytes, item.protocol);
    } while (intakeNow() - start < IntakeSliceNs);
    startChecks();
    if (!m_inbox.empty()) {
        m_intakeTimer->start();
        return;
    }
    if (m_timeoutAfterInbox) {
        SearchTimeout();
        return;
    }
    // The last answers may have been dropped or checked already.
    endWhenAllAnswered();
}

void Widget_Device_Online::handleDatagram(const QByteArray &data)
{
    multicast::Multicast message;
    if (!MulticastDatagram::unframe(data, message))
        return;
    if (message.body_case() != multicast::Multicast::kReply)
        return;
    // Once the search is full only an awaited change answer matters: the
    // flood's answers are not worth opening.
    if (m_rowLimitReached && m_changeDevId.empty())
        return;
    std::string plain;
    if (m_keyContext == nullptr || !decrypt(m_keyContext, message.key(), message.reply().enc_reply(), plain)) {
        qCDebug(lcDevices) << "decrypt fail";
        return;
    }
    multicast::DecReply reply;
    if (!reply.ParseFromString(plain))
        return;
    switch (reply.answer_case()) {
    case multicast::DecReply::kSearchDevice:
        if (reply.search_device().has_device_info())
            analysis_devInfo(reply.dev_id(), reply.search_device(), message.key());
        break;
    case multicast::DecReply::kSetPassword:
        // Only the device the change is addressed to, sealed with its own key.
        if (reply.dev_id() != m_changeDevId || message.key() != m_changeDevKey || m_changeDevId.empty()) {
            qCDebug(lcDevices) << "LAN search: set-password answer of another device dropped";
            return;
        }
        stopWaiting();
        hasSetPwd(reply.set_password());
        break;
    case multicast::DecReply::kUpdateInfo:
        if (reply.dev_id() != m_changeDevId || message.key() != m_changeDevKey || m_changeDevId.empty()) {
            qCDebug(lcDevices) << "LAN search: update answer of another device dropped";
            return;
        }
        hasUdpInfo(reply.update_info());
        break;
    default:
        break;
    }
}

QString Widget_Device_Online::normalizeIpv4Text(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    QStringList out;
    out.reserve(parts.size());
    for (const QString &part : parts) {
        bool ok = false;
        const qulonglong value = part.toULongLong(&ok, 10);
        out.append(QString::number(ok ? value : 0));
    }
    return out.join(QLatin1Char('.'));
}

void Widget_Device_Online::analysis_devInfo(const std::string &devId,
                                            const multicast::DecReply_SearchDevice &answer,
                                            const std::string &deviceKey)
{
    auto *record = new DEV_INFO_S;
    record->protocol = static_cast<quint16>(m_pComDevType->currentData().toInt());
    const multicast::DeviceInfo &info = answer.device_info();
    record->dev_type = onlinePageText(info.dev_type());
    record->version = onlinePageText(info.software_version());
    record->name = onlinePageText(info.dev_name());
    record->mac = onlinePageText(info.mac());
    record->p2p_id = onlinePageText(info.p2pid());
    // Out of range is refused, never wrapped: the field stays 0.
    lansearchanswer::checkedPort(info.web_port(), &record->web_port);
    lansearchanswer::checkedPort(info.media_port(), &record->media_port);
    lansearchanswer::checkedCount(info.channel_number(), &record->channel_num);
    lansearchanswer::checkedCount(info.analogy_channel_number(), &record->analog_channel_num);
    record->activated = info.activated();
    record->support_modify_net = info.support_modify_net();
    record->netmask = onlinePageText(info.wired_mask());
    record->gateway = onlinePageText(info.wired_gw());
    record->ip = normalizeIpv4Text(onlinePageText(info.wired_ip()));
    record->dev_id = devId;
    record->dev_key = deviceKey;
    const multicast::DeviceInfoLimit_StringRule &rule = answer.device_info_limit().password_rule();
    lansearchanswer::checkedCount(rule.min_length(), &record->pwd_min_len);
    lansearchanswer::checkedCount(rule.max_length(), &record->pwd_max_len);
    lansearchanswer::checkedCount(rule.character_combinations_num(), &record->pwd_class_num);
    for (int i = 0; i < rule.character_combinations_size(); ++i) {
        const int value = rule.character_combinations(i);
        if (value >= 0 && value < 5)
            record->pwd_classes.append(QString::fromLatin1(onlinePageClassNames[value]));
    }
    record->pwd_special_chars = onlinePageText(rule.special_character_set());
    record->dev_type_ull =
        onlinePageTypeWord(info.dev_class(), info.channel_number(), info.analogy_channel_number());

    for (const DEV_INFO_S *seen : qAsConst(m_multicastFound)) {
        if (seen->mac == record->mac) {
            delete record;
            return;
        }
    }
    // Refused admission or not, it gets a row of its own unless its MAC
    // address is listed already.
    if (searchFull()
        && !roomForRecord(std::any_of(m_foundList.begin(), m_foundList.end(),
                                      [record](const DEV_INFO_S *entry) { return entry->mac == record->mac; }))) {
        delete record;
        return;
    }
    // Refused or not, the record stays the page's until clearResults; its
    // check reply merges it into the row of the same MAC.
    createDevInfoList(record);
    m_ownedRecords.push_back(record);
    m_multicastFound.append(record);
    ++m_multicastFoundCount;
    sendLoginRange(record);
}

void Widget_Device_Online::dispatchHttpResp(QString url, int res, void *requester, int index, QJsonObject reply)
{
    auto *record = static_cast<DEV_INFO_S *>(requester);
    // Only records of this search: anything else was freed or is not ours.
    if (std::find(m_ownedRecords.begin(), m_ownedRecords.end(), record) == m_ownedRecords.end()) {
        qCDebug(lcDevices) << "LAN search: reply for an unknown requester dropped, index" << index;
        return;
    }
    switch (index) {
    case 164:
        m_secureChecks.remove(record);
        recvLoginRange(url, res, record, reply);
        startChecks();
        break;
    case 167:
    case 168:
    case 175:
    case 176:
    case 177:
    case 178:
        handleRecoveryReply(index, res, record, reply);
        break;
    default:
        break;
    }
}
