// The built-in NPC templates with which a new database is seeded.
#include "world/basecharacter.h"

#include "world/cataloguelookup.h"

namespace {

// Makes a template with its title and two pictures, appends it and returns it for the caller to
// fill in. The reference is to the character itself, which the list holds by pointer, so it stays
// valid when the list grows. It ends only when that entry is removed or the list is cleared.
TBaseCharacter& Add(std::vector<std::unique_ptr<TBaseCharacter>>& AList, const char* Title, int FirstPicture) {
    auto character = std::make_unique<TBaseCharacter>(true);
    character->Title = QString::fromUtf8(Title);
    // Each template gets its own copies of two consecutive citizen pictures.
    character->Frames.clear();
    // For the Thief, 25 gives pictures 25 and 26. The catalogue has to be available before this
    // runs, with pictures for the numbers used below, up to 37 for the Cleric.
    for (int index : {FirstPicture, FirstPicture + 1})
        character->Frames.append(Catalogue()->CitizenImage(index).copy());
    AList.push_back(std::move(character));
    return *AList.back();
}

} // namespace

// clang-format off
void TBaseCharacter::BuildStandardCharacters(std::vector<std::unique_ptr<TBaseCharacter>>& AList) {
    // Whatever the list held is destroyed here, so pointers to earlier templates must not be kept
    // across the call. The twenty blocks below then append in order, and the number beside each
    // opening brace is its place in the list, counted from 1.
    AList.clear();
    { // 1
        // Each block follows this pattern: Add puts the template into the list, then the block
        // fills it in through c. A field that a block does not set keeps what the constructor and
        // Add gave it.
        auto& c = Add(AList, "Tavern Owner", 1);
        // Six templates have a store type other than stNone: this one, the Provisioner, the Thief,
        // the Smith, the Healer and the Wizard.
        c.StoreType = stTavern;
        // A plain text that does not depend on StoreType: the Bard, Ranger, Fighter and Fool are
        // also given "Tavern" while their store type is stNone.
        c.LocationType = "Tavern";
        c.ArmourClass = 7;
        // The bounds are stored as they stand; nothing is rolled in this method. Every minimum
        // below is no greater than its maximum, a rule to keep when changing the numbers.
        c.HPMin = 5; c.HPMax = 9;
        c.StrMin = 6; c.StrMax = 11;
        c.DexMin = 6; c.DexMax = 11;
        c.IntMin = 6; c.IntMax = 11;
        c.GoldMin = 2; c.GoldMax = 8;
        // The attack is given by name together with its own damage bounds, here 1 to 2. The name
        // alone sets no damage in this method, so a change of weapon means looking at all three
        // fields.
        c.MeleeAttack = "Fist";
        c.MeleeMinDamage = 1; c.MeleeMaxDamage = 2;
        c.CanBePartyMember = false;
        c.PrimarySkill = sklNone; c.SecondarySkill = sklNone;
        c.Description = QString::fromUtf8("The Tavern Owner is a welcoming figure, known for running a bustling establishment where locals and travelers alike gather to share stories and drink. While their outward demeanor may vary, they all have a keen eye for trouble and are always willing to lend an ear to those in need of information or shelter. Their tavern serves as a crossroads for rumors, deals, and potential quests.");
    }
    { // 2
        // Takes the same first picture and the same numbers as the Tavern Owner; only title, store
        // type, location type and description differ. The pictures are separate copies, so
        // changing one template's picture leaves the other's alone.
        auto& c = Add(AList, "Provisioner", 1);
        c.StoreType = stProvisions;
        c.LocationType = "Provisions";
        c.ArmourClass = 7;
        c.HPMin = 5; c.HPMax = 9;
        c.StrMin = 6; c.StrMax = 11;
        c.DexMin = 6; c.DexMax = 11;
        c.IntMin = 6; c.IntMax = 11;
        c.GoldMin = 2; c.GoldMax = 8;
        c.MeleeAttack = "Fist";
        c.MeleeMinDamage = 1; c.MeleeMaxDamage = 2;
        c.CanBePartyMember = false;
        c.PrimarySkill = sklNone; c.SecondarySkill = sklNone;
        c.Description = QString::fromUtf8("The Provisioner sells food staples, dried goods, torches and other general items for use in the wilderness between towns.");
    }
    { // 3
        // The third template on pictures 1 and 2. Its numbers differ from the two before it only
        // by a GoldMax of 4 instead of 8, and it sets no location type.
        auto& c = Add(AList, "Peasant", 1);
        c.StoreType = stNone;
        c.ArmourClass = 7;
        c.HPMin = 5; c.HPMax = 9;
        c.StrMin = 6; c.StrMax = 11;
        c.DexMin = 6; c.DexMax = 11;
        c.IntMin = 6; c.IntMax = 11;
        c.GoldMin = 2; c.GoldMax = 4;
        c.MeleeAttack = "Fist";
        c.MeleeMinDamage = 1; c.MeleeMaxDamage = 2;
        c.CanBePartyMember = false;
        c.PrimarySkill = sklNone; c.SecondarySkill = sklNone;
        c.Description = QString::fromUtf8("Peasants form the backbone of every village. They till the fields, gather firewood, tend livestock, and perform the countless small tasks that keep a village alive.");
    }
    { // 4
        // The first template that may join a party, and one of two that may join and also have a
        // store; the Wizard is the other.
        auto& c = Add(AList, "Thief", 25);
        c.StoreType = stTinkerer;
        c.LocationType = "Tinkerer";
        c.ArmourClass = 7;
        c.HPMin = 9; c.HPMax = 11;
        c.StrMin = 9; c.StrMax = 11;
        c.DexMin = 10; c.DexMax = 12;
        c.IntMin = 11; c.IntMax = 13;
        c.GoldMin = 2; c.GoldMax = 8;
        c.MeleeAttack = "Short Sword";
        // Short Sword has no fixed damage in these templates: it is 2 to 6 here, 1 to 6 for the
        // Bard and 6 to 12 for the Ranger.
        c.MeleeMinDamage = 2; c.MeleeMaxDamage = 6;
        c.CanBePartyMember = true;
        c.PrimarySkill = sklTinkering; c.SecondarySkill = sklDefense;
        c.Description = QString::fromUtf8("A shadowy guild that trades in torches, lockpicks, forged keys, and explosive powders—tools for those who prefer to enter uninvited and leave unseen.");
    }
    { // 5
        auto& c = Add(AList, "Smith", 13);
        // The store type and the location type need not share a name: stArmory goes with "Forge"
        // here, while stProvisions goes with "Provisions".
        c.StoreType = stArmory;
        c.LocationType = "Forge";
        c.ArmourClass = 7;
        c.HPMin = 7; c.HPMax = 9;
        c.StrMin = 12; c.StrMax = 15;
        c.DexMin = 8; c.DexMax = 13;
        c.IntMin = 6; c.IntMax = 11;
        c.GoldMin = 2; c.GoldMax = 8;
        c.MeleeAttack = "Hammer";
        c.MeleeMinDamage = 2; c.MeleeMaxDamage = 6;
        c.CanBePartyMember = false;
        c.PrimarySkill = sklNone; c.SecondarySkill = sklNone;
        c.Description = QString::fromUtf8("The Smith is a skilled artisan, known for forging high-quality armor and weapons that are both durable and well-balanced. With a no-nonsense attitude, they take great pride in their work and are always willing to strike a fair deal with those who seek their craftsmanship. Their forge is a hub for warriors, adventurers, and mercenaries in need of new gear or repairs.");
    }
    { // 6
        auto& c = Add(AList, "Healer", 15);
        c.StoreType = stHealer;
        c.LocationType = "Healer";
        c.ArmourClass = 7;
        c.HPMin = 6; c.HPMax = 9;
        c.StrMin = 6; c.StrMax = 11;
        c.DexMin = 6; c.DexMax = 11;
        // IntMin 11 equals the default MinIntelligence of a TSpellItem, so even the lowest value
        // within these bounds reaches it. The Thief, Wizard, Mage, Ranger, Cleric and Druid have
        // the same 11 to 13.
        c.IntMin = 11; c.IntMax = 13;
        c.GoldMin = 2; c.GoldMax = 8;
        c.MeleeAttack = "Staff";
        c.MeleeMinDamage = 2; c.MeleeMaxDamage = 4;
        c.CanBePartyMember = false;
        // Has skills although it cannot join a party, so a skill other than sklNone does not imply
        // CanBePartyMember. The Bard and the Guard are the same in this.
        c.PrimarySkill = sklRanging; c.SecondarySkill = sklPrayer;
        c.Description = QString::fromUtf8("The Healer is a compassionate and knowledgeable individual, skilled in the arts of potion-making, herbal remedies, and basic magic. Often sought after by those in need of medical attention, they possess a calming presence and a deep understanding of both physical and spiritual ailments. Their home or shop is a sanctuary for those seeking restoration and comfort in times of hardship.");
    }
    { // 7
        auto& c = Add(AList, "Wizard", 3);
        c.StoreType = stMagic;
        c.LocationType = "Magic";
        c.ArmourClass = 7;
        c.HPMin = 7; c.HPMax = 9;
        c.StrMin = 9; c.StrMax = 11;
        c.DexMin = 9; c.DexMax = 11;
        c.IntMin = 11; c.IntMax = 13;
        c.GoldMin = 2; c.GoldMax = 8;
        c.MeleeAttack = "Staff";
        c.MeleeMinDamage = 2; c.MeleeMaxDamage = 4;
        c.CanBePartyMember = true;
        c.PrimarySkill = sklSorcery; c.SecondarySkill = sklRanging;
        // Only the Wizard and the Mage set a range attack. The other blocks leave these three
        // fields as constructed, so a default changed in the constructor reaches them but not
        // these two.
        c.RangeAttack = "Magic Missile";
        c.RangeMinDamage = 2; c.RangeMaxDamage = 6;
        c.Description = QString::fromUtf8("Knowledgeable about the mystical arts and always willing to offer guidance, though their prices can be steep. Visitors can find everything from spell components to cursed relics, with the promise of unexpected surprises around every corner.");
    }
    { // 8
        // Carries the Wizard's numbers and attacks unchanged. It differs in its title and
        // pictures, in having no store and setting no location type, in its secondary skill and in
        // its description.
        auto& c = Add(AList, "Mage", 33);
        c.StoreType = stNone;
        c.ArmourClass = 7;
        c.HPMin = 7; c.HPMax = 9;
        c.StrMin = 9; c.StrMax = 11;
        c.DexMin = 9; c.DexMax = 11;
        c.IntMin = 11; c.IntMax = 13;
        c.GoldMin = 2; c.GoldMax = 8;
        c.MeleeAttack = "Staff";
        c.MeleeMinDamage = 2; c.MeleeMaxDamage = 4;
        c.CanBePartyMember = true;
        c.PrimarySkill = sklSorcery; c.SecondarySkill = sklPrayer;
        c.RangeAttack = "Magic Missile";
        c.RangeMinDamage = 2; c.RangeMaxDamage = 6;
        c.Description = QString::fromUtf8("Mages are spellcasters who draw upon both divine blessings and arcane power. Through study, devotion, and dangerous bargains, they command magic and miracles alike — healing allies with a whispered prayer one moment, and unleashing devastating elemental sorcery the next. Because their power comes from both gods and darker entities, Mages walk a fine line between salvation and damnation.");
    }
    { // 9
        auto& c = Add(AList, "Bard", 17);
        c.StoreType = stNone;
        c.LocationType = "Tavern";
        c.ArmourClass = 12;
        c.HPMin = 6; c.HPMax = 9;
        c.StrMin = 9; c.StrMax = 11;
        c.DexMin = 11; c.DexMax = 13;
        c.IntMin = 10; c.IntMax = 12;
        // GoldMax 12 is the highest of all twenty templates, against 8 in most of the others.
        c.GoldMin = 2; c.GoldMax = 12;
        c.MeleeAttack = "Short Sword";
        c.MeleeMinDamage = 1; c.MeleeMaxDamage = 6;
        c.CanBePartyMember = false;
        c.PrimarySkill = sklRanging; c.SecondarySkill = sklTinkering;
        c.Description = QString::fromUtf8("The Bard is a charismatic performer, traveling from town to town with a repertoire of songs, tales, and enchanting melodies. Whether strumming a lute or reciting epic poems, they captivate audiences with their charm and wit, often offering valuable information or inspiration to those who listen closely. Beneath their carefree exterior, they may have secrets to share or knowledge that could aid in the quest.");
    }
    { // 10
        auto& c = Add(AList, "Guard", 5);
        c.StoreType = stNone;
        c.LocationType = "Guard Post";
        // ArmourClass 20 is the highest value used here, shared with the Paladin. The Guard's
        // StrMax of 16 is also the highest, yet it cannot join a party.
        c.ArmourClass = 20;
        c.HPMin = 10; c.HPMax = 14;
        c.StrMin = 12; c.StrMax = 16;
        c.DexMin = 12; c.DexMax = 14;
        c.IntMin = 8; c.IntMax = 10;
        c.GoldMin = 2; c.GoldMax = 8;
        c.MeleeAttack = "Broad Sword";
        c.MeleeMinDamage = 2; c.MeleeMaxDamage = 12;
        c.CanBePartyMember = false;
        c.PrimarySkill = sklHandToHand; c.SecondarySkill = sklDefense;
        c.Description = QString::fromUtf8("The Guard is a disciplined and steadfast individual, sworn to protect the town or fortress they serve. Dressed in uniform armor, they are often stoic and vigilant, keeping watch over the gates or patrolling the streets. While they may seem unapproachable, they are unwavering in their duty, and a word from the right person can sometimes open doors—or shut them.");
    }
    { // 11
        auto& c = Add(AList, "Ranger", 21);
        c.StoreType = stNone;
        c.LocationType = "Tavern";
        c.ArmourClass = 12;
        c.HPMin = 9; c.HPMax = 11;
        c.StrMin = 9; c.StrMax = 11;
        c.DexMin = 10; c.DexMax = 12;
        c.IntMin = 11; c.IntMax = 13;
        c.GoldMin = 1; c.GoldMax = 6;
        c.MeleeAttack = "Short Sword";
        c.MeleeMinDamage = 6; c.MeleeMaxDamage = 12;
        c.CanBePartyMember = true;
        // skRangeWeapons is spelled without the l that the other skill values used here have, so a
        // search for skl misses it.
        c.PrimarySkill = sklRanging; c.SecondarySkill = skRangeWeapons;
        c.Description = QString::fromUtf8("The Ranger is a skilled survivalist, at home in the wilderness and often found tracking beasts or guiding travelers through dangerous terrain. With a keen eye for detail and mastery of the bow, they are both protector and guide, trusted by those who venture into the wilds. Though typically reserved, their knowledge of the natural world can prove invaluable to those in need of their expertise.  Leather armor and short bows are their choice for moving quick and striking at range.");
    }
    { // 12
        auto& c = Add(AList, "Noble", 7);
        c.StoreType = stNone;
        // The text "Hall" is used by no other template, just as "Guard Post" belongs to the Guard
        // alone.
        c.LocationType = "Hall";
        c.ArmourClass = 12;
        c.HPMin = 6; c.HPMax = 10;
        c.StrMin = 9; c.StrMax = 12;
        c.DexMin = 12; c.DexMax = 14;
        c.IntMin = 8; c.IntMax = 11;
        c.GoldMin = 2; c.GoldMax = 8;
        c.MeleeAttack = "Dagger";
        c.MeleeMinDamage = 1; c.MeleeMaxDamage = 4;
        c.CanBePartyMember = false;
        c.PrimarySkill = sklNone; c.SecondarySkill = sklNone;
        c.Description = QString::fromUtf8("The Noble is an influential figure, cloaked in opulence and accustomed to a life of privilege and power. With sharp political acumen and a commanding presence, they navigate court intrigues and high society with ease, always looking for opportunities to further their status. Beneath their refined exterior may lie a mix of ambition, secrets, or hidden agendas that could shape the fate of those around them.");
    }
    { // 13
        // Shares the HP, Str and Dex bounds of the Cleric below. The two differ in armour class,
        // 20 against 16, and carry the same pair of skills in opposite order.
        auto& c = Add(AList, "Paladin", 11);
        c.StoreType = stNone;
        c.ArmourClass = 20;
        c.HPMin = 10; c.HPMax = 12;
        c.StrMin = 11; c.StrMax = 13;
        c.DexMin = 9; c.DexMax = 11;
        c.IntMin = 10; c.IntMax = 12;
        c.GoldMin = 2; c.GoldMax = 8;
        c.MeleeAttack = "Long Sword";
        c.MeleeMinDamage = 2; c.MeleeMaxDamage = 10;
        c.CanBePartyMember = true;
        c.PrimarySkill = sklHandToHand; c.SecondarySkill = sklPrayer;
        c.Description = QString::fromUtf8("The Paladin is a devout and honorable warrior, bound by a sacred oath to protect the innocent and uphold justice. Clad in shining plate armor and wielding a weapon of righteousness, they are steadfast in their mission, often offering guidance and support to those in need. Their unwavering faith and commitment to their cause make them both a powerful ally and a formidable foe to those who stand against the light.");
    }
    { // 14
        // Starts at picture 36, not at 35: the Mage ends with 34, and no template here takes 35. A
        // renumbering of the citizen pictures has to be followed in the first number of each
        // block.
        auto& c = Add(AList, "Cleric", 36);
        c.StoreType = stNone;
        c.ArmourClass = 16;
        c.HPMin = 10; c.HPMax = 12;
        c.StrMin = 11; c.StrMax = 13;
        c.DexMin = 9; c.DexMax = 11;
        c.IntMin = 11; c.IntMax = 13;
        c.GoldMin = 2; c.GoldMax = 8;
        c.MeleeAttack = "Mace";
        c.MeleeMinDamage = 2; c.MeleeMaxDamage = 8;
        c.CanBePartyMember = true;
        c.PrimarySkill = sklPrayer; c.SecondarySkill = sklHandToHand;
        c.Description = QString::fromUtf8("Clerics are devoted servants of the gods, wielding divine magic through prayer as their primary strength.  Clerics often serve as moral guides and protectors, but their loyalty is first and foremost to their god—making them powerful allies or dangerous enemies, depending on where one stands in the eyes of the divine.");
    }
    { // 15
        auto& c = Add(AList, "Fighter", 9);
        c.StoreType = stNone;
        c.LocationType = "Tavern";
        c.ArmourClass = 14;
        c.HPMin = 10; c.HPMax = 12;
        c.StrMin = 11; c.StrMax = 13;
        c.DexMin = 10; c.DexMax = 12;
        c.IntMin = 9; c.IntMax = 11;
        c.GoldMin = 2; c.GoldMax = 8;
        c.MeleeAttack = "Broad Sword";
        // The same 2 to 12 as the Guard's Broad Sword. The two are separate entries, so a change
        // to one does not reach the other.
        c.MeleeMinDamage = 2; c.MeleeMaxDamage = 12;
        c.CanBePartyMember = true;
        c.PrimarySkill = sklHandToHand; c.SecondarySkill = sklDefense;
        c.Description = QString::fromUtf8("The Fighter is a seasoned warrior, skilled in a variety of combat styles and known for their physical strength and resilience. Whether wielding a sword, axe, or hammer, they are always ready for battle, relying on their experience and tactical mind to overcome any challenge. Prowess in the art of war makes them a dependable and unyielding presence in any conflict.");
    }
    { // 16
        auto& c = Add(AList, "Druid", 23);
        // No location type follows, as with the Peasant, Mage, Paladin, Cleric, Bull, Child and
        // Beggar. Code that reads the field from these templates gets the constructor's value.
        c.StoreType = stNone;
        c.ArmourClass = 12;
        c.HPMin = 7; c.HPMax = 9;
        c.StrMin = 9; c.StrMax = 11;
        c.DexMin = 10; c.DexMax = 12;
        c.IntMin = 11; c.IntMax = 13;
        c.GoldMin = 2; c.GoldMax = 8;
        c.MeleeAttack = "Staff";
        // Staff is 2 to 4 in all four templates that use it: the Healer, Wizard, Mage and Druid. A
        // change meant for the weapon has to be made in each of them.
        c.MeleeMinDamage = 2; c.MeleeMaxDamage = 4;
        c.CanBePartyMember = true;
        c.PrimarySkill = sklPrayer; c.SecondarySkill = sklDefense;
        c.Description = QString::fromUtf8("The Druid is a mystical guardian of nature, deeply connected to the land and its creatures. With the ability to shapeshift into animals and commune with the natural world, they wield the power of the earth, forests, and the elements. Their wisdom often guides adventurers, and their quiet strength can turn the tide in battles, as they protect the balance of nature against those who would harm it.");
    }
    { // 17
        // Has the armour class, HP and gold bounds and the fist of the Tavern Owner, but higher
        // Str, Dex and Int bounds: Str is 7 to 12 here against 6 to 11 there.
        auto& c = Add(AList, "Fool", 19);
        c.StoreType = stNone;
        c.LocationType = "Tavern";
        c.ArmourClass = 7;
        c.HPMin = 5; c.HPMax = 9;
        c.StrMin = 7; c.StrMax = 12;
        c.DexMin = 7; c.DexMax = 12;
        c.IntMin = 9; c.IntMax = 12;
        c.GoldMin = 2; c.GoldMax = 8;
        c.MeleeAttack = "Fist";
        c.MeleeMinDamage = 1; c.MeleeMaxDamage = 2;
        c.CanBePartyMember = false;
        c.PrimarySkill = sklNone; c.SecondarySkill = sklNone;
        c.Description = QString::fromUtf8("The Fool is a jester or trickster, always ready with a laugh, a riddle, or a practical joke. Despite their seemingly carefree nature, they possess a sharp wit and often see the world in ways others do not. They may appear foolish on the surface, but their antics can reveal truths or uncover secrets, and their unpredictable presence often keeps others on their toes.");
    }
    { // 18
        // An animal is built as the same TBaseCharacter as the people, so its skills and Int
        // bounds are filled in too.
        auto& c = Add(AList, "Bull", 27);
        c.StoreType = stNone;
        c.ArmourClass = 7;
        // HPMax 15 is the highest of the twenty, one above the Guard's 14.
        c.HPMin = 10; c.HPMax = 15;
        c.StrMin = 12; c.StrMax = 14;
        c.DexMin = 5; c.DexMax = 8;
        c.IntMin = 3; c.IntMax = 5;
        // Both bounds are 0, so no value between them can give it gold. The Child and the Beggar
        // are set the same way.
        c.GoldMin = 0; c.GoldMax = 0;
        c.MeleeAttack = "Horns";
        c.MeleeMinDamage = 5; c.MeleeMaxDamage = 15;
        c.CanBePartyMember = false;
        c.PrimarySkill = sklNone; c.SecondarySkill = sklNone;
        c.Description = QString::fromUtf8("Used for food and transportation.");
    }
    { // 19
        auto& c = Add(AList, "Child", 29);
        c.StoreType = stNone;
        c.ArmourClass = 7;
        // These HP bounds and the Str bounds below are the lowest in the list, shared with the
        // Beggar. The Dex and Int bounds are those of the Bull.
        c.HPMin = 2; c.HPMax = 5;
        c.StrMin = 3; c.StrMax = 7;
        c.DexMin = 5; c.DexMax = 8;
        c.IntMin = 3; c.IntMax = 5;
        c.GoldMin = 0; c.GoldMax = 0;
        c.MeleeAttack = "Fist";
        c.MeleeMinDamage = 5; c.MeleeMaxDamage = 15;
        c.CanBePartyMember = false;
        c.PrimarySkill = sklNone; c.SecondarySkill = sklNone;
        c.Description = QString::fromUtf8("Young adults.");
    }
    { // 20
        // Repeats the Child's bounds for HP, Str, Dex, Int and gold under another title, with
        // other pictures and another description. A further template added after this block leaves
        // the places of the twenty before it unchanged.
        auto& c = Add(AList, "Beggar", 31);
        c.StoreType = stNone;
        c.ArmourClass = 7;
        c.HPMin = 2; c.HPMax = 5;
        c.StrMin = 3; c.StrMax = 7;
        c.DexMin = 5; c.DexMax = 8;
        c.IntMin = 3; c.IntMax = 5;
        c.GoldMin = 0; c.GoldMax = 0;
        c.MeleeAttack = "Fist";
        c.MeleeMinDamage = 5; c.MeleeMaxDamage = 15;
        c.CanBePartyMember = false;
        c.PrimarySkill = sklNone; c.SecondarySkill = sklNone;
        c.Description = QString::fromUtf8("Down on their luck individuals.");
    }
}
// clang-format on
