// The fields of game::StaticClass by name, for automation's "state" and "set_static".
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace app {

struct StaticField {
    std::string_view name;
    bool isFloat;
    int32_t* i; // set when !isFloat
    float* f;   // set when isFloat
};

// Every StaticClass field, in declaration order. A field added there is added here too.
const std::vector<StaticField>& staticFields();
const StaticField* findStaticField(std::string_view name);

} // namespace app
