// The colossus executable: window, headless or automation mode.
#include "app/Launcher.h"

int main(int argc, char** argv) { return app::launch(argc, argv); }
