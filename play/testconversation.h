#pragma once
// A test conversation with an NPC template: the conversation window in test
// mode, in a modal window of its own, outside any adventure. The template
// editor reaches it through the main window, which hands it the conversation
// host and its ChatForm slot.
class QWidget;
class TBaseCharacter;
class TChatHost;
class TfrmChat;

// Shows the test conversation with Character modally and returns when the user
// has left it or closed its window. Host is the main window's conversation host
// (the party, the voice, the shop, the messages); ChatForm is the main window's
// slot for its conversation window, pointed at the test window while it is open,
// since an item the model hands over goes to that window. The game's open
// adventure is out of its reach: none of its quests is granted or completed,
// none of its places visited.
void RunTestConversation(QWidget* Parent, TChatHost& Host, TfrmChat** ChatForm, TBaseCharacter* Character);
