/*
 * Sets up one conversation window with the surroundings it talks to, and offers helpers that play
 * the player's part. A question goes from the form to the fake server on a background worker and
 * comes back through the event loop, so tests wait for the form to be idle before they look. What
 * the window asks of the rest of the game is recorded by the host, and its dialogs are answered by
 * the installed prompts. Characters and items are owned by the adventure or a container; the plain
 * pointers handed to tests only refer to them.
 */
#pragma once
// The conversation window against the fake model server, on the recording
// conversation host, with an adventure whose town holds the innkeeper Mira and
// a sage.
#include "ai/aiagent.h"
#include "ai/backgroundwork.h"
#include "ai/gamemastervoice.h"
#include "ai/voicehost.h"
#include "platform/windowmessages.h"
#include "play/chatform.h"
#include "play/claiminventoryform.h"
#include "play/chathost.h"
#include "storage/questnote.h"
#include "tests/support/adventurefixture.h"
#include "tests/support/fakegamecontext.h"
#include "tests/support/modelfixture.h"
#include "tests/support/ui/answeringprompts.h"
#include "tests/support/ui/fakechathost.h"
#include "world/adventure.h"
#include "world/container.h"
#include "world/inventoryitem.h"
#include "world/location.h"
#include "world/monstercharacter.h"
#include "world/party.h"
#include "world/questitem.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QThread>
#include <QFile>

#include "tests/support/waituntil.h"

#include <gtest/gtest.h>

class ChatFormTest : public TModelTest {
protected:
    ChatFormTest() : Form(Host) {
        // A global setting that points into this fixture, which is why the destructor clears it
        // before the member is gone.
        SetUserPrompts(&Prompts);
        Host.Party = &Context.MakeParty();
        Host.Adventure = &Adventure;
        Context.Adventure = &Adventure;
        TLocation& town = *Adventure.Locations.emplace_back(std::make_unique<TLocation>());
        town.ID = 1;
        town.Parties.push_back(std::make_unique<TParty>());
        Npc = new TBaseCharacter(true);
        Npc->ID = 7;
        Npc->Title = QStringLiteral("Mira");
        Npc->TemplateTitle = QStringLiteral("Innkeeper");
        // The party takes ownership here. Npc stays usable only while the party, and with it the
        // adventure, keeps the character.
        town.Parties.back()->Add(std::unique_ptr<TBaseCharacter>(Npc));
        Sage = new TBaseCharacter(true);
        Sage->ID = 8;
        Sage->Title = QStringLiteral("Sage");
        Sage->TemplateTitle = QStringLiteral("Sage");
        town.Parties.back()->Add(std::unique_ptr<TBaseCharacter>(Sage));
    }
    ~ChatFormTest() override {
        // A request a test left running ends before the data module and the server go.
        WaitUntil([] { return TBackgroundWork::Instance().RunningWorkers() == 0; });
        SetUserPrompts(nullptr);
        // Adventure is declared after Context and so is destroyed first; clearing the pointer
        // keeps the context from referring to a dead adventure.
        Context.Adventure = nullptr;
    }

    // Registers the quest twice, as an item of the adventure and as facts in the game context,
    // both given by Npc. The reference returned is the adventure's item: a test that changes the
    // giver through it leaves the facts naming Npc.
    TQuestItem& AddQuest(int ID, TQuestType Type, const QString& Narrative) {
        // The leading :: is needed because this method hides the free function of the same name.
        TQuestItem& quest = ::AddQuest(Adventure, ID, Type, Narrative, Npc->ID);
        TQuestFacts facts;
        facts.ID = ID;
        facts.IDOfNPCGivingTheQuest = Npc->ID;
        Context.Quests.push_back(facts);
        return quest;
    }

    // Reads the names from the last request in the order sent. A request without a "functions"
    // entry gives an empty list, so compare with the body itself where that difference matters.
    QStringList OfferedFunctions() {
        QStringList names;
        const nlohmann::json body = Server.LastRequest().Json();
        if (body.contains("functions"))
            for (const auto& function : body["functions"])
                names << QString::fromStdString(function["name"].get<std::string>());
        return names;
    }

    // The pointer stays good when the container grows or the item moves to another container,
    // since only the owning pointer moves. That lets tests follow one item with Holds.
    TInventoryItem* GiveTo(TContainerOfInventory& Container, int ID, TInventoryType Type, const QString& Title) {
        auto item = std::make_unique<TInventoryItem>();
        item->ID = ID;
        item->ItemType = Type;
        item->Title = Title;
        item->Description = Title + QStringLiteral(" of old.");
        return Container.InventoryItems.emplace_back(std::move(item)).get();
    }

    // The player picks the line of that title in the transfer dialog (nothing
    // for an empty title); Offered gets the lines it showed.
    void PickInDialog(const QString& Title, QStringList* Offered = nullptr) {
        // Title is copied because the handler outlives this call and answers later dialogs too,
        // until it is replaced. Offered is kept as a pointer, so the list must live as long. The
        // cast holds only while the dialog opened is the claim window.
        Prompts.OnDialog = [Title, Offered](QDialog& Dialog) {
            auto& picker = static_cast<TfrmClaimInventory&>(Dialog);
            if (Offered)
                for (int i = 0; i < picker.lvItems->topLevelItemCount(); ++i)
                    *Offered << picker.lvItems->topLevelItem(i)->text(0);
            if (!Title.isEmpty())
                picker.SetTicked(picker.FindLine(Title), true);
            picker.ApplyChanges();
            return int(QDialog::Accepted);
        };
    }

    // Compares addresses, so an equal copy of the item does not count.
    static bool Holds(const TContainerOfInventory& Container, const TInventoryItem* Item) {
        for (const auto& held : Container.InventoryItems)
            if (held.get() == Item)
                return true;
        return false;
    }

    // A file of tests/data/chat/, without its final line break.
    static QString Golden(const QString& Name) {
        QFile file(QStringLiteral(TORVEL_TEST_DATA_DIR "/chat/") + Name);
        // EXPECT, because ASSERT cannot be used in a function that returns a value. A missing file
        // therefore fails the test and yields an empty text.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << Name.toStdString();
        QString text = QString::fromUtf8(file.readAll());
        if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        return text;
    }

    void AskAndWait(const QString& Question) {
        Form.AskQuestion(Question, false);
        // A timeout leaves only this helper; the calling test carries on and reports its own
        // failures as well.
        ASSERT_TRUE(WaitUntil([&] { return !Form.Busy(); }));
    }

    TFakeGameContext Context;
    TAnsweringPrompts Prompts;
    TAdventure Adventure;
    TBaseCharacter* Npc = nullptr;
    TBaseCharacter* Sage = nullptr;
    TFakeChatHost Host;
    // Declared last because it is built on Host, and therefore destroyed first, while the host,
    // adventure and prompts still exist.
    TfrmChat Form;
};
