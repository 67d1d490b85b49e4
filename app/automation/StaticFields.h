// The fields of game::StaticClass by name, for automation's "state" and "set_static".
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace game {
class StaticClass;
}

namespace app {

// Members of a runtime's game::StaticClass::of(runtime).
struct StaticField {
    std::string_view name;
    bool isFloat;
    int32_t game::StaticClass::*i; // set when !isFloat
    float game::StaticClass::*f;   // set when isFloat
};

// Every StaticClass field, in declaration order. A field added there is added here too.
const std::vector<StaticField>& staticFields();
const StaticField* findStaticField(std::string_view name);

} // namespace app
