#pragma once

#include <QComboBox>

// The combo box most pages use: a plain list view as its pop-up, so that the
// program's style sheet reaches the items, with black highlighted text.
class KTXPComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit KTXPComboBox(QWidget *parent = nullptr);
};
