#include "preview/kttreeitem.h"
#include "preview/previewtreelist.h"

#include <QSignalSpy>
#include <QtTest>

// The live page's view list: adding and changing views, opening one.
class tst_PreviewTreeList : public QObject
{
    Q_OBJECT

private slots:
    void addsTakesAndOpensViews();
    void changeRewritesTheChosenView();
    void changeWithoutAChosenViewAddsNothing();
    void unknownTypeAddsNothing();

private:
    static ktTreeItem *makeView(const QString &name, int layout, qint64 cell, quint64 channelId);
};

ktTreeItem *tst_PreviewTreeList::makeView(const QString &name, int layout, qint64 cell, quint64 channelId)
{
    auto *view = new ktTreeItem(nullptr);
    view->name = name;
    view->layoutIndex = layout;
    view->cells.insert(cell, ViewCellChannel{channelId, 1});
    return view;
}

void tst_PreviewTreeList::addsTakesAndOpensViews()
{
    previewtreelist list;
    QPointer<ktTreeItem> saved = makeView(QStringLiteral("Entrance"), 2, 3, 77);
    list.addoralter(saved, 2);
    list.addoralter(makeView(QStringLiteral("Yard"), 4, 0, 78), 1);
    QCOMPARE(list.viewCount(), 2);
    QCOMPARE(list.topLevelItem(0)->text(0), QStringLiteral("Entrance"));
    QCOMPARE(saved->parent(), &list);

    QList<ktTreeItem *> opened;
    connect(&list, &previewtreelist::openview, this, [&opened](ktTreeItem *item) { opened << item; });
    emit list.itemDoubleClicked(list.topLevelItem(0), 0);
    QCOMPARE(opened.size(), 1);
    ktTreeItem *view = opened.first();
    QCOMPARE(view, saved.data());
    QCOMPARE(view->layoutIndex, 2);
    QCOMPARE(view->cells.value(3).channelId, quint64(77));
}

void tst_PreviewTreeList::changeRewritesTheChosenView()
{
    previewtreelist list;
    list.addoralter(makeView(QStringLiteral("Entrance"), 2, 3, 77), 2);
    list.setCurrentItem(list.topLevelItem(0));
    QPointer<ktTreeItem> change = makeView(QStringLiteral("Gate"), 5, 9, 80);
    list.addoralter(change, 3);
    QVERIFY(change.isNull());
    QCOMPARE(list.viewCount(), 1);
    QCOMPARE(list.currentView()->name, QStringLiteral("Gate"));
    QCOMPARE(list.currentView()->layoutIndex, 5);
    QCOMPARE(list.currentView()->cells.keys(), QList<qint64>{9});
    QCOMPARE(list.topLevelItem(0)->text(0), QStringLiteral("Gate"));
}

void tst_PreviewTreeList::changeWithoutAChosenViewAddsNothing()
{
    previewtreelist list;
    QPointer<ktTreeItem> change = makeView(QStringLiteral("Gate"), 5, 9, 80);
    list.addoralter(change, 3);
    QVERIFY(change.isNull());
    QCOMPARE(list.viewCount(), 0);
}

void tst_PreviewTreeList::unknownTypeAddsNothing()
{
    previewtreelist list;
    QPointer<ktTreeItem> item = makeView(QStringLiteral("Gate"), 5, 9, 80);
    list.addoralter(item, 7);
    QVERIFY(item.isNull());
    QCOMPARE(list.viewCount(), 0);
    list.addoralter(nullptr, 2);
    QCOMPARE(list.viewCount(), 0);
}

QTEST_MAIN(tst_PreviewTreeList)
#include "tst_previewtreelist.moc"
