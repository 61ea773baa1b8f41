#include "switch/ktremoteswitchsettingsysmain.h"

#include "core/languagetable.h"
#include "core/wholefile.h"
#include "switch/switchlogging.h"
#include "widgets/dialogs/ktfiledialog.h"
#include "widgets/dialogs/ktverifypassword.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const char *const HeadingLineStyle = "border-top: 4px solid #336ed3; background-color: #336ed3;";
const int UpgradeHeadSize = 1024;
// The largest firmware file the switch takes.
const qint64 MaxFirmwareBytes = 1048576;
// A probe of the restarting switch every this many countdown ticks.
const int ProbeEveryTicks = 2;

// A run under test may shorten the restart countdown's second (ms, 10..1000)
// by ZELVO_SWITCH_COUNTDOWN_TICK_MS; the numbers shown stay the same.
int countdownTickMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("ZELVO_SWITCH_COUNTDOWN_TICK_MS", &ok);
    return ok && ms >= 10 && ms <= 1000 ? ms : 1000;
}

void maintenanceNotice(const QString &text, NoticeKind kind)
{
    if (Model_MsgHelper *helper = Model_MsgHelper::instance())
        helper->showMessage(text, kind);
}

QFrame *headingLine(QWidget *owner, const char *name)
{
    auto *line = new QFrame(owner);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setLineWidth(4);
    line->setStyleSheet(QString::fromLatin1(HeadingLineStyle));
    return line;
}

QLabel *headingLabel(QWidget *owner, const char *name, int textId)
{
    auto *label = new QLabel(LanguageTable::text(textId), owner);
    label->setObjectName(QString::fromLatin1(name));
    label->setMinimumSize(140, 25);
    return label;
}

QPushButton *pageButton(QWidget *owner, const QString &text, int minimumWidth)
{
    auto *button = new QPushButton(text, owner);
    button->setMinimumSize(minimumWidth, 24);
    return button;
}

QString runFirmwareFileDialog()
{
    KTFileDialog dialog;
    dialog.fileMode = 3; // existing files
    dialog.directory = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    dialog.nameFilter = QStringLiteral("*.sw");
    dialog.exec();
    return dialog.selectedFiles.value(0);
}

} // namespace

ktRemoteSwitchSettingSysMain::ktRemoteSwitchSettingSysMain(QWidget *parent)
    : QWidget(parent)
    , m_chooseFile(runFirmwareFileDialog)
    , m_logFile(QStringLiteral(".txt"), LanguageTable::text(2024))
{
    buildForm();

    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(500);
    m_countdownTimer = new QTimer(this);
    m_countdownTimer->setInterval(countdownTickMs());
    connect(m_progressTimer, &QTimer::timeout, this, &ktRemoteSwitchSettingSysMain::onProgressTick);
    connect(m_countdownTimer, &QTimer::timeout, this, &ktRemoteSwitchSettingSysMain::onCountdownTick);

    connect(m_pBtnRestore, &QPushButton::clicked, this, &ktRemoteSwitchSettingSysMain::onRestoreClicked);
    connect(m_pBtnReboot, &QPushButton::clicked, this, &ktRemoteSwitchSettingSysMain::onRebootClicked);
    connect(m_pBtnDownLoadLog, &QPushButton::clicked, this, &ktRemoteSwitchSettingSysMain::onDownLoadLogClicked);
    connect(m_pBtnOpenFile, &QPushButton::clicked, this, &ktRemoteSwitchSettingSysMain::onOpenFileClicked);
    connect(m_pBtnUpgrade, &QPushButton::clicked, this, &ktRemoteSwitchSettingSysMain::onUpgradeClicked);

    // The buttons share the style name; the members keep them apart.
    for (QPushButton *button : {m_pBtnRestore, m_pBtnReboot, m_pBtnDownLoadLog, m_pBtnOpenFile, m_pBtnUpgrade})
        button->setObjectName(QStringLiteral("tablebtn"));
}

void ktRemoteSwitchSettingSysMain::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktRemoteSwitchSettingSysMain"));
    resize(559, 530);

    auto *outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    auto *grid = new QGridLayout();
    grid->setObjectName(QStringLiteral("gridLayout"));
    outer->addLayout(grid, 0, 0);
    outer->addItem(new QSpacerItem(20, 101, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);

    auto *row0 = new QHBoxLayout();
    row0->setObjectName(QStringLiteral("horizontalLayout_5"));
    row0->addWidget(headingLabel(this, "label", 1810));
    row0->addWidget(headingLine(this, "line"), 1);
    grid->addLayout(row0, 0, 0);

    auto *row1 = new QHBoxLayout();
    row1->setObjectName(QStringLiteral("horizontalLayout_3"));
    row1->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *operations = new QVBoxLayout();
    operations->setObjectName(QStringLiteral("verticalLayout_2"));
    m_pBtnRestore = pageButton(this, LanguageTable::text(221), 100);
    m_pBtnReboot = pageButton(this, LanguageTable::text(361), 100);
    m_pBtnDownLoadLog = new QPushButton(LanguageTable::text(2024), this);
    operations->addWidget(m_pBtnRestore);
    operations->addWidget(m_pBtnReboot);
    operations->addWidget(m_pBtnDownLoadLog);
    row1->addLayout(operations);
    row1->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    grid->addLayout(row1, 1, 0);

    auto *row2 = new QHBoxLayout();
    row2->setObjectName(QStringLiteral("horizontalLayout_6"));
    row2->addWidget(headingLabel(this, "label_2", 568));
    row2->addWidget(headingLine(this, "line_2"), 1);
    grid->addLayout(row2, 2, 0);

    auto *row3 = new QVBoxLayout();
    row3->setObjectName(QStringLiteral("verticalLayout"));
    auto *fileRow = new QHBoxLayout();
    fileRow->setObjectName(QStringLiteral("horizontalLayout"));
    auto *fileLabel = new QLabel(LanguageTable::text(1811), this);
    fileLabel->setObjectName(QStringLiteral("m_pLabUpgradeFile"));
    fileLabel->setMinimumSize(120, 24);
    m_pLinePath = new QLineEdit(this);
    m_pLinePath->setObjectName(QStringLiteral("m_pLinePath"));
    m_pLinePath->setMinimumSize(280, 24);
    m_pBtnOpenFile = new QPushButton(QStringLiteral("..."), this);
    m_pBtnOpenFile->setMinimumHeight(24);
    fileRow->addWidget(fileLabel);
    fileRow->addWidget(m_pLinePath);
    fileRow->addWidget(m_pBtnOpenFile);
    row3->addLayout(fileRow);

    auto *upgradeRow = new QHBoxLayout();
    upgradeRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    auto *upgradeLabel = new QLabel(LanguageTable::text(1814), this);
    upgradeLabel->setObjectName(QStringLiteral("m_pLabUpgrade"));
    upgradeLabel->setMinimumSize(120, 24);
    m_pPgBar = new QProgressBar(this);
    m_pPgBar->setObjectName(QStringLiteral("m_pPgBar"));
    m_pPgBar->setMinimumHeight(24);
    m_pPgBar->setTextVisible(false);
    m_pPgBar->setStyleSheet(QStringLiteral("border:1px solid #808080;background: #f5f7f8;"));
    m_pPgBar->setRange(1, 100);
    m_pPgBar->setValue(1);
    m_pBtnUpgrade = pageButton(this, LanguageTable::text(1812), 100);
    upgradeRow->addWidget(upgradeLabel);
    upgradeRow->addWidget(m_pPgBar);
    upgradeRow->addWidget(m_pBtnUpgrade);
    row3->addLayout(upgradeRow);
    grid->addLayout(row3, 3, 0);

    auto *row4 = new QHBoxLayout();
    row4->setObjectName(QStringLiteral("horizontalLayout_4"));
    m_pLabRestart = new QLabel(this);
    m_pLabRestart->setObjectName(QStringLiteral("m_pLabRestart"));
    m_pLabCountdown = new QLabel(this);
    m_pLabCountdown->setObjectName(QStringLiteral("m_pLabCountdown"));
    m_pLabCountdown->setMinimumSize(100, 100);
    m_pLabCountdown->setStyleSheet(QStringLiteral("font-size: 50px;"));
    row4->addWidget(m_pLabRestart);
    row4->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row4->addWidget(m_pLabCountdown);
    row4->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    grid->addLayout(row4, 4, 0);
}

void ktRemoteSwitchSettingSysMain::setRestartText(const QString &text)
{
    m_pLabRestart->setText(text);
}

void ktRemoteSwitchSettingSysMain::setControlsDisabled(bool b)
{
    for (QWidget *control : std::initializer_list<QWidget *>{m_pBtnRestore, m_pBtnReboot, m_pBtnUpgrade,
                                                             m_pBtnOpenFile, m_pLinePath, m_pBtnDownLoadLog})
        control->setDisabled(b);
    emit disablebtn(b);
}

bool ktRemoteSwitchSettingSysMain::confirmPassword()
{
    return ktVerifyPassWord::confirm(m_password, m_confirm);
}

void ktRemoteSwitchSettingSysMain::onRestoreClicked()
{
    const QJsonObject body{
        {QStringLiteral("data"), QJsonObject{{QStringLiteral("secondary_authentication"), m_password}}}};
    if (confirmPassword())
        emit restoreSig(body);
}

void ktRemoteSwitchSettingSysMain::onRebootClicked()
{
    if (!confirmPassword())
        return;
    setControlsDisabled(true);
    startCountdown(60);
    m_pLabRestart->setText(LanguageTable::text(1988));
    emit rebootSig();
}

void ktRemoteSwitchSettingSysMain::onDownLoadLogClicked()
{
    if (confirmPassword())
        emit DownLoadLogSig();
}

void ktRemoteSwitchSettingSysMain::onOpenFileClicked()
{
    const QString path = m_chooseFile ? m_chooseFile() : QString();
    if (path.isEmpty()) {
        maintenanceNotice(LanguageTable::text(1816), NoticeKind::Failure);
        return;
    }
    m_fileName = path.split(QLatin1Char('/')).last();
    m_pLinePath->setText(path);
    if (path == m_filePath)
        return;
    // The firmware actually sent is read again when the upgrade is confirmed;
    // this load only fills the page early.
    loadFirmware(path);
}

bool ktRemoteSwitchSettingSysMain::loadFirmware(const QString &path)
{
    m_filePath = path;
    m_fileName = path.split(QLatin1Char('/')).last();
    m_fileSize = 0;
    if (!readWholeFile(path, m_fileData))
        return false;
    m_fileSize = m_fileData.size();
    return true;
}

void ktRemoteSwitchSettingSysMain::onUpgradeClicked()
{
    const QString path = m_pLinePath->text();
    if (path.isEmpty()) {
        maintenanceNotice(LanguageTable::text(1816), NoticeKind::Failure);
        return;
    }
    // A file the switch would refuse is not offered to it at all.
    if (QFileInfo(path).size() > MaxFirmwareBytes) {
        maintenanceNotice(LanguageTable::text(2211), NoticeKind::Failure);
        return;
    }
    if (!confirmPassword())
        return;
    // The file the path names now is the one sent, read whole; a typed path
    // or a file changed since it was chosen counts as it stands.
    if (!loadFirmware(path) || m_fileData.isEmpty()) {
        maintenanceNotice(LanguageTable::text(1816), NoticeKind::Failure);
        return;
    }
    if (m_fileSize > MaxFirmwareBytes) {
        maintenanceNotice(LanguageTable::text(2211), NoticeKind::Failure);
        return;
    }

    QJsonArray head;
    const int headSize = qMin(UpgradeHeadSize, m_fileData.size());
    for (int i = 0; i < headSize; ++i)
        head.append(int(quint8(m_fileData.at(i))));
    const QJsonObject body{{QStringLiteral("data"),
                            QJsonObject{{QStringLiteral("secondary_authentication"), m_password},
                                        {QStringLiteral("file_name"), m_fileName},
                                        {QStringLiteral("file_size"), double(m_fileSize)},
                                        {QStringLiteral("upgrade_head"), head}}}};

    setControlsDisabled(true);
    m_progressTimer->start();
    m_pLabRestart->setText(LanguageTable::text(1988));
    emit upgradeSig(body);
}

void ktRemoteSwitchSettingSysMain::onProgressTick()
{
    if (m_progressValue >= 100)
        return;
    m_pPgBar->setValue(m_progressValue);
    ++m_progressValue;
}

void ktRemoteSwitchSettingSysMain::upgradeSucceeded()
{
    m_pLabRestart->setText(LanguageTable::text(1989));
    m_progressTimer->stop();
    m_pPgBar->setValue(100);
    setControlsDisabled(true);
    startCountdown(90);
}

void ktRemoteSwitchSettingSysMain::upgradeFailed()
{
    // Only an upgrade under way is ended; a countdown after a success or a
    // reboot runs to its end.
    if (!m_progressTimer->isActive())
        return;
    m_progressTimer->stop();
    m_progressValue = 1;
    m_pPgBar->setValue(1);
    m_pLabRestart->setText(LanguageTable::text(1818));
    setControlsDisabled(false);
}

void ktRemoteSwitchSettingSysMain::startCountdown(int seconds)
{
    m_countdownSeconds = seconds;
    m_countdownTicks = 0;
    m_switchAway = false;
    m_countdownTimer->start();
}

bool ktRemoteSwitchSettingSysMain::countingDown() const
{
    return m_countdownTimer->isActive();
}

void ktRemoteSwitchSettingSysMain::switchProbed(bool answered)
{
    if (!countingDown())
        return;
    if (!answered) {
        m_switchAway = true;
        return;
    }
    // An answer before the switch went away comes from before its restart.
    if (m_switchAway) {
        qCDebug(lcSwitch) << "switch answers again after its restart," << m_countdownTicks << "ticks";
        finishCountdown();
    }
}

void ktRemoteSwitchSettingSysMain::onCountdownTick()
{
    const int c = m_countdownSeconds;
    if (c > 0) {
        m_countdownSeconds = c - 1;
        m_pLabCountdown->setText(QString::number(c));
        if (++m_countdownTicks % ProbeEveryTicks == 0)
            emit switchProbe();
        return;
    }
    finishCountdown();
}

void ktRemoteSwitchSettingSysMain::finishCountdown()
{
    setControlsDisabled(false);
    m_countdownTimer->stop();
    m_progressValue = 1;
    m_pPgBar->setValue(1);
    m_pLabCountdown->clear();
    m_pLabRestart->clear();
    m_countdownSeconds = 90;
    emit loginDevice();
}

QString ktRemoteSwitchSettingSysMain::logFilePath(const QString &chosen)
{
    return SaveFileQuestion::pathWithExtension(chosen, QStringLiteral(".txt"));
}

QString ktRemoteSwitchSettingSysMain::chooseLogFile() const
{
    return m_logFile.choose();
}
