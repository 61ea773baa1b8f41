#pragma once

#include <QList>
#include <QWidget>

class QCheckBox;
class QGridLayout;
class QJsonArray;
class QLabel;

// The popup of check boxes that narrows a snapshot search by face attributes:
// gender, age band, mask, glasses and expression. Each row has a tristate
// "all" box that follows its member boxes. The page reads the checked boxes
// as five arrays of indices when it searches; the widget itself sends nothing.
class KTAttributesWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KTAttributesWidget(QWidget *parent = nullptr);

    // Appends to each array, ascending, the index of every checked member box
    // of that row (gender 0 male, 1 female; age bands 0 to 6 from under 18 to
    // 51 and over; mask and glasses 0 without, 1 with; expression 0 to 2).
    void getCheckedAttributes(QJsonArray &gender, QJsonArray &age, QJsonArray &mask, QJsonArray &glasses,
                              QJsonArray &expression) const;

public slots:
    void SelectGenderAll();
    void SelectAgeAll();
    void SelectMaskAll();
    void SelectGlassesAll();
    void SelectExpressAll();
    void checkedGenderSingle();
    void checkedAgeSingle();
    void checkedMaskSingle();
    void checkedGlassesSingle();
    void checkedExpressSingle();

private:
    void setupUi();
    void retranslateUi();
    static void selectAll(QCheckBox *all, const QList<QCheckBox *> &members);
    static void followMembers(QCheckBox *all, const QList<QCheckBox *> &members);

    QGridLayout *gridLayout = nullptr;
    QLabel *label = nullptr;
    QLabel *label_2 = nullptr;
    QLabel *label_3 = nullptr;
    QLabel *label_4 = nullptr;
    QLabel *label_5 = nullptr;
    QCheckBox *m_CheGenderAll = nullptr;
    QCheckBox *m_CheMale = nullptr;
    QCheckBox *m_CheFemale = nullptr;
    QCheckBox *m_CheAgeAll = nullptr;
    QCheckBox *m_CheUnder18 = nullptr;
    QCheckBox *m_Che1825 = nullptr;
    QCheckBox *m_Che2630 = nullptr;
    QCheckBox *m_Che3135 = nullptr;
    QCheckBox *m_Che3640 = nullptr;
    QCheckBox *m_Che4150 = nullptr;
    QCheckBox *m_CheOn51 = nullptr;
    QCheckBox *m_CheMaskAll = nullptr;
    QCheckBox *m_CheNoMask = nullptr;
    QCheckBox *m_CheExistMask = nullptr;
    QCheckBox *m_CheGlassesAll = nullptr;
    QCheckBox *m_CheNoGlasses = nullptr;
    QCheckBox *m_CheExistGlasses = nullptr;
    QCheckBox *m_CheExpressAll = nullptr;
    QCheckBox *m_CheExpress = nullptr;
    QCheckBox *m_CheSmile = nullptr;
    QCheckBox *m_CheLaugh = nullptr;

    // The member boxes of each row; a box's place is the index it reports.
    QList<QCheckBox *> m_genderBoxes;
    QList<QCheckBox *> m_ageBoxes;
    QList<QCheckBox *> m_maskBoxes;
    QList<QCheckBox *> m_glassesBoxes;
    QList<QCheckBox *> m_expressBoxes;
};
