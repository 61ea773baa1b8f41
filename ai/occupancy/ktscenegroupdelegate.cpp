#include "ai/occupancy/ktscenegroupdelegate.h"

#include "ai/occupancy/ktscenechanneldelegate.h"
#include "core/skinresource.h"
#include "widgets/buttons/sspushbutton.h"
#include "widgets/tables/cellbuttonhover.h"
#include "widgets/tables/modeltablepushbuttondelegate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSpinBox>
#include <QTimeEdit>

Q_LOGGING_CATEGORY(lcSceneGroupDelegate, "zelvo.widgets.scenegroupdelegate", QtWarningMsg)

namespace SceneGroupCells {

constexpr int CameraColumn = 1;
constexpr int SwitchColumn = 2;
constexpr int CapacityColumn = 3;
constexpr int StartTimeColumn = 4;
constexpr int EndTimeColumn = 5;
constexpr int TypeColumn = 6;
constexpr int AlarmColumn = 7;
constexpr int ChoicesRole = Qt::UserRole + 1;
constexpr int ValueRole = Qt::UserRole + 2;
const QString TimeFormat = QStringLiteral("HH:mm:ss");

QRect centred(const QRect &cell, const QSize &size)
{
    return QRect(cell.left() + (cell.width() - size.width()) / 2, cell.top() + (cell.height() - size.height()) / 2,
                 size.width(), size.height());
}

// A click leaves the cursor inside a section that already shows its two
// digits; Qt's editor refuses any digit typed there (the section would grow
// to three), so the operator could only step times with the arrow keys. A
// digit typed into a full section replaces it, as it does once Tab has
// selected the section.
class TimeEditor : public QTimeEdit
{
public:
    using QTimeEdit::QTimeEdit;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const QString typed = event->text();
        if (typed.size() == 1 && typed.at(0).isDigit() && !lineEdit()->hasSelectedText()) {
            const Section section = currentSection();
            if (section != NoSection && sectionText(section).size() >= 2)
                setSelectedSection(section);
        }
        QTimeEdit::keyPressEvent(event);
    }
};

} // namespace SceneGroupCells

ktSceneGroupDelegate::ktSceneGroupDelegate()
    : m_hover(new CellButtonHover(this))
{
    m_settingButton = ModelTablePushbuttonDelegate::newRowButtonSprite(QStringLiteral("Equipmentmanagement/Setting"));
    m_cameraPicture = new QPixmap(skinImagePath(QStringLiteral("model/ch_sceneSetup"), true, QStringLiteral("svg")));
}

ktSceneGroupDelegate::~ktSceneGroupDelegate()
{
    delete m_settingButton;
    delete m_cameraPicture;
}

QRect ktSceneGroupDelegate::cameraRect(const QRect &cell) const
{
    return SceneGroupCells::centred(cell, m_cameraPicture->size());
}

QRect ktSceneGroupDelegate::buttonRect(const QRect &cell)
{
    return SceneGroupCells::centred(cell, QSize(ButtonSize, ButtonSize));
}

void ktSceneGroupDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!ModelTablePushbuttonDelegate::paintCellWithoutFocus(this, painter, option, index))
        return;
    if (index.column() == SceneGroupCells::CameraColumn) {
        painter->drawPixmap(cameraRect(option.rect).topLeft(), *m_cameraPicture);
    } else if (index.column() == SceneGroupCells::AlarmColumn) {
        const QRect box = buttonRect(option.rect);
        ModelTablePushbuttonDelegate::paintRowButton(painter, box, m_hover->lookOf(box), m_settingButton);
    }
}

QWidget *ktSceneGroupDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                            const QModelIndex &index) const
{
    switch (index.column()) {
    case SceneGroupCells::SwitchColumn:
        return new QCheckBox(QString(), parent);
    case SceneGroupCells::CapacityColumn:
        return ktSceneChannelDelegate::newCapacityEditor(parent);
    case SceneGroupCells::StartTimeColumn:
    case SceneGroupCells::EndTimeColumn: {
        auto *time = new SceneGroupCells::TimeEditor(parent);
        time->setFixedSize(80, 20);
        time->setAlignment(Qt::AlignCenter);
        time->setStyleSheet(QStringLiteral("QTimeEdit::up-button,QTimeEdit::down-button{width: 0px;}"));
        time->setButtonSymbols(QAbstractSpinBox::NoButtons);
        time->setDisplayFormat(SceneGroupCells::TimeFormat);
        return time;
    }
    case SceneGroupCells::TypeColumn: {
        auto *combo = new QComboBox(parent);
        combo->setFixedHeight(20);
        combo->addItems(index.data(SceneGroupCells::ChoicesRole).toStringList());
        return combo;
    }
    default:
        return nullptr;
    }
}

void ktSceneGroupDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QVariant value = index.data(SceneGroupCells::ValueRole);
    switch (index.column()) {
    case SceneGroupCells::SwitchColumn:
        if (auto *box = qobject_cast<QCheckBox *>(editor))
            box->setChecked(value.toBool());
        break;
    case SceneGroupCells::CapacityColumn:
        if (auto *spin = qobject_cast<QSpinBox *>(editor))
            spin->setValue(value.toInt());
        break;
    case SceneGroupCells::StartTimeColumn:
    case SceneGroupCells::EndTimeColumn:
        if (auto *time = qobject_cast<QTimeEdit *>(editor)) {
            const QStringList parts = value.toString().split(QLatin1Char(':'));
            if (parts.size() == 3)
                time->setTime(QTime(parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2).toInt()));
            else
                qCDebug(lcSceneGroupDelegate) << "ktSceneGroupDelegate::get time data error!" << index << "time:"
                                              << value.toString();
        }
        break;
    case SceneGroupCells::TypeColumn:
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            combo->setCurrentText(value.toString());
        break;
    default:
        break;
    }
}

void ktSceneGroupDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    switch (index.column()) {
    case SceneGroupCells::SwitchColumn:
        if (auto *box = qobject_cast<QCheckBox *>(editor))
            model->setData(index, box->isChecked(), SceneGroupCells::ValueRole);
        break;
    case SceneGroupCells::CapacityColumn:
        if (auto *spin = qobject_cast<QSpinBox *>(editor)) {
            spin->interpretText();
            model->setData(index, spin->value(), SceneGroupCells::ValueRole);
        }
        break;
    case SceneGroupCells::StartTimeColumn:
    case SceneGroupCells::EndTimeColumn:
        if (auto *time = qobject_cast<QTimeEdit *>(editor))
            model->setData(index, time->time().toString(SceneGroupCells::TimeFormat), SceneGroupCells::ValueRole);
        break;
    case SceneGroupCells::TypeColumn:
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            model->setData(index, combo->currentText(), SceneGroupCells::ValueRole);
        break;
    default:
        break;
    }
}

void ktSceneGroupDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                const QModelIndex &index) const
{
    const int column = index.column();
    if (column == SceneGroupCells::SwitchColumn)
        editor->setFixedWidth(20);
    else if (column >= SceneGroupCells::CapacityColumn && column <= SceneGroupCells::TypeColumn
             && option.rect.height() > 4)
        editor->setFixedHeight(option.rect.height() - 4);
    else
        return;
    QSize size = editor->size();
    if (column == SceneGroupCells::SwitchColumn)
        size.setHeight(qMin(editor->sizeHint().height(), option.rect.height()));
    else if (column == SceneGroupCells::TypeColumn)
        size.setWidth(qMax(0, option.rect.width() - 4));
    editor->setGeometry(SceneGroupCells::centred(option.rect, size));
}

bool ktSceneGroupDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                       const QModelIndex &index)
{
    if (!index.isValid())
        return false;
    m_hover->watchView(option.widget);
    const QMouseEvent *mouse = ModelTablePushbuttonDelegate::buttonMouseEvent(event);
    if (index.column() == SceneGroupCells::CameraColumn && mouse != nullptr) {
        const QRect picture = cameraRect(option.rect);
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton
            && picture.contains(mouse->pos())) {
            // The picker is a dialog: the hand must not stay over it.
            m_hover->restoreCursor();
            emit groupAddCamera(index.row());
            return true;
        }
        m_hover->cellEvent(event, picture);
    } else if (index.column() == SceneGroupCells::AlarmColumn) {
        switch (m_hover->cellEvent(event, buttonRect(option.rect))) {
        case CellButtonHover::Outcome::Clicked:
            emit groupAlarmSetup(index.row());
            return true;
        case CellButtonHover::Outcome::Handled:
            return true;
        default:
            break;
        }
    } else if (mouse != nullptr) {
        m_hover->restoreCursor();
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool ktSceneGroupDelegate::restoreCursor()
{
    return m_hover->restoreCursor();
}
