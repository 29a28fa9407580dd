#include "bme_NodeData.h"

#include <algorithm>

#include "bme_VectorRoom.h"
#include "nex_Exception.h"

bme_NodeData::bme_NodeData(bme_NodeData const& o, int more)
    : xyz_(bme_WithRoom(o.xyz_, std::size_t(more) * 3)),
      labels_(bme_WithRoom(o.labels_, std::size_t(more))),
      kind_(bme_WithRoom(o.kind_, std::size_t(more))),
      params_(o.HasParameterRecords() ? bme_WithRoom(o.params_, std::size_t(more) * 3) : std::vector<double>()),
      hasParams_(o.HasParameterRecords() ? bme_WithRoom(o.hasParams_, std::size_t(more)) : std::vector<char>()),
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
  // Parameter records start here once a node that comes has one.
  if (!HasParameterRecords() && std::find(other.hasParams_.begin(), other.hasParams_.end(), 1) != other.hasParams_.end()) {
    params_.assign(std::size_t(NumNodes()) * 3, 0.0);
    hasParams_.assign(std::size_t(NumNodes()), 0);
  }
  bool const records = HasParameterRecords();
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

bme_NodeData bme_NodeData::Renumbered(std::vector<int> const& map) const {
  if (int(map.size()) != NumNodes())
    NEX_THROW(nex_TextException(atr_String("bme_NodeData: renumbering map does not match the node count")));
  int kept = 0;
  for (int v : map)
    if (v >= 0) kept = std::max(kept, v + 1);
  bme_NodeData out;
  out.xyz_.resize(std::size_t(kept) * 3);
  out.labels_.resize(std::size_t(kept));
  out.kind_.resize(std::size_t(kept));
  std::vector<char> filled(std::size_t(kept), 0);
  bool const records = HasParameterRecords();
  std::vector<double> params(records ? std::size_t(kept) * 3 : 0);
  std::vector<char> hasParams(records ? std::size_t(kept) : 0);
  for (std::size_t i = 0; i < map.size(); ++i) {
    int v = map[i];
    if (v < 0 || filled[std::size_t(v)]) continue;
    filled[std::size_t(v)] = 1;
    std::copy_n(&xyz_[i * 3], 3, &out.xyz_[std::size_t(v) * 3]);
    out.labels_[std::size_t(v)] = labels_[i];
    out.kind_[std::size_t(v)] = kind_[i];
    if (records) {
      std::copy_n(&params_[i * 3], 3, &params[std::size_t(v) * 3]);
      hasParams[std::size_t(v)] = hasParams_[i];
    }
  }
  if (std::find(filled.begin(), filled.end(), 0) != filled.end())
    NEX_THROW(nex_TextException(atr_String("bme_NodeData: renumbering map leaves a gap")));
  out.params_.swap(params);
  out.hasParams_.swap(hasParams);
  out.maxLabel_ = out.labels_.empty() ? 0 : *std::max_element(out.labels_.begin(), out.labels_.end());
  return out;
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
