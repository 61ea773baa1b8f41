#include "ai/occupancy/ktsceneadvertising.h"

#include "ai/occupancy/displaynumbar.h"
#include "core/languagetable.h"
#include "core/outsidepicture.h"
#include "core/skinresource.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

namespace SceneAdvertising {

int &secondLength()
{
    static int ms = 1000;
    return ms;
}

const char greenCaption[] = "color:green;";
const char greenCount[] = "font-size: 25px;color:green;";
const char redCaption[] = "color:red;";
const char redCount[] = "font-size: 25px;color:red;";
// The captions' quiet colour is the skin's (a translucent black did not read).
const char greyCaption[] = "";
const char plainCount[] = "font-size: 25px;";

QImage decode(const QByteArray &base64)
{
    return OutsidePicture::decodeBase64(base64, OutsidePicture::DevicePicture);
}

} // namespace SceneAdvertising

ktSceneAdvertising::ktSceneAdvertising(QWidget *parent)
    : QWidget(parent)
{
    setupUi();
    retranslateUi();
    rotationTimer = new QTimer(this);
    connect(rotationTimer, &QTimer::timeout, this, &ktSceneAdvertising::setNextImage);
}

ktSceneAdvertising::~ktSceneAdvertising() = default;

void ktSceneAdvertising::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ktSceneAdvertising"));
    resize(860, 555);
    setWindowTitle(QStringLiteral("Form"));

    ui.gridLayout = new QGridLayout(this);
    ui.gridLayout->setObjectName(QStringLiteral("gridLayout"));
    ui.gridLayout->setSpacing(0);
    ui.gridLayout->setContentsMargins(0, 0, 0, 0);
    ui.horizontalLayout_2 = new QHBoxLayout();
    ui.horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));

    ui.m_pWidImage = new QWidget(this);
    ui.m_pWidImage->setObjectName(QStringLiteral("m_pWidImage"));
    ui.m_pLabCh_2 = new QLabel(ui.m_pWidImage);
    ui.m_pLabCh_2->setObjectName(QStringLiteral("m_pLabCh_2"));
    ui.m_pLabCh_2->setGeometry(QRect(10, 0, 151, 31));
    ui.horizontalLayout_2->addWidget(ui.m_pWidImage, 1);

    ui.widget_2 = new QWidget(this);
    ui.widget_2->setObjectName(QStringLiteral("widget_2"));
    ui.widget_2->setMinimumSize(QSize(0, 0));
    ui.widget_2->setMaximumSize(QSize(16777215, 16777215));
    ui.horizontalLayout_5 = new QHBoxLayout(ui.widget_2);
    ui.horizontalLayout_5->setObjectName(QStringLiteral("horizontalLayout_5"));
    ui.horizontalLayout_5->setContentsMargins(0, 0, 0, 0);
    ui.verticalLayout_4 = new QVBoxLayout();
    ui.verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
    ui.verticalLayout_2 = new QVBoxLayout();
    ui.verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    ui.verticalLayout_2->setSpacing(10);

    ui.horizontalLayout = new QHBoxLayout();
    ui.horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    ui.horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    ui.horizontalLayout->addItem(ui.horizontalSpacer);
    ui.label_2 = new QLabel(ui.widget_2);
    ui.label_2->setObjectName(QStringLiteral("label_2"));
    ui.horizontalLayout->addWidget(ui.label_2);
    ui.horizontalSpacer_2 = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    ui.horizontalLayout->addItem(ui.horizontalSpacer_2);
    ui.verticalLayout_2->addLayout(ui.horizontalLayout);

    auto addLabel = [this](const char *name, int pointSize) {
        auto *label = new QLabel(ui.widget_2);
        label->setObjectName(QLatin1String(name));
        label->setMinimumSize(QSize(0, 0));
        label->setAlignment(Qt::AlignCenter);
        if (pointSize > 0) {
            QFont font = label->font();
            font.setPointSize(pointSize);
            label->setFont(font);
        }
        ui.verticalLayout_2->addWidget(label);
        return label;
    };
    ui.m_pLabPlease_2 = addLabel("m_pLabPlease_2", 20);
    ui.m_pIntAvailable_2 = addLabel("m_pIntAvailable_2", 18);
    ui.m_pLabAvailable_2 = addLabel("m_pLabAvailable_2", 0);
    ui.m_pIntStay_2 = addLabel("m_pIntStay_2", 18);
    ui.m_pLabStay_2 = addLabel("m_pLabStay_2", 0);
    ui.m_pIntEnter_2 = addLabel("m_pIntEnter_2", 18);
    ui.m_pLabEnter_2 = addLabel("m_pLabEnter_2", 0);
    ui.m_pIntExit_2 = addLabel("m_pIntExit_2", 18);
    ui.m_pLabExit_2 = addLabel("m_pLabExit_2", 0);
    ui.m_pLabCh_2->setMinimumSize(QSize(0, 0));
    ui.m_pLabCh_2->setAlignment(Qt::AlignCenter);

    ui.verticalLayout_4->addLayout(ui.verticalLayout_2);
    ui.verticalSpacer = new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
    ui.verticalLayout_4->addItem(ui.verticalSpacer);
    ui.horizontalLayout_5->addLayout(ui.verticalLayout_4);
    ui.horizontalLayout_2->addWidget(ui.widget_2);
    ui.gridLayout->addLayout(ui.horizontalLayout_2, 0, 0, 1, 1);
}

void ktSceneAdvertising::retranslateUi()
{
    ui.m_pLabAvailable_2->setText(LanguageTable::text(1653));
    ui.m_pLabStay_2->setText(LanguageTable::text(1650));
    ui.m_pLabEnter_2->setText(LanguageTable::text(1649));
    ui.m_pLabExit_2->setText(LanguageTable::text(1685));
    ui.m_pLabPlease_2->setText(LanguageTable::text(1654));
    for (QLabel *count : {ui.m_pIntAvailable_2, ui.m_pIntStay_2, ui.m_pIntEnter_2, ui.m_pIntExit_2})
        count->setText(QStringLiteral("0"));
    ui.label_2->setFixedSize(88, 88);
    ui.label_2->setScaledContents(true);
    ui.label_2->setPixmap(QPixmap(skinImagePath(QStringLiteral("faceID/human_green"), true, QStringLiteral("svg"))));

    ui.m_pLabPlease_2->setStyleSheet(QStringLiteral("font-size: 30px;"));
    ui.m_pIntAvailable_2->setStyleSheet(QLatin1String(SceneAdvertising::greenCount));
    for (QLabel *label : {ui.m_pIntStay_2, ui.m_pIntEnter_2, ui.m_pIntExit_2, ui.m_pLabCh_2})
        label->setStyleSheet(QLatin1String(SceneAdvertising::plainCount));
    ui.m_pLabAvailable_2->setStyleSheet(QLatin1String(SceneAdvertising::greenCaption));
    for (QLabel *label : {ui.m_pLabStay_2, ui.m_pLabEnter_2, ui.m_pLabExit_2})
        label->setStyleSheet(QLatin1String(SceneAdvertising::greyCaption));
}

ktSceneAdvertising::CounterLook ktSceneAdvertising::counterLook(const displayNumbar &record)
{
    CounterLook look;
    if (record.entered == 0) {
        look.colour = CounterLook::Green;
        look.icon = QStringLiteral("faceID/car_green");
        look.prompt = 1654;
        return look;
    }
    QString kind;
    if (record.objType == 1)
        kind = QStringLiteral("human");
    else if (record.objType == 2)
        kind = QStringLiteral("car");
    else
        return look;
    const bool full = record.available == 0;
    look.colour = full ? CounterLook::Red : CounterLook::Green;
    look.icon = QStringLiteral("faceID/%1_%2").arg(kind, full ? QStringLiteral("red") : QStringLiteral("green"));
    look.prompt = full ? 1655 : 1654;
    return look;
}

QRect ktSceneAdvertising::pictureRect(const QSize &areaSize, const QSize &imageSize, bool keepAspect)
{
    if (imageSize.width() <= 0 || imageSize.height() <= 0)
        return QRect();
    const int W = areaSize.width();
    const int H = areaSize.height();
    if (!keepAspect)
        return QRect(0, 0, W, H);
    const double w = imageSize.width();
    const double h = imageSize.height();
    const int hFit = static_cast<int>(W / w * h);
    const int wFit = static_cast<int>(H / h * w);
    if (w > h && hFit <= H)
        return QRect(0, (H - hFit) / 2, W, hFit);
    return QRect((W - wFit) / 2, 0, wFit, H);
}

void ktSceneAdvertising::setCountTexts(QString entered, QString exited, QString stay, QString available,
                                       QString title)
{
    ui.m_pIntEnter_2->setText(entered);
    ui.m_pIntExit_2->setText(exited);
    ui.m_pIntStay_2->setText(stay);
    ui.m_pIntAvailable_2->setText(available);
    ui.m_pLabCh_2->setText(title);
    ui.m_pLabCh_2->move(0, 0);
}

void ktSceneAdvertising::setIcon(const QPixmap &icon)
{
    ui.label_2->setPixmap(icon);
}

void ktSceneAdvertising::setCounters(const displayNumbar *record)
{
    if (record != nullptr)
        setCounters(*record);
}

void ktSceneAdvertising::setCounters(const displayNumbar &record)
{
    ui.m_pIntAvailable_2->setText(QString::number(record.available));
    ui.m_pIntStay_2->setText(QString::number(record.stay));
    ui.m_pIntEnter_2->setText(QString::number(record.entered));
    ui.m_pIntExit_2->setText(QString::number(record.exited));
    const CounterLook look = counterLook(record);
    if (look.colour == CounterLook::Unchanged)
        return;
    const bool red = look.colour == CounterLook::Red;
    ui.m_pLabAvailable_2->setStyleSheet(QLatin1String(red ? SceneAdvertising::redCaption
                                                          : SceneAdvertising::greenCaption));
    ui.m_pIntAvailable_2->setStyleSheet(QLatin1String(red ? SceneAdvertising::redCount
                                                          : SceneAdvertising::greenCount));
    ui.m_pLabPlease_2->setText(LanguageTable::text(look.prompt));
    ui.label_2->setPixmap(QPixmap(skinImagePath(look.icon, true, QStringLiteral("svg"))));
}

void ktSceneAdvertising::setSecondLength(int ms)
{
    SceneAdvertising::secondLength() = ms > 0 ? ms : 1000;
}

void ktSceneAdvertising::setRotation(bool keep, int seconds)
{
    keepAspect = keep;
    intervalMs = seconds > 0 ? seconds * SceneAdvertising::secondLength() : 0;
}

void ktSceneAdvertising::setImages(QMap<QString, QByteArray> map)
{
    images = map;
    hasPosition = false;
    position.clear();
}

bool ktSceneAdvertising::isRotating() const
{
    return rotationTimer->isActive();
}

bool ktSceneAdvertising::showFrom(int from)
{
    const QList<QString> names = images.keys();
    const int count = names.size();
    for (int step = 0; step < count; ++step) {
        const QString &name = names.at((from + step) % count);
        const QByteArray data = images.value(name);
        // A picture that does not decode has no size to fit: the view passes
        // over it instead of showing an empty area for a whole period.
        QImage image = SceneAdvertising::decode(data);
        if (image.isNull() || image.width() <= 0 || image.height() <= 0)
            continue;
        position = name;
        hasPosition = true;
        shownName = name;
        currentImage = data;
        currentDecoded = image;
        update();
        return true;
    }
    return false;
}

void ktSceneAdvertising::startRotation(bool on)
{
    if (on && intervalMs != 0 && !images.isEmpty() && showFrom(0)) {
        rotationTimer->start(intervalMs);
        return;
    }
    rotationTimer->stop();
}

void ktSceneAdvertising::setNextImage()
{
    if (images.isEmpty())
        return;
    int next = 0;
    if (!currentImage.isEmpty() && hasPosition) {
        const QList<QString> names = images.keys();
        const int at = names.indexOf(position);
        if (at >= 0 && at + 1 < names.size())
            next = at + 1;
    }
    showFrom(next);
}

void ktSceneAdvertising::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        emit exitFullScreen();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ktSceneAdvertising::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        emit exitFullScreen();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ktSceneAdvertising::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (currentImage.isEmpty() || currentDecoded.isNull())
        return;
    const QRect target = pictureRect(ui.m_pWidImage->size(), currentDecoded.size(), keepAspect);
    if (target.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, currentDecoded);
}
