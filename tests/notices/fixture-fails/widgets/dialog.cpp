#include "widgets/dialogs/model_msghelper.h"

void Dialog::save(bool ok)
{
    if (ok)
        Model_MsgHelper::instance()->showMessage(LanguageTable::text(225), NoticeKind::Success);
    // The kind left out, over three lines, behind a bracket in a text:
    Model_MsgHelper::instance()->showMessage(
        QStringLiteral("Saving failed (disk full)")
            + detail());
}
