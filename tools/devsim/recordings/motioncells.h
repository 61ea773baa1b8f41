#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVector>

// Motion in a recording, by cells of the picture's 22 x 15 grid: word r is
// row r, bit c column c, 18 words as a motion (smart) search sends them. A
// span of the configuration may carry "motion_cells" in that form; a motion
// search finds only the files whose cells meet the cells it asks about.
namespace motioncells {

constexpr int kWords = 18;

// A span's "motion_cells": absent gives no motion; else 1 to 18 words, each
// a whole number 0 .. 4294967295. False with the reason when it is neither.
bool parse(const QJsonValue &value, QVector<quint32> &cells, QString &error);

// The cells a day search asks about: false for a plain search. A motion
// search without a readable region asks about the whole picture.
bool regionOfSearch(const QJsonObject &request, QVector<quint32> &region);

// Some cell holds motion in both.
bool meets(const QVector<quint32> &cells, const QVector<quint32> &region);

} // namespace motioncells
