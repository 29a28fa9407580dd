#include "bme_NodeData.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "bme_VectorRoom.h"
#include "nex_Exception.h"
#include "utl_Threads.h"

bme_NodeData::bme_NodeData(bme_NodeData const& o, int more)
    : xyz_(bme_WithRoom(o.xyz_, std::size_t(more) * 3)),
      labels_(bme_WithRoom(o.labels_, std::size_t(more))),
      kind_(bme_WithRoom(o.kind_, std::size_t(more))),
      params_(o.HasParameterRecords() ? bme_WithRoom(o.params_, std::size_t(more) * 3) : mem_NoFillVector<double>()),
      hasParams_(o.HasParameterRecords() ? bme_WithRoom(o.hasParams_, std::size_t(more)) : mem_NoFillVector<char>()),
      maxLabel_(o.maxLabel_),
      labelIndex_(o.labelIndex_) {}

void bme_NodeData::Reserve(int n) {
  xyz_.reserve(std::size_t(n) * 3);
  labels_.reserve(std::size_t(n));
  kind_.reserve(std::size_t(n));
  if (HasParameterRecords()) {
    params_.reserve(std::size_t(n) * 3);
    hasParams_.reserve(std::size_t(n));
  }
}

int bme_NodeData::Append(double x, double y, double z, int label, unsigned char kind) {
  labelIndex_.reset();
  int node = NumNodes();
  xyz_.push_back(x);
  xyz_.push_back(y);
  xyz_.push_back(z);
  if (label == 0) label = maxLabel_ + 1;
  labels_.push_back(label);
  kind_.push_back(kind);
  if (HasParameterRecords()) {
    params_.insert(params_.end(), 3, 0.0);
    hasParams_.push_back(0);
  }
  maxLabel_ = std::max(maxLabel_, label);
  return node;
}

void bme_NodeData::Append(bme_NodeData const& other, int labelShift) {
  if (&other == this) {
    bme_NodeData const copy(other);
    Append(copy, labelShift);
    return;
  }
  std::size_t n = other.labels_.size();
  // Parameter records start here once a node that comes has one (also
  // when this data has no node yet).
  bool const start =
      !HasParameterRecords() && std::find(other.hasParams_.begin(), other.hasParams_.end(), 1) != other.hasParams_.end();
  if (start) {
    params_.assign(std::size_t(NumNodes()) * 3, 0.0);
    hasParams_.assign(std::size_t(NumNodes()), 0);
  }
  bool const records = start || HasParameterRecords();
  // Room first: the copies below cannot fail half-way.
  bme_Grow(xyz_, n * 3);
  bme_Grow(labels_, n);
  bme_Grow(kind_, n);
  if (records) {
    bme_Grow(params_, n * 3);
    bme_Grow(hasParams_, n);
  }
  labelIndex_.reset();
  xyz_.insert(xyz_.end(), other.xyz_.begin(), other.xyz_.end());
  kind_.insert(kind_.end(), other.kind_.begin(), other.kind_.end());
  if (records && other.HasParameterRecords()) {
    params_.insert(params_.end(), other.params_.begin(), other.params_.end());
    hasParams_.insert(hasParams_.end(), other.hasParams_.begin(), other.hasParams_.end());
  } else if (records) {
    params_.insert(params_.end(), n * 3, 0.0);
    hasParams_.insert(hasParams_.end(), n, 0);
  }
  for (int l : other.labels_) {
    int label = l + labelShift;
    if (label == 0) label = maxLabel_ + 1;
    labels_.push_back(label);
    maxLabel_ = std::max(maxLabel_, label);
  }
}

bme_NodeData::AppendPlan bme_NodeData::PlanAppend(std::vector<bme_NodeData const*> const& others,
                                                  int threads) const {
  std::size_t const count = others.size();
  AppendPlan plan;
  // Each one's lowest and highest label, to see whether a label comes out
  // 0 (it then takes the next label in turn: those go one by one).
  std::vector<std::pair<int, int>> range(count, {0, 0});
  bool self = false;
  for (bme_NodeData const* o : others) self = self || o == this;
  if (!self)
    utl_ParallelFor(int(count), threads, [&](int i) {
      mem_NoFillVector<int> const& l = others[std::size_t(i)]->labels_;
      if (!l.empty()) {
        auto mm = std::minmax_element(l.begin(), l.end());
        range[std::size_t(i)] = {*mm.first, *mm.second};
      }
    });
  plan.shift.resize(count);
  plan.at.resize(count);
  plan.copyRecords.assign(count, 0);
  int high = maxLabel_;
  std::size_t total = labels_.size();
  bool serial = self;
  // Parameter records start with the first node that has one; nodes before
  // then keep none.
  bool records = HasParameterRecords();
  for (std::size_t i = 0; i < count && !serial; ++i) {
    bme_NodeData const& o = *others[i];
    plan.shift[i] = high;
    plan.at[i] = total;
    if (o.labels_.empty()) continue;
    if (range[i].first <= -high && -high <= range[i].second) serial = true;
    high = std::max(high, range[i].second + high);
    total += o.labels_.size();
    if (!records && std::find(o.hasParams_.begin(), o.hasParams_.end(), 1) != o.hasParams_.end()) records = true;
    plan.copyRecords[i] = records && o.HasParameterRecords();
  }
  plan.total = total;
  plan.high = high;
  plan.records = records;
  plan.serial = serial;
  return plan;
}

void bme_NodeData::AppendAll(std::vector<bme_NodeData const*> const& others, int threads) {
  AppendPlan const plan = PlanAppend(others, threads);
  if (plan.serial) {
    for (bme_NodeData const* o : others) Append(*o, MaxLabel());
    return;
  }
  bool const records = plan.records;
  if (records && !HasParameterRecords()) {
    params_.assign(labels_.size() * 3, 0.0);
    hasParams_.assign(labels_.size(), 0);
  }
  std::size_t const total = plan.total;
  labelIndex_.reset();
  bme_GrowLarge(xyz_, total * 3);
  labels_.resize(total);
  kind_.resize(total);
  if (records) {
    bme_GrowLarge(params_, total * 3);
    hasParams_.resize(total);
  }
  utl_ParallelFor(int(others.size()), threads, [&](int k) {
    std::size_t const i = std::size_t(k);
    bme_NodeData const& o = *others[i];
    std::size_t const n = o.labels_.size(), a = plan.at[i];
    std::copy(o.xyz_.begin(), o.xyz_.end(), xyz_.begin() + std::ptrdiff_t(a * 3));
    std::copy(o.kind_.begin(), o.kind_.end(), kind_.begin() + std::ptrdiff_t(a));
    if (plan.copyRecords[i]) {
      std::copy(o.params_.begin(), o.params_.end(), params_.begin() + std::ptrdiff_t(a * 3));
      std::copy(o.hasParams_.begin(), o.hasParams_.end(), hasParams_.begin() + std::ptrdiff_t(a));
    } else if (records) {
      std::fill_n(params_.begin() + std::ptrdiff_t(a * 3), n * 3, 0.0);
      std::fill_n(hasParams_.begin() + std::ptrdiff_t(a), n, char(0));
    }
    int const by = plan.shift[i];
    for (std::size_t j = 0; j < n; ++j) labels_[a + j] = o.labels_[j] + by;
  });
  maxLabel_ = plan.high;
}

void bme_NodeData::Truncate(int n) {
  labelIndex_.reset();
  if (n < 0 || n > NumNodes()) NEX_THROW(nex_TextException(atr_String("bme_NodeData: node count out of range")));
  xyz_.resize(std::size_t(n) * 3);
  labels_.resize(std::size_t(n));
  kind_.resize(std::size_t(n));
  if (HasParameterRecords()) {
    params_.resize(std::size_t(n) * 3);
    hasParams_.resize(std::size_t(n));
  }
  maxLabel_ = labels_.empty() ? 0 : *std::max_element(labels_.begin(), labels_.end());
}

void bme_NodeData::Renumber(std::vector<int> const& map) { *this = Renumbered(map); }

namespace {

// The first old node of each new one of a renumbering map, whose data it
// keeps; `kept` is the count of new nodes.
mem_NoFillVector<int> FirstOldNodesInTurn(std::vector<int> const& map, int& kept) {
  kept = 0;
  for (int v : map)
    if (v >= 0) kept = std::max(kept, v + 1);
  mem_NoFillVector<int> from(std::size_t(kept), -1);
  for (std::size_t i = map.size(); i-- > 0;)
    if (map[i] >= 0) from[std::size_t(map[i])] = int(i);
  if (std::find(from.begin(), from.end(), -1) != from.end())
    NEX_THROW(nex_TextException(atr_String("bme_NodeData: renumbering map leaves a gap")));
  return from;
}

// The same on threads, for maps whose new numbers first appear in
// increasing order (as a merge numbers the nodes it keeps): a node is the
// first of its new number exactly when that number exceeds every number
// before it, so each block finds its firsts from the highest number of the
// blocks before. Any other map (one number first met below an earlier one,
// a gap) leaves some new number without a first, and goes to the walk in
// turn, which answers it or refuses it alike.
mem_NoFillVector<int> FirstOldNodes(std::vector<int> const& map, int& kept, int threads) {
  constexpr std::size_t kBlock = std::size_t(1) << 15;
  std::size_t const n = map.size();
  int const blocks = int((n + kBlock - 1) / kBlock);
  if (threads < 2 || blocks < 2) return FirstOldNodesInTurn(map, kept);
  std::vector<int> high(std::size_t(blocks), -1);
  utl_ParallelFor(blocks, threads, [&](int b) {
    std::size_t const end = std::min(n, std::size_t(b + 1) * kBlock);
    int h = -1;
    for (std::size_t i = std::size_t(b) * kBlock; i < end; ++i) h = std::max(h, map[i]);
    high[std::size_t(b)] = h;
  });
  std::vector<int> before(std::size_t(blocks), -1);
  for (int b = 1; b < blocks; ++b)
    before[std::size_t(b)] = std::max(before[std::size_t(b - 1)], high[std::size_t(b - 1)]);
  kept = std::max(before.back(), high.back()) + 1;
  mem_NoFillVector<int> first(static_cast<std::size_t>(kept));
  std::vector<int> firsts(std::size_t(blocks), 0);
  utl_ParallelFor(blocks, threads, [&](int b) {
    std::size_t const end = std::min(n, std::size_t(b + 1) * kBlock);
    int h = before[std::size_t(b)], count = 0;
    for (std::size_t i = std::size_t(b) * kBlock; i < end; ++i)
      if (map[i] > h) {
        h = map[i];
        first[std::size_t(h)] = int(i);
        ++count;
      }
    firsts[std::size_t(b)] = count;
  });
  // Each first holds a new number of its own: as many firsts as numbers
  // leave none without.
  if (std::accumulate(firsts.begin(), firsts.end(), 0L) != long(kept)) return FirstOldNodesInTurn(map, kept);
  return first;
}

}  // namespace

template <class Fill>
bme_NodeData bme_NodeData::Filled(std::size_t kept, bool records, int threads, Fill const& fill) {
  bme_NodeData out;
  bme_GrowLarge(out.xyz_, kept * 3);
  out.labels_.resize(kept);
  out.kind_.resize(kept);
  if (records) {
    bme_GrowLarge(out.params_, kept * 3);
    out.hasParams_.resize(kept);
  }
  constexpr std::size_t kBlock = std::size_t(1) << 15;
  int const blocks = int((kept + kBlock - 1) / kBlock);
  std::vector<int> highOf(std::size_t(blocks), std::numeric_limits<int>::min());
  utl_ParallelFor(blocks, threads, [&](int b) {
    std::size_t const from = std::size_t(b) * kBlock;
    highOf[std::size_t(b)] = fill(out, from, std::min(kept, from + kBlock));
  });
  out.maxLabel_ = kept == 0 ? 0 : *std::max_element(highOf.begin(), highOf.end());
  return out;
}

bme_NodeData bme_NodeData::Renumbered(std::vector<int> const& map, int threads) const {
  if (int(map.size()) != NumNodes())
    NEX_THROW(nex_TextException(atr_String("bme_NodeData: renumbering map does not match the node count")));
  int kept = 0;
  mem_NoFillVector<int> const from = FirstOldNodes(map, kept, threads);
  bool const records = HasParameterRecords();
  return Filled(std::size_t(kept), records, threads, [&](bme_NodeData& out, std::size_t begin, std::size_t end) {
    int high = std::numeric_limits<int>::min();
    for (std::size_t v = begin; v < end; ++v) {
      std::size_t const i = std::size_t(from[v]);
      std::copy_n(&xyz_[i * 3], 3, &out.xyz_[v * 3]);
      out.labels_[v] = labels_[i];
      high = std::max(high, labels_[i]);
      out.kind_[v] = kind_[i];
      if (records) {
        std::copy_n(&params_[i * 3], 3, &out.params_[v * 3]);
        out.hasParams_[v] = hasParams_[i];
      }
    }
    return high;
  });
}

void bme_NodeData::AppendAllRenumbered(std::vector<bme_NodeData const*> const& others, std::vector<int> const& map,
                                       int threads) {
  AppendPlan const plan = PlanAppend(others, threads);
  if (NumNodes() > 0 || plan.serial || map.size() != plan.total) {
    AppendAll(others, threads);
    *this = Renumbered(map, threads);
    return;
  }
  int kept = 0;
  mem_NoFillVector<int> const from = FirstOldNodes(map, kept, threads);
  std::size_t const count = others.size();
  // Each kept node from its own data, found by its appended number; the
  // nodes that come from one in a row are copied together.
  *this = Filled(std::size_t(kept), plan.records, threads, [&](bme_NodeData& out, std::size_t begin, std::size_t end) {
    int high = std::numeric_limits<int>::min();
    std::size_t k = 0;
    for (std::size_t v = begin; v < end;) {
      std::size_t const i = std::size_t(from[v]);
      // The last that starts at or before it (empty ones start where the
      // next one does).
      if (i < plan.at[k] || (k + 1 < count && i >= plan.at[k + 1]))
        k = std::size_t(std::upper_bound(plan.at.begin(), plan.at.end(), i) - plan.at.begin()) - 1;
      bme_NodeData const& o = *others[k];
      std::size_t const low = plan.at[k], size = o.labels_.size();
      int const by = plan.shift[k];
      std::size_t w = v;
      for (; w < end && std::size_t(from[w]) - low < size; ++w) {
        std::size_t const j = std::size_t(from[w]) - low;
        std::copy_n(&o.xyz_[j * 3], 3, &out.xyz_[w * 3]);
        out.kind_[w] = o.kind_[j];
        int const label = o.labels_[j] + by;
        out.labels_[w] = label;
        high = std::max(high, label);
      }
      if (plan.copyRecords[k]) {
        for (std::size_t u = v; u < w; ++u) {
          std::size_t const j = std::size_t(from[u]) - low;
          std::copy_n(&o.params_[j * 3], 3, &out.params_[u * 3]);
          out.hasParams_[u] = o.hasParams_[j];
        }
      } else if (plan.records) {
        std::fill_n(&out.params_[v * 3], (w - v) * 3, 0.0);
        std::fill_n(&out.hasParams_[v], w - v, char(0));
      }
      v = w;
    }
    return high;
  });
}

void bme_NodeData::SetCoords(int node, double x, double y, double z) {
  double* p = &xyz_[std::size_t(node) * 3];
  p[0] = x;
  p[1] = y;
  p[2] = z;
}

void bme_NodeData::SetParameters(int node, double u, double v, double t) {
  if (node < 0 || node >= NumNodes()) NEX_THROW(nex_TextException(atr_String("bme_NodeData: node out of range")));
  if (!HasParameterRecords()) {
    params_.assign(std::size_t(NumNodes()) * 3, 0.0);
    hasParams_.assign(std::size_t(NumNodes()), 0);
  }
  double* p = &params_[std::size_t(node) * 3];
  p[0] = u;
  p[1] = v;
  p[2] = t;
  hasParams_[std::size_t(node)] = 1;
}

void bme_NodeData::SetLastParameter(int node, double t) {
  if (HasParameters(node)) params_[std::size_t(node) * 3 + 2] = t;
}

void bme_NodeData::SetLabel(int node, int label) {
  labelIndex_.reset();
  labels_[std::size_t(node)] = label;
  maxLabel_ = std::max(maxLabel_, label);
}

void bme_NodeData::SetUserNodeLabels(cow_List<int> const& labels) {
  if (labels.Length() != NumNodes())
    NEX_THROW(nex_TextException(atr_String("bme_NodeData: label count does not match the node count")));
  labelIndex_.reset();
  for (int i = 0; i < labels.Length(); ++i) labels_[std::size_t(i)] = labels[i];
  maxLabel_ = labels_.empty() ? 0 : *std::max_element(labels_.begin(), labels_.end());
  userLabelCount_ = NumNodes();
}

void bme_NodeData::AssignDefaultLabels() {
  labelIndex_.reset();
  for (std::size_t i = 0; i < labels_.size(); ++i) labels_[i] = int(i) + 1;
  maxLabel_ = NumNodes();
  userLabelCount_ = -1;
}

int bme_NodeData::MaxLabel() const { return maxLabel_; }

int bme_NodeData::FindLabel(int label) const {
  if (!labelIndex_) {
    auto index = std::make_shared<std::unordered_map<int, int>>();
    index->reserve(labels_.size());
    for (std::size_t i = 0; i < labels_.size(); ++i) index->emplace(labels_[i], int(i));
    labelIndex_ = std::move(index);
  }
  auto it = labelIndex_->find(label);
  return it == labelIndex_->end() ? -1 : it->second;
}

bool bme_NodeData::operator==(bme_NodeData const& o) const {
  if (!(xyz_ == o.xyz_ && labels_ == o.labels_ && kind_ == o.kind_)) return false;
  for (int i = 0; i < NumNodes(); ++i) {
    double const* a = Parameters(i);
    double const* b = o.Parameters(i);
    if (!a != !b || (a && !std::equal(a, a + 3, b))) return false;
  }
  return true;
}
