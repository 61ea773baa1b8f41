#include "devices/qbarcode.h"

#include <QHBoxLayout>
#include <QPainter>

QBarcode::QBarcode(QWidget *parent)
    : QWidget(parent)
{
    m_codeArea = new QWidget(this);
    m_codeArea->setFixedSize(90, 90);
    m_layout = new QHBoxLayout(this);
    m_layout->addStretch();
    m_layout->addWidget(m_codeArea);
    m_layout->addStretch();
}

QBarcode::~QBarcode()
{
    if (m_code != nullptr)
        QRcode_free(m_code);
}

void QBarcode::setText(const QString &text)
{
    m_text = text;
    if (m_code != nullptr) {
        QRcode_free(m_code);
        m_code = nullptr;
    }
    const QByteArray bytes = text.toUtf8();
    // Version 2 at least, error correction H, 8-bit mode, case-sensitive.
    m_code = QRcode_encodeString(bytes.constData(), 2, QR_ECLEVEL_H, QR_MODE_8, 1);
    update();
}

int QBarcode::symbolWidth() const
{
    return m_code != nullptr ? m_code->width : 0;
}

QRect QBarcode::codeArea() const
{
    return m_codeArea->geometry();
}

QSize QBarcode::sizeHint() const
{
    if (m_code == nullptr)
        return QSize(50, 50);
    const int side = 4 * qMax(1, m_code->width);
    return QSize(side, side);
}

QSize QBarcode::minimumSizeHint() const
{
    if (m_code == nullptr)
        return QSize(50, 50);
    const int side = qMax(1, m_code->width);
    return QSize(side, side);
}

void QBarcode::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    const QRect area = m_codeArea->geometry();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(area);
    if (m_code == nullptr)
        return;
    painter.setBrush(Qt::black);
    const int n = qMax(1, m_code->width);
    const double moduleWidth = double(area.width()) / n;
    const double moduleHeight = double(area.height()) / n;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if ((m_code->data[i * n + j] & 1) != 0)
                painter.drawRect(QRectF(area.left() + j * moduleWidth, area.top() + i * moduleHeight, moduleWidth,
                                        moduleHeight));
        }
    }
}
