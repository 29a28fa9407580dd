#include "mgr_MeshTechBucket.h"

#include <utility>

void mgr_MeshTechBucket::Exchange(mgr_MeshTechBucket& other) {
  std::swap(cell, other.cell);
  std::swap(region, other.region);
  std::swap(technique, other.technique);
}

char const* mgr_TechniqueWord(int technique) {
  switch (technique) {
    case mgr_TechFree: return "Free";
    case mgr_TechMapped: return "Mapping";
    case mgr_TechSweep:
    case mgr_TechGenSweep: return "Sweeping";
    case mgr_TechRevolve: return "Revolving";
    case mgr_TechBottomUp: return "Bottom Up";
    default: return "Unknown";
  }
}
