#include "localrecord/files/widget_menu_openpicture.h"

#include "core/filenaming.h"
#include "localrecord/files/localfileslogging.h"
#include "localrecord/files/thumbnailloader.h"
#include "storage/localconfig.h"
#include "widgets/inputs/ktfilecombobox.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QVBoxLayout>

Widget_Menu_OpenPicture::Widget_Menu_OpenPicture(void *data, QWidget *parent)
    : Widget_DialogBase(data, parent)
{
    setObjectName(QStringLiteral("Widget_Menu_OpenPicture"));
    setWindowTitle(QStringLiteral("Form"));
    resize(630, 570);
    setMinimumSize(630, 570);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

    auto *horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setContentsMargins(-1, -1, -1, 10);
    m_pSelectPicture = new KtFileComboBox(this);
    m_pSelectPicture->setObjectName(QStringLiteral("m_pSelectPicture"));
    QSizePolicy chooserPolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    chooserPolicy.setHorizontalStretch(1);
    m_pSelectPicture->setSizePolicy(chooserPolicy);
    m_pSelectPicture->setFixedHeight(25);
    m_pSelectPicture->setFixedWidth(550);
    horizontalLayout->addWidget(m_pSelectPicture);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayout);

    showPictureLabel = new QLabel(this);
    showPictureLabel->setObjectName(QStringLiteral("showPictureLabel"));
    QSizePolicy labelPolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    labelPolicy.setVerticalStretch(1);
    showPictureLabel->setSizePolicy(labelPolicy);
    showPictureLabel->setFixedSize(PictureWidth, PictureHeight);
    verticalLayout->addWidget(showPictureLabel);

    m_pSelectPicture->setMode(QFileDialog::ExistingFile);
    m_pSelectPicture->setPath(getSettingString(LocalConfig::instance()->picture));
    QString filter;
    for (const QString &extension : pictureFileExtensions())
        filter += QStringLiteral("*.") + extension + QLatin1Char(' ');
    m_pSelectPicture->setNameFilter(filter);

    connect(m_pSelectPicture, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { OpenFile(m_pSelectPicture->itemText(index)); });
}

void Widget_Menu_OpenPicture::showPicture(const QString &path)
{
    {
        // One load: the entry shown is set below, once the list holds it alone.
        const QSignalBlocker blocker(m_pSelectPicture);
        m_pSelectPicture->insertItem(0, QIcon(), path);
        if (m_pSelectPicture->count() > 1)
            m_pSelectPicture->removeItem(m_pSelectPicture->count() - 1);
        m_pSelectPicture->setCurrentIndex(0);
    }
    m_pSelectPicture->setPath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    OpenFile(path);
}

QString Widget_Menu_OpenPicture::currentFile() const
{
    return m_pSelectPicture->currentText();
}

void Widget_Menu_OpenPicture::OpenFile(const QString &path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const QString extension = path.mid(dot + 1).toLower();
    if (!pictureFileExtensions().contains(extension)) {
        const QSignalBlocker blocker(m_pSelectPicture);
        if (m_pSelectPicture->count() > 0)
            m_pSelectPicture->removeItem(0);
        m_picture = QPixmap();
        showPictureLabel->clear();
        return;
    }

    // Decoded straight at the label's size, so that a huge file neither
    // holds the window long nor takes its full size in memory.
    const QImage image = ThumbnailLoader::readScaledImage(path, showPictureLabel->size());
    if (image.isNull()) {
        qCDebug(lcLocalFiles) << "picture did not load";
        m_picture = QPixmap();
        showPictureLabel->clear();
        return;
    }
    m_picture = QPixmap::fromImage(image);
    showPictureLabel->setPixmap(m_picture);
}
