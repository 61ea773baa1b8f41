/*
 * Carries a press of the confirm button from checks, through files on disk, to doneRequest.
 * addEmap leaves its prepared records in m_newMaps, while modifyEmap prepares one changed copy in
 * m_modifiedMap. The picture paths of a prepared modify wait in m_writtenPicture,
 * m_replacedPicture and m_retiredPicture until finishModify settles them, which happens through
 * applyModify, a further press or the destructor. Copies are staged in the pictures' folder first
 * and placed under their final name second. Stored pictures are deleted through
 * removeUnusedPicture, which asks the model whether a map still uses the path, so the model has to
 * be up to date before files are settled.
 */
#include "emap/ktaddemapwidget.h"

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "core/outsidepicture.h"
#include "core/skinresource.h"
#include "emap/emaplogging.h"
#include "emap/emappictures.h"
#include "emap/ktemap.h"
#include "emap/ktemapsmodel.h"
#include "widgets/dialogs/ktfiledialog.h"
#include "widgets/dialogs/model_msghelper.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// UI texts of the dialog's refusals.
constexpr int AddMapTextNameMissing = 1195;
constexpr int AddMapTextPictureMissing = 1196;
constexpr int AddMapTextNameTaken = 1197;
constexpr int AddMapTextFolderNotMade = 1198;
constexpr int AddMapTextNotStored = 1199;
constexpr int AddMapTextModifyPictureMissing = 1200;
constexpr int AddMapTextPictureUnreadable = 1230;
constexpr int AddMapTextNameNotPlain = 1963;

// Proves only that the file opens for reading; its content is not looked at. The handle closes
// when file goes out of scope, before the picture is staged.
bool isReadablePicture(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}

// A picture beyond what the map view can hold is refused where the operator
// chose it, before it is copied. One the header does not name as a picture is
// still stored: the map view shows it as a missing picture.
bool refuseTooLargePicture(const QString &path)
{
    if (OutsidePicture::inspectFile(path, OutsidePicture::MapPicture) != OutsidePicture::Verdict::TooLarge)
        return false;
    // The refusal stands even without a message helper; the operator then just sees no text.
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(OutsidePicture::tooLargeText(OutsidePicture::MapPicture), NoticeKind::Failure);
    return true;
}

// The file name of path up to its last dot, and what follows that dot.
void splitPictureFileName(const QString &path, QString *base, QString *suffix)
{
    // "/maps/hall.1.png" gives base "hall.1" and suffix "png"; "hall" gives base "hall" and an
    // empty suffix. The folder part is dropped first, so a dot in a folder name does not count.
    const QString fileName = QFileInfo(path).fileName();
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    *base = dot < 0 ? fileName : fileName.left(dot);
    *suffix = dot < 0 ? QString() : fileName.mid(dot + 1);
}

} // namespace

// The map argument fixes the mode for the dialog's whole life. The pointer is kept and read again
// at each modifyEmap, so the map has to outlive the dialog.
KTAddEmapWidget::KTAddEmapWidget(QWidget *parent, KTEmap *map)
    : Widget_DialogBase(parent)
    , m_pEmap(map)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("KTAddEmapWidget"));
    setWindowTitle(QStringLiteral("Form"));
    setMinimumSize(771, 183);

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    // This spacer and its twin below the form both expand, which keeps the form centred
    // vertically.
    verticalLayout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *formLayout = new QFormLayout();
    formLayout->setObjectName(QStringLiteral("formLayout"));
    formLayout->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    formLayout->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    formLayout->setHorizontalSpacing(12);
    formLayout->setVerticalSpacing(12);
    m_pLabMapName = new QLabel(LanguageTable::text(1193), this);
    m_pLabMapName->setObjectName(QStringLiteral("m_pLabMapName"));
    m_pEditMapName = new QLineEdit(this);
    m_pEditMapName->setObjectName(QStringLiteral("m_pEditMapName"));
    m_pEditMapName->setFixedWidth(460);
    formLayout->setWidget(0, QFormLayout::LabelRole, m_pLabMapName);
    formLayout->setWidget(0, QFormLayout::FieldRole, m_pEditMapName);

    m_pLabPath = new QLabel(LanguageTable::text(1194), this);
    m_pLabPath->setObjectName(QStringLiteral("m_pLabPath"));
    auto *horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(6);
    m_pEmapPath = new QLineEdit(this);
    m_pEmapPath->setObjectName(QStringLiteral("m_pEmapPath"));
    // Read-only because modifyEmap compares this text with the map's stored path to tell a rename
    // from a new picture. Typed edits would pass for a new picture.
    m_pEmapPath->setReadOnly(true);
    // 426 for the path, 6 of spacing and 28 for the button make 460, the width of the name field,
    // so both rows end at the same edge.
    m_pEmapPath->setFixedWidth(426);
    m_pBtnSel = new QToolButton(this);
    m_pBtnSel->setObjectName(QStringLiteral("emapButton"));
    m_pBtnSel->setIcon(QIcon(skinImagePath(QStringLiteral("emap/folderEmap"), true, QStringLiteral("svg"))));
    m_pBtnSel->setFixedSize(28, 28);
    m_pBtnSel->setIconSize(QSize(20, 20));
    horizontalLayout->addWidget(m_pEmapPath);
    horizontalLayout->addWidget(m_pBtnSel);
    formLayout->setWidget(1, QFormLayout::LabelRole, m_pLabPath);
    formLayout->setLayout(1, QFormLayout::FieldRole, horizontalLayout);
    // Equal room on both sides keeps the form centred.
    auto *centredForm = new QHBoxLayout();
    centredForm->addStretch(1);
    centredForm->addLayout(formLayout);
    centredForm->addStretch(1);
    verticalLayout->addLayout(centredForm);
    verticalLayout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto *horizontalLayout_3 = new QHBoxLayout();
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pAddEmap = new QPushButton(LanguageTable::text(315), this);
    m_pAddEmap->setObjectName(QStringLiteral("tablebtn"));
    m_pAddEmap->setMinimumSize(75, 25);
    m_pCancel = new QPushButton(LanguageTable::text(28), this);
    // Both buttons carry the same object name, so a lookup by name cannot tell them apart; use the
    // members.
    m_pCancel->setObjectName(QStringLiteral("tablebtn"));
    m_pCancel->setMinimumSize(75, 25);
    horizontalLayout_3->addWidget(m_pAddEmap);
    horizontalLayout_3->addWidget(m_pCancel);
    verticalLayout->addLayout(horizontalLayout_3);

    if (m_pEmap) {
        // Name and path go in unchanged. An untouched path field must equal m_pEmap->Path exactly,
        // or modifyEmap would treat it as a newly chosen picture.
        m_pEditMapName->setText(m_pEmap->Name);
        m_pEmapPath->setText(m_pEmap->Path);
        connect(m_pAddEmap, &QPushButton::clicked, this, &KTAddEmapWidget::modifyEmap);
    } else {
        connect(m_pAddEmap, &QPushButton::clicked, this, &KTAddEmapWidget::addEmap);
    }
    connect(m_pBtnSel, &QToolButton::clicked, this, &KTAddEmapWidget::choosePictures);
    // Cancel only reports the result. Files and records of an earlier prepared press are cleaned
    // up by the destructor.
    connect(m_pCancel, &QPushButton::clicked, this, [this] { emit doneRequest(ResultCancelled, nullptr); });
}

// Rolls back a modify that was prepared but not applied; after applyModify the paths are already
// cleared and finishModify does nothing. New records are discarded here explicitly because the
// usual deletion of child objects would free them but leave their pictures on disk.
KTAddEmapWidget::~KTAddEmapWidget()
{
    finishModify(false);
    discardNewMaps();
}

void KTAddEmapWidget::discardNewMaps()
{
    // Records the model did not take (their add failed or never came) take
    // their pictures with them.
    for (KTEmap *map : qAsConst(m_newMaps)) {
        // The parent tells who owns a record: while it is this dialog, nobody has taken it over.
        // Records with another parent are just dropped from the list.
        if (map->parent() == this) {
            // The path has to be used before the record is deleted. The model does not hold this
            // record, so it does not keep the picture in place.
            removeUnusedPicture(map->Path);
            delete map;
        }
    }
    m_newMaps.clear();
}

// Several files can be picked in either mode, but modifyEmap reads only the path field and so uses
// the first one.
void KTAddEmapWidget::choosePictures()
{
    KTFileDialog dialog;
    dialog.fileMode = QFileDialog::ExistingFiles;
    dialog.acceptMode = QFileDialog::AcceptOpen;
    dialog.nameFilter = QStringLiteral("*.jpg *.jpeg *.png");
    if (m_pictureChooser)
        m_pictureChooser(dialog);
    else
        dialog.exec();
    // Cancel leaves the earlier choice.
    if (dialog.selectedFiles.isEmpty())
        return;
    // List and field have to change together: addEmap tests the field for emptiness but copies
    // from the list. A new choice replaces the earlier one, it is not added to it.
    m_selectedFiles = dialog.selectedFiles;
    m_pEmapPath->setText(m_selectedFiles.first());
}

void KTAddEmapWidget::addEmap()
{
    const QString baseName = m_pEditMapName->text();
    if (baseName.isEmpty()) {
        showHint(m_pEditMapName, AddMapTextNameMissing);
        return;
    }
    if (m_pEmapPath->text().isEmpty()) {
        showHint(m_pEmapPath, AddMapTextPictureMissing);
        return;
    }
    // Records and pictures of an earlier press go before new ones are prepared; otherwise
    // overwriting m_newMaps would lose track of them.
    discardNewMaps();
    // A path in the field without a chosen list did not come from choosePictures. The press is
    // accepted, and the opener finds m_newMaps empty.
    if (m_selectedFiles.isEmpty()) {
        emit doneRequest(ResultAccepted, nullptr);
        return;
    }

    // Every name and picture is checked before anything is written, so a
    // refused press leaves no file behind.
    const KTEMapsModel *model = Model_ServiceLocator::getEMapsModel();
    QStringList names;
    for (int i = 0; i < m_selectedFiles.size(); ++i) {
        QString name = baseName;
        // One picture keeps the typed name. Three pictures under "Hall" become "Hall(0)",
        // "Hall(1)" and "Hall(2)"; the number also keeps the names of one batch apart, so
        // comparing them with the model is enough.
        if (m_selectedFiles.size() > 1)
            name += QStringLiteral("(%1)").arg(i);
        // Checked with the number already added, so it is the name to be stored that is tested.
        if (!isPlainMapName(name)) {
            m_pEditMapName->setFocus();
            showNotice(AddMapTextNameNotPlain, NoticeKind::Failure);
            return;
        }
        if (model && model->hasMapName(name)) {
            showHint(m_pEditMapName, AddMapTextNameTaken);
            return;
        }
        if (!isReadablePicture(m_selectedFiles.at(i))) {
            showNotice(AddMapTextPictureUnreadable, NoticeKind::Failure);
            return;
        }
        if (refuseTooLargePicture(m_selectedFiles.at(i)))
            return;
        names << name;
    }
    const QString folder = emapPictureFolder();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        showNotice(AddMapTextFolderNotMade, NoticeKind::Failure);
        return;
    }

    QList<KTEmap *> prepared;
    for (int i = 0; i < names.size(); ++i) {
        const QString &source = m_selectedFiles.at(i);
        // freeDestination looks at the model's maps and not at this batch; pictures of the batch
        // stay apart through their numbered names.
        const QString destination = freeDestination(folder, names.at(i), emapPictureSuffix(source));
        const QString staged = stageEmapPicture(source, folder);
        // An empty staged path means that staging failed and there is no file to remove. When
        // placing fails, the staged file is still there and has to go.
        if (staged.isEmpty() || !placeStagedEmapPicture(staged, destination)) {
            if (!staged.isEmpty())
                QFile::remove(staged);
            qCDebug(lcEmap) << "a map picture could not be stored";
            // The batch is all or nothing: if the third of three pictures fails, the two already
            // placed are removed too. Their paths are needed for that, so the records are deleted
            // afterwards.
            for (KTEmap *map : qAsConst(prepared))
                removeUnusedPicture(map->Path);
            qDeleteAll(prepared);
            showNotice(AddMapTextNotStored, NoticeKind::Failure);
            return;
        }
        // The dialog becomes the parent, which is the mark discardNewMaps goes by.
        prepared << new KTEmap(names.at(i), destination, this);
    }
    // Set only once the whole batch is stored, and before doneRequest, because a directly
    // connected opener reads m_newMaps during the emit.
    m_newMaps = prepared;
    emit doneRequest(ResultAccepted, nullptr);
}

// Prepares the change without touching m_pEmap. Refusals for an empty path, an empty name or a
// name that is not plain come before finishModify, so they leave an earlier prepared change as it
// was; later refusals find it already rolled back.
void KTAddEmapWidget::modifyEmap()
{
    if (!m_pEmap)
        return;
    const QString path = m_pEmapPath->text();
    if (path.isEmpty()) {
        showNotice(AddMapTextModifyPictureMissing, NoticeKind::Failure);
        return;
    }
    const QString name = m_pEditMapName->text();
    if (name.isEmpty()) {
        showHint(m_pEditMapName, AddMapTextNameMissing);
        return;
    }
    if (!isPlainMapName(name)) {
        m_pEditMapName->setFocus();
        showNotice(AddMapTextNameNotPlain, NoticeKind::Failure);
        return;
    }
    // A press after an earlier prepared one starts over.
    finishModify(false);
    const KTEMapsModel *model = Model_ServiceLocator::getEMapsModel();
    const QString folder = emapPictureFolder();
    const QString oldPath = m_pEmap->Path;

    // The old path is the fallback: it stays in the copy when the file cannot follow the name or
    // is replaced in place.
    QString newPath = oldPath;
    if (path == oldPath) {
        // The stored picture stays; only the name changes. The map's own name
        // counts as taken: pressing without a change changes nothing.
        if (model && model->hasMapName(name)) {
            showHint(m_pEditMapName, AddMapTextNameTaken);
            return;
        }
        QString oldBase, suffix;
        splitPictureFileName(oldPath, &oldBase, &suffix);
        // The file follows the name when it can: a copy under the new name in
        // the same folder, the old one retired once the change is written.
        // Otherwise the path stays.
        const QString destination = emapStoredPicturePath(QFileInfo(oldPath).absolutePath(), name, suffix);
        // Three conditions for moving the file along: the name really differs from the file's, the
        // old file lies directly in the pictures' folder, and no map uses the target. Renaming
        // "Hall" to "Lobby" turns Hall.png into Lobby.png, but if another map already uses
        // Lobby.png, only the name changes.
        if (oldBase != name && isDirectlyInFolder(oldPath, folder) && !isPictureOfMap(destination)) {
            const QString staged = stageEmapPicture(oldPath, folder);
            // A failed copy is no refusal here: the rename goes on with the old path, and just the
            // staged file is removed.
            if (!staged.isEmpty() && placeStagedEmapPicture(staged, destination)) {
                newPath = destination;
                m_writtenPicture = destination;
                m_retiredPicture = oldPath;
            } else if (!staged.isEmpty()) {
                QFile::remove(staged);
            }
        }
    } else {
        // A new picture. Keeping the name is fine; another map's name is not.
        if (model && name != m_pEmap->Name && model->hasMapName(name)) {
            showHint(m_pEditMapName, AddMapTextNameTaken);
            return;
        }
        if (!isReadablePicture(path)) {
            showNotice(AddMapTextPictureUnreadable, NoticeKind::Failure);
            return;
        }
        if (refuseTooLargePicture(path))
            return;
        if (!QDir().mkpath(folder)) {
            showNotice(AddMapTextFolderNotMade, NoticeKind::Failure);
            return;
        }
        const QString suffix = emapPictureSuffix(path);
        const QString staged = stageEmapPicture(path, folder);
        if (staged.isEmpty()) {
            showNotice(AddMapTextNotStored, NoticeKind::Failure);
            return;
        }
        const QString sameName = emapStoredPicturePath(folder, name, suffix);
        // Both sides are cleaned so that redundant separators do not hide a match. If Hall.png
        // gets a new PNG and keeps its name, the paths match; with a JPEG the suffix differs, and
        // the new file is placed beside the old one.
        if (QDir::cleanPath(sameName) == QDir::cleanPath(QFileInfo(oldPath).absoluteFilePath())) {
            // Same file name as the old picture: it is replaced only once the
            // change is written.
            m_writtenPicture = staged;
            // newPath stays oldPath and m_retiredPicture stays empty, since the map goes on using
            // this path. Until finishModify the new picture exists only as the staged file.
            m_replacedPicture = sameName;
        } else {
            const QString destination = freeDestination(folder, name, suffix);
            if (!placeStagedEmapPicture(staged, destination)) {
                QFile::remove(staged);
                showNotice(AddMapTextNotStored, NoticeKind::Failure);
                return;
            }
            newPath = destination;
            m_writtenPicture = destination;
            m_retiredPicture = oldPath;
        }
    }

    // The QPointer is null if an opener has already deleted the earlier copy, so there is no
    // double deletion.
    delete m_modifiedMap.data();
    // Starting from a copy of the map carries over what the dialog does not edit.
    m_modifiedMap = new KTEmap(*m_pEmap);
    m_modifiedMap->setParent(this);
    m_modifiedMap->Name = name;
    m_modifiedMap->Path = newPath;
    emit doneRequest(ResultAccepted, m_modifiedMap.data());
}

// The model is written first and the files are settled after it: removeUnusedPicture asks the
// model about the old path and would keep the file while the map still names it. Without a model
// nothing is applied and the new file is rolled back.
bool KTAddEmapWidget::applyModify(KTEMapsModel *model)
{
    if (!m_modifiedMap)
        return false;
    const bool applied = model && model->modifyMap(m_modifiedMap);
    finishModify(applied);
    return applied;
}

void KTAddEmapWidget::finishModify(bool applied)
{
    if (applied) {
        if (!m_replacedPicture.isEmpty()) {
            // The replaced path is the one the map keeps, so the staged file is placed over it. If
            // that fails, the staged file goes, while the change already written to the model
            // stays.
            if (!placeStagedEmapPicture(m_writtenPicture, m_replacedPicture)) {
                qCDebug(lcEmap) << "a map picture could not be replaced";
                QFile::remove(m_writtenPicture);
            }
        } else if (!m_retiredPicture.isEmpty()) {
            removeUnusedPicture(m_retiredPicture);
        }
    } else if (!m_writtenPicture.isEmpty()) {
        removeUnusedPicture(m_writtenPicture);
    }
    // Clearing all three makes a further call do nothing, which the destructor relies on after
    // applyModify. A change of the name alone leaves them empty from the start.
    m_writtenPicture.clear();
    m_replacedPicture.clear();
    m_retiredPicture.clear();
}

void KTAddEmapWidget::showHint(QLineEdit *edit, int textId)
{
    edit->setFocus();
    // showText expects global coordinates, so the field's top left corner is converted first.
    QToolTip::showText(edit->mapToGlobal(QPoint(0, 0)), LanguageTable::text(textId), edit);
}

void KTAddEmapWidget::showNotice(int textId, NoticeKind kind)
{
    if (Model_MsgHelper *notices = Model_MsgHelper::instance())
        notices->showMessage(LanguageTable::text(textId), kind);
}

bool KTAddEmapWidget::isPictureOfMap(const QString &path) const
{
    const KTEMapsModel *model = Model_ServiceLocator::getEMapsModel();
    // Without a model no map is known, and callers go on as if the path were unused.
    if (!model)
        return false;
    for (const KTEmap *map : model->maps()) {
        if (isSamePicturePath(map->Path, path))
            return true;
    }
    return false;
}

// If maps already use Hall.png and Hall-1.png, the result is Hall-2.png. Only paths of maps count:
// a leftover file that no map names does not block its name.
QString KTAddEmapWidget::freeDestination(const QString &folder, const QString &name, const QString &suffix) const
{
    QString destination = emapStoredPicturePath(folder, name, suffix);
    for (int n = 1; isPictureOfMap(destination); ++n)
        destination = emapStoredPicturePath(folder, QStringLiteral("%1-%2").arg(name).arg(n), suffix);
    return destination;
}

void KTAddEmapWidget::removeUnusedPicture(const QString &path)
{
    // Only files of the pictures' folder, and never another map's picture.
    if (path.isEmpty() || !isDirectlyInFolder(path, emapPictureFolder()) || isPictureOfMap(path))
        return;
    // The result is ignored: a file that is already gone needs no further step.
    QFile::remove(path);
}
