// pelagora: the game's entry point.
#include "app/run.h"

int main(int argc, char** argv) { return pel::app::run(std::vector<std::string>(argv + 1, argv + argc)); }
