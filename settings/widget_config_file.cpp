/*
 * Shows and collects the settings for recording, folders, free space and alarm sounds, and in
 * device login mode the language. The constructor creates the controls, loads them from the stored
 * settings and connects the signals last, so that loading runs none of the handlers. The page
 * stores nothing itself: Save reads the getters, which prefer the data carried by a chosen entry
 * to its label where there is such data. Changing the record type refills the sizes, and changing
 * a folder switches the free-space limit on. The sound rows sit in one list whose order ties file
 * boxes, buttons and play slots together.
 */
#include "settings/widget_config_file.h"

#include "comm/deviceiteminfo.h"
#include "comm/ktdevparamwrap.h"
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/skinresource.h"
#include "settings/configpagerules.h"
#include "storage/brands.h"
#include "storage/localconfig.h"
#include "widgets/inputs/ktfilecombobox.h"
#include "widgets/inputs/ktxpcombobox.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSound>
#include <QToolTip>
#include <QVBoxLayout>

namespace FilePageLocal {

// A negative text id leaves the label without text; the capture type label uses this.
QLabel *makeLabel(QWidget *parent, const char *name, int textId)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setMinimumSize(125, 23);
    if (textId >= 0)
        label->setText(LanguageTable::text(textId));
    return label;
}

// The value goes into the entry's data, where the getters find it with currentData. Clearing first
// makes the call fit for refilling, but the old selection is lost and the caller has to set a new
// one.
void fillEntries(QComboBox *box, const QList<ConfigListEntry> &entries)
{
    box->clear();
    for (const ConfigListEntry &entry : entries)
        box->addItem(entry.text, entry.value);
}

} // namespace FilePageLocal

Widget_Config_File::Widget_Config_File(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Widget_Config_File"));
    LocalConfig *config = LocalConfig::instance();
    auto *outer = new QGridLayout(this);

    // Types and free space.
    groupBox = new QGroupBox(this);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    groupBox->setTitle(LanguageTable::text(888));
    auto *typesLayout = new QVBoxLayout(groupBox);
    auto *lists = new QGridLayout;
    typesLayout->addLayout(lists);
    LanguageLab = FilePageLocal::makeLabel(groupBox, "LanguageLab", 891);
    languagecomboBox = new KTXPComboBox(groupBox);
    languagecomboBox->setObjectName(QStringLiteral("languagecomboBox"));
    RecordType = FilePageLocal::makeLabel(groupBox, "RecordType", 87);
    RecordTypeCombox = new KTXPComboBox(groupBox);
    RecordTypeCombox->setObjectName(QStringLiteral("RecordTypeCombox"));
    CaptureType = FilePageLocal::makeLabel(groupBox, "CaptureType", -1);
    CaptureTypeComboBox = new QComboBox(groupBox);
    CaptureTypeComboBox->setObjectName(QStringLiteral("CaptureTypeComboBox"));
    RecordType_3 = FilePageLocal::makeLabel(groupBox, "RecordType_3", 892);
    RecordSizeCombox = new KTXPComboBox(groupBox);
    RecordSizeCombox->setObjectName(QStringLiteral("RecordSizeCombox"));
    // The pairs give each line its label in column 0 and its box in column 1, in the order of this
    // list. Column 2 stays empty and takes the spare width.
    const QList<QPair<QLabel *, QComboBox *>> rows = {{LanguageLab, languagecomboBox},
                                                      {RecordType, RecordTypeCombox},
                                                      {CaptureType, CaptureTypeComboBox},
                                                      {RecordType_3, RecordSizeCombox}};
    for (int line = 0; line < rows.size(); ++line) {
        rows.at(line).second->setMinimumSize(125, 25);
        lists->addWidget(rows.at(line).first, line, 0);
        lists->addWidget(rows.at(line).second, line, 1);
    }
    lists->setColumnStretch(2, 1);

    m_DiskFrame = new QFrame(groupBox);
    m_DiskFrame->setObjectName(QStringLiteral("m_DiskFrame"));
    m_DiskFrame->setFrameShape(QFrame::StyledPanel);
    m_DiskFrame->setFrameShadow(QFrame::Sunken);
    auto *diskRow = new QHBoxLayout(m_DiskFrame);
    m_DiskFreecheckBox = new QCheckBox(m_DiskFrame);
    m_DiskFreecheckBox->setObjectName(QStringLiteral("m_DiskFreecheckBox"));
    m_DiskFreecheckBox->setText(LanguageTable::text(13));
    m_DiskFreecheckBox->setMinimumSize(230, 25);
    lineEdit = new QLineEdit(m_DiskFrame);
    lineEdit->setObjectName(QStringLiteral("lineEdit"));
    lineEdit->setFixedHeight(25);
    label = new QLabel(m_DiskFrame);
    label->setObjectName(QStringLiteral("label"));
    label->setText(QStringLiteral("MB"));
    diskRow->addWidget(m_DiskFreecheckBox);
    diskRow->addWidget(lineEdit);
    diskRow->addWidget(label);
    diskRow->addStretch();
    typesLayout->addWidget(m_DiskFrame);
    outer->addWidget(groupBox, 0, 0);

    // Folders.
    groupBox_filePath = new QGroupBox(this);
    groupBox_filePath->setObjectName(QStringLiteral("groupBox_filePath"));
    groupBox_filePath->setTitle(LanguageTable::text(889));
    auto *folders = new QGridLayout(groupBox_filePath);
    picturelabel = FilePageLocal::makeLabel(groupBox_filePath, "picturelabel", 897);
    configfilepictureBox = new KtFileComboBox(groupBox_filePath);
    configfilepictureBox->setObjectName(QStringLiteral("configfilepictureBox"));
    configfilepictureBox->setMinimumSize(400, 25);
    videolabel = FilePageLocal::makeLabel(groupBox_filePath, "videolabel", 896);
    configfilevideoBox = new KtFileComboBox(groupBox_filePath);
    configfilevideoBox->setObjectName(QStringLiteral("configfilevideoBox"));
    configfilevideoBox->setMinimumSize(400, 25);
    folders->addWidget(picturelabel, 0, 0);
    folders->addWidget(configfilepictureBox, 0, 1);
    folders->addWidget(videolabel, 1, 0);
    folders->addWidget(configfilevideoBox, 1, 1);
    folders->setColumnStretch(2, 1);
    outer->addWidget(groupBox_filePath, 1, 0);

    // Sound files.
    groupBox_alarmsound = new QGroupBox(this);
    groupBox_alarmsound->setObjectName(QStringLiteral("groupBox_alarmsound"));
    groupBox_alarmsound->setTitle(LanguageTable::text(890));
    auto *sounds = new QGridLayout(groupBox_alarmsound);
    // The order of these calls fixes the row numbers used further on: 0 alarm input, 1 video, 2
    // motion, 3 person, 4 PIR, 5 offline, and 6 to 11 in the scrolled group. The visibility loop,
    // the players array and the play slots all count on it, so a row put in between shifts the
    // meaning of their numbers.
    m_soundRows << addSoundRow(groupBox_alarmsound, sounds, 0, "m_pLabAlarm", 893, "configsoundAlarm",
                               "hornButton_Alarm", config->soundAlarmInput);
    m_soundRows << addSoundRow(groupBox_alarmsound, sounds, 1, "m_pLabVideo", 894, "configsoundvideo",
                               "hornButton_Video", config->soundVideoException);
    m_soundRows << addSoundRow(groupBox_alarmsound, sounds, 2, "m_pLabMotion", 895,
                               "configsoundMotion", "hornButton_Motion", config->soundMotionDetection);
    m_soundRows << addSoundRow(groupBox_alarmsound, sounds, 3, "m_pLabperson", 1435,
                               "configsoundPerson", "hornButton_person", config->soundPersonDetection);
    m_soundRows << addSoundRow(groupBox_alarmsound, sounds, 4, "m_pLabPir", 190, "configsoundPir",
                               "horeButton_Pir", config->soundPirException);
    m_soundRows << addSoundRow(groupBox_alarmsound, sounds, 5, "m_pLabOffLine", 1872,
                               "configsoundOffLine", "hornButton_OffLine",
                               config->soundOfflineException);
    outer->addWidget(groupBox_alarmsound, 2, 0);

    scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setMinimumWidth(550);
    scrollArea->setWidgetResizable(true);
    scrollAreaWidgetContents_2 = new QWidget;
    scrollAreaWidgetContents_2->setObjectName(QStringLiteral("scrollAreaWidgetContents_2"));
    // The scrolled group lines up with the groups above it.
    scrollArea->setFrameShape(QFrame::NoFrame);
    auto *scrolled = new QVBoxLayout(scrollAreaWidgetContents_2);
    scrolled->setContentsMargins(0, 0, 0, 0);
    groupBox_2 = new QGroupBox(scrollAreaWidgetContents_2);
    groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
    groupBox_2->setTitle(LanguageTable::text(111));
    scrolled->addWidget(groupBox_2);
    scrolled->addStretch();
    auto *moreSounds = new QGridLayout(groupBox_2);
    m_soundRows << addSoundRow(groupBox_2, moreSounds, 0, "m_pLabPIDAlarm", 186, "configsoundPIDAlarm",
                               "hornButton_PIDAlarm", config->soundPidException);
    m_soundRows << addSoundRow(groupBox_2, moreSounds, 1, "m_pLabLCDAlarm", 120, "configsoundLCDAlarm",
                               "hornButton_LCDAlarm", config->soundLcdException);
    m_soundRows << addSoundRow(groupBox_2, moreSounds, 2, "m_pLabSODAlarm", 250, "configsoundSODAlarm",
                               "hornButton_SODAlarm", config->soundSodException);
    m_soundRows << addSoundRow(groupBox_2, moreSounds, 3, "m_pLabPDAlarm", 179, "configsoundPDAlarm",
                               "hornButton_PDAlarm", config->soundPdException);
    m_soundRows << addSoundRow(groupBox_2, moreSounds, 4, "m_pLabFDAlarm", 83, "configsoundFDAlarm",
                               "hornButton_FDAlarm", config->soundFdException);
    m_soundRows << addSoundRow(groupBox_2, moreSounds, 5, "m_pLabCCAlarm", 688, "configsoundCCAlarm",
                               "hornButton_CCAlarm", config->soundCcException);
    // The area takes over the contents widget, which was created without a parent. Its layout is
    // already in place, as setWidget needs it to be for the contents to show.
    scrollArea->setWidget(scrollAreaWidgetContents_2);
    outer->addWidget(scrollArea, 3, 0);

    // Loading.
    CaptureType->hide();
    // The capture type stays out of sight, but its box is still filled below and its value is
    // saved with the others.
    CaptureTypeComboBox->hide();
    const SoundRow &personRow = m_soundRows.at(3);
    personRow.label->hide();
    personRow.box->hide();
    personRow.button->hide();

    const bool brand001 = Brands::customer001();
    // These stay false unless the brand check holds in device login mode and the device has its
    // parameters. A missing device is therefore handled like one with none of these features.
    bool lowTypeSeries = false;
    bool ipcOrLowType = false;
    bool personModel = false;
    if (brand001 && deviceLoginMode != 0) {
        const DeviceIteminfo *device = Model_ServiceLocator::getLoginDevice();
        if (const KTDevParamWrap *wrap = device ? device->m_ParamWrap : nullptr) {
            lowTypeSeries = wrap->isLowTypeSeries();
            ipcOrLowType = wrap->isIpc() || lowTypeSeries;
            personModel = wrap->productName() == QLatin1String(personDetectionProductModel);
        }
    }
    const SoundRowsShown shown = soundRowsShown(brand001, deviceLoginMode != 0, ipcOrLowType, personModel);
    // Rows 0, 1 and 3 depend on the brand and the device; the others stay shown. A hidden row
    // keeps its place in the list, and its file is still loaded and saved.
    for (int row : {0, 1, 3}) {
        const bool visible = row == 0 ? shown.alarmInput
                                      : row == 1 ? shown.videoException : shown.personDetection;
        m_soundRows.at(row).label->setVisible(visible);
        m_soundRows.at(row).box->setVisible(visible);
        m_soundRows.at(row).button->setVisible(visible);
    }
    FilePageLocal::fillEntries(RecordTypeCombox,
                               recordTypeEntries(brand001, deviceLoginMode != 0, lowTypeSeries, personModel));

    FilePageLocal::fillEntries(CaptureTypeComboBox, captureTypeEntries());
    CaptureTypeComboBox->setCurrentIndex(captureTypeIndex(getSettingInt(config->captureType)));

    const int storedRecordType = getSettingInt(config->recordType);
    // findData gives -1 for a stored type that the list does not offer. Nothing is selected then,
    // and recordType() returns 0, the number an empty QVariant converts to.
    RecordTypeCombox->setCurrentIndex(RecordTypeCombox->findData(storedRecordType));

    // The sizes on offer depend on the record type. RecordTypeChange is not connected yet, so the
    // list is filled here, before the stored size can be looked up in it.
    fillRecordSizes(storedRecordType);
    RecordSizeCombox->setCurrentIndex(RecordSizeCombox->findData(getSettingInt(config->maxSize)));

    showFolders();
    configfilevideoBox->setMode(QFileDialog::Directory);
    configfilevideoBox->setOption(QFileDialog::ShowDirsOnly);
    configfilepictureBox->setMode(QFileDialog::Directory);
    configfilepictureBox->setOption(QFileDialog::ShowDirsOnly);
    configfilevideoBox->setPath(getSettingString(config->video));
    configfilepictureBox->setPath(getSettingString(config->picture));

    m_DiskFreecheckBox->setChecked(readBoolSetting(config->isSetDiskFree));
    lineEdit->setText(QString::number(getSettingInt(config->diskFree)));
    // Set directly because StateChangeRes is not connected yet.
    lineEdit->setEnabled(m_DiskFreecheckBox->isChecked());

    const QString volumeIcon = skinSvgPath(QStringLiteral("home/controlPanel/Config_volume"));
    for (const SoundRow &row : qAsConst(m_soundRows)) {
        row.box->setMode(QFileDialog::ExistingFile);
        row.box->setNameFilter(QStringLiteral("Audio File(*.wav)"));
        // An empty setting falls back to the built-in sound. As Save takes the path from the
        // entry, it then stores the built-in path instead of the empty value.
        QString file = getSettingString(*row.item);
        if (file.isEmpty())
            file = row.item->defaultValue.toString();
        // The sound that comes with the program is shown by its file name; the
        // entry still holds the whole path, which is played and saved.
        const bool builtIn = file == row.item->defaultValue.toString();
        // With /sounds/a.wav as the built-in file the box shows a.wav, while its data and tooltip
        // hold /sounds/a.wav; another file is shown with its full path.
        row.box->addItem(builtIn ? QFileInfo(file).fileName() : file, file);
        row.box->setToolTip(file);
        row.button->setIcon(QIcon(volumeIcon));
        row.button->setIconSize(QSize(18, 18));
        row.button->setObjectName(QStringLiteral("tablebtn"));
    }

    LanguageLab->hide();
    languagecomboBox->hide();
    // Device login mode has no General tab to choose a language on, so the list appears here. The
    // free-space row gives way but keeps its loaded values, which Save still checks and writes.
    if (deviceLoginMode != 0) {
        LanguageLab->show();
        languagecomboBox->show();
        m_DiskFrame->hide();
    }
    // Each entry carries its language bit, and languageEntryIndex gives the position of a bit
    // among the entries. Both calls need the same mask, or the index could point at another
    // language.
    const quint32 mask = getSettingUInt(config->languageMask);
    for (quint32 bit : languageEntries(mask))
        languagecomboBox->addItem(LanguageTable::text(languageNameTextId(bit)), bit);
    languagecomboBox->setCurrentIndex(
        languageEntryIndex(mask, getSettingUInt(config->languageCurrent)));

    // Connections.
    connect(configfilevideoBox, &KtFileComboBox::currentTextChanged, this,
            &Widget_Config_File::doComboBoxTextChanged);
    connect(configfilepictureBox, &KtFileComboBox::currentTextChanged, this,
            &Widget_Config_File::doComboBoxTextChanged);
    // textEdited reports typing only. Numbers set by the program through setText bring up no tip
    // and leave the minimum-space hint alone.
    connect(lineEdit, &QLineEdit::textEdited, this, &Widget_Config_File::dotextEditedResponse);
    lineEdit->installEventFilter(this);
    connect(m_DiskFreecheckBox, &QCheckBox::stateChanged, this, &Widget_Config_File::StateChangeRes);
    // One slot for each entry of m_soundRows, in the same order. The loop below runs to the size
    // of that list, so a row without its slot here would read past the end of the array.
    void (Widget_Config_File::*const players[])() = {
        &Widget_Config_File::playalarmsound, &Widget_Config_File::playvideosound,
        &Widget_Config_File::playmotionsound, &Widget_Config_File::playpersonsound,
        &Widget_Config_File::playpirsound, &Widget_Config_File::playofflinesound,
        &Widget_Config_File::playpidsound, &Widget_Config_File::playlcdsound,
        &Widget_Config_File::playsodsound, &Widget_Config_File::playpdsound,
        &Widget_Config_File::playfdsound, &Widget_Config_File::playccsound};
    for (int row = 0; row < m_soundRows.size(); ++row)
        connect(m_soundRows.at(row).button, &QPushButton::clicked, this, players[row]);
    connect(languagecomboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this, box = languagecomboBox] { Languageboxtip(box->currentText()); });
    connect(RecordTypeCombox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &Widget_Config_File::RecordTypeChange);
}

// The row keeps a pointer to the item, not a copy: the constructor reads the setting through it
// and soundFile recognises the row by it. The item must therefore live as long as the page. Column
// 3 stays empty and takes the spare width.
Widget_Config_File::SoundRow Widget_Config_File::addSoundRow(QWidget *group, QGridLayout *grid, int line,
                                                             const char *labelName, int textId,
                                                             const char *boxName, const char *buttonName,
                                                             const ConfigItem &item)
{
    SoundRow row;
    row.label = new QLabel(group);
    row.label->setObjectName(QLatin1String(labelName));
    row.label->setText(LanguageTable::text(textId));
    row.box = new KtFileComboBox(group);
    row.box->setObjectName(QLatin1String(boxName));
    row.box->setMinimumSize(400, 25);
    row.button = new QPushButton(group);
    row.button->setObjectName(QLatin1String(buttonName));
    row.button->setFixedSize(30, 25);
    row.item = &item;
    grid->addWidget(row.label, line, 0);
    grid->addWidget(row.box, line, 1);
    grid->addWidget(row.button, line, 2);
    grid->setColumnStretch(3, 1);
    return row;
}

// Each box is left with one entry. Once the boxes are connected, the refill also runs
// doComboBoxTextChanged, which ticks the free-space box.
void Widget_Config_File::showFolders()
{
    const LocalConfig *config = LocalConfig::instance();
    configfilevideoBox->clear();
    configfilepictureBox->clear();
    configfilevideoBox->addItem(config->videoPath());
    configfilepictureBox->addItem(config->picturePath());
    configfilevideoBox->setToolTip(configfilevideoBox->currentText());
    configfilepictureBox->setToolTip(configfilepictureBox->currentText());
}

void Widget_Config_File::fillRecordSizes(int recordTypeValue)
{
    FilePageLocal::fillEntries(RecordSizeCombox, recordSizeEntries(recordTypeValue));
}

QString Widget_Config_File::videoFolder() const
{
    return configfilevideoBox->currentText();
}

QString Widget_Config_File::pictureFolder() const
{
    return configfilepictureBox->currentText();
}

QString Widget_Config_File::freeSpaceText() const
{
    return lineEdit->text();
}

int Widget_Config_File::freeSpace() const
{
    return freeSpaceValue(lineEdit->text());
}

bool Widget_Config_File::isSetDiskFree() const
{
    return m_DiskFreecheckBox->isChecked();
}

int Widget_Config_File::recordType() const
{
    return RecordTypeCombox->currentData().toInt();
}

int Widget_Config_File::recordSize() const
{
    return RecordSizeCombox->currentData().toInt();
}

int Widget_Config_File::captureType() const
{
    return CaptureTypeComboBox->currentData().toInt();
}

quint32 Widget_Config_File::languageBit() const
{
    return languagecomboBox->currentData().toUInt();
}

QString Widget_Config_File::languageCodeText() const
{
    return languageCode(languageBit());
}

// Compares addresses, so a copy of an item would not be found; an item without a row gives an
// empty string. Hidden rows are found as well.
QString Widget_Config_File::soundFile(const ConfigItem &item) const
{
    for (const SoundRow &row : m_soundRows) {
        if (row.item == &item)
            return entryFile(row.box, row.box->currentIndex());
    }
    return QString();
}

QString Widget_Config_File::entryFile(const QComboBox *box, int index)
{
    // Files chosen in the dialog are entries of their path alone.
    const QVariant path = box->itemData(index);
    // The sound loaded at the start has its path as data; an entry without data falls back to its
    // text. Index -1 gives an empty string in the same way.
    return path.isValid() ? path.toString() : box->itemText(index);
}

void Widget_Config_File::showEvent(QShowEvent *event)
{
    // The sound names of both groups form one column as wide as the longest
    // name, in the font the style sheet gives them, so that none is cut.
    int width = 0;
    for (const SoundRow &row : qAsConst(m_soundRows)) {
        // Hidden rows do not widen the column but get the same minimum. With shown names 80 and
        // 120 pixels wide and a hidden one of 200, all labels get 120.
        if (!row.label->isHidden())
            width = qMax(width, row.label->sizeHint().width());
    }
    for (const SoundRow &row : qAsConst(m_soundRows))
        row.label->setMinimumWidth(width);
    QWidget::showEvent(event);
}

bool Widget_Config_File::eventFilter(QObject *watched, QEvent *event)
{
    // The field is as wide as a number of megabytes with a few digits to
    // spare, in whatever font and padding the style sheet gives it.
    if (watched == lineEdit
        && (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange
            || event->type() == QEvent::FontChange)) {
        const QFontMetrics metrics(lineEdit->font());
        // The minimum hint of a QLineEdit is the font's widest character plus margins and frame,
        // so the subtraction leaves margins and frame. With a hint of 30, a widest character of 20
        // and zeros 7 wide, the field becomes 10 + 49 = 59 pixels.
        const int frame = lineEdit->minimumSizeHint().width() - metrics.maxWidth();
        lineEdit->setFixedWidth(frame + metrics.horizontalAdvance(QStringLiteral("0000000")));
    }
    return QWidget::eventFilter(watched, event);
}

void Widget_Config_File::showMinimumSpaceHint()
{
    lineEdit->setFocus();
    QToolTip::showText(lineEdit->mapToGlobal(QPoint(0, 0)), LanguageTable::text(317), lineEdit);
    lineEdit->clear();
    lineEdit->setText(QString::number(minimumFreeSpaceMb));
}

void Widget_Config_File::setDefaults()
{
    const LocalConfig *config = LocalConfig::instance();
    // Comes first: refilling the boxes ticks the free-space box through doComboBoxTextChanged, and
    // the lines below then set it to its default.
    showFolders();
    lineEdit->setText(QString::number(config->diskFree.defaultValue.toInt()));
    m_DiskFreecheckBox->setChecked(config->isSetDiskFree.defaultValue.toBool());
    // setChecked sends no signal when the state stays the same, so the field is set here in either
    // case.
    lineEdit->setEnabled(m_DiskFreecheckBox->isChecked());
    RecordTypeCombox->setCurrentIndex(RecordTypeCombox->count() > 0 ? 0 : -1);
    // A changed record type has already refilled the sizes through RecordTypeChange. If the first
    // type was selected before, no signal came and the size is reset only here. An empty list
    // takes -1, no selection.
    RecordSizeCombox->setCurrentIndex(RecordSizeCombox->count() > 0 ? 0 : -1);
    CaptureTypeComboBox->setCurrentIndex(0);
    const quint32 mask = getSettingUInt(config->languageMask);
    languagecomboBox->setCurrentIndex(
        languageEntryIndex(mask, getSettingUInt(config->languageDefault)));
}

void Widget_Config_File::doComboBoxTextChanged()
{
    configfilevideoBox->setToolTip(configfilevideoBox->currentText());
    configfilepictureBox->setToolTip(configfilepictureBox->currentText());
    // A change of either folder turns the free-space limit on, even if the operator had turned it
    // off.
    m_DiskFreecheckBox->setChecked(true);
    lineEdit->setEnabled(true);
}

void Widget_Config_File::dotextEditedResponse(QString freeDisk)
{
    lineEdit->setFocus();
    // Tip 0 means that there is nothing to say; the empty text makes QToolTip hide a tip still
    // showing from an earlier keystroke.
    const int tip = freeSpaceTipTextId(freeDisk);
    const QPoint corner = lineEdit->mapToGlobal(QPoint(0, 0));
    if (tip == 0)
        QToolTip::showText(corner, QString(), lineEdit);
    else
        QToolTip::showText(corner, LanguageTable::text(tip), lineEdit);
}

void Widget_Config_File::StateChangeRes(int state)
{
    if (state == Qt::Unchecked) {
        lineEdit->setEnabled(false);
        // Save checks this number even when the box is unticked, and a disabled field cannot be
        // corrected by hand. A number below the minimum is therefore raised to it, while a larger
        // one is kept for the next tick.
        if (freeSpaceValue(lineEdit->text()) < minimumFreeSpaceMb)
            lineEdit->setText(QString::number(minimumFreeSpaceMb));
    } else {
        lineEdit->setEnabled(true);
    }
}

void Widget_Config_File::OnImportBtnClicked()
{
}

void Widget_Config_File::OnExportBtnClicked()
{
}

void Widget_Config_File::playRow(int row)
{
    const QString file = entryFile(m_soundRows.at(row).box, 0);
    if (!m_sound) {
        // The first press creates the sound as a child of the page, which deletes it in the end.
        // Later presses do not change its file; they stop it and start the new file separately.
        m_sound = new QSound(file, this);
        m_sound->play();
        return;
    }
    // Only the first test's sound object can be stopped; a file started with
    // the static play runs to its end.
    m_sound->stop();
    QSound::play(file);
}

// clicked carries no row, so each slot names its own, matching the order of the addSoundRow calls:
// LCD is 7, SOD 8, PD 9 and FD 10.
void Widget_Config_File::playalarmsound() { playRow(0); }
void Widget_Config_File::playvideosound() { playRow(1); }
void Widget_Config_File::playmotionsound() { playRow(2); }
void Widget_Config_File::playpersonsound() { playRow(3); }
void Widget_Config_File::playpirsound() { playRow(4); }
void Widget_Config_File::playofflinesound() { playRow(5); }
void Widget_Config_File::playpidsound() { playRow(6); }
void Widget_Config_File::playlcdsound() { playRow(7); }
void Widget_Config_File::playsodsound() { playRow(8); }
void Widget_Config_File::playpdsound() { playRow(9); }
void Widget_Config_File::playfdsound() { playRow(10); }
void Widget_Config_File::playccsound() { playRow(11); }

void Widget_Config_File::Languageboxtip(QString)
{
    languagecomboBox->setToolTip(languagecomboBox->currentText());
}

void Widget_Config_File::RecordTypeChange(int index)
{
    // An index of -1 has no data and counts as type 0. The size chosen before is not kept: a
    // change of type goes back to the first size.
    fillRecordSizes(RecordTypeCombox->itemData(index).toInt());
    RecordSizeCombox->setCurrentIndex(0);
}
