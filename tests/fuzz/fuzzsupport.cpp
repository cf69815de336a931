#include "tests/fuzz/fuzzsupport.h"

#include "tests/support/fakecatalogue.h"
#include "tests/support/fakegamecontext.h"

#include <cstdlib>

std::string FuzzBytes(const std::uint8_t* Data, std::size_t Size) {
    return std::string(reinterpret_cast<const char*>(Data), Size);
}

QString FuzzText(const std::uint8_t* Data, std::size_t Size) {
    return QString::fromUtf8(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size));
}

void UseFakeWorld() {
    // Function-local statics hold plain pointers that are never deleted, so the world outlives
    // every input and later calls reuse it.
    static TFakeCatalogue* Catalogue = [] {
        auto* c = new TFakeCatalogue;
        c->AddWeapon(QStringLiteral("Long Sword"));
        c->AddWeapon(QStringLiteral("Dagger"));
        return c;
    }();
    static TFakeGameContext* Context = [] {
        auto* g = new TFakeGameContext;
        g->MakeParty();
        return g;
    }();
    (void)Catalogue;
    (void)Context;
}

TFuzzModelService::TFuzzModelService(bool Catalogues) {
    // The last argument, 1, replaces an address already set in the environment.
    setenv("OPENAI_BASE_URL", Server.BaseUrl().c_str(), 1);
    if (Catalogues)
        UseFakeWorld();
    Data = std::make_unique<TdmData>(Folder.path() + QLatin1Char('/'));
    InstallDataModule(Data.get());
    if (Catalogues)
        Data->LoadData(nullptr);
    Data->SetChatKey(QStringLiteral("sk-fuzz"));
}
