#pragma once

#include "devices/devicelistreader.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class DeviceIteminfo;
class DeviceListImport;
class KTEquipmentModel;
class QDomDocument;
class QDomElement;
class QWidget;

// The device table's export and import of the device list file, as its two
// buttons start them: the file dialogs, the bounded read on a worker thread
// (a refused file ends with a failure notice that says why), the reading in
// turns of the event loop and the hand-over to the tree's import.
// What the file holds and how its rows become devices is DeviceListImport's
// and DeviceListExport's.
class DeviceListTransfer : public QObject
{
    Q_OBJECT
public:
    // How the page stores new devices: whether a store runs (an import then
    // waits for it), and registering and storing the legacy list's devices.
    struct NewDeviceStore
    {
        std::function<bool()> running;
        std::function<void(const QList<DeviceIteminfo *> &devices)> store;
    };

    // page: the parent of the dialogs; devices: the configured devices.
    DeviceListTransfer(QWidget *page, KTEquipmentModel *devices, NewDeviceStore store);
    ~DeviceListTransfer() override;

    // save true asks for the export's target, false for the file to import;
    // an empty path cancels. Tests choose the path.
    using FileChooser = std::function<QString(bool save)>;
    void setFileChooser(const FileChooser &chooser) { m_chooseFile = chooser; }

    void exportList();
    // Where the export's save dialog opens: the folder of the last export,
    // else the user's documents folder.
    QString exportFolder() const;
    void importList();
    // Reads the elements of a file and hands what they give to the tree's
    // import.
    void readList(const QVector<DeviceListReader::Element> &elements);
    // A file is being parsed or read: a second import waits for the end.
    bool isReading() const { return m_parsing || m_read != nullptr; }
    // The tree's groups and channels as an export writes them.
    static void appendGroupsAndChannels(QDomDocument &document, QDomElement root);
    // On the list being read: see DeviceListImport.
    void resolveDroppedGroups();

private:
    QString chooseFile(bool save);
    void fileRead(const DeviceListReader::Result &read);
    void readSlice();
    void finishRead();
    // The import's notice: how many devices were added, how many left out.
    void showImportResult(int added, int skipped, int notStored);

    QPointer<QWidget> m_page;
    KTEquipmentModel *m_devices = nullptr;
    NewDeviceStore m_store;
    FileChooser m_chooseFile;
    bool m_parsing = false;
    // Set when the page goes: a read still running on its worker ends early.
    std::shared_ptr<std::atomic<bool>> m_stopReading = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<DeviceListImport> m_read;
    QMetaObject::Connection m_importEnd;
    QString m_lastExportFolder;
};
