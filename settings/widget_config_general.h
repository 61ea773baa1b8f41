#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class KTXPComboBox;
class QCheckBox;
class QLabel;
class QRadioButton;
class QSpinBox;

// The General tab of the local settings: language, log keeping, default live
// stream, hardware decoders and the on/off options. It loads its controls when
// built; the local settings page reads them back on Save. Controls this build
// hides give back what they loaded, so a Save never changes a value the
// operator cannot see.
class Widget_Config_General : public QWidget
{
    Q_OBJECT
public:
    explicit Widget_Config_General(QWidget *parent = nullptr);

    // Whether a graphics adapter with more than 6000 MiB of video memory is
    // present: asked through the probe that start-up registers; none counts
    // as no such adapter.
    static void setVideoMemoryProbe(std::function<bool()> probe);
    static bool hasLargeVideoMemoryAdapter();

    // Read-outs for Save.
    quint32 languageBit() const;
    QString languageCodeText() const;
    int logKeepingIndex() const;
    bool autoOpenSound() const;
    bool autoLogin() const;
    bool liveViewStatus() const;
    bool autoLive() const;
    bool autoSwitch() const;
    bool subStream() const;
    bool synchronize() const;
    bool autoStart() const;
    // 0 main stream, 1 sub stream.
    int liveDefaultStream() const;
    bool decoderRowShown() const;
    int gpuNumber() const;

    // Puts the default values into the controls.
    void setDefaults();

public slots:
    void Languageboxtip(QString text);
    void LogKTimeboxtip(QString text);

private:
    // What a box gives to Save: its state, or what it loaded while hidden.
    static bool boxValue(const QCheckBox *box, bool loaded);

    QLabel *languagelabel = nullptr;
    KTXPComboBox *languagecomboBox = nullptr;
    QLabel *viewlabel_2 = nullptr;
    KTXPComboBox *logKTimecomboBox = nullptr;
    QLabel *m_pLabDefailtStream = nullptr;
    QRadioButton *m_pRadioBtnMain = nullptr;
    QRadioButton *m_pRadioBtnSub = nullptr;
    QLabel *label_GPU = nullptr;
    QSpinBox *spinBox_GPUNumber = nullptr;
    QLabel *label_num = nullptr;
    QCheckBox *mAutoOpensound = nullptr;
    QCheckBox *logincheckBox = nullptr;
    QCheckBox *statuecheckBox = nullptr;
    QCheckBox *autoLivecheckBox = nullptr;
    QCheckBox *streamcheckBox = nullptr;
    QCheckBox *substreamCheckBox = nullptr;
    QCheckBox *SynccheckBox = nullptr;
    QCheckBox *AutostartcheckBox = nullptr;

    // What the controls loaded, given back by the hidden ones.
    struct Loaded
    {
        bool autoOpenSound = false;
        bool autoLogin = false;
        bool liveViewStatus = false;
        bool autoLive = false;
        bool autoSwitch = false;
        bool subStream = false;
        bool synchronize = false;
        bool autoStart = false;
        int liveDefaultStream = 1;
    } m_loaded;
};
