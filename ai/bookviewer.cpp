/*
 * Holds one book viewer factory for the whole process behind a mutex; readers get a copy, which a
 * later replacement does not change.
 */
#include "ai/bookviewer.h"

#include <mutex>

namespace {
std::mutex FactoryLock;
TBookViewerFactory& CurrentFactory() {
    static TBookViewerFactory factory;
    return factory;
}
} // namespace

TBookViewerFactory BookViewerFactory() {
    std::lock_guard<std::mutex> guard(FactoryLock);
    return CurrentFactory();
}

void SetBookViewerFactory(TBookViewerFactory Factory) {
    std::lock_guard<std::mutex> guard(FactoryLock);
    CurrentFactory() = std::move(Factory);
}
