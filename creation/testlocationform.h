#pragma once
// "Test Location": plays a place the model has just built in an indoor engine of
// its own (test mode), or a test battle against a monster template in a battle
// engine of its own. The window owns what it tests and frees itself when closed,
// stopping its engine first.
#include "creation/testenginehost.h"

#include <QDialog>

#include <memory>

class QLabel;
class QStatusBar;
class TBattleEngine;
class TBattleMap;
class TIndoorEngine;
class TLocation;
class TMonster;
class TMonsterCharacter;
class TParty;

class TfrmTestLocation : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTestLocation(QWidget* Parent = nullptr);
    ~TfrmTestLocation() override;

    // ALocation's map was read from the model's answer AString; the answer's
    // "Shrine" entries become altars, its other entries NPCs of the catalogue
    // templates whose location kind their title names.
    void Init(std::unique_ptr<TLocation> ALocation, const QString& AString);
    // A test battle on AMap against the monster template AMonster, fought by the
    // first NPC template that may join a party. Without such a template it says
    // so and starts nothing (false).
    bool InitForBattle(const TBattleMap& AMap, const TMonster& AMonster);
    void SetStatusText(const QString& Text);

    TLabelGameScreen* GameScreen = nullptr;
    QStatusBar* sbMain = nullptr;
    QLabel* StatusPanel = nullptr;
    TIndoorEngine* IndoorEngine() const { return FIndoorEngine.get(); }
    TBattleEngine* BattleEngine() const { return FBattleEngine.get(); }
    TParty* BattleParty() const { return FBattleParty.get(); }
    TLocation* Location() const { return FLocation.get(); }

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    void PlaceAnswerEntries(const QString& AString);
    void StopEngines();

    TTestEngineHost FHost;
    // What is tested, declared before the engines so that they go first.
    std::unique_ptr<TLocation> FLocation;
    std::unique_ptr<TParty> FBattleParty;
    std::unique_ptr<TMonsterCharacter> FBattleMonster;
    std::unique_ptr<TIndoorEngine> FIndoorEngine;
    std::unique_ptr<TBattleEngine> FBattleEngine;
};
