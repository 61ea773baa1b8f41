// The face database page of the face recognition tab: the device rows, the
// upload (import) and download (backup) buttons and the device's answer
// whether it holds any enrolled faces.
#include "faceID/ktrecognition.h"

#include "comm/deviceiteminfo.h"

// Sets up the database view's delegate and connects its buttons.
void ktRecognition::setupDatabasePage()
{
}

// Rebuilds the rows of the shared face-database device model.
void ktRecognition::refreshDataBaseRows()
{
}

// Empties the rows of the shared face-database device model.
void ktRecognition::clearDataBaseRows()
{
}

// The connected device named by a database row, lowest device ID first.
DeviceIteminfo *ktRecognition::deviceOfDataBaseRow(int row) const
{
    Q_UNUSED(row)
    return nullptr;
}

// Imports a face database file into the device of the row.
void ktRecognition::OnUploadData(int row)
{
    Q_UNUSED(row)
}

// Asks the device of the row for its enrolled faces before a backup.
void ktRecognition::OnDownloadData(int row)
{
    Q_UNUSED(row)
}

// The device's answer with its enrolled face IDs: offers the backup.
void ktRecognition::QueryFacePicslot(QJsonObject obj)
{
    Q_UNUSED(obj)
}
