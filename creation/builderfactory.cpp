#include "creation/builderfactory.h"

#include "creation/campaignbuilder.h"
#include "creation/campaignerrorchecker.h"

namespace {

// Stands in for a step whose worker this version does not have yet: it reports
// the step as failed, so the creator stops there with a plain message.
class TMissingStep : public TBuilderThread {
public:
    explicit TMissingStep(QString AStatus) : FMissingStatus(std::move(AStatus)) {}

protected:
    void Execute() override {
        SetFailureText(FMissingStatus);
        Fail();
    }

private:
    QString FMissingStatus;
};

}  // namespace

TBuilderThread* TBuilderFactory::MakeWorker(TBuilderKind Kind, const TBuildSettings& Settings) {
    switch (Kind) {
    case TBuilderKind::Adventure: {
        auto* Builder = new TCampaignBuilder();
        Builder->Level = Settings.Level;
        Builder->Lore = Settings.Lore;
        return Builder;
    }
    case TBuilderKind::ErrorChecker:
        return new TCampaignErrorChecker();
    case TBuilderKind::Wilderness:
        return new TMissingStep(QStringLiteral("Creating locations is not part of this version yet."));
    case TBuilderKind::Stocking:
        return new TMissingStep(QStringLiteral("Stocking locations is not part of this version yet."));
    }
    return nullptr;
}

TBuilderFactory& DefaultBuilderFactory() {
    static TBuilderFactory Factory;
    return Factory;
}
