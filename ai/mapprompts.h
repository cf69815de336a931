#pragma once
// The texts of a map request for one kind of place: the builder's title and
// role for the model, the prompt lines, and the title a place gets when the
// request brings no map. The texts are sent exactly as written here; the model
// client joins the lines when it cleans the prompt.
#include <QString>
#include <QStringList>

class TLocation;
class TBaseLocation;

enum class TMapPlaceKind { Town, Castle, Ruin, Shrine, Dungeon };

struct TMapPlaceTexts {
    QString AgentTitle;
    QString Role;
    // Offered to the location's title when the request itself failed (empty: none).
    QString FailedRequestTitle;
    // Offered when the model answered without a map.
    QString NoMapTitle;
};

const TMapPlaceTexts& MapPlaceTexts(TMapPlaceKind AKind);

struct TMapPromptInput {
    // The template's own instructions; empty: the kind's default lines.
    QString Prompt;
    // The template's tile legend; empty: the kind's default legend.
    QString Tiles;
    int Width = 25;
    int Height = 25;
    // The place's current title and description, named by the default lines.
    QString Title;
    QString Description;
    // A town's list of the spots to include (TownStoreLine).
    QString StoreLine;
};

QStringList MapPromptLines(TMapPlaceKind AKind, const TMapPromptInput& AInput);

// The double check a ruin or shrine of the "Both" trait is asked for.
QStringList MapDoubleCheckLines();

// "Create a village that includes several key Locations Titled as: Guard Post"
// followed by the stores this town should have: random ones for a town before the
// last, every store the adventure's towns still lack for the last town, a tavern
// at least, and a tavern for a town named after one.
QString TownStoreLine(const TLocation& ATown, const TBaseLocation* ACampaign);

// Every line ended by a line break.
QString JoinPromptLines(const QStringList& ALines);
