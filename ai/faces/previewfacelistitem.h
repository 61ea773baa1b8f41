#pragma once

#include <QFrame>
#include <QJsonObject>
#include <QList>
#include <QPointer>

#include <functional>

class DeviceIteminfo;
class KTFacePicWidget;
class QLabel;
class QWidget;

// One card of the live face alarm list: a pushed face (matched to a library
// person or not) or a human or vehicle object, with its snapshot, the time,
// the channel and the attributes the device determined. Building a card also
// marks the alarm on the live cells of its channel.
class PreViewFaceListItem : public QFrame
{
    Q_OBJECT

public:
    enum Kind { UnmatchedFace = 0, MatchedFace = 1, ObjectSnapshot = 2 };
    // Alarm codes of the channel marks; NoAlarm for records that mark none.
    enum AlarmCode { NoAlarm = -1, FaceAlarm = 249, HumanVehicleAlarm = 251, NonMotorAlarm = 218, PetParcelAlarm = 215 };

    PreViewFaceListItem(QJsonObject record, QWidget *parent = nullptr);

    void fillFromRecord();
    void hideMatchFields();
    QJsonObject record() const { return m_record; }

    int kind() const { return m_kind; }
    // Null when the record's device is not configured, or once it is deleted.
    DeviceIteminfo *device() const;
    // Whether the card was made for a device, even one deleted since.
    bool hadDevice() const { return m_hadDevice; }
    int alarmCode() const { return m_alarmCode; }

    // The device id of a record: "UniquelyId" up to its first "-", in decimal;
    // 0 when it does not read as a number.
    static qulonglong deviceIdOf(const QJsonObject &record);
    // The alarm code that a record of this kind and object type marks.
    static int alarmCodeFor(const QString &alarmType, int objectType);

    // The configured devices a record's device is looked up in. Defaults to
    // the equipment model's list; tests hand their own.
    using DeviceSource = std::function<QList<DeviceIteminfo *>()>;
    static void setDeviceSource(DeviceSource source);
    static QList<DeviceIteminfo *> configuredDevices();

private:
    void buildForm();
    void findDevice();
    void fillAttributes();
    void fillFace();
    void fillObject();
    void markChannelAlarm();

    QJsonObject m_record;
    int m_kind = UnmatchedFace;
    QPointer<DeviceIteminfo> m_device;
    bool m_hadDevice = false;
    int m_alarmCode = NoAlarm;

    QFrame *m_pTitleFrame = nullptr;
    QLabel *m_pLabFaceName = nullptr;
    QLabel *m_pLabItemTitle = nullptr;
    KTFacePicWidget *m_pFaceCapture = nullptr;
    KTFacePicWidget *m_pFaceMatch = nullptr;
    QLabel *m_pLabCh = nullptr;
    QLabel *m_pLabTime = nullptr;
    QLabel *m_pLabSimilar = nullptr;
    QLabel *m_pLabSimilarValue = nullptr;
    QLabel *m_pLabGroup = nullptr;
    QLabel *m_pLabGroupValue = nullptr;
    QWidget *m_attributesWidget = nullptr;
    QLabel *labGender = nullptr;
    QLabel *genderattr = nullptr;
    QLabel *labAge = nullptr;
    QLabel *ageattr = nullptr;
    QLabel *labMask = nullptr;
    QLabel *maskattr = nullptr;
    QLabel *labGlasses = nullptr;
    QLabel *glassattr = nullptr;
};
