#pragma once

#include <QJsonObject>
#include <QString>

// Speed of the face alarm report's callback: snapshot reports of faces, each
// with three pictures, parsed and turned into the "FaceInfo" text with every
// picture in base64, against OpenSSL's base64 of the same pictures in a bare
// loop. The least CPU time of the rounds counts on each side.
namespace FaceReportBench {

struct Figures
{
    int reports = 0;
    int facesPerReport = 0;
    int pictureBytes = 0;
    double callbackMs = 0;
    double bareMs = 0;
    qint64 textBytes = 0;
    QString error;
};

Figures run(int reports, int facesPerReport, int pictureBytes, int rounds);
QJsonObject toJson(const Figures &figures);

} // namespace FaceReportBench
