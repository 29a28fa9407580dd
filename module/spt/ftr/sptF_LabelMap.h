#pragma once
// sptF_LabelMap: the partition features' labels (the three families, the
// descriptions of the leaves and the prompts of typed values), by key. A
// singleton: Instance() makes it, Finalize() destroys it.
#include <map>
#include <vector>

#include "cow_String.h"
#include "omi_Singleton.h"

// The keys of the labels.
enum sptF_LabelKey {
  sptF_LABEL_FACE = 1,
  sptF_LABEL_CELL = 2,
  sptF_LABEL_EDGE = 3,
  sptF_LABEL_CELL_EXTEND_FACE = 4,
  sptF_LABEL_CELL_PATCH_EDGES = 5,
  sptF_LABEL_CELL_PATCH_POINTS = 6,
  sptF_LABEL_CELL_THREE_POINTS = 7,
  sptF_LABEL_CELL_DATUM_PLANE = 8,
  sptF_LABEL_CELL_NORMAL_TO_EDGE = 9,
  sptF_LABEL_CELL_POINT_NORMAL = 10,
  sptF_LABEL_CELL_SWEEP = 11,
  sptF_LABEL_CELL_SKETCH = 12,
  sptF_LABEL_EDGE_POINT = 13,
  sptF_LABEL_EDGE_PARAMETER = 14,
  sptF_LABEL_EDGE_DATUM_PLANE = 15,
  sptF_LABEL_FACE_AUTO = 16,
  sptF_LABEL_FACE_CURVE = 17,
  sptF_LABEL_FACE_SHORTEST_PATH = 18,
  sptF_LABEL_FACE_EXTEND = 19,
  sptF_LABEL_FACE_INTERSECT = 20,
  sptF_LABEL_FACE_DATUM_PLANE = 21,
  sptF_LABEL_FACE_SKETCH = 22,
  sptF_PROMPT_EDGE_PARAMETER = 23,
  sptF_PROMPT_FIRST_EDGE_PARAMETER = 24,
  sptF_PROMPT_SECOND_EDGE_PARAMETER = 25,
  sptF_PROMPT_PROJECTION_DISTANCE = 26
};

class sptF_LabelMap {
public:
  sptF_LabelMap();
  // The label of a key (raw, not translated); empty for a key without entry.
  atr_String LabelString(unsigned key) const;
  // The label's text; empty for a key without entry.
  cow_String Text(unsigned key) const;
  // The keys in the order they were added.
  std::vector<unsigned> const& Keys() const { return keys_; }
  // The label of a key of the table singleton (made when needed).
  static atr_String Label(unsigned key);

private:
  void Add(unsigned key, char const* text);
  std::map<unsigned, atr_String> labels_;
  std::map<unsigned, cow_String> texts_;
  std::vector<unsigned> keys_;
};
