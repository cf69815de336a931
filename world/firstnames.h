#pragma once
// First names for characters that need one (location stocking, the party editor).
#include <QString>
#include <vector>

// A name drawn uniformly from the women's or the men's table.
QString RandomFirstName(bool IsFemale);

// The table RandomFirstName draws from, in its fixed order (duplicates included).
const std::vector<QString>& FirstNames(bool IsFemale);
