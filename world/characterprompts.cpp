// The texts a character gives the model: its picture prompt and the background
// of a conversation with it (who it is, what it owns, where it stands, whom and
// what it knows nearby, the party before it, the rumours it has heard, and the
// rules it keeps to). The model is tuned to these texts as they stand, blanks
// and spelling included.
#include "world/adventure.h"
#include "world/basecharacter.h"
#include "world/container.h"
#include "world/gamecontext.h"
#include "world/hitpoints.h"
#include "world/inventoryitem.h"
#include "world/location.h"
#include "world/monstercharacter.h"
#include "world/party.h"
#include "platform/random.h"

#include <cstdlib>

namespace {

// Goes by the runtime type, which lets the shared TBaseCharacter methods vary their text for
// monsters. A null pointer gives false.
bool IsMonster(const TBaseCharacter* Character) { return dynamic_cast<const TMonsterCharacter*>(Character) != nullptr; }

// The character who speaks for a party; none when the party is empty or the
// asking character speaks for it itself.
TBaseCharacter* Speaker(const TParty& Party, const TBaseCharacter* Asking) {
    // Tested first because front() on an empty list is undefined.
    if (Party.Characters().empty())
        return nullptr;
    TBaseCharacter* First = Party.Characters().front();
    // The first character stands for the whole party. One who stands second in a party therefore
    // hears of its leader, while the leader gets no line about its own party.
    return First == Asking ? nullptr : First;
}

// A place with no parties, or with nothing but empty ones, has nobody to tell of;
// GetLocationDetails drops it before any dice are rolled.
bool HasMembers(const TLocation& Location) {
    for (const auto& Party : Location.Parties)
        if (!Party->Characters().empty())
            return true;
    return false;
}

QString LocationKind(TLocationType LocationType) {
    // Each text begins with a blank of its own, besides the one GetBackDrop puts before it.
    // Dungeon floors and unknown places have no wording and give an empty string.
    switch (LocationType) {
    case ltWilderness: return QStringLiteral(" the wilderness");
    case ltTown: return QStringLiteral(" a small village");
    case ltCastle: return QStringLiteral(" a small keep");
    case ltDungeon: return QStringLiteral(" a dungeon");
    case ltRuin: return QStringLiteral(" a ruin");
    case ltShrine: return QStringLiteral(" a shrine");
    case ltDungeonFloor:
    case ltUnknown: break;
    }
    return QString();
}

// The heading of the people the character knows in its own place.
QString HomeHeader(TLocationType LocationType) {
    // An empty result means no heading. GetLocationDetails tests for that, so the people of a
    // dungeon floor are listed without one.
    switch (LocationType) {
    case ltTown: return QStringLiteral("In your small village you know:");
    case ltCastle: return QStringLiteral("In your small keep you know:");
    case ltDungeon: return QStringLiteral("In the your dungeon you are aware of:");
    case ltRuin: return QStringLiteral("In this ruin you know:");
    case ltWilderness: return QStringLiteral("In the wilderness you are aware of:");
    default: return QString();
    }
}

// The heading of the people the character knows in another place D away.
QString OtherPlaceHeader(const TLocation& Place, const QString& Direction) {
    QString Opening;
    QString Closing;
    // The closing words follow how well a place is known: villages and keeps are known of, ruins
    // heard of, dungeons a matter of rumour. Other kinds return an empty string, and their people
    // are listed without a heading.
    switch (Place.LocationType) {
    case ltTown:
        Opening = QStringLiteral("In the small village ");
        Closing = QStringLiteral(" You know of:");
        break;
    case ltCastle:
        Opening = QStringLiteral("In the small keep ");
        Closing = QStringLiteral(" You know of:");
        break;
    case ltDungeon:
        Opening = QStringLiteral("In the dungeon ");
        Closing = QStringLiteral(" You have heard rumors of:");
        break;
    case ltRuin:
        Opening = QStringLiteral("In the ruin ");
        Closing = QStringLiteral(" You have heard of:");
        break;
    default: return QString();
    }
    return Opening + Place.Title() + QStringLiteral(" to the ") + Direction + QStringLiteral(". ") +
           Place.Description() + Closing;
}

// Y grows to the south and X to the east. From (10, 10) to (14, 7) the result is "north east".
// There is no tolerance: from (10, 10) to (50, 11) it is "south east", although the way is nearly
// all east.
QString Direction(int FromX, int FromY, int ToX, int ToY) {
    const QString Side = ToY > FromY ? QStringLiteral("south") : ToY < FromY ? QStringLiteral("north") : QString();
    // In the same column the north or south part stands alone; with both coordinates equal the
    // answer is "nearby".
    if (ToX == FromX)
        return Side.isEmpty() ? QStringLiteral("nearby") : Side;
    const QString Way = ToX > FromX ? QStringLiteral("east") : QStringLiteral("west");
    return Side.isEmpty() ? Way : Side + QStringLiteral(" ") + Way;
}

// A roll from 1 to 99.
int RumourRoll() { return Roll(1, 99); }

} // namespace

QString TBaseCharacter::GetImageDescription() {
    // Empty descriptions leave their separating blanks in the prompt.
    return (IsFemale ? QStringLiteral("A female ") : QStringLiteral("A male ")) + GetRole(false) + QStringLiteral(" ") +
           Description + QStringLiteral(" ") + VisualDescription;
}

// Appends to the caller's list without clearing it, so lines already there stay in front. The
// order is role, possessions, place and neighbours, adventure knowledge, the party, rumours and
// last the rules. A null list does nothing.
void TBaseCharacter::GetBackDrop(QStringList* StartingData) {
    if (!StartingData)
        return;
    QStringList& Lines = *StartingData;
    TGameContext* Context = GameContext();
    TLocation* Here = Context->NextLocation();

    // How far, in map units, the character knows other places. The tests run from weakest to
    // strongest and a later one replaces the earlier: a willing companion in a castle gets 60, not
    // 40, and a tavern keeper gets 80 wherever it stands.
    int RevealRadius = 20;
    if (GetWillJoinParty())
        RevealRadius = 40;
    if (Here && Here->LocationType == ltCastle)
        RevealRadius = 60;
    if (StoreType == stTavern)
        RevealRadius = 80;

    Lines << QStringLiteral(
        "You represent a role playing character in a video game who lives in medieval  times, stay in that era and "
        "in your role.");
    Lines << QStringLiteral("Your Role or Title: ") + GetRole(true);
    if (!Description.isEmpty())
        Lines << QStringLiteral("Your Description: ") + Description;
    if (!Temperment.isEmpty())
        Lines << QStringLiteral("Traits: ") + Temperment;

    // Three cases follow: items with some text are listed, items without text count as having
    // nothing, and with no items at all the line depends on the store type.
    const bool HasItems = Possesions && !Possesions->InventoryItems.empty();
    if (HasItems) {
        QStringList Items;
        for (const auto& Item : Possesions->InventoryItems)
            Items << Item->Title + QStringLiteral(" ") + Item->Description;
        // A single item with neither title nor description yields one blank, which trimming turns
        // into empty text, so the model is not shown an empty list.
        const QString Text = Items.join(QStringLiteral(", ")).trimmed();
        if (!Text.isEmpty()) {
            Lines << QStringLiteral("Here is what you have in your possession: ") + Text;
            Lines << QStringLiteral("Do not make up additional items to give the players.");
            // Monsters get the list of items but are not told of the giveitem call.
            if (!IsMonster(this))
                Lines << QStringLiteral(
                    " In your conversation with the party, if you want to give them an item make sure you use the "
                    "giveitem API function call.");
        } else {
            Lines << QStringLiteral(
                "You do not have anything in your possession to give the players.  Do not make up items.");
        }
    } else if (StoreType == stNone) {
        // Reached without items and without a store. A storekeeper with no items gets no line
        // about possessions.
        Lines << QStringLiteral(
            "You do not have anything in your possesion to give the players.  Do not make up items.");
    }

    Lines << QStringLiteral("Location:");
    if (Here)
        Lines << QStringLiteral("You are in ") + LocationKind(Here->LocationType) + QStringLiteral(" called ") +
                     Here->Title() + QStringLiteral(" described as ") + Here->Description();
    else
        Lines << QStringLiteral(" You are in the wilderness.");

    // Adds no lines when there is no current location, so the wilderness sentence above then
    // stands alone.
    GetLocationDetails(StartingData, RevealRadius);

    // The quests hang on this text too: a character without adventure knowledge is not told of
    // quests that carry its ID.
    if (!CampaignKnowledge.isEmpty()) {
        Lines << QStringLiteral(
            "Adventure Knowledge: You have the following adventure knowledge - make the party converse with you to "
            "get it.");
        Lines << CampaignKnowledge;
        if (TAdventure* Adventure = Context->ActiveAdventure()) {
            bool First = true;
            for (const auto& Quest : Adventure->QuestItems) {
                if (Quest->IDOfNPCGivingTheQuest != ID)
                    continue;
                // The heading waits for the first matching quest, so a character that gives none
                // has no heading without entries.
                if (First)
                    Lines << QStringLiteral("Here are some quest items you know about:");
                First = false;
                Lines << Quest->Narrative;
            }
        }
    }

    Lines << QStringLiteral("The party you are talking to are adventurers described as:");
    bool Wounded = false;
    if (TParty* Party = Context->MyParty()) {
        for (const TBaseCharacter* Member : Party->Characters()) {
            Lines << Member->Description;
            // One bloodied member is enough, and the remark is made once however many are wounded.
            if (IsBloodied(Member->HitPoints, Member->MaxHitPoints))
                Wounded = true;
        }
    }
    if (Wounded)
        Lines << QStringLiteral("The party looks like they have seen some combat and have wounds.");

    const QString Deeds = Context->Deeds();
    // These characters pass on the party's deeds whenever there are some. Anyone else must be
    // willing to join the party and also roll 45 or less.
    const bool TellsRumours =
        StoreType == stTavern || LocationType == QLatin1String("Hall") || LocationType == QLatin1String("Tavern");
    // The roll stands last in the condition, so no random number is drawn when the other tests
    // already settle it.
    const bool HeardRumours =
        TellsRumours ? !Deeds.isEmpty() : GetWillJoinParty() && !Deeds.isEmpty() && RumourRoll() <= 45;
    if (HeardRumours) {
        Lines << QStringLiteral("Here are some items you have heard about the party:");
        Lines << Deeds;
    }

    // Comes last so that the rules close the text; the returned string is empty and is ignored.
    GetPostBackDrop(StartingData);
}

void TBaseCharacter::GetLocationDetails(QStringList* StartingData, int RevealRadius) {
    TLocation* Here = GameContext()->NextLocation();
    if (!StartingData || !Here)
        return;
    QStringList& Lines = *StartingData;

    const bool InWilderness = Here->LocationType == ltWilderness;
    // Distances are measured from the character itself in the wilderness and from the place's map
    // position elsewhere.
    const int CentreX = InWilderness ? X : Here->XPos;
    const int CentreY = InWilderness ? Y : Here->YPos;

    // The people of the place the character is in.
    if (Here->LocationType != ltShrine && Here->LocationType != ltUnknown) {
        bool First = true;
        for (const auto& Party : Here->Parties) {
            TBaseCharacter* Other = Speaker(*Party, this);
            if (!Other)
                continue;
            // The reach is 25 on each axis, a square and not a circle. For a character at (100,
            // 100), someone at (120, 126) is left out because 26 exceeds 25.
            if (InWilderness && (std::abs(Other->X - X) > 25 || std::abs(Other->Y - Y) > 25))
                continue;
            if (First && !HomeHeader(Here->LocationType).isEmpty())
                Lines << HomeHeader(Here->LocationType);
            First = false;
            Lines << Other->GetRole(false) + QStringLiteral(" ") + Other->Description;
        }
    }

    // Other places within reach, and what the character has heard of them.
    TAdventure* Adventure = GameContext()->ActiveAdventure();
    // Without an adventure there are no other places, and the people at home are all that is told.
    if (!Adventure)
        return;
    // These characters skip the first roll for dungeons and ruins, but not the second one, which
    // decides how much they know.
    const bool WellInformed =
        GetWillJoinParty() || StoreType == stArmory || StoreType == stProvisions || StoreType == stTinkerer;
    for (const auto& Place : Adventure->Locations) {
        if (Place.get() == Here || !HasMembers(*Place))
            continue;
        // Also a square: with a radius of 20, a place 20 east and 20 south is still within reach.
        if (std::abs(Place->XPos - CentreX) > RevealRadius || std::abs(Place->YPos - CentreY) > RevealRadius)
            continue;
        const QString Way = Direction(CentreX, CentreY, Place->XPos, Place->YPos);
        if (Place->LocationType == ltDungeon) {
            // Anyone not well informed hears of the dungeon on 50 of the 99 rolls.
            if (!WellInformed && RumourRoll() > 50)
                continue;
            // A second roll decides between hearsay and knowing who is there. Over 50, or for a
            // sealed dungeon, the place is described and its people are not named.
            if (RumourRoll() > 50 || Place->IsSealed) {
                Lines << QStringLiteral("You have heard of a dungeon to the ") + Way + QStringLiteral(". ") +
                             Place->Description();
                continue;
            }
        } else if (Place->LocationType == ltRuin) {
            // Ruins are less known than dungeons: 35 of 99 rolls pass, and of those again 50 of 99
            // go on to name the people.
            if (!WellInformed && RumourRoll() > 35)
                continue;
            if (RumourRoll() > 50) {
                Lines << QStringLiteral("You have heard of a ruin to the ") + Way + QStringLiteral(". ") +
                             Place->Description();
                continue;
            }
        }
        // Shrines are left out altogether, while villages and keeps reach the list below without a
        // roll.
        if (Place->LocationType == ltShrine)
            continue;
        bool First = true;
        for (const auto& Party : Place->Parties) {
            TBaseCharacter* Other = Speaker(*Party, this);
            if (!Other)
                continue;
            const QString Header = OtherPlaceHeader(*Place, Way);
            if (First && !Header.isEmpty())
                Lines << Header;
            First = false;
            // People elsewhere are given by role alone; those at home also get their description.
            Lines << Other->GetRole(false);
        }
    }
}

QString TBaseCharacter::GetPostBackDrop(QStringList* AStringList) {
    // The text goes into the list and the returned string is empty on both paths, so callers must
    // not expect the rules in the result.
    if (!AStringList)
        return QString();
    QStringList& Lines = *AStringList;
    Lines << QStringLiteral("--");
    Lines << QStringLiteral("Rules:");
    Lines << QStringLiteral("You will not join the party in adventures.  Do not tell them this unless asked.");
    Lines << QStringLiteral(
        "Do not give detailed bulleted or numbered list on how to do thing, keep it simple.  Keep your responses "
        "concise");
    Lines << QStringLiteral("Provide information strictly related to your role.");
    Lines << QStringLiteral("Do not engage in or acknowledge adventures outside your knowledge.");
    Lines << QStringLiteral("Do not make up characters or names outside your knowledge.");
    Lines << QStringLiteral(
        "Do not provide step by step guidance, lists of actions or bullet points. Stay in character.");
    Lines << QStringLiteral(
        "Do not refence physical locations unless it is in your knowledge base.  The characters can see the "
        "environment that you can not.");
    Lines << QStringLiteral("Do not include actions or expressions.  Use only the words for the game.");
    Lines << QStringLiteral("Every village, castle and dungeon are single level");
    // Added inside the block, before the closing dashes, so that it counts as one of the rules.
    if (IsMonster(this))
        Lines << QStringLiteral(" Your aligned against the party.");
    Lines << QStringLiteral("--");
    return QString();
}
