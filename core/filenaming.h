#pragma once

#include <QStringList>

// Extensions of the files the client writes, lower case, without the dot.
QStringList pictureFileExtensions();
QStringList recordFileExtensions();
QStringList exportFileExtensions();
