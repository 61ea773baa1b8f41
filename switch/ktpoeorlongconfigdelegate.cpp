#include "switch/ktpoeorlongconfigdelegate.h"

#include <QComboBox>

namespace {
constexpr int OnOffEditorWidth = 200;
} // namespace

ktPOEorLongConfigDelegate::ktPOEorLongConfigDelegate(QObject *parent)
    : ktPropertyConfigDelegate(parent)
{
}

ktPOEorLongConfigDelegate::~ktPOEorLongConfigDelegate() = default;

QWidget *ktPOEorLongConfigDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                                 const QModelIndex &index) const
{
    QWidget *editor = ktPropertyConfigDelegate::createEditor(parent, option, index);
    if (editor)
        editor->setFixedWidth(OnOffEditorWidth);
    return editor;
}

bool ktPOEorLongConfigDelegate::editsColumn(int column) const
{
    return column == 1;
}

int ktPOEorLongConfigDelegate::editorWidth(int) const
{
    return OnOffEditorWidth;
}
