#include "edtK_MeshEditWork.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "nex_Exception.h"

bool edtK_MeshEditWork::SetHits(gdy_CompositeHitSet const& hits) {
  hits_ = hits;
  return true;
}

void edtK_HitToIndexList(gdy_CompositeHit const* hit, cow_List<int>& indices) {
  if (!hit) return;
  std::unique_ptr<gdy_CompHitTrav> trav(hit->CreateCompHitTrav());
  int i = 0;
  for (bool more = trav && trav->First(i); more; more = trav->Next(i)) indices.Append(i);
}

void edtK_IndexListToHit(cow_List<int> const& indices, gdy_CompositeHit* hit) {
  if (!hit) return;
  for (int i : indices) hit->AddHit(i, 0, 0, 0, 0);
}

void edtK_BuildIndexMap(cow_List<int> const& removed, cow_List<int>& map, int count) {
  std::vector<char> gone(count > 0 ? count : 0, 0);
  for (int i : removed)
    if (i >= 0 && i < count) gone[i] = 1;
  map = cow_List<int>();
  int next = 0;
  for (int i = 0; i < count; ++i) map.Append(gone[i] ? -1 : next++);
}

void edtK_OutOfMemoryTestHook() {
  char const* oom = std::getenv("ZENTRO_OUTOFMEMORY_TESTING");
  if (oom && std::strcmp(oom, "ON") == 0) NEX_THROW(nex_OutOfMemoryException(0));
  char const* badAlloc = std::getenv("ZENTRO_BADALLOC_TESTING");
  if (badAlloc && std::strcmp(badAlloc, "ON") == 0) throw std::bad_alloc();
}
