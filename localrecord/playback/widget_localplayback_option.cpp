/*
 * Offers the record kinds and the time span of a local search as a pop-up, and translates the
 * ticked boxes into record type codes. One enum ties everything together: it indexes the table the
 * form is built from, the form's box list and the code table. The "All" box and the single boxes
 * follow each other through CheckAll and UpdateCheckBox, while the page only reads the result.
 */
#include "localrecord/playback/widget_localplayback_option.h"

#include "widgets/inputs/widget_playback_checkbox.h"
#include "widgets/playback/playbackoptionform.h"

#include <QCoreApplication>
#include <QRadioButton>

namespace {

// The values are positions in localOptionBoxLooks and in ui->boxes, so a new box needs its row at
// the same position there and an entry in localBoxCodes. LocalBoxAll must stay first, as the loops
// start right after it.
enum LocalOptionBox {
    LocalBoxAll,
    LocalBoxNormal,
    LocalBoxManual,
    LocalBoxIO,
    LocalBoxMotion,
    LocalBoxPIR,
    LocalBoxPID,
    LocalBoxLCD,
    LocalBoxPD,
    LocalBoxSOD,
    LocalBoxFD,
    LocalBoxCC,
    LocalBoxCount
};

// Indexed by LocalOptionBox; grid rows 3 and 6 stay empty.
const PlaybackOptionBoxLook localOptionBoxLooks[LocalBoxCount] = {
    {"m_pChkAllWidget", 14, nullptr, 16, 170, 16, false, 0, true},
    {"m_pChkNormalWidget", 159, nullptr, 0, 255, 0, false, 1, true},
    {"m_pChkManualWidget", 133, nullptr, 0, 255, 0, false, 2, true},
    {"m_pChkIOWidget", 114, nullptr, 0, 102, 178, false, 4, true},
    {"m_pChkMotionWidget", 146, nullptr, 255, 255, 0, false, 5, true},
    {"m_pChkPIRWidget", 189, nullptr, 158, 51, 255, false, 7, false},
    {"m_pChkPIDWidget", 186, nullptr, 50, 160, 225, false, 8, false},
    {"m_pChkLCDWidget", 120, nullptr, 50, 160, 225, false, 9, true},
    {"m_pChkPDWidget", 179, nullptr, 50, 160, 225, false, 10, false},
    {"m_pChkSODWidget", 250, nullptr, 50, 160, 225, false, 11, true},
    {"m_pChkFDWidget", 83, nullptr, 50, 160, 225, false, 12, false},
    {"m_pChkCCWidget", 33, nullptr, 50, 160, 225, false, 13, true},
};

// One box can stand for several codes: PIR reports 2 and 8.
struct LocalBoxCodes
{
    LocalOptionBox box;
    QList<qint64> codes;
};

// The order in which the codes are reported (SOD before PD); "All" is apart.
const LocalBoxCodes localBoxCodes[] = {
    {LocalBoxNormal, {100}}, {LocalBoxManual, {200}}, {LocalBoxIO, {1}},  {LocalBoxMotion, {0}},
    {LocalBoxPIR, {2, 8}},   {LocalBoxPID, {5}},      {LocalBoxLCD, {6}}, {LocalBoxSOD, {7}},
    {LocalBoxPD, {10}},      {LocalBoxFD, {11}},      {LocalBoxCC, {12}},
};

} // namespace

Widget_LocalPlayback_Option::Widget_LocalPlayback_Option(QWidget *parent)
    : QFrame(parent)
    , ui(new PlaybackOptionForm)
{
    setObjectName(QStringLiteral("Widget_LocalPlayback_Option"));
    resize(260, 456);
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setWindowTitle(QCoreApplication::translate("Widget_LocalPlayback_Option", "Frame"));
    // A pop-up closes when the operator clicks outside it.
    setWindowFlags(Qt::Popup);

    ui->build(this, localOptionBoxLooks, LocalBoxCount);
    ui->applyInitialState(localOptionBoxLooks, LocalBoxCount);
    ui->m_pCbMainStreamType->setHidden(true);
    ui->m_pCbSubStreamType->setHidden(true);

    const QVector<Widget_Playback_CheckBox *> &boxes = ui->boxes;
    // Only these six boxes are passed to followedBoxesState; PID, LCD, PD, FD and CC have no say
    // in the state of "All".
    trackedBoxes = {boxes[LocalBoxNormal], boxes[LocalBoxIO],  boxes[LocalBoxMotion],
                    boxes[LocalBoxManual], boxes[LocalBoxPIR], boxes[LocalBoxSOD]};

    connect(boxes[LocalBoxAll], &Widget_Playback_CheckBox::checkAll, this, &Widget_LocalPlayback_Option::CheckAll);
    for (int box = LocalBoxAll + 1; box < LocalBoxCount; ++box)
        connect(boxes[box], &Widget_Playback_CheckBox::checked, this, &Widget_LocalPlayback_Option::UpdateCheckBox);
}

Widget_LocalPlayback_Option::~Widget_LocalPlayback_Option()
{
    // ui is a plain pointer that the constructor filled with new, so it is released here.
    delete ui;
}

void Widget_LocalPlayback_Option::CheckAll(bool on)
{
    // Sets every single box, including those that are not in trackedBoxes.
    for (int box = LocalBoxAll + 1; box < LocalBoxCount; ++box)
        ui->boxes[box]->setChecked(on);
}

void Widget_LocalPlayback_Option::UpdateCheckBox(bool)
{
    // The signal's value is ignored, because the state depends on all tracked boxes together.
    ui->boxes[LocalBoxAll]->setCheckState(followedBoxesState(trackedBoxes, Qt::Checked));
}

QList<qint64> Widget_LocalPlayback_Option::checkedRecordTypes() const
{
    QList<qint64> codes;
    // A partly ticked "All" adds no 400. The single codes follow in either case: with just PIR and
    // PD ticked the result is 2, 8, 10.
    if (ui->boxes[LocalBoxAll]->checkState() == Qt::Checked)
        codes.append(400);
    for (const LocalBoxCodes &entry : localBoxCodes) {
        if (ui->boxes[entry.box]->isChecked())
            codes.append(entry.codes);
    }
    return codes;
}

QString Widget_LocalPlayback_Option::startTimeText() const
{
    return ui->startTimeText();
}

QString Widget_LocalPlayback_Option::endTimeText() const
{
    return ui->endTimeText();
}

void Widget_LocalPlayback_Option::updateStreamTypeVisibility()
{
    ui->m_pCbMainStreamType->setHidden(true);
    ui->m_pCbSubStreamType->setHidden(true);
}
