// The main window's inventory commands and the shop it opens for a conversation.
#include "app/mainform.h"

#include "play/claiminventoryform.h"
#include "play/levelsform.h"
#include "play/playscreenhost.h"
#include "play/purchaseitemform.h"
#include "widgets/userprompts.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/party.h"
#include "world/partystatus.h"

#include <QDialog>

#include <climits>
#include <exception>

void TfrmMain::TransferInventory() {
    if (TParty* party = MyParty())
        RunTransferDialog(TInventorySource::OfParty(*party), true);
}

void TfrmMain::RunTransferDialog(const TInventorySource& Source, bool CheckForBattle) {
    TParty* party = MyParty();
    if (!party)
        return;
    try {
        TfrmClaimInventory dialog(*FPlayScreenHost, this);
        dialog.Init(Source, party, CheckForBattle);
        UserPrompts().ExecModal(dialog);
    } catch (const std::exception& e) {
        ShowAppMessage(FailureMessage(QStringLiteral("The inventory could not be transferred"), e));
    }
}

void TfrmMain::UseTransferDialogForChestsAndLoot() {
    // A chest found on a map, and the defeated adversary's possessions: the
    // dialog only refers to them; the location and the battle engine keep them.
    TransferFromChest = [this](TContainerOfInventory* Chest) {
        RunTransferDialog(TInventorySource::OfChest(Chest), false);
    };
    TransferLoot = [this](TParty* Loot) {
        if (Loot)
            RunTransferDialog(TInventorySource::OfParty(*Loot), false);
    };
}

void TfrmMain::ApplyAdventurePoints() {
    try {
        TfrmLevels dialog(this);
        dialog.Init(MyParty(), MyDroppedOffParty());
        UserPrompts().ExecModal(dialog);
        FSession->UpdatePartyLevel();
    } catch (const std::exception& e) {
        ShowAppMessage(QStringLiteral("The awards could not be applied: ") + QString::fromUtf8(e.what()));
    }
    // The dialog raised the member's scores and may have spent the party's
    // gold on points: the sheet shows them now, not at the next choice.
    UpdateParty();
}

void TfrmMain::GiveTakeAwayGold() {
    const std::optional<int> amount =
        UserPrompts().InputInteger(this, QStringLiteral("Gold Coins"), QStringLiteral("GP:"), 0, INT_MIN, INT_MAX);
    if (!amount)
        return;
    TParty* party = MyParty();
    if (!party || !party->Chest || party->Chest->InventoryItems.empty())
        return;
    AddPartyGold(*party->Chest, *amount);
    UpdateParty();
}

bool TfrmMain::OnBuyItem(TBaseCharacter* ACharacter) {
    if (!ACharacter || ACharacter->StoreType == stNone)
        return false;
    try {
        TfrmPurchaseItem shop(*FPlayScreenHost, this);
        shop.Init(ACharacter, MyParty());
        return UserPrompts().ExecModal(shop) == QDialog::Accepted;
    } catch (const std::exception& e) {
        ShowAppMessage(QStringLiteral("The shop could not be opened: ") + QString::fromUtf8(e.what()));
        return false;
    }
}
