// The main window's adventure commands: opening an adventure for play, the new
// adventure's hand-over, saving, importing and validating, and the books.
#include "app/mainform.h"

#include "ai/chatdoc.h"
#include "ai/gamemastervoice.h"
#include "app/layoutfile.h"
#include "app/welcomeform.h"
#include "creation/campaigncreator.h"
#include "engines/outdoorengine.h"
#include "play/mapform.h"
#include "play/mediaspeechplayer.h"
#include "widgets/userprompts.h"
#include "storage/datafault.h"
#include "storage/datamodule.h"
#include "world/adventure.h"
#include "world/adventurefile.h"
#include "world/armorauxitem.h"
#include "world/armoritem.h"
#include "world/basecharacter.h"
#include "world/cataloguelookup.h"
#include "world/container.h"
#include "world/inventoryitem.h"
#include "world/location.h"
#include "world/monstercharacter.h"
#include "world/party.h"
#include "world/partystatus.h"
#include "world/weaponitem.h"

#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QMessageBox>

#include <algorithm>
#include <functional>
#include <mutex>

namespace {

QString CurrentApiKey() { return dmData ? dmData->ChatKey() : QString(); }

} // namespace

bool TfrmMain::LoadAdventure(TAdventure* Adventure, const QString& CannotRead, const std::function<QString()>& Keep) {
    if (!Adventure)
        return false;
    // An open that fails anywhere, in the read, in setting up the play or in
    // Keep, is undone whole: nothing is open, the party is the one of before,
    // and the page the player saw (the welcome page, its buttons) is shown again.
    TPlayStateMark before = FSession->MarkPlayState();
    QWidget* pageBefore = FMapForm->CurrentPage();
    TBaseCharacter* shownBefore = FMapForm->SelectedCharacter();
    const auto refuse = [&](const QString& Reason) {
        // The read may have shown an escorted person who is gone again.
        if (FMapForm->SelectedCharacter() != shownBefore) {
            const auto& members = FSession->MyParty()->Characters();
            const bool stillMember = std::find(members.begin(), members.end(), shownBefore) != members.end();
            FMapForm->UpdateCharacter(stillMember ? shownBefore : nullptr);
        }
        FMapForm->ShowPage(pageBefore);
        pageBefore->show();
        ShowAppMessage(Reason);
        return false;
    };
    const QString refusal = FSession->OpenAdventure(Adventure, CannotRead);
    if (!refusal.isEmpty())
        return refuse(refusal);
    QString failure;
    try {
        ShowOpenedAdventure(*Adventure);
        if (Keep)
            failure = Keep();
    } catch (const std::exception& e) {
        failure = CannotRead + QString::fromUtf8(e.what());
    }
    if (!failure.isEmpty()) {
        FOpeningVoice.reset();
        FMapForm->SetActivityIndicator(false);
        FSession->GiveUpOpenedAdventure(before);
        ClearStatusBar();
        return refuse(failure);
    }
    // From here on the engines play this adventure: the next reload of the
    // stored ones must keep it, and may free the one played before.
    if (dmData)
        dmData->HoldAdventure(Adventure);
    return true;
}

void TfrmMain::ShowOpenedAdventure(TAdventure& Adventure) {
    // Nothing of the game played before stays on the screen: not its lines in
    // the log nor the monster of its last battle in the Description panel, not
    // its status bar, whose meal countdown in particular is only written again
    // at the first step, and not its conversation (below).
    FMapForm->ClearLog();
    FMapForm->ShowDescription();
    ClearStatusBar();
    FMapForm->ShowMap();
    HideSideForms();
    FSession->StartOpenAdventure(FMapForm->GameScreen);
    const TLocation* place = FSession->NextLocation();
    FMapForm->SetMapTitle(place ? place->Title() : Adventure.Title);
    if (FSession->TakeOpeningNarration()) {
        FMapForm->SetActivityIndicator(true);
        FOpeningVoice = MakeGameMasterVoice(CurrentApiKey(), FVoiceHost.get());
        FOpeningVoice->SpeakNPC(TNPC{QStringLiteral("Game Master"), FSession->Options().GMVoice},
                                Adventure.Description);
    }

    FMapForm->Init();
    if (QFileInfo::exists(FAppFolder + cLayoutFileName))
        LoadDockLayout(*FMapForm, FAppFolder + cLayoutFileName);
    // After the layout, which may bring the conversation's dock back.
    EndConversation();
    FMapForm->SetLocationDescription(Adventure.Description);
    FMapForm->FocusGameScreen();
    RefreshQuestNotes();
    PlaySoundItem(QStringLiteral("Outdoor"), true);
    UpdateParty();
    CurrentEngine()->UpdateStatusBar();
}

void TfrmMain::CreateAdventure() {
    if (CurrentApiKey().isEmpty()) {
        ShowAppMessage(QStringLiteral("Please enter your OpenAI API Key first using the options."));
        return;
    }
    // A new adventure is stored step by step as the model builds it: with saves
    // refused, the player would wait for a build that cannot be kept.
    if (const QString refused = SessionSaveRefusal(); !refused.isEmpty()) {
        ShowAppMessage(FailureMessage(QStringLiteral("A new adventure cannot be made"), refused));
        return;
    }
    if (FSession->MyParty()->Characters().empty()) {
        if (dmData && dmData->IsOpen()) {
            try {
                dmData->DeleteParty();
            } catch (const std::exception& e) {
                ShowAppMessage(FailureMessage(QStringLiteral("The stored party could not be cleared"), e));
                return;
            }
        }
        EditParty();
        SaveParty();
    } else {
        PrepareForNewAdventure(*FSession->MyParty());
    }
    const int level = FSession->NewAdventureLevel();
    TfrmCampaignCreator creator(this);
    creator.SetLevel(level);
    creator.Init();
    UserPrompts().ExecModal(creator);
    TAdventure* built = creator.CompletedAdventure();
    if (!built || !built->WasBuilt)
        return;
    // A new build hands its adventure over; a resumed one is the data module's.
    if (std::unique_ptr<TAdventure> owned = creator.TakeNewAdventure())
        FSession->KeepAdventure(std::move(owned));
    LoadAdventure(built, QStringLiteral("The new adventure could not be opened: "));
    if (dmData && dmData->IsOpen())
        StoreAdventure(built);
    QFile file(FAppFolder + QStringLiteral("Current_Adventure.JSON"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(built->SaveToJSON(false, false).toUtf8());
}

QString TfrmMain::UnreadForPlay() const {
    if (!dmData || !dmData->HasStartedUp() || dmData->ReadFailures().empty())
        return QString();
    const QString file = DataFileState(dmData->StartUpFault(), dmData->DatabaseFileName()) + QStringLiteral(". ") +
                         DataFileRemedy(dmData->StartUpFault(), dmData->DatabaseFileName());
    if (!dmData->IsOpen())
        return file;
    const auto& failures = dmData->ReadFailures();
    if (FSession->MyParty()->Characters().empty() &&
        std::any_of(failures.begin(), failures.end(), [](const auto& F) { return F.What == PartyRead(); }))
        return QStringLiteral("The party could not be read. ") + file;
    return QString();
}

void TfrmMain::OpenLastAdventure() {
    // A file start-up could not open holds adventures the game cannot reach,
    // and a party it could not read is still stored: "create one first" or
    // "build a party first" would send the player past them.
    if (const QString unread = UnreadForPlay(); !unread.isEmpty()) {
        ShowAppMessage(unread);
        return;
    }
    bool any = false;
    if (dmData && dmData->IsOpen()) {
        try {
            dmData->LoadAdventures();
            any = !dmData->Adventures().empty();
        } catch (const std::exception& e) {
            ShowAppMessage(QStringLiteral("The stored adventures could not be read: ") + QString::fromUtf8(e.what()));
            return;
        }
    }
    if (!any) {
        ShowAppMessage(QStringLiteral("You need to create an adventure first."));
        return;
    }
    LoadAdventure(dmData->Adventures().front());
}

bool TfrmMain::SaveAdventure() {
    if (FSession->MapMode() != mmOutDoor) {
        ShowAppMessage(QStringLiteral("You can only save when in the wilderness."));
        return false;
    }
    TAdventure* adventure = FSession->ActiveAdventure();
    adventure->LastLocation = 0;
    adventure->LastPosX = FSession->OutDoorEngine()->PlayerPos.x();
    adventure->LastPosY = FSession->OutDoorEngine()->PlayerPos.y();
    // The store writes the JSON as it saves the row; writing it here as well
    // would make the largest text of a save twice.
    if (dmData && dmData->HasStartedUp()) {
        // One transaction: an item handed between a member and an escort is in
        // the adventure's text and in the party's rows, and a save that kept one
        // side alone would lose or double it.
        try {
            dmData->SaveAdventureAndParty(adventure, FSession->MyParty(), FSession->MyDroppedOffParty());
            FPlayFailuresTold.clear();
        } catch (const std::exception& e) {
            ShowAppMessage(FailureMessage(QStringLiteral("The adventure and the party could not be saved"), e));
            return true;
        }
    } else {
        adventure->AdventureJSON = adventure->SaveToJSON(true, false);
    }
    LogMessage(QStringLiteral("Campaign saved."));
    return true;
}

bool TfrmMain::StoreAdventure(TAdventure* Adventure, TTellFailure When) {
    try {
        dmData->SaveAdventure(Adventure);
        FPlayFailuresTold.clear();
        return true;
    } catch (const std::exception& e) {
        TellFailure(FailureMessage(QStringLiteral("The adventure could not be saved"), e), When);
        return false;
    }
}

bool TfrmMain::StoreParty(TParty* AParty, TTellFailure When) {
    if (!dmData || !dmData->HasStartedUp())
        return true;
    try {
        dmData->SaveParty(AParty, FSession->MyDroppedOffParty());
        FPlayFailuresTold.clear();
        return true;
    } catch (const std::exception& e) {
        TellFailure(FailureMessage(QStringLiteral("The party could not be saved"), e), When);
        return false;
    }
}

QString TfrmMain::SessionSaveRefusal() const { return dmData ? dmData->SessionSaveRefusal() : QString(); }

void TfrmMain::TellFailure(const QString& Text, TTellFailure When) {
    if (When == TTellFailure::Now) {
        ShowAppMessage(Text);
        return;
    }
    // The play stores at every death, in a walk and in a battle: a failure that
    // stays (a full disk, a file found damaged at start-up) would come back in a
    // box for each. It is told once, until a store goes through again.
    if (FPlayFailuresTold.contains(Text))
        return;
    FPlayFailuresTold << Text;
    ShowAppMessageLater(Text);
}

void TfrmMain::FileSave() {
    if (!FSession->ActiveAdventure()) {
        ShowAppMessage(QStringLiteral("Please load an adventure first."));
        return;
    }
    // Outside the wilderness the adventure stays as last saved, and the party
    // is saved alone.
    if (!SaveAdventure())
        SaveParty();
}

bool TfrmMain::SaveParty() { return StoreParty(FSession->MyParty(), TTellFailure::Now); }

void TfrmMain::ImportAdventure() {
    if (FSession->ActiveAdventure()) {
        ShowAppMessage(QStringLiteral("Adventures can not be imported when an adventure is already open."));
        return;
    }
    if (FSession->MyParty()->Characters().empty()) {
        const QString unread = UnreadForPlay();
        ShowAppMessage(unread.isEmpty() ? QStringLiteral("Please build a party first.") : unread);
        return;
    }
    // The import replaces the stored adventures, which a session whose saves
    // are refused must keep as they are.
    if (const QString refused = SessionSaveRefusal(); !refused.isEmpty()) {
        ShowAppMessage(FailureMessage(QStringLiteral("The adventure cannot be imported"), refused));
        return;
    }
    const QString fileName = UserPrompts().OpenFileName(
        this, QString(), QString(), QStringLiteral("JSON (*.JSON *.json);;Adventure (*.Adv *.adv)"));
    if (fileName.isEmpty())
        return;
    if (!UserPrompts().AskYesNo(
            this, QStringLiteral("Loading a new adventure will delete any current one your are playing.  Continue?")))
        return;
    // The file is read, checked and opened before anything stored goes, so a
    // bad file leaves the stored adventures as they were. Its play (the people
    // the party escorts, its rations) goes into the party as it is read: an
    // import given up leaves the party as it was too.
    const QString cannotRead = QStringLiteral("The adventure could not be read: ");
    TPlayStateMark before = FSession->MarkPlayState();
    auto adventure = std::make_unique<TAdventure>();
    QString unplayable;
    try {
        const TAdventureFile content = ReadAdventureFile(fileName);
        unplayable = adventure->UnplayableReason(adventure->LoadFromJSON(content.JSON, false, true));
        adventure->SetPassword(content.Password);
    } catch (const std::exception& e) {
        unplayable = QString::fromUtf8(e.what());
    }
    if (!unplayable.isEmpty()) {
        before.Restore(adventure.get());
        ShowAppMessage(cannotRead + unplayable);
        ShowAppMessage(QStringLiteral("Please fix the errors in the adventure."));
        return;
    }
    if (!ValidateAdventure(adventure.get())) {
        before.Restore(adventure.get());
        ShowAppMessage(QStringLiteral("Please fix the errors in the adventure."));
        return;
    }
    TAdventure* imported = FSession->KeepAdventure(std::move(adventure));
    const auto deleteStored = [] {
        if (!dmData || !dmData->IsOpen())
            return QString();
        try {
            dmData->DeleteAdventures();
            return QString();
        } catch (const std::exception& e) {
            return FailureMessage(QStringLiteral("The stored adventures could not be deleted"), e);
        }
    };
    if (!LoadAdventure(imported, cannotRead, deleteStored))
        before.Restore(imported);
}

namespace {

// The first item of the character or chest that the catalogues lack, as the
// message that names it; empty when all are there.
QString MissingEquipment(const TContainerOfInventory* Items) {
    if (!Items || !dmData)
        return QString();
    for (const TWeaponItem* weapon : Items->Weapons)
        if (weapon && !dmData->GetWeaponByTitle(weapon->Title))
            return QStringLiteral("You are missing a weapon of type: ") + weapon->Title;
    for (const TArmorItem* armor : Items->Armor)
        if (armor && !dmData->GetArmorByTitle(armor->Title))
            return QStringLiteral("You are missing armor of type: ") + armor->Title;
    for (const TArmorAuxItem* armor : Items->AuxArmor)
        if (armor && !dmData->GetAuxArmorByTitle(armor->Title))
            return QStringLiteral("You are missing auxiliary armor of type: ") + armor->Title;
    return QString();
}

QString MissingCatalogueEntry(const TAdventure& Adventure) {
    for (const auto& location : Adventure.Locations) {
        for (const auto& party : location->Parties)
            for (TBaseCharacter* character : party->Characters()) {
                if (dynamic_cast<TMonsterCharacter*>(character)) {
                    if (!dmData->GetMonsterByTitle(character->TemplateTitle))
                        return QStringLiteral("You are missing a monster type of: ") + character->TemplateTitle;
                } else if (!dmData->GetCharacterByTitle(character->TemplateTitle)) {
                    return QStringLiteral("You are missing a character type of: ") + character->TemplateTitle;
                }
                const QString missing = MissingEquipment(character->Possesions.get());
                if (!missing.isEmpty())
                    return missing;
            }
        for (const auto& chest : location->Chests) {
            const QString missing = MissingEquipment(chest.get());
            if (!missing.isEmpty())
                return missing;
        }
    }
    return QString();
}

} // namespace

bool TfrmMain::ValidateAdventure(TAdventure* Adventure) {
    if (!Adventure || !dmData)
        return false;
    const QString missing = MissingCatalogueEntry(*Adventure);
    if (missing.isEmpty())
        return true;
    ShowAppMessage(missing);
    return false;
}

void TfrmMain::OpenBook(const QString& Title) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (std::unique_ptr<TChatDoc> book = ::OpenBook(BookPath(FAppFolder, Title + QStringLiteral(".PDF"))))
            FBooks[Title] = std::move(book);
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        ShowAppMessage(QString::fromUtf8(e.what()));
        return;
    }
    QApplication::restoreOverrideCursor();
}
