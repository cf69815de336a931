// The adventure's JSON form: the stored, exported and guide texts, and the
// model's campaign JSON read through the same reader.
#include "platform/jsontokens.h"
#include "platform/jsonwriter.h"
#include "world/adventure.h"
#include "world/gamecontext.h"
#include "world/jsonfields.h"
#include "world/party.h"

#include <algorithm>

namespace {

// Without a party the list is still written, empty. Both the adventure's text and the party
// store's text use this, so one reader serves for both.
void WriteCharactersInCustody(TJsonTextWriter& Writer, const TParty* Party) {
    Writer.WritePropertyName(QStringLiteral("characters in custody"));
    Writer.WriteStartArray();
    if (Party)
        for (const TBaseCharacter* member : Party->Characters())
            if (member->InCustody) {
                Writer.WriteStartObject();
                member->SaveToJSON(Writer, true, false);
                Writer.WriteEndObject();
            }
    Writer.WriteEndArray();
}

// The list's characters, each made whole from its template as the game made it.
bool ReadCharactersInCustody(TJsonTokenReader& Reader, std::vector<std::unique_ptr<TBaseCharacter>>& Into) {
    return ReadJsonObjects(Reader, [&] {
        auto member = std::make_unique<TBaseCharacter>(true);
        member->LoadFromJSON(Reader);
        // Must follow LoadFromJSON, which supplies the template title the character is built out
        // from.
        member->BuildOutCharacterByTemplateTitle(member->TemplateTitle);
        Into.push_back(std::move(member));
    });
}

} // namespace

QString TAdventure::SaveToJSON(bool SaveImages, bool SaveForExport) const {
    TJsonTextWriter writer;
    // May be null: the food status is then written as fsWellFeed and the custody list stays empty.
    TParty* myParty = GameContext()->MyParty();
    writer.WriteStartObject();
    writer.Write(QStringLiteral("title"), Title);
    writer.Write(QStringLiteral("description"), Description);
    writer.Write(QStringLiteral("ending"), EndMessage);
    writer.Write(QStringLiteral("ending for defeat"), DefeatedMessage);
    writer.Write(QStringLiteral("startx"), StartX);
    writer.Write(QStringLiteral("starty"), StartY);
    // The play state stays out of an exported file: whoever opens it starts afresh.
    if (!SaveForExport && GameContext()->HasEventManager())
        writer.Write(QStringLiteral("deeds"), GameContext()->Deeds());
    if (!SaveForExport)
        writer.Write(QStringLiteral("described"), Described);
    // Written only when set, like the two pictures below. Loading does not reset a field whose
    // member is absent, so a text without it leaves the value the adventure already had.
    if (DungeonCrawl)
        writer.Write(QStringLiteral("dungeon crawl"), true);
    if (!EndImage.isEmpty())
        writer.Write(QStringLiteral("ending image"), EndImage);
    if (!DefeatedImage.isEmpty())
        writer.Write(QStringLiteral("defeated image"), DefeatedImage);
    if (!SaveForExport)
        writer.Write(QStringLiteral("food status"), static_cast<int>(myParty ? myParty->FoodStatus : fsWellFeed));
    writer.WritePropertyName(QStringLiteral("locations"));
    writer.WriteStartArray();
    for (const auto& location : Locations)
        location->SaveToJSON(writer, SaveImages, SaveForExport);
    writer.WriteEndArray();
    writer.WritePropertyName(QStringLiteral("quests"));
    writer.WriteStartArray();
    for (const auto& quest : QuestItems) {
        writer.WriteStartObject();
        quest->SaveToJSON(writer);
        writer.WriteEndObject();
    }
    writer.WriteEndArray();
    if (!SaveForExport)
        WriteCharactersInCustody(writer, myParty);
    writer.WriteEndObject();
    return writer.Text();
}

QString EscortsJSON(const TParty& Party, int AdventureID) {
    TJsonTextWriter writer;
    writer.WriteStartObject();
    // WithStoredEscorts compares this number with the adventure's own ID and ignores the whole
    // list when they differ.
    writer.Write(QStringLiteral("adventure"), AdventureID);
    WriteCharactersInCustody(writer, &Party);
    writer.WriteEndObject();
    return writer.Text();
}

QString TAdventure::LoadFromJSON(const QString& JSON, bool FixErrors, bool ApplyPlayState) {
    TJsonTokenReader reader(JSON);
    if (!reader.Read())
        return QStringLiteral("the text is empty");
    if (reader.TokenType() != TJsonToken::StartObject)
        return QStringLiteral("the text is not a JSON object");
    // The reader takes what it can and goes on; what the game could not play
    // is only noted, for the open and the import to refuse.
    QString unplayable;
    // Null also stands for "no play state": the food status and the custody list below test this
    // pointer alone, so a load without ApplyPlayState never reaches the player's party.
    TParty* myParty = ApplyPlayState ? GameContext()->MyParty() : nullptr;
    std::vector<std::unique_ptr<TBaseCharacter>> inCustody;
    // Members are handled in whatever order the text has them. The lambda's result tells whether
    // the member's value was taken; an unknown name gives false.
    ReadJsonMembers(reader, [&](const QString& Name) {
        if (Name == QLatin1String("title"))
            return TakeJsonString(reader, Title);
        if (Name == QLatin1String("description"))
            return TakeJsonString(reader, Description);
        if (Name == QLatin1String("ending"))
            return TakeJsonString(reader, EndMessage);
        if (Name == QLatin1String("ending for defeat"))
            return TakeJsonString(reader, DefeatedMessage);
        if (Name == QLatin1String("ending image"))
            return TakeJsonString(reader, EndImage);
        if (Name == QLatin1String("defeated image"))
            return TakeJsonString(reader, DefeatedImage);
        if (Name == QLatin1String("startx"))
            return TakeJsonInt(reader, StartX);
        if (Name == QLatin1String("starty"))
            return TakeJsonInt(reader, StartY);
        if (Name == QLatin1String("dungeon crawl"))
            return TakeJsonBool(reader, DungeonCrawl);
        if (Name == QLatin1String("described"))
            return TakeJsonBool(reader, Described);
        if (Name == QLatin1String("deeds")) {
            QString deeds;
            if (!TakeJsonString(reader, deeds))
                return false;
            // The text is read even when it is not applied, so the member counts as taken either
            // way. Deeds and food status take effect at once, unlike the characters in custody,
            // who wait for the end of the text.
            if (ApplyPlayState && GameContext()->HasEventManager())
                GameContext()->SetDeeds(deeds);
            return true;
        }
        if (Name == QLatin1String("food status")) {
            if (!myParty)
                return false;
            return TakeJsonOrdinalInRange(reader, myParty->FoodStatus, static_cast<int>(fsStarving) + 1);
        }
        if (Name == QLatin1String("locations")) {
            NoteNotAList(reader, QStringLiteral("\"locations\""), unplayable);
            // The old places go only when a list really follows; a value of another kind leaves
            // them in place. A second "locations" list replaces the first rather than adding to
            // it.
            if (reader.TokenType() == TJsonToken::StartArray)
                Locations.clear();
            return ReadJsonObjects(reader, [&] {
                auto location = std::make_unique<TLocation>();
                // The place joins the list even with a fault, and only the first fault is kept, so
                // a later one cannot hide what went wrong first.
                const QString fault = location->LoadFromJSON(reader, FixErrors, ApplyPlayState);
                if (unplayable.isEmpty())
                    unplayable = fault;
                Locations.push_back(std::move(location));
            });
        }
        if (Name == QLatin1String("quests")) {
            NoteNotAList(reader, QStringLiteral("\"quests\""), unplayable);
            if (reader.TokenType() == TJsonToken::StartArray)
                QuestItems.clear();
            return ReadJsonObjects(reader, [&] {
                auto quest = std::make_unique<TQuestItem>(this);
                quest->LoadFromJSON(reader);
                QuestItems.push_back(std::move(quest));
            });
        }
        if (Name == QLatin1String("characters in custody")) {
            // Noted before the party is tested, so a wrong kind is reported even when the play
            // state is not applied.
            NoteNotAList(reader, QStringLiteral("\"characters in custody\""), unplayable);
            if (!myParty)
                return false;
            return ReadCharactersInCustody(reader, inCustody);
        }
        return false;
    });
    // Joined only once the whole text has read: a text that fails leaves them out.
    if (myParty)
        for (std::unique_ptr<TBaseCharacter>& member : WithStoredEscorts(std::move(inCustody)))
            myParty->Add(std::move(member));
    return unplayable;
}

QString TAdventure::UnplayableReason(const QString& ReadFault) const {
    // The read fault goes first because a "locations" member of the wrong kind would also leave
    // the wilderness missing, and the fault names the cause.
    if (!ReadFault.isEmpty())
        return ReadFault;
    if (!GetWildernessMap())
        return QStringLiteral("the adventure has no wilderness place");
    return QString();
}

// Needs ID and StoredEscorts set before the load, and the places already read, since it may take
// someone out of them. Suppose the text has 5 and 8 in custody and the store has 8 and 11: 5 stays
// as read, 8 is replaced by the stored one, and 11 joins only if he can be taken out of a place.
std::vector<std::unique_ptr<TBaseCharacter>> TAdventure::WithStoredEscorts(
    std::vector<std::unique_ptr<TBaseCharacter>> InCustody) {
    if (StoredEscorts.isEmpty() || ID < 1)
        return InCustody;
    int keptFor = -1;
    std::vector<std::unique_ptr<TBaseCharacter>> stored;
    TJsonTokenReader reader(StoredEscorts);
    if (!reader.Read() || reader.TokenType() != TJsonToken::StartObject)
        return InCustody;
    ReadJsonMembers(reader, [&](const QString& Name) {
        if (Name == QLatin1String("adventure"))
            return TakeJsonInt(reader, keptFor);
        if (Name == QLatin1String("characters in custody"))
            return ReadCharactersInCustody(reader, stored);
        return false;
    });
    // Tested after the whole text is read, as "adventure" may come after the list. The -1 it
    // starts from never equals an ID of 1 or more, so a text without the number is ignored too.
    if (keptFor != ID)
        return InCustody;
    for (std::unique_ptr<TBaseCharacter>& member : InCustody)
        for (std::unique_ptr<TBaseCharacter>& escort : stored)
            if (escort && escort->ID == member->ID) {
                // Moving leaves a null entry in stored, which marks this escort as used; the
                // search above and the loop below both pass over it.
                member = std::move(escort);
                break;
            }
    // One who joined after the adventure's last save still stands in his place
    // in its text, and his kit is only in the party's store: he leaves the place
    // as he did in play, or a hand-over with him would be lost or doubled.
    for (std::unique_ptr<TBaseCharacter>& escort : stored) {
        if (!escort)
            continue;
        // Looks at the list as it grows, so a second stored entry with the same ID is not added
        // again.
        const bool held = std::any_of(InCustody.begin(), InCustody.end(),
                                      [&](const auto& Member) { return Member->ID == escort->ID; });
        // An escort who is neither in custody in the text nor found in a place is dropped with the
        // stored list.
        if (!held && TakeOutOfPlace(*escort))
            InCustody.push_back(std::move(escort));
    }
    return InCustody;
}

bool TAdventure::TakeOutOfPlace(const TBaseCharacter& Escort) {
    // IDs are unique within an adventure; two, or another template, mean the
    // text is not the one he was kept from, and the places are left alone.
    TParty* holder = nullptr;
    // These keep the last match only, which is enough because they are used just when there is
    // exactly one.
    TBaseCharacter* found = nullptr;
    int count = 0;
    for (const auto& location : Locations)
        for (const auto& party : location->Parties)
            for (TBaseCharacter* character : party->Characters())
                if (character->ID == Escort.ID) {
                    holder = party.get();
                    found = character;
                    ++count;
                }
    // The count comes first: with no match, found is null and must not be read.
    if (count != 1 || found->TemplateTitle != Escort.TemplateTitle || found->IsOriginalPartyMember)
        return false;
    // Done after the walk, since removing a member inside it would change the list being looped
    // over. The caller then adds the stored copy to custody, so the character exists once.
    holder->Remove(found);
    return true;
}
