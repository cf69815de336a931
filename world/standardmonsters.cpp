/*
 * Fills a caller's list with the built-in monster templates, one TMonster for each row of a
 * constant table inside the function. A row is plain data: names, party make-up, habitat, ability
 * ranges, attacks and a span of picture numbers. The builder empties the list, walks the table
 * from top to bottom, copies the columns into a new object and then fetches that span of pictures
 * through the catalogue. The catalogue therefore has to be available before the list is built.
 * Finished objects belong to the list, in table order.
 */
#include "world/cataloguelookup.h"
#include "world/monster.h"

#include <initializer_list>

using namespace Qt::Literals::StringLiterals;

namespace {
// The table rows fill this struct by position, so the order of the members is the order of the
// columns. Moving a member, or putting a new one in the middle, means changing each row to match.
// Swapped neighbours of the same type give no compile error, and values left off the end of a row
// silently become zero or a null string.
struct MonsterRow {
    QString Title, Category, SubCategory, PartyType, PartySubType;
    // PartyMin may be 0, as for Cyclops with 0 to 3, so a size drawn from this pair can come out
    // as none. MinLevel runs from 0 to 4, and the rows stand in rising order of it, from Insects
    // at 0 to Devil at 4.
    int PartyMin, PartyMax, MinLevel;
    TMosterRarity Rarity;
    // Four bare booleans are easy to misread. Insects has false, false, true, false: not an
    // adversary, does not talk, found in the wilderness, not found in dungeons. Each row sets at
    // least one of the last two.
    bool Adversary, Talks, InWilderness, InDungeons;
    // A particular terrain such as wpSwamp or wpForest appears only in rows with InWilderness
    // true. The reverse does not hold: Bandit is a wilderness monster with wpNone, so wpNone alone
    // does not mark a dungeon monster.
    TMosterWildernessPreference Terrain;
    TMosterPursuitType Pursuit;
    bool Ambushes, Poisonous;
    // Both ends are included, so 102 to 103 gives Wind Elemental two pictures where the other rows
    // have three. No two rows overlap; a new row needs a span of its own unless it is meant to
    // share pictures.
    int FirstPicture, LastPicture; // indexes into the monster picture list
    // After AC the numbers come in pairs, lower bound first. Giant Snake's 8, 4, 8, 8, 14, 8, 12,
    // 3, 5, 0, 0 reads as AC 8, HP 4 to 8, Str 8 to 14, Dex 8 to 12, Int 3 to 5 and gold 0 to 0.
    // The builder copies the bounds as they stand, without checking or swapping them, so a new row
    // must keep the lower one first.
    int AC, HPMin, HPMax, StrMin, StrMax, DexMin, DexMax, IntMin, IntMax, GoldMin, GoldMax;
    QString MeleeAttack;
    int MeleeMin, MeleeMax;
    QString RangeAttack;
    // In each row these three are either all zero, as for Insects, or all above zero, as for Green
    // Dragon with 10, 16 and 4. Giving a monster a ranged attack means filling in all of them
    // along with the name.
    int RangeMin, RangeMax, RangeCount;
    QString Description;
};
} // namespace

// Replaces whatever AList held, so a second call gives one set of monsters, not two. The old
// objects are destroyed, and pointers to them taken earlier are invalid afterwards. The table is
// rebuilt on each call, but its texts are _s literals with their characters in static storage, so
// neither building it nor assigning its strings to the monsters duplicates the text.
void TMonster::BuildStandardMonsters(std::vector<std::unique_ptr<TMonster>>& AList) {
    // clang-format off
    const MonsterRow rows[] = {
        {u"Insects"_s, u"Animal"_s, u""_s, u""_s, u""_s, 3, 7, 0, mrCommon,
         false, false, true, false, wpSwamp, ptPursues, false, false, 104, 106,
         3, 2, 3, 1, 3, 3, 5, 1, 2, 0, 0,
         u"Bite"_s, 1, 3, u""_s, 0, 0, 0,
         u"Pesky swarms. Their bite sting but do little harm."_s},
        {u"Giant Snake"_s, u"Animal"_s, u""_s, u""_s, u""_s, 1, 3, 0, mrCommon,
         false, false, true, true, wpSwamp, ptLair, true, true, 107, 109,
         8, 4, 8, 8, 14, 8, 12, 3, 5, 0, 0,
         u"Bite"_s, 1, 3, u""_s, 0, 0, 0,
         u"Giant Vipers with a poisonous bite."_s},
        {u"Giant Spinder"_s, u"Animal"_s, u""_s, u""_s, u""_s, 1, 5, 0, mrCommon,
         false, true, false, true, wpNone, ptPursues, false, true, 83, 85,
         8, 7, 11, 7, 12, 8, 14, 1, 8, 2, 8,
         u"Bite"_s, 1, 6, u""_s, 0, 0, 0,
         u"Stalking the dark corners of dungeons, a giant spiders venomous fangs and silk-lined lairs trapping the unwary in a slow, silken death. Its many eyes glint with cold, patient hunger"_s},
        {u"Giant Rat"_s, u"Animal"_s, u""_s, u""_s, u""_s, 3, 7, 0, mrCommon,
         false, false, false, true, wpNone, ptPursues, false, false, 91, 93,
         7, 3, 5, 5, 12, 4, 12, 1, 6, 0, 0,
         u"Bite"_s, 1, 6, u""_s, 0, 0, 0,
         u"Giant rats prowl the filth-ridden depths, scavenging anything flesh or bone with relentless hunger. Their bite festers long after the wound is made."_s},
        {u"Giant Bat"_s, u"Animal"_s, u""_s, u""_s, u""_s, 3, 12, 0, mrCommon,
         false, true, false, true, wpNone, ptPursues, false, false, 96, 98,
         7, 3, 5, 5, 8, 6, 12, 1, 6, 0, 0,
         u"Bite"_s, 1, 6, u""_s, 0, 0, 0,
         u"Leathery wings and razor fangs lurks in the dark, swooping silently from the shadows to snatch prey with chilling precision"_s},
        {u"Green Slime"_s, u"Slime"_s, u""_s, u""_s, u""_s, 3, 7, 0, mrCommon,
         false, false, false, true, wpNone, ptPursues, false, false, 87, 89,
         7, 7, 12, 9, 13, 4, 6, 1, 6, 2, 8,
         u"Acid"_s, 1, 6, u""_s, 0, 0, 0,
         u"A mindless, oozing slime that dissolves anything it touches, this creature seeps through cracks and crevices, digesting armor, bone, and flesh alike."_s},
        {u"Goblin Gremlin"_s, u"Goblinoid"_s, u"Minion"_s, u""_s, u""_s, 6, 12, 0, mrCommon,
         false, true, true, true, wpNone, ptPursues, false, false, 111, 113,
         10, 3, 5, 5, 8, 6, 12, 3, 8, 2, 11,
         u"Shiv"_s, 1, 4, u""_s, 0, 0, 0,
         u"Wiry, sharp-toothed nuisance barely considered a threat, the Goblin Gremlin is the runt of goblin society—too weak for war parties and too cowardly for real trouble."_s},
        {u"Goblin Warrior"_s, u"Goblinoid"_s, u"Minion"_s, u"Goblinoid"_s, u"Minion"_s, 3, 5, 0, mrCommon,
         false, true, true, true, wpNone, ptPursues, false, false, 3, 5,
         13, 6, 11, 7, 12, 8, 13, 5, 11, 2, 11,
         u"Short Sword"_s, 3, 8, u""_s, 0, 0, 0,
         u"A goblin is a creature typically depicted as a brutish, warlike humanoid with a fierce and intimidating appearance. Goblins are usually smaller than humans and skin that ranges from earthy greens and browns to grayish tones, symbolizing their connection to rugged wilderness environments. Gobline have elf like ears and a deep-set, piercing eyes that can glow with malice or hunger."_s},
        {u"Bandit"_s, u"Humanoid"_s, u"Minion"_s, u""_s, u""_s, 2, 4, 0, mrCommon,
         true, true, true, true, wpNone, ptPursues, false, false, 35, 37,
         11, 7, 11, 8, 13, 8, 13, 5, 11, 2, 11,
         u"Short Sword"_s, 2, 6, u""_s, 0, 0, 0,
         u"Bandits are evil humans with stealth and cunning.  Masters of agility and deception. They thrive in the shadows, using their skills to strike from unexpected angles or gather secrets unnoticed. Armed with finesse weapons like daggers or short swords, rogues rely on precision and speed rather than brute strength. "_s},
        {u"Skeleton Warrior"_s, u"Undead"_s, u"Minion"_s, u""_s, u""_s, 5, 10, 0, mrCommon,
         false, false, false, true, wpNone, ptPursues, false, false, 9, 11,
         11, 5, 8, 2, 10, 1, 8, 1, 6, 0, 10,
         u"Short Sword"_s, 1, 6, u""_s, 0, 0, 0,
         u"Skeletons are undead creature reanimated through dark magic, typically found as a minion of necromancers or as a guardian in ancient, cursed ruins. Stripped of flesh, it stands as a bare, rattling frame of bones, often clinging to remnants of its former armor or tattered clothes."_s},
        {u"Goblin Spellbinder"_s, u"Goblinoid"_s, u"Leader"_s, u"Goblinoid"_s, u"Minion"_s, 5, 10, 1, mrCommon,
         true, true, true, true, wpNone, ptPursues, false, false, 51, 53,
         11, 11, 14, 11, 14, 11, 14, 12, 14, 10, 20,
         u"War Hammer"_s, 2, 10, u"Magic Missile"_s, 2, 10, 3,
         u"Brimming with mischievous malice, the Goblin Spellbinder is a rare breed among its kind—one who wields arcane power instead of crude steel.  Draped in scavenged robes stitched with bone charms and scrap metal talismans, this goblin channels chaotic magic through wild gestures and shrill incantations."_s},
        {u"Mercenaries"_s, u"Humanoid"_s, u""_s, u"Humanoid"_s, u"Minion"_s, 3, 5, 1, mrCommon,
         true, true, true, true, wpNone, ptPursues, false, false, 47, 49,
         14, 11, 14, 11, 15, 11, 15, 11, 13, 10, 20,
         u"Long Sword"_s, 2, 10, u""_s, 0, 0, 0,
         u"Hardened warriors for hire, these battle-hardened soldiers are loyal only to gold and the thrill of combat. Known for their ruthless efficiency, they will fight for any cause, leaving devastation in their wake."_s},
        {u"Mage"_s, u"Humanoid"_s, u"Minion"_s, u"Humanoid"_s, u"Minion"_s, 2, 5, 1, mrCommon,
         true, true, true, true, wpNone, ptPursues, false, false, 114, 116,
         7, 10, 14, 10, 13, 11, 15, 12, 14, 15, 30,
         u"Battle Staff"_s, 2, 8, u"Magic Missile"_s, 2, 10, 4,
         u"Mages are spellcasters who draw upon both divine blessings and arcane power. Through study, devotion, and dangerous bargains, they command magic and miracles alike — healing allies with a whispered prayer one moment, and unleashing devastating elemental sorcery the next. Because their power comes from both gods and darker entities, Mages walk a fine line between salvation and damnation."_s},
        {u"Xithulid"_s, u"Monster"_s, u"Minion"_s, u""_s, u""_s, 3, 5, 1, mrCommon,
         false, false, false, true, wpNone, ptPursues, false, true, 43, 45,
         7, 5, 8, 1, 8, 1, 8, 2, 8, 5, 10,
         u"Poision Bite Attack"_s, 1, 6, u""_s, 0, 0, 0,
         u"Dungeon dwellers with a taste for flesh.  A Xithulid has crab like armor with thick limbs and pincer mouth that deliver a poisonous bite."_s},
        {u"Wisp"_s, u"Undead"_s, u"Leader"_s, u""_s, u""_s, 2, 6, 1, mrCommon,
         false, false, true, false, wpForest, ptLair, false, false, 59, 61,
         7, 7, 12, 7, 11, 12, 17, 9, 15, 1, 5,
         u"Lightning Touch"_s, 1, 8, u"Lightning Shock"_s, 1, 6, 1,
         u"A flickering, ghostly light that lures travelers off safe paths and into deadly traps, feeding on confusion and fear"_s},
        {u"Ghost"_s, u"Undead"_s, u"Minion"_s, u"Undead"_s, u"Minion"_s, 0, 6, 1, mrCommon,
         false, true, true, true, wpNone, ptPursues, false, false, 63, 65,
         10, 8, 12, 8, 12, 8, 12, 8, 12, 5, 10,
         u"Ghostly touch"_s, 3, 7, u""_s, 0, 0, 0,
         u"A undead haunting spirit."_s},
        {u"Wind Elemental"_s, u"Elemental"_s, u"Minion"_s, u""_s, u""_s, 3, 5, 1, mrCommon,
         false, false, false, true, wpNone, ptPursues, false, false, 102, 103,
         8, 11, 13, 12, 15, 12, 15, 2, 8, 3, 5,
         u"Wind burst"_s, 1, 6, u"Wind blast"_s, 1, 8, 3,
         u"Wind elementals are chaotic forces of wind."_s},
        {u"Warlock"_s, u"Humanoid"_s, u"Leader"_s, u"Humanoid"_s, u"Minion"_s, 2, 5, 2, mrCommon,
         true, true, true, true, wpNone, ptPursues, false, false, 19, 21,
         7, 13, 16, 11, 13, 12, 14, 16, 18, 20, 50,
         u"Battle Staff"_s, 2, 8, u"Fire Ball"_s, 10, 16, 2,
         u"These wizards are masters of dark and forbidden magic, often driven by a hunger for power and a willingness to do whatever it takes to achieve their twisted goals."_s},
        {u"Reaper"_s, u"Plant"_s, u"Leader"_s, u"Plant"_s, u"Minion"_s, 0, 3, 2, mrCommon,
         false, false, true, true, wpForest, ptStaysInPlace, true, false, 55, 57,
         13, 14, 17, 14, 17, 5, 11, 7, 15, 5, 15,
         u"Bite Attack"_s, 1, 6, u"Lightning Shock"_s, 8, 14, 3,
         u"A hostile magical tree that defends its territory with lightning shocks."_s},
        {u"Phantom"_s, u"Undead"_s, u"Leader"_s, u"Undead"_s, u"Minion"_s, 0, 5, 2, mrCommon,
         false, true, false, true, wpNone, ptPursues, false, false, 67, 69,
         18, 14, 17, 12, 15, 12, 15, 12, 15, 10, 20,
         u"Broad Sword"_s, 2, 12, u""_s, 0, 0, 0,
         u"A undead knght warrior"_s},
        {u"Green Dragon"_s, u"Monster"_s, u"Leader"_s, u"Humanoid"_s, u"Minion"_s, 3, 8, 3, mrLegendary,
         true, true, true, true, wpForest, ptLair, false, false, 0, 2,
         18, 14, 19, 16, 20, 16, 19, 14, 17, 20, 100,
         u"Bite Attack"_s, 2, 8, u"Breath Weapon"_s, 10, 16, 4,
         u"Known for their cunning, manipulative natures, and affinity with wooded areas. They are typically covered in shimmering scales of deep emerald or jade green, giving them excellent camouflage in forested environments. These dragons have a sleek, sinuous form with large, leaf-like wings that blend seamlessly with their surroundings."_s},
        {u"Cyclops"_s, u"Giant"_s, u"Leader"_s, u"Giant"_s, u"Minion"_s, 0, 3, 3, mrRare,
         false, true, true, false, wpForest, ptLair, false, false, 71, 73,
         11, 16, 18, 16, 18, 11, 13, 6, 11, 5, 20,
         u"Club"_s, 2, 10, u"Boulder"_s, 2, 10, 2,
         u"One Eyed Giants with visions of the future."_s},
        {u"Ettin"_s, u"Giant"_s, u"Leader"_s, u"Giant"_s, u"Minion"_s, 0, 3, 3, mrRare,
         false, true, true, false, wpForest, ptLair, false, false, 99, 101,
         11, 16, 18, 16, 18, 11, 13, 6, 11, 5, 20,
         u"Club"_s, 2, 10, u"Boulder"_s, 2, 10, 4,
         u"two-headed brute, each head bickering as it crushes foes with brutal clubs and mindless fury."_s},
        {u"Lich"_s, u"Undead"_s, u"Leader"_s, u"Undead"_s, u"Minion"_s, 3, 8, 3, mrRare,
         true, true, false, true, wpNone, ptPursues, false, false, 24, 26,
         11, 14, 20, 11, 13, 14, 17, 17, 20, 20, 50,
         u"Fire Staff"_s, 4, 10, u"Fire Ball"_s, 10, 16, 4,
         u"A powerful undead warlock who achieved immortality by binding their soul to a phylactery, ensuring they can return even if their body is destroyed. Once a mortal wizard, a lich abandoned their humanity through dark rituals to unlock arcane secrets and control death itself."_s},
        {u"Demon"_s, u"Undead"_s, u"Leader"_s, u"Humanoid"_s, u"Leader"_s, 3, 8, 4, mrRare,
         true, true, false, true, wpNone, ptPursues, false, false, 75, 77,
         18, 16, 18, 16, 18, 16, 18, 16, 18, 20, 50,
         u"Broad Sword"_s, 2, 12, u"Lightnig Bolt"_s, 8, 14, 4,
         u"Chaotic demon from the underworld."_s},
        {u"Devil"_s, u"Undead"_s, u"Leader"_s, u"Humanoid"_s, u"Leader"_s, 3, 8, 4, mrLegendary,
         true, true, false, true, wpNone, ptPursues, false, false, 79, 81,
         19, 20, 25, 20, 25, 20, 25, 20, 25, 100, 500,
         u"Broad Sword"_s, 2, 12, u"Fire Ball"_s, 10, 16, 4,
         u"Chaotic devil from the underworld."_s},
    };
    // clang-format on
    AList.clear();
    // Fetched once before the loop and only borrowed; nothing here deletes it. The pointer is
    // dereferenced for each picture number, so the catalogue must exist by the time this function
    // is called.
    const TCatalogueLookup* pictures = Catalogue();
    // Table order becomes list order: Insects is element 0, Giant Snake element 1. A row inserted
    // in the middle shifts the later ones, which matters to code that remembers a monster by its
    // index.
    for (const MonsterRow& row : rows) {
        // Fields without a column keep what the TMonster constructor gave them. A new property
        // needs a member in MonsterRow, a value in each row and an assignment in this block.
        auto monster = std::make_unique<TMonster>();
        monster->Title = row.Title;
        monster->Description = row.Description;
        // Some columns have another name in TMonster, so search for both when tracing a value:
        // Category becomes MonsterType here, and further down Talks becomes
        // WillEngageInCoversation, Terrain becomes WildernessPreferance and Pursuit becomes
        // PurSuitMode.
        monster->MonsterType = row.Category;
        monster->MonsterSubType = row.SubCategory;
        monster->PartyType = row.PartyType;
        monster->PartySubType = row.PartySubType;
        monster->PartyMin = row.PartyMin;
        monster->PartyMax = row.PartyMax;
        monster->MinLevel = row.MinLevel;
        monster->Rarity = row.Rarity;
        monster->IsAdvesary = row.Adversary;
        monster->WillEngageInCoversation = row.Talks;
        monster->InWilderness = row.InWilderness;
        monster->InDungeons = row.InDungeons;
        monster->WildernessPreferance = row.Terrain;
        monster->PurSuitMode = row.Pursuit;
        monster->Ambushes = row.Ambushes;
        monster->Poisonous = row.Poisonous;
        monster->AC = row.AC;
        monster->HPMin = row.HPMin;
        monster->HPMax = row.HPMax;
        monster->StrMin = row.StrMin;
        monster->StrMax = row.StrMax;
        monster->DexMin = row.DexMin;
        monster->DexMax = row.DexMax;
        monster->IntMin = row.IntMin;
        monster->IntMax = row.IntMax;
        monster->GoldMin = row.GoldMin;
        monster->GoldMax = row.GoldMax;
        monster->MeleeAttack = row.MeleeAttack;
        monster->MeleeMinDamage = row.MeleeMin;
        monster->MeleeMaxDamage = row.MeleeMax;
        monster->RangeAttack = row.RangeAttack;
        monster->RangeMinDamage = row.RangeMin;
        monster->RangeMaxDamage = row.RangeMax;
        monster->RangeCount = row.RangeCount;
        // For Giant Snake this asks for pictures 107, 108 and 109 and keeps them in that order. If
        // the last number were smaller than the first, the body would not run and no frames would
        // be added.
        for (int index = row.FirstPicture; index <= row.LastPicture; ++index) {
            QImage picture = pictures->MonsterImage(index);
            // Null images are skipped, so Frames may be shorter than the span and later pictures
            // move up: if 108 were null for Giant Snake, 109 would follow 107 directly. A monster
            // whose pictures are all null is still added to the list, so readers should go by the
            // size of Frames. The copy gives separate pixel data at once, where plain QImage
            // assignment would share it until one side is changed.
            if (!picture.isNull())
                monster->Frames.append(picture.copy()); // the template's own picture
        }
        // Ownership passes to the list and the local pointer is null afterwards, so further set-up
        // of the monster has to come before this line.
        AList.push_back(std::move(monster));
    }
}
