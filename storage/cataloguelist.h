#pragma once
// A catalogue held in memory by the data module. Characters and chests hold
// catalogue objects by reference, so emptying the list (before a reload) keeps
// every object alive until the process ends.
#include <memory>
#include <vector>

template <class T>
class TCatalogueList {
public:
    const std::vector<T*>& Items() const { return FItems; }
    int Count() const { return static_cast<int>(FItems.size()); }

    void Clear() { FItems.clear(); }

    T* Add(std::unique_ptr<T> AItem) {
        T* item = AItem.get();
        FOwned.push_back(std::move(AItem));
        FItems.push_back(item);
        return item;
    }

    // First entry in list order for which AMatch holds, or nullptr.
    template <class Pred>
    T* FindFirst(Pred AMatch) const {
        for (T* item : FItems)
            if (AMatch(*item))
                return item;
        return nullptr;
    }

private:
    std::vector<T*> FItems;
    std::vector<std::unique_ptr<T>> FOwned;
};
