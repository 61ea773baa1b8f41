/*
 * Keeps the lens panel values that its setters receive, and takes lens information only while a
 * parameter wrapper is bound.
 */
#include "preview/previewptz.h"

#include "comm/ktdevparamwrap.h"

previewPTZ::previewPTZ(QWidget *parent)
    : QWidget(parent)
{
}

void previewPTZ::setLensButtonsVisible(bool visible)
{
    m_lensButtonsVisible = visible;
}

void previewPTZ::setHttpMode(bool http)
{
    m_httpMode = http;
}

void previewPTZ::setAfModeDisabled(bool disabled)
{
    m_afModeDisabled = disabled;
}

KTDevParamWrap *previewPTZ::paramWrap() const
{
    // The wrapper is held by a guarded pointer, so this gives null once it has been destroyed.
    return m_paramWrap;
}

void previewPTZ::bindParamWrap(KTDevParamWrap *wrap)
{
    m_paramWrap = wrap;
}

void previewPTZ::refresh()
{
    // The count rises in both modes; only the command depends on HTTP mode.
    ++m_refreshCount;
    if (m_httpMode)
        m_pendingCommand = QStringLiteral("Ptz_Btn_Refresh");
}

void previewPTZ::applyAfocusInfo(const QJsonObject &info)
{
    // Lens modes apply only to a bound device.
    if (m_paramWrap == nullptr)
        return;
    m_afocusInfo = info;
}
