#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

class DeviceIteminfo;

// The scene set-up page of the occupancy window (its third tab). It never
// asks the device for its configuration itself: the window sends Range and
// Get when a device is chosen or the page asks (getParamConfig) and hands the
// replies back; the advertising pictures go through the window's image cache.
class ktSceneSetup : public QWidget
{
    Q_OBJECT
public:
    // First key "channel" or "group", then the entry key ("CH1", "Group1"),
    // then field name to value (or to range descriptor).
    using SceneMap = QMap<QString, QMap<QString, QVariantMap>>;

    explicit ktSceneSetup(QWidget *parent = nullptr);

    // Empties what the page shows of the previous device.
    void resetPage();
    void setDevice(DeviceIteminfo *device);
    DeviceIteminfo *device() const { return m_device; }
    void parseRangeReply(const QJsonObject &reply);
    void parseGetReply(const QJsonObject &reply);
    void fillForm();

    const SceneMap &rangeMap() const { return m_rangeMap; }
    const SceneMap &configMap() const { return m_configMap; }
    bool adSwitch() const { return m_adSwitch; }
    bool adDisplayMode() const { return m_adDisplayMode; }
    int adSeqTime() const { return m_adSeqTime; }
    bool isFilled() const { return m_filled; }

signals:
    void getParamConfig();
    void getImageSig(QWidget *widget);
    void addImageSig(QString imageName, QString imageData, QWidget *imageWidget);
    void deleteImageSig(QStringList imageName, QWidget *imageWidget);
    void imageConfigChange(bool advertising, bool stretch, int seconds);

private:
    DeviceIteminfo *m_device = nullptr;
    SceneMap m_rangeMap;
    SceneMap m_configMap;
    bool m_adSwitch = false;
    bool m_adDisplayMode = false;
    int m_adSeqTime = 0;
    bool m_filled = false;
};
