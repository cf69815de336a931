#pragma once
// The play windows an editor opens to show the author what the player will see:
// a conversation with an NPC template, the portrait window for a monster, an award
// window. creation/ does not include play/; the main window hands each editor the
// call it needs, and an editor without one says the window is not available.
#include <functional>

class QImage;
class QString;
class QWidget;
class TBaseCharacter;
class TMonster;

// Runs a test conversation with Character modally, outside any adventure.
using TTestConversation = std::function<void(QWidget* Parent, TBaseCharacter* Character)>;
// Shows the portrait window for Monster; true, with the picture in Picture, when
// the author accepted it.
using TChooseMonsterPicture = std::function<bool(QWidget* Parent, TMonster* Monster, QImage& Picture)>;
// Shows the award window titled Title ("Dungeon Cleared" or "Quest Completed") as
// the player sees it.
using TShowAward = std::function<void(QWidget* Parent, const QString& Title)>;
