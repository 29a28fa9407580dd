#include "bme_ElementData.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "bme_VectorRoom.h"
#include "nex_Exception.h"
#include "omi_BlkBitVect.h"
#include "utl_Threads.h"

namespace {
[[noreturn]] void Fail(char const* text) { NEX_THROW(nex_TextException(atr_String(text))); }
}  // namespace

bme_ElementClass::bme_ElementClass(char const* typeName) : topology_(shp_Topology::Find(typeName)) {
  if (!topology_) {
    cow_String text("bme_ElementClass: unknown element type ");
    text << (typeName ? typeName : "");
    NEX_THROW(nex_TextException(atr_String(text)));
  }
  nodesPerElement_ = topology_->NumNodes();
}

std::unique_ptr<bme_ElementClass> bme_ElementClass::ConstructObject(int count, char const* typeName, int** connectivity) {
  std::unique_ptr<bme_ElementClass> c;
  try {
    c = std::make_unique<bme_ElementClass>(typeName);
    c->Reserve(count);
    for (int i = 0; i < count; ++i) c->Append(connectivity[i]);
  } catch (...) {
    for (int i = 0; i < count; ++i) delete[] connectivity[i];
    delete[] connectivity;
    throw;
  }
  for (int i = 0; i < count; ++i) delete[] connectivity[i];
  delete[] connectivity;
  return c;
}

std::unique_ptr<bme_ElementClass> bme_ElementClass::ConstructObject(int count, char const* typeName,
                                                                    std::vector<int> const& rows) {
  return ConstructObject(count, typeName, mem_NoFillVector<int>(rows.begin(), rows.end()));
}

std::unique_ptr<bme_ElementClass> bme_ElementClass::ConstructObject(int count, char const* typeName,
                                                                    std::initializer_list<int> rows) {
  return ConstructObject(count, typeName, mem_NoFillVector<int>(rows));
}

std::unique_ptr<bme_ElementClass> bme_ElementClass::ConstructObject(int count, char const* typeName,
                                                                    mem_NoFillVector<int> rows) {
  auto c = std::make_unique<bme_ElementClass>(typeName);
  if (count < 0 || rows.size() != std::size_t(count) * std::size_t(c->nodesPerElement_))
    Fail("bme_ElementClass: connectivity does not match the element count");
  c->rows_ = std::move(rows);
  c->labels_.assign(std::size_t(count), 0);
  return c;
}

bme_ElementClass::bme_ElementClass(bme_ElementClass const& o, std::size_t more)
    : topology_(o.topology_),
      nodesPerElement_(o.nodesPerElement_),
      rows_(bme_WithRoom(o.rows_, more * std::size_t(o.nodesPerElement_))),
      labels_(bme_WithRoom(o.labels_, more)),
      defaultLabels_(o.defaultLabels_),
      controls_(o.controls_) {}

void bme_ElementClass::SetElemType(char const* typeName) {
  shp_Topology const* t = shp_Topology::Find(typeName);
  if (!t) Fail("bme_ElementClass: unknown element type");
  if (t->NumNodes() != nodesPerElement_) Fail("bme_ElementClass: element type has another node count");
  topology_ = t;
}

void bme_ElementClass::ChangeType(char const* typeName, std::vector<int> rows) {
  shp_Topology const* t = shp_Topology::Find(typeName);
  if (!t) Fail("bme_ElementClass: unknown element type");
  if (rows.size() != labels_.size() * std::size_t(t->NumNodes()))
    Fail("bme_ElementClass: connectivity does not match the element count");
  topology_ = t;
  nodesPerElement_ = t->NumNodes();
  rows_.assign(rows.begin(), rows.end());
}

int bme_ElementClass::Append(int const* nodes, int label) {
  rows_.insert(rows_.end(), nodes, nodes + nodesPerElement_);
  labels_.push_back(label);
  return int(labels_.size()) - 1;
}

void bme_ElementClass::Reserve(int count) {
  rows_.reserve(std::size_t(count) * std::size_t(nodesPerElement_));
  labels_.reserve(std::size_t(count));
}

void bme_ElementClass::InvertElementsConnectivities() {
  for (int i = 0; i < NumElements(); ++i) topology_->ReverseElemConnectivity(MutableConnectivity(i));
}

bool bme_ElementClass::operator==(bme_ElementClass const& o) const {
  return topology_ == o.topology_ && rows_ == o.rows_ && labels_ == o.labels_;
}

bme_ElementData::bme_ElementData(bme_ElementData const& o)
    : elemClass_(o.elemClass_), elemIndex_(o.elemIndex_), globalIds_(o.globalIds_), maxLabel_(o.maxLabel_) {
  classes_.reserve(o.classes_.size());
  // Copies with no room to spare, their arrays made as bulk appends make them.
  for (auto const& c : o.classes_) classes_.emplace_back(new bme_ElementClass(*c, 0));
}

bme_ElementData& bme_ElementData::operator=(bme_ElementData const& o) {
  if (this != &o) {
    bme_ElementData copy(o);
    classes_.swap(copy.classes_);
    elemClass_.swap(copy.elemClass_);
    elemIndex_.swap(copy.elemIndex_);
    globalIds_.swap(copy.globalIds_);
    maxLabel_ = copy.maxLabel_;
    labelIndex_.reset();
  }
  return *this;
}

bme_ElementData::bme_ElementData(bme_ElementData const& o, bme_ElementData const& more)
    : elemClass_(bme_WithRoom(o.elemClass_, std::size_t(more.NumElements()))),
      elemIndex_(bme_WithRoom(o.elemIndex_, std::size_t(more.NumElements()))),
      maxLabel_(o.maxLabel_) {
  std::vector<int> target = o.TargetsOf(more);
  std::vector<std::size_t> added(o.classes_.size(), 0);
  for (std::size_t c = 0; c < target.size(); ++c)
    if (target[c] < o.NumClasses()) added[std::size_t(target[c])] += std::size_t(more.Class(int(c)).NumElements());
  classes_.reserve(o.classes_.size());
  globalIds_.reserve(o.globalIds_.size());
  for (std::size_t c = 0; c < o.classes_.size(); ++c) {
    classes_.emplace_back(new bme_ElementClass(*o.classes_[c], added[c]));
    globalIds_.push_back(bme_WithRoom(o.globalIds_[c], added[c]));
  }
}

bme_ElementData::bme_ElementData(std::unique_ptr<bme_ElementClass> onlyClass) { AddClass(std::move(onlyClass)); }

std::vector<int> bme_ElementData::TargetsOf(bme_ElementData const& other) const {
  std::vector<char const*> types;
  for (auto const& c : classes_) types.push_back(c->GetElemType());
  std::vector<int> target;
  for (auto const& c : other.classes_) {
    auto at = std::find_if(types.begin(), types.end(),
                           [&](char const* t) { return std::strcmp(t, c->GetElemType()) == 0; });
    if (at == types.end()) at = types.insert(types.end(), c->GetElemType());
    target.push_back(int(at - types.begin()));
  }
  return target;
}

void bme_ElementData::Append(bme_ElementData const& other, int nodeOffset, int labelShift) {
  if (&other == this) {
    bme_ElementData const copy(other);
    Append(copy, nodeOffset, labelShift);
    return;
  }
  std::vector<int> target = TargetsOf(other);
  for (std::size_t c = 0; c < target.size(); ++c)
    if (target[c] == NumClasses()) AddClass(std::make_unique<bme_ElementClass>(other.Class(int(c)).GetElemType()));
  // Room first, so that the copies below move nothing.
  std::vector<std::size_t> added(classes_.size(), 0);
  for (std::size_t c = 0; c < target.size(); ++c)
    added[std::size_t(target[c])] += std::size_t(other.Class(int(c)).NumElements());
  for (std::size_t t = 0; t < classes_.size(); ++t) {
    bme_Grow(classes_[t]->rows_, added[t] * std::size_t(classes_[t]->nodesPerElement_));
    bme_Grow(classes_[t]->labels_, added[t]);
    bme_Grow(globalIds_[t], added[t]);
  }
  bme_Grow(elemClass_, std::size_t(other.NumElements()));
  bme_Grow(elemIndex_, std::size_t(other.NumElements()));
  labelIndex_.reset();
  int const count = other.NumElements();
  for (int e = 0; e < count;) {
    // A run of elements of one class in consecutive rows is copied as one.
    uint32_t const c = other.elemClass_[std::size_t(e)];
    uint32_t const first = other.elemIndex_[std::size_t(e)];
    int end = e + 1;
    while (end < count && other.elemClass_[std::size_t(end)] == c &&
           other.elemIndex_[std::size_t(end)] == first + uint32_t(end - e))
      ++end;
    bme_ElementClass const& src = *other.classes_[c];
    std::size_t const t = std::size_t(target[c]);
    bme_ElementClass& dst = *classes_[t];
    std::size_t const npe = std::size_t(dst.nodesPerElement_), run = std::size_t(end - e);
    int const* row = src.Connectivity(int(first));
    std::size_t const at = dst.rows_.size();
    dst.rows_.resize(at + run * npe);
    int* to = dst.rows_.data() + at;
    for (std::size_t k = 0; k < run * npe; ++k) to[k] = row[k] + nodeOffset;
    for (std::size_t k = 0; k < run; ++k) {
      int label = src.Label(int(first + k)) + labelShift;
      if (label == 0) {
        label = maxLabel_ + 1;
        dst.defaultLabels_ = true;
      }
      maxLabel_ = std::max(maxLabel_, label);
      dst.labels_.push_back(label);
      globalIds_[t].push_back(NumElements());
      elemClass_.push_back(uint32_t(t));
      elemIndex_.push_back(uint32_t(dst.labels_.size() - 1));
    }
    e = end;
  }
}

void bme_ElementData::AppendAll(std::vector<bme_ElementData const*> const& others,
                                std::vector<int> const& nodeOffsets, int threads) {
  AppendRows(others, nodeOffsets, threads, nullptr);
}

void bme_ElementData::AppendAll(std::vector<bme_ElementData const*> const& others,
                                std::vector<int> const& nodeOffsets, int threads, std::vector<int> const& nodeMap) {
  AppendRows(others, nodeOffsets, threads, &nodeMap);
}

void bme_ElementData::AppendRows(std::vector<bme_ElementData const*> const& others,
                                 std::vector<int> const& nodeOffsets, int threads, std::vector<int> const* map) {
  std::size_t const count = others.size();
  bool self = false;
  for (bme_ElementData const* o : others) self = self || o == this;
  // Each one's lowest and highest label: a label that comes out 0 takes the
  // next label in turn, so such runs go one by one.
  std::vector<std::pair<int, int>> range(count, {0, 0});
  if (!self)
    utl_ParallelFor(int(count), threads, [&](int i) {
      bme_ElementData const& o = *others[std::size_t(i)];
      bool any = false;
      for (auto const& c : o.classes_)
        for (int l : c->labels_) {
          range[std::size_t(i)] = any ? std::make_pair(std::min(range[std::size_t(i)].first, l),
                                                       std::max(range[std::size_t(i)].second, l))
                                      : std::make_pair(l, l);
          any = true;
        }
    });
  std::vector<int> shift(count);
  int high = maxLabel_;
  bool serial = self;
  for (std::size_t i = 0; i < count && !serial; ++i) {
    shift[i] = high;
    if (others[i]->NumElements() == 0) continue;
    if (range[i].first <= -high && -high <= range[i].second) serial = true;
    high = std::max(high, range[i].second + high);
  }
  // Whether one's rows meet a node outside the map or mapped to -1.
  auto refused = [&](std::size_t i) {
    int const offset = nodeOffsets[i];
    for (auto const& c : others[i]->classes_)
      for (int n : c->rows_) {
        long const at = long(n) + offset;
        if (at < 0 || std::size_t(at) >= map->size() || (*map)[std::size_t(at)] < 0) return true;
      }
    return false;
  };
  std::atomic<bool> bad{false};
  if (serial) {
    if (map) {
      utl_ParallelFor(int(count), threads, [&](int i) {
        if (refused(std::size_t(i))) bad = true;
      });
      if (bad) Fail("bme_ElementData: an element refers to a removed node");
    }
    std::vector<std::size_t> before;
    for (auto const& c : classes_) before.push_back(c->rows_.size());
    for (std::size_t i = 0; i < count; ++i)
      if (others[i]->NumElements() > 0) Append(*others[i], nodeOffsets[i], MaxLabel());
    if (map)
      for (std::size_t t = 0; t < classes_.size(); ++t)
        for (std::size_t k = t < before.size() ? before[t] : 0; k < classes_[t]->rows_.size(); ++k)
          classes_[t]->rows_[k] = (*map)[std::size_t(classes_[t]->rows_[k])];
    return;
  }
  // Classes in the order the appends would add them; where each one's rows
  // of each class and its elements start.
  std::vector<std::vector<int>> target(count);
  std::vector<std::vector<std::size_t>> base(count);
  std::vector<std::size_t> elemBase(count, 0);
  std::vector<std::size_t> rows;
  for (auto const& c : classes_) rows.push_back(c->labels_.size());
  std::vector<std::size_t> const held = rows;  // what a refused append goes back to
  std::size_t const heldElements = elemClass_.size();
  std::size_t elements = heldElements;
  for (std::size_t i = 0; i < count; ++i) {
    bme_ElementData const& o = *others[i];
    elemBase[i] = elements;
    if (o.NumElements() == 0) continue;
    target[i] = TargetsOf(o);
    for (std::size_t c = 0; c < target[i].size(); ++c)
      if (target[i][c] == NumClasses()) {
        AddClass(std::make_unique<bme_ElementClass>(o.Class(int(c)).GetElemType()));
        rows.push_back(0);
      }
    base[i] = rows;
    for (std::size_t c = 0; c < target[i].size(); ++c) rows[std::size_t(target[i][c])] += o.classes_[c]->labels_.size();
    elements += std::size_t(o.NumElements());
  }
  for (std::size_t t = 0; t < classes_.size(); ++t) {
    bme_GrowLarge(classes_[t]->rows_, rows[t] * std::size_t(classes_[t]->nodesPerElement_), threads);
    classes_[t]->labels_.resize(rows[t]);
    globalIds_[t].resize(rows[t]);
  }
  elemClass_.resize(elements);
  elemIndex_.resize(elements);
  labelIndex_.reset();
  utl_ParallelFor(int(count), threads, [&](int k) {
    std::size_t const i = std::size_t(k);
    bme_ElementData const& o = *others[i];
    if (o.NumElements() == 0) return;
    // Each one's rows are checked as they are written, while they are at
    // hand; a refusal undoes the whole append below.
    std::vector<std::size_t> next = base[i];
    int const offset = nodeOffsets[i], by = shift[i];
    for (std::size_t e = 0; e < o.elemClass_.size(); ++e) {
      uint32_t const c = o.elemClass_[e];
      std::size_t const t = std::size_t(target[i][c]);
      bme_ElementClass const& src = *o.classes_[c];
      bme_ElementClass& dst = *classes_[t];
      std::size_t const npe = std::size_t(dst.nodesPerElement_), to = next[t]++;
      int const* row = src.Connectivity(int(o.elemIndex_[e]));
      int* out = dst.rows_.data() + to * npe;
      if (map) {
        for (std::size_t j = 0; j < npe; ++j) {
          long const at = long(row[j]) + offset;
          int const node = at >= 0 && std::size_t(at) < map->size() ? (*map)[std::size_t(at)] : -1;
          if (node < 0) {
            bad = true;
            return;
          }
          out[j] = node;
        }
      } else
        for (std::size_t j = 0; j < npe; ++j) out[j] = row[j] + offset;
      dst.labels_[to] = src.labels_[o.elemIndex_[e]] + by;
      globalIds_[t][to] = int(elemBase[i] + e);
      elemClass_[elemBase[i] + e] = uint32_t(t);
      elemIndex_[elemBase[i] + e] = uint32_t(to);
    }
  });
  if (bad) {
    for (std::size_t t = 0; t < held.size(); ++t) {
      classes_[t]->rows_.resize(held[t] * std::size_t(classes_[t]->nodesPerElement_));
      classes_[t]->labels_.resize(held[t]);
      globalIds_[t].resize(held[t]);
    }
    classes_.resize(held.size());
    globalIds_.resize(held.size());
    elemClass_.resize(heldElements);
    elemIndex_.resize(heldElements);
    Fail("bme_ElementData: an element refers to a removed node");
  }
  maxLabel_ = high;
}

void bme_ElementData::ReserveFor(std::vector<bme_ElementData const*> const& more) {
  std::vector<std::size_t> added(classes_.size(), 0);
  std::size_t total = 0;
  for (bme_ElementData const* m : more) {
    if (!m || m == this) continue;
    total += std::size_t(m->NumElements());
    std::vector<int> const target = TargetsOf(*m);
    for (std::size_t c = 0; c < target.size(); ++c)
      if (target[c] < NumClasses()) added[std::size_t(target[c])] += std::size_t(m->Class(int(c)).NumElements());
  }
  for (std::size_t t = 0; t < classes_.size(); ++t) {
    bme_Grow(classes_[t]->rows_, added[t] * std::size_t(classes_[t]->nodesPerElement_));
    bme_Grow(classes_[t]->labels_, added[t]);
    bme_Grow(globalIds_[t], added[t]);
  }
  bme_Grow(elemClass_, total);
  bme_Grow(elemIndex_, total);
}

void bme_ElementData::Register(int cls, int index) {
  labelIndex_.reset();
  int element = NumElements();
  elemClass_.push_back(uint32_t(cls));
  elemIndex_.push_back(uint32_t(index));
  globalIds_[std::size_t(cls)].push_back(element);
  bme_ElementClass& c = *classes_[std::size_t(cls)];
  int& label = c.labels_[std::size_t(index)];
  if (label == 0) {
    label = maxLabel_ + 1;
    c.defaultLabels_ = true;
  }
  maxLabel_ = std::max(maxLabel_, label);
}

int bme_ElementData::AddClass(std::unique_ptr<bme_ElementClass> cls) {
  if (!cls) Fail("bme_ElementData: null element class");
  int n = cls->NumElements();
  int index = NumClasses();
  classes_.push_back(std::move(cls));
  globalIds_.emplace_back();
  if (n > 0) RegisterRange(index, 0);
  return index;
}

void bme_ElementData::RegisterRange(int cls, std::size_t at) {
  bme_ElementClass& c = *classes_[std::size_t(cls)];
  std::size_t const n = c.labels_.size() - at, first = elemClass_.size();
  mem_NoFillVector<int>& ids = globalIds_[std::size_t(cls)];
  ids.resize(at + n);
  elemClass_.resize(first + n);
  elemIndex_.resize(first + n);
  int maxLabel = maxLabel_;
  bool defaults = false;
  for (std::size_t i = 0; i < n; ++i) {
    int& label = c.labels_[at + i];
    if (label == 0) {
      label = maxLabel + 1;
      defaults = true;
    }
    maxLabel = std::max(maxLabel, label);
    ids[at + i] = int(first + i);
    elemClass_[first + i] = uint32_t(cls);
    elemIndex_[first + i] = uint32_t(at + i);
  }
  if (defaults) c.defaultLabels_ = true;
  maxLabel_ = maxLabel;
  labelIndex_.reset();
}

int bme_ElementData::FindClass(char const* typeName) const {
  for (std::size_t i = 0; i < classes_.size(); ++i)
    if (typeName && std::strcmp(classes_[i]->GetElemType(), typeName) == 0) return int(i);
  return -1;
}

int bme_ElementData::AppendElement(int cls, int const* nodes, int label) {
  if (cls < 0 || cls >= NumClasses()) Fail("bme_ElementData: no such element class");
  int index = classes_[std::size_t(cls)]->Append(nodes, label);
  Register(cls, index);
  return NumElements() - 1;
}

int bme_ElementData::AppendElements(int cls, int count, int const* rows, int const* labels) {
  if (cls < 0 || cls >= NumClasses()) Fail("bme_ElementData: no such element class");
  if (count <= 0) return NumElements();
  bme_ElementClass& c = *classes_[std::size_t(cls)];
  int const first = NumElements();
  std::size_t const at = c.labels_.size(), n = std::size_t(count);
  c.rows_.insert(c.rows_.end(), rows, rows + n * std::size_t(c.nodesPerElement_));
  c.labels_.insert(c.labels_.end(), labels, labels + n);
  RegisterRange(cls, at);
  return first;
}

void bme_ElementData::ReserveAppend(int cls, int more) {
  if (cls < 0 || cls >= NumClasses() || more <= 0) return;
  bme_ElementClass& c = *classes_[std::size_t(cls)];
  bme_Grow(c.rows_, std::size_t(more) * std::size_t(c.nodesPerElement_));
  bme_Grow(c.labels_, std::size_t(more));
  bme_Grow(globalIds_[std::size_t(cls)], std::size_t(more));
  bme_Grow(elemClass_, std::size_t(more));
  bme_Grow(elemIndex_, std::size_t(more));
}

bool bme_ElementData::ClosesInPlace() const {
  for (std::size_t t = 0; t < classes_.size(); ++t) {
    mem_NoFillVector<int> const& ids = globalIds_[t];
    for (std::size_t r = 1; r < ids.size(); ++r)
      if (ids[r] <= ids[r - 1]) return false;
    for (int label : classes_[t]->labels_)
      if (label == 0) return false;
  }
  return true;
}

std::unique_ptr<bme_ElementData> bme_ElementData::Replaced(std::vector<char> const& gone,
                                                           std::vector<char const*> const& addedTypes,
                                                           std::vector<AppendRun> const& runs, RunFill const& fill,
                                                           bool defaultLabels, int threads) const {
  std::size_t const total = elemClass_.size(), held = classes_.size(), numClasses = held + addedTypes.size();
  if (gone.size() != total) Fail("bme_ElementData: removal marks do not match the element count");
  for (AppendRun const& run : runs)
    if (run.cls < 0 || std::size_t(run.cls) >= numClasses) Fail("bme_ElementData: no such element class");
  if (!ClosesInPlace()) return nullptr;
  auto out = std::make_unique<bme_ElementData>();
  for (std::size_t t = 0; t < numClasses; ++t) {
    auto c = std::make_unique<bme_ElementClass>(t < held ? classes_[t]->GetElemType() : addedTypes[t - held]);
    if (t < held) {
      bme_ElementClass const& src = *classes_[t];
      c->topology_ = src.topology_;
      c->nodesPerElement_ = src.nodesPerElement_;
      c->defaultLabels_ = src.defaultLabels_;
      c->controls_ = src.controls_;
    }
    out->classes_.push_back(std::move(c));
    out->globalIds_.emplace_back();
  }
  // The kept elements of each class in each block of the held ones, then
  // the row in its class where each block's start.
  constexpr std::size_t kBlock = std::size_t(1) << 16;
  std::size_t const blocks = (total + kBlock - 1) / kBlock;
  std::vector<std::size_t> start(blocks * held, 0);
  utl_ParallelFor(int(blocks), threads, [&](int b) {
    std::size_t* count = start.data() + std::size_t(b) * held;
    std::size_t const end = std::min(total, std::size_t(b + 1) * kBlock);
    for (std::size_t e = std::size_t(b) * kBlock; e < end; ++e)
      if (!gone[e]) ++count[elemClass_[e]];
  });
  std::vector<std::size_t> rowsOf(numClasses, 0), blockFirst(blocks, 0);
  std::size_t kept = 0;
  for (std::size_t b = 0; b < blocks; ++b) {
    blockFirst[b] = kept;
    for (std::size_t t = 0; t < held; ++t) {
      std::size_t const n = start[b * held + t];
      start[b * held + t] = rowsOf[t];
      rowsOf[t] += n;
      kept += n;
    }
  }
  // Each run's first row in its class and first global number.
  std::vector<std::size_t> runRow(runs.size()), runFirst(runs.size());
  std::size_t elements = kept;
  for (std::size_t r = 0; r < runs.size(); ++r) {
    runRow[r] = rowsOf[std::size_t(runs[r].cls)];
    rowsOf[std::size_t(runs[r].cls)] += runs[r].count;
    runFirst[r] = elements;
    elements += runs[r].count;
  }
  for (std::size_t t = 0; t < numClasses; ++t) {
    bme_ElementClass& c = *out->classes_[t];
    bme_GrowLarge(c.rows_, rowsOf[t] * std::size_t(c.nodesPerElement_));
    c.labels_.resize(rowsOf[t]);
    out->globalIds_[t].resize(rowsOf[t]);
  }
  out->elemClass_.resize(elements);
  out->elemIndex_.resize(elements);
  std::vector<int> keptHigh(blocks, 0);
  utl_ParallelFor(int(blocks), threads, [&](int b) {
    std::size_t const* first = start.data() + std::size_t(b) * held;
    std::vector<std::size_t> next(first, first + held);
    std::size_t g = blockFirst[std::size_t(b)];
    std::size_t const end = std::min(total, std::size_t(b + 1) * kBlock);
    int high = 0;
    for (std::size_t e = std::size_t(b) * kBlock; e < end; ++e) {
      if (gone[e]) continue;
      uint32_t const t = elemClass_[e];
      std::size_t const r = elemIndex_[e];
      bme_ElementClass const& src = *classes_[t];
      bme_ElementClass& dst = *out->classes_[t];
      std::size_t const npe = std::size_t(src.nodesPerElement_), w = next[t]++;
      std::copy_n(src.rows_.data() + r * npe, npe, dst.rows_.data() + w * npe);
      int const label = src.labels_[r];
      dst.labels_[w] = label;
      high = std::max(high, label);
      out->globalIds_[t][w] = int(g);
      out->elemClass_[g] = t;
      out->elemIndex_[g] = uint32_t(w);
      ++g;
    }
    keptHigh[std::size_t(b)] = high;
  });
  // The appended ones in blocks of a run.
  constexpr std::size_t kFill = 4096;
  std::vector<std::pair<std::size_t, std::size_t>> jobs;
  for (std::size_t r = 0; r < runs.size(); ++r)
    for (std::size_t first = 0; first < runs[r].count; first += kFill) jobs.emplace_back(r, first);
  std::vector<int> fillHigh(jobs.size(), 0);
  utl_ParallelFor(int(jobs.size()), threads, [&](int j) {
    std::size_t const r = jobs[std::size_t(j)].first, first = jobs[std::size_t(j)].second;
    std::size_t const end = std::min(runs[r].count, first + kFill), t = std::size_t(runs[r].cls);
    bme_ElementClass& dst = *out->classes_[t];
    std::size_t const row = runRow[r] + first;
    fill(r, first, end, dst.rows_.data() + row * std::size_t(dst.nodesPerElement_), dst.labels_.data() + row);
    int high = 0;
    for (std::size_t k = 0; k < end - first; ++k) {
      std::size_t const g = runFirst[r] + first + k;
      out->globalIds_[t][row + k] = int(g);
      out->elemClass_[g] = uint32_t(t);
      out->elemIndex_[g] = uint32_t(row + k);
      high = std::max(high, dst.labels_[row + k]);
    }
    fillHigh[std::size_t(j)] = high;
  });
  if (defaultLabels)
    for (AppendRun const& run : runs)
      if (run.count > 0) out->classes_[std::size_t(run.cls)]->defaultLabels_ = true;
  int high = 0;
  for (int h : keptHigh) high = std::max(high, h);
  for (int h : fillHigh) high = std::max(high, h);
  out->maxLabel_ = high;
  return out;
}

bool bme_ElementData::CloseUp(std::vector<int> const& map) {
  // Only a map that keeps the order, over classes whose rows run in global
  // order and carry their labels: the result is then the general one's.
  int next = 0;
  for (int v : map) {
    if (v < 0) continue;
    if (v != next) return false;
    ++next;
  }
  if (!ClosesInPlace()) return false;
  int maxLabel = 0;
  for (std::size_t t = 0; t < classes_.size(); ++t) {
    bme_ElementClass& c = *classes_[t];
    mem_NoFillVector<int>& ids = globalIds_[t];
    std::size_t const npe = std::size_t(c.nodesPerElement_), rows = ids.size();
    std::size_t w = 0;
    for (std::size_t r = 0; r < rows; ++r) {
      int const v = map[std::size_t(ids[r])];
      if (v < 0) continue;
      if (w != r) {
        std::copy_n(c.rows_.begin() + std::ptrdiff_t(r * npe), npe, c.rows_.begin() + std::ptrdiff_t(w * npe));
        c.labels_[w] = c.labels_[r];
      }
      ids[w] = v;
      maxLabel = std::max(maxLabel, c.labels_[w]);
      ++w;
    }
    c.rows_.resize(w * npe);
    c.labels_.resize(w);
    ids.resize(w);
  }
  // The global tables: each kept element's row is the count of its class's
  // kept elements before it.
  std::vector<uint32_t> rowOf(classes_.size(), 0);
  std::size_t const total = map.size();
  std::size_t w = 0;
  for (std::size_t e = 0; e < total; ++e) {
    if (map[e] < 0) continue;
    uint32_t const cls = elemClass_[e];
    elemClass_[w] = cls;
    elemIndex_[w] = rowOf[cls]++;
    ++w;
  }
  elemClass_.resize(w);
  elemIndex_.resize(w);
  maxLabel_ = maxLabel;
  labelIndex_.reset();
  return true;
}

void bme_ElementData::RenumberElements(std::vector<int> const& map) {
  if (int(map.size()) != NumElements()) Fail("bme_ElementData: renumbering map does not match the element count");
  if (CloseUp(map)) return;
  int kept = 0;
  for (int v : map)
    if (v >= 0) ++kept;
  std::vector<int> order(std::size_t(kept), -1);
  for (std::size_t i = 0; i < map.size(); ++i) {
    int v = map[i];
    if (v < 0) continue;
    if (v >= kept || order[std::size_t(v)] >= 0) Fail("bme_ElementData: renumbering map is not one to one");
    order[std::size_t(v)] = int(i);
  }
  std::vector<int> keptOfClass(classes_.size(), 0);
  for (int old : order) ++keptOfClass[elemClass_[std::size_t(old)]];
  bme_ElementData out;
  for (std::size_t t = 0; t < classes_.size(); ++t) {
    std::unique_ptr<bme_ElementClass> empty(new bme_ElementClass(classes_[t]->GetElemType()));
    empty->defaultLabels_ = classes_[t]->defaultLabels_;
    empty->controls_ = classes_[t]->controls_;
    empty->Reserve(keptOfClass[t]);
    out.classes_.push_back(std::move(empty));
    out.globalIds_.emplace_back();
    out.globalIds_.back().reserve(std::size_t(keptOfClass[t]));
  }
  out.elemClass_.resize(order.size());
  out.elemIndex_.resize(order.size());
  // Runs of kept elements in consecutive rows of one class go over at once.
  std::size_t const total = order.size();
  for (std::size_t k = 0; k < total;) {
    uint32_t const cls = elemClass_[std::size_t(order[k])];
    uint32_t const first = elemIndex_[std::size_t(order[k])];
    std::size_t end = k + 1;
    while (end < total && elemClass_[std::size_t(order[end])] == cls &&
           elemIndex_[std::size_t(order[end])] == first + uint32_t(end - k))
      ++end;
    bme_ElementClass const& src = *classes_[cls];
    bme_ElementClass& dst = *out.classes_[cls];
    std::size_t const npe = std::size_t(src.nodesPerElement_), run = end - k;
    std::size_t const at = dst.labels_.size();
    dst.rows_.insert(dst.rows_.end(), src.rows_.begin() + std::ptrdiff_t(first * npe),
                     src.rows_.begin() + std::ptrdiff_t((first + run) * npe));
    dst.labels_.insert(dst.labels_.end(), src.labels_.begin() + std::ptrdiff_t(first),
                       src.labels_.begin() + std::ptrdiff_t(first + run));
    mem_NoFillVector<int>& ids = out.globalIds_[cls];
    for (std::size_t r = 0; r < run; ++r) {
      out.elemClass_[k + r] = cls;
      out.elemIndex_[k + r] = uint32_t(at + r);
      ids.push_back(int(k + r));
      int& label = dst.labels_[at + r];
      if (label == 0) {
        label = out.maxLabel_ + 1;
        dst.defaultLabels_ = true;
      }
      if (label > out.maxLabel_) out.maxLabel_ = label;
    }
    k = end;
  }
  *this = std::move(out);
}

void bme_ElementData::RenumberNodes(std::vector<int> const& map, int threads) {
  constexpr std::size_t kBlock = 1 << 16;
  for (auto& c : classes_) {
    mem_NoFillVector<int>& rows = c->rows_;
    // Every entry is checked before any changes.
    std::atomic<bool> bad{false};
    utl_ParallelFor(int((rows.size() + kBlock - 1) / kBlock), threads, [&](int b) {
      std::size_t const end = std::min(rows.size(), std::size_t(b + 1) * kBlock);
      for (std::size_t k = std::size_t(b) * kBlock; k < end; ++k) {
        int const n = rows[k];
        if (n < 0 || std::size_t(n) >= map.size() || map[std::size_t(n)] < 0) bad = true;
      }
    });
    if (bad) Fail("bme_ElementData: an element refers to a removed node");
    utl_ParallelFor(int((rows.size() + kBlock - 1) / kBlock), threads, [&](int b) {
      std::size_t const end = std::min(rows.size(), std::size_t(b + 1) * kBlock);
      for (std::size_t k = std::size_t(b) * kBlock; k < end; ++k) rows[k] = map[std::size_t(rows[k])];
    });
  }
}

void bme_ElementData::AssignDefaultLabels() {
  labelIndex_.reset();
  for (int e = 0; e < NumElements(); ++e) classes_[elemClass_[std::size_t(e)]]->labels_[elemIndex_[std::size_t(e)]] = e + 1;
  maxLabel_ = NumElements();
  for (auto& c : classes_) c->defaultLabels_ = true;
}

void bme_ElementData::NumberClass(int cls, int first) {
  if (cls < 0 || cls >= NumClasses()) Fail("bme_ElementData: no such element class");
  labelIndex_.reset();
  bme_ElementClass& c = *classes_[std::size_t(cls)];
  for (std::size_t i = 0; i < c.labels_.size(); ++i) c.labels_[i] = first + int(i);
  c.defaultLabels_ = true;
  if (!c.labels_.empty()) maxLabel_ = std::max(maxLabel_, c.labels_.back());
}

int bme_ElementData::FindLabel(int label) const {
  if (!labelIndex_) {
    auto index = std::make_shared<std::unordered_map<int, int>>();
    index->reserve(std::size_t(NumElements()));
    for (int e = 0; e < NumElements(); ++e) index->emplace(Label(e), e);
    labelIndex_ = std::move(index);
  }
  auto it = labelIndex_->find(label);
  return it == labelIndex_->end() ? -1 : it->second;
}

bool bme_ElementData::operator==(bme_ElementData const& o) const {
  if (classes_.size() != o.classes_.size() || elemClass_ != o.elemClass_ || elemIndex_ != o.elemIndex_) return false;
  for (std::size_t i = 0; i < classes_.size(); ++i)
    if (!(*classes_[i] == *o.classes_[i])) return false;
  return true;
}

void bme_ElementData::RemoveElements(omi_BlkBitVect const& elements) {
  std::vector<int> map(std::size_t(NumElements()), -1);
  int next = 0;
  bool removed = false;
  for (int e = 0; e < NumElements(); ++e) {
    if (elements.Test(uint32_t(e))) removed = true;
    else map[std::size_t(e)] = next++;
  }
  if (removed) RenumberElements(map);
}

void bme_ElementData::InvertElements(std::vector<int> const& elements) {
  for (int e : elements) {
    if (e < 0 || e >= NumElements()) continue;
    int cls, index;
    GetClassAndElemIndex(e, cls, index);
    bme_ElementClass& c = *classes_[std::size_t(cls)];
    c.Topology().ReverseElemConnectivity(c.MutableConnectivity(index));
  }
}
