/*
 * Drives the add and modify map dialog through its own widgets: a test fills the name field,
 * answers the file chooser with paths, presses the add button and then looks at doneRequest, the
 * hint, the notice, the records and the pictures' folder. When adding, the press copies the
 * pictures and leaves new records in m_newMaps for the caller to give to the model. When
 * modifying, the press just prepares the change, and applyModify writes the map and settles its
 * files. The model, the databases and the folder are shared, and init empties them before each
 * test and data row.
 */
#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "emap/emappictures.h"
#include "emap/ktaddemapwidget.h"
#include "emap/ktemap.h"
#include "emap/ktemapsmodel.h"
#include "storage/localconfig.h"
#include "storage/sqlcipher/sqlcipherdriver.h"
#include "widgets/dialogs/dialog_base.h"
#include "widgets/dialogs/ktfiledialog.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

#include "core/outsidepicture.h"
#include "support/basequeries.h"
#include "support/hostilepicture.h"
#include "support/testtimescale.h"

#include <memory>

// The add and modify map dialog against the pictures' folder beside the
// test's own settings file and a copy of the "base" template: how stored
// pictures are named, which names and pictures are refused without leaving a
// file behind, and that a modify touches the map and its files only once it
// has been written.
class tst_KTAddEmapWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void formShowsTheMapAndFits();
    void lookInTheDialogFrame();
    void picturesAreChosenThroughTheFileDialog();

    void addStoresNamedCopies_data();
    void addStoresNamedCopies();
    void readOnlyPictureIsAdded();
    void addRefusals_data();
    void addRefusals();
    void pressAfterTakenNameStoresEachPictureOnce();
    void picturesOfMapsNotTakenGoWithTheDialog();
    void anotherMapsPictureIsNeverReplaced();
    void hugePictureIsRefusedWithANotice_data();
    void hugePictureIsRefusedWithANotice();

    void modify_data();
    void modify();
    void failedModifyLeavesEverything_data();
    void failedModifyLeavesEverything();
    void retiredPictureOfAnotherMapStays();
    void pictureOutsideTheFolderIsNeverTouched();

private:
    // Usable from the end of initTestCase until cleanupTestCase destroys the locator.
    KTEMapsModel *model() const { return Model_ServiceLocator::getEMapsModel(); }
    QString folder() const { return emapPictureFolder(); }
    // A source picture of the test's own folder with the given bytes.
    QString source(const QString &relativePath, const QByteArray &bytes);
    // A map of the model, its picture stored in the pictures' folder as file.
    KTEmap *storedMap(const QString &name, const QString &file, const QByteArray &bytes);
    // Every file of the pictures' folder, hidden ones too, with its bytes.
    QMap<QString, QByteArray> folderFiles() const;
    // A tooltip that is not showing counts as no hint, so a test can compare with an empty string
    // when it expects none.
    QString hint() const { return QToolTip::isVisible() ? QToolTip::text() : QString(); }
    QString notice() const;
    void choose(KTAddEmapWidget &dialog, const QStringList &files);

    // Members are destroyed in reverse order, so the locator goes before the folder that holds the
    // database files.
    QTemporaryDir m_dir;
    std::unique_ptr<Model_ServiceLocator> m_locator;
};

// The order matters: texts and databases are ready before the locator creates the objects that
// work with them.
void tst_KTAddEmapWidget::initTestCase()
{
    // QSignalSpy keeps signal arguments as QVariant and needs the type registered for that.
    qRegisterMetaType<ResultType>("ResultType");
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    // An empty text would make the checks for this notice pass when no notice was shown, so the
    // table must really have it.
    QVERIFY(!LanguageTable::text(1963).isEmpty());
    QVERIFY(m_dir.isValid());
    registerSqlCipherDriver();
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("base"), m_dir.filePath(QStringLiteral("base.db"))));
    QVERIFY(BaseQueries::startFromTemplate(QStringLiteral("Local"), m_dir.filePath(QStringLiteral("Local.db"))));
    m_locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(m_locator.get());
    Model_ServiceLocator::createObjects(m_locator.get());
    QVERIFY(model() != nullptr);
    // Long show times keep a notice up until the test has read it.
    Model_MsgHelper::instance()->setShowTimes(600000, 600000);
    // Beside the settings file, which lies in the test's own folders.
    QCOMPARE(folder(), QFileInfo(getUserIniFileName()).absolutePath() + QStringLiteral("/E-Map/"));
    // The folder is deleted with everything in it before each test, so it must lie below the
    // configuration home set for the run.
    QVERIFY(folder().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + QLatin1Char('/')));
}

// Clears what the test before may have left: maps in the model, rows, stored and source pictures,
// the notice and the hint.
void tst_KTAddEmapWidget::init()
{
    for (KTEmap *map : model()->maps())
        model()->deleteMap(map);
    QVERIFY(BaseQueries::run(QStringLiteral("DELETE FROM TEmap")));
    // QDir reports success for a folder that does not exist, so this also holds before the first
    // picture is stored. The helpers create the folders again when they need them.
    QVERIFY(QDir(folder()).removeRecursively());
    QVERIFY(QDir(m_dir.filePath(QStringLiteral("src"))).removeRecursively());
    // Replaces the last notice with a dash, which notice() reads as none. Without it a notice from
    // an earlier test would look like one from the next.
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-"), NoticeKind::Information);
    QToolTip::hideText();
    // A tooltip does not have to vanish at once when it is told to hide, and hint() would still
    // report the old text.
    QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), TestTimeScale::ms(5000));
}

void tst_KTAddEmapWidget::cleanupTestCase()
{
    m_locator.reset();
}

// Returns the full path, or an empty string when the file could not be written in full. The bytes
// need not be a real image: most tests use a short word that shows later which file ended up
// where.
QString tst_KTAddEmapWidget::source(const QString &relativePath, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(QStringLiteral("src/") + relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// Writes the picture first and then adds the map. After a successful add the record belongs to the
// model and stays valid until the model deletes it; after a refused one it is deleted here.
// Callers check for nullptr, which stands for either failure.
KTEmap *tst_KTAddEmapWidget::storedMap(const QString &name, const QString &file, const QByteArray &bytes)
{
    QDir().mkpath(folder());
    QFile picture(folder() + file);
    if (!picture.open(QIODevice::WriteOnly) || picture.write(bytes) != bytes.size())
        return nullptr;
    auto *map = new KTEmap(name, folder() + file);
    if (!model()->addMap(map)) {
        delete map;
        return nullptr;
    }
    return map;
}

// Comparing the whole result checks names, contents and the absence of other files in one step. A
// folder that does not exist gives an empty map.
QMap<QString, QByteArray> tst_KTAddEmapWidget::folderFiles() const
{
    QMap<QString, QByteArray> files;
    const QDir dir(folder());
    // Hidden and system entries are listed too, so a leftover working file with a leading dot
    // would show up as a difference.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile file(dir.filePath(name));
        // A file that cannot be read gets a text that no test expects, so it is not mistaken for
        // an empty one.
        files.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
    }
    return files;
}

// Gives the text of the popup, or an empty string when there is no popup or it still shows the
// dash set by init.
QString tst_KTAddEmapWidget::notice() const
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    const QString text = popup != nullptr ? popup->textLabel()->text() : QString();
    return text == QLatin1String("-") ? QString() : text;
}

// Puts a function in the place of the real file dialog and presses the choose button, so the paths
// take the same way into the dialog as a user's choice.
void tst_KTAddEmapWidget::choose(KTAddEmapWidget &dialog, const QStringList &files)
{
    dialog.setPictureChooser([files](KTFileDialog &files_) { files_.selectedFiles = files; });
    dialog.m_pBtnSel->click();
}

using Files = QMap<QString, QByteArray>;
using Bytes = QList<QByteArray>;

// Goes through the form twice, first without a map as for adding and then with one as for
// modifying. The name and path fields must be empty the first time and filled the second.
void tst_KTAddEmapWidget::formShowsTheMapAndFits()
{
    KTEmap *floor = storedMap(QStringLiteral("Floor"), QStringLiteral("Floor.png"), "floor");
    QVERIFY(floor);
    for (KTEmap *map : {static_cast<KTEmap *>(nullptr), floor}) {
        KTAddEmapWidget dialog(nullptr, map);
        dialog.show();
        // The sizes checked below are meaningful once the window is on screen and its layout has
        // been carried out.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.m_pLabMapName->text(), LanguageTable::text(1193));
        QCOMPARE(dialog.m_pLabPath->text(), LanguageTable::text(1194));
        QCOMPARE(dialog.m_pAddEmap->text(), LanguageTable::text(315));
        QCOMPARE(dialog.m_pCancel->text(), LanguageTable::text(28));
        QCOMPARE(dialog.m_pAddEmap->objectName(), QStringLiteral("tablebtn"));
        QCOMPARE(dialog.m_pBtnSel->objectName(), QStringLiteral("emapButton"));
        QVERIFY(!dialog.m_pBtnSel->icon().isNull());
        QVERIFY(dialog.m_pEmapPath->isReadOnly());
        QCOMPARE(dialog.m_pEditMapName->text(), map ? QStringLiteral("Floor") : QString());
        QCOMPARE(dialog.m_pEmapPath->text(), map ? folder() + QStringLiteral("Floor.png") : QString());
        for (QLabel *label : {dialog.m_pLabMapName, dialog.m_pLabPath})
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width(),
                     qPrintable(label->text()));
        for (QPushButton *button : {dialog.m_pAddEmap, dialog.m_pCancel})
            QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) < button->width(),
                     qPrintable(button->text()));
        // The form stands centred.
        const QRect form = dialog.m_pEditMapName->geometry().united(dialog.m_pLabPath->geometry()).united(dialog.m_pLabMapName->geometry());
        // QRect::right() is left + width - 1, hence the extra 1 on the right side. In a dialog 400
        // wide, a form at 50 with width 300 has right() 349, which leaves 400 - 1 - 349 = 50 on
        // both sides. Two pixels of difference are allowed for rounding.
        const int leftRoom = form.left();
        const int rightRoom = dialog.width() - 1 - form.right();
        QVERIFY2(qAbs(leftRoom - rightRoom) <= 2, qPrintable(QStringLiteral("%1 %2").arg(leftRoom).arg(rightRoom)));
        // The choose button ends no further right than the name field, so the rectangle above is
        // the full width of the form without it.
        QVERIFY(dialog.m_pBtnSel->geometry().right() <= dialog.m_pEditMapName->geometry().right());

        QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
        dialog.m_pCancel->click();
        QCOMPARE(done.count(), 1);
        // Cancel reports -1 and no object. An accepted dialog reports 1.
        QCOMPARE(done.at(0).at(0).toInt(), -1);
        QVERIFY(done.at(0).at(1).value<QObject *>() == nullptr);
    }
}

// Compares no pixels: it passes when both windows appear, and the pictures are for a person to
// look at.
void tst_KTAddEmapWidget::lookInTheDialogFrame()
{
    // For the eye: the dialog as the chooser shows it, with the program's
    // style sheet, at /tmp/emapadd-*.png.
    QFile qss(QStringLiteral(":/qss/res/darkgreen/Quillon_gray1.qss"));
    const QString style = qss.open(QIODevice::ReadOnly) ? QString::fromUtf8(qss.readAll()) : QString();
    KTEmap *floor = storedMap(QStringLiteral("Floor"), QStringLiteral("Floor.png"), "floor");
    QVERIFY(floor);
    for (KTEmap *map : {static_cast<KTEmap *>(nullptr), floor}) {
        Dialog_Base frame(new KTAddEmapWidget(nullptr, map), LanguageTable::text(map ? 1204 : 1203), nullptr, false);
        frame.setStyleSheet(style);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frame.grab().save(map ? QStringLiteral("/tmp/emapadd-modify.png") : QStringLiteral("/tmp/emapadd-add.png"));
    }
}

void tst_KTAddEmapWidget::picturesAreChosenThroughTheFileDialog()
{
    KTAddEmapWidget dialog;
    KTFileDialog asked;
    QStringList answer = {QStringLiteral("/pictures/a.png"), QStringLiteral("/pictures/b.jpg")};
    // The answer is captured by reference, so changing the list between clicks changes what the
    // next click chooses. The settings are copied out because the file dialog object is the
    // caller's.
    dialog.setPictureChooser([&](KTFileDialog &files) {
        asked.fileMode = files.fileMode;
        asked.acceptMode = files.acceptMode;
        asked.nameFilter = files.nameFilter;
        files.selectedFiles = answer;
    });
    dialog.m_pBtnSel->click();
    QCOMPARE(asked.fileMode, int(QFileDialog::ExistingFiles));
    QCOMPARE(asked.acceptMode, int(QFileDialog::AcceptOpen));
    QCOMPARE(asked.nameFilter, QStringLiteral("*.jpg *.jpeg *.png"));
    // The whole list is kept for the add, while the path field has room for the first file.
    QCOMPARE(dialog.m_selectedFiles, answer);
    QCOMPARE(dialog.m_pEmapPath->text(), QStringLiteral("/pictures/a.png"));

    // Cancel keeps the earlier choice; a new choice replaces it.
    const QStringList first = answer;
    // An empty selection is how a cancelled file dialog looks to the caller.
    answer.clear();
    dialog.m_pBtnSel->click();
    QCOMPARE(dialog.m_selectedFiles, first);
    answer = QStringList{QStringLiteral("/pictures/c.png")};
    dialog.m_pBtnSel->click();
    QCOMPARE(dialog.m_selectedFiles, answer);
    QCOMPARE(dialog.m_pEmapPath->text(), QStringLiteral("/pictures/c.png"));
}

// A single picture gets the typed name as it is. Several get a number from 0 in the order they
// were chosen, so Floor with three pictures gives Floor(0), Floor(1) and Floor(2). The suffix
// comes from each source file.
void tst_KTAddEmapWidget::addStoresNamedCopies_data()
{
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<Files>("before");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("stored");

    QTest::newRow("one picture under Floor")
        << QStringList{"plan.png"} << Files{} << QStringList{"Floor"} << QStringList{"Floor.png"};
    QTest::newRow("three pictures numbered in the chosen order")
        << QStringList{"c.png", "a.jpg", "b.jpeg"} << Files{} << QStringList{"Floor(0)", "Floor(1)", "Floor(2)"}
        << QStringList{"Floor(0).png", "Floor(1).jpg", "Floor(2).jpeg"};
    QTest::newRow("capital suffix kept") << QStringList{"PLAN.JPG"} << Files{} << QStringList{"Floor"}
                                         << QStringList{"Floor.JPG"};
    // The dot in the folder name v1.2 is no suffix, so plan is stored as Floor(0) with none. For
    // plan.old.png the last dot counts and gives .png.
    QTest::newRow("suffix after the last dot of the file name only")
        << QStringList{"v1.2/plan", "v1.2/plan.old.png"} << Files{} << QStringList{"Floor(0)", "Floor(1)"}
        << QStringList{"Floor(0)", "Floor(1).png"};
    QTest::newRow("a file of no map under the name is replaced")
        << QStringList{"plan.png"} << Files{{"Floor.png", "left by a deleted map"}} << QStringList{"Floor"}
        << QStringList{"Floor.png"};
}

void tst_KTAddEmapWidget::addStoresNamedCopies()
{
    QFETCH(QStringList, sources);
    // The alias is needed here: the comma inside the full QMap type would split the macro's
    // arguments.
    QFETCH(Files, before);
    QFETCH(QStringList, names);
    QFETCH(QStringList, stored);

    QDir().mkpath(folder());
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QFile file(folder() + it.key());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(it.value());
    }
    QStringList paths;
    Files expected;
    for (int i = 0; i < sources.size(); ++i) {
        // Each picture has bytes of its own, so a mix-up in the order would show in the folder
        // comparison.
        const QByteArray bytes = "picture " + QByteArray::number(i);
        paths << source(sources.at(i), bytes);
        expected.insert(stored.at(i), bytes);
    }

    KTAddEmapWidget dialog;
    QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
    dialog.m_pEditMapName->setText(QStringLiteral("Floor"));
    choose(dialog, paths);
    dialog.m_pAddEmap->click();

    QCOMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), 1);
    QCOMPARE(dialog.m_newMaps.size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        KTEmap *map = dialog.m_newMaps.at(i);
        QCOMPARE(map->Name, names.at(i));
        QCOMPARE(map->Path, folder() + stored.at(i));
        // The dialog stores the pictures but not the maps: ID 0 says that no row has been written
        // yet.
        QCOMPARE(map->ID, 0ull);
        QCOMPARE(int(QFile::permissions(map->Path)), 0x6604);
    }
    // Nothing else in the folder: no staging file, the replaced file gone.
    QCOMPARE(folderFiles(), expected);
    // The chooser hands the records to the model, which keeps them.
    for (KTEmap *map : dialog.m_newMaps)
        QVERIFY(model()->addMap(map));
    // The same pointers in the same order: the model keeps the records themselves and not copies
    // of them.
    QCOMPARE(model()->maps(), dialog.m_newMaps);
}

// A copy has to be possible with read access to the source alone.
void tst_KTAddEmapWidget::readOnlyPictureIsAdded()
{
    // A file nobody may write. Where the test runs with the right to write
    // anyway, a system file that refuses writing stands in for it.
    QString picture = source(QStringLiteral("plan.png"), "read-only picture");
    QVERIFY(QFile::setPermissions(picture, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QFile probe(picture);
    // An account that may write anywhere ignores the permission bits, so opening for writing is
    // tried out instead of trusting what was set above.
    if (probe.open(QIODevice::ReadWrite)) {
        probe.close();
        picture = QStringLiteral("/sys/devices/system/cpu/online");
        QFile system(picture);
        if (!system.open(QIODevice::ReadOnly) || QFile(picture).open(QIODevice::ReadWrite))
            QSKIP("no file here is readable but not writable");
    }
    QFile original(picture);
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray bytes = original.readAll();

    KTAddEmapWidget dialog;
    QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
    dialog.m_pEditMapName->setText(QStringLiteral("Floor"));
    choose(dialog, {picture});
    dialog.m_pAddEmap->click();
    QCOMPARE(done.count(), 1);
    QCOMPARE(dialog.m_newMaps.size(), 1);
    QCOMPARE(notice(), QString());
    // The stored name depends on which source was used, plan.png or a file with no suffix, so it
    // is taken from the record's path.
    QCOMPARE(folderFiles().value(QFileInfo(dialog.m_newMaps.first()->Path).fileName()), bytes);
}

// A hintId stands for a tooltip and a noticeId for a popup; -1 means that this one must not
// appear. Sources that start with @ are not created as files.
void tst_KTAddEmapWidget::addRefusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<int>("hintId");
    QTest::addColumn<int>("noticeId");

    const QStringList one{"plan.png"};
    const QStringList two{"a.png", "b.png"};
    QTest::newRow("no name") << "" << one << 1195 << -1;
    QTest::newRow("no picture") << "Floor" << QStringList{} << 1196 << -1;
    QTest::newRow("name of a map") << "Yard" << one << 1197 << -1;
    // Two pictures under Hall become Hall(0) and Hall(1). The test has a map named Hall(1), so the
    // second name is taken although Hall itself is free.
    QTest::newRow("second picture's name is a map's") << "Hall" << two << 1197 << -1;
    QTest::newRow("up and out") << "../x" << one << -1 << 1963;
    QTest::newRow("back slash up and out") << "..\\x" << one << -1 << 1963;
    QTest::newRow("into a sub-folder") << "a/b" << one << -1 << 1963;
    QTest::newRow("absolute") << "/tmp/x" << one << -1 << 1963;
    QTest::newRow("parent") << ".." << one << -1 << 1963;
    // The source has no suffix, so the target would be the folder itself. With .png added the name
    // would be an ordinary one.
    QTest::newRow("itself") << "." << QStringList{"plan"} << -1 << 1963;
    QTest::newRow("control character") << QStringLiteral("a\nb") << one << -1 << 1963;
    QTest::newRow("picture gone since chosen") << "Floor" << QStringList{"@gone.png"} << -1 << 1230;
    // The first picture is good and the second is not, which shows that a copy of the first does
    // not stay behind.
    QTest::newRow("second picture is a folder") << "Floor" << QStringList{"a.png", "@folder.png"} << -1 << 1230;
}

void tst_KTAddEmapWidget::addRefusals()
{
    QFETCH(QString, name);
    QFETCH(QStringList, sources);
    QFETCH(int, hintId);
    QFETCH(int, noticeId);

    QVERIFY(storedMap(QStringLiteral("Yard"), QStringLiteral("Yard.png"), "yard"));
    QVERIFY(storedMap(QStringLiteral("Hall(1)"), QStringLiteral("Hall(1).png"), "hall"));
    // Taken after the two maps are stored, so any later difference comes from the dialog.
    const Files before = folderFiles();
    QStringList paths;
    for (const QString &relative : sources) {
        if (relative.startsWith(QLatin1Char('@'))) {
            const QString path = m_dir.filePath(QStringLiteral("src/") + relative.mid(1));
            if (relative.contains(QStringLiteral("folder")))
                QVERIFY(QDir().mkpath(path));
            paths << path;
        } else {
            paths << source(relative, "picture");
        }
    }

    KTAddEmapWidget dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
    dialog.m_pEditMapName->setText(name);
    // Without sources the choose button is not pressed, so the dialog has had no choice made at
    // all.
    if (!paths.isEmpty())
        choose(dialog, paths);
    dialog.m_pAddEmap->click();

    QCOMPARE(done.count(), 0);
    QCOMPARE(hint(), hintId < 0 ? QString() : LanguageTable::text(hintId));
    QCOMPARE(notice(), noticeId < 0 ? QString() : LanguageTable::text(noticeId));
    QVERIFY(dialog.m_newMaps.isEmpty());
    // Nothing written, in the folder or beside it.
    QCOMPARE(folderFiles(), before);
    // These are the places the refused names point to: ../x would land beside the settings file,
    // /tmp/x in /tmp, and a/b in a new sub-folder.
    const QDir settings(QFileInfo(getUserIniFileName()).absolutePath());
    QVERIFY(!settings.exists(QStringLiteral("x.png")));
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/x.png")));
    QVERIFY(!QDir(folder()).exists(QStringLiteral("a")));
}

// The first press is refused because of Hall(1). The second press, under a free name, must start
// afresh: two maps and two files, with no record or file left from the attempt as Hall.
void tst_KTAddEmapWidget::pressAfterTakenNameStoresEachPictureOnce()
{
    QVERIFY(storedMap(QStringLiteral("Hall(1)"), QStringLiteral("Hall(1).png"), "hall"));
    KTAddEmapWidget dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
    dialog.m_pEditMapName->setText(QStringLiteral("Hall"));
    choose(dialog, {source(QStringLiteral("a.png"), "a"), source(QStringLiteral("b.png"), "b")});
    dialog.m_pAddEmap->click();
    QCOMPARE(hint(), LanguageTable::text(1197));
    QCOMPARE(done.count(), 0);

    dialog.m_pEditMapName->setText(QStringLiteral("Lobby"));
    dialog.m_pAddEmap->click();
    QCOMPARE(done.count(), 1);
    QCOMPARE(dialog.m_newMaps.size(), 2);
    QCOMPARE(dialog.m_newMaps.at(0)->Name, QStringLiteral("Lobby(0)"));
    QCOMPARE(dialog.m_newMaps.at(1)->Name, QStringLiteral("Lobby(1)"));
    QCOMPARE(folderFiles(), (Files{{"Hall(1).png", "hall"}, {"Lobby(0).png", "a"}, {"Lobby(1).png", "b"}}));
}

// Copies are made at the press, before the model has the maps, so the dialog has to clear up after
// those that the model does not take.
void tst_KTAddEmapWidget::picturesOfMapsNotTakenGoWithTheDialog()
{
    // The model takes the first map; the second one's add failed.
    auto dialog = std::make_unique<KTAddEmapWidget>();
    dialog->m_pEditMapName->setText(QStringLiteral("Floor"));
    choose(*dialog, {source(QStringLiteral("a.png"), "a"), source(QStringLiteral("b.png"), "b")});
    dialog->m_pAddEmap->click();
    QCOMPARE(dialog->m_newMaps.size(), 2);
    KTEmap *kept = dialog->m_newMaps.at(0);
    QVERIFY(model()->addMap(kept));
    // Destroying the dialog removes Floor(1).png, whose map was not added. The first map is the
    // model's by now, so both its record and its file must survive.
    dialog.reset();
    QCOMPARE(folderFiles(), (Files{{"Floor(0).png", "a"}}));
    QCOMPARE(model()->maps(), QList<KTEmap *>{kept});
    QCOMPARE(kept->Path, folder() + QStringLiteral("Floor(0).png"));
}

// The map's name is free but the file name is in use by Office. The new map keeps the name Floor
// and its file moves aside to Floor-1.png. A file that no map uses would have been replaced
// instead.
void tst_KTAddEmapWidget::anotherMapsPictureIsNeverReplaced()
{
    // A map renamed while its file kept the old name.
    QVERIFY(storedMap(QStringLiteral("Office"), QStringLiteral("Floor.png"), "office"));
    KTAddEmapWidget dialog;
    dialog.m_pEditMapName->setText(QStringLiteral("Floor"));
    choose(dialog, {source(QStringLiteral("plan.png"), "floor")});
    dialog.m_pAddEmap->click();
    QCOMPARE(dialog.m_newMaps.size(), 1);
    QCOMPARE(dialog.m_newMaps.first()->Name, QStringLiteral("Floor"));
    QCOMPARE(dialog.m_newMaps.first()->Path, folder() + QStringLiteral("Floor-1.png"));
    QCOMPARE(folderFiles(), (Files{{"Floor.png", "office"}, {"Floor-1.png", "floor"}}));
}

// With second set, a good picture is chosen in front of the huge one, and it must not be stored
// either.
void tst_KTAddEmapWidget::hugePictureIsRefusedWithANotice_data()
{
    QTest::addColumn<bool>("modify");
    QTest::addColumn<bool>("second");
    QTest::newRow("add") << false << false;
    QTest::newRow("add, second of two pictures") << false << true;
    QTest::newRow("modify") << true << false;
}

void tst_KTAddEmapWidget::hugePictureIsRefusedWithANotice()
{
    // A PNG of 700 KiB whose header declares 30,000 x 30,000 pixels: refused
    // from its header with the failure notice, nothing copied, and the
    // process's peak resident memory grows by less than 16 MiB (decoded, the
    // picture takes 112 MiB even as one bit a pixel).
    QFETCH(bool, modify);
    QFETCH(bool, second);
    KTEmap *floor = storedMap(QStringLiteral("Floor"), QStringLiteral("Floor.png"), "floor");
    QVERIFY(floor);
    const Files before = folderFiles();
    const QString huge = source(QStringLiteral("huge.png"), HostilePicture::hugePng());
    QVERIFY(!huge.isEmpty());
    QStringList chosen{huge};
    if (second)
        chosen.prepend(source(QStringLiteral("plan.png"), "plan"));

    KTAddEmapWidget dialog(nullptr, modify ? floor : nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
    // Both names are acceptable in their mode, so the picture is the one reason left for a
    // refusal.
    dialog.m_pEditMapName->setText(modify ? QStringLiteral("Floor") : QStringLiteral("Hall"));
    choose(dialog, chosen);
    // The peak is reset right before the press, after the window and the source file have been
    // made, so the growth measured is that of the press.
    QVERIFY(HostilePicture::resetPeakResident());
    const qint64 peakBefore = HostilePicture::peakResidentKiB();
    dialog.m_pAddEmap->click();
    const qint64 grown = HostilePicture::peakResidentKiB() - peakBefore;

    QCOMPARE(notice(), OutsidePicture::tooLargeText(OutsidePicture::MapPicture));
    QVERIFY(Model_MsgHelper::instance()->popupWindow()->showsFailure());
    QCOMPARE(done.count(), 0);
    QVERIFY(dialog.m_newMaps.isEmpty());
    QCOMPARE(folderFiles(), before);
    QCOMPARE(floor->Path, folder() + QStringLiteral("Floor.png"));
    // The values are in KiB, so 16 * 1024 is the limit of 16 MiB.
    QVERIFY2(grown < 16 * 1024, qPrintable(QStringLiteral("%1 KiB").arg(grown)));
}

// The column path is the file name the map must end with, and after is the whole folder. A refused
// row expects Floor.png and the untouched folder.
void tst_KTAddEmapWidget::modify_data()
{
    QTest::addColumn<QString>("name");
    // "@": a file that is gone, "=": a file of the pictures' folder.
    QTest::addColumn<QString>("newPicture");
    QTest::addColumn<int>("hintId");
    QTest::addColumn<int>("noticeId");
    QTest::addColumn<QString>("path");
    QTest::addColumn<Files>("after");

    // Floor.png belongs to the map being modified, Yard.png to another map, and Office.png to
    // none.
    const Files untouched{{"Floor.png", "floor"}, {"Yard.png", "yard"}, {"Office.png", "left"}};
    QTest::newRow("renamed, the file follows") << "Hall" << "" << -1 << -1 << "Hall.png"
                                               << Files{{"Hall.png", "floor"}, {"Yard.png", "yard"}, {"Office.png", "left"}};
    // No map uses Office.png, so the renamed picture takes its place and its old contents are
    // gone.
    QTest::newRow("renamed onto a file of no map") << "Office" << "" << -1 << -1 << "Office.png"
                                                   << Files{{"Office.png", "floor"}, {"Yard.png", "yard"}};
    // A change of case counts as a new name, and the file is renamed with it.
    QTest::newRow("only the case changes") << "floor" << "" << -1 << -1 << "floor.png"
                                           << Files{{"floor.png", "floor"}, {"Yard.png", "yard"}, {"Office.png", "left"}};
    // With the name unchanged and no new picture, the dialog answers with the same hint as for a
    // taken name. A new picture makes the same name acceptable, as the row after next shows.
    QTest::newRow("nothing changed") << "Floor" << "" << 1197 << -1 << "Floor.png" << untouched;
    QTest::newRow("renamed to another map's name") << "Yard" << "" << 1197 << -1 << "Floor.png" << untouched;
    QTest::newRow("new picture, same name: replaced")
        << "Floor" << "new.png" << -1 << -1 << "Floor.png"
        << Files{{"Floor.png", "new"}, {"Yard.png", "yard"}, {"Office.png", "left"}};
    // The new file has another name, so the old Floor.png has to be removed and is not simply
    // overwritten.
    QTest::newRow("new picture of another suffix") << "Floor" << "new.JPG" << -1 << -1 << "Floor.JPG"
                                                   << Files{{"Floor.JPG", "new"}, {"Yard.png", "yard"}, {"Office.png", "left"}};
    QTest::newRow("new picture and name") << "Hall" << "new.png" << -1 << -1 << "Hall.png"
                                          << Files{{"Hall.png", "new"}, {"Yard.png", "yard"}, {"Office.png", "left"}};
    // The chosen file lies in the pictures' folder and belongs to Yard, so it must be copied and
    // not moved.
    QTest::newRow("another map's stored picture chosen")
        << "Floor" << "=Yard.png" << -1 << -1 << "Floor.png"
        << Files{{"Floor.png", "yard"}, {"Yard.png", "yard"}, {"Office.png", "left"}};
    QTest::newRow("new picture under another map's name") << "Yard" << "new.png" << 1197 << -1 << "Floor.png" << untouched;
    QTest::newRow("up and out") << "../x" << "" << -1 << 1963 << "Floor.png" << untouched;
    QTest::newRow("new picture, into a sub-folder") << "a/b" << "new.png" << -1 << 1963 << "Floor.png" << untouched;
    QTest::newRow("parent") << ".." << "" << -1 << 1963 << "Floor.png" << untouched;
    QTest::newRow("new picture gone since chosen") << "Floor" << "@gone.png" << -1 << 1230 << "Floor.png" << untouched;
}

void tst_KTAddEmapWidget::modify()
{
    QFETCH(QString, name);
    QFETCH(QString, newPicture);
    QFETCH(int, hintId);
    QFETCH(int, noticeId);
    QFETCH(QString, path);
    QFETCH(Files, after);

    KTEmap *floor = storedMap(QStringLiteral("Floor"), QStringLiteral("Floor.png"), "floor");
    QVERIFY(floor);
    QVERIFY(storedMap(QStringLiteral("Yard"), QStringLiteral("Yard.png"), "yard"));
    // Left behind by a deleted map.
    QFile left(folder() + QStringLiteral("Office.png"));
    QVERIFY(left.open(QIODevice::WriteOnly) && left.write("left") == 4);
    left.close();
    // The dialog has no field for the zoom rate. Storing one first shows that a modify carries it
    // over.
    floor->ZoomRate = 1.5;
    QVERIFY(model()->modifyMap(floor));

    KTAddEmapWidget dialog(nullptr, floor);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy done(&dialog, &Widget_DialogBase::doneRequest);
    dialog.m_pEditMapName->setText(name);
    // The marker decides where the path points: a file that was not created, a file already in the
    // pictures' folder, or a new source. An empty value leaves the choose button alone.
    if (newPicture.startsWith(QLatin1Char('@')))
        choose(dialog, {m_dir.filePath(QStringLiteral("src/") + newPicture.mid(1))});
    else if (newPicture.startsWith(QLatin1Char('=')))
        choose(dialog, {folder() + newPicture.mid(1)});
    else if (!newPicture.isEmpty())
        choose(dialog, {source(newPicture, "new")});
    dialog.m_pAddEmap->click();

    const bool refused = hintId >= 0 || noticeId >= 0;
    QCOMPARE(hint(), hintId < 0 ? QString() : LanguageTable::text(hintId));
    QCOMPARE(notice(), noticeId < 0 ? QString() : LanguageTable::text(noticeId));
    QCOMPARE(done.count(), refused ? 0 : 1);
    // Until the change is written the map is as it was.
    QCOMPARE(floor->Name, QStringLiteral("Floor"));
    QCOMPARE(floor->Path, folder() + QStringLiteral("Floor.png"));
    if (!refused) {
        QCOMPARE(done.at(0).at(0).toInt(), 1);
        QCOMPARE(done.at(0).at(1).value<QObject *>(), dialog.modifiedMap());
        // The second step, left to whoever receives doneRequest. Up to this call the map still has
        // its old name and path, as checked just above.
        QVERIFY(dialog.applyModify(model()));
    }
    QCOMPARE(folderFiles(), after);
    QCOMPARE(floor->Name, refused ? QStringLiteral("Floor") : name);
    QCOMPARE(floor->Path, folder() + path);
    QCOMPARE(floor->ZoomRate, 1.5);
    // The row must agree with the record in both outcomes, so a refusal may not have reached the
    // database either.
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT Name FROM TEmap WHERE ID = %1").arg(floor->ID)),
             QVariantList{floor->Name});
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT Path FROM TEmap WHERE ID = %1").arg(floor->ID)),
             QVariantList{floor->Path});
}

// With applied true, applyModify is called and the database refuses the write. With false, the
// dialog is destroyed after the press without that call.
void tst_KTAddEmapWidget::failedModifyLeavesEverything_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("newPicture");
    QTest::addColumn<bool>("applied");

    QTest::newRow("rename, write refused") << "Hall" << "" << true;
    QTest::newRow("new picture, same name, write refused") << "Floor" << "new.png" << true;
    QTest::newRow("new picture and name, write refused") << "Hall" << "new.png" << true;
    QTest::newRow("rename, dialog gone unapplied") << "Hall" << "" << false;
    QTest::newRow("new picture, same name, dialog gone unapplied") << "Floor" << "new.png" << false;
}

void tst_KTAddEmapWidget::failedModifyLeavesEverything()
{
    QFETCH(QString, name);
    QFETCH(QString, newPicture);
    QFETCH(bool, applied);

    KTEmap *floor = storedMap(QStringLiteral("Floor"), QStringLiteral("Floor.png"), "floor");
    QVERIFY(floor);
    const Files before = folderFiles();
    auto dialog = std::make_unique<KTAddEmapWidget>(nullptr, floor);
    dialog->m_pEditMapName->setText(name);
    if (!newPicture.isEmpty())
        choose(*dialog, {source(newPicture, "new")});
    QSignalSpy done(dialog.get(), &Widget_DialogBase::doneRequest);
    dialog->m_pAddEmap->click();
    QCOMPARE(done.count(), 1);

    if (applied) {
        // The trigger aborts each update of the table while it exists, so the write fails in the
        // database itself and after the dialog has made its preparations.
        QVERIFY(BaseQueries::run(QStringLiteral(
            "CREATE TEMP TRIGGER refuseMapWrites BEFORE UPDATE ON TEmap BEGIN SELECT RAISE(ABORT, 'refused'); END")));
        const bool written = dialog->applyModify(model());
        // Dropped before the result is checked, since a failing check leaves the function and the
        // trigger would spoil the tests that follow.
        QVERIFY(BaseQueries::run(QStringLiteral("DROP TRIGGER refuseMapWrites")));
        QVERIFY(!written);
    }
    // The dialog goes first, so the folder is compared after anything it had prepared for the
    // change has been cleared away.
    dialog.reset();
    QCOMPARE(floor->Name, QStringLiteral("Floor"));
    QCOMPARE(floor->Path, folder() + QStringLiteral("Floor.png"));
    QCOMPARE(model()->findMap(floor->ID), floor);
    QCOMPARE(BaseQueries::column(QStringLiteral("SELECT Name || '|' || Path FROM TEmap WHERE ID = %1").arg(floor->ID)),
             QVariantList{QStringLiteral("Floor|") + folder() + QStringLiteral("Floor.png")});
    QCOMPARE(folderFiles(), before);
}

// A stored picture may go when no map uses it any more, and the test walks through both sides of
// that rule with one shared file.
void tst_KTAddEmapWidget::retiredPictureOfAnotherMapStays()
{
    // Two maps share one file (an old database); both move on in turn.
    KTEmap *floor = storedMap(QStringLiteral("Floor"), QStringLiteral("Floor.png"), "shared");
    QVERIFY(floor);
    auto *twin = new KTEmap(QStringLiteral("Twin"), floor->Path);
    QVERIFY(model()->addMap(twin));

    {
        // The inner block destroys the dialog before the folder is looked at, so its clearing up
        // is part of what is checked.
        KTAddEmapWidget dialog(nullptr, twin);
        dialog.m_pEditMapName->setText(QStringLiteral("Yard"));
        choose(dialog, {source(QStringLiteral("new.png"), "new")});
        dialog.m_pAddEmap->click();
        QVERIFY(dialog.applyModify(model()));
    }
    QCOMPARE(twin->Path, folder() + QStringLiteral("Yard.png"));
    // Twin has left Floor.png for a new picture, but floor still uses the file, so it stays.
    QCOMPARE(folderFiles(), (Files{{"Floor.png", "shared"}, {"Yard.png", "new"}}));

    {
        KTAddEmapWidget dialog(nullptr, floor);
        dialog.m_pEditMapName->setText(QStringLiteral("Hall"));
        dialog.m_pAddEmap->click();
        QVERIFY(dialog.applyModify(model()));
    }
    // The last map to use it has left it.
    QCOMPARE(floor->Path, folder() + QStringLiteral("Hall.png"));
    QCOMPARE(folderFiles(), (Files{{"Hall.png", "shared"}, {"Yard.png", "new"}}));
}

// A rename normally takes the file with it. For a picture outside the pictures' folder, the name
// of the map changes and the path stays.
void tst_KTAddEmapWidget::pictureOutsideTheFolderIsNeverTouched()
{
    // A map whose picture lies elsewhere (a database of another home).
    const QString elsewhere = source(QStringLiteral("elsewhere/Old.png"), "old");
    auto *old = new KTEmap(QStringLiteral("Old"), elsewhere);
    QVERIFY(model()->addMap(old));

    {
        KTAddEmapWidget dialog(nullptr, old);
        dialog.m_pEditMapName->setText(QStringLiteral("Renamed"));
        dialog.m_pAddEmap->click();
        QVERIFY(dialog.applyModify(model()));
    }
    QCOMPARE(old->Name, QStringLiteral("Renamed"));
    QCOMPARE(old->Path, elsewhere);
    QCOMPARE(QDir(QFileInfo(elsewhere).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{"Old.png"});

    {
        KTAddEmapWidget dialog(nullptr, old);
        // The name field is left alone and starts with the map's present name, Renamed, which
        // becomes the name of the stored copy.
        choose(dialog, {source(QStringLiteral("new.png"), "new")});
        dialog.m_pAddEmap->click();
        QVERIFY(dialog.applyModify(model()));
    }
    QCOMPARE(old->Path, folder() + QStringLiteral("Renamed.png"));
    QCOMPARE(folderFiles(), (Files{{"Renamed.png", "new"}}));
    // The map now uses a picture in the folder, yet the old one outside must still be there with
    // its bytes unchanged.
    QFile kept(elsewhere);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("old"));
}

// The dialog is made of widgets, so this main creates a QApplication.
QTEST_MAIN(tst_KTAddEmapWidget)
#include "tst_ktaddemapwidget.moc"
