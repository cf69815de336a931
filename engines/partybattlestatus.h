#pragma once
// The party's state after a battle, in the words the narration uses.
#include <QString>

class TParty;

// How the party came out of a battle, as the narration tells it: each living
// member poisoned or bloodied, each fallen one perished; empty when nobody is
// worth a word.
QString PartyBattleStatusText(const TParty& Party);
