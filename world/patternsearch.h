#pragma once
// Which of many patterns occur in which texts, in time that grows with the
// lengths of the patterns and the texts, not with their product: one automaton
// of all the patterns (Aho-Corasick) is walked once along each text. Matching
// is exact, code point by code point; callers fold letter case first (Folded).
#include <QString>

#include <map>
#include <string>
#include <string_view>
#include <vector>

class TPatternSearch {
public:
    // Empty patterns are found nowhere.
    explicit TPatternSearch(const std::vector<std::u32string>& APatterns);

    // Whether any of the patterns occurs in AText.
    bool AnyIn(std::u32string_view AText) const;
    // For each pattern, in the order given, whether it occurs in any of ATexts.
    std::vector<bool> FoundInAny(const std::vector<std::u32string>& ATexts) const;

    // AText's code points with their letter case folded as a case-insensitive
    // QString comparison folds them.
    static std::u32string Folded(const QString& AText);

private:
    struct TNode {
        std::map<char32_t, int> Next;
        int Fail = 0;
        // A pattern ends here, or at a node Fail leads to.
        bool Ends = false;
        std::vector<int> Patterns;
    };
    int Step(int ANode, char32_t AChar) const;

    std::vector<TNode> FNodes;
    // Nodes in breadth-first order: each node's Fail comes before it.
    std::vector<int> FOrder;
    std::size_t FPatternCount;
};
