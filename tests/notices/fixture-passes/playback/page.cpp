/*
 * Each notice call here names its kind as the last argument, whether a constant, a variable or a
 * conditional.
 */
#include "widgets/dialogs/model_msghelper.h"

// A notice in a comment is no call: showMessage(text)
void Page::refuse()
{
    Model_MsgHelper::instance()->showMessage(LanguageTable::text(485), NoticeKind::Failure);
    // The kind stands three lines below the call's name, so the first line alone does not show it.
    Model_MsgHelper::instance()->showTypedMessage(
        path,
        NoticeContent::RecordFile,
        NoticeKind::Success);
    // Only text in a literal: no notice is shown.
    const QString quoted = QStringLiteral("showMessage(this text)");
    /* showResultMessage(x) in a block comment */
    notices->showLongMessage(QStringLiteral("a (bracketed) text"), NoticeKind::Information);
}

void Page::relay(const QString &text, NoticeKind kind)
{
    notices->showResultMessage(text, kind);
    notices->showMessage(text, noticeKind);
    notices->showTitledMessage(title(), text, ok ? NoticeKind::Success : NoticeKind::Failure);
}
