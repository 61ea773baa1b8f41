#pragma once

#include <QJsonObject>
#include <QPointer>
#include <QWidget>

class KTDevParamWrap;

// The lens panel of the live page (zoom and focus of a motorised lens). This
// form keeps the state the page sets on the current channel's change; it sends
// nothing to a device.
class previewPTZ : public QWidget
{
    Q_OBJECT
public:
    explicit previewPTZ(QWidget *parent = nullptr);

    void setLensButtonsVisible(bool visible);
    void setHttpMode(bool http);
    void setAfModeDisabled(bool disabled);
    void bindParamWrap(KTDevParamWrap *wrap);
    // Asks for the lens state again; in HTTP mode the pending command becomes
    // "Ptz_Btn_Refresh".
    void refresh();
    void applyAfocusInfo(const QJsonObject &info);

    bool lensButtonsVisible() const { return m_lensButtonsVisible; }
    bool httpMode() const { return m_httpMode; }
    bool afModeDisabled() const { return m_afModeDisabled; }
    KTDevParamWrap *paramWrap() const;
    QString pendingCommand() const { return m_pendingCommand; }
    int refreshCount() const { return m_refreshCount; }
    QJsonObject afocusInfo() const { return m_afocusInfo; }

private:
    bool m_lensButtonsVisible = true;
    bool m_httpMode = false;
    bool m_afModeDisabled = false;
    QPointer<KTDevParamWrap> m_paramWrap;
    QString m_pendingCommand;
    int m_refreshCount = 0;
    QJsonObject m_afocusInfo;
};
