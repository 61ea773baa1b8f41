#pragma once

#include <QWidget>

class QLabel;
class QSpacerItem;
class QSvgRenderer;
class QVBoxLayout;

// A tile of the home page: a picture with a word-wrapped caption centred below
// its icon. It reports hover and clicks by the page id it stands for.
class HomeToolButton : public QWidget
{
    Q_OBJECT
public:
    explicit HomeToolButton(QWidget *parent = nullptr);

    void setText(const QString &text, int id);
    void setImages(const QString &normal, const QString &hover, const QString &pressed,
                   const QString &other);
    void setLocked(bool locked);

    int id() const { return m_id; }
    QString text() const;
    bool isHovered() const { return m_hovered; }
    bool isLocked() const { return m_locked; }
    // The caption, laid out by the tile.
    QLabel *captionLabel() const { return m_label; }

signals:
    void mouseEnter(int id);
    void mouseLeave(int id);
    void mouseClicked(int id);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The caption's height at the tile's width.
    int captionHeight() const;
    void layoutLabel();
    QRectF imageRect() const;

    QLabel *m_label = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QSpacerItem *m_captionGap = nullptr;
    QSvgRenderer *m_normalSvg = nullptr;
    QSvgRenderer *m_hoverSvg = nullptr;
    QString m_normalImage;
    QString m_hoverImage;
    QString m_pressedImage;
    QString m_otherImage;
    int m_id = -1;
    bool m_hovered = false;
    bool m_locked = false;
};
