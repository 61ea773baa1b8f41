#include "widgets/dialogs/model_msghelper.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "widgets/dialogs/dialog_titlebar.h"
#include "widgets/dialogs/widget_popup.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>

namespace {

QString contentTitle(NoticeContent content)
{
    switch (content) {
    case NoticeContent::PictureFile: return LanguageTable::text(30);
    case NoticeContent::RecordFile: return LanguageTable::text(306);
    case NoticeContent::ExportFile:
    case NoticeContent::ExportedPicture: return LanguageTable::text(81);
    case NoticeContent::Text: break;
    }
    return QString();
}

// The title bars of the notice window (Dialog_TitleBar kinds).
constexpr int IconTitleBar = 0;
constexpr int PlainTitleBar = 2;
constexpr int FailureTitleBar = 3;

} // namespace

Model_MsgHelper::Model_MsgHelper(QObject *parent)
    : QObject(parent)
{
}

Model_MsgHelper::~Model_MsgHelper()
{
    delete popup;
    popup = nullptr;
}

Model_MsgHelper *Model_MsgHelper::instance()
{
    return Model_ServiceLocator::getMsgHelper();
}

void Model_MsgHelper::setShowTimes(int commonMs, int longMs)
{
    m_commonMs = commonMs;
    m_longMs = longMs;
}

void Model_MsgHelper::placeAndShow()
{
    // From the screen origin: the available area's own offsets are not added.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    popup->move(area.width() - popup->width() - 1, area.height() - popup->height());
    popup->show();
}

void Model_MsgHelper::show(const QString &text, NoticeKind kind, const NoticeOptions &options)
{
    if (text.isEmpty() && !options.largeInPlace)
        return;
    if (!popup) {
        popup = new Widget_Popup(nullptr, 3000, false, 0);
        popup->installEventFilter(this);
    }
    const int titleBar = options.iconTitleBar ? IconTitleBar
                         : kind == NoticeKind::Failure ? FailureTitleBar
                                                       : PlainTitleBar;
    popup->configure(options.showMs, false, titleBar);
    popup->titleBar()->setTitle(options.titleByContent ? contentTitle(options.content)
                                                       : options.title);
    if (!options.lookAfterContent)
        popup->setLook(kind);
    if (!popup->setContent(text, options.content)) {
        // A file the content kind does not accept: nothing is shown.
        delete popup;
        popup = nullptr;
        return;
    }
    if (options.lookAfterContent)
        popup->setLook(kind);
    m_pointerAtShow = QCursor::pos();
    if (options.largeInPlace) {
        popup->setFixedSize(400, 200);
        popup->raise();
        popup->show();
        return;
    }
    placeAndShow();
}

void Model_MsgHelper::showMessage(const QString &text, NoticeKind kind)
{
    NoticeOptions options;
    options.showMs = m_commonMs;
    show(text, kind, options);
}

void Model_MsgHelper::showLongMessage(const QString &text, NoticeKind kind)
{
    NoticeOptions options;
    options.showMs = m_longMs;
    options.iconTitleBar = true;
    options.lookAfterContent = true;
    show(text, kind, options);
}

void Model_MsgHelper::showTypedMessage(const QString &text, NoticeContent content,
                                       NoticeKind kind, int showMs)
{
    NoticeOptions options;
    options.content = content;
    options.showMs = showMs;
    options.titleByContent = true;
    show(text, kind, options);
}

void Model_MsgHelper::showResultMessage(const QString &text, NoticeKind kind)
{
    showMessage(text, kind);
}

void Model_MsgHelper::showTitledMessage(const QString &title, const QString &text,
                                        NoticeKind kind)
{
    NoticeOptions options;
    options.showMs = 0;
    options.title = title;
    options.iconTitleBar = true;
    options.largeInPlace = true;
    show(text, kind, options);
}

bool Model_MsgHelper::eventFilter(QObject *watched, QEvent *event)
{
    // Hovering holds a notice the operator moved the pointer onto. One that
    // comes up under a pointer resting where it was (on the button just
    // clicked, say) would otherwise never close and cover what lies beneath.
    if (watched == popup && event->type() == QEvent::Enter && QCursor::pos() == m_pointerAtShow)
        return true;
    return QObject::eventFilter(watched, event);
}

void Model_MsgHelper::supportFaceAlarmResp()
{
    emit showFaceAlarm();
}
