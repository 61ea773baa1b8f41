#pragma once

// The notice the operator sees now, in one line a test can compare: its kind,
// then the file its link opens ("success file /tmp/report.xlsx") or its text
// ("failure text Save failed"). Empty while no notice shows.

#include "core/noticekind.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QLabel>
#include <QString>
#include <QUrl>

namespace ShownNotice {

inline QString kindWord(NoticeKind kind)
{
    switch (kind) {
    case NoticeKind::Success:
        return QStringLiteral("success");
    case NoticeKind::Failure:
        return QStringLiteral("failure");
    case NoticeKind::Information:
        break;
    }
    return QStringLiteral("information");
}

inline QString now()
{
    Model_MsgHelper *notices = Model_MsgHelper::instance();
    const Widget_Popup *popup = notices != nullptr ? notices->popupWindow() : nullptr;
    if (popup == nullptr || !popup->isVisible())
        return QString();
    const QString kind = kindWord(popup->shownKind());
    const QString shown = popup->textLabel()->text();
    if (popup->linkKind() != static_cast<int>(NoticeContent::ExportFile))
        return kind + QStringLiteral(" text ") + shown;
    // The link the operator clicks must open the file named.
    const QString href = QUrl::fromLocalFile(popup->path()).toString(QUrl::FullyEncoded).toHtmlEscaped();
    if (!shown.contains(href))
        return kind + QStringLiteral(" file without its link ") + popup->path();
    return kind + QStringLiteral(" file ") + popup->path();
}

inline QString savedFile(const QString &path)
{
    return QStringLiteral("success file ") + path;
}

inline QString failure(const QString &text)
{
    return QStringLiteral("failure text ") + text;
}

// Hides the notice shown, so that the next one is seen as new.
inline void dismiss()
{
    Model_MsgHelper *notices = Model_MsgHelper::instance();
    if (notices != nullptr && notices->popupWindow() != nullptr)
        notices->popupWindow()->hide();
}

} // namespace ShownNotice
