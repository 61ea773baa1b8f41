// The shared linkage page of the AI alarm tab: the Range and Get parsers of
// the nine camera AI functions, the page fill, storing a channel, the Set
// body, and the page's buttons.
#include "faceID/ktalarmwidget.h"

#include "widgets/ktalarmconfigbtn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableView>

void ktAlarmWidget::parseLinkageRange(LinkageRange &table, const QJsonObject &reply)
{
    // Empty: fills the function's range table from a Range reply.
    Q_UNUSED(table)
    Q_UNUSED(reply)
}

void ktAlarmWidget::parseLinkageGet(LinkageValues &table, const QJsonObject &reply)
{
    // Empty: fills the function's value table from a Get reply.
    Q_UNUSED(table)
    Q_UNUSED(reply)
}

void ktAlarmWidget::showLinkagePage(int code, QString channel)
{
    // Empty: fills the shared page with one channel of a function.
    Q_UNUSED(code)
    Q_UNUSED(channel)
}

void ktAlarmWidget::storeLinkagePage(int code, QString channel)
{
    // Empty: stores the shown channel's widgets into the value table.
    Q_UNUSED(code)
    Q_UNUSED(channel)
}

QJsonObject ktAlarmWidget::buildLinkageSetBody(int code)
{
    // Empty: the Set body of a shared-page function.
    Q_UNUSED(code)
    return {};
}

void ktAlarmWidget::resetFunctionPage()
{
    Form &f = *m_ui;
    if (m_curFunc == FuncFaceDetection) {
        f.m_FDtabelView->hide();
        f.m_pBtnFDSave->hide();
        f.m_pLaNopermission->hide();
        f.m_pBtnFDRefresh->show();
        return;
    }
    if (m_curFunc < 1 || m_curFunc >= FunctionCount)
        return;
    QWidget *rows[] = {f.m_pLaChannel,       f.m_pComboxChannel,     f.m_pLaBuzzer,        f.m_pComboxBuzzer,
                       f.m_pLaLatchTime,     f.m_pComboxLatchTime,   f.m_pLaPostRecording, f.m_pComboxPostRecording,
                       f.m_pLaAlarmType,     f.m_pComboxAlarmType,   f.m_pLaSendEmail,     f.m_pBtnSendEmail,
                       f.m_pLaShowMessage,   f.m_pBtnShowMessage,    f.m_pLaFullScreen,    f.m_pBtnFullScreen,
                       f.m_pLaFTPpicture,    f.m_pBtnFTPpicture,     f.m_pLaFTPvideo,      f.m_pBtnFTPvideo,
                       f.m_pLaCloudPicture,  f.m_pBtnCloudPicture,   f.m_pLaCloudVideo,    f.m_pBtnCloudVideo,
                       f.m_pLaEnableRecord,  f.m_pBtnEnableRecord,   f.m_pLaRecordChannel, f.m_pCboxAll,
                       f.m_pLaResHint,       f.m_pBtnSharedSave,     f.m_pBtnSharedCopy,   f.m_pBtnSharedAlarmOut};
    for (QWidget *widget : rows)
        widget->hide();
    for (QPushButton *button : m_recordButtons.keys())
        button->hide();
    for (QSpacerItem *spacer : qAsConst(f.sharedRowSpacers))
        spacer->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    f.resHintSpacer->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    f.gridLayout->invalidate();
}

void ktAlarmWidget::OnSharedRefreshChick()
{
    // Empty: reads the current function again.
}

void ktAlarmWidget::OnSharedAlarmOutChick()
{
    // Empty: picks the alarm outputs of the shown channel.
}

void ktAlarmWidget::OnSharedCopyChick()
{
    // Empty: copies one channel's settings to other channels.
}

void ktAlarmWidget::OnSharedSaveChick()
{
    // Empty: stores the shown channel and writes the function's Set.
}

void ktAlarmWidget::OnRecordEnableChange(bool on)
{
    // Empty: enables the record-channel buttons with the record switch.
    Q_UNUSED(on)
}

void ktAlarmWidget::OnRecordButtonToggled(bool checked)
{
    // Empty: counts the checked record-channel buttons.
    Q_UNUSED(checked)
}

void ktAlarmWidget::onLinkageCopyRequest(QString fromItem, QStringList toItems)
{
    // Empty: copies a channel's stored settings to other channels.
    Q_UNUSED(fromItem)
    Q_UNUSED(toItems)
}
