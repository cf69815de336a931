#pragma once
// Enumerations shared by every subsystem. Their ordinals are stored in map text,
// in the database and in the model's prompts and replies: never reorder them.

enum TTerrainType {
    ttGrass = 0,
    ttForest,
    ttMountain,
    ttWater,
    ttCastle,
    ttTown,
    ttDungeon,
    ttWall,
    ttPath,
    ttRuin,
    ttShrine,
    ttAlter,
    ttDeepWater,
    ttUpLadder,
    ttDownLadder,
    ttSwamp,
    ttDesert,
    ttSnow,
    ttHill,
    ttShrub
};
constexpr int TerrainTypeCount = 20;

inline bool IsValidTerrainCode(int Code) { return Code >= 0 && Code < TerrainTypeCount; }

enum TLocationType { ltUnknown = 0, ltWilderness, ltTown, ltCastle, ltDungeon, ltRuin, ltShrine, ltDungeonFloor };
constexpr int LocationTypeCount = 8;
