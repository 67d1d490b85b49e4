// Level locks.
#include "game/menus/LevelSelectionHandler.h"

#include "engine/messages/Fields.h"
#include "engine/platform/Settings.h"
#include "engine/runtime/Runtime.h"
#include "game/core/StoredKeys.h"

namespace game {

void LevelSelectionHandler::reflect(engine::ClassInfo& info)
{
    info.field("levels", &LevelSelectionHandler::levels);
}

void LevelSelectionHandler::OnEnable()
{
    auto& stored = runtime().settings();
    // Bounded by the buttons too: a stored count beyond them must not run off the end.
    for (size_t i = 0; i < levels.size() && static_cast<int64_t>(i) < stored.getInt(keys::LevelsUnlocked); ++i) {
        const auto& children = levels[i]->children();
        if (children.size() < 2)
            throw engine::MissingObject("level button " + levels[i]->name() + " has no lock overlay");
        children[1]->setActive(false);
    }
}

} // namespace game
