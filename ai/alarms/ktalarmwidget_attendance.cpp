// The face attendance page of the AI alarm tab: its Range and Get parsers,
// the page fill, the box handlers, collecting the page and its Set body.
//
// Every fill starts from cleared widgets, and only the keys whose widgets the
// fill (or the user) set from this device's values are collected back; the
// others go back to the device exactly as it sent them. So a time that does
// not parse or a mode the page does not know never takes another device's
// value from a widget.
#include "ai/alarms/ktalarmwidget.h"

#include "ai/alarms/ailinkagerules.h"
#include "ai/faces/facepagenames.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "widgets/buttons/ktalarmconfigbtn.h"
#include "widgets/dialogs/waitingdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QTimeEdit>

using namespace AiLinkageRules;

namespace {

const char kFillingProperty[] = "attendanceFilling";
const char kEditHookProperty[] = "attendanceKeyHook";
const QString kTimeFormat = QStringLiteral("HH:mm:ss");

struct AttendanceTimeRow
{
    const char *key;
    QLabel *label;
    QTimeEdit *edit;
};

QList<AttendanceTimeRow> attendanceTimeRows(const ktAlarmWidget::Form &f)
{
    return {{"send_email", f.m_pLaEmailTime, f.m_pTeditSendEmail},
            {"on_duty_time", f.m_pLaOnWork, f.m_pTeditOnWork},
            {"off_duty_time", f.m_pLaOffWork, f.m_pTeditOffWork}};
}

QList<QCheckBox *> attendanceBoxes(const ktAlarmWidget::Form &f)
{
    return f.scrollArea_FA->findChildren<QCheckBox *>();
}

Qt::CheckState allState(int offered, int checked)
{
    return offered == checked ? Qt::Checked : Qt::Unchecked;
}

void setAllBox(QCheckBox *box, Qt::CheckState state, bool quietly)
{
    if (quietly) {
        const QSignalBlocker blocker(box);
        box->setCheckState(state);
    } else {
        box->setCheckState(state);
    }
}

} // namespace

void ktAlarmWidget::parseAttendanceRange(const QJsonObject &reply)
{
    if (reply.isEmpty())
        return;
    m_attendanceRange = AiLinkageRules::parseAttendanceRange(reply);
}

void ktAlarmWidget::parseAttendanceGet(const QJsonObject &reply)
{
    if (reply.isEmpty())
        return;
    m_attendanceValues = AiLinkageRules::parseAttendanceGet(reply);
    m_attendanceReceived = reply.value(QStringLiteral("data"))
                               .toObject()
                               .value(QStringLiteral("fd_atd_info"))
                               .toObject();
    m_attendanceShownKeys.clear();
}

void ktAlarmWidget::showAttendancePage()
{
    if (m_curFunc != FuncFaceAttendance)
        return;
    resetFunctionPage();
    Form &f = *m_ui;
    f.scrollArea_FA->setProperty(kFillingProperty, true);

    // Start from a blank page: no row, no box, cleared editors.
    m_attendanceShownKeys.clear();
    const QList<AttendanceTimeRow> timeRows = attendanceTimeRows(f);
    for (const AttendanceTimeRow &row : timeRows) {
        row.label->hide();
        row.edit->hide();
        const QSignalBlocker blocker(row.edit);
        row.edit->setTime(QTime(0, 0));
        // The user's edit of a time makes the widget the value's source.
        if (!row.edit->property(kEditHookProperty).toBool()) {
            row.edit->setProperty(kEditHookProperty, true);
            const QString key = QLatin1String(row.key);
            connect(row.edit, &QTimeEdit::timeChanged, this, [this, key] {
                if (!m_ui->scrollArea_FA->property(kFillingProperty).toBool() && m_attendanceValues.contains(key))
                    m_attendanceShownKeys.insert(key);
            });
        }
    }
    {
        const QSignalBlocker modeBlocker(f.m_pComBoxMode);
        const QSignalBlocker subBlocker(f.m_pComBoxSubMode);
        f.m_pComBoxMode->setCurrentIndex(0);
        f.m_pComBoxSubMode->clear();
    }
    for (QWidget *widget : {static_cast<QWidget *>(f.m_pLaMode), static_cast<QWidget *>(f.m_pComBoxMode),
                            static_cast<QWidget *>(f.m_pComBoxSubMode), static_cast<QWidget *>(f.m_pLaWorkingDays),
                            static_cast<QWidget *>(f.m_pCboxAllDays), static_cast<QWidget *>(f.m_pLaFAChannel),
                            static_cast<QWidget *>(f.m_pCboxAllChannel), static_cast<QWidget *>(f.m_pLaGroup),
                            static_cast<QWidget *>(f.m_pCboxAllGroup), static_cast<QWidget *>(f.m_pLaEnable),
                            static_cast<QWidget *>(f.m_pBtnEnable), static_cast<QWidget *>(f.m_pLaFAResHint),
                            static_cast<QWidget *>(f.m_pBtnFASave)})
        widget->hide();
    const QString allText = LanguageTable::text(14);
    for (QCheckBox *box : attendanceBoxes(f))
        if (box->text() != allText)
            delete box;
    m_dayCheckedCount = 0;
    m_channelCheckedCount = 0;
    m_groupCheckedCount = 0;
    for (QCheckBox *all : {f.m_pCboxAllDays, f.m_pCboxAllChannel, f.m_pCboxAllGroup})
        setAllBox(all, Qt::Unchecked, true);

    if (m_attendanceRange.isEmpty()) {
        f.m_pLaFAResHint->setText(LanguageTable::text(1147));
        if (f.faResHintSpacer)
            f.faResHintSpacer->changeSize(0, 5, QSizePolicy::Expanding, QSizePolicy::Fixed);
        f.m_pLaFAResHint->show();
        f.scrollArea_FA->setProperty(kFillingProperty, false);
        return;
    }
    f.m_pBtnFASave->show();

    // The all-boxes are set without their slots while the boxes are made:
    // those slots are the user's "select all" and would tick boxes the
    // device did not store.
    const QSignalBlocker daysBlocker(f.m_pCboxAllDays);
    const QSignalBlocker channelsBlocker(f.m_pCboxAllChannel);
    const QSignalBlocker groupsBlocker(f.m_pCboxAllGroup);

    for (auto it = m_attendanceRange.constBegin(); it != m_attendanceRange.constEnd(); ++it) {
        const QString &key = it.key();
        const QJsonObject &description = it.value();
        const bool stored = m_attendanceValues.contains(key);
        const QVariant value = m_attendanceValues.value(key);
        if (key == QLatin1String("mode")) {
            const QString text = modeText(value.toString());
            if (!text.isEmpty()) {
                const QSignalBlocker blocker(f.m_pComBoxMode);
                f.m_pComBoxMode->setCurrentText(text);
                if (stored)
                    m_attendanceShownKeys.insert(key);
            }
            f.m_pLaMode->show();
            f.m_pComBoxMode->show();
            currentModeChange(f.m_pComBoxMode->currentText());
        } else if (key == QLatin1String("send_email") || key == QLatin1String("on_duty_time")
                   || key == QLatin1String("off_duty_time")) {
            for (const AttendanceTimeRow &row : timeRows) {
                if (key != QLatin1String(row.key))
                    continue;
                const QTime time = QTime::fromString(value.toString(), kTimeFormat);
                if (time.isValid()) {
                    row.edit->setTime(time);
                    if (stored)
                        m_attendanceShownKeys.insert(key);
                }
                row.label->show();
                row.edit->show();
            }
        } else if (key == QLatin1String("working_days")) {
            m_dayCheckedCount = 0;
            const QStringList storedDays = value.toStringList();
            // Made Sunday, Saturday ... Monday, each in front: they read
            // Monday first.
            for (int id : {1325, 1331, 1330, 1329, 1328, 1327, 1326}) {
                auto *box = new QCheckBox(LanguageTable::text(id), f.scrollArea_FA);
                f.m_DaysLayout->insertWidget(0, box);
                connect(box, &QCheckBox::stateChanged, this, &ktAlarmWidget::OnDayBoxChick);
                box->setChecked(storedDays.contains(m_dayCodes.value(box->text())));
            }
            setAllBox(f.m_pCboxAllDays, allState(offeredItems(description).size(), m_dayCheckedCount), true);
            f.m_pLaWorkingDays->show();
            f.m_pCboxAllDays->show();
            if (stored)
                m_attendanceShownKeys.insert(key);
        } else if (key == QLatin1String("channel")) {
            m_channelCheckedCount = 0;
            const QStringList offered = offeredItems(description);
            const QStringList storedChannels = value.toStringList();
            for (int position = offered.size() - 1; position >= 0; --position) {
                auto *box = new QCheckBox(pageChannelKey(offered.at(position)), f.scrollArea_FA);
                f.m_ChannelLayout->addWidget(box, gridRow(position), gridColumn(position));
                connect(box, &QCheckBox::stateChanged, this, &ktAlarmWidget::OnChannelBoxChick);
                box->setChecked(storedChannels.contains(offered.at(position)));
            }
            setAllBox(f.m_pCboxAllChannel, allState(offered.size(), m_channelCheckedCount), true);
            f.m_pLaFAChannel->show();
            f.m_pCboxAllChannel->show();
            if (stored)
                m_attendanceShownKeys.insert(key);
        } else if (key == QLatin1String("group")) {
            m_groupCheckedCount = 0;
            const QStringList offered = offeredItems(description);
            const QStringList storedGroups = value.toStringList();
            for (int position = offered.size() - 1; position >= 0; --position) {
                const QString &text = offered.at(position);
                // The box shows the group's name; the device's id stays its key.
                auto *box = new QCheckBox(faceGroupName(m_curDev.data(), text.toLongLong()), f.scrollArea_FA);
                box->setProperty(attendanceGroupIdProperty, text);
                f.m_GroupLayout->insertWidget(0, box);
                connect(box, &QCheckBox::stateChanged, this, &ktAlarmWidget::OnGroupBoxChick);
                if (storedGroups.contains(text)) {
                    box->setChecked(true);
                } else if (text == QLatin1String("3")) {
                    ++m_groupCheckedCount;
                }
                // Group "3" is shown but never edited or sent.
                if (text == QLatin1String("3"))
                    box->setEnabled(false);
            }
            setAllBox(f.m_pCboxAllGroup, allState(offered.size(), m_groupCheckedCount), true);
            f.m_pLaGroup->show();
            f.m_pCboxAllGroup->show();
            if (stored)
                m_attendanceShownKeys.insert(key);
        }
    }

    f.m_pLaEnable->show();
    f.m_pBtnEnable->setStatus(m_attendanceValues.value(QStringLiteral("enable")).toBool());
    if (m_attendanceValues.contains(QStringLiteral("enable")))
        m_attendanceShownKeys.insert(QStringLiteral("enable"));
    f.m_pBtnEnable->show();
    f.scrollArea_FA->setProperty(kFillingProperty, false);
}

void ktAlarmWidget::currentModeChange(QString curMode)
{
    Form &f = *m_ui;
    if (!f.scrollArea_FA->property(kFillingProperty).toBool()
        && m_attendanceValues.contains(QStringLiteral("mode")))
        m_attendanceShownKeys.insert(QStringLiteral("mode"));
    if (curMode == LanguageTable::text(999)) {
        f.m_pComBoxSubMode->hide();
    } else if (curMode == LanguageTable::text(1001)) {
        const QString text = weekTextOfCode(m_attendanceValues.value(QStringLiteral("mode_week")).toString());
        f.m_pComBoxSubMode->clear();
        f.m_pComBoxSubMode->addItems(weekdayTexts());
        f.m_pComBoxSubMode->show();
        f.m_pComBoxSubMode->setCurrentText(text);
    } else if (curMode == LanguageTable::text(1002)) {
        const QString day = m_attendanceValues.value(QStringLiteral("mode_month_day")).toString();
        QStringList days;
        const QJsonArray items = m_attendanceRange.value(QStringLiteral("mode_month_day"))
                                     .value(QStringLiteral("items"))
                                     .toArray();
        for (const QJsonValue &item : items)
            days << item.toVariant().toString();
        f.m_pComBoxSubMode->clear();
        f.m_pComBoxSubMode->addItems(days);
        f.m_pComBoxSubMode->show();
        f.m_pComBoxSubMode->setCurrentText(day);
    }
}

void ktAlarmWidget::currentSubModeChange(QString subMode)
{
    if (subMode.isEmpty())
        return;
    const QString mode = m_ui->m_pComBoxMode->currentText();
    QString key;
    if (mode == LanguageTable::text(1001)) {
        key = QStringLiteral("mode_week");
        m_attendanceValues.insert(key, weekCodeOfText(subMode));
    } else if (mode == LanguageTable::text(1002)) {
        key = QStringLiteral("mode_month_day");
        m_attendanceValues.insert(key, subMode);
    } else {
        return;
    }
    m_attendanceShownKeys.insert(key);
}

void ktAlarmWidget::OnDayBoxChick(int state)
{
    m_dayCheckedCount += state == Qt::Checked ? 1 : state == Qt::Unchecked ? -1 : 0;
    const int offered = offeredItems(m_attendanceRange.value(QStringLiteral("working_days"))).size();
    m_ui->m_pCboxAllDays->setCheckState(allState(offered, m_dayCheckedCount));
}

void ktAlarmWidget::OnChannelBoxChick(int state)
{
    m_channelCheckedCount += state == Qt::Checked ? 1 : state == Qt::Unchecked ? -1 : 0;
    const int offered = offeredItems(m_attendanceRange.value(QStringLiteral("channel"))).size();
    m_ui->m_pCboxAllChannel->setCheckState(allState(offered, m_channelCheckedCount));
}

void ktAlarmWidget::OnGroupBoxChick(int state)
{
    m_groupCheckedCount += state == Qt::Checked ? 1 : state == Qt::Unchecked ? -1 : 0;
    const int offered = offeredItems(m_attendanceRange.value(QStringLiteral("group"))).size();
    m_ui->m_pCboxAllGroup->setCheckState(allState(offered, m_groupCheckedCount));
}

void ktAlarmWidget::OnCBoxAllDaysChick(int state)
{
    // Cleared by the user only when every box was ticked; cleared because
    // one box was unticked, it leaves the others alone.
    const bool clearAll = m_dayCheckedCount == m_dayCodes.size();
    for (QCheckBox *box : attendanceBoxes(*m_ui)) {
        if (!m_dayCodes.contains(box->text()))
            continue;
        if (state == Qt::Checked)
            box->setChecked(true);
        else if (state == Qt::Unchecked && clearAll)
            box->setChecked(false);
    }
    update();
}

void ktAlarmWidget::OnCBoxAllChannelChick(int state)
{
    const QStringList offered = offeredItems(m_attendanceRange.value(QStringLiteral("channel")));
    const bool clearAll = m_channelCheckedCount == offered.size();
    for (QCheckBox *box : attendanceBoxes(*m_ui)) {
        if (!offered.contains(deviceChannelKey(box->text())))
            continue;
        if (state == Qt::Checked)
            box->setChecked(true);
        else if (state == Qt::Unchecked && clearAll)
            box->setChecked(false);
    }
    update();
}

void ktAlarmWidget::OnCBoxAllGroupChick(int state)
{
    const QStringList offered = offeredItems(m_attendanceRange.value(QStringLiteral("group")));
    const bool clearAll = m_groupCheckedCount == offered.size();
    for (QCheckBox *box : attendanceBoxes(*m_ui)) {
        const QString groupId = box->property(attendanceGroupIdProperty).toString();
        if (!box->isEnabled() || !offered.contains(groupId))
            continue;
        if (state == Qt::Checked)
            box->setChecked(true);
        else if (state == Qt::Unchecked && clearAll)
            box->setChecked(false);
    }
    update();
}

void ktAlarmWidget::storeAttendancePage()
{
    if (m_curFunc != FuncFaceAttendance)
        return;
    Form &f = *m_ui;
    auto collected = [this](const QString &key) {
        return m_attendanceValues.contains(key) && m_attendanceShownKeys.contains(key);
    };
    if (collected(QStringLiteral("enable")))
        m_attendanceValues.insert(QStringLiteral("enable"), f.m_pBtnEnable->getStatus());
    if (collected(QStringLiteral("mode")))
        m_attendanceValues.insert(QStringLiteral("mode"), modeValue(f.m_pComBoxMode->currentText()));
    for (const AttendanceTimeRow &row : attendanceTimeRows(f))
        if (collected(QLatin1String(row.key)))
            m_attendanceValues.insert(QLatin1String(row.key), row.edit->time().toString(kTimeFormat));

    const QString channelWord = LanguageTable::text(1573);
    const QList<QCheckBox *> boxes = attendanceBoxes(f);
    for (const QString &key : {QStringLiteral("working_days"), QStringLiteral("channel"), QStringLiteral("group")}) {
        if (!collected(key))
            continue;
        const QStringList offered = offeredItems(m_attendanceRange.value(key));
        QVariantList texts;
        // The boxes in the order they were made: Sunday first for the days,
        // the last offered channel or group first.
        // A box greyed out by the rule's switch still holds the device's
        // value; only group "3" is never sent.
        for (QCheckBox *box : boxes) {
            const QVariant groupId = box->property(attendanceGroupIdProperty);
            if (!box->isChecked() || groupId.isValid() != (key == QLatin1String("group")))
                continue;
            QString text = box->text();
            if (groupId.isValid()) {
                text = groupId.toString();
                if (text == QLatin1String("3"))
                    continue;
            } else if (!channelWord.isEmpty() && text.contains(channelWord)) {
                text = deviceChannelKey(text);
            } else if (key == QLatin1String("working_days")) {
                text = m_dayCodes.value(text);
            }
            if (offered.contains(text))
                texts << text;
        }
        m_attendanceValues.insert(key, texts);
    }
}

QJsonObject ktAlarmWidget::buildAttendanceSetBody()
{
    QJsonObject body = attendanceSetBody(m_attendanceValues);
    QJsonObject data = body.value(QStringLiteral("data")).toObject();
    QJsonObject info = data.value(QStringLiteral("fd_atd_info")).toObject();
    // What the page did not set from this device's values goes back as the
    // device sent it.
    for (auto it = info.begin(); it != info.end(); ++it)
        if (!m_attendanceShownKeys.contains(it.key()) && m_attendanceReceived.contains(it.key()))
            it.value() = m_attendanceReceived.value(it.key());
    data.insert(QStringLiteral("fd_atd_info"), info);
    body.insert(QStringLiteral("data"), data);
    return body;
}

void ktAlarmWidget::OnFASaveChick()
{
    if (!m_curDev)
        return;
    m_isSaving = true;
    storeAttendancePage();
    sendHttpReq(ReqAttendanceSet);
}

void ktAlarmWidget::OnFARefreshChick()
{
    if (!m_curDev)
        return;
    m_isLoading = true;
    sendHttpReq(ReqAttendanceRange);
}
