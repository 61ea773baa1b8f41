#pragma once

// What the tests of the recording manager page and the record path dialog
// share: two record volumes of their own (override of the disk layer, fake
// sizes) made before the record disk list is first built, the UI texts and
// toasts, and clicks on the boxes and buttons of a table.

#include "core/languagetable.h"
#include "core/model_servicelocator.h"
#include "storage/localconfig.h"
#include "widgets/dialogs/model_msghelper.h"
#include "widgets/dialogs/widget_popup.h"
#include "widgets/tables/ktequipmentheadview.h"

#include <zelvoos/diskvolumes.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace RecordPageTestEnv {

// Volume A: 100000 MiB with 50000 free; volume B: 80000 MiB with 40000 free;
// listed in that order (the disk layer sorts volumes by root).
struct Volumes
{
    QTemporaryDir base;

    QString rootA() const { return base.filePath(QStringLiteral("volumeA")); }
    QString rootB() const { return base.filePath(QStringLiteral("volumeB")); }
    // A folder on no listed volume.
    QString elsewhere() const { return base.filePath(QStringLiteral("other")); }
    QString recordA() const { return rootA() + QStringLiteral("/localRecordFile/"); }
    QString recordB() const { return rootB() + QStringLiteral("/localRecordFile/"); }

    bool install() const
    {
        if (!base.isValid() || !QDir().mkpath(rootA()) || !QDir().mkpath(rootB()) || !QDir().mkpath(elsewhere()))
            return false;
        zos::DiskVolume first;
        first.root = rootA();
        first.fsType = QStringLiteral("ext4");
        first.fakeTotalMiB = 100000;
        first.fakeFreeMiB = 50000;
        zos::DiskVolume second;
        second.root = rootB();
        second.fsType = QStringLiteral("ext4");
        second.fakeTotalMiB = 80000;
        second.fakeFreeMiB = 40000;
        zos::setVolumeOverride({first, second});
        return true;
    }
};

inline void startServices(std::unique_ptr<Model_ServiceLocator> &locator)
{
    getCompanyName() = QStringLiteral("quillon");
    getAppBaseName() = QStringLiteral("Zelvo Pro");
    getSettingsAppName() = QStringLiteral("Zelvo Pro/zelvo pro");
    LanguageTable::load(qEnvironmentVariable("ZELVO_SOURCE_DIR") + QStringLiteral("/resources/Language/ENU.xml"));
    locator = std::make_unique<Model_ServiceLocator>();
    Model_ServiceLocator::createCoreObjects(locator.get());
    Model_MsgHelper::instance()->setShowTimes(60000, 60000);
}

// The text of the last notice ("" when none was shown yet).
inline QString noticeText()
{
    Widget_Popup *popup = Model_MsgHelper::instance()->popupWindow();
    return popup != nullptr ? popup->textLabel()->text() : QString();
}

// A notice that marks "nothing new was shown".
inline void markNotice()
{
    Model_MsgHelper::instance()->showMessage(QStringLiteral("-- marker --"), NoticeKind::Information);
}

// Where the check box of a cell lies, as the style places it.
inline QPoint checkBoxCentre(QTableView *table, const QModelIndex &index)
{
    QStyleOptionViewItem option;
    option.initFrom(table->viewport());
    option.rect = table->visualRect(index);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    option.widget = table;
    return table->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, table).center();
}

inline void clickCheckBox(QTableView *table, int row)
{
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      checkBoxCentre(table, table->model()->index(row, 0)));
}

inline void clickHeaderBox(QTableView *table)
{
    auto *header = qobject_cast<KTEquipmentHeadView *>(table->horizontalHeader());
    QVERIFY(header);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, header->checkBoxRect().center());
}

inline int headerState(QTableView *table)
{
    auto *header = qobject_cast<KTEquipmentHeadView *>(table->horizontalHeader());
    return header != nullptr ? header->checkState() : -1;
}

inline QString cell(QTableView *table, int row, int column)
{
    return table->model()->index(row, column).data().toString();
}

inline int checkState(QTableView *table, int row)
{
    return table->model()->index(row, 0).data(Qt::CheckStateRole).toInt();
}

} // namespace RecordPageTestEnv
