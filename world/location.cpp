/*
 * Saves and loads one place of an adventure as JSON, picks map tiles for characters and chests,
 * and moves both between places. The tile finders search cells that Cells() caches from the map
 * text under a lock, so the text and size have to be set before a finder is called. Parties own
 * their characters or merely refer to them, so a move takes the owner, if there is one, out of the
 * old party and puts it into a new one. Places refer to each other by ID, resolved through the
 * open adventure in the game context.
 */
#include "world/location.h"

#include "platform/jsontokens.h"
#include "platform/jsonwriter.h"
#include "platform/random.h"
#include "world/adventure.h"
#include "world/basecharacter.h"
#include "world/cataloguelookup.h"
#include "world/container.h"
#include "world/gamecontext.h"
#include "world/hitpoints.h"
#include "world/jsonfields.h"
#include "world/monstercharacter.h"
#include "world/party.h"

#include <algorithm>
#include <cstdlib>
#include <map>

// Defined here, where TParty and TContainerOfInventory are complete types: the header only
// declares them, and the unique_ptr lists cannot be destroyed without the full type.
TLocation::TLocation() = default;
TLocation::~TLocation() = default;

void TLocation::SetTitle(const QString& Value) {
    if (CanEdit || FTitle.isEmpty())
        FTitle = Value;
}

void TLocation::SetDescription(const QString& Value) {
    if (CanEdit || FDescription.isEmpty())
        FDescription = Value;
}

QString TLocation::MapTiles() const {
    std::lock_guard guard(FCellsLock);
    return FMapTiles;
}

void TLocation::SetMapTiles(const QString& Value) {
    std::lock_guard guard(FCellsLock);
    FMapTiles = Value;
}

// Hands out a shared pointer to immutable cells, so a rebuild swaps in a new object and a caller
// still searching the old one keeps it alive.
std::shared_ptr<const TMapCells> TLocation::Cells() const {
    std::lock_guard guard(FCellsLock);
    // The same buffer is the same text. A text set anew from elsewhere is
    // compared once and then shared as well.
    const bool sameText = FCellsText.size() == FMapTiles.size() &&
                          (FCellsText.constData() == FMapTiles.constData() || FCellsText == FMapTiles);
    if (!FCells || !sameText || FCells->Width() != MapWidth || FCells->Height() != MapHeight)
        FCells = std::make_shared<const TMapCells>(FMapTiles, MapWidth, MapHeight);
    // Done even when the cells were kept: an equal text in another buffer is adopted, so the next
    // call matches on the pointer alone. Holding the buffer also keeps its address from being
    // reused by a different text.
    FCellsText = FMapTiles;
    return FCells;
}

QStringList TLocation::MapCodes() const { return Cells()->Codes(); }

TBaseCharacter* TLocation::AddCharacter(std::unique_ptr<TBaseCharacter> ACharacter) {
    if (!ACharacter)
        return nullptr;
    auto party = std::make_unique<TParty>();
    TBaseCharacter* member = party->Add(std::move(ACharacter));
    Parties.push_back(std::move(party));
    return member;
}

// --- JSON

void TLocation::SaveToJSON(TJsonTextWriter& Writer, bool SaveImages, bool SaveForExport) const {
    Writer.WriteStartObject();
    // The ID goes first because LoadFromJSON stamps the current ID on each chest, marker and
    // character as it reads them; written after the lists, it would come too late.
    Writer.Write(QStringLiteral("ID"), ID);
    Writer.Write(QStringLiteral("Title"), FTitle);
    Writer.Write(QStringLiteral("Lighting"), Lighting);
    Writer.Write(QStringLiteral("Description"), FDescription);
    Writer.Write(QStringLiteral("Location Type"), static_cast<int>(LocationType));
    Writer.Write(QStringLiteral("Locked"), IsSealed);
    Writer.Write(QStringLiteral("Level Used"), LevelUsed);
    // An exported adventure is played as it stands: the receiver must not stock
    // or build its places again.
    Writer.Write(QStringLiteral("Stocked"), SaveForExport || Stocked);
    Writer.Write(QStringLiteral("Built"), SaveForExport || Built);
    if (!SaveForExport)
        Writer.Write(QStringLiteral("Described"), Described);
    Writer.Write(QStringLiteral("Monster Preference"), static_cast<int>(MonsterPreference));
    Writer.Write(QStringLiteral("Map Width"), MapWidth);
    Writer.Write(QStringLiteral("Map Height"), MapHeight);
    Writer.Write(QStringLiteral("Map Tiles"), MapTiles());
    Writer.Write(QStringLiteral("x"), XPos);
    Writer.Write(QStringLiteral("y"), YPos);
    Writer.Write(QStringLiteral("Downstairs ID"), DownStairsID);
    Writer.Write(QStringLiteral("Upstairs ID"), UpStairsID);
    Writer.Write(QStringLiteral("chestcount"), static_cast<int>(Chests.size()));
    Writer.WritePropertyName(QStringLiteral("chests"));
    Writer.WriteStartArray();
    for (const auto& chest : Chests) {
        Writer.WriteStartObject();
        chest->SaveToJSON(Writer);
        Writer.WriteEndObject();
    }
    Writer.WriteEndArray();
    Writer.Write(QStringLiteral("markercount"), static_cast<int>(VisualMarkers.size()));
    Writer.WritePropertyName(QStringLiteral("visual markers"));
    Writer.WriteStartArray();
    for (const auto& marker : VisualMarkers) {
        Writer.WriteStartObject();
        marker->SaveToJSON(Writer);
        Writer.WriteEndObject();
    }
    Writer.WriteEndArray();
    // The parties themselves are not written, only their characters, split by type into two lists,
    // so a grouping of several characters in one party is not kept.
    Writer.WritePropertyName(QStringLiteral("NPCs"));
    Writer.WriteStartArray();
    for (const auto& party : Parties)
        for (const TBaseCharacter* character : party->Characters())
            if (!dynamic_cast<const TMonsterCharacter*>(character)) {
                Writer.WriteStartObject();
                character->SaveToJSON(Writer, SaveImages, SaveForExport);
                Writer.WriteEndObject();
            }
    Writer.WriteEndArray();
    Writer.WritePropertyName(QStringLiteral("Adversaries"));
    Writer.WriteStartArray();
    for (const auto& party : Parties)
        for (const TBaseCharacter* character : party->Characters())
            if (dynamic_cast<const TMonsterCharacter*>(character)) {
                Writer.WriteStartObject();
                character->SaveToJSON(Writer, SaveImages, false);
                Writer.WriteEndObject();
            }
    Writer.WriteEndArray();
    Writer.WriteEndObject();
}

QString TLocation::LoadFromJSON(TJsonTokenReader& Reader, bool FixErrors, bool ApplyPlayState) {
    // Emptied before anything is read, because NPCs and adversaries arrive in two separate lists
    // that both append; clearing at either list would lose what the other had added.
    Parties.clear();
    QString notAList;
    ReadJsonMembers(Reader, [&](const QString& Name) {
        if (Name == QLatin1String("id"))
            return TakeJsonInt(Reader, ID);
        if (Name == QLatin1String("monster preference"))
            return TakeJsonOrdinalInRange(Reader, MonsterPreference, static_cast<int>(wpSnow) + 1);
        if (Name == QLatin1String("location type"))
            return TakeJsonOrdinalInRange(Reader, LocationType, LocationTypeCount);
        if (Name == QLatin1String("x"))
            return TakeJsonInt(Reader, XPos);
        if (Name == QLatin1String("y"))
            return TakeJsonInt(Reader, YPos);
        if (Name == QLatin1String("downstairs id"))
            return TakeJsonInt(Reader, DownStairsID);
        if (Name == QLatin1String("upstairs id"))
            return TakeJsonInt(Reader, UpStairsID);
        if (Name == QLatin1String("map width"))
            return TakeJsonInt(Reader, MapWidth);
        if (Name == QLatin1String("map height"))
            return TakeJsonInt(Reader, MapHeight);
        if (Name == QLatin1String("level used"))
            return TakeJsonInt(Reader, LevelUsed);
        if (Name == QLatin1String("lighting"))
            return TakeJsonInt(Reader, Lighting);
        if (Name == QLatin1String("description") || Name == QLatin1String("title")) {
            QString text;
            if (!TakeJsonString(Reader, text))
                return false;
            if (Name == QLatin1String("title"))
                SetTitle(text);
            else
                SetDescription(text);
            return true;
        }
        if (Name == QLatin1String("map tiles")) {
            QString text;
            if (!TakeJsonString(Reader, text))
                return false;
            SetMapTiles(text);
            return true;
        }
        if (Name == QLatin1String("locked"))
            return TakeJsonBool(Reader, IsSealed);
        if (Name == QLatin1String("stocked"))
            return TakeJsonBool(Reader, Stocked);
        if (Name == QLatin1String("described"))
            return TakeJsonBool(Reader, Described);
        if (Name == QLatin1String("built"))
            return TakeJsonBool(Reader, Built);
        if (Name == QLatin1String("chests")) {
            NoteNotAList(Reader, QStringLiteral("\"chests\""), notAList);
            if (Reader.TokenType() == TJsonToken::StartArray)
                Chests.clear();
            return ReadJsonObjects(Reader, [&] {
                auto chest = std::make_unique<TContainerOfInventory>(false);
                chest->TreasureChest = true;
                chest->LoadFromJSON(Reader);
                chest->LocationID = ID;
                Chests.push_back(std::move(chest));
            });
        }
        if (Name == QLatin1String("visual markers")) {
            NoteNotAList(Reader, QStringLiteral("\"visual markers\""), notAList);
            if (Reader.TokenType() == TJsonToken::StartArray)
                VisualMarkers.clear();
            return ReadJsonObjects(Reader, [&] {
                auto marker = std::make_unique<TVisualMarker>();
                marker->LoadFromJSON(Reader);
                marker->LocationID = ID;
                VisualMarkers.push_back(std::move(marker));
            });
        }
        if (Name == QLatin1String("npcs")) {
            NoteNotAList(Reader, QStringLiteral("\"NPCs\""), notAList);
            return ReadJsonObjects(Reader, [&] { ReadNPC(Reader, ApplyPlayState); });
        }
        if (Name == QLatin1String("adversaries")) {
            NoteNotAList(Reader, QStringLiteral("\"Adversaries\""), notAList);
            return ReadJsonObjects(Reader, [&] {
                auto monster = std::make_unique<TMonsterCharacter>();
                monster->LoadFromJSON(Reader);
                // BuildMonster runs a second time only for the Ghost substitute. Without FixErrors
                // a monster that failed to build is still added as long as it names a template;
                // one with an empty template title is dropped by the return below.
                if (!monster->BuildMonster() && FixErrors) {
                    monster->TemplateTitle = QStringLiteral("Ghost");
                    monster->BuildMonster();
                }
                if (monster->TemplateTitle.isEmpty())
                    return;
                monster->LocationID = ID;
                monster->CampaignID = CampaignID;
                AddCharacter(std::move(monster));
            });
        }
        return false;
    });
    if (notAList.isEmpty())
        return QString();
    return notAList + QStringLiteral(" in the place \"") + Title() + QStringLiteral("\"");
}

// An ordinary NPC goes straight into a party of its own. An entry flagged IsOriginalPartyMember is
// used only for its title and position: the members of the player's party with that title are
// moved here instead.
void TLocation::ReadNPC(TJsonTokenReader& Reader, bool ApplyPlayState) {
    auto character = std::make_unique<TBaseCharacter>(true);
    character->LoadFromJSON(Reader);
    if (!character->TemplateTitle.isEmpty())
        character->BuildOutCharacterByTemplateTitle(character->TemplateTitle);
    character->LocationID = ID;
    character->CampaignID = CampaignID;
    if (!character->IsOriginalPartyMember) {
        AddCharacter(std::move(character));
        return;
    }
    // The copy stands for a member of the player's party who was left here: the
    // member itself comes back to this place, and the copy is dropped.
    auto party = std::make_unique<TParty>();
    TParty* target = party.get();
    // Added before the play state is looked at, so without a player's party an empty party stays
    // in the list. PartyLedBy and ClearedOnItsOwn therefore test for empty parties before calling
    // front().
    Parties.push_back(std::move(party));
    TParty* myParty = ApplyPlayState ? GameContext()->MyParty() : nullptr;
    if (!myParty)
        return;
    TParty* droppedOff = GameContext()->MyDroppedOffParty();
    // Collected first, because Remove in the loop below changes the very list walked here. Several
    // members may share a title, and each of them is moved.
    std::vector<TBaseCharacter*> matches;
    for (TBaseCharacter* member : myParty->Characters())
        if (member->Title == character->Title)
            matches.push_back(member);
    for (TBaseCharacter* member : matches) {
        member->X = character->X;
        member->Y = character->Y;
        member->IsOriginalPartyMember = true;
        member->LocationID = ID;
        member->CampaignID = CampaignID;
        // Remove hands back the owner, or null when there is none to hand over. The branches below
        // cover both, so one party at most receives ownership and the other gets a reference.
        std::unique_ptr<TBaseCharacter> owned = myParty->Remove(member);
        // The dropped-off party lives for the whole run, the location only as long
        // as its adventure: the longer-lived one keeps the member.
        if (droppedOff && owned) {
            target->AddReference(member);
            droppedOff->Add(std::move(owned));
        } else {
            if (owned)
                target->Add(std::move(owned));
            else
                target->AddReference(member);
            if (droppedOff)
                droppedOff->AddReference(member);
        }
        const auto& left = myParty->Characters();
        GameContext()->ShowPartyMember(left.empty() ? nullptr : left.front());
    }
}

// --- lookups

TVisualMarker* TLocation::GetMarkerAt(int X, int Y) const {
    for (const auto& marker : VisualMarkers)
        if (marker->X == X && marker->Y == Y)
            return marker.get();
    return nullptr;
}

TBaseCharacter* TLocation::GetCharacterAtCoordinates(int X, int Y) const {
    for (const auto& party : Parties)
        for (TBaseCharacter* character : party->Characters())
            if (character->X == X && character->Y == Y)
                return character;
    return nullptr;
}

TParty* TLocation::PartyLedBy(const TBaseCharacter* Leader) const {
    for (const auto& party : Parties)
        if (!party->Characters().empty() && party->Characters().front() == Leader)
            return party.get();
    return nullptr;
}

// --- tile finders

namespace {
// The last column or row of a map Size wide or high; -1 when it has none (a width
// read from a file may be any int, and one below zero must not wrap round).
int LastIndex(int Size) { return Size > 0 ? Size - 1 : -1; }

// The first tile in map order whose code counts as one of Digits; (1, 1) when none.
void FirstTileCounting(const TMapCells& Cells, const char* Digits, int& X, int& Y) {
    for (int k = 0; k < Cells.Count(); ++k)
        if (Cells.CountsAs(k, Digits)) {
            X = Cells.Column(k);
            Y = Cells.Row(k);
            return;
        }
    X = 1;
    Y = 1;
}

// Shared by the outdoor and chest finders, which differ only in the tile codes they accept. It
// asks for a hidden wooded tile first, then for a tile in one of the four map corners, and at last
// for the first tile in map order that Digits allows.
void CornerLocation(const TLocation& Location, const char* Digits, int& X, int& Y) {
    Location.GetHiddenChestLocation(X, Y);
    // A 1 in either coordinate may be the hidden finder's fallback of (1, 1), so the search goes
    // on; a real find in column 1 or row 1 is treated alike.
    if (X != 1 && Y != 1)
        return;
    const int W = Location.MapWidth, H = Location.MapHeight;
    if (W < 4 || H < 4) {
        X = LastIndex(W);
        Y = LastIndex(H);
        return;
    }
    const std::shared_ptr<const TMapCells> cells = Location.Cells();
    const int qw = W / 4, qh = H / 4;
    const int count = cells->Count();
    for (int draw = 0; draw < 51 && count > 0; ++draw) {
        int k = Random(count);
        int col = cells->Column(k), row = cells->Row(k);
        // Column and row both have to lie in an outer quarter. On a 20 by 20 map qw and qh are 5,
        // so columns and rows 0 to 4 and 15 to 19 pass: (17, 3) does, (17, 10) does not.
        if (cells->CountsAs(k, Digits) && (col < qw || col >= W - qw) && (row < qh || row >= H - qh)) {
            X = col;
            Y = row;
            return;
        }
    }
    FirstTileCounting(*cells, Digits, X, Y);
}
} // namespace

// Draws at random within a square around a point three quarters along each side, and leaves (0, 0)
// when the map has no cells or 1000 rounds find no free tile.
void TLocation::GetTownLocation(int& X, int& Y) const {
    X = 0;
    Y = 0;
    const int W = MapWidth, H = MapHeight;
    const std::shared_ptr<const TMapCells> cells = Cells();
    const int count = cells->Count();
    if (count == 0)
        return;
    // For a 20 by 20 map the centre is (15, 15) and half is 19 / 2 = 9, so columns and rows 6 to
    // 19 qualify; the upper limit of 24 lies off the map.
    const int cx = W / 4 + W / 2, cy = H / 4 + H / 2;
    const int half = std::min(LastIndex(W), LastIndex(H)) / 2;
    for (int round = 0; round < 1000; ++round) {
        // Paths are preferred: up to three draws look for one.
        int k = 0;
        for (int draw = 0; draw < 3; ++draw) {
            k = Random(count);
            if (cells->CountsAs(k, "8"))
                break;
        }
        int col = cells->Column(k), row = cells->Row(k);
        if (!cells->CountsAs(k, "801"))
            continue;
        if (std::max(std::abs(col - cx), std::abs(row - cy)) > half)
            continue;
        if (GetCharacterAtCoordinates(col, row))
            continue;
        X = col;
        Y = row;
        return;
    }
}

// Looks for a tile starting with 1 that has at least five neighbours starting with 1 or 2. After
// 101 failed draws it settles for the first tile starting with 1, however open, and then for (1,
// 1).
void TLocation::GetHiddenChestLocation(int& X, int& Y) const {
    const int W = MapWidth, H = MapHeight;
    if (W < 4 || H < 4) {
        X = LastIndex(W);
        Y = LastIndex(H);
        return;
    }
    const std::shared_ptr<const TMapCells> cells = Cells();
    const int count = cells->Count();
    for (int draw = 0; draw < 101 && count > 0; ++draw) {
        int k = Random(count);
        if (!cells->CountsAs(k, "1"))
            continue;
        int col = cells->Column(k), row = cells->Row(k), wooded = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int nx = col + dx, ny = row + dy;
                if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= W || ny >= H)
                    continue;
                // In 64 bits: a wild width must not wrap the index round to a negative.
                const qint64 n = static_cast<qint64>(ny) * W + nx;
                // Text shorter than the map size leaves cells at the end without an item; they
                // count as not wooded. For width 10, the neighbour up and right of (3, 2) is 1 *
                // 10 + 4 = 14.
                if (n < count && cells->CountsAs(n, "12"))
                    ++wooded;
            }
        // A tile inside the map has eight neighbours, one on an edge five and one in a corner
        // three, so an edge tile needs all of them wooded and a corner tile never passes.
        if (wooded >= 5) {
            X = col;
            Y = row;
            return;
        }
    }
    FirstTileCounting(*cells, "1", X, Y);
}

void TLocation::GetOutDoorLocation(int& X, int& Y) const { CornerLocation(*this, "01", X, Y); }

void TLocation::GetChestLocation(int& X, int& Y) const { CornerLocation(*this, "801", X, Y); }

// --- moving and adding

namespace {
TLocation* OpenAdventureLocation(int LocationID) {
    TAdventure* adventure = GameContext()->ActiveAdventure();
    return adventure ? adventure->GetLocationByID(LocationID) : nullptr;
}
} // namespace

bool TLocation::MoveCharacter(TBaseCharacter* ACharacter, int X, int Y) {
    if (!ACharacter)
        return false;
    std::unique_ptr<TBaseCharacter> owned;
    // The old party is looked for even when the character claims this location,
    // so a character never stands in two parties of one place.
    if (TLocation* source = OpenAdventureLocation(ACharacter->LocationID)) {
        if (TParty* led = source->PartyLedBy(ACharacter)) {
            // Taken out before the party is erased, or an owned character would be destroyed with
            // it. From here on led is compared as an address only, and it dangles once the erase
            // is done.
            owned = led->Remove(ACharacter);
            std::erase_if(source->Parties, [led](const auto& Party) { return Party.get() == led; });
        }
    }
    ACharacter->LocationID = ID;
    ACharacter->X = X;
    ACharacter->Y = Y;
    auto party = std::make_unique<TParty>();
    if (TAdventure* adventure = GameContext()->ActiveAdventure())
        party->CampaignID = adventure->ID;
    if (owned)
        party->Add(std::move(owned));
    else
        party->AddReference(ACharacter);
    Parties.push_back(std::move(party));
    return true;
}

bool TLocation::MoveChest(TContainerOfInventory* AChest, int X, int Y) {
    if (!AChest)
        return false;
    auto holds = [AChest](const auto& Entry) { return Entry.get() == AChest; };
    std::unique_ptr<TContainerOfInventory> owned;
    // A chest already here only gets its new tile and keeps its place in the list. Otherwise its
    // present holder is found by the chest's LocationID, so this has to be read before it is
    // overwritten below.
    if (std::none_of(Chests.begin(), Chests.end(), holds)) {
        TLocation* source = OpenAdventureLocation(AChest->LocationID);
        if (!source)
            return false;
        auto found = std::find_if(source->Chests.begin(), source->Chests.end(), holds);
        if (found == source->Chests.end())
            return false;
        owned = std::move(*found);
        source->Chests.erase(found);
    }
    AChest->LocationID = ID;
    AChest->X = X;
    AChest->Y = Y;
    if (owned)
        Chests.push_back(std::move(owned));
    return true;
}

// The tile is searched on this location's map but the chest joins the adventure's wilderness, so
// the two are expected to be the same place. Without an adventure or a wilderness the chest is
// freed when the function returns.
void TLocation::AddChest(std::unique_ptr<TContainerOfInventory> AChest, TBaseLocation* Adventure) {
    if (!AChest)
        return;
    GetChestLocation(AChest->X, AChest->Y);
    auto* adventure = dynamic_cast<TAdventure*>(Adventure);
    TLocation* wilderness = adventure ? adventure->GetWildernessMap() : nullptr;
    if (wilderness)
        wilderness->Chests.push_back(std::move(AChest));
}

void TLocation::AddParty(TParty* AParty, TBaseLocation* Adventure) {
    if (!AParty)
        return;
    auto* adventure = dynamic_cast<TAdventure*>(Adventure);
    // A copy of the list, because Remove takes members out of the party while the loop runs.
    // AParty itself is not deleted here.
    const std::vector<TBaseCharacter*> members = AParty->Characters();
    for (TBaseCharacter* character : members) {
        character->BuildOutCharacter(nullptr);
        if (adventure)
            adventure->HideCharacter(character);
        character->LocationID = ID;
        std::unique_ptr<TBaseCharacter> owned = AParty->Remove(character);
        auto party = std::make_unique<TParty>();
        if (owned)
            party->Add(std::move(owned));
        else
            party->AddReference(character);
        Parties.push_back(std::move(party));
    }
}

void TLocation::ReLocateTheBull() {
    if (LocationType != ltTown)
        return;
    int x = 0, y = 0;
    GetOutDoorLocation(x, y);
    // The catalogue's template is called Bull, and the finished animal is renamed Cow. When the
    // catalogue lacks the template, nothing is added.
    const TBaseCharacter* bull = Catalogue()->GetCharacterTemplateByTitle(QStringLiteral("Bull"));
    if (!bull)
        return;
    auto cow = std::make_unique<TBaseCharacter>(true);
    cow->BuildOutCharacter(bull);
    cow->Title = QStringLiteral("Cow");
    cow->X = x;
    cow->Y = y;
    if (TAdventure* adventure = GameContext()->ActiveAdventure())
        cow->ID = adventure->GetNextID();
    AddCharacter(std::move(cow));
}

namespace {
// Only the first member of a party is judged: a living monster there keeps the place uncleared,
// while a party led by someone else is passed over, as are empty parties.
bool ClearedOnItsOwn(const TLocation& Location) {
    for (const auto& party : Location.Parties) {
        if (party->Characters().empty())
            continue;
        const auto* monster = dynamic_cast<const TMonsterCharacter*>(party->Characters().front());
        if (monster && IsAlive(monster->HitPoints))
            return false;
    }
    return true;
}

// Judged: true/false once known; a floor still being judged is absent from the
// map but present in Visiting, and counts as cleared so linked floors end the walk.
bool StackCleared(const TLocation& Location, TAdventure* Adventure, std::map<int, bool>& Judged,
                  std::vector<const TLocation*>& Visiting) {
    if (auto known = Judged.find(Location.ID); known != Judged.end())
        return known->second;
    if (std::find(Visiting.begin(), Visiting.end(), &Location) != Visiting.end())
        return true;
    // Pushed before the links are followed, so that the way back is recognised. With floor 5
    // leading down to 6 and 6 up to 5, judging 5 visits 6, finds 5 in Visiting, counts it as
    // cleared and ends there; 5's own monsters have been checked already.
    Visiting.push_back(&Location);
    bool cleared = ClearedOnItsOwn(Location);
    for (int linked : {Location.DownStairsID, Location.UpStairsID}) {
        // Once one floor is uncleared the other link is not followed. A link of -1 means no
        // ladder, and one to a place that is not a dungeon has no say.
        if (!cleared || linked < 0 || !Adventure)
            continue;
        const TLocation* floor = Adventure->GetLocationByID(linked);
        if (floor && floor->IsDungeon())
            cleared = StackCleared(*floor, Adventure, Judged, Visiting);
    }
    Visiting.pop_back();
    // A result reached through a floor still in Visiting holds only for this walk, which is why
    // DungeonCleared starts each call with an empty map.
    Judged[Location.ID] = cleared;
    return cleared;
}
} // namespace

// A place that is not a dungeon counts as cleared. Without an open adventure only this floor
// itself is judged, since the links cannot be resolved.
bool TLocation::DungeonCleared() const {
    if (!IsDungeon())
        return true;
    std::map<int, bool> judged;
    std::vector<const TLocation*> visiting;
    return StackCleared(*this, GameContext()->ActiveAdventure(), judged, visiting);
}
