#include "localrecord/files/widget_filesearch_video.h"

#include "core/languagetable.h"

Widget_FileSearch_Video::Widget_FileSearch_Video(QWidget *parent)
    : Widget_FileSearch(parent)
{
    setFileType(1);
    fillCategoryCombo();
    setTabCaption(LanguageTable::text(646));
}

void Widget_FileSearch_Video::openFile(const QString &path)
{
    emit openRecordFile(path);
}
