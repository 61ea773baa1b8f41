#pragma once

// wrapperInit with the folders it looks in given by the caller (the entry
// point passes the program folder and the settings folder).

#include <QString>

#include <cstdint>

int32_t wrapperInitWithFolders(const char *json, const QString &programFolder,
                               const QString &settingsFolder);
