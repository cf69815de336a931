/*
 * Fills lists with the built-in body armour and auxiliary armour. Each builder writes its pieces
 * as a table of rows, and AppendArmor turns every row into an object of the wanted class. The
 * pieces are added behind whatever the list already holds, so a caller who wants only the standard
 * ones must pass an empty list. Calling a builder twice on one list gives each piece twice.
 */
#include "world/armorauxitem.h"
#include "world/armoritem.h"

#include <QString>

using namespace Qt::Literals::StringLiterals;

namespace {
// Rows are filled by position, so the order of these fields must match the tables below. In Ring
// Mail, 14, 25, 50, 12 are AC 14, GoldMin 25, GoldMax 50 and MinStrength 12.
struct ArmorRow {
    QString Title;
    int AC, GoldMin, GoldMax, MinStrength;
    bool AllowRangeAttack;
    QString Description;
};

// Works for both armour classes because they share the member names used here. Last points one
// past the final row.
template <typename TPiece>
void AppendArmor(std::vector<std::unique_ptr<TPiece>>& AList, const ArmorRow* First, const ArmorRow* Last) {
    for (const ArmorRow* row = First; row != Last; ++row) {
        auto piece = std::make_unique<TPiece>();
        piece->Title = row->Title;
        piece->Description = row->Description;
        piece->AC = row->AC;
        piece->GoldMin = row->GoldMin;
        piece->GoldMax = row->GoldMax;
        piece->MinStrength = row->MinStrength;
        piece->AllowRangeAttack = row->AllowRangeAttack;
        // The piece holds its own values by now, so it may outlive the table, which is local to
        // the builder.
        AList.push_back(std::move(piece));
    }
}
} // namespace

void TArmorItem::BuildStandardArmor(std::vector<std::unique_ptr<TArmorItem>>& AList) {
    // AC, both gold bounds and MinStrength rise from row to row. Only the last two, Splint and
    // Plate, rule out range attacks.
    const ArmorRow rows[] = {
        {u"Cloth Armor"_s, 7, 2, 8, 7, true,
         u"Cloth armor offers basic protection while keeping weight to a minimum. It’s ideal for characters who rely on speed, agility, or magic rather than heavy defense."_s},
        {u"Leather Armor"_s, 11, 10, 15, 10, true,
         u"Leather armor provides moderate protection while remaining relatively light, making it a popular choice for adventurers who want a balance between defense and mobility."_s},
        {u"Ring Mail"_s, 14, 25, 50, 12, true,
         u"Ring mail offers solid protection by combining layers of leather with interlocked metal rings. It’s heavier than leather armor, providing greater defense against both melee and ranged attacks, but the added weight increases encumbrance. Ring mail is a good choice for front-line fighters who can handle reduced mobility in exchange for better survivability."_s},
        {u"Chain Mail"_s, 16, 55, 100, 13, true,
         u"Chain mail provides high protection, made from thousands of interlinked metal rings that absorb and distribute the force of incoming blows. It is significantly heavier than ring mail, offering superior defense but greatly increasing encumbrance. Best suited for heavily armed warriors, chain mail can turn aside many attacks"_s},
        {u"Splint"_s, 18, 90, 200, 14, false,
         u"Splint armor delivers excellent protection, using vertical metal strips (splints) riveted to a backing of leather or cloth. It greatly reduces damage from most physical attacks but comes with a steep weight penalty, heavily increasing encumbrance. This armor is best for characters who need maximum defense and can afford reduced mobility—typically front-line warriors expecting prolonged combat."_s},
        {u"Plate"_s, 19, 200, 500, 15, false,
         u"Plate armor offers the highest level of protection available, made from large, interlocking metal plates that can withstand devastating blows. It provides unmatched defense but is extremely heavy, causing severe encumbrance. Only the strongest warriors can move effectively in plate, and even they will sacrifice speed and stamina for its near-impenetrable protection"_s},
    };
    AppendArmor(AList, std::begin(rows), std::end(rows));
}

void TArmorAuxItem::BuildStandardAuxArmor(std::vector<std::unique_ptr<TArmorAuxItem>>& AList) {
    // One row is enough for AppendArmor; another auxiliary piece needs only a further row here.
    const ArmorRow rows[] = {
        {u"Shield"_s, 2, 5, 10, 10, false,
         u"Shields provide your characters with additional defense in battle, reducing incoming damage and improving their chances of blocking attacks."_s},
    };
    AppendArmor(AList, std::begin(rows), std::end(rows));
}
