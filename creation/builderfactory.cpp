/*
 * Makes the worker for a given build step and copies into it the settings that step uses, with one
 * switch case for each kind. The worker comes back unstarted, so the caller still has to set the
 * adventure and the callback before start(). DefaultBuilderFactory hands out one shared factory,
 * which the creator dialog falls back on when it is given none.
 */
#include "creation/builderfactory.h"

#include "creation/campaignbuilder.h"
#include "creation/campaignerrorchecker.h"
#include "creation/stockingthread.h"
#include "creation/wildernessbuilder.h"

TBuilderThread* TBuilderFactory::MakeWorker(TBuilderKind Kind, const TBuildSettings& Settings) {
    switch (Kind) {
    case TBuilderKind::Adventure: {
        auto* Builder = new TCampaignBuilder();
        Builder->Level = Settings.Level;
        Builder->Lore = Settings.Lore;
        return Builder;
    }
    case TBuilderKind::ErrorChecker: return new TCampaignErrorChecker();
    case TBuilderKind::Wilderness: {
        auto* Builder = new TWildernessBuilderThread();
        Builder->Level = Settings.Level;
        Builder->IsDungeonCrawl = Settings.IsDungeonCrawl;
        Builder->MinDungeons = Settings.MinDungeons;
        Builder->MinVillages = Settings.MinVillages;
        Builder->MinKeeps = Settings.MinKeeps;
        return Builder;
    }
    case TBuilderKind::Stocking: {
        auto* Stocking = new TStockingThread();
        Stocking->Level = Settings.Level;
        Stocking->IsDungeonCrawl = Settings.IsDungeonCrawl;
        return Stocking;
    }
    }
    // Reached only by a value outside the four enumerators.
    return nullptr;
}

TBuilderFactory& DefaultBuilderFactory() {
    static TBuilderFactory Factory;
    return Factory;
}
