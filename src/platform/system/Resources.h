#pragma once
// Resources by path under the assets folder. The folder is found, in order:
// $ROBOTABLAS_ASSETS, share/games/robotablas beside the executable's folder,
// the source tree the program was built from, and the install prefix's.
//
// Paths use '/' and may omit the extension ("Idiomas/LanguagesXML" finds
// "Idiomas/LanguagesXML.xml").

#include <optional>
#include <string>
#include <vector>

class Resources {
 public:
  // The assets folder in use (no trailing slash).
  static const std::string& Root();
  static void SetRoot(const std::string& root);  // tests and tools
  // Full path of an existing file, trying the given extensions when the path
  // has none. Empty when missing.
  static std::string Find(const std::string& path, const std::vector<std::string>& extensions = {});
  // The whole of a file by its full path, read in one go (a stream copied
  // letter by letter took a tenth of the browser build's start), or nullopt
  // when it cannot be read.
  static std::optional<std::string> ReadWhole(const std::string& file);
  // Whole text of a resource, or nullopt when it is missing.
  static std::optional<std::string> LoadText(const std::string& path,
                                             const std::vector<std::string>& extensions = {".txt", ".xml", ".json"});
};
