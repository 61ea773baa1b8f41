// The shared linkage page of the AI alarm tab: the Range and Get parsers of
// the nine camera AI functions, the page fill, storing a channel, the Set
// body, and the page's buttons. The rules themselves (labels, names, bodies)
// are in ailinkagerules.
#include "ai/alarms/ktalarmwidget.h"

#include "ai/alarms/ailinkagerules.h"
#include "ai/alarms/ktalarmcopywidget.h"
#include "ai/alarms/ktalarmoutwidget.h"
#include "comm/deviceiteminfo.h"
#include "core/channelorder.h"
#include "core/languagetable.h"
#include "widgets/buttons/ktalarmconfigbtn.h"
#include "widgets/dialogs/waitingdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>

using namespace AiLinkageRules;

namespace {

bool isLinkageCode(int code)
{
    return (code >= ktAlarmWidget::FuncAttrDetection && code <= ktAlarmWidget::FuncCrossCounting)
           || (code >= ktAlarmWidget::FuncCD && code <= ktAlarmWidget::FuncRSD);
}

// One row of the page: its label, its control (a combo box or a switch) and
// the grid row whose spacer follows a combo.
struct LinkageRow
{
    QLabel *label = nullptr;
    QComboBox *combo = nullptr;
    KTAlarmConfigBtn *toggle = nullptr;
    int gridRow = -1;
};

QMap<QString, LinkageRow> linkageRows(const ktAlarmWidget::Form &f)
{
    return {
        {QStringLiteral("buzzer"), {f.m_pLaBuzzer, f.m_pComboxBuzzer, nullptr, 1}},
        {QStringLiteral("latch_time"), {f.m_pLaLatchTime, f.m_pComboxLatchTime, nullptr, 2}},
        {QStringLiteral("post_recording"), {f.m_pLaPostRecording, f.m_pComboxPostRecording, nullptr, 3}},
        {QStringLiteral("alarm_type"), {f.m_pLaAlarmType, f.m_pComboxAlarmType, nullptr, 4}},
        {QStringLiteral("send_email"), {f.m_pLaSendEmail, nullptr, f.m_pBtnSendEmail, -1}},
        {QStringLiteral("show_message"), {f.m_pLaShowMessage, nullptr, f.m_pBtnShowMessage, -1}},
        {QStringLiteral("full_screen"), {f.m_pLaFullScreen, nullptr, f.m_pBtnFullScreen, -1}},
        {QStringLiteral("ftp_picture_upload"), {f.m_pLaFTPpicture, nullptr, f.m_pBtnFTPpicture, -1}},
        {QStringLiteral("ftp_video_upload"), {f.m_pLaFTPvideo, nullptr, f.m_pBtnFTPvideo, -1}},
        {QStringLiteral("picture_to_cloud"), {f.m_pLaCloudPicture, nullptr, f.m_pBtnCloudPicture, -1}},
        {QStringLiteral("video_to_cloud"), {f.m_pLaCloudVideo, nullptr, f.m_pBtnCloudVideo, -1}},
        {QStringLiteral("record_enable"), {f.m_pLaEnableRecord, nullptr, f.m_pBtnEnableRecord, -1}},
    };
}

void setRowSpacer(const ktAlarmWidget::Form &f, int gridRow, bool open)
{
    QSpacerItem *spacer = f.sharedRowSpacers.value(gridRow);
    if (!spacer)
        return;
    if (open)
        spacer->changeSize(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    else
        spacer->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QStringList itemTexts(const QJsonArray &items)
{
    QStringList texts;
    for (const QJsonValue &item : items)
        texts << item.toVariant().toString();
    return texts;
}

} // namespace

void ktAlarmWidget::parseLinkageRange(LinkageRange &table, const QJsonObject &reply)
{
    if (reply.isEmpty())
        return;
    table = AiLinkageRules::parseLinkageRange(reply);
}

void ktAlarmWidget::parseLinkageGet(LinkageValues &table, const QJsonObject &reply)
{
    if (reply.isEmpty())
        return;
    table = AiLinkageRules::parseLinkageGet(reply);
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
    if (m_curFunc < FuncAttrDetection || m_curFunc > FuncRSD)
        return;
    f.m_pLaChannel->hide();
    f.m_pComboxChannel->hide();
    const QMap<QString, LinkageRow> rows = linkageRows(f);
    for (const LinkageRow &row : rows) {
        row.label->hide();
        if (row.combo)
            row.combo->hide();
        if (row.toggle)
            row.toggle->hide();
    }
    f.m_pLaRecordChannel->hide();
    f.m_pCboxAll->hide();
    f.m_pLaResHint->hide();
    f.m_pBtnSharedSave->hide();
    f.m_pBtnSharedCopy->hide();
    f.m_pBtnSharedAlarmOut->hide();
    for (QPushButton *button : m_recordButtons.keys())
        button->hide();
    for (auto it = f.sharedRowSpacers.constBegin(); it != f.sharedRowSpacers.constEnd(); ++it)
        setRowSpacer(f, it.key(), false);
    f.gridLayout->invalidate();
}

void ktAlarmWidget::showLinkagePage(int code, QString channel)
{
    if (code == FuncFaceAttendance) {
        // The attendance page is filled by its own fill, which also clears
        // what an earlier device left there (its tables may just have been
        // emptied).
        if (m_curFunc == FuncFaceAttendance)
            showAttendancePage();
        else
            resetFunctionPage();
        return;
    }
    if (!isLinkageCode(code))
        return;
    resetFunctionPage();
    Form &f = *m_ui;

    const LinkageRange range = m_linkageRange.value(code);
    if (range.isEmpty()) {
        f.m_pLaResHint->setText(LanguageTable::text(1147));
        if (f.resHintSpacer)
            f.resHintSpacer->changeSize(0, 5, QSizePolicy::Expanding, QSizePolicy::Fixed);
        f.m_pLaResHint->show();
        return;
    }
    // A channel the tables no longer hold (gone with a new read) falls back
    // to the first one, as an empty key does.
    const QStringList channels = ChannelOrder::keysOf(range);
    if (channel.isEmpty() || !range.contains(channel))
        channel = channels.first();
    m_curChannel = channel;

    {
        const QSignalBlocker blocker(f.m_pComboxChannel);
        f.m_pComboxChannel->clear();
        f.m_pComboxChannel->addItems(channels);
        f.m_pComboxChannel->setCurrentText(channel);
    }
    f.m_pLaChannel->show();
    f.m_pComboxChannel->show();
    setRowSpacer(f, 0, true);
    f.m_pBtnSharedSave->show();
    f.m_pBtnSharedCopy->show();
    f.m_pBtnSharedAlarmOut->show();

    const QMap<QString, QJsonObject> settings = range.value(channel);
    const QVariantMap values = m_linkageValues.value(code).value(channel);
    const QMap<QString, LinkageRow> rows = linkageRows(f);
    // QMap walks the keys in string order: "record_channel" comes before
    // "record_enable", so the record switch set afterwards enables or
    // disables the buttons just made.
    for (auto it = settings.constBegin(); it != settings.constEnd(); ++it) {
        const QString &key = it.key();
        const QJsonObject &description = it.value();
        const QVariant value = values.value(key);
        if (key == QLatin1String("record_channel")) {
            qDeleteAll(m_recordButtons.keys());
            m_recordButtons.clear();
            m_recordCheckedCount = 0;
            const QStringList offered = offeredItems(description);
            const QStringList checked = value.toStringList();
            const QSignalBlocker allBlocker(f.m_pCboxAll);
            QWidget *holder = f.m_BtnLayout->parentWidget();
            for (int position = offered.size() - 1; position >= 0; --position) {
                const QString &deviceKey = offered.at(position);
                auto *button = new QPushButton(holder);
                button->setObjectName(QStringLiteral("RecordButton"));
                button->setText(recordButtonText(deviceKey));
                button->setFixedSize(24, 24);
                button->setCheckable(true);
                m_recordButtons.insert(button, deviceKey);
                f.m_BtnLayout->addWidget(button, gridRow(position), gridColumn(position));
                connect(button, &QPushButton::toggled, this, &ktAlarmWidget::OnRecordButtonToggled);
                button->setChecked(checked.contains(deviceKey));
                button->show();
            }
            f.m_pCboxAll->setCheckState(m_recordCheckedCount == m_recordButtons.size() ? Qt::Checked
                                                                                      : Qt::Unchecked);
            f.m_pLaRecordChannel->show();
            f.m_pCboxAll->show();
            continue;
        }
        const auto row = rows.constFind(key);
        if (row == rows.constEnd())
            continue; // "alarm_out" and keys the page does not know have no row
        if (key == QLatin1String("alarm_type")) {
            row->combo->clear();
            for (int id : alarmTypeTextIds())
                row->combo->addItem(LanguageTable::text(id));
            row->combo->setCurrentIndex(alarmTypeIndex(value.toString()));
        } else if (row->combo) {
            const QStringList items = itemTexts(description.value(QStringLiteral("items")).toArray());
            row->combo->clear();
            for (const QString &item : items)
                row->combo->addItem(timeLabel(item));
            row->combo->setCurrentIndex(timeOptionIndex(items, value.toString()));
        } else {
            row->toggle->setStatus(value.toBool());
        }
        row->label->show();
        if (row->combo)
            row->combo->show();
        if (row->toggle)
            row->toggle->show();
        setRowSpacer(f, row->gridRow, true);
    }
    f.gridLayout->invalidate();
}

void ktAlarmWidget::storeLinkagePage(int code, QString channel)
{
    if (!isLinkageCode(code))
        return;
    LinkageValues &table = m_linkageValues[code];
    if (!table.contains(channel) || table.value(channel).isEmpty())
        return;
    // Only the rows the page shows for this channel (its Range entry) carry
    // the channel's values; a key without a row goes back as it was read.
    const QMap<QString, QJsonObject> shown = m_linkageRange.value(code).value(channel);
    QVariantMap map = table.take(channel);
    const QMap<QString, LinkageRow> rows = linkageRows(*m_ui);
    for (auto it = map.begin(); it != map.end(); ++it) {
        const QString &key = it.key();
        if (!shown.contains(key))
            continue;
        if (key == QLatin1String("record_channel")) {
            // In the order the device offers them, so that a Set does not
            // depend on where the buttons happen to lie in memory.
            QStringList checked;
            for (auto button = m_recordButtons.constBegin(); button != m_recordButtons.constEnd(); ++button)
                if (button.key()->isChecked())
                    checked << button.value();
            QVariantList keys;
            for (const QString &offered : offeredItems(shown.value(key)))
                if (checked.contains(offered))
                    keys << offered;
            it.value() = keys;
            continue;
        }
        const auto row = rows.constFind(key);
        if (row == rows.constEnd())
            continue;
        if (key == QLatin1String("alarm_type"))
            it.value() = alarmTypeValue(row->combo->currentIndex());
        else if (row->combo)
            it.value() = secondsFromTimeLabel(row->combo->currentText());
        else
            it.value() = row->toggle->getStatus();
    }
    table.insert(channel, map);
}

QJsonObject ktAlarmWidget::buildLinkageSetBody(int code)
{
    return linkageSetBody(m_linkageValues.value(code));
}

void ktAlarmWidget::OnSharedRefreshChick()
{
    if (!isLinkageCode(m_curFunc) || !m_curDev)
        return;
    m_isLoading = true;
    sendHttpReq(firstRequestOf(m_curFunc));
}

void ktAlarmWidget::OnSharedSaveChick()
{
    const QString channel = m_ui->m_pComboxChannel->currentText();
    if (channel.isEmpty() || !isLinkageCode(m_curFunc) || !m_curDev)
        return;
    storeLinkagePage(m_curFunc, channel);
    m_isSaving = true;
    // Range, Get and Set of a function have consecutive indices.
    sendHttpReq(firstRequestOf(m_curFunc) + 2);
}

void ktAlarmWidget::OnSharedAlarmOutChick()
{
    const QString channel = m_ui->m_pComboxChannel->currentText();
    if (channel.isEmpty() || !isLinkageCode(m_curFunc))
        return;
    const int code = m_curFunc;
    const QJsonObject description =
        m_linkageRange.value(code).value(channel).value(QStringLiteral("alarm_out"));
    QStringList offered;
    for (const QString &name : offeredItems(description))
        offered << alarmOutDisplayName(name);
    QStringList chosen;
    const QStringList current = m_linkageValues.value(code).value(channel).value(QStringLiteral("alarm_out")).toStringList();
    for (const QString &name : current)
        chosen << alarmOutDisplayName(name);

    auto *picker = new ktAlarmOutWidget(offered, chosen, false);
    // The picker's choice is taken when it confirms, before its frame closes
    // and frees it.
    QStringList confirmed;
    QPointer<ktAlarmOutWidget> guard(picker);
    const QMetaObject::Connection taken =
        connect(picker, &Widget_DialogBase::doneRequest, this, [&confirmed, guard](ResultType r, QObject *) {
            if (r == ResultConfirmed && guard)
                confirmed = guard->getCheckedAlarmOuts();
        });
    const int result = runDialog(picker, LanguageTable::text(1562));
    disconnect(taken);
    if (result != ResultConfirmed)
        return;
    if (guard)
        confirmed = guard->getCheckedAlarmOuts();
    QVariantList names;
    for (const QString &shownName : confirmed)
        names << alarmOutDeviceName(shownName);
    if (m_linkageValues[code].contains(channel))
        m_linkageValues[code][channel].insert(QStringLiteral("alarm_out"), names);
}

void ktAlarmWidget::OnSharedCopyChick()
{
    if (!isLinkageCode(m_curFunc))
        return;
    auto *copier = new ktAlarmCopyWidget;
    copier->setItems(ChannelOrder::keysOf(m_linkageRange.value(m_curFunc)),
                     m_ui->m_pComboxChannel->currentText(), LanguageTable::text(808));
    connect(copier, &ktAlarmCopyWidget::copyRequest, this, &ktAlarmWidget::onLinkageCopyRequest);
    runDialog(copier, LanguageTable::text(1576));
}

void ktAlarmWidget::onLinkageCopyRequest(QString fromItem, QStringList toItems)
{
    if (fromItem.isEmpty() || toItems.isEmpty() || !isLinkageCode(m_curFunc))
        return;
    // The shown channel's edits are stored first, so that a copy from it
    // carries what the user sees, and the page is refilled from the tables
    // afterwards.
    const QString shown = m_ui->m_pComboxChannel->currentText();
    storeLinkagePage(m_curFunc, shown);
    copyLinkageChannel(m_linkageRange[m_curFunc], m_linkageValues[m_curFunc], fromItem, toItems);
    showLinkagePage(m_curFunc, shown);
}

void ktAlarmWidget::OnRecordEnableChange(bool on)
{
    m_ui->m_pCboxAll->setEnabled(on);
    for (QPushButton *button : m_recordButtons.keys())
        button->setEnabled(on);
}

void ktAlarmWidget::OnRecordButtonToggled(bool checked)
{
    m_recordCheckedCount += checked ? 1 : -1;
    m_ui->m_pCboxAll->setCheckState(m_recordCheckedCount == m_recordButtons.size() ? Qt::Checked
                                                                                  : Qt::Unchecked);
}
