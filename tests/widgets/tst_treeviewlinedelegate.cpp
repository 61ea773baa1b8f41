// The rows of the group trees: a two-pixel black drop line along the edge
// the tree model's drop mark names, and no focus frame.

#include "devices/treeviewlinedelegate.h"
#include "model/kttreemodel.h"

#include "model/treefixture.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

class tst_TreeViewLineDelegate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void dropLine_data();
    void dropLine();
    void noFocusFrame();

private:
    QImage paintRow(const QModelIndex &index, bool focus) const;
    ktTreeModel m_tree;
};

void tst_TreeViewLineDelegate::initTestCase()
{
    TreeFixture::load(m_tree,
                      {{1, QStringLiteral("devices"), 0, 1},
                       {2, QStringLiteral("custom"), 0, 2},
                       {20, QStringLiteral("Lobby"), 2, 2},
                       {21, QStringLiteral("Yard"), 2, 2}},
                      {});
}

QImage tst_TreeViewLineDelegate::paintRow(const QModelIndex &index, bool focus) const
{
    QImage image(120, 28, QImage::Format_ARGB32);
    image.fill(Qt::white);
    TreeViewLineDelegate delegate(0);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 4, 120, 20);
    option.state = QStyle::State_Enabled | QStyle::State_Active;
    if (focus)
        option.state |= QStyle::State_HasFocus;
    option.palette.setColor(QPalette::Text, Qt::white);
    QPainter painter(&image);
    delegate.paint(&painter, option, index);
    return image;
}

void tst_TreeViewLineDelegate::dropLine_data()
{
    QTest::addColumn<bool>("marked");
    QTest::addColumn<bool>("above");
    QTest::addColumn<QList<int>>("blackRows");
    QTest::newRow("line below the row") << true << false << QList<int>{22, 23};
    QTest::newRow("line above the row") << true << true << QList<int>{4, 5};
    QTest::newRow("mark on another row") << false << false << QList<int>();
}

void tst_TreeViewLineDelegate::dropLine()
{
    QFETCH(bool, marked);
    QFETCH(bool, above);
    QFETCH(QList<int>, blackRows);
    const QModelIndex lobby = m_tree.indexForItem(m_tree.findGroup(20));
    const QModelIndex yard = m_tree.indexForItem(m_tree.findGroup(21));
    m_tree.channelDropIndex = marked ? lobby : yard;
    m_tree.channelDropAbove = above;
    const QImage image = paintRow(lobby, false);
    m_tree.channelDropIndex = QModelIndex();
    for (int y = 0; y < image.height(); ++y) {
        // The line spans the row: look at its right end, clear of the text.
        const bool black = image.pixel(110, y) == qRgb(0, 0, 0) && image.pixel(2, y) == qRgb(0, 0, 0);
        QVERIFY2(black == blackRows.contains(y), qPrintable(QStringLiteral("pixel row %1").arg(y)));
    }
}

void tst_TreeViewLineDelegate::noFocusFrame()
{
    const QModelIndex lobby = m_tree.indexForItem(m_tree.findGroup(20));
    QCOMPARE(paintRow(lobby, true), paintRow(lobby, false));
}

QTEST_MAIN(tst_TreeViewLineDelegate)
#include "tst_treeviewlinedelegate.moc"
