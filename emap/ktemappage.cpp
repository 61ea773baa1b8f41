#include "emap/ktemappage.h"

KTEmapPage::KTEmapPage(QWidget *parent)
    : QFrame(parent)
{
}

void KTEmapPage::requestSave()
{
    m_savePending = true;
    emit saveSig();
}
