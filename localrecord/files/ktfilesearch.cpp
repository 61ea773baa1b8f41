/*
 * Makes KTFileSearch known by name, so queued signals can carry it.
 */
#include "localrecord/files/ktfilesearch.h"

void registerKTFileSearchType()
{
    qRegisterMetaType<KTFileSearch>("KTFileSearch");
}
