// The StaticClass field table.
#include "app/automation/StaticFields.h"

#include "game/core/StaticClass.h"

namespace app {

const std::vector<StaticField>& staticFields()
{
    using game::StaticClass;
    // Built on the first call and kept until the program ends, so pointers from findStaticField
    // stay valid. Each row sets just the member pointer its isFloat flag selects; the other is
    // null, so check the flag before using either.
    static const std::vector<StaticField> table = {
        {"levelIndex", false, &StaticClass::levelIndex, nullptr},
        {"characterIndex", false, &StaticClass::characterIndex, nullptr},
        {"targetEnemies", false, &StaticClass::targetEnemies, nullptr},
        {"targetDestruction", false, &StaticClass::targetDestruction, nullptr},
        {"targetPeople", false, &StaticClass::targetPeople, nullptr},
        {"volume", true, nullptr, &StaticClass::volume},
        {"music", true, nullptr, &StaticClass::music},
    };
    return table;
}

// Exact, case-sensitive match; null for an unknown name.
const StaticField* findStaticField(std::string_view name)
{
    for (const StaticField& f : staticFields())
        if (f.name == name)
            return &f;
    return nullptr;
}

} // namespace app
