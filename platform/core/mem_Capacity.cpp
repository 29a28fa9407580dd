#include "mem_Capacity.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace {
void Bound(uint64_t& bytes, uint64_t limit) {
  if (limit > 0) bytes = std::min(bytes, limit);
}

// The limit a control-group file holds ("max" or nothing: none).
uint64_t GroupLimit(char const* path) {
  std::ifstream in(path);
  std::string text;
  if (!(in >> text) || text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return 0;
  return std::stoull(text);
}
}  // namespace

uint64_t mem_UsableBytes() {
  long pages = ::sysconf(_SC_PHYS_PAGES), size = ::sysconf(_SC_PAGE_SIZE);
  uint64_t bytes = pages > 0 && size > 0 ? uint64_t(pages) * uint64_t(size) : UINT64_MAX;
  for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    struct rlimit limit;
    if (::getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) Bound(bytes, uint64_t(limit.rlim_cur));
  }
  Bound(bytes, GroupLimit("/sys/fs/cgroup/memory.max"));
  Bound(bytes, GroupLimit("/sys/fs/cgroup/memory/memory.limit_in_bytes"));
  return bytes;
}
