#pragma once
// The prompt texts the campaign builder sends, compiled into the program: the
// default adventure description prompt and the rules for the adventure JSON.
#include <QString>
#include <QStringList>

// Placeholders the builder fills with the catalogue's titles.
inline const QString cAdversaryMonstersPlaceholder = QStringLiteral("<AdvesaryMonsters>");
inline const QString cCharactersPlaceholder = QStringLiteral("<Characters>");
inline const QString cAdversaryTitlesPlaceholder = QStringLiteral("<AdvesaryMonsterTitles>");
inline const QString cCharacterTitlesPlaceholder = QStringLiteral("<CharacterTitles>");

QString AdventurePromptText();
QString CampaignRulesText();
// The rules the builder sends: the file "AdventureRules.txt" of the program
// folder when there is one (UTF-8, a byte-order mark dropped), else the
// compiled-in rules.
QString BuilderRulesText();
// The lines of a text as a string list holds them.
QStringList TextLines(const QString& Text);
