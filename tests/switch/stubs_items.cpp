// Stands in for the switch details page while the item tests are built
// without it: records how a node opens it and ends the run at once.
#include "switch/ktdevicedetails.h"

#include <QTimer>

struct DevicedetailsRun
{
    int opened = 0;
    int asked = 0;
    QObject *device = nullptr;
    int standalone = -1;
    bool hadParent = false;
    QString title;
    bool applicationModal = false;
};

DevicedetailsRun devicedetailsRun;

ktDevicedetails::ktDevicedetails(int standalone, QWidget *parent)
    : Widget_DialogBase(parent)
    , m_Standalone(standalone != 0)
{
    ++devicedetailsRun.opened;
    devicedetailsRun.standalone = standalone;
    devicedetailsRun.hadParent = parent != nullptr;
    QTimer::singleShot(0, this, [this] {
        devicedetailsRun.title = window()->windowTitle();
        devicedetailsRun.applicationModal = window()->windowModality() == Qt::ApplicationModal && window()->isVisible();
        emit doneRequest(ResultCancelled, nullptr);
    });
}

ktDevicedetails::~ktDevicedetails() = default;

void ktDevicedetails::getDevice(QObject *device)
{
    devicedetailsRun.device = device;
}

void ktDevicedetails::getDevicedetails()
{
    ++devicedetailsRun.asked;
}

void ktDevicedetails::AnalyseStatusInfo(int, QJsonObject, int)
{
}
