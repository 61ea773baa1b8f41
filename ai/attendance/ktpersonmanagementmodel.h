#pragma once

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>

class DeviceIteminfo;
class KTPersonData;

// True once a page has loaded the person model for the device it was handed;
// the live attendance screen clears it when a connected device is chosen, so
// the next personnel or report page reloads the faces.
extern bool personModelLoaded;

// The persons of one AI device (its enrolled faces), merged with the rows
// stored for that device so that each person keeps a local id under which its
// manual corrections live. One instance for the whole program.
class KTPersonManagementModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit KTPersonManagementModel(QObject *parent = nullptr);
    ~KTPersonManagementModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Replaces the persons by the device's faces and starts reading the
    // stored rows; SaveFaceInfoFinished follows when the merge has ended.
    void setDeviceFaces(QList<QJsonObject> faces, qint64 deviceId);
    void clearPersons();

    // Persons keyed by face id: all of them for an empty name, else those
    // whose name matches exactly. Valid until the persons are next replaced.
    QMap<int, KTPersonData *> findByName(const QString &name) const;
    KTPersonData *personAt(int row) const;
    KTPersonData *personByFaceId(int faceId) const;
    QJsonObject faceJson(int faceId) const;
    QList<KTPersonData *> checkedPersons() const;
    // The name of the person's face group, read from the device the person
    // was loaded from while that device is the current one.
    QString groupNameOf(const KTPersonData *person) const;

    void resetModel();
    void updateHeaderCheckState();

    // The device whose faces the model holds; a deleted device reads as null.
    QPointer<DeviceIteminfo> currentDevice;

public slots:
    void oncheckstatechange(int state);

signals:
    void checkstatetoheadview(int state);
    void SaveFaceInfoFinished();

protected:
    void customEvent(QEvent *event) override;

private:
    void mergeStoredPersons(QMap<int, KTPersonData *> stored);
    void readCorrections();
    void deleteStoredPersons();

    QStringList headers;
    QList<KTPersonData *> persons;
    QMap<int, KTPersonData *> personsByFaceId;
    QMap<int, KTPersonData *> storedPersons;
    QMap<int, QJsonObject> faceJsonById;
    // Persons taken off the table by a failed merge, freed at the next load.
    QList<KTPersonData *> m_detached;
    // Reads of stored rows asked for and not yet completed; only the last
    // one to complete merges, and only while the persons it was asked for
    // are still shown.
    int m_loadsInFlight = 0;
    bool m_mergeWanted = false;
};
