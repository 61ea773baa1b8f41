/*
 * Shows notices in a single pop-up that is built on first use and set up again for each later
 * notice. The show methods choose time, title and look, then call prepare(), which fills the
 * window and reports whether there is something to show. Only after a true result may they touch
 * the popup, since a failed prepare() has deleted it. Most then finish with placeAndShow(); the
 * titled notice shows itself.
 */
#include "widgets/model_msghelper.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "widgets/dialog_titlebar.h"
#include "widgets/widget_popup.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>

namespace {

QString typedNoticeTitle(int type)
{
    switch (type) {
    case 1: return LanguageTable::text(30);
    case 2: return LanguageTable::text(306);
    case 3:
    case 4: return LanguageTable::text(81);
    default: return QString();
    }
}

} // namespace

Model_MsgHelper::Model_MsgHelper(QObject *parent)
    : QObject(parent)
{
}

Model_MsgHelper::~Model_MsgHelper()
{
    // The popup was created without a parent, so nothing else in Qt's object tree deletes it.
    delete popup;
    popup = nullptr;
}

Model_MsgHelper *Model_MsgHelper::instance()
{
    return Model_ServiceLocator::getMsgHelper();
}

void Model_MsgHelper::setShowTimes(int commonMs, int longMs)
{
    // Takes effect with the next common, result or long notice; typed and titled ones bring their
    // own time.
    m_commonMs = commonMs;
    m_longMs = longMs;
}

bool Model_MsgHelper::prepare(const QString &text, int showMs, bool option, int titleKind,
                              const QString &title, bool applyLook, bool success, bool iconOption,
                              int type)
{
    if (!popup)
        popup = new Widget_Popup(nullptr, 3000, false, 0);
    popup->configure(showMs, option, titleKind);
    popup->titleBar()->setTitle(title);
    if (applyLook)
        popup->setLook(success, iconOption);
    // Content that is refused discards the whole window, and the next notice builds a new one. A
    // pointer taken earlier from popupWindow() is dead after this.
    if (!popup->setContent(text, type)) {
        delete popup;
        popup = nullptr;
        return false;
    }
    return true;
}

void Model_MsgHelper::placeAndShow()
{
    // From the screen origin: the available area's own offsets are not added.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    // Needs the popup's final size, so prepare() must have run. An area of 1920 x 1040 and a popup
    // of 300 x 200 give (1619, 840).
    popup->move(area.width() - popup->width() - 1, area.height() - popup->height());
    popup->show();
}

void Model_MsgHelper::showMessage(const QString &text)
{
    if (text.isEmpty())
        return;
    if (prepare(text, m_commonMs, false, 2, QString(), true, true, false, 0))
        placeAndShow();
}

void Model_MsgHelper::showLongMessage(const QString &text, int kind)
{
    if (text.isEmpty())
        return;
    if (!prepare(text, m_longMs, false, 0, QString(), false, true, false, kind))
        return;
    // prepare() was told to skip the look, so here it is set after the content instead of before
    // it.
    popup->setLook(true, false);
    placeAndShow();
}

void Model_MsgHelper::showTypedMessage(const QString &text, int type, bool success, bool option,
                                       int showMs, bool iconOption)
{
    if (text.isEmpty())
        return;
    if (prepare(text, showMs, option, success ? 2 : 3, typedNoticeTitle(type), true, success,
                iconOption, type))
        placeAndShow();
}

void Model_MsgHelper::showResultMessage(const QString &text, int success, bool iconOption)
{
    if (text.isEmpty())
        return;
    // Any nonzero value counts as success, negative ones included.
    if (prepare(text, m_commonMs, false, success != 0 ? 2 : 3, QString(), true, success != 0,
                iconOption, 0))
        placeAndShow();
}

void Model_MsgHelper::showTitledMessage(const QString &title, const QString &text, int status,
                                        bool option)
{
    // Unlike the other notices, an empty text is not turned away here. Only status 2 gets the
    // success look.
    if (!prepare(text, 0, option, 0, title, true, status == 2, false, 0))
        return;
    popup->setFixedSize(400, 200);
    popup->raise();
    popup->show();
}

void Model_MsgHelper::supportFaceAlarmResp()
{
    emit showFaceAlarm();
}
