/*
 * Builds a fixed prompt for a campaign text and a tile matrix, submits it while the calling thread
 * waits, and hands the reply to the location to turn into a map. The result is the location's own
 * verdict on that reply, while the failure reason travels separately through the optional pointer.
 */
#include "ai/wildernessmaprequest.h"

#include "ai/aiagent.h"
#include "world/location.h"

bool GenerateDMMap(TLocation& ALocation, TModelFailure* Failure) {
    TAiAgent agent(false);
    agent.SetTitle(QStringLiteral("Dungeon Master"));
    agent.SetStrictJSON(true);
    agent.SetRole(QStringLiteral(
        "You are a Game Master who creates outdoor tile-based maps for fantasy role-playing video games."));
    // The four parts are sent back to back, without a blank between them.
    agent.SetPrompt(
        QStringLiteral("Please create the following in to a JSON result set:") +
        QStringLiteral("1. Create a campaign about the  map and the adventures we can have.  Put the text for this "
                       "into a field called CAMPAIGN:  Summarize the campaign in a field called TITLE:.") +
        QStringLiteral("2. Create a 25x25 matrix map (x,y coordinates) of integers that represent tiles in the map.  "
                       "Here are what the integers represent: grass = 0, forest = 1, mountain=2, "
                       "water=3,castle=4,town=5.  Try not to add to many towns of castles since this is a small "
                       "map.  Take your time with this and make the map take advantage of forests, rivers and "
                       "mountain ranges.  A special note - the users of the map cannot cross over water or "
                       "mountains so DO NOT surround towns or castles in the middle of water or mountains.  Save "
                       "the map in a JSON field called MAP") +
        QStringLiteral("3. If you create deep forests you can hide towns or castles in them where they user has a "
                       "harder time seeing them."));
    try {
        agent.SubmitPrompt();
    } catch (...) {
        // The reason is copied out before the rethrow because the agent is destroyed as the stack
        // unwinds. The agent's own record is preferred; the exception in flight is used only when
        // the agent noted no failure.
        if (Failure)
            *Failure = agent.LastFailure().IsFailed() ? agent.LastFailure() : TModelFailure::FromCurrentException();
        throw;
    }
    // A submit that doesn't throw can still have recorded a failure. When it recorded none, this
    // overwrites any older reason the caller's variable held.
    if (Failure)
        *Failure = agent.LastFailure();
    return ALocation.BuildMapFromJSON(agent.Response());
}
