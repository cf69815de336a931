/*
 * Keeps one list of skills and their display names, built on the first call and returned by
 * reference, so callers share it and must copy it to change it.
 */
#include "world/skillnames.h"

const QList<QPair<TSkillSet, QString>>& SkillNames() {
    // The labels differ from the identifiers: sklHandToHand is shown as "Melee Combat" and
    // skRangeWeapons as "Range Combat".
    static const QList<QPair<TSkillSet, QString>> names{{sklNone, QStringLiteral("None")},
                                                        {sklSorcery, QStringLiteral("Sorcery")},
                                                        {sklPrayer, QStringLiteral("Prayer")},
                                                        {sklHandToHand, QStringLiteral("Melee Combat")},
                                                        {skRangeWeapons, QStringLiteral("Range Combat")},
                                                        {sklDefense, QStringLiteral("Defense")},
                                                        {sklTinkering, QStringLiteral("Tinkering")},
                                                        {sklRanging, QStringLiteral("Ranging")}};
    return names;
}
