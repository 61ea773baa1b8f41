#include "emap/widget_emap_modify_object.h"

#include "core/languagetable.h"
#include "core/skinresource.h"
#include "emap/emapcolor.h"
#include "emap/ktemapobject.h"
#include "model/iconhelper.h"
#include "widgets/inputs/ktxpcombobox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

void fillColors(KTXPComboBox *combo)
{
    for (int i = 0; i < EmapColorCount; ++i)
        combo->addItem(getEmapColorIcon(i), LanguageTable::text(emapColorTextId(i)), i);
}

// The combo's entry of a stored colour; the first entry for one it does not know.
int colorEntry(const QString &stored)
{
    const int index = emapColorIndex(stored);
    return index < 0 ? 0 : index;
}

QLabel *makeLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(QStringLiteral("TextLabel"), parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

Widget_emap_modify_object::Widget_emap_modify_object(const KTEmapObject *object, QWidget *parent)
    : Widget_DialogBase(parent)
{
    setObjectName(QStringLiteral("Widget_emap_modify_object"));
    setFixedSize(400, 300);

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    QMargins margins = verticalLayout->contentsMargins();
    margins.setBottom(9);
    verticalLayout->setContentsMargins(margins);

    auto *formLayout = new QFormLayout();
    formLayout->setObjectName(QStringLiteral("formLayout"));
    formLayout->setVerticalSpacing(20);
    m_objectNamelable = makeLabel(this, "m_objectNamelable");
    m_objectname_edit = new QLineEdit(this);
    m_objectname_edit->setObjectName(QStringLiteral("m_objectname_edit"));
    formLayout->setWidget(0, QFormLayout::LabelRole, m_objectNamelable);
    formLayout->setWidget(0, QFormLayout::FieldRole, m_objectname_edit);
    m_linkLanle = makeLabel(this, "m_linkLanle");
    formLayout->setWidget(1, QFormLayout::LabelRole, m_linkLanle);
    verticalLayout->addLayout(formLayout);

    listWidget = new QListWidget(this);
    listWidget->setObjectName(QStringLiteral("listWidget"));
    verticalLayout->addWidget(listWidget);

    auto *horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_colorLable = makeLabel(this, "m_colorLable");
    m_comboBox = new KTXPComboBox(this);
    m_comboBox->setObjectName(QStringLiteral("m_comboBox"));
    m_comboBox->setMinimumWidth(50);
    m_comboBox->setMaximumWidth(120);
    m_picLabel = makeLabel(this, "m_picLabel");
    m_picComBox = new KTXPComboBox(this);
    m_picComBox->setObjectName(QStringLiteral("m_picComBox"));
    horizontalLayout_2->addWidget(m_colorLable);
    horizontalLayout_2->addWidget(m_comboBox);
    horizontalLayout_2->addWidget(m_picLabel);
    horizontalLayout_2->addWidget(m_picComBox);
    verticalLayout->addLayout(horizontalLayout_2);

    auto *horizontalLayout_4 = new QHBoxLayout();
    horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
    horizontalLayout_4->setSpacing(6);
    margins = horizontalLayout_4->contentsMargins();
    horizontalLayout_4->setContentsMargins(margins.left(), 0, margins.right(), 0);
    m_backgroundlabel = makeLabel(this, "m_backgroundlabel");
    m_backgroundlabel->setMinimumWidth(90);
    m_comboBoxBackGround = new KTXPComboBox(this);
    m_comboBoxBackGround->setObjectName(QStringLiteral("m_comboBoxBackGround"));
    m_comboBoxBackGround->setMinimumWidth(50);
    m_comboBoxBackGround->setMaximumWidth(120);
    horizontalLayout_4->addWidget(m_backgroundlabel);
    horizontalLayout_4->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    horizontalLayout_4->addWidget(m_comboBoxBackGround);
    verticalLayout->addLayout(horizontalLayout_4);

    auto *horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->addItem(new QSpacerItem(158, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButton = new QPushButton(LanguageTable::text(315), this);
    pushButton->setObjectName(QStringLiteral("pushButton"));
    pushButton->setFixedSize(75, 23);
    pushButton_2 = new QPushButton(LanguageTable::text(151), this);
    pushButton_2->setObjectName(QStringLiteral("pushButton_2"));
    pushButton_2->setMaximumSize(75, 23);
    horizontalLayout->addWidget(pushButton);
    horizontalLayout->addWidget(pushButton_2);
    verticalLayout->addLayout(horizontalLayout);

    fillColors(m_comboBox);
    fillColors(m_comboBoxBackGround);
    m_picComBox->addItem(QIcon(skinImagePath(QStringLiteral("emap/emap-hotspot"), true, QStringLiteral("svg"))),
                         QString());
    m_picComBox->addItem(QIcon(skinImagePath(QStringLiteral("emap/emap-hotspot_ball"), true,
                                             QStringLiteral("svg"))),
                         QString());

    m_picLabel->hide();
    m_picComBox->hide();
    if (object && object->Type == 0) {
        m_objectNamelable->setText(LanguageTable::text(1216));
        m_linkLanle->setText(LanguageTable::text(1217));
        m_colorLable->setText(LanguageTable::text(1218));
        m_backgroundlabel->setText(LanguageTable::text(1244));
        m_picLabel->setText(LanguageTable::text(1219));
        m_objectname_edit->setText(object->Name);
        m_picLabel->show();
        m_picComBox->show();
    } else if (object && object->Type == 1) {
        m_objectNamelable->setText(LanguageTable::text(1214));
        m_linkLanle->setText(LanguageTable::text(1221));
        m_colorLable->setText(LanguageTable::text(1222));
        m_backgroundlabel->setText(LanguageTable::text(1244));
        m_objectname_edit->setText(object->Name);
    }
    if (object) {
        m_comboBox->setCurrentIndex(colorEntry(object->ColorName));
        m_comboBoxBackGround->setCurrentIndex(colorEntry(object->Reserve4));
        m_picComBox->setCurrentIndex(object->picType != 0 ? 1 : 0);

        auto *item = new QListWidgetItem(object->Name, listWidget);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        item->setSizeHint(QSize(item->sizeHint().width(), 20));
    }

    // Connected only now, so that the initial values announce nothing.
    connect(m_comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { emit textColorChange(m_comboBox->itemText(index)); });
    connect(m_comboBoxBackGround, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { emit backGroundColorChange(m_comboBoxBackGround->itemText(index)); });
    connect(m_objectname_edit, &QLineEdit::textEdited, this, &Widget_emap_modify_object::objectNameChange);
    connect(m_picComBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &Widget_emap_modify_object::picTypeChange);
    connect(pushButton, &QPushButton::clicked, this, &Widget_emap_modify_object::yes);
    connect(pushButton_2, &QPushButton::clicked, this, &Widget_emap_modify_object::cancel);
}

QString Widget_emap_modify_object::editedName() const
{
    return m_objectname_edit->text();
}

QString Widget_emap_modify_object::textColorName() const
{
    return emapColorName(m_comboBox->currentIndex());
}

QString Widget_emap_modify_object::backgroundColorName() const
{
    return emapColorName(m_comboBoxBackGround->currentIndex());
}

void Widget_emap_modify_object::yes()
{
    emit doneRequest(ResultConfirmed, nullptr);
}

void Widget_emap_modify_object::cancel()
{
    emit doneRequest(ResultCancelled, nullptr);
}
