/*
 * Parses the command line and picks one way to run: a parse error exits with 2, help comes before
 * version, and a child export or import replaces the normal app run.
 */
#include <iostream>

#include "app/App.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = ParseCommandLine(args, error);
  if (!options) {
    std::cerr << "robotablas: " << error << "\n";
    return 2;
  }
  if (options->showHelp) {
    std::cout << HelpText();
    return 0;
  }
  if (options->showVersion) {
    std::cout << "robotablas " ROBOTABLAS_VERSION "\n";
    return 0;
  }
  if (options->exportChildId > 0 || !options->importChildFile.empty()) return RunChildTransfer(*options);
  return RunApp(*options);
}
