#pragma once

#include <QLayout>
#include <QList>
#include <QStyle>

// A layout that places its items left to right in their natural size and
// starts a new row when the next item would pass the right edge, like words
// of a text. Its height follows its width, so a tile grid in a scroll area
// grows downwards as it narrows. A spacing of -1 takes the style's value.
class KTFlowlayout : public QLayout
{
public:
    explicit KTFlowlayout(QWidget *parent = nullptr, int margin = -1, int hSpacing = -1, int vSpacing = -1);
    ~KTFlowlayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;

    int horizontalSpacing() const;
    int verticalSpacing() const;

private:
    // Places the items in rect (or only measures); answers the height used.
    int doLayout(const QRect &rect, bool measureOnly) const;
    int smartSpacing(QStyle::PixelMetric metric) const;

    QList<QLayoutItem *> m_items;
    int m_hSpace;
    int m_vSpace;
};
