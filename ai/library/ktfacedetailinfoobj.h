#pragma once

#include "widgets/dialogs/widget_dialogbase.h"

#include <QString>

#include <functional>

class DeviceIteminfo;
class QGridLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// One enrolled person as the attendance personnel list holds it (filled
// from the device's added faces).
struct FaceDetailPerson
{
    QString name;
    qint64 grpId = -1;
    int sex = 0;
    int age = 0;
    QString idCode;
    QString phone;
    qulonglong deviceId = 0;
    QString country;
    QString nation;
    QString job;
    QString domicile;
    QString nativePlace;
    QString email;
    QString remark;
};

// Read-only form of one person's enrolled details, shown in a Dialog_Base
// from the attendance reports. It sends nothing to any device.
class KTFaceDetailinfoObj : public Widget_DialogBase
{
    Q_OBJECT

public:
    using DeviceLookup = std::function<DeviceIteminfo *(qulonglong id)>;

    // lookup finds the person's device for the group name; by default the
    // configured devices.
    explicit KTFaceDetailinfoObj(const FaceDetailPerson &person, QWidget *parent = nullptr,
                                 const DeviceLookup &lookup = DeviceLookup());
    ~KTFaceDetailinfoObj() override;

    // "Name" of the group grpId of the device; empty without either.
    static QString groupNameOf(const DeviceIteminfo *device, qint64 grpId);

private:
    QLineEdit *addRow(QGridLayout *grid, int row, const char *labelName, int textId, const char *fieldName,
                      const QString &value, int labelMinimumWidth, bool minimumHeight = true);

    QGridLayout *gridLayout = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QGridLayout *gridLayout_3 = nullptr;
    QGridLayout *gridLayout_4 = nullptr;
};
