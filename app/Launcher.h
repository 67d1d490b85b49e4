// Command line parsing and the three ways to run the game.
#pragma once

namespace app {
int launch(int argc, char** argv);
}
