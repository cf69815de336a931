/*
 * Builds a new adventure by talking to the model in a fixed order: a text description first, then
 * the same adventure as JSON, then repairs, and last a short text for the player. TakeSnapshot
 * gathers the monster and character titles and one template, DescriptionPrompt turns them into the
 * first request, and Execute runs the conversation with a single agent, so later prompts can refer
 * to earlier replies. Each JSON reply is loaded into the adventure before its text is kept. A
 * failed request or load leaves Execute by exception, apart from the player's text, which is
 * optional.
 */
#include "creation/campaignbuilder.h"

#include "ai/aiagent.h"
#include "creation/creationtexts.h"
#include "creation/debugdump.h"
#include "platform/random.h"
#include "storage/datamodule.h"
#include "storage/promptitem.h"
#include "world/adventure.h"
#include "world/monster.h"

#include <QDebug>

#include <mutex>
#include <optional>

namespace {

const QString cRole =
    QStringLiteral("You are creating a medieval role playing adventure game with castles, ruins, towns and dungeons.");
const QString cDescriptionFailed = QStringLiteral("Error creating adventure description.");

// What the builder reads of the catalogues, taken once under the data module's
// lock so the worker never walks a list the UI thread may be reloading.
struct TCatalogueSnapshot {
    // Titles only, copied as text, so they stay valid after the lock is released.
    QStringList Adversaries;
    QStringList Characters;
    std::optional<TPromptItem> Template; // the adventure template drawn
    QStringList WildernessLines;         // empty when no wilderness template was found
    bool FoundWilderness = false;
};

// Besides filling the snapshot this writes the drawn template's wilderness title into the
// adventure. Without a data module the snapshot stays empty and the adventure is left as it was.
TCatalogueSnapshot TakeSnapshot(int Level, TAdventure& Adventure) {
    TCatalogueSnapshot Snapshot;
    if (!dmData)
        return Snapshot;
    std::lock_guard guard(dmData->Lock());
    // Only adversaries within the party's reach are listed: at Level 3 a monster with MinLevel 3
    // is taken and one with MinLevel 4 is not.
    for (const TMonster* Monster : dmData->Monsters())
        if (Monster->IsAdvesary && Monster->MinLevel <= Level)
            Snapshot.Adversaries << Monster->Title;
    for (const TBaseCharacter* Character : dmData->Characters())
        Snapshot.Characters << Character->Title;

    std::vector<const TPromptItem*> Candidates;
    for (const TPromptItem* Item : dmData->PromptItems())
        if (Item->Category == QLatin1String("Adventure") && Item->Active && Item->Level <= Level)
            Candidates.push_back(Item);
    if (!Candidates.empty()) {
        // The template is copied out of the list, because the pointers in Candidates may be used
        // only while the lock is held.
        Snapshot.Template = *Candidates[static_cast<size_t>(Random(static_cast<int>(Candidates.size())))];
        Adventure.WildernessPrompt = Snapshot.Template->Wilderness;
    }
    // With a template drawn, its wilderness title is looked up; without one, the title the
    // adventure came with is used. The first active match wins.
    if (Snapshot.Template || !Adventure.WildernessPrompt.isEmpty())
        for (const TPromptItem* Item : dmData->PromptItems())
            if (Item->Active && Item->Category == QLatin1String("Wilderness") &&
                Item->Title == Adventure.WildernessPrompt) {
                Item->InformOnCountsAndName(&Snapshot.WildernessLines);
                Snapshot.FoundWilderness = true;
                break;
            }
    return Snapshot;
}

// Fills every placeholder in every line; true when one was found.
bool FillPlaceholder(QStringList& Lines, const QString& Placeholder, const QString& Value) {
    bool Found = false;
    for (QString& Line : Lines)
        if (Line.contains(Placeholder)) {
            Found = true;
            Line.replace(Placeholder, Value);
        }
    return Found;
}

QString DescriptionPrompt(const TCatalogueSnapshot& Snapshot, QString Lore) {
    QStringList Lines;
    // A template with an empty description counts as none here, and the standard adventure prompt
    // takes its place.
    const bool OwnDescription = Snapshot.Template && !Snapshot.Template->Description.isEmpty();
    Lines = TextLines(OwnDescription ? Snapshot.Template->Description : AdventurePromptText());
    if (Snapshot.FoundWilderness) {
        Lines << Snapshot.WildernessLines;
        if (OwnDescription)
            Lines << Snapshot.Template->Prompt;
    }
    if (!Lore.isEmpty()) {
        Lore = StripQuotesAndBreaks(Lore);
        Lines << QStringLiteral("Here is some background Lore to help:") << Lore;
    }
    Lines << QStringLiteral(" ") << QStringLiteral("Rules:")
          << QStringLiteral("Provide a list of all defined ID values as unique integers at the beginning of the "
                            "adventure as part of the description.  This will be used for mapping in the future, "
                            "and you should use this list as a reference for detailing the adventure design.")
          << QStringLiteral("This description will be used later to create a JSON format for the adventure.");
    // The prompt needs at least one name in each list, so an empty catalogue is replaced by a
    // single stock entry.
    const QString Adversaries =
        Snapshot.Adversaries.isEmpty() ? QStringLiteral("Goblin") : Snapshot.Adversaries.join(QStringLiteral(", "));
    const QString Characters =
        Snapshot.Characters.isEmpty() ? QStringLiteral("Tavern Owner") : Snapshot.Characters.join(QStringLiteral(", "));
    // A prompt text may lack the placeholder; the list is then added at the end, so the model gets
    // the names either way.
    if (!FillPlaceholder(Lines, cAdversaryMonstersPlaceholder, Adversaries))
        Lines << QStringLiteral("Here is a list of Monsters than you can use:") << Adversaries;
    if (!FillPlaceholder(Lines, cCharactersPlaceholder, Characters))
        Lines << QStringLiteral("Here is a list of Characters than you can use:") << Characters;
    return Lines.join(QLatin1Char('\n'));
}

} // namespace

void TCampaignBuilder::Execute() {
    SetStatus(QString());
    // This ends the step by returning, not by throwing, so run() goes straight to the callback
    // with the failed result and this status, and no failure reason is set.
    if (!FAdventure) {
        FID = cBuildFailed;
        SetStatus(cNoAdventureStatus);
        return;
    }
    SetStatus(QStringLiteral("0% Complete"));
    const TCatalogueSnapshot Snapshot = TakeSnapshot(Level, *FAdventure);
    const QString Adversaries = Snapshot.Adversaries.join(QStringLiteral(", "));
    const QString Characters = Snapshot.Characters.join(QStringLiteral(", "));

    std::unique_ptr<TAiAgent> Agent = NewAgent();
    // The thinking model is used unless the drawn template has the trait "Creative"; having no
    // template also means thinking.
    Agent->SetUseThinkingModel(!(Snapshot.Template && Snapshot.Template->Trait == QLatin1String("Creative")));
    Agent->SetRole(cRole);
    // This text stays in force until the next SetFailureText, so it also covers the first JSON
    // request and the reading of its reply.
    SetFailureText(cDescriptionFailed);
    const QString Description = Ask(*Agent, DescriptionPrompt(Snapshot, Lore));
    SetStatus(QStringLiteral("25% Complete"));
    FAdventure->DescriptionFromAI = Description;
    WriteDebugDump(QStringLiteral("OriginalAdventureDescription.txt"), Description);

    QStringList Rules = TextLines(BuilderRulesText());
    // Unlike in DescriptionPrompt the return value is not used: the titles go in only where the
    // rules text has the placeholder.
    FillPlaceholder(Rules, cAdversaryTitlesPlaceholder, Adversaries);
    FillPlaceholder(Rules, cCharacterTitlesPlaceholder, Characters);
    // Strict JSON stays on for the seal and validation repairs too, and is switched off before the
    // player's text is asked for.
    Agent->SetStrictJSON(true);
    QString Reply = Ask(*Agent, Rules.join(QLatin1Char('\n')));
    SetStatus(QStringLiteral("50% Complete"));
    WriteDebugDump(QStringLiteral("OriginalAdventure.JSON"), Reply);
    // The JSON is kept only once it has been read, so a reply that cannot be read
    // never replaces the adventure's last readable text.
    LoadReply(Reply);
    FAdventure->AdventureJSON = Reply;

    const QString SealProblem = FAdventure->FixBadSeals(false);
    if (!SealProblem.isEmpty()) {
        // An interim value: from here the step either reaches the cBuildDone at the end or throws,
        // and run() then sets cBuildFailed.
        FID = cBuildChanged;
        SetFailureText(QStringLiteral("Error validating campaign."));
        Reply = Ask(*Agent, QStringLiteral("Fix the following locked dungeon error ideally by giving a character the "
                                           "seal. Review the other locked dungeons. Return the entire JSON even if "
                                           "no corrections. Error: ") +
                                SealProblem);
        SetStatus(QStringLiteral("75% Complete"));
        LoadReply(Reply);
        FAdventure->AdventureJSON = Reply;
    }

    SetFailureText(QStringLiteral("Error validating adventure."));
    // Each pass validates first and asks for a repair only if something is wrong: errors in passes
    // 1 and 2 but none in pass 3 make two requests. The reply to a third repair is loaded but not
    // validated here; the creator's own error check looks at the adventure again.
    for (int Pass = 1; Pass <= 3; ++Pass) {
        // Declared inside the loop so that findings of an earlier pass are not sent to the model
        // again.
        bool CharacterTemplateError = false;
        bool MonsterTemplateError = false;
        QStringList Errors;
        FAdventure->ValidateAdventure(CharacterTemplateError, MonsterTemplateError, &Errors);
        if (CharacterTemplateError)
            Errors << QStringLiteral("Please use only these Template Titles for Characters: ") + Characters;
        if (MonsterTemplateError)
            Errors << QStringLiteral("Please use only these Template Titles for Monsters: ") + Adversaries;
        if (Errors.isEmpty())
            break;
        FID = cBuildChanged;
        Reply = Ask(*Agent, QStringLiteral("Fix the following adventure error(s).  Return the entire JSON even if no "
                                           "corrections. Error(s): ") +
                                Errors.join(QLatin1Char('\n')));
        WriteDebugDump(QStringLiteral("originaladventure_%1.JSON").arg(Pass), Reply);
        LoadReply(Reply);
        FAdventure->AdventureJSON = Reply;
    }

    // The player's description is a nicety: a failed request keeps the one the
    // campaign JSON gave rather than stopping a build that is otherwise done.
    Agent->SetStrictJSON(false);
    Agent->SetPrompt(
        QStringLiteral("Provide a short non-JSON text description for this adventure that the player will read."));
    // Ask is avoided here because it would turn a failed request into a failed step.
    try {
        Agent->SubmitPrompt();
        if (!TAiAgent::IsFailure(Agent->Response()))
            FAdventure->Description = Agent->Response();
    } catch (...) {
        qWarning().noquote() << "The player's description could not be made:" << CurrentExceptionText();
    }
    SetStatus(QStringLiteral("100% Complete"));

    SetFailureText(QStringLiteral("The adventure could not be saved."));
    SaveAdventure();
    // Set only after the save, which throws if the step was cancelled meanwhile.
    FID = cBuildDone;
    WriteDebugDump(QStringLiteral("campaign.JSON"), FAdventure->AdventureJSON);
}
