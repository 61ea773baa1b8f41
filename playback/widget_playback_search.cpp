#include "playback/widget_playback.h"

#include "comm/devbase.h"
#include "comm/deviceiteminfo.h"
#include "comm/devrequests.h"
#include "comm/ktdevparamwrap.h"
#include "comm/qdevdataevent.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "model/ktchanneldata.h"
#include "model/kttreemodel.h"
#include "model/kttreemodelproxy.h"
#include "playback/checkcombobox.h"
#include "playback/ktrecordtypewidget.h"
#include "playback/perioddatetimeedit.h"
#include "playback/perioddatetimepopup.h"
#include "playback/recsearchcontext.h"
#include "playback/widget_playback_searchconfig.h"
#include "playback/widget_playback_timectrl.h"
#include "playback/widget_playback_ui.h"
#include "playback/widget_playback_video.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/buttons/sstoolbutton.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/waitingdialog.h"
#include "widgets/inputs/ktcalendar.h"
#include "widgets/tables/kttreeview.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegExp>
#include <QStackedWidget>
#include <QTimer>

#include <cctype>
#include <cstring>

Q_LOGGING_CATEGORY(lcPlaybackSearch, "zelvo.playback.search", QtInfoMsg)

// The folder's sources share one unity batch: these names stay in their own namespace.
namespace recsearch {

constexpr int kDayResult = 1004;
constexpr int kMonthResult = 1005;
constexpr int kSyncStatus = 1006;
// Every record type, as the devices read the mask.
constexpr qint64 kAllTypes = 4294967295LL;

void showSearchNotice(int id, NoticeKind kind)
{
    if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(LanguageTable::text(id), kind);
}

bool brand001()
{
    return Brands::customer001();
}

// Contexts whose run has ended, freed when this event comes round: every
// event the device posted for them before their searches were stopped lies
// ahead of it in the queue.
class RetiredSearchesEvent : public QEvent
{
public:
    explicit RetiredSearchesEvent(const QVector<RecSearchContext *> &contexts)
        : QEvent(eventType()), contexts(contexts)
    {
    }
    static QEvent::Type eventType()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
    QVector<RecSearchContext *> contexts;
};

int readDigits(const QChar *text, int count, bool *ok)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const ushort c = text[i].unicode();
        if (c < '0' || c > '9') {
            *ok = false;
            return 0;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

// "yyyy-MM-dd hh:mm:ss" at text, exactly; false for any other form or a
// date or time that does not exist.
bool readDevTime(const QChar *text, DevTime *out)
{
    if (text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-') || text[10] != QLatin1Char(' ')
        || text[13] != QLatin1Char(':') || text[16] != QLatin1Char(':'))
        return false;
    bool ok = true;
    const int year = readDigits(text, 4, &ok);
    const int month = readDigits(text + 5, 2, &ok);
    const int day = readDigits(text + 8, 2, &ok);
    const int hour = readDigits(text + 11, 2, &ok);
    const int minute = readDigits(text + 14, 2, &ok);
    const int second = readDigits(text + 17, 2, &ok);
    if (!ok || !QDate::isValid(year, month, day) || !QTime::isValid(hour, minute, second))
        return false;
    out->year = quint16(year);
    out->month = quint8(month);
    out->day = quint8(day);
    out->hour = quint8(hour);
    out->minute = quint8(minute);
    out->second = quint8(second);
    out->reserved = 0;
    return true;
}

// Seconds of an "hh:mm:ss" text, else fallback. Read by hand: the parser of
// QTime consults the time zone on every call, and this runs once per record.
int readTimeOfDay(const QString &text, int fallback)
{
    if (text.size() != 8 || text.at(2) != QLatin1Char(':') || text.at(5) != QLatin1Char(':'))
        return fallback;
    bool ok = true;
    const int hour = readDigits(text.constData(), 2, &ok);
    const int minute = readDigits(text.constData() + 3, 2, &ok);
    const int second = readDigits(text.constData() + 6, 2, &ok);
    if (!ok || !QTime::isValid(hour, minute, second))
        return fallback;
    return hour * 3600 + minute * 60 + second;
}

int secondsOfDay(const DevTime &t)
{
    return t.hour * 3600 + t.minute * 60 + t.second;
}

bool sameDay(const DevTime &t, const QDate &day)
{
    return t.year == day.year() && t.month == day.month() && t.day == day.day();
}

void setTimeOfDay(DevTime *t, const QDate &day, int seconds)
{
    t->year = quint16(day.year());
    t->month = quint8(day.month());
    t->day = quint8(day.day());
    t->hour = quint8(seconds / 3600);
    t->minute = quint8(seconds / 60 % 60);
    t->second = quint8(seconds % 60);
}

// The text is the JSON null alone (spaces around it allowed), read in place.
bool isJsonNull(const QByteArray &text)
{
    int first = 0;
    int last = text.size() - 1;
    while (first <= last && std::isspace(uchar(text.at(first))))
        ++first;
    while (last >= first && std::isspace(uchar(text.at(last))))
        --last;
    return last - first == 3 && std::memcmp(text.constData() + first, "null", 4) == 0;
}

QByteArray compactJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace recsearch

// --- The book of search contexts.

RecSearchBook::~RecSearchBook()
{
    // A wait still running returns to a caller that finds the page gone.
    if (WaitingDialog *dialog = wait.data()) {
        dialog->stop();
        dialog->hide();
    }
    for (RecSearchContext *context : qAsConst(live)) {
        if (!context->open || context->device == nullptr || context->handle == nullptr)
            continue;
        ktChannelData *ch = context->channel.data();
        if (ch == nullptr) {
            context->device->stopRecordSearch(context->handle);
        } else if (context->handle == (context->month ? ch->m_monthSearchHandle : ch->m_daySearchHandle)) {
            // The channel forgets the handle with the search.
            ch->closeRecordSearches(context->device, context->month ? 1 : 0);
        }
    }
    qDeleteAll(live);
    qDeleteAll(retired);
}

// --- Helpers.

QList<ktChannelData *> Widget_Playback::searchCheckedChannels() const
{
    if (deviceLoginLayout)
        return checkedLoginChannels();
    ktTreeModel *model = Model_ServiceLocator::getTreeModel();
    return model != nullptr ? model->playbackChannels() : QList<ktChannelData *>();
}

quint64 Widget_Playback::monthChannelKey(const ktChannelData *ch) const
{
    return deviceLoginLayout ? quint64(ch->channelNo()) : quint64(ch->id());
}

void Widget_Playback::readSearchSource(DeviceIteminfo *device, QDate *date, QString *start, QString *end,
                                       QString *stream, int *recordType) const
{
    KtCalendar *cal = dateCalendar();
    *date = cal != nullptr ? cal->selectedDate() : QDate();
    const bool ipc = device != nullptr && device->isIpc();
    if (deviceLoginLayout && recsearch::brand001() && searchOption != nullptr) {
        *start = searchOption->startTimeText();
        *end = searchOption->endTimeText();
        *stream = searchOption->streamTypeText(device != nullptr && device->playbackAbilityFlag());
        *recordType = searchOption->recordTypeMask(ipc);
        return;
    }
    *start = ui->periodLineEdit->startTimeText();
    *end = ui->periodLineEdit->endTimeText();
    *stream = ui->combo_StreamType->currentIndex() == 0 ? QStringLiteral("main stream")
                                                         : QStringLiteral("sub stream");
    if (recordTypeChanged && m_DetailRecordTypePage != nullptr)
        *recordType = m_DetailRecordTypePage->recordTypeMask(false);
    else
        *recordType = ui->combo_RecordType->recordTypeMask(ipc);
}

RecSearchContext *Widget_Playback::liveSearch(void *user) const
{
    if (user == nullptr)
        return nullptr;
    for (RecSearchContext *context : searchBook.live) {
        if (context == user)
            return context;
    }
    return nullptr;
}

void Widget_Playback::closeChannelSearch(ktChannelData *ch, int which)
{
    DeviceIteminfo *device = ch->device();
    devBase *conn = device != nullptr ? device->m_conn : nullptr;
    if (conn == nullptr)
        return;
    // The contexts of the searches being stopped will hear nothing more.
    for (RecSearchContext *context : qAsConst(searchBook.live)) {
        if (context->channel != ch || !context->open)
            continue;
        const bool month = which == 1 || which == 2;
        const bool day = which == 0 || which == 2;
        if ((context->month && month && context->handle == ch->m_monthSearchHandle)
            || (!context->month && day && context->handle == ch->m_daySearchHandle))
            context->open = false;
    }
    ch->closeRecordSearches(conn, which);
}

void Widget_Playback::retireSearches(QVector<RecSearchContext *> &contexts)
{
    if (contexts.isEmpty())
        return;
    QVector<RecSearchContext *> batch;
    for (RecSearchContext *context : qAsConst(contexts)) {
        if (!searchBook.live.removeOne(context))
            continue;
        searchBook.sideMonthSearches.removeOne(context);
        if (context->open) {
            ktChannelData *ch = context->channel.data();
            void *channelHandle = nullptr;
            if (ch != nullptr)
                channelHandle = context->month ? ch->m_monthSearchHandle : ch->m_daySearchHandle;
            if (ch != nullptr && channelHandle == context->handle) {
                if (context->device != nullptr)
                    ch->closeRecordSearches(context->device, context->month ? 1 : 0);
            } else if (ch == nullptr && context->device != nullptr) {
                // The channel went; its search did not.
                context->device->stopRecordSearch(context->handle);
            }
            // Otherwise the channel's newer search replaced this one and
            // stopped it then.
            context->open = false;
        }
        batch.append(context);
        searchBook.retired.append(context);
    }
    contexts.clear();
    if (!batch.isEmpty())
        QCoreApplication::postEvent(this, new recsearch::RetiredSearchesEvent(batch));
}

void Widget_Playback::beginSearchRun()
{
    // A checked channel's month search still answering goes on beside the
    // new run: its marks are wanted, its end is not the new run's.
    for (int i = searchChannels.size() - 1; i >= 0; --i) {
        RecSearchContext *context = searchChannels.at(i);
        if (context->month && context->open) {
            searchBook.sideMonthSearches.append(context);
            searchChannels.remove(i);
        }
    }
    retireSearches(searchChannels);
    searchBook.timedOut = false;
}

bool Widget_Playback::searchRunPending() const
{
    for (RecSearchContext *context : searchChannels) {
        if (context->open)
            return true;
    }
    return false;
}

RecSearchContext *Widget_Playback::startMonthSearch(ktChannelData *ch)
{
    DeviceIteminfo *device = ch->device();
    devBase *conn = device != nullptr ? device->m_conn : nullptr;
    if (conn == nullptr)
        return nullptr;
    closeChannelSearch(ch, 1);
    KtCalendar *cal = dateCalendar();
    const QDate shown = cal != nullptr ? cal->shownMonth() : QDate::currentDate();
    auto *context = new RecSearchContext;
    context->receiver = this;
    context->channelKey = monthChannelKey(ch);
    context->month = true;
    context->channel = ch;
    context->device = conn;
    QJsonObject request;
    request.insert(QStringLiteral("channel"), qint64(ch->channelNo()));
    request.insert(QStringLiteral("record type"), recsearch::kAllTypes);
    const bool allowSub = device->playbackAbilityFlag();
    request.insert(QStringLiteral("stream type"),
                   searchOption != nullptr ? searchOption->streamTypeText(allowSub) : QStringLiteral("main stream"));
    request.insert(QStringLiteral("time"), shown.toString(QStringLiteral("yyyy-MM")));
    const QByteArray text = recsearch::compactJson(request);
    DevTaskRequest task;
    task.receiver = this;
    task.user = context;
    task.requestJson = text.constData();
    void *handle = conn->searchRecordByMonth(&task);
    ch->setMonthSearchHandle(handle);
    if (handle == nullptr) {
        delete context;
        return nullptr;
    }
    context->handle = handle;
    searchBook.live.append(context);
    return context;
}

void Widget_Playback::markMonthDays(quint64 channelKey)
{
    KtCalendar *cal = dateCalendar();
    if (cal == nullptr)
        return;
    const QDate shown = cal->shownMonth();
    for (const MonthRecordDay &entry : qAsConst(monthRecordDays)) {
        if (entry.channelKey != channelKey)
            continue;
        const QDate day(shown.year(), shown.month(), int(entry.day));
        if (day.isValid())
            cal->setRecordMark(day);
    }
}

void Widget_Playback::endSearchWait()
{
    if (searchTimer != nullptr && searchTimer->isActive())
        searchTimer->stop();
    WaitingDialog *dialog = waitingDialog;
    waitingDialog = nullptr;
    searchBook.wait = nullptr;
    if (dialog == nullptr)
        return;
    dialog->stop();
    dialog->hide();
    dialog->deleteLater();
}

// --- The operations.

bool Widget_Playback::startRecordSearch(ktChannelData *ch, int windowIndex, bool wholePicture)
{
    if (ch == nullptr)
        return false;
    DeviceIteminfo *device = ch->device();
    if (device == nullptr)
        return false;
    failedChannels.reset();
    searchFailed = false;
    devBase *conn = device->m_conn;
    if (conn == nullptr)
        return false;
    closeChannelSearch(ch, 0);

    auto *context = new RecSearchContext;
    context->receiver = this;
    context->windowIndex = windowIndex;
    context->channelKey = quint64(ch->channelNo());
    context->channel = ch;
    context->device = conn;

    Widget_Playback_Video *window = nullptr;
    for (Widget_Playback_Video *video : qAsConst(videos)) {
        if (video->index() == windowIndex) {
            window = video;
            break;
        }
    }
    if (window == nullptr && !videos.isEmpty())
        window = videos.first();
    if (window != nullptr)
        window->bindChannel(ch);

    QDate date;
    QString startText;
    QString endText;
    QString streamType;
    int recordType = -1;
    readSearchSource(device, &date, &startText, &endText, &streamType, &recordType);
    if (recordType == 0) {
        recsearch::showSearchNotice(2179, NoticeKind::Failure);
        delete context;
        return false;
    }
    searchRecordType = recordType;
    searchTimeText = startText;
    searchEndTimeText = endText;
    searchDay = date;

    if (recsearch::brand001() && device->m_bRelayMode != 0 && streamType == QLatin1String("main stream"))
        recsearch::showSearchNotice(1459, NoticeKind::Information);

    const QString dateText = date.toString(QStringLiteral("yyyy-MM-dd"));
    const QString begin = dateText + QLatin1Char(' ') + startText;
    const QString end = dateText + QLatin1Char(' ') + endText;
    if (window != nullptr)
        window->setPlaybackSpan(begin, end, streamType, recordType);
    const QString pattern = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    if (QDateTime::fromString(end, pattern) < QDateTime::fromString(begin, pattern)) {
        recsearch::showSearchNotice(641, NoticeKind::Failure);
        delete context;
        return false;
    }

    QJsonObject request;
    request.insert(QStringLiteral("channel"), qint64(ch->channelNo()));
    request.insert(QStringLiteral("record type"), qint64(quint32(recordType)));
    request.insert(QStringLiteral("stream type"), streamType);
    request.insert(QStringLiteral("begin time"), begin);
    request.insert(QStringLiteral("end time"), end);
    if (device->m_ParamWrap != nullptr && device->m_ParamWrap->supportPlaybackNewRecDetail())
        request.insert(QStringLiteral("detail info"), true);
    if (smartSearch) {
        request.insert(QStringLiteral("enable_smart_search"), 1);
        request.insert(QStringLiteral("smart_region"), smartRegionOfSearch(window, wholePicture));
    }
    const QByteArray text = recsearch::compactJson(request);
    qCDebug(lcPlaybackSearch) << "search start:" << text;

    DevTaskRequest task;
    task.receiver = this;
    task.user = context;
    task.requestJson = text.constData();
    void *handle = conn->searchRecordByDay(&task);
    if (handle == nullptr) {
        delete context;
        return false;
    }
    ch->setDaySearchHandle(handle);
    context->handle = handle;
    searchBook.live.append(context);
    searchChannels.append(context);
    return true;
}

void Widget_Playback::startSearchWait()
{
    if (waitingDialog != nullptr)
        return;
    searchTimer->start();
    auto *dialog = new WaitingDialog(this, 1);
    waitingDialog = dialog;
    searchBook.wait = dialog;
    dialog->start();
    if (ui != nullptr && ui->m_pVideosStackedWidget != nullptr) {
        QWidget *stack = ui->m_pVideosStackedWidget;
        const QPoint topLeft = stack->mapToGlobal(QPoint(0, 0));
        const QPoint centre(topLeft.x() + int(stack->width() / 1.3), topLeft.y() + stack->height() / 2);
        dialog->move(centre - QPoint(dialog->width() / 2, dialog->height() / 2));
    }
    // The page, the dialog, the windows and channels the caller holds may
    // all go while the loop runs; callers check their own guards after it.
    QPointer<WaitingDialog> guard(dialog);
    dialog->exec();
    Q_UNUSED(guard)
}

void Widget_Playback::finishSearch()
{
    if (treeKind == 0) {
        bool ok = false;
        if (searchKind == 1 || searchKind == 2) {
            int found = 0;
            Widget_Playback_Video *firstFound = nullptr;
            Widget_Playback_Video *lastFound = nullptr;
            for (RecSearchContext *context : qAsConst(searchChannels)) {
                if (context->month || timeCtrl->recordSpanCount(int(context->windowIndex)) <= 0)
                    continue;
                ++found;
                for (Widget_Playback_Video *video : qAsConst(videos)) {
                    if (video->index() == context->windowIndex) {
                        video->setKeepChannel(true);
                        if (firstFound == nullptr)
                            firstFound = video;
                        lastFound = video;
                    }
                }
            }
            if (found > 0) {
                ok = true;
                // Play acts on the current window: one left without records
                // would play nothing, so a window that found them takes over.
                if (firstFound != nullptr
                    && (currentVideo == nullptr || timeCtrl->recordSpanCount(currentVideo->index()) <= 0)) {
                    firstFound->setSelected(true);
                    if (layoutIndex == 0)
                        setVideoLayout(0);
                }
                if (searchKind == 2) {
                    if (lastFound != nullptr)
                        QCoreApplication::postEvent(lastFound, new QEvent(QEvent::Enter));
                } else if (found < searchChannels.size()) {
                    if (searchFailed)
                        showFailedChannels();
                    else
                        recsearch::showSearchNotice(156, NoticeKind::Information);
                }
            } else if (searchFailed) {
                showFailedChannels();
            } else {
                recsearch::showSearchNotice(155, NoticeKind::Failure);
            }
        } else {
            KtCalendar *cal = dateCalendar();
            if (cal != nullptr) {
                const QDate shown = cal->shownMonth();
                for (const MonthRecordDay &entry : qAsConst(monthRecordDays)) {
                    const QDate day(shown.year(), shown.month(), int(entry.day));
                    if (day.isValid())
                        cal->setRecordMark(day);
                }
            }
        }
        retireSearches(searchChannels);
        ok = ok && currentVideo != nullptr && timeCtrl->recordSpanCount(currentVideo->index()) > 0;
        updateButtonStates(ok);
        if (!ok) {
            clipping = false;
            if (ui != nullptr && ui->m_pBtnClipVideo != nullptr) {
                ui->m_pBtnClipVideo->setToolTip(LanguageTable::text(41));
                ui->m_pBtnClipVideo->setStateImage(
                    skinImagePath(QStringLiteral("playback/Cut"), true, QStringLiteral("svg")), 3, 48, 7, 0);
            }
            timeCtrl->resetClip();
        }
    }
    endSearchWait();
    if (ui != nullptr && ui->m_pBtnSearch != nullptr)
        ui->m_pBtnSearch->setEnabled(true);
}

bool Widget_Playback::readRecordTime(const QString &time, RecordFileInfo &rec)
{
    // "yyyy-MM-dd hh:mm:ss - yyyy-MM-dd hh:mm:ss"
    if (time.size() < 41 || time.at(19) != QLatin1Char(' ') || time.at(20) != QLatin1Char('-')
        || time.at(21) != QLatin1Char(' '))
        return false;
    DevTime begin;
    DevTime end;
    if (!recsearch::readDevTime(time.constData(), &begin) || !recsearch::readDevTime(time.constData() + 22, &end))
        return false;
    rec.begin = begin;
    rec.end = end;
    return true;
}

bool Widget_Playback::clampToDay(RecordFileInfo &rec, const QDate &day, const QString &start, const QString &end)
{
    const QDate beginDate(rec.begin.year, rec.begin.month, rec.begin.day);
    const QDate endDate(rec.end.year, rec.end.month, rec.end.day);
    if (!day.isValid() || beginDate > day || endDate < day)
        return false;
    const int startSecs = recsearch::readTimeOfDay(start, 0);
    const int endSecs = recsearch::readTimeOfDay(end, 86399);
    // A record that runs past midnight is the day's last one: it ends at the
    // end of the search.
    if (!recsearch::sameDay(rec.end, day))
        recsearch::setTimeOfDay(&rec.end, day, endSecs);
    if (!recsearch::sameDay(rec.begin, day))
        recsearch::setTimeOfDay(&rec.begin, day, 0);
    if (recsearch::secondsOfDay(rec.begin) < startSecs)
        recsearch::setTimeOfDay(&rec.begin, day, startSecs);
    if (recsearch::secondsOfDay(rec.end) >= endSecs)
        recsearch::setTimeOfDay(&rec.end, day, endSecs);
    return true;
}

bool Widget_Playback::clampToSearchDay(RecordFileInfo &rec) const
{
    return clampToDay(rec, searchDay, searchTimeText, searchEndTimeText);
}

QColor Widget_Playback::recordTypeColour(unsigned type)
{
    switch (type) {
    case 1:
        return QColor(0xFF008000);
    case 2:
        return recsearch::brand001() ? QColor(0xFF0081C7) : QColor(0xFF00FF00);
    case 4:
        return QColor(0xFFFFFF00);
    case 8:
        return recsearch::brand001() ? QColor(0xFFFF0000) : QColor(0xFFFF3737);
    case 16:
    case 32:
    case 128:
    case 512:
    case 0x1000:
    case 0x2000:
    case 0x4000:
    case 0x20000:
    case 0x100000:
    case 0x200000:
    case 0x400000:
    case 0x800000:
    case 0x1000000:
    case 0x2000000:
    case 0x4000000:
        return QColor(0xFF00B4FF);
    case 0x8000:
    case 0x7FFFFFFF:
        return QColor(0xFFFF7800);
    case 0x10000:
        return QColor(0xFF9E33FF);
    case 0x40000:
        return QColor(0xFF7AC943);
    default:
        return QColor(0xFF00FF00);
    }
}

QList<ktChannelData *> Widget_Playback::checkedLoginChannels() const
{
    QList<ktChannelData *> channels;
    DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice();
    if (device == nullptr)
        return channels;
    for (int i = 0; i < channelCheckBoxes.size(); ++i) {
        QCheckBox *box = channelCheckBoxes.at(i);
        if (box == nullptr || !box->isChecked())
            continue;
        if (ktChannelData *ch = device->channelAt(i))
            channels.append(ch);
    }
    return channels;
}

void Widget_Playback::onChannelCheckBoxClicked(QAbstractButton *box)
{
    int checked = 0;
    for (QCheckBox *each : qAsConst(channelCheckBoxes)) {
        if (each == nullptr || !each->isChecked())
            continue;
        ++checked;
        if (smartSearch && checked > 1) {
            box->setChecked(false);
            recsearch::showSearchNotice(1381, NoticeKind::Failure);
            return;
        }
        if (checked > maxVideoCount) {
            box->setChecked(false);
            recsearch::showSearchNotice(285, NoticeKind::Failure);
            return;
        }
    }
    const int position = channelCheckBoxes.indexOf(qobject_cast<QCheckBox *>(box));
    DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice();
    if (position < 0 || device == nullptr)
        return;
    ktChannelData *ch = device->channelAt(position);
    if (ch == nullptr)
        return;
    ch->m_checkRemotePlayback = box->isChecked() ? 2 : 0;
    searchRecFilesByMonth(ch);
}

void Widget_Playback::setSearchTimeout(int ms)
{
    if (searchTimer != nullptr)
        searchTimer->setInterval(ms);
}

void Widget_Playback::searchRecFilesByDay()
{
    if (ui == nullptr)
        return;
    if (ui->m_pRadioImage != nullptr && ui->m_pRadioImage->isChecked()) {
        if (sender() == ui->m_pBtnSearch)
            searchPicturesByDay();  // the picture search has its own road
        return;
    }
    if (ui->m_pRadioTag != nullptr && ui->m_pRadioTag->isChecked())
        return searchTags();

    treeKind = 0;
    beginSearchRun();
    searchKind = 1;

    const QList<ktChannelData *> channels = searchCheckedChannels();
    QPushButton *button = ui->m_pBtnSearch;
    button->setEnabled(false);
    const auto refuse = [button](int notice) {
        button->setEnabled(true);
        recsearch::showSearchNotice(notice, NoticeKind::Failure);
    };
    if (channels.isEmpty())
        return refuse(1225);
    {
        // No record type ticked: a search for none would only find nothing.
        QDate day;
        QString from, to, stream;
        int types = -1;
        readSearchSource(channels.first()->device(), &day, &from, &to, &stream, &types);
        if (types == 0)
            return refuse(2179);
    }
    if (smartSearch && channels.size() == 1) {
        DeviceIteminfo *device = channels.first()->device();
        if (device != nullptr && device->m_ParamWrap != nullptr) {
            if (device->m_ParamWrap->isIpc())
                return refuse(1412);
            if (!device->m_ParamWrap->supportSmartRecord())
                return refuse(1437);
        }
    }
    KtCalendar *cal = dateCalendar();
    if (cal == nullptr || !cal->hasRecordMarks())
        return refuse(825);
    if (channels.size() > maxVideoCount)
        return refuse(285);
    if (syncMode) {
        for (int i = 1; i < channels.size(); ++i) {
            DeviceIteminfo *previous = channels.at(i - 1)->device();
            DeviceIteminfo *current = channels.at(i)->device();
            if (previous != nullptr && current != nullptr && current->FactoryType != 0)
                return refuse(278);
        }
    }
    for (Widget_Playback_Video *video : qAsConst(videos)) {
        if (video->isPlaying())
            return refuse(826);
    }
    if (smartSearch && channels.size() > 1)
        return refuse(1381);

    for (int i = 0; i < maxVideoCount && i < videos.size(); ++i) {
        timeCtrl->clearRecordSpans(i);
        videos.at(i)->setKeepChannel(false);
        videos.at(i)->releaseChannelUnlessKept();
    }
    daySearchIndex = 0;
    monthReplies = 0;
    bool started = false;
    for (ktChannelData *ch : channels) {
        if (smartSearch) {
            if (currentVideo != nullptr)
                daySearchIndex = currentVideo->index();
            else if (currentIndex >= 0 && currentIndex < videos.size())
                daySearchIndex = videos.at(currentIndex)->index();
        }
        if (startRecordSearch(ch, daySearchIndex, true))
            started = true;
        ++daySearchIndex;
    }
    if (started)
        startSearchWait();
    else
        button->setEnabled(true);
}

void Widget_Playback::searchRecFilesByMonth(ktChannelData *channel)
{
    if (channel == nullptr)
        return;
    KtCalendar *cal = dateCalendar();
    const quint64 key = monthChannelKey(channel);
    if (channel->m_checkRemotePlayback != 2) {
        // Answers still coming for the unchecked channel would bring its days back.
        QVector<RecSearchContext *> stale;
        for (RecSearchContext *context : qAsConst(searchBook.sideMonthSearches)) {
            if (context->channelKey == key)
                stale.append(context);
        }
        retireSearches(stale);
        QVector<quint64> days;
        for (const MonthRecordDay &entry : qAsConst(monthRecordDays)) {
            if (entry.channelKey == key)
                days.append(entry.day);
        }
        for (quint64 day : qAsConst(days)) {
            bool shared = false;
            for (const MonthRecordDay &entry : qAsConst(monthRecordDays)) {
                if (entry.channelKey != key && entry.day == day) {
                    shared = true;
                    break;
                }
            }
            if (!shared && cal != nullptr) {
                const QDate shown = cal->shownMonth();
                const QDate date(shown.year(), shown.month(), int(day));
                if (date.isValid())
                    cal->clearRecordMark(date);
            }
            for (int i = 0; i < monthRecordDays.size(); ++i) {
                if (monthRecordDays.at(i).channelKey == key && monthRecordDays.at(i).day == day) {
                    monthRecordDays.remove(i);
                    break;
                }
            }
        }
        return;
    }

    // While another run is waited for or still answering, this search runs
    // beside it and keeps its own count.
    const bool beside = waitingDialog != nullptr || searchRunPending();
    if (!beside) {
        retireSearches(searchChannels);
        searchKind = 0;
        monthRepliesExpected = 0;
        monthReplies = 0;
    }
    RecSearchContext *context = startMonthSearch(channel);
    if (context == nullptr) {
        recsearch::showSearchNotice(229, NoticeKind::Failure);
        return;
    }
    if (beside) {
        searchBook.sideMonthSearches.append(context);
    } else {
        monthRepliesExpected += 1;
        searchChannels.append(context);
    }
}

void Widget_Playback::searchCalendarRecFilesByMonth()
{
    monthRecordDays.clear();
    searchKind = 0;
    monthRepliesExpected = 0;
    monthReplies = 0;
    searchBook.timedOut = false;
    retireSearches(searchChannels);
    retireSearches(searchBook.sideMonthSearches);
    KtCalendar *cal = dateCalendar();
    if (cal != nullptr)
        cal->clearRecordMarks();
    const QList<ktChannelData *> channels = searchCheckedChannels();
    qCDebug(lcPlaybackSearch) << "search count:" << channels.size();
    if (channels.isEmpty() || channels.size() > maxVideoCount)
        return;
    for (ktChannelData *ch : channels) {
        if (RecSearchContext *context = startMonthSearch(ch)) {
            monthRepliesExpected += 1;
            searchChannels.append(context);
        }
    }
    if (monthRepliesExpected <= 0) {
        recsearch::showSearchNotice(229, NoticeKind::Failure);
        return;
    }
    treeKind = 0;
    startSearchWait();
}

void Widget_Playback::searchResponseByDrag(ktChannelData *ch, QWidget *target, bool bsingleCh)
{
    if (ch == nullptr)
        return;
    if (syncMode && syncPlayback != nullptr) {
        recsearch::showSearchNotice(1299, NoticeKind::Failure);
        return;
    }
    if (smartSearch) {
        DeviceIteminfo *device = ch->device();
        if (device != nullptr && device->m_ParamWrap != nullptr) {
            const int notice = device->m_ParamWrap->isIpc()                 ? 1412
                               : !device->m_ParamWrap->supportSmartRecord() ? 1437
                                                                            : 0;
            if (notice != 0) {
                if (ui != nullptr && ui->m_pBtnSearch != nullptr)
                    ui->m_pBtnSearch->setEnabled(true);
                recsearch::showSearchNotice(notice, NoticeKind::Failure);
                return;
            }
        }
    }
    QPointer<Widget_Playback> self(this);
    QPointer<ktChannelData> channel(ch);
    QPointer<QWidget> targetGuard(target);
    searchBook.timedOut = false;
    searchRecFilesByMonth(ch);
    // Only a month search that is still answering is worth a wait.
    if (searchRunPending())
        startSearchWait();
    if (self == nullptr || channel == nullptr || targetGuard == nullptr)
        return;
    // A device that let its month search time out would only keep the
    // operator behind a second wait.
    if (searchBook.timedOut) {
        recsearch::showSearchNotice(155, NoticeKind::Failure);
        return;
    }

    beginSearchRun();
    searchKind = 2;
    auto *window = qobject_cast<Widget_Playback_Video *>(target);
    if (window == nullptr)
        return;
    for (Widget_Playback_Video *video : qAsConst(videos)) {
        if (video->channel() == ch)
            return;
    }
    QPointer<Widget_Playback_Video> windowGuard(window);
    monthReplies = 0;
    timeCtrl->clearRecordSpans(window->index());
    window->bindChannel(ch);
    void *handle = nullptr;
    if (startRecordSearch(ch, window->index(), true)) {
        treeKind = 0;
        startSearchWait();
        if (self == nullptr)
            return;
        if (windowGuard == nullptr || channel == nullptr)
            return;
        if (window->isPlaying())
            window->stopPlay();
        window->play();
        handle = window->playbackHandle();
    }
    bool anyPlaying = false;
    for (Widget_Playback_Video *video : qAsConst(videos))
        anyPlaying = anyPlaying || video->isPlaying();
    if (KtCalendar *cal = dateCalendar())
        cal->setEnabled(!anyPlaying);
    if (bsingleCh && syncMode && handle != nullptr) {
        DeviceIteminfo *device = ch->device();
        syncDevice = device != nullptr ? device->m_conn : nullptr;
        if (syncDevice == nullptr)
            return;
        syncHandles = {handle};
        SyncPlaybackRequest request;
        request.receiver = this;
        request.user = this;
        syncPlayback = syncDevice->startSyncPlayback(syncHandles, &request);
        if (syncPlayback == nullptr) {
            // The device did not take the group: nothing may stay open as if it had.
            syncHandles.clear();
            window->stopPlay();
            return;
        }
        syncTimer->start();
        timeCtrl->setPlaying(window->index(), true, true);
        if (ui != nullptr && ui->m_pBtnPlayControl != nullptr)
            ui->m_pBtnPlayControl->setEnabled(true);
        setPlayButtonState(true, 2);
    }
}

void Widget_Playback::searchResponseByDrag(ktChannelData *ch, QWidget *target)
{
    searchResponseByDrag(ch, target, false);
}

void Widget_Playback::searchTimeOut()
{
    // A second connection of the timer, or a late tick, finds nothing to end.
    if (waitingDialog == nullptr && searchChannels.isEmpty())
        return;
    searchBook.timedOut = true;
    if (treeKind == 0) {
        for (RecSearchContext *context : qAsConst(searchChannels)) {
            if (context->month || timeCtrl->recordSpanCount(int(context->windowIndex)) > 0)
                continue;
            for (Widget_Playback_Video *video : qAsConst(videos)) {
                if (video->index() != context->windowIndex || video->channel() == nullptr)
                    continue;
                if (video->deviceObject() != nullptr)
                    closeChannelSearch(video->channel(), searchKind == 0 ? 1 : 0);
            }
        }
    } else {
        recsearch::showSearchNotice(1224, NoticeKind::Failure);
    }
    // Ending the run stops every search of it that is still open.
    finishSearch();
}

void Widget_Playback::FilterOrg()
{
    if (treeProxy == nullptr || ui == nullptr || ui->m_fiterChannel == nullptr)
        return;
    treeProxy->setMatchRegExp(QRegExp(ui->m_fiterChannel->text(), Qt::CaseInsensitive, QRegExp::Wildcard));
    treeProxy->refilter();
    if (treeView != nullptr)
        treeView->expandAll();
}

void Widget_Playback::readDayResult(RecSearchContext *context, const QByteArray &text)
{
    if (recsearch::isJsonNull(text))
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (text.isEmpty() || error.error != QJsonParseError::NoError) {
        if (!context->open)
            return;
        context->open = false;
        monthReplies += 1;
        if (monthReplies == searchChannels.size())
            finishSearch();
        return;
    }
    if (!document.isObject())
        return;
    const QJsonObject object = document.object();
    const QJsonValue status = object.value(QLatin1String("status"));
    if (status.isString()) {
        // Numbers past the set name no channel this page can show.
        if (status.toString() == QLatin1String("no authority") && context->channelKey < failedChannels.size()) {
            searchFailed = true;
            failedChannels.set(size_t(context->channelKey));
        }
        return;
    }
    RecordFileInfo rec;
    rec.structSize = 28;
    rec.recordType = object.value(QLatin1String("type")).toInt();
    // Index and size are unsigned 32-bit numbers; past 2^31 they wrap into the int fields.
    rec.size = int(quint32(qint64(object.value(QLatin1String("size")).toDouble())));
    if (!readRecordTime(object.value(QLatin1String("time")).toString(), rec) || !clampToSearchDay(rec))
        return;
    RecordSpan span;
    // Devices number their files with unsigned 32-bit values: kept bit for bit.
    span.fileIndex = int(quint32(qint64(object.value(QLatin1String("index")).toDouble())));
    span.color = smartSearch ? QColor(0, 85, 255) : recordTypeColour(unsigned(rec.recordType));
    span.record = rec;
    if (context->windowIndex >= 0 && context->windowIndex < maxVideoCount)
        timeCtrl->addRecordSpan(int(context->windowIndex), span, rec.recordType);
}

void Widget_Playback::readMonthResult(RecSearchContext *context, const QByteArray &text)
{
    const QJsonObject object = QJsonDocument::fromJson(text).object();
    const bool side = searchBook.sideMonthSearches.contains(context);
    if (object.isEmpty()) {
        if (!context->open)
            return;
        context->open = false;
        if (side) {
            markMonthDays(context->channelKey);
            QVector<RecSearchContext *> done{context};
            retireSearches(done);
            return;
        }
        monthReplies += 1;
        if (monthReplies == monthRepliesExpected)
            finishSearch();
        return;
    }
    if (object.value(QLatin1String("status")).toString() == QLatin1String("no authority")) {
        recsearch::showSearchNotice(183, NoticeKind::Failure);
        return;
    }
    monthRecordDays.append({context->channelKey, quint64(object.value(QLatin1String("day")).toInt())});
}

void Widget_Playback::customEvent(QEvent *event)
{
    const int type = int(event->type());
    if (type == recsearch::RetiredSearchesEvent::eventType()) {
        const auto *retired = static_cast<recsearch::RetiredSearchesEvent *>(event);
        for (RecSearchContext *context : retired->contexts) {
            searchBook.retired.removeOne(context);
            delete context;
        }
        return;
    }
    if (type != recsearch::kDayResult && type != recsearch::kMonthResult && type != recsearch::kSyncStatus) {
        QFrame::customEvent(event);
        return;
    }
    auto *data = static_cast<QDevDataEvent *>(event);
    if (type == recsearch::kSyncStatus) {
        if (!syncMode)
            return;
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray(data->data() != nullptr ? data->data() : ""));
        const QString status = document.object().value(QLatin1String("status")).toString();
        if (status == QLatin1String("record no data") || status == QLatin1String("file play end"))
            stopVideo();
        return;
    }
    // An answer of a search whose run has ended is not read: its context
    // may already be gone.
    RecSearchContext *context = liveSearch(data->user());
    if (context == nullptr)
        return;
    const QByteArray text = QByteArray::fromRawData(data->data(), data->data() != nullptr ? data->length() : 0);
    if (type == recsearch::kDayResult && !context->month)
        readDayResult(context, text);
    else if (type == recsearch::kMonthResult && context->month)
        readMonthResult(context, text);
}
