#pragma once
// What memory this process can use: the machine's physical memory, bounded
// by the process's address-space and data limits and by the memory limit
// of its control group, where those are set.
#include <cstdint>

uint64_t mem_UsableBytes();
