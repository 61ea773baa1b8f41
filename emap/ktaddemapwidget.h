#pragma once

#include "core/noticekind.h"

#include "widgets/dialogs/widget_dialogbase.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class KTEMapsModel;
class KTEmap;
class KTFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Content of the dialog that adds maps or changes one map.
//
// Add mode (no map): the user picks one or more JPEG or PNG pictures and types
// a name; each picture is copied into the pictures' folder (emapPictureFolder)
// under its map's name and a record is prepared in m_newMaps. The records
// belong to this dialog until KTEMapsModel::addMap takes them over; pictures of
// records still here when the dialog goes (an add that failed) are removed.
//
// Modify mode (a map): the user renames the map or picks a new picture. The
// map itself is left alone: the dialog prepares a changed copy (modifiedMap,
// also the dialog's result object) and writes the new picture file beside the
// old one. The opener then calls applyModify, which writes the copy through
// the model and only after that success retires the old picture; when the
// write fails, or the dialog goes without applyModify, the new file is removed
// and map, row and files stay as they were.
//
// Neither mode writes to the database, and no picture of another map is ever
// replaced or removed.
class KTAddEmapWidget : public Widget_DialogBase
{
    Q_OBJECT
public:
    explicit KTAddEmapWidget(QWidget *parent = nullptr, KTEmap *map = nullptr);
    ~KTAddEmapWidget() override;

    // Modify mode: writes modifiedMap through the model and completes or
    // rolls back the picture files; false when there is nothing to apply or
    // the write failed.
    bool applyModify(KTEMapsModel *model);
    KTEmap *modifiedMap() const { return m_modifiedMap; }

    // Answers the picture chooser in place of the user (tests).
    void setPictureChooser(const std::function<void(KTFileDialog &)> &chooser) { m_pictureChooser = chooser; }

    KTEmap *m_pEmap = nullptr;
    QList<KTEmap *> m_newMaps;
    QStringList m_selectedFiles;

    QLabel *m_pLabMapName = nullptr;
    QLineEdit *m_pEditMapName = nullptr;
    QLabel *m_pLabPath = nullptr;
    QLineEdit *m_pEmapPath = nullptr;
    QToolButton *m_pBtnSel = nullptr;
    QPushButton *m_pAddEmap = nullptr;
    QPushButton *m_pCancel = nullptr;

public slots:
    void addEmap();
    void modifyEmap();
    void choosePictures();

private:
    void showHint(QLineEdit *edit, int textId);
    void showNotice(int textId, NoticeKind kind);
    // A map of the model stores its picture in path.
    bool isPictureOfMap(const QString &path) const;
    // folder/name.suffix, or with "-1", "-2" … after the name while a map's
    // picture has that path.
    QString freeDestination(const QString &folder, const QString &name, const QString &suffix) const;
    // Removes a file of the pictures' folder unless a map stores its picture
    // there; files elsewhere are never touched.
    void removeUnusedPicture(const QString &path);
    // Drops prepared records the model did not take, with their pictures.
    void discardNewMaps();
    // Ends a modify that was prepared: applied keeps the new file and retires
    // the old one, otherwise the new file goes.
    void finishModify(bool applied);

    std::function<void(KTFileDialog &)> m_pictureChooser;

    // The dialog's child; an opener that takes the result object may delete it.
    QPointer<KTEmap> m_modifiedMap;
    // What a prepared modify wrote and what it leaves once it is applied.
    QString m_writtenPicture;
    QString m_replacedPicture;
    QString m_retiredPicture;
};
