/*
 * Builds one automaton from all the patterns and walks it along texts. The constructor first lays
 * every pattern into a tree of nodes and only then sets the Fail links, because a link may lead
 * into another pattern's branch. Step makes each move, in the constructor as well as in both
 * searches. AnyIn stops at the first hit, while FoundInAny reads every text to its end and answers
 * by pattern number.
 */
#include "world/patternsearch.h"

#include <QChar>
#include <QList>

TPatternSearch::TPatternSearch(const std::vector<std::u32string>& APatterns)
    : FNodes(1), FPatternCount(APatterns.size()) {
    for (std::size_t p = 0; p < APatterns.size(); ++p) {
        // An empty pattern would mark the root as an end and, through the Fail links, every other
        // node too, so AnyIn would report a hit on the first character.
        if (APatterns[p].empty())
            continue;
        int node = 0;
        for (char32_t c : APatterns[p]) {
            auto found = FNodes[node].Next.find(c);
            if (found == FNodes[node].Next.end()) {
                // Growing FNodes may move every node, so nodes are held by number and FNodes[node]
                // is looked up again afterwards.
                FNodes.emplace_back();
                found = FNodes[node].Next.emplace(c, static_cast<int>(FNodes.size() - 1)).first;
            }
            node = found->second;
        }
        FNodes[node].Ends = true;
        FNodes[node].Patterns.push_back(static_cast<int>(p));
    }
    FOrder.push_back(0);
    for (std::size_t i = 0; i < FOrder.size(); ++i) {
        const int parent = FOrder[i];
        for (const auto& [c, child] : FNodes[parent].Next) {
            // A child of the root must fail to the root: Step from there would return the child
            // itself, and a node failing to itself would make Step loop forever. With "she" and
            // "h", node "sh" fails to "h" and so takes over its Ends.
            FNodes[child].Fail = parent == 0 ? 0 : Step(FNodes[parent].Fail, c);
            FNodes[child].Ends = FNodes[child].Ends || FNodes[FNodes[child].Fail].Ends;
            FOrder.push_back(child);
        }
    }
}

int TPatternSearch::Step(int ANode, char32_t AChar) const {
    for (;;) {
        const auto found = FNodes[ANode].Next.find(AChar);
        if (found != FNodes[ANode].Next.end())
            return found->second;
        if (ANode == 0)
            return 0;
        ANode = FNodes[ANode].Fail;
    }
}

bool TPatternSearch::AnyIn(std::u32string_view AText) const {
    int node = 0;
    for (char32_t c : AText) {
        node = Step(node, c);
        if (FNodes[node].Ends)
            return true;
    }
    return false;
}

std::vector<bool> TPatternSearch::FoundInAny(const std::vector<std::u32string>& ATexts) const {
    // A node reached ends every pattern of the nodes its Fail chain leads to:
    // marking the nodes reached and handing each mark down that chain once,
    // deepest nodes first, finds them all without walking a chain per character.
    std::vector<bool> reached(FNodes.size(), false);
    for (const std::u32string& text : ATexts) {
        int node = 0;
        for (char32_t c : text) {
            node = Step(node, c);
            reached[node] = true;
        }
    }
    for (auto it = FOrder.rbegin(); it != FOrder.rend(); ++it)
        if (reached[*it])
            reached[FNodes[*it].Fail] = true;
    std::vector<bool> found(FPatternCount, false);
    for (std::size_t node = 1; node < FNodes.size(); ++node)
        if (reached[node])
            for (int p : FNodes[node].Patterns)
                found[p] = true;
    return found;
}

std::u32string TPatternSearch::Folded(const QString& AText) {
    std::u32string folded;
    folded.reserve(static_cast<std::size_t>(AText.size()));
    for (char32_t c : AText.toUcs4())
        folded.push_back(QChar::toCaseFolded(c));
    return folded;
}
