// The language texts are shown in. The game's texts are written Chinese first and English after ("复活 Revive",
// "胜利! / Level Complete", a Chinese line over an English one); a setting shows both, or one of them.
#pragma once

#include <string>

namespace engine {
class Runtime;
}

namespace game::language {

enum Mode { Both = 0, Chinese = 1, English = 2 }; // the stored "Language" values

// What a text reads as in that mode. A text written in one language only is kept, but for the short
// Chinese-only labels (拳, 敌人, 设置, ...) which English shows from a word list.
std::string shown(const std::string& text, int mode);

// Sets the mode every interface text of this runtime is drawn in from now on.
void use(engine::Runtime& rt, int mode);
int current(engine::Runtime& rt);

} // namespace game::language
