#pragma once
// "Apply Level Awards": a member spends its adventure points on maximum hit
// points, strength, intelligence and dexterity within the caps, and the party
// buys further points with its gold at 50 a point.
#include <QDialog>

class QComboBox;
class QLabel;
class QSpinBox;
class TBaseCharacter;
class TMemberCard;
class TParty;

class TfrmLevels : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLevels(QWidget* Parent = nullptr);

    // The party whose living members are offered; ALeftBehind, its members
    // dropped off in a place, are stored with it.
    void Init(TParty* AParty, const TParty* ALeftBehind = nullptr);
    // "Points Applied: " + the four entries' sum; the result is the member's level.
    int UpdatePointsApplied(TBaseCharacter* ACharacter);
    void ShowCharacterSummary(TBaseCharacter* ACharacter);
    void cmbPlayerPropertiesChange(const QString& Text);
    void btnApplyClick();
    void btnGiveClick();
    TBaseCharacter* SelectedCharacter() const { return FSelectedCharacter; }

    QComboBox* cmbPlayer = nullptr;
    QLabel* lblPoints = nullptr;
    QSpinBox* edtHitPoints = nullptr;
    QSpinBox* edtStrength = nullptr;
    QSpinBox* edtDexterity = nullptr;
    QSpinBox* edtIntelligence = nullptr;
    QLabel* lblPointsApplied = nullptr;
    QLabel* lblLevel = nullptr;
    TMemberCard* grpPlayer = nullptr;

    // The markup a label shows (before it is turned into HTML).
    static QString LabelMarkup(const QLabel* Label);

private:
    void SetLabel(QLabel* Label, const QString& Markup);
    void NumberChanged();
    void ClearNumbers();
    void Message(const QString& Text);
    // The points and level labels of the selected member.
    void ShowPoints(TBaseCharacter& ACharacter);

    TParty* FParty = nullptr;
    const TParty* FLeftBehind = nullptr;
    TBaseCharacter* FSelectedCharacter = nullptr;
};
