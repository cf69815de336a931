#pragma once
// A test conversation with an NPC template: the conversation window in test
// mode, in a modal window of its own, outside any adventure. The template
// editor cannot see the main window, so the main window hands it what the
// conversation needs as a TConversationSeam.
class QWidget;
class TBaseCharacter;
class TChatHost;
class TfrmChat;

struct TConversationSeam {
    // The main window's conversation host: the party, the voice, the shop, the messages.
    TChatHost* Host = nullptr;
    // The main window's ChatForm: the window an item the model hands over goes to.
    // It points to the test window while that is open.
    TfrmChat** ChatForm = nullptr;
};

// Shows the test conversation with Character modally and returns when the user
// has left it or closed its window. The game's open adventure is out of its
// reach: none of its quests is granted or completed, none of its places visited.
void RunTestConversation(QWidget* Parent, const TConversationSeam& Seam, TBaseCharacter* Character);
