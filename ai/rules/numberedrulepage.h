#pragma once

#include "ai/rules/aisetuppage.h"
#include "ai/rules/rulecanvas.h"

#include <QJsonObject>
#include <QMap>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariantMap>
#include <QVector>

#include <array>
#include <functional>
#include <memory>

class KTAlarmConfigBtn;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPainter;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;
class QWidget;

// The widgets of the line-crossing and intrusion pages, which share one
// form: channel-wide settings, the numbered rule's switch and direction, the
// hint and button rows, and the delete buttons under the picture.
struct NumberedRuleForm
{
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QGridLayout *gridLayout = nullptr;
    QLabel *m_LabChannel = nullptr;
    QComboBox *m_ComboxChannel = nullptr;
    QLabel *m_LabEnable = nullptr;
    KTAlarmConfigBtn *m_BtnEnable = nullptr;
    QLabel *m_LabSensitivity = nullptr;
    QComboBox *m_ComboxSensitivity = nullptr;
    QLabel *m_LabScene = nullptr;
    QComboBox *m_ComboxScene = nullptr;
    QLabel *m_LabDMarking = nullptr;
    KTAlarmConfigBtn *m_BtnDMaking = nullptr;
    QLabel *m_LabDType = nullptr;
    QComboBox *m_ComboxDType = nullptr;
    QLabel *m_LabRNumber = nullptr;
    QComboBox *m_ComboxRNumber = nullptr;
    QLabel *m_LabRSwitch = nullptr;
    KTAlarmConfigBtn *m_BtnRSwitch = nullptr;
    QLabel *m_LabRType = nullptr;
    QComboBox *m_ComboxRType = nullptr;
    // Row spacers of the combo rows 0, 2, 3, 5, 6 and 8.
    QSpacerItem *channelSpacer = nullptr;
    QSpacerItem *sensitivitySpacer = nullptr;
    QSpacerItem *sceneSpacer = nullptr;
    QSpacerItem *dTypeSpacer = nullptr;
    QSpacerItem *rNumberSpacer = nullptr;
    QSpacerItem *rTypeSpacer = nullptr;
    QHBoxLayout *horizontalLayout_4 = nullptr;
    QLabel *m_LabResHint = nullptr;
    QSpacerItem *hintSpacer = nullptr;
    QHBoxLayout *horizontalLayout_5 = nullptr;
    QPushButton *m_BtnSave = nullptr;
    QPushButton *m_BtnRefresh = nullptr;
    QVBoxLayout *vLayout_deleteButton = nullptr;
    QHBoxLayout *hLayout_deleteButton = nullptr;
    QPushButton *m_BtnDelete = nullptr;
    QPushButton *m_BtnDeleteAll = nullptr;

    AiSetupPage::HintRow hint() const { return {m_LabResHint, hintSpacer}; }
};

// What the line-crossing and intrusion pages draw and show alike, as values:
// the rule keys, the option texts of the form, and where the marks of a rule
// edge go on the picture.
namespace NumberedRules {

constexpr int RuleCount = 4;

// "rule_number" followed by n.
QString ruleKey(int n);

// The form's texts for the device's scene and detection-type tokens and
// back. An unknown scene shows and goes back as outdoor, an unknown
// detection type as pedestrians and vehicles.
QString sceneText(const QString &token);
QString sceneToken(const QString &text);
QString detectionText(const QString &token);
QString detectionToken(const QString &text);

// The marks on one edge from p1 to p2 in picture pixels: the midpoint, the
// side points where the letters "A" and "B" stand (30 pixels from the
// midpoint on either side), and the tips the direction arrows point to from
// the midpoint. Without exchange, A is left of a vertical edge, below a
// horizontal one and on the left of the direction p1 to p2 on a slanted one;
// with exchange (the crossing lines) A and B swap when p1 lies left of p2.
struct EdgeMarks
{
    QPoint middle;
    QPoint sideA;
    QPoint sideB;
    QVector<QPoint> arrowTips;
};
EdgeMarks edgeMarks(QPoint p1, QPoint p2, const QString &ruleType, bool exchangeSides);

// The two strokes of an arrow head at tip, for a shaft from middle.
std::array<QPoint, 2> arrowHead(QPoint middle, QPoint tip);

// The select box at a rule's first point, the number badge beside it on the
// side away from the point, and the baseline origin of the badge's number.
struct BadgePlace
{
    QRect selectBox;
    QRect badge;
    QPoint numberOrigin;
};
BadgePlace badgeAt(QPoint first, const QSize &picture);

} // namespace NumberedRules

// The form, records and numbered-rule handling shared by the line-crossing
// and intrusion pages: up to four rules per channel under "rule_number1" to
// "rule_number4", of which the form shows one (the current rule number) and
// the canvas draws all. The page owns one of these and forwards its
// contract operations and slots to it; the page's own drawing reads and
// writes the rules through it.
class NumberedRulePage
{
public:
    // Per channel key, item key to what the page keeps of the item's Range
    // description.
    using RangeMap = QMap<QString, QVariantMap>;
    // The rule record as the device is to get it under "rule_info".
    using RuleForDevice = std::function<QJsonObject(const QJsonObject &rule)>;

    // geometryKey names the rule's geometry member ("rule_line",
    // "rule_rect"), pageToken the Set body's "page".
    NumberedRulePage(QWidget *page, const char *geometryKey, const QString &pageToken,
                     RuleForDevice forDevice = {});
    ~NumberedRulePage();
    NumberedRulePage(const NumberedRulePage &) = delete;
    NumberedRulePage &operator=(const NumberedRulePage &) = delete;

    // Builds the form on the page, sets its texts, colours and the grey
    // picture.
    void build(const QString &objectName, QSize size);
    NumberedRuleForm &form() { return *m_form; }
    const NumberedRuleForm &form() const { return *m_form; }

    void clearChannelMaps();
    void parseRangeReply(const QJsonObject &reply);
    void parseGetReply(const QJsonObject &reply);
    // True when a channel was shown (the page then reports the channel).
    bool fillForm(const QString &channel);
    QJsonObject buildSetBody() const;
    void showFailureHint();
    void setPicture(const QPixmap &shown);
    void storeForm(const QString &channel);
    void enableControls(bool state);
    void ruleNumberChosen(const QString &curItem);
    void ruleTypeChosen(const QString &curType);

    // The current rule number when it is 1 to 4 and the shown channel's
    // Range record offers that rule, else 0: presses and form write-backs
    // act on no rule then.
    int currentRule() const;
    // The limits the Range record gives for rule n's geometry, over the
    // picture.
    RuleFrame frameOf(int n) const;
    // Rule n's record in the shown channel's Get record (empty when none).
    QJsonObject ruleOf(int n) const;
    // Stores rule n's record into the shown channel's Get record, inserting
    // both where missing.
    void writeBack(int n, const QJsonObject &rule);

    // The selection of rules on the picture: at most one selected.
    void toggleSelection(int n);
    bool anySelected() const;
    void resetSelection();
    // Zeroes rule n's geometry (its other members stay) and unselects it.
    void deleteRule(int n);
    // Delete removes the selected rule, Delete All every rule.
    void deleteSelected();
    void deleteAll();

    // Where the picture goes: its left edge above the delete-button row's
    // left end, 30 pixels down.
    QPoint pictureOriginNow() const;
    // The select box, number badge and, for a selected rule, the check mark
    // at the rule's first point; records the select box and completion.
    void paintBadge(QPainter &painter, int n, QPoint first);
    // Letters and arrows of one edge.
    static void paintEdgeMarks(QPainter &painter, const NumberedRules::EdgeMarks &marks);

    RangeMap rangeMap;
    AiSetupPage::GetMap getMap;
    QString currentChannel;
    QString currentRuleNumber;
    QPixmap picture;

    // Placement and drag state of the page (not of a rule); its own
    // single-rule selection members are unused here.
    RuleCanvas canvas;
    // By rule number 1 to 4; index 0 is unused.
    std::array<bool, NumberedRules::RuleCount + 1> ruleSelected{};
    std::array<bool, NumberedRules::RuleCount + 1> ruleComplete{};
    std::array<QRect, NumberedRules::RuleCount + 1> selectBox{};

private:
    void buildForm(QSize size);
    void setTexts();
    void hideAllOptions();
    void placeDeleteButtons();
    void fillItem(const QString &item, const QVariant &range, const QVariant &value);
    QJsonObject zeroGeometry(QJsonObject rule) const;

    QWidget *m_page;
    const char *m_geometryKey;
    QString m_pageToken;
    RuleForDevice m_forDevice;
    std::unique_ptr<NumberedRuleForm> m_form;
};
