#pragma once
// The picture prompts of the portrait window: the art prompt of the subject's
// kind, what the subject is and looks like, and the instruction to draw only it.
#include <QString>

class TBaseCharacter;
class TMonster;

// The picture prompt without apostrophes, line breaks, double quotes,
// backslashes, hyphens and commas (a hyphenated word comes out joined).
QString StripForImagePrompt(const QString& Text);

// Both are stripped already. The monster's kind is its template's category.
QString PartyMemberPortraitPrompt(const QString& AArtPrompt, TBaseCharacter& ACharacter);
QString MonsterPortraitPrompt(const QString& AArtPrompt, const TMonster& AMonster);
