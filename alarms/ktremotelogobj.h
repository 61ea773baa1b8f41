#pragma once

#include <QDateTime>
#include <QObject>

class DeviceIteminfo;

// Fetches the log a device keeps and hands it to the log page as one
// QlogEvent of records.
class KTRemoteLogObj : public QObject
{
    Q_OBJECT
public:
    // page is the parent and the receiver of the results.
    explicit KTRemoteLogObj(QObject *page);
    ~KTRemoteLogObj() override;

    // Asks the device for its log between start and end. mainTypeCode is the
    // device's main-type code (255 all), mainTypeIndex the position of that
    // type in the page's list. True when a request was sent; the page then
    // gets one result event.
    bool search(const QDateTime &start, const QDateTime &end, int mainTypeCode, DeviceIteminfo *device,
                int mainTypeIndex);
};
