#include "ai/occupancy/ktselectdevicelabel.h"

#include "comm/deviceiteminfo.h"
#include "core/model_servicelocator.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "services/ktequipmentmodel.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/ktpopmenuwidget.h"

#include <QAction>
#include <QMouseEvent>
#include <QSettings>
#include <QVariant>

namespace SelectDeviceLabel {

// The id saved under "deviceid/sceneAttendance"; all bits set when none.
constexpr quint64 noDevice = ~quint64(0);

quint64 savedDeviceId()
{
    const ConfigItem &item = LocalConfig::instance()->sceneAttendanceDevice;
    QSettings *settings = getUserSettings();
    const QVariant fallback = item.defaultValue;
    const QVariant value = settings != nullptr ? settings->value(item.key, fallback) : fallback;
    bool ok = false;
    const quint64 id = value.toULongLong(&ok);
    return ok ? id : 0;
}

} // namespace SelectDeviceLabel

ktSelectDeviceLabel::ktSelectDeviceLabel(QWidget *parent)
    : QLabel(parent)
{
    menu = new ktPopMenuWidget(this);
    const bool white = Brands::orangeStyle();
    menu->setStyleSheet(white ? QStringLiteral("background-color:#FFFFFF;font-size: 20px;")
                              : QStringLiteral("background-color:#2b3741;font-size: 20px;"));
    if (KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel())
        connect(devices, &KTEquipmentModel::devConnectStatusChange, this, &ktSelectDeviceLabel::updataDevLogin);
    if (ktTreeModel *tree = Model_ServiceLocator::getTreeModel())
        connect(tree, &ktTreeModel::UpdataConfig, this, &ktSelectDeviceLabel::updataDevLogin);
    fillMenu();
}

ktSelectDeviceLabel::~ktSelectDeviceLabel()
{
    clearMenu();
}

bool ktSelectDeviceLabel::isListed(const DeviceIteminfo *device)
{
    return device != nullptr && device->SupportFaceOP && !device->faceGroups.isEmpty() && device->isOnline();
}

void ktSelectDeviceLabel::fillMenu()
{
    KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel();
    if (devices == nullptr)
        return;
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    for (DeviceIteminfo *device : devices->devices()) {
        if (!isListed(device))
            continue;
        // Parentless: the label deletes the actions itself when it rebuilds.
        auto *action = new QAction(device->Name, nullptr);
        action->setData(QVariant::fromValue<qulonglong>(device->ID));
        if (ktGroupData *node = tree != nullptr ? tree->findGroup(qulonglong(device->GroupID)) : nullptr)
            action->setIcon(node->icon(361));
        connect(action, &QAction::triggered, this, &ktSelectDeviceLabel::actionTriggered);
        menu->addAction(action);
    }
}

void ktSelectDeviceLabel::clearMenu()
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        menu->removeAction(action);
        delete action;
    }
    menu->clear();
}

void ktSelectDeviceLabel::updataDevLogin()
{
    clearMenu();
    fillMenu();
    selectSavedDevice();
    emit setCurDevStatus();
}

void ktSelectDeviceLabel::selectSavedDevice()
{
    const quint64 id = SelectDeviceLabel::savedDeviceId();
    KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel();
    if (id != SelectDeviceLabel::noDevice && devices != nullptr) {
        if (DeviceIteminfo *device = devices->findDeviceById(id)) {
            currentDevice = device->ID;
            hasCurrent = true;
            emit setCurDevice(device);
            return;
        }
    }
    const QList<QAction *> actions = menu->actions();
    if (!actions.isEmpty()) {
        emit actions.first()->triggered(false);
        return;
    }
    emit setCurDevice(nullptr);
}

DeviceIteminfo *ktSelectDeviceLabel::deviceOf(const QAction *action) const
{
    KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel();
    if (action == nullptr || devices == nullptr)
        return nullptr;
    bool ok = false;
    const qulonglong id = action->data().toULongLong(&ok);
    return ok ? devices->findDeviceById(id) : nullptr;
}

void ktSelectDeviceLabel::actionTriggered()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (action == nullptr)
        return;
    // The action names its device by id, not by its text: two devices of one
    // name are two choices, and a renamed device is still the one chosen.
    DeviceIteminfo *device = deviceOf(action);
    if (device == nullptr)
        return;
    currentDevice = device->ID;
    hasCurrent = true;
    emit setCurDevice(device);
}

DeviceIteminfo *ktSelectDeviceLabel::currentDev() const
{
    KTEquipmentModel *devices = Model_ServiceLocator::getEquipmentModel();
    return hasCurrent && devices != nullptr ? devices->findDeviceById(currentDevice) : nullptr;
}

void ktSelectDeviceLabel::mousePressEvent(QMouseEvent *event)
{
    Q_UNUSED(event)
    menu->move(mapToGlobal(pos()) + QPoint(width(), 0));
    menu->show();
}

void ktSelectDeviceLabel::enterEvent(QEvent *event)
{
    setCursor(Qt::PointingHandCursor);
    QLabel::enterEvent(event);
}

void ktSelectDeviceLabel::leaveEvent(QEvent *event)
{
    setCursor(Qt::ArrowCursor);
    QLabel::leaveEvent(event);
}
