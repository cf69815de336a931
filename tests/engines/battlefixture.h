#pragma once
// A battle on an open 12 by 12 grass field: a party in the game context (the
// monsters' blows find their targets there), a recording host and screen, a
// catalogue with one monster template, and an engine.
#include "engines/battleengine.h"
#include "tests/support/fakecatalogue.h"
#include "tests/support/fakeenginehost.h"
#include "tests/support/fakegamecontext.h"
#include "tests/support/scriptedrandom.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/monster.h"
#include "world/monstercharacter.h"
#include "world/monsterparty.h"
#include "world/party.h"
#include "world/spellitem.h"

#include <memory>

class TBattleTest : public TScriptedRandomTest {
protected:
    TBattleTest() {
        Host.Party = &Party;
        Engine.MainMap.GenerateMap(ttGrass, ttGrass, ttGrass);
        auto Goblin = std::make_unique<TMonster>();
        Goblin->Title = "Goblin";
        Goblin->HPMin = Goblin->HPMax = 8;
        Goblin->MeleeAttack = "Club";
        Template = Catalogue.AddMonster(std::move(Goblin));
        Adversary.Title = "Grak";
        Adversary.ID = 77;
        Adversary.TemplateTitle = "Goblin";
        Adversary.HitPoints = 30;
    }

    // A member with the given battle ID and hit points (the maximum is 20).
    TBaseCharacter* AddMember(const QString& Title, int ID, int HitPoints = 20) {
        auto Member = std::make_unique<TBaseCharacter>();
        Member->Title = Title;
        Member->ID = ID;
        Member->HitPoints = HitPoints;
        Member->MaxHitPoints = 20;
        Member->MagicPoints = Member->MaxMagicPoints = 20;
        Member->Intelligence = 14;
        Member->Dexterity = Member->Strength = 12;
        Member->ArmourClass = 10;
        return Party.Add(std::move(Member));
    }

    // Starts the battle against Companions + 1 goblins (the leader first).
    void StartBattle(int Companions = 0) {
        Template->PartyMin = Template->PartyMax = Companions;
        Engine.Init(&Party, &Adversary);
    }

    std::vector<std::unique_ptr<TMonster>>& Monsters() { return Engine.MonsterParty()->Monsters; }
    TMonster* Monster(size_t Index) { return Monsters()[Index].get(); }

    static void Place(TBaseCharacter* Member, int X, int Y) {
        Member->X = X;
        Member->Y = Y;
    }
    static void Place(TMonster* Monster, int X, int Y) {
        Monster->X = X;
        Monster->Y = Y;
    }

    void Keys(std::initializer_list<TKeyCode> Codes) {
        for (TKeyCode Code : Codes)
            Engine.ProcessKey(Code);
    }

    TFakeCatalogue Catalogue;
    TFakeGameContext Context;
    TParty& Party = Context.MakeParty();
    TFakeEngineHost Host;
    TFakeGameScreen Screen{QSize(12 * 32, 12 * 32)};
    TBattleEngine Engine{&Host, &Screen};
    TMonster* Template = nullptr;
    TMonsterCharacter Adversary;
};
