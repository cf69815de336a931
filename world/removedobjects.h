#pragma once
// Objects an editor took out of an adventure while other views (the editor's
// tree, its title lists, its selection) may still point at them. They are kept
// alive here and freed with their keeper, so a stale pointer never dangles.
#include <memory>
#include <vector>

class TRemovedObjects {
public:
    template <class T>
    void Keep(std::unique_ptr<T> AObject) {
        if (AObject)
            FKept.push_back(std::shared_ptr<T>(std::move(AObject)));
    }
    // Moves AObject out of AList into the keeping; false when AList does not hold it.
    template <class T>
    bool TakeOut(std::vector<std::unique_ptr<T>>& AList, const T* AObject) {
        for (auto it = AList.begin(); it != AList.end(); ++it)
            if (it->get() == AObject) {
                Keep(std::move(*it));
                AList.erase(it);
                return true;
            }
        return false;
    }
    int Count() const { return static_cast<int>(FKept.size()); }
    template <class T>
    bool Holds(const T* AObject) const {
        for (const auto& kept : FKept)
            if (kept.get() == static_cast<const void*>(AObject))
                return true;
        return false;
    }

private:
    std::vector<std::shared_ptr<void>> FKept;
};
