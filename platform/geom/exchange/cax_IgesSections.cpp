#include "cax_IgesSections.h"

#include <cstdlib>
#include <sstream>

std::string cax_IgesSectionFault(std::string const& text) {
  char const letters[] = "SGDP";
  long counted[4] = {0, 0, 0, 0};
  std::istringstream in(text);
  std::string line, terminate;
  bool compressed = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < 73) continue;
    char section = line[72];
    if (section == 'C' || section == 'B') compressed = true;
    if (section == 'T') terminate = line;
    for (int k = 0; k < 4; ++k)
      if (section == letters[k]) ++counted[k];
  }
  if (compressed) return std::string();  // the compressed and binary forms count otherwise
  if (terminate.empty()) return "the IGES file is cut short: it has no terminate section";
  static char const* const names[4] = {"start", "global", "directory", "parameter"};
  for (int k = 0; k < 4; ++k) {
    std::string field = terminate.substr(std::size_t(k) * 8, 8);
    if (field.empty() || field[0] != letters[k]) return "the IGES file's terminate section is damaged";
    long said = std::strtol(field.c_str() + 1, nullptr, 10);
    if (said != counted[k])
      return "the IGES file is damaged: its terminate section counts " + std::to_string(said) + " " + names[k] +
             " lines, the file holds " + std::to_string(counted[k]);
  }
  return std::string();
}
