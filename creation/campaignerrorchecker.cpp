/*
 * Validates an adventure and, when it finds a fault, has an AI agent repair the JSON. Execute ends
 * early without an adventure or without a fault. Otherwise it gives the agent the context and then
 * works in rounds, each testing the adventure and sending what was found: first a seal problem,
 * then the collected validation errors, then one error that is left. The result is saved at the
 * end.
 */
#include "creation/campaignerrorchecker.h"

#include "ai/aiagent.h"
#include "creation/creationtexts.h"
#include "creation/debugdump.h"
#include "world/adventure.h"

#include <QDebug>

namespace {

// The first fault of the adventure: a seal problem, else its first validation error.
QString FirstProblem(TAdventure& Adventure) {
    // A seal problem hides validation errors here: ValidateAdventure runs only when the seal text
    // is empty. No error list is passed, as the returned text is enough.
    QString Problem = Adventure.FixBadSeals(false);
    if (Problem.isEmpty()) {
        bool CharacterTemplateError = false;
        bool MonsterTemplateError = false;
        Problem = Adventure.ValidateAdventure(CharacterTemplateError, MonsterTemplateError, nullptr);
    }
    return Problem;
}

} // namespace

void TCampaignErrorChecker::Execute() {
    // Failure is the starting value, so the exit without an adventure reports it with no further
    // assignment.
    FID = cBuildFailed;
    if (!FAdventure) {
        SetStatus(cNoAdventureStatus);
        return;
    }
    if (FirstProblem(*FAdventure).isEmpty()) {
        SetStatus(QString());
        FID = cBuildDone;
        return;
    }
    // Written only when a repair begins; together with the dump at the end it shows the JSON
    // before and after.
    WriteDebugDump(QStringLiteral("errorchecking_start.JSON"), FAdventure->AdventureJSON);
    SetFailureText(QStringLiteral("Error validating campaign."));

    std::unique_ptr<TAiAgent> Agent = NewAgent();
    Agent->SetRole(
        QStringLiteral("You are creating a medieval role playing adventure game with castles, towns and dungeons"));
    // The context turns carry the rules, the description and the JSON into the
    // history of the repair requests; their answers are not used.
    for (const QString& Context :
         {QStringLiteral("I am going to give you the rules, description, campaign JSON and then the campaign errors.  "
                         "Lets start with the rules: ") +
              CampaignRulesText(),
          QStringLiteral("Here is the campaign Description: ") + FAdventure->DescriptionFromAI,
          QStringLiteral("Here is campaign JSON we will be looking at: ") + FAdventure->AdventureJSON}) {
        Agent->SetPrompt(Context);
        Agent->SubmitPrompt();
    }
    // Switched on only after the context turns, since the answers from here on are loaded as the
    // adventure.
    Agent->SetStrictJSON(true);

    QString LastReply;
    FID = cBuildDone;
    const QString SealProblem = FAdventure->FixBadSeals(false);
    if (!SealProblem.isEmpty()) {
        FID = cBuildChanged;
        LastReply = Ask(*Agent, QStringLiteral("Fix the following locked dungeon error and review the other locked "
                                               "dungeons.  Try putting a dungeon seal in a chest in a location or as "
                                               "an inventory item for a character. Return the entire JSON even if no "
                                               "corrections. Error: ") +
                                    SealProblem);
        // Loaded before the next validation, which has to judge the repaired adventure.
        LoadReply(LastReply);
    }

    FID = cBuildDone;
    bool CharacterTemplateError = false;
    bool MonsterTemplateError = false;
    QStringList Errors;
    FAdventure->ValidateAdventure(CharacterTemplateError, MonsterTemplateError, &Errors);
    if (!Errors.isEmpty()) {
        FID = cBuildChanged;
        // The errors go out in one request, one per line: two errors make two lines.
        LastReply = Ask(*Agent, QStringLiteral("Fix the following adventure error(s).  Return the entire JSON even if "
                                               "no corrections. Error(s): ") +
                                    Errors.join(QLatin1Char('\n')));
        LoadReply(LastReply);
    }

    QStringList Left;
    // Validates again after the second round. Only the returned text goes into the request, not
    // the list.
    const QString LastError = FAdventure->ValidateAdventure(CharacterTemplateError, MonsterTemplateError, &Left);
    if (!LastError.isEmpty()) {
        FID = cBuildChanged;
        LastReply = Ask(*Agent, QStringLiteral("Fix the following adventure error and review the other adventures.  "
                                               "Return the entire JSON even if no corrections. Error: ") +
                                    LastError);
    } else {
        FID = cBuildDone;
    }
    if (!LastReply.isEmpty())
        LoadReply(LastReply);

    SaveAdventure();
    WriteDebugDump(QStringLiteral("errorchecking_stop.JSON"), FAdventure->AdventureJSON);
}
