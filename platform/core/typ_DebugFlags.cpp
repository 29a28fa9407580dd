#include "typ_DebugFlags.h"

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

namespace {
std::map<int, int> flags;
bool environmentRead = false;

std::map<int, int>& Flags() {
  if (!environmentRead) {
    environmentRead = true;
    if (char const* env = std::getenv("TREVLIN_DEBUG_FLAGS")) {
      std::stringstream ss(env);
      std::string item;
      while (std::getline(ss, item, ',')) {
        char* end = nullptr;
        long flag = std::strtol(item.c_str(), &end, 10);
        if (end == item.c_str()) continue;
        std::size_t eq = item.find('=');
        long level = eq == std::string::npos ? 1 : std::strtol(item.c_str() + eq + 1, nullptr, 10);
        flags[int(flag)] = int(level);
      }
    }
  }
  return flags;
}
}  // namespace

int typ_DebugFlags::GetDebugFlags(int flag) {
  auto& f = Flags();
  auto it = f.find(flag);
  return it == f.end() ? 0 : it->second;
}

void typ_DebugFlags::SetDebugFlags(int flag, int level) { Flags()[flag] = level; }

void typ_DebugFlags::Reset() {
  flags.clear();
  environmentRead = false;
}
