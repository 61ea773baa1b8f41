#pragma once

#include <QByteArray>

class QDateTime;
class QString;

// A synthetic picture of one channel as JPEG bytes: the device name, the
// channel number and the time are written on it, so a picture shows where it
// came from. Needs a QGuiApplication (for the fonts).
QByteArray renderSnapshotJpeg(const QString &deviceName, int channel, const QDateTime &time);
