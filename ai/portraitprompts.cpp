/*
 * Builds one line of picture prompt for a party member or a monster: art prompt, role,
 * description, optional visual description, then the drawing instruction. Stripping runs once over
 * the finished text, so names and descriptions from game data lose the same characters as the art
 * prompt.
 */
#include "ai/portraitprompts.h"

#include "ai/imagethread.h"
#include "world/basecharacter.h"
#include "world/monster.h"

namespace {

// An empty visual description adds nothing, not even the separating blank.
QString WithVisualDescription(const QString& Prompt, const QString& VisualDescription) {
    return VisualDescription.isEmpty() ? Prompt : Prompt + QStringLiteral(" ") + VisualDescription;
}

} // namespace

QString StripForImagePrompt(const QString& Text) {
    QString result = CleanImagePrompt(Text);
    result.remove(QLatin1Char('-'));
    result.remove(QLatin1Char(','));
    return result;
}

QString PartyMemberPortraitPrompt(const QString& AArtPrompt, TBaseCharacter& ACharacter) {
    const QString prompt = AArtPrompt + QStringLiteral(" Role: ") + ACharacter.ClassName +
                           QStringLiteral(" Character Description: ") + ACharacter.GetImageDescription();
    // The instruction brings its own leading blank, so it stays apart from the description whether
    // or not a visual one was added.
    return StripForImagePrompt(WithVisualDescription(prompt, ACharacter.VisualDescription) +
                               QStringLiteral(" Only draw the character do not include text."));
}

QString MonsterPortraitPrompt(const QString& AArtPrompt, const TMonster& AMonster) {
    const QString prompt = AArtPrompt + QStringLiteral(" Role: ") + AMonster.MonsterType +
                           QStringLiteral(" Monster Description: ") + AMonster.Description;
    return StripForImagePrompt(WithVisualDescription(prompt, AMonster.VisualDescription) +
                               QStringLiteral(" Only draw the monster do not include text."));
}
