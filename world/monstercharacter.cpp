/*
 * Ties a map character to its monster template, which is looked up by title on each call rather
 * than kept as a pointer. BuildMonster fills in what the author left empty and takes movement and
 * hiding from the template; WillEngageInConversation uses the template to decide whether the
 * monster talks.
 */
#include "world/monstercharacter.h"

#include "world/cataloguelookup.h"
#include "world/monster.h"

TMonsterCharacter::TMonsterCharacter() : TBaseCharacter(true) {}

bool TMonsterCharacter::BuildMonster() {
    if (TemplateTitle.isEmpty())
        return false;
    const TMonster* source = Catalogue()->GetMonsterTemplateByTitle(TemplateTitle);
    if (!source)
        return false;
    Frames.clear();
    // At most three frames are taken, and a template with fewer gives a shorter list.
    for (int i = 0; i < 3 && i < source->Frames.size(); ++i)
        Frames.append(source->Frames[i]);
    // A monster met unnamed is a foe; a named one keeps the side it was given.
    if (Title.isEmpty()) {
        Title = source->Title;
        Alignment = altEvil;
    }
    if (Description.isEmpty())
        Description = source->Description;
    // Must follow the Description step: a character with neither text gets the template's
    // description for both.
    if (VisualDescription.isEmpty())
        VisualDescription = Description;
    if (source->Ambushes)
        Visible = false;
    switch (source->PurSuitMode) {
    case ptStaysInPlace: MovementType = charMTFixed; break;
    case ptLair: MovementType = charMTLair; break;
    default: MovementType = charMTNormal; break;
    }
    if (HitPoints <= 0)
        HitPoints = 1;
    return true;
}

bool TMonsterCharacter::WillEngageInConversation(QString& AInitialResponse) {
    // Set before the first exit, so the caller has a reply to show even when the answer is False.
    AInitialResponse = QStringLiteral("There is nothing to dicuss");
    if (TemplateTitle.isEmpty())
        return false;
    const TMonster* source = Catalogue()->GetMonsterTemplateByTitle(TemplateTitle);
    if (!source)
        return false;
    // Campaign knowledge makes the monster talk whatever its template says. Otherwise the
    // template's flag decides, but only for a character with a visual description; without one it
    // stays silent.
    if (!CampaignKnowledge.isEmpty()) {
        AInitialResponse = QStringLiteral("Tred carefully, stranger.");
        return true;
    }
    if (!VisualDescription.isEmpty()) {
        bool talks = source->WillEngageInCoversation;
        if (talks)
            AInitialResponse = QStringLiteral("Tred carefully, stranger.");
        return talks;
    }
    return false;
}

QString TMonsterCharacter::GetRole(bool) { return Title + "(" + TemplateTitle + ")"; }
