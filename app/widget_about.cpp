#include "app/widget_about.h"

#include "ai/faces/ktfacepicwidget.h"
#include "core/languagetable.h"
#include "core/skinresource.h"
#include "storage/brands.h"
#include "storage/localconfig.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSpacerItem>
#include <QVBoxLayout>

Widget_About::Widget_About(QWidget *parent)
    : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("Widget_About"));
    setWindowTitle(QStringLiteral("Form"));
    resize(327, 138);

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    grid->addItem(new QSpacerItem(69, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    m_LabIcon = new KTFacePicWidget(this);
    m_LabIcon->setObjectName(QStringLiteral("m_LabIcon"));
    row->addWidget(m_LabIcon);
    auto *fields = new QGridLayout;
    fields->setObjectName(QStringLiteral("gridLayout"));
    fields->setHorizontalSpacing(9);
    auto makeLabel = [this](const QString &name, const QString &text) {
        auto *label = new QLabel(text, this);
        label->setObjectName(name);
        return label;
    };
    m_NameLab = makeLabel(QStringLiteral("m_NameLab"), QStringLiteral("Name"));
    m_LabName = makeLabel(QStringLiteral("m_LabName"), QString());
    m_VersionLab = makeLabel(QStringLiteral("m_VersionLab"), QStringLiteral("Version"));
    m_LabVersion = makeLabel(QStringLiteral("m_LabVersion"), QString());
    m_EmailLab = makeLabel(QStringLiteral("m_EmailLab"), QStringLiteral("Email"));
    m_LabEmail = makeLabel(QStringLiteral("m_LabEmail"), QString());
    fields->addWidget(m_NameLab, 0, 0);
    fields->addWidget(m_LabName, 0, 1);
    fields->addWidget(m_VersionLab, 1, 0);
    fields->addWidget(m_LabVersion, 1, 1);
    fields->addWidget(m_EmailLab, 2, 0);
    fields->addWidget(m_LabEmail, 2, 1);
    row->addLayout(fields);
    grid->addLayout(row, 1, 1);
    grid->addItem(new QSpacerItem(69, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
    auto *notice = new QVBoxLayout;
    notice->setObjectName(QStringLiteral("verticalLayout"));
    m_label2 = makeLabel(QStringLiteral("label_2"), QString());
    m_label = makeLabel(QStringLiteral("label"), QString());
    notice->addWidget(m_label2);
    notice->addItem(new QSpacerItem(17, 13));
    notice->addWidget(m_label);
    grid->addLayout(notice, 3, 0, 1, 3);
    grid->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 1);

    setObjectName(QStringLiteral("Mydialogwidget"));

    m_NameLab->setText(LanguageTable::text(761));
    m_VersionLab->setText(LanguageTable::text(906));
    m_EmailLab->setText(LanguageTable::text(907));

    const LocalConfig *config = LocalConfig::instance();
    const QString colon = QStringLiteral(":  ");
    m_LabVersion->setText(colon + config->defaultIniVersion);
    if (Brands::fixedProductTitle())
        m_LabName->setText(QStringLiteral("Zelvo Pro Video Management"));
    else
        m_LabName->setText(colon + programName(QCoreApplication::applicationFilePath()));

    const QString iconFile = skinFilePath(QStringLiteral("app.png"));
    m_LabIcon->setFixedSize(48, 48);
    const QPixmap icon(iconFile);
    QByteArray iconBytes;
    QBuffer buffer(&iconBytes);
    buffer.open(QIODevice::WriteOnly);
    icon.save(&buffer, iconFile.right(3).toLatin1().constData());
    m_LabIcon->setImageData(iconBytes);
    m_LabIcon->update();

    const bool showEmail = Brands::customer100();
    m_EmailLab->setVisible(showEmail);
    m_LabEmail->setVisible(showEmail);
    if (showEmail)
        m_LabEmail->setText(colon + QStringLiteral("support@zelvo.example"));

    const bool showToolkit = Brands::customer020();
    m_label2->setVisible(showToolkit);
    m_label->setVisible(showToolkit);
    if (showToolkit) {
        m_label2->setText(QStringLiteral("The user interface is built with Qt %1.")
                              .arg(QLatin1String(qVersion())));
        m_label->setText(QStringLiteral("Qt is a trademark of The Qt Company Ltd.\n"
                                        "Used under the GNU Lesser General Public License v3."));
    }
}

QString Widget_About::programName(const QString &applicationFilePath)
{
    QString name = applicationFilePath.mid(applicationFilePath.lastIndexOf(QLatin1Char('/')) + 1);
    name.remove(QStringLiteral(".exe"), Qt::CaseSensitive);
    return name;
}

QString Widget_About::nameText() const
{
    return m_LabName->text();
}

QString Widget_About::versionText() const
{
    return m_LabVersion->text();
}

QByteArray Widget_About::iconData() const
{
    return m_LabIcon->imageData();
}
