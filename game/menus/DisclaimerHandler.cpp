// Disclaimer answers.
#include "game/menus/DisclaimerHandler.h"

#include "engine/messages/Fields.h"
#include "engine/platform/Settings.h"
#include "engine/platform/UrlOpener.h"
#include "engine/runtime/Runtime.h"
#include "game/core/StoredKeys.h"
#include "game/menus/StorePages.h"

namespace game {

// Leads the player through the disclaimer panels by button name and keeps the answer as three
// stored flags. Agreeing on any panel records agreement at once. Declining the second panel opens
// the warning, and declining there records the refusal.
void DisclaimerHandler::reflect(engine::ClassInfo& info)
{
    info.method<&DisclaimerHandler::OnButton>("OnButton")
        .method<&DisclaimerHandler::privacypolicy>("privacypolicy")
        .field("disclaimer", &DisclaimerHandler::disclaimer)
        .field("disclaimer2", &DisclaimerHandler::disclaimer2)
        .field("warning", &DisclaimerHandler::warning);
}

// The yes and no flags are written as a pair, so a later answer fully replaces an earlier one.
void DisclaimerHandler::recordAgreement()
{
    auto& stored = runtime().settings();
    stored.setInt(keys::disclaimerdone, 1);
    stored.setInt(keys::disclaimeryes, 1);
    stored.setInt(keys::disclaimerno, 0);
}

// disclaimerdone is set here as well: it tells that an answer was given, not which one.
void DisclaimerHandler::recordRefusal()
{
    auto& stored = runtime().settings();
    stored.setInt(keys::disclaimerdone, 1);
    stored.setInt(keys::disclaimerno, 1);
    stored.setInt(keys::disclaimeryes, 0);
}

void DisclaimerHandler::OnButton(const std::string& name)
{
    if (name == "Agree") {
        disclaimer->setActive(false);
        recordAgreement();
    } else if (name == "Showdisclaimer") {
        disclaimer->setActive(true);
    } else if (name == "disclaimer2") {
        disclaimer2->setActive(true);
    } else if (name == "disclaimer2Agree") {
        disclaimer2->setActive(false);
        recordAgreement();
    } else if (name == "disclaimer2Notagree") {
        disclaimer2->setActive(false);
        // Nothing is stored at this step; the flags keep their earlier values until the warning is
        // answered.
        warning->setActive(true);
    } else if (name == "warningAgree") {
        warning->setActive(false);
        recordAgreement();
    } else if (name == "warningNotagree") {
        warning->setActive(false);
        recordRefusal();
    }
}

void DisclaimerHandler::privacypolicy() { runtime().service<engine::UrlOpener>().open(pages::privacyPolicy); }

} // namespace game
