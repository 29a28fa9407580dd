#include "mgt_StableTimeCalc.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "bas_NewModel.h"
#include "gme_Mesh.h"
#include "gsl_Geometry.h"
#include "kbpC_BeamProfile.h"
#include "kmaC_Material.h"
#include "kseC_Section.h"
#include "mdl_MapString2ObjCow.h"
#include "mem_AllocationOperators.h"
#include "sti_StableTime.h"

std::size_t mgt_CountedBytes(std::size_t count, std::size_t size) {
  if (size != 0 && count > std::numeric_limits<std::size_t>::max() / size) return std::numeric_limits<std::size_t>::max();
  return count * size;
}

template <class T>
void mgt_CountedArray<T>::Free::operator()(T* p) const {
  mem_Free(p);
}

template <class T>
void mgt_CountedArray<T>::Allocate(std::size_t count) {
  data.reset(static_cast<T*>(mem_OperatorNewThrow(mgt_CountedBytes(count ? count : 1, sizeof(T)))));
}

template struct mgt_CountedArray<int>;
template struct mgt_CountedArray<float>;

namespace {

char const* const acousticTypes[] = {"AC2D3", "AC2D4",  "AC2D6",  "AC2D8",  "AC3D4", "AC3D6", "AC3D8",
                                     "AC3D10", "AC3D15", "AC3D20", "ACAX3", "ACAX4", "ACAX6", "ACAX8"};

bool IsAcoustic(char const* type) {
  for (char const* a : acousticTypes)
    if (std::strcmp(a, type) == 0) return true;
  return false;
}

// The repository extension of a model, checked to be a repository.
template <class T>
mdl_MapString2ObjCow<T> const* Repository(bas_NewModel const* model, cow_String const& name) {
  if (!model) return nullptr;
  mdl_Extension const* e = model->ConstGetExtension(name);
  if (!e) return nullptr;
  auto const& repo = dynamic_cast<mdl_Repository const&>(*e);
  return dynamic_cast<mdl_MapString2ObjCow<T> const*>(&repo);
}

// The first `n` values of a row, or false when it holds fewer.
bool Take(std::vector<double> const& row, std::size_t n, std::vector<float>& out) {
  if (row.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i) out.push_back(float(row[i]));
  return true;
}

}  // namespace

mgt_StableTimeCalc::mgt_StableTimeCalc(bas_NewModel const* model, gme_Mesh const* mesh)
    : model_(model), mesh_(mesh), elements_(mesh) {}

mgt_StableTimeCalc::~mgt_StableTimeCalc() { Reset(); }

void mgt_StableTimeCalc::SetMode(int mode) {
  if (mode == mode_) return;
  Reset();
  mode_ = mode;
}

void mgt_StableTimeCalc::Reset() {
  FreeBuffers();
  properties_.clear();
  failed_ = sectionFailed_ = materialFailed_ = typeFailed_ = volumeFailed_ = false;
  elements_.Clear();
  values_.clear();
  ids_.clear();
  sorted_ = true;
}

void mgt_StableTimeCalc::FreeBuffers() {
  connectivity_.Reset();
  errors_.Reset();
  coordinates_.Reset();
  thicknesses_.Reset();
  densities_.Reset();
  results_.Reset();
}

bool mgt_StableTimeCalc::ComputeRegion(bme_FEMElemList const& elements, cow_String sectionName) {
  FreeBuffers();
  if (elements.IsEmpty() || sectionName.IsEmpty() || elements.Mesh() != mesh_ || !mesh_) {
    failed_ = true;
    return false;
  }
  if (!SetSection(sectionName)) return false;
  // The list's elements by class, each class in ascending order.
  bme_ElementData const& ed = mesh_->ConstGetElementData();
  std::vector<std::vector<int>> byClass(std::size_t(ed.NumClasses()));
  for (int64_t e = elements.Bits().NextSet(0); e >= 0 && e < ed.NumElements(); e = elements.Bits().NextSet(uint64_t(e) + 1)) {
    int cls, index;
    ed.GetClassAndElemIndex(int(e), cls, index);
    byClass[std::size_t(cls)].push_back(int(e));
  }
  bool ok = true;
  for (std::vector<int> const& list : byClass) {
    if (list.empty()) continue;
    if (!(mode_ == MaxFrequency ? ComputeAcoustic(list) : ComputeClass(list))) ok = false;
  }
  FreeBuffers();
  if (!ok) failed_ = true;
  return ok;
}

bool mgt_StableTimeCalc::SetSection(cow_String const& name) {
  sectionValues_[0] = sectionValues_[1] = sectionValues_[2] = 0.0f;
  cohesiveValues_[0] = cohesiveValues_[1] = -1.0f;
  section_ = nullptr;
  material_ = nullptr;
  auto const* sections = Repository<kseC_Section>(model_, bas_NewModel::sectionCmd());
  kseC_Section const* section = sections ? sections->ConstGet(name) : nullptr;
  if (!section) {
    FailSection();
    return false;
  }
  section_ = section;
  auto const* beam = dynamic_cast<kseC_BeamSection const*>(section);
  if (beam && beam->HasOwnMaterial()) {
    if (beam->GetDensity() == kseC_UNSET) {
      FailMaterial();
      return false;
    }
    density_ = float(beam->GetDensity());
    sectionValues_[1] = float(beam->GetValue1());
    sectionValues_[2] = float(beam->GetValue2());
  } else {
    if (!FindMaterial()) return false;
    if (!material_->density || material_->density->FirstRow().empty()) {
      FailMaterial();
      return false;
    }
    density_ = float(material_->density->FirstRow()[0]);
  }
  if (beam && !ComputeProfileArea(beam->GetProfileName(), sectionValues_[0])) {
    FailMaterial();
    return false;
  }
  float thickness = 1.0f;
  if (auto const* shell = dynamic_cast<kseC_HomogenousShellSection const*>(section)) thickness = float(shell->GetThickness());
  if (auto const* truss = dynamic_cast<kseC_TrussSection const*>(section)) thickness = float(truss->GetArea());
  if (auto const* cohesive = dynamic_cast<kseC_CohesiveSection const*>(section)) {
    if (cohesive->GetResponse() == 2) {
      cohesiveValues_[0] = float(cohesive->GetInitialThickness());
      if (cohesiveValues_[0] > 0) thickness = cohesiveValues_[0];
    } else if (cohesive->GetResponse() == 1 || cohesive->GetOtherKind() == 1) {
      cohesiveValues_[0] = -1.0f;
    } else {
      cohesiveValues_[0] = thickness = 1.0f;
    }
    double oop = cohesive->GetOutOfPlaneThickness();
    cohesiveValues_[1] = oop == kseC_UNSET ? 1.0f : float(oop);
  }
  if (mode_ == StableTime) {
    materialCode_ = FillMaterialProperties();
    if (materialCode_ < 1) {
      FailMaterial();
      return false;
    }
  }
  thickness_ = thickness;
  return true;
}

bool mgt_StableTimeCalc::FindMaterial() {
  material_ = nullptr;
  if (!section_) {
    FailSection();
    return false;
  }
  cow_String name = section_->GetMaterialName();
  if (name.IsEmpty()) {
    FailMaterial();
    return false;
  }
  std::string text(name.Text());
  std::size_t comma = text.find(',');
  if (comma != std::string::npos) {
    if (!section_->HasMultipleMaterials() || dynamic_cast<kseC_CompositeShellSection const*>(section_) ||
        dynamic_cast<kseC_CompositeSolidSection const*>(section_)) {
      FailSection();
      return false;
    }
    name = cow_String(std::string_view(text).substr(0, comma));
  }
  auto const* materials = Repository<kmaC_Material>(model_, bas_NewModel::materialCmd());
  material_ = materials ? materials->ConstGet(name) : nullptr;
  if (!material_) {
    FailMaterial();
    return false;
  }
  return true;
}

int mgt_StableTimeCalc::FillMaterialProperties() {
  properties_.clear();
  auto const* beam = dynamic_cast<kseC_BeamSection const*>(section_);
  if (beam && beam->HasOwnMaterial() && !material_) {
    if (beam->GetDataTable().empty()) return 0;
    properties_ = {float(beam->GetDataTable()[0]), float(beam->GetScalar())};
    return 100;
  }
  if (!material_) return 0;
  auto code = [this](int c, bool ok) {
    if (!ok) properties_.clear();
    return ok ? c : 0;
  };
  if (kmaC_Definition const* el = material_->elastic.get()) {
    std::vector<double> const& row = el->FirstRow();
    switch (el->kind) {
      case 0: return code(100, Take(row, 2, properties_));
      case 1: return code(101, Take(row, 9, properties_));
      case 2: return code(103, Take(row, 21, properties_));
      case 3: return code(9001, Take(row, 9, properties_));
      case 4: return code(102, Take(row, 6, properties_));
      case 5: return code(125, Take(row, 3, properties_));
      case 6: return code(126, Take(row, 6, properties_));
      default: break;
    }
  }
  if (kmaC_Definition const* he = material_->hyperelastic.get()) {
    std::vector<double> const& row = he->FirstRow();
    int n = he->order;
    auto polynomial = [&](int order) {
      if (order < 1 || order > 6 || row.size() < std::size_t(2 * order)) return 0;
      properties_.push_back(float(order));
      for (int i = 1; i <= order; ++i) {
        properties_.push_back(float(row[std::size_t(i - 1)]));
        for (int z = 0; z < i; ++z) properties_.push_back(0.0f);
      }
      for (int i = order + 1; i <= 2 * order; ++i) properties_.push_back(float(row[std::size_t(i - 1)]));
      return 105;
    };
    if (he->flag) return 0;
    switch (he->kind) {
      case 0: properties_.push_back(1.0f); return code(118, Take(row, 3, properties_));
      case 2: properties_.push_back(1.0f); return code(105, Take(row, 3, properties_));
      case 4: properties_.push_back(float(n)); return code(107, n > 0 && Take(row, std::size_t(3 * n), properties_));
      case 5:
        properties_.push_back(float(n));
        return code(105, n > 0 && Take(row, std::size_t(n * (n + 5) / 2), properties_));
      case 8: properties_.push_back(1.0f); return code(119, Take(row, 5, properties_));
      case 3: return polynomial(1);
      case 6: return polynomial(n);
      case 9: return polynomial(3);
      default: break;  // on to the hyperfoam
    }
  }
  if (kmaC_Definition const* hf = material_->hyperfoam.get()) {
    if (hf->flag) return 0;
    int n = hf->order;
    properties_.push_back(float(n));
    return code(109, n > 0 && Take(hf->FirstRow(), std::size_t(3 * n), properties_));
  }
  if (kmaC_Definition const* ac = material_->acousticMedium.get()) {
    std::vector<double> const& row = ac->FirstRow();
    if (row.empty()) return 0;
    properties_.push_back(float(row[0]));
    bool drag = ac->flag && !ac->table2.empty() && !ac->table2.front().empty();
    properties_.push_back(drag ? float(ac->table2.front()[0]) : 0.0f);
    return 250;
  }
  return 0;
}

bool mgt_StableTimeCalc::ComputeProfileArea(cow_String const& name, float& area) const {
  area = 0.0f;
  auto const* profiles = Repository<kbpC_BeamProfile>(model_, bas_NewModel::profileCmd());
  kbpC_BeamProfile const* p = profiles ? profiles->ConstGet(name) : nullptr;
  if (!p) return false;
  auto D = [p](int i) { return p->D(i); };
  double a;
  if (auto const* arbitrary = dynamic_cast<kbpC_ArbitraryProfile const*>(p)) {
    auto const& rows = arbitrary->Rows();
    if (rows.size() < 2) return false;
    for (auto const& r : rows)
      if (r.size() != 3) return false;
    float sum = 0.0f;
    for (std::size_t i = 1; i < rows.size(); ++i) {
      float dx = float(rows[i][0]) - float(rows[i - 1][0]), dy = float(rows[i][1]) - float(rows[i - 1][1]);
      sum += std::sqrt(dx * dx + dy * dy) * float(rows[i][2]);
    }
    a = sum;
  } else if (dynamic_cast<kbpC_BoxProfile const*>(p)) {
    double t1 = D(4), t2 = D(5), t3 = D(6), t4 = D(7);
    if (D(3) != 0) t2 = t3 = t4 = t1;
    a = (D(2) - t2 - t4) * (t1 + t3) + (t2 + t4) * D(1);
  } else if (dynamic_cast<kbpC_CircularProfile const*>(p)) {
    a = 3.141592653589793 * D(1) * D(1);
  } else if (dynamic_cast<kbpC_GeneralizedProfile const*>(p)) {
    a = D(1);
  } else if (dynamic_cast<kbpC_HexagonalProfile const*>(p)) {
    double r = D(1), ri = r - 1.15470054 * D(2);
    a = 2.598076211 * (r * r - ri * ri);
  } else if (dynamic_cast<kbpC_IbeamProfile const*>(p)) {
    a = (D(2) - D(5) - D(6)) * D(7) + D(6) * D(4) + D(5) * D(3);
  } else if (dynamic_cast<kbpC_LbeamProfile const*>(p)) {
    a = (D(1) - D(4)) * D(3) + D(4) * D(2);
  } else if (dynamic_cast<kbpC_PipeProfile const*>(p)) {
    a = 6.283185307179586 * D(2) * (D(1) - D(2) / 2);
  } else if (dynamic_cast<kbpC_RectangularProfile const*>(p)) {
    a = D(2) * D(1);
  } else if (dynamic_cast<kbpC_TbeamProfile const*>(p)) {
    a = (D(2) - D(4)) * D(5) + D(4) * D(1);
  } else if (dynamic_cast<kbpC_TrapezoidalProfile const*>(p)) {
    a = (D(3) + D(1)) / 2 * D(2);
  } else {
    return false;
  }
  area = float(a);
  return area > 0;
}

bool mgt_StableTimeCalc::ComputeClass(std::vector<int> const& elements) {
  bme_ElementData const& ed = mesh_->ConstGetElementData();
  int cls, index;
  ed.GetClassAndElemIndex(elements.front(), cls, index);
  bme_ElementClass const& c = ed.Class(cls);
  std::size_t const k = std::size_t(c.NumNodesPerElement());
  std::size_t const n = elements.size();
  FreeBuffers();
  coordinates_.Allocate(mgt_CountedBytes(3 * k, n));
  connectivity_.Allocate(mgt_CountedBytes(k, n));
  results_.Allocate(n);
  errors_.Allocate(n);
  thicknesses_.Allocate(n);
  densities_.Allocate(n);
  for (std::size_t i = 0; i < n; ++i) {
    results_.get()[i] = 0.0f;
    errors_.get()[i] = 0;
    thicknesses_.get()[i] = thickness_;
    densities_.get()[i] = density_;
  }
  // Distinct nodes, numbered in ascending node index.
  if (localNode_.size() != std::size_t(mesh_->NumNodes())) localNode_.assign(std::size_t(mesh_->NumNodes()), -1);
  touched_.clear();
  for (int e : elements) {
    int const* row = ed.Connectivity(e);
    for (std::size_t j = 0; j < k; ++j)
      if (localNode_[std::size_t(row[j])] < 0) {
        localNode_[std::size_t(row[j])] = 0;
        touched_.push_back(row[j]);
      }
  }
  std::sort(touched_.begin(), touched_.end());
  double const* xyz = mesh_->ConstGetNodeData().CoordArray();
  for (std::size_t i = 0; i < touched_.size(); ++i) {
    localNode_[std::size_t(touched_[i])] = int(i);
    for (int d = 0; d < 3; ++d) coordinates_.get()[3 * i + std::size_t(d)] = float(xyz[3 * std::size_t(touched_[i]) + std::size_t(d)]);
  }
  for (std::size_t i = 0; i < n; ++i) {
    int const* row = ed.Connectivity(elements[i]);
    for (std::size_t j = 0; j < k; ++j) connectivity_.get()[i * k + j] = localNode_[std::size_t(row[j])];
  }
  for (int node : touched_) localNode_[std::size_t(node)] = -1;
  // The increment scale of the element controls.
  float control = float(c.GetElemControlParams().RealA);
  int rc = sti_StableTime(c.GetElemType(), int(k), int(n), coordinates_.get(), connectivity_.get(), materialCode_,
                          properties_.data(), densities_.get(), thicknesses_.get(), control, sectionValues_,
                          cohesiveValues_, results_.get(), errors_.get());
  if (rc == 0) {
    StoreResults(elements, results_.get(), 1.0f);
    return true;
  }
  bool anyGood = false, anyError = false;
  for (std::size_t i = 0; i < n; ++i) {
    int code = errors_.get()[i];
    if (code == 0) {
      anyGood = anyGood || results_.get()[i] > 0;
      continue;
    }
    anyError = true;
    results_.get()[i] = -1.0f;
    failed_ = true;
    if (code == 100) sectionFailed_ = true;
    if (code == 200) materialFailed_ = true;
    if (code == 300) typeFailed_ = true;
    if (code == 400) volumeFailed_ = true;
  }
  // Elements with an error keep -1 and are skipped as results of 0 or below.
  if (anyGood) StoreResults(elements, results_.get(), 1.0f);
  return !anyError;
}

bool mgt_StableTimeCalc::ComputeAcoustic(std::vector<int> const& elements) {
  bme_ElementData const& ed = mesh_->ConstGetElementData();
  bme_ElementClass const& c = *ed.GetClass(elements.front());
  if (!IsAcoustic(c.GetElemType())) {
    FailType();
    return false;
  }
  kmaC_Definition const* medium = material_ ? material_->acousticMedium.get() : nullptr;
  double K = medium && !medium->FirstRow().empty() ? medium->FirstRow()[0] : 0.0;
  if (!(K > 0) || !(density_ > 0)) {
    FailMaterial();
    return false;
  }
  double s = std::sqrt(double(density_) / K);
  std::vector<float> results(elements.size());
  double const* xyz = mesh_->ConstGetNodeData().CoordArray();
  int const k = c.NumNodesPerElement();
  for (std::size_t i = 0; i < elements.size(); ++i) {
    gsl_BBox box;
    int const* row = ed.Connectivity(elements[i]);
    for (int j = 0; j < k; ++j) {
      double const* p = xyz + 3 * std::size_t(row[j]);
      box.Add(gsl_Point(p[0], p[1], p[2]));
    }
    results[i] = float(box.Size() * s);
  }
  StoreResults(elements, results.data(), c.Order() == 2 ? 2.0f : 1.0f);
  return true;
}

void mgt_StableTimeCalc::StoreResults(std::vector<int> const& elements, float const* results, float factor) {
  if (elements.empty() || !results) return;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    float r = results[i];
    if (!(r > 0)) {
      failed_ = true;
      continue;
    }
    if (!ids_.empty() && ids_.back() >= elements[i]) sorted_ = false;
    ids_.push_back(elements[i]);
    values_.push_back(mode_ == StableTime ? r : 0.1f * factor / r);
    elements_.AddElem(unsigned(elements[i]));
  }
}

void mgt_StableTimeCalc::Consolidate() const {
  if (sorted_) return;
  // Later results of an element replace earlier ones; then ascending order.
  std::vector<float> byElement(std::size_t(mesh_->NumElements()), 0.0f);
  for (std::size_t i = 0; i < ids_.size(); ++i) byElement[std::size_t(ids_[i])] = values_[i];
  ids_.clear();
  values_.clear();
  for (int64_t e = elements_.Bits().NextSet(0); e >= 0; e = elements_.Bits().NextSet(uint64_t(e) + 1)) {
    ids_.push_back(int(e));
    values_.push_back(byElement[std::size_t(e)]);
  }
  sorted_ = true;
}

bool mgt_StableTimeCalc::GetValues(omi_BlkBitVect const& requested, cow_List<float>& out) const {
  out.Clear();
  if (requested.IsEmpty() || values_.empty()) return false;
  Consolidate();
  if (requested == elements_.Bits()) {
    out.SetFromArray(values_.data(), int(values_.size()));
    return true;
  }
  std::vector<float> v;
  bool all = true;
  std::size_t at = 0;
  for (int64_t e = requested.NextSet(0); e >= 0; e = requested.NextSet(uint64_t(e) + 1)) {
    while (at < ids_.size() && ids_[at] < e) ++at;
    if (at < ids_.size() && ids_[at] == e) {
      v.push_back(values_[at]);
    } else {
      v.push_back(0.0f);
      all = false;
    }
  }
  out.SetFromArray(v.data(), int(v.size()));
  return all;
}
