#include "switch/ktremoteswitchsetting.h"

#include "comm/deviceiteminfo.h"
#include "comm/httpobj.h"
#include "core/languagetable.h"
#include "core/logmask.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "services/ktequipmenttable.h"
#include "switch/ktremoteswitchsettingattriconfig.h"
#include "switch/ktremoteswitchsettinginfo.h"
#include "switch/ktremoteswitchsettinglog.h"
#include "switch/ktremoteswitchsettinglongdistance.h"
#include "switch/ktremoteswitchsettingnetwork.h"
#include "switch/ktremoteswitchsettingpoeportconfig.h"
#include "switch/ktremoteswitchsettingsysmain.h"
#include "switch/ktremoteswitchsettinguser.h"
#include "switch/ktswitchbtn.h"
#include "switch/switchlogging.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QJsonDocument>
#include <QListWidget>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The navigation entries' types, kept in each entry's user role.
enum NavigationType { NavConfig = 1, NavNet = 2, NavPort = 3, NavLog = 4, NavUser = 5 };

const char NavigationStyle[] =
    "QListWidget{border:1px solid gray; color:black; background:#e7eff4;}"
    "QListWidget::Item{padding-top:20px; padding-bottom:4px; }"
    "QListWidget::Item:hover{background:#d5e6ef;color:black; }"
    "QListWidget::item:selected{border:0px;background:#ffffff; color:#0f4cb2; }";

// A run under test may shorten the requests' time-out (seconds, 1..20) by
// ZELVO_SWITCH_TIMEOUT_S, so that a switch that never answers counts soon.
int requestTimeoutSeconds()
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("ZELVO_SWITCH_TIMEOUT_S", &ok);
    return ok && seconds >= 1 && seconds <= ktRemoteSwitchSetting::RequestTimeout ? seconds
                                                                                  : ktRemoteSwitchSetting::RequestTimeout;
}

void notice(const QString &text, NoticeKind kind)
{
    if (Model_MsgHelper *toast = Model_MsgHelper::instance())
        toast->showMessage(text, kind);
}

void failureNotice(const QString &text)
{
    if (Model_MsgHelper *toast = Model_MsgHelper::instance())
        toast->showResultMessage(text, NoticeKind::Failure);
}

// A reply for the log: secrets masked, the downloaded log text by its size only.
QString replyForLog(const QJsonObject &obj)
{
    QJsonObject shown = obj;
    const QString downloaded = QStringLiteral("download text");
    if (shown.contains(downloaded))
        shown.insert(downloaded, QStringLiteral("[%1 characters]").arg(shown.value(downloaded).toString().size()));
    return maskSecretsInJson(QString::fromUtf8(QJsonDocument(shown).toJson(QJsonDocument::Compact)));
}

} // namespace

struct ktRemoteSwitchSetting::View
{
    QListWidget *listWidget = nullptr;
    QStackedWidget *pages = nullptr; // "stackedWidget_2"
    QStackedWidget *deviceStack = nullptr; // "stackedWidget_3"
    QStackedWidget *portStack = nullptr; // "stackedWidget"

    ktSwitchBtn *information = nullptr;
    ktSwitchBtn *management = nullptr;
    ktSwitchBtn *internet = nullptr;
    ktSwitchBtn *attribute = nullptr;
    ktSwitchBtn *longDistance = nullptr;
    ktSwitchBtn *poePort = nullptr;
    ktSwitchBtn *log = nullptr;
    ktSwitchBtn *user = nullptr;

    ktRemoteSwitchSettingInfo *infoPage = nullptr;
    ktRemoteSwitchSettingSysMain *sysMainPage = nullptr;
    ktRemoteSwitchSettingNetWork *networkPage = nullptr;
    ktRemoteSwitchSettingAttriConfig *attriPage = nullptr;
    ktRemoteSwitchSettingLongDistance *longDistancePage = nullptr;
    ktRemoteSwitchSettingPOEportConfig *poePage = nullptr;
    ktRemoteSwitchSettingLog *logPage = nullptr;
    ktRemoteSwitchSettingUser *userPage = nullptr;

    // The last user write carried a new password (not only permissions).
    bool passwordSent = false;
};

ktRemoteSwitchSetting::ktRemoteSwitchSetting(DeviceIteminfo *device, QWidget *parent)
    : Widget_DialogBase(parent)
    , m_view(new View)
    , m_device(device)
{
    setObjectName(QStringLiteral("Mydialogwidget"));
    buildView();
    m_view->sysMainPage->setPassword(device != nullptr ? device->Password : QString());

    m_view->listWidget->setStyleSheet(QString::fromLatin1(NavigationStyle));
    m_view->listWidget->setIconSize(QSize(40, 40));
    m_view->listWidget->setFocusPolicy(Qt::NoFocus);
    addNavigationItem(QStringLiteral("Switch/remoteConfig"), QStringLiteral("Config"), NavConfig);
    addNavigationItem(QStringLiteral("Switch/remoteNet"), QStringLiteral("Net"), NavNet);
    addNavigationItem(QStringLiteral("Switch/remotePort"), QStringLiteral("Port"), NavPort);
    addNavigationItem(QStringLiteral("Switch/remoteLog"), QStringLiteral("Log"), NavLog);
    addNavigationItem(QStringLiteral("Switch/remoteUser"), QStringLiteral("User"), NavUser);

    const std::pair<ktSwitchBtn *, const char *> captions[] = {
        {m_view->information, "Information"}, {m_view->management, "Management"},
        {m_view->internet, "Internet"},       {m_view->attribute, "Attribute"},
        {m_view->longDistance, "Long Distance"}, {m_view->poePort, "POE port"},
        {m_view->log, "Log"},                 {m_view->user, "User"}};
    for (const auto &caption : captions) {
        caption.first->setBtnName(QString::fromLatin1(caption.second));
        caption.first->setTextColorMode(true);
    }
    m_view->information->setSelectStatus(true, true);
    m_view->management->setSelectStatus(false, true);

    connectPages();
    requestSettings(1);
}

ktRemoteSwitchSetting::~ktRemoteSwitchSetting()
{
    delete m_view;
}

ktRemoteSwitchSettingInfo *ktRemoteSwitchSetting::informationPage() const { return m_view->infoPage; }
ktRemoteSwitchSettingSysMain *ktRemoteSwitchSetting::maintenancePage() const { return m_view->sysMainPage; }
ktRemoteSwitchSettingNetWork *ktRemoteSwitchSetting::networkPage() const { return m_view->networkPage; }
ktRemoteSwitchSettingAttriConfig *ktRemoteSwitchSetting::attributePage() const { return m_view->attriPage; }
ktRemoteSwitchSettingLongDistance *ktRemoteSwitchSetting::longDistancePage() const
{
    return m_view->longDistancePage;
}
ktRemoteSwitchSettingPOEportConfig *ktRemoteSwitchSetting::poePage() const { return m_view->poePage; }
ktRemoteSwitchSettingLog *ktRemoteSwitchSetting::logPage() const { return m_view->logPage; }
ktRemoteSwitchSettingUser *ktRemoteSwitchSetting::userPage() const { return m_view->userPage; }

QString ktRemoteSwitchSetting::requestPath(int index)
{
    switch (index) {
    case UserGet: return QStringLiteral("/API/switch/SystemConfig/User/Get");
    case UserSet: return QStringLiteral("/API/switch/SystemConfig/User/Set");
    case GeneralGet: return QStringLiteral("/API/switch/SystemConfig/General/Get");
    case GeneralSet: return QStringLiteral("/API/switch/SystemConfig/General/Set");
    case PortInfoGet: return QStringLiteral("/API/switch/portConfig/info/Get");
    case PortInfoSet: return QStringLiteral("/API/switch/portConfig/info/Set");
    case ResetSet: return QStringLiteral("/API/switch/Maintenance/Reset/Set");
    case RebootSet: return QStringLiteral("/API/switch/Maintenance/DeviceReboot/Set");
    case UpgradeToken: return QStringLiteral("/API/switch/Maintenance/SystemUpgrade/Token");
    case UpgradeUpload: return QStringLiteral("/API/switch/Maintenance/SystemUpgrade/Upgrade");
    case LogSearch: return QStringLiteral("/API/switch/Maintenance/Log/Search");
    case NetBaseGet: return QStringLiteral("/API/switch/NetworkConfig/NetBase/Get");
    case NetBaseSet: return QStringLiteral("/API/switch/NetworkConfig/NetBase/Set");
    case LogToken: return QStringLiteral("/API/switch/Maintenance/Log/Token");
    case LogDownload: return QStringLiteral("/API/switch/Maintenance/Log/Download");
    default: return QString();
    }
}

// ---- view ----

namespace {

ktSwitchBtn *tabButton(QWidget *parent, QHBoxLayout *row, const char *name)
{
    auto *button = new ktSwitchBtn(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumSize(75, 25);
    row->addWidget(button);
    return button;
}

// A page of the page stack: its row of tab buttons above its content.
QWidget *stackPage(QStackedWidget *stack, const char *name, QHBoxLayout **row, QVBoxLayout **column)
{
    auto *page = new QWidget(stack);
    page->setObjectName(QString::fromLatin1(name));
    *column = new QVBoxLayout(page);
    (*column)->setContentsMargins(0, 0, 0, 0);
    *row = new QHBoxLayout();
    (*row)->setSpacing(0);
    (*column)->addLayout(*row);
    stack->addWidget(page);
    return page;
}

template<typename Page>
Page *named(Page *page, const char *name)
{
    page->setObjectName(QString::fromLatin1(name));
    return page;
}

} // namespace

void ktRemoteSwitchSetting::buildView()
{
    View &v = *m_view;
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    v.listWidget = new QListWidget(this);
    v.listWidget->setObjectName(QStringLiteral("listWidget"));
    v.listWidget->setFixedWidth(260);
    v.pages = new QStackedWidget(this);
    v.pages->setObjectName(QStringLiteral("stackedWidget_2"));
    grid->addWidget(v.listWidget, 0, 0);
    grid->addWidget(v.pages, 0, 1);

    QHBoxLayout *row = nullptr;
    QVBoxLayout *column = nullptr;

    // 0: information and maintenance.
    QWidget *page = stackPage(v.pages, "m_Device", &row, &column);
    v.information = tabButton(page, row, "m_pWidInformation");
    v.management = tabButton(page, row, "m_pWidSystem");
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    v.deviceStack = named(new QStackedWidget(page), "stackedWidget_3");
    v.infoPage = named(new ktRemoteSwitchSettingInfo(v.deviceStack), "m_Information");
    v.sysMainPage = named(new ktRemoteSwitchSettingSysMain(v.deviceStack), "m_System");
    v.deviceStack->addWidget(v.infoPage);
    v.deviceStack->addWidget(v.sysMainPage);
    column->addWidget(v.deviceStack);

    // 1: network.
    page = stackPage(v.pages, "m_Internet", &row, &column);
    v.internet = tabButton(page, row, "m_pWidInternet");
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    v.networkPage = named(new ktRemoteSwitchSettingNetWork(page), "m_General");
    column->addWidget(v.networkPage);

    // 2: port attributes, long distance, PoE.
    page = stackPage(v.pages, "m_POEport", &row, &column);
    v.attribute = tabButton(page, row, "m_pWidAttribute");
    v.longDistance = tabButton(page, row, "m_pWidLongDistance");
    v.poePort = tabButton(page, row, "m_pWidPOEport");
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    v.portStack = named(new QStackedWidget(page), "stackedWidget");
    v.attriPage = named(new ktRemoteSwitchSettingAttriConfig(v.portStack), "m_Attribute");
    v.longDistancePage = named(new ktRemoteSwitchSettingLongDistance(v.portStack), "m_LongDistance");
    v.poePage = named(new ktRemoteSwitchSettingPOEportConfig(v.portStack), "m_POEportA");
    v.portStack->addWidget(v.attriPage);
    v.portStack->addWidget(v.longDistancePage);
    v.portStack->addWidget(v.poePage);
    column->addWidget(v.portStack);

    // 3: log.
    page = stackPage(v.pages, "m_Log", &row, &column);
    v.log = tabButton(page, row, "m_pWidLog_2");
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    v.logPage = named(new ktRemoteSwitchSettingLog(page), "m_LogA");
    column->addWidget(v.logPage);

    // 4: user.
    page = stackPage(v.pages, "m_User", &row, &column);
    v.user = tabButton(page, row, "m_pWidUser_2");
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    v.userPage = named(new ktRemoteSwitchSettingUser(page), "m_UserA");
    column->addWidget(v.userPage);

    v.portStack->setCurrentIndex(0);
    v.deviceStack->setCurrentIndex(0);
    v.pages->setCurrentIndex(0);
    setMinimumSize(960, 750);
    resize(960, 750);
}

void ktRemoteSwitchSetting::addNavigationItem(const QString &iconName, const QString &caption, int type)
{
    auto *item = new QListWidgetItem(QIcon(skinImagePath(iconName, true, QStringLiteral("png"))), caption);
    item->setSizeHint(QSize(250, 66));
    item->setData(Qt::UserRole, type);
    m_view->listWidget->addItem(item);
    if (type == NavConfig)
        m_view->listWidget->setCurrentItem(item);
}

void ktRemoteSwitchSetting::connectPages()
{
    View &v = *m_view;
    connect(v.infoPage, &ktRemoteSwitchSettingInfo::SaveDevInfoSig, this, &ktRemoteSwitchSetting::SaveDevInfoRes);
    connect(v.infoPage, &ktRemoteSwitchSettingInfo::refreshDeviceInfo, this, [this] { requestSettings(1); });
    connect(v.networkPage, &ktRemoteSwitchSettingNetWork::SaveNetworkInfo, this,
            &ktRemoteSwitchSetting::SaveNetWorkInfoRes);
    connect(v.networkPage, &ktRemoteSwitchSettingNetWork::refreshNetwork, this, [this] { requestSettings(5); });
    connect(v.attriPage, &ktRemoteSwitchSettingAttriConfig::SaveAttriConfigInfo, this,
            &ktRemoteSwitchSetting::SavePortInfoRes);
    connect(v.attriPage, &ktRemoteSwitchSettingAttriConfig::refreshAttriConfig, this, [this] { requestSettings(6); });
    connect(v.longDistancePage, &ktRemoteSwitchSettingLongDistance::SaveLongDisInfo, this,
            &ktRemoteSwitchSetting::SavePortInfoRes);
    connect(v.longDistancePage, &ktRemoteSwitchSettingLongDistance::refreshLongDistance, this,
            [this] { requestSettings(7); });
    connect(v.poePage, &ktRemoteSwitchSettingPOEportConfig::SavePOEportInfo, this,
            &ktRemoteSwitchSetting::SavePortInfoRes);
    connect(v.poePage, &ktRemoteSwitchSettingPOEportConfig::refreshPOEPort, this, [this] { requestSettings(8); });
    connect(v.userPage, &ktRemoteSwitchSettingUser::changeCurPassword, this,
            &ktRemoteSwitchSetting::sendChangePassword);
    connect(v.userPage, &ktRemoteSwitchSettingUser::refreshUser, this, [this] { requestSettings(2); });
    connect(v.sysMainPage, &ktRemoteSwitchSettingSysMain::restoreSig, this, &ktRemoteSwitchSetting::restoreSlot);
    connect(v.sysMainPage, &ktRemoteSwitchSettingSysMain::rebootSig, this, &ktRemoteSwitchSetting::rebootSlot);
    connect(v.sysMainPage, &ktRemoteSwitchSettingSysMain::DownLoadLogSig, this,
            &ktRemoteSwitchSetting::DownLoadLogSlot);
    connect(v.sysMainPage, &ktRemoteSwitchSettingSysMain::upgradeSig, this, &ktRemoteSwitchSetting::upgradeSlot);
    connect(v.sysMainPage, &ktRemoteSwitchSettingSysMain::disablebtn, this, &ktRemoteSwitchSetting::setVisitTree);
    connect(v.sysMainPage, &ktRemoteSwitchSettingSysMain::loginDevice, this, &ktRemoteSwitchSetting::loginCurDevice);
    connect(v.sysMainPage, &ktRemoteSwitchSettingSysMain::switchProbe, this, &ktRemoteSwitchSetting::probeSwitch);
    connect(v.logPage, &ktRemoteSwitchSettingLog::SearchSwitchLogReq, this,
            &ktRemoteSwitchSetting::SearchSwitchLogRes);
    if (m_device != nullptr)
        connect(m_device, &DeviceIteminfo::sendSwitchRemoteSetting, this, &ktRemoteSwitchSetting::AnalyseSwitchInfo);
    connect(v.listWidget, &QListWidget::itemPressed, this, &ktRemoteSwitchSetting::CurItemWidget);
    for (ktSwitchBtn *button : {v.information, v.management, v.internet, v.attribute, v.longDistance, v.poePort,
                                v.log, v.user})
        connect(button, &ktSwitchBtn::btnClicked, this, [this, button] { onTabClicked(button); });
}

// ---- navigation ----

void ktRemoteSwitchSetting::CurItemWidget(QListWidgetItem *item)
{
    if (item == nullptr)
        return;
    View &v = *m_view;
    switch (item->data(Qt::UserRole).toInt()) {
    case NavConfig:
        v.pages->setCurrentIndex(0);
        requestSettings(1);
        break;
    case NavNet:
        v.pages->setCurrentIndex(1);
        v.internet->setSelectStatus(true, false);
        requestSettings(5);
        break;
    case NavPort:
        v.pages->setCurrentIndex(2);
        if (!v.attribute->isSelected() && !v.longDistance->isSelected() && !v.poePort->isSelected())
            v.attribute->setSelectStatus(true, false);
        requestSettings(v.attribute->isSelected() ? 6 : v.longDistance->isSelected() ? 7 : 8);
        break;
    case NavLog:
        v.pages->setCurrentIndex(3);
        v.log->setSelectStatus(true, false);
        break;
    case NavUser:
        v.pages->setCurrentIndex(4);
        v.user->setSelectStatus(true, false);
        requestSettings(2);
        break;
    default:
        break;
    }
}

void ktRemoteSwitchSetting::selectPortTab(ktSwitchBtn *selected)
{
    for (ktSwitchBtn *button : {m_view->attribute, m_view->longDistance, m_view->poePort})
        button->setSelectStatus(button == selected, false);
}

void ktRemoteSwitchSetting::onTabClicked(ktSwitchBtn *button)
{
    View &v = *m_view;
    if (button == v.information) {
        v.deviceStack->setCurrentIndex(0);
        v.information->setSelectStatus(true, false);
        v.management->setSelectStatus(false, false);
        requestSettings(1);
    } else if (button == v.management) {
        v.deviceStack->setCurrentIndex(1);
        v.management->setSelectStatus(true, false);
        v.information->setSelectStatus(false, false);
    } else if (button == v.internet) {
        v.pages->setCurrentIndex(1);
        requestSettings(5);
    } else if (button == v.attribute) {
        v.portStack->setCurrentIndex(0);
        selectPortTab(button);
        requestSettings(6);
    } else if (button == v.longDistance) {
        v.portStack->setCurrentIndex(1);
        selectPortTab(button);
        requestSettings(7);
    } else if (button == v.poePort) {
        v.portStack->setCurrentIndex(2);
        selectPortTab(button);
        requestSettings(8);
    } else if (button == v.log) {
        v.pages->setCurrentIndex(3);
    } else if (button == v.user) {
        v.pages->setCurrentIndex(4);
        requestSettings(2);
    }
}

void ktRemoteSwitchSetting::setVisitTree(bool b)
{
    m_view->information->setDisabled(b);
    m_view->management->setDisabled(b);
}

// ---- requests ----

bool ktRemoteSwitchSetting::canSend() const
{
    return m_device != nullptr && m_device->m_httpObj != nullptr;
}

void ktRemoteSwitchSetting::post(int index, const QJsonObject &body)
{
    if (!canSend())
        return;
    qCDebug(lcSwitch) << "switch request" << index << requestPath(index);
    m_device->m_httpObj->postJson(requestPath(index), body, index, requestTimeoutSeconds(), -1);
}

void ktRemoteSwitchSetting::requestSettings(int kind)
{
    switch (kind) {
    case 1:
        post(GeneralGet, QJsonObject());
        post(PortInfoGet, QJsonObject());
        break;
    case 2:
        post(UserGet, QJsonObject());
        break;
    case 5:
        post(NetBaseGet, QJsonObject());
        break;
    case 6:
    case 7:
    case 8:
        post(PortInfoGet, QJsonObject());
        break;
    default:
        break;
    }
}

void ktRemoteSwitchSetting::SaveDevInfoRes()
{
    post(GeneralSet, m_view->infoPage->deviceInfoBody());
}

void ktRemoteSwitchSetting::SaveNetWorkInfoRes(QJsonObject obj)
{
    post(NetBaseSet, obj);
}

void ktRemoteSwitchSetting::SavePortInfoRes()
{
    QObject *page = sender();
    if (page == m_view->attriPage)
        post(PortInfoSet, m_view->attriPage->portConfigBody());
    else if (auto *onOff = qobject_cast<ktPortSwitchPage *>(page))
        post(PortInfoSet, onOff->portConfigBody());
}

void ktRemoteSwitchSetting::SearchSwitchLogRes()
{
    post(LogSearch, m_view->logPage->searchBody());
}

void ktRemoteSwitchSetting::sendChangePassword(QJsonObject obj)
{
    m_view->passwordSent = obj.value(QStringLiteral("data")).toObject().contains(QStringLiteral("user_info"));
    post(UserSet, obj);
}

void ktRemoteSwitchSetting::restoreSlot(QJsonObject obj)
{
    post(ResetSet, obj);
}

void ktRemoteSwitchSetting::rebootSlot()
{
    if (!canSend())
        return;
    post(RebootSet, QJsonObject{{QStringLiteral("data"),
                                 QJsonObject{{QStringLiteral("secondary_authentication"), m_device->Password}}}});
}

void ktRemoteSwitchSetting::probeSwitch()
{
    if (!canSend())
        return;
    // The general read is the lightest; a restarting switch refuses the
    // connection at once or lets it time out well before the next probe.
    m_device->m_httpObj->postJson(requestPath(GeneralGet), QJsonObject(), GeneralGet, ProbeTimeout, -1);
}

void ktRemoteSwitchSetting::upgradeSlot(QJsonObject obj)
{
    post(UpgradeToken, obj);
}

void ktRemoteSwitchSetting::DownLoadLogSlot()
{
    post(LogToken, QJsonObject());
}

void ktRemoteSwitchSetting::AnalyseSwitchUpgrade(QJsonObject obj)
{
    if (!canSend())
        return;
    const QString token =
        obj.value(QStringLiteral("data")).toObject().value(QStringLiteral("upgrade_token")).toString();
    qCDebug(lcSwitch) << "switch upgrade upload, token" << (token.isEmpty() ? "absent" : "present");
    m_device->m_httpObj->uploadFile(requestPath(UpgradeUpload), m_view->sysMainPage->fileData(), token,
                                    UpgradeUpload, UploadTimeout);
}

void ktRemoteSwitchSetting::GetBoardEndLog(QJsonObject obj)
{
    qCDebug(lcSwitch).noquote() << "switch log token reply" << replyForLog(obj);
    const QString token = obj.value(QStringLiteral("x-download-token")).toString();
    if (token.isEmpty() || !canSend())
        return;
    m_device->m_httpObj->postData(requestPath(LogDownload),
                                  QStringLiteral("x-download-token:%1").arg(token).toLocal8Bit(), LogDownload,
                                  requestTimeoutSeconds());
}

// ---- replies ----

void ktRemoteSwitchSetting::AnalyseSwitchInfo(int index, QJsonObject obj, int res)
{
    const QString statusKey = QStringLiteral("htt_status");
    const int status = obj.contains(statusKey) ? obj.value(statusKey).toInt() : 0;
    qCDebug(lcSwitch).noquote() << "switch reply" << index << replyForLog(obj) << "res" << res << "status" << status;
    // While the maintenance page counts a restart down, any HTTP answer to a
    // read means the switch is up again; none means it is still away.
    if (index == GeneralGet && m_view->sysMainPage->countingDown())
        m_view->sysMainPage->switchProbed(status > 0);
    if (status == 200)
        dispatchReply(index, obj);
    else
        reportRefusal(index, obj);
}

void ktRemoteSwitchSetting::dispatchReply(int index, const QJsonObject &obj)
{
    View &v = *m_view;
    switch (index) {
    case UserGet:
        v.userPage->setUserInfo(obj);
        break;
    case UserSet:
        passwordChanged();
        break;
    case GeneralGet:
        v.infoPage->setDeviceBasInfo(obj);
        break;
    case GeneralSet:
        notice(LanguageTable::text(18), NoticeKind::Success);
        break;
    case PortInfoGet:
        v.infoPage->setPortInfo(obj);
        v.attriPage->setPortInfo(obj);
        v.longDistancePage->setPortInfo(obj);
        v.poePage->setPortInfo(obj);
        break;
    case PortInfoSet:
        notice(LanguageTable::text(1993), NoticeKind::Success);
        break;
    case ResetSet:
        notice(LanguageTable::text(1994), NoticeKind::Success);
        break;
    case UpgradeToken:
        AnalyseSwitchUpgrade(obj);
        break;
    case UpgradeUpload:
        v.sysMainPage->upgradeSucceeded();
        break;
    case LogSearch:
        v.logPage->AnalysisSwitchLog(obj);
        break;
    case NetBaseGet:
        v.networkPage->setNetworkInfo(obj);
        break;
    case NetBaseSet:
        networkChanged();
        break;
    case LogToken:
        GetBoardEndLog(obj);
        break;
    case LogDownload:
        saveDownloadedLog(obj);
        break;
    default:
        break;
    }
}

void ktRemoteSwitchSetting::reportRefusal(int index, const QJsonObject &obj)
{
    const QString code = obj.value(QStringLiteral("error_code")).toString();
    // The upgrade locked the page: a refused or unanswered step unlocks it.
    if (index == UpgradeToken || index == UpgradeUpload)
        m_view->sysMainPage->upgradeFailed();

    if (code == QLatin1String("no_permission")) {
        notice(LanguageTable::text(1999), NoticeKind::Failure);
    } else if (code == QLatin1String("file_too_large") && index == UpgradeToken) {
        notice(LanguageTable::text(2211), NoticeKind::Failure);
    } else if (code == QLatin1String("farswitch_is_open")) {
        notice(LanguageTable::text(1995),
               NoticeKind::Failure);
    } else if (code == QLatin1String("param_changed") && index == ResetSet) {
        notice(LanguageTable::text(1994), NoticeKind::Success);
    } else if (index == NetBaseSet && code == QLatin1String("network_changed")) {
        notice(LanguageTable::text(1996),
               NoticeKind::Failure);
    } else {
        // A write that timed out or was refused for a reason the switch does
        // not name must not pass for a success the operator never saw.
        switch (index) {
        case UserSet:
        case GeneralSet:
        case PortInfoSet:
        case NetBaseSet:
            failureNotice(LanguageTable::text(17));
            break;
        case ResetSet:
            failureNotice(LanguageTable::text(1997));
            break;
        case UpgradeToken:
        case UpgradeUpload:
            failureNotice(LanguageTable::text(1818));
            break;
        default:
            break;
        }
    }
}

void ktRemoteSwitchSetting::passwordChanged()
{
    notice(LanguageTable::text(18), NoticeKind::Success);
    if (m_device == nullptr)
        return;
    const QString password = m_view->userPage->passwordText();
    // Only a write that carried a new password changed it on the switch.
    if (m_view->passwordSent && password != m_device->Password) {
        m_device->Password = password;
        m_view->sysMainPage->setPassword(password);
        loginCurDevice();
    }
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel()) {
        if (ktGroupData *node = tree->findGroup(static_cast<qulonglong>(m_device->GroupID))) {
            node->setName(m_device->Name);
            node->m_groupName = m_device->Name;
            node->m_deviceName = m_device->Name;
            tree->saveGroupRecord(node);
        }
    }
    storeDevice();
}

void ktRemoteSwitchSetting::networkChanged()
{
    notice(LanguageTable::text(18), NoticeKind::Success);
    if (m_device == nullptr)
        return;
    const QString address = m_view->networkPage->lastSentAddress().value(QStringLiteral("ip_address")).toString();
    if (!address.isEmpty())
        m_device->Address = address;
    loginCurDevice();
    storeDevice();
}

void ktRemoteSwitchSetting::storeDevice()
{
    if (m_device != nullptr && KTEquipmentTable().updateDevice(m_device) == 0)
        qCWarning(lcSwitch) << "switch configuration: the device row was not written";
}

void ktRemoteSwitchSetting::saveDownloadedLog(const QJsonObject &obj)
{
    const QString path = m_view->sysMainPage->chooseLogFile();
    if (path.isEmpty())
        return;
    QFile file(path);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    if (written) {
        const QByteArray text = obj.value(QStringLiteral("download text")).toString().toUtf8();
        written = file.write(text) == text.size() && file.flush();
        file.close();
    }
    if (!written) {
        qCWarning(lcSwitch) << "switch log not written:" << file.errorString();
        failureNotice(LanguageTable::text(1998));
        return;
    }
    if (Model_MsgHelper *toast = Model_MsgHelper::instance())
        toast->showTypedMessage(path, NoticeContent::ExportFile, NoticeKind::Success);
}

// ---- login ----

void ktRemoteSwitchSetting::loginCurDevice()
{
    if (m_device == nullptr)
        return;
    qCDebug(lcSwitch) << "switch configuration: logging the switch in again";
    connect(m_device, &DeviceIteminfo::loginSuccess, this, &ktRemoteSwitchSetting::loginStatusSuccess,
            Qt::UniqueConnection);
    m_device->logout(false);
    m_device->login(1, 1, QString());
}

void ktRemoteSwitchSetting::loginStatusSuccess()
{
    m_view->sysMainPage->setRestartText(QString());
}
