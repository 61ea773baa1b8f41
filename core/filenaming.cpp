#include "core/filenaming.h"

QStringList pictureFileExtensions()
{
    return {QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("bmp"),
            QStringLiteral("tiff")};
}

QStringList recordFileExtensions()
{
    return {QStringLiteral("rf"), QStringLiteral("mp4"), QStringLiteral("avi"),
            QStringLiteral("lf")};
}

QStringList exportFileExtensions()
{
    return {QStringLiteral("txt"), QStringLiteral("xml"), QStringLiteral("xlsx")};
}
