#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class KTFileDialog;
class QKeyEvent;
class QStackedWidget;
class SSToolButton;
class ktEditSceneGroupEmapWidget;

// One camera of a group map: where it sits in the map's display space (the
// 320 x 180 overview area) and what its marker shows. The map view moves x and
// y; the rest is filled by the live page from the map reply and the counters.
class ktEditSceneObject : public QObject
{
    Q_OBJECT
public:
    explicit ktEditSceneObject(QObject *parent = nullptr);

    double x = 0;
    double y = 0;
    int chnId = 0;
    QString name;
    int entered = 0;
    int exited = 0;
};

// The state of one group's map between the device's map configuration and
// the map view: the picture file, the view the map starts with, the device's
// reference size and the cameras on it.
//
// The picture is kept as the file's own bytes whichever way it came (a reply
// or the operator's choice), so that the map can be shown again from the
// holder at any time; the device's base64 form is made only for the request.
class ktSceneSingleEmap : public QObject
{
    Q_OBJECT
public:
    explicit ktSceneSingleEmap(QObject *parent = nullptr);

    // Back to an empty map before the next query: cameras deleted, picture
    // and its changed flag cleared, start view and sizes at their defaults.
    // The scale fields keep their values.
    void reset();
    // Takes the camera into the list (in reply order) and its ownership.
    void addHotSpot(ktEditSceneObject *hotSpot);
    // The picture as the device's "MapImage" text (base64 of the file).
    QString mapImageText() const;

    QByteArray imageData;
    double zoom = 1.0;
    double viewX = 0;
    double viewY = 0;
    double refWidth = 0;
    double refHeight = 0;
    double displayWidth = 320.0;
    double displayHeight = 180.0;
    double scaleX = 1.0;
    double scaleY = 1.0;
    // The operator chose a new picture since the last reset: the next map
    // configuration carries it.
    bool imageChanged = false;
    QList<ktEditSceneObject *> hotSpots;
};

// The map panel of the occupancy live page: add-picture, edit and full-screen
// buttons over the map view. Nothing works before a map is loaded with its
// buttons enabled. Switching edit mode off and choosing a new picture ask the
// live page to send the map configuration (SendSetEmapSig).
class ktSceneGroupEmap : public QWidget
{
    Q_OBJECT
public:
    explicit ktSceneGroupEmap(QWidget *parent = nullptr);

    // Shows the holder's map; enabled says whether a map came in (the buttons
    // work only then).
    void loadEmap(ktSceneSingleEmap *holder, bool enabled);

    bool isMapEnabled() const { return m_enabled; }
    bool isEditMode() const;
    bool isShownFullScreen() const { return m_fullScreen; }
    ktEditSceneGroupEmapWidget *emapView() const { return widget; }

    // Answers the picture dialog in place of the operator (tests); unset, the
    // dialog runs.
    using FileChooser = std::function<void(KTFileDialog &dialog)>;
    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }

    SSToolButton *m_BtnAddEmap = nullptr;
    SSToolButton *m_BtnEditEmap = nullptr;
    SSToolButton *m_BtnFullScreen = nullptr;
    ktEditSceneGroupEmapWidget *widget = nullptr;

signals:
    void SendSetEmapSig();

public slots:
    // Takes the panel out of its stack into a full-screen window of its own,
    // hiding the main window, or puts it back where it was.
    void dofullOrRestoreScreen();
    void toggleEditMode();
    void chooseMapImage();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setEditSprite(bool editing);

    bool m_enabled = false;
    bool m_fullScreen = false;
    QPointer<QStackedWidget> m_homeStack;
    int m_homeIndex = -1;
    FileChooser m_fileChooser;
};
