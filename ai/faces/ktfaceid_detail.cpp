// The snapshot detail of the face search page and the picture pickers of
// the compare strip.
#include "ai/faces/ktfaceid.h"

#include "ai/faceidlogging.h"
#include "ai/faces/facepageflags.h"
#include "ai/faces/ktcomparepicwidget.h"
#include "ai/faces/ktfacepicwidget.h"
#include "ai/faces/ktfaceplaybackwidget.h"
#include "ai/faces/seldevfacepicdialog.h"
#include "comm/deviceiteminfo.h"
#include "core/languagetable.h"
#include "widgets/dialogs/ktfiledialog.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QStandardPaths>
#include <QToolButton>

namespace {

// Picture files one add may take at most.
constexpr int MaxPictureFiles = 30;

const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Snapshot times are seconds since 1970 and shown in UTC, whatever the
// local time zone.
QDateTime utcOfSeconds(const QJsonValue &value)
{
    // JSON numbers are doubles, so the value is cut to whole seconds. 86400 gives 1970-01-02
    // 00:00:00, and a value that is not a number counts as 0.
    return QDateTime::fromSecsSinceEpoch(qint64(value.toDouble()), Qt::UTC);
}

QString channelText(const QJsonObject &record)
{
    // Channels are counted from 0 in the record and from 1 on screen, so Chn 0 shows as CH1 and
    // Chn 7 as CH8.
    return QStringLiteral("CH%1").arg(record.value(QLatin1String("Chn")).toInt() + 1);
}

// The UI text of an object snapshot's kind; one space for an unknown kind.
QString objectKindText(int type)
{
    // The kind is the index into this table, so the order of the entries matters. Kind 0 gives
    // text 1431 and kind 6 gives 1416, while -1 and 7 fall outside and give the space.
    static const int textIds[] = {1431, 1006, 1007, 1414, 1413, 1415, 1416};
    if (type < 0 || type >= int(sizeof textIds / sizeof textIds[0]))
        return QStringLiteral(" ");
    return LanguageTable::text(textIds[type]);
}

QByteArray decodedPicture(const QJsonObject &record, const char *key)
{
    // A missing key reads as empty text and decodes to an empty array, so callers need no test of
    // their own.
    return QByteArray::fromBase64(record.value(QLatin1String(key)).toString().toLatin1());
}

} // namespace

// Shows the clicked snapshot in the player and in the detail fields. bFaceID decides which result
// set is searched and which of the two groups of fields is filled; the other group is left as it
// was.
void KTFaceID::picClickRsp(QVariant id)
{
    if (playerPlaying()) {
        showNotice(1377, NoticeKind::Failure);
        return;
    }
    if (m_curDev == nullptr || m_curDev->m_FaceOperate == nullptr)
        return;
    const bool objects = !bFaceID;
    const QJsonObject record = findSnapshot(id, objects);
    m_selectedId = id;

    // The scene picture goes to the player for both kinds, and for an object it is also the detail
    // picture. A face shows its own FaceImage there.
    const QByteArray scene = decodedPicture(record, "Background");
    m_eventStart = utcOfSeconds(record.value(QLatin1String("StartTime")));
    m_eventEnd = utcOfSeconds(record.value(QLatin1String("EndTime")));
    // Without a channel the player keeps its play controls disabled.
    ktChannelData *channel = channelOfSnapshot(id, objects);
    m_pVideo->setPlaybackParam(channel, m_eventStart, m_eventEnd, scene);

    const QString startText = m_eventStart.toString(kDateTimeFormat);
    if (!objects) {
        m_pEditChEx->setText(channelText(record));
        m_pEditStartEx->setText(startText);
        m_pEditDevNameEx->setText(m_curDev->Name);
        // The format drops trailing zeros and keeps six significant digits, so 87.50 shows as
        // "87.5%" and 80.0 as "80%".
        m_pEditSimi->setText(
            QStringLiteral("%1%").arg(QString::number(record.value(QLatin1String("Similarity")).toDouble(), 'g', 6)));
        m_pFacePicWidget->setImageData(decodedPicture(record, "FaceImage"));
    } else {
        m_pHVPicWidget->setImageData(scene);
        m_pEditCh->setText(channelText(record));
        m_pEditStart->setText(startText);
        m_pEditID->setText(QString::number(record.value(QLatin1String("SnapId")).toVariant().toLongLong()));
        // The default of -1 makes a record without a kind show the space, not the text of kind 0.
        m_pEditType->setText(objectKindText(record.value(QLatin1String("Type")).toInt(-1)));
        m_pEditDevName->setText(m_curDev->Name);
    }
}

// Empties the player, both pictures and the fields of both groups, whichever kind is on show.
// searchCompareFaces calls it so that an old snapshot does not stay beside new results.
void KTFaceID::clearDetail()
{
    m_pVideo->setPlaybackParam(nullptr, QDateTime(), QDateTime(), QByteArray());
    m_pHVPicWidget->setImageData(QByteArray());
    m_pFacePicWidget->setImageData(QByteArray());
    for (QLineEdit *edit : {m_pEditCh, m_pEditStart, m_pEditID, m_pEditType, m_pEditDevName, m_pEditChEx,
                            m_pEditStartEx, m_pEditSimi, m_pEditDevNameEx})
        edit->clear();
}

// Returns false only when there is no device. A cancelled dialog returns true and leaves out
// unchanged, so a caller must look at the list to see whether anything was picked.
bool KTFaceID::pickDevicePictures(QList<QJsonObject> &out, DeviceIteminfo *device)
{
    // The picker browses one device's pictures; without one there is nothing
    // to open it for.
    if (device == nullptr) {
        showNotice(642, NoticeKind::Failure);
        return false;
    }
    // The flag is shared beyond this method and is 1 only while the picker runs. It is put back to
    // 0 before the test for acceptance, so cancelling resets it too.
    g_faceSnapEngine = 1;
    auto *picker = new SelDevFacePicDialog(device);
    QList<QJsonObject> picked;
    bool accepted = false;
    // The picker goes with its dialog: its choice is read as it confirms.
    connect(picker, &Widget_DialogBase::doneRequest, picker, [picker, &picked, &accepted](ResultType result, QObject *) {
        if (result != ResultAccepted)
            return;
        accepted = true;
        // Clearing first means that a second confirm replaces the earlier selection and does not
        // add to it.
        picked.clear();
        picker->selectedPictures(picked);
    });
    runDialog(picker, LanguageTable::text(631));
    g_faceSnapEngine = 0;
    if (!accepted)
        return true;

    for (const QJsonObject &picture : qAsConst(picked)) {
        const bool useImage1 = picture.contains(QLatin1String("bFaceImage"))
                               && !picture.value(QLatin1String("bFaceImage")).toBool(true);
        QJsonObject record;
        record.insert(QStringLiteral("Id"), -1);
        record.insert(QStringLiteral("GrpId"), 1);
        record.insert(QStringLiteral("Image1"),
                      picture.value(useImage1 ? QLatin1String("Image1") : QLatin1String("FaceImage")));
        record.insert(QStringLiteral("Feature"), picture.value(QLatin1String("Feature")));
        record.insert(QStringLiteral("FtVersion"), picture.value(QLatin1String("FtVersion")));
        record.insert(QStringLiteral("UIid"), g_compareFaceUIid++);
        // The MD5 is carried along here, while records made from files have none.
        record.insert(QStringLiteral("MD5"), picture.value(QLatin1String("MD5")));
        qCDebug(lcFaceId) << "picked device picture; version:" << picture.value(QLatin1String("FtVersion")).toInt();
        out.append(record);
    }
    return true;
}

void KTFaceID::pickFilePictures(QList<QJsonObject> &out)
{
    KTFileDialog dialog;
    dialog.nameFilter = QStringLiteral("*.jpg *.jpeg *.png ");
    dialog.directory = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    dialog.fileMode = 3; // one or more existing files
    // A chooser function, if set, takes the place of the dialog run. It gets the same prepared
    // dialog and must leave its result in selectedFiles.
    if (m_fileChooser)
        m_fileChooser(dialog);
    else
        dialog.exec();

    const QStringList files = dialog.selectedFiles;
    // Too many files refuse the whole pick, not just the surplus: 30 files are taken, 31 give the
    // notice and no record. Closing the dialog without a file gives the same notice.
    if (files.isEmpty() || files.size() > MaxPictureFiles) {
        showNotice(1861, NoticeKind::Failure);
        return;
    }
    for (const QString &path : files) {
        QFile file(path);
        // A file that cannot be read still becomes a record, with no picture.
        const QByteArray content = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        QJsonObject record;
        record.insert(QStringLiteral("Id"), -1);
        record.insert(QStringLiteral("GrpId"), 1);
        // The picture travels as text inside JSON, hence the base64 form, which is plain ASCII and
        // converts from Latin-1 without loss.
        record.insert(QStringLiteral("Image1"), QString::fromLatin1(content.toBase64()));
        record.insert(QStringLiteral("UIid"), g_compareFaceUIid++);
        out.append(record);
    }
    qCDebug(lcFaceId) << "picture files picked:" << files.size();
}

// Derives the select-all box and the delete button from the tiles now in the strip; the argument
// is ignored. Of 8 tiles, none checked gives unchecked, 3 give partly checked and 8 give checked.
// The empty case is tested first, since on an empty strip 0 checked would equal 0 tiles and tick
// the box.
void KTFaceID::setSelAllChkBoxStatus(int)
{
    QList<QJsonObject> checked;
    m_pComparePic->getPicObjs(checked, true);
    const int tiles = m_pComparePic->tiles().size();
    if (checked.isEmpty())
        m_pChkAll->setCheckState(Qt::Unchecked);
    else if (checked.size() == tiles)
        m_pChkAll->setCheckState(Qt::Checked);
    else
        m_pChkAll->setCheckState(Qt::PartiallyChecked);
    m_pBtnDel->setEnabled(!checked.isEmpty());
}
