#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class ConfigItem;
class KTXPComboBox;
class KtFileComboBox;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSound;

// The File tab of the local settings (the only tab in device-login mode):
// capture and record folders, record and picture types, record size, the
// free-space limit and the sound file of each alarm kind with a test button.
// It loads its controls when built; the local settings page reads them back.
class Widget_Config_File : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_Config_File(QWidget *parent = nullptr);

    // One sound row: its label, file box, test button and setting.
    struct SoundRow
    {
        QLabel *label = nullptr;
        KtFileComboBox *box = nullptr;
        QPushButton *button = nullptr;
        const ConfigItem *item = nullptr;
    };

    // Read-outs for Save.
    QString videoFolder() const;
    QString pictureFolder() const;
    QString freeSpaceText() const;
    int freeSpace() const;
    bool isSetDiskFree() const;
    int recordType() const;
    int recordSize() const;
    int captureType() const;
    quint32 languageBit() const;
    QString languageCodeText() const;
    // The file of each sound row, in the order of the rows.
    QList<SoundRow> soundRows() const { return m_soundRows; }
    QString soundFile(const ConfigItem &item) const;
    // The file an entry of a sound box stands for.
    static QString entryFile(const QComboBox *box, int index);

    // Asked by Save when the free space is below the minimum: the hint at the
    // field and "500" in it.
    void showMinimumSpaceHint();
    // Puts the default values into the controls.
    void setDefaults();

    // The test sound, made at the first test play.
    QSound *testSound() const { return m_sound; }

public slots:
    void doComboBoxTextChanged();
    void dotextEditedResponse(QString freeDisk);
    void StateChangeRes(int state);
    void OnImportBtnClicked();
    void OnExportBtnClicked();
    void playvideosound();
    void playalarmsound();
    void playmotionsound();
    void playpersonsound();
    void playpirsound();
    void playofflinesound();
    void playpidsound();
    void playlcdsound();
    void playpdsound();
    void playsodsound();
    void playfdsound();
    void playccsound();
    void Languageboxtip(QString text);
    void RecordTypeChange(int index);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SoundRow addSoundRow(QWidget *group, QGridLayout *grid, int line, const char *label,
                         int textId, const char *box, const char *button, const ConfigItem &item);
    void playRow(int row);
    void fillRecordSizes(int recordTypeValue);
    void showFolders();

    QGroupBox *groupBox = nullptr;
    QLabel *LanguageLab = nullptr;
    KTXPComboBox *languagecomboBox = nullptr;
    QLabel *RecordType = nullptr;
    KTXPComboBox *RecordTypeCombox = nullptr;
    QLabel *CaptureType = nullptr;
    QComboBox *CaptureTypeComboBox = nullptr;
    QLabel *RecordType_3 = nullptr;
    KTXPComboBox *RecordSizeCombox = nullptr;
    QFrame *m_DiskFrame = nullptr;
    QCheckBox *m_DiskFreecheckBox = nullptr;
    QLineEdit *lineEdit = nullptr;
    QLabel *label = nullptr;
    QGroupBox *groupBox_filePath = nullptr;
    QLabel *picturelabel = nullptr;
    KtFileComboBox *configfilepictureBox = nullptr;
    QLabel *videolabel = nullptr;
    KtFileComboBox *configfilevideoBox = nullptr;
    QGroupBox *groupBox_alarmsound = nullptr;
    QScrollArea *scrollArea = nullptr;
    QWidget *scrollAreaWidgetContents_2 = nullptr;
    QGroupBox *groupBox_2 = nullptr;

    // Rows in the order of the table: alarm input, video, motion, person,
    // PIR, offline, PID, LCD, SOD, PD, FD, CC.
    QList<SoundRow> m_soundRows;
    QSound *m_sound = nullptr;
};
