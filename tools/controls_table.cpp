// Prints the README's controls table from the game's own; given a file, rewrites its table in place.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "game/core/Controls.h"

// Builds the controls table and prints it or, given a path, splices it between that file's two
// markers, keeping the text around them.
int main(int argc, char** argv)
{
    const std::string table = game::controls::markdownTable();
    if (argc < 2) {
        std::cout << table;
        return 0;
    }
    std::ifstream in(argv[1]);
    std::stringstream text;
    text << in.rdbuf();
    std::string doc = text.str();
    const std::string begin(game::controls::kTableBegin), end(game::controls::kTableEnd);
    const size_t from = doc.find(begin);
    const size_t to = doc.find(end);
    if (!in || from == std::string::npos || to == std::string::npos || to < from) {
        std::cerr << argv[1] << ": no " << begin << " ... " << end << " markers\n";
        return 1;
    }
    // Replaces only what lies between the markers, so both survive for the next run.
    doc.replace(from + begin.size(), to - from - begin.size(), "\n" + table);
    // Opening truncates the file, so this must follow the read and the marker check.
    std::ofstream(argv[1]) << doc;
    return 0;
}
