#include "devices/devicelisttransfer.h"

#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/noticekind.h"
#include "devices/devicelistexport.h"
#include "devices/devicelistfile.h"
#include "devices/devicelistimport.h"
#include "model/ktgroupdata.h"
#include "model/kttreemodel.h"
#include "services/deviceslogging.h"
#include "services/ktequipmentmodel.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/ktfiledialog.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/tables/ktitemdelegate.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDomDocument>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QStandardPaths>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace DeviceListTransferSteps {

// Reading runs in turns of the event loop of about this length, so the window
// keeps answering while a large list comes in.
constexpr qint64 ReadTurnNs = 15 * 1000 * 1000;

} // namespace DeviceListTransferSteps

DeviceListTransfer::DeviceListTransfer(QWidget *page, KTEquipmentModel *devices, NewDeviceStore store)
    : m_page(page)
    , m_devices(devices)
    , m_store(std::move(store))
{
}

DeviceListTransfer::~DeviceListTransfer()
{
    m_stopReading->store(true);
}

QString DeviceListTransfer::chooseFile(bool save)
{
    if (m_chooseFile)
        return m_chooseFile(save);
    if (save) {
        QFileDialog dialog(m_page);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // The page's own text, as it always was.
        dialog.setNameFilter(QCoreApplication::translate("widget_device_table", "xml(*.xml)"));
        dialog.setViewMode(QFileDialog::Detail);
        dialog.setItemDelegate(new KtItemDelegate(&dialog));
        dialog.setDirectory(exportFolder());
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    }
    KTFileDialog dialog;
    dialog.nameFilter = QStringLiteral("*.xml");
    dialog.fileMode = QFileDialog::ExistingFile;
    dialog.exec();
    return dialog.selectedFile;
}

QString DeviceListTransfer::exportFolder() const
{
    if (!m_lastExportFolder.isEmpty() && QFileInfo(m_lastExportFolder).isDir())
        return m_lastExportFolder;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void DeviceListTransfer::exportList()
{
    const QString chosen = chooseFile(true);
    if (chosen.isEmpty())
        return;
    const QString path = DeviceListFile::exportPath(chosen);
    m_lastExportFolder = QFileInfo(path).absolutePath();
    DeviceListExport list;
    list.addDevices(m_devices != nullptr ? m_devices->deviceList() : QList<DeviceIteminfo *>());
    appendGroupsAndChannels(list.document(), list.root());
    // The file holds every device's credentials, under a key every
    // installation knows: nobody but its owner may read it.
    if (!DeviceListFile::writeOwnerOnly(path, list.text())) {
        qWarning() << "widget_device_table: the device list was not written";
        return;
    }
    if (Model_MsgHelper *toast = Model_MsgHelper::instance())
        toast->showTypedMessage(path, NoticeContent::ExportFile, NoticeKind::Success);
}

void DeviceListTransfer::appendGroupsAndChannels(QDomDocument &document, QDomElement root)
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (tree == nullptr)
        return;
    DeviceListExport::appendGroupsAndChannels(document, root, tree->allGroups(), tree->channelMap(),
                                              [tree](qulonglong id) { return tree->findGroup(id); });
}

void DeviceListTransfer::importList()
{
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    if (isReading() || (tree != nullptr && tree->isImporting()))
        return;
    const QString path = chooseFile(false);
    if (path.isEmpty())
        return;
    // The file is read on a worker, within the bounds of its format; the
    // window goes on meanwhile. The watcher goes with this object, so no
    // result reaches a page that has gone.
    m_parsing = true;
    auto *watcher = new QFutureWatcher<DeviceListReader::Result>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        m_parsing = false;
        const DeviceListReader::Result read = watcher->result();
        watcher->deleteLater();
        fileRead(read);
    });
    const std::shared_ptr<std::atomic<bool>> stop = m_stopReading;
    watcher->setFuture(QtConcurrent::run([path, stop] { return DeviceListReader::readFile(path, stop.get()); }));
}

void DeviceListTransfer::fileRead(const DeviceListReader::Result &read)
{
    if (read.refusal == XmlRefusal::None) {
        readList(read.elements);
        return;
    }
    // What was refused is named by kind and size, never by its content.
    qWarning() << "widget_device_table: the device list file was refused:"
               << BoundedXmlReader::refusalName(read.refusal);
    if (Model_MsgHelper *toast = Model_MsgHelper::instance())
        toast->showMessage(LanguageTable::text(BoundedXmlReader::refusalTextId(read.refusal)), NoticeKind::Failure);
}

void DeviceListTransfer::readList(const QVector<DeviceListReader::Element> &elements)
{
    if (elements.isEmpty())
        return;
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    // One import at a time, and none while new devices are being stored:
    // both hand their working set to a database task.
    if (m_read != nullptr || (tree != nullptr && tree->isImporting()) || (m_store.running && m_store.running())) {
        qWarning() << "widget_device_table: an import or a store is still running; the list is not read";
        return;
    }
    QList<DeviceListImport::KnownDevice> configured;
    if (m_devices != nullptr) {
        for (const DeviceIteminfo *device : m_devices->deviceList())
            configured.append({device->Name, device->Address, int(device->Port), device->P2PID});
    }
    QSet<QString> groupNames;
    if (tree != nullptr) {
        for (const ktGroupData *group : tree->allGroups())
            groupNames.insert(group->name());
    }
    m_read = std::make_unique<DeviceListImport>(elements, configured, groupNames,
                                                Brands::customer003());
    readSlice();
}

void DeviceListTransfer::readSlice()
{
    if (m_read == nullptr)
        return;
    switch (m_read->read(DeviceListTransferSteps::ReadTurnNs)) {
    case DeviceListImport::Progress::Reading:
        QTimer::singleShot(0, this, &DeviceListTransfer::readSlice);
        break;
    case DeviceListImport::Progress::Stopped:
        m_read.reset();
        break;
    case DeviceListImport::Progress::Read:
        finishRead();
        break;
    }
}

void DeviceListTransfer::resolveDroppedGroups()
{
    if (m_read != nullptr)
        m_read->resolveDroppedGroups();
}

void DeviceListTransfer::finishRead()
{
    const std::unique_ptr<DeviceListImport> read = std::move(m_read);
    const QList<DeviceIteminfo *> legacyDevices = read->takeLegacyDevices();
    qCDebug(lcDevices) << "import dev:" << read->devices().size() << "import group:" << read->groups().size()
                       << "import chs:" << read->channels().size();

    if (!legacyDevices.isEmpty()) {
        // A store that began while the file was read owns the pending list.
        if (m_store.store && !(m_store.running && m_store.running())) {
            m_store.store(legacyDevices);
        } else {
            qWarning() << "widget_device_table: devices of the legacy list not added while others are stored";
            qDeleteAll(legacyDevices);
        }
    }
    const int legacyAdded = legacyDevices.size();
    const int skipped = read->skippedDevices();
    ktTreeModel *tree = Model_ServiceLocator::getTreeModel();
    // What is not handed over goes with the reader.
    if (read->isEmpty() || tree == nullptr || tree->isImporting()) {
        showImportResult(legacyAdded, skipped, 0);
        return;
    }
    read->handOver(tree->importedDevices(), tree->importedGroups(), tree->importedChannels());
    // The result is told once the tree has stored what it could.
    disconnect(m_importEnd);
    m_importEnd = connect(tree, &ktTreeModel::importFinished, this,
                          [this, legacyAdded, skipped](int stored, int notStored) {
                              disconnect(m_importEnd);
                              showImportResult(legacyAdded + stored, skipped, notStored);
                          });
    tree->importDeviceList();
}

void DeviceListTransfer::showImportResult(int added, int skipped, int notStored)
{
    Model_MsgHelper *notices = Model_MsgHelper::instance();
    if (notices == nullptr)
        return;
    NoticeKind kind = NoticeKind::Success;
    if (added == 0)
        kind = notStored > 0 ? NoticeKind::Failure : NoticeKind::Information;
    // Devices that could not be stored count as not added.
    notices->showMessage(LanguageTable::text(2207).arg(added).arg(skipped + notStored), kind);
}
