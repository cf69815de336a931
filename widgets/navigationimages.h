#pragma once
// The shared list of small pictures for buttons, trees and lists of the play
// windows and the editors, addressed by index as the main window's navigation
// list is. The indices in use have names; the other places of the list hold a
// plain dot.
#include "platform/types.h"

#include <QIcon>
#include <QImage>

enum TNavigationImage : int {
    niAdventure = 0,
    niLocation = 0,
    niOtherLocation = 1,
    niRepeatedID = 4,
    // The campaign creator's step that failed.
    niStepFailed = 4,
    // The conversation window's portrait button while a portrait is shown.
    niNewPortrait = 15,
    niChest = 23,
    niWilderness = 24,
    niCaution = 25,
    niStepDone = 26,
    // The same button without a portrait: the landscape stands for a picture to make.
    niMakePortrait = 24,
    niQuestItem = 27,
    niNPC = 28,
    niMonster = 29,
    niKeep = 30,
    niVillage = 31,
    niDungeon = 32,
    niRuin = 33,
    niShrine = 34,
    niQuests = 37,
    niQuest = 42,
    niDungeonFloor = 55,
    niCount = 56
};

// The picture at an index (16 by 16); a null image outside the list.
QImage NavigationImage(int AIndex);
QIcon NavigationIcon(int AIndex);
// The picture that stands for a place of a kind in trees and lists.
TNavigationImage LocationIcon(TLocationType AType);
