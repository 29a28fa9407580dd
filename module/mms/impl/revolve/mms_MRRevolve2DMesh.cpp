// Layers of the revolved mesh: every source node off the axis turned to the
// angular position of each path seed, nodes on the axis shared by all
// layers, and the solids between the layers (hexahedra, wedges at the axis
// and wedges from triangles).
#include <algorithm>
#include <cmath>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "gme_Sweep2D.h"
#include "gml_StrLine.h"
#include "mms_LabelMap.h"
#include "mms_LayeredMeshSupport.h"
#include "mms_MRRevolve2D.h"
#include "mms_MeshabilityAttribs.h"
#include "msh_MakeMesh.h"
#include "mut_MesException.h"
#include "nex_Exception.h"

namespace {

[[noreturn]] void Fail(char const* message) { NEX_THROW(mut_MesException(atr_Translate(message), false)); }

char const* const kHexFailed = "mms_MRRevolve2D:Error: failed to generate revolved hex mesh";
char const* const kDegenerate = "mms_MRRevolve2D:Error: a degenerate hex element was created";

// How a source element revolves.
enum class Shape : unsigned char { Hex, QuadWedge, Wedge };

}  // namespace

std::unique_ptr<msh_Mesh> mms_MRRevolve2D::GenerateMesh() {
  auto milestone = [] { cmdC_GetWIP()->Milestone(mms_LabelMap::LabelString("mms_MRRevolve_Progress")); };
  milestone();
  // Without the layers' seeds no layer can be made: the source is not
  // meshed for nothing.
  if (pathDensity_ < 1 || pathSeedPositions_.size() < 3 * (std::size_t(pathDensity_) + 1)) return nullptr;
  if (!fullRevolution_ && ShouldSweepFromTarget())
    if (std::unique_ptr<msh_Mesh> mesh = GenerateFromTarget()) return mesh;
  SetSmoothing(true);
  needsSmoothing_ = false;
  wedgesInHexRegion_ = false;
  std::unique_ptr<msh_Mesh2D> source = MeshSourceFaces();
  if (!source) return nullptr;
  milestone();
  gme_NumberElementsByClass(*source);
  unsigned const n = unsigned(source->NumNodes());
  std::vector<char> onAxis(n, 0), elementOnAxis(std::size_t(source->NumElements()), 0);
  MarkAxisNodesAndElements(source.get(), onAxis.data(), elementOnAxis.data());
  unsigned const t = unsigned(std::count(onAxis.begin(), onAxis.end(), 0));
  std::vector<unsigned> const offsets = GetLayerOffsets(onAxis.data(), n);
  std::unique_ptr<msh_Mesh3D> result = BuildRevolvedMesh(source.get(), onAxis.data(), offsets.data(), t);
  if (!result) return nullptr;
  BuildRevolvedDiscreteTopology(result.get(), source.get(), t, onAxis.data(), offsets.data(), elementOnAxis.data());
  if (needsSmoothing_) mms_SmoothLayeredMesh(*this, result.get(), {SideFaces()});
  SetMesh(result.get());
  return result;
}

std::unique_ptr<msh_Mesh> mms_MRRevolve2D::GenerateFromTarget() {
  std::unique_ptr<mms_MRRevolve2D> region(MakeRegionTargetToSource());
  if (!region || !targetFaces_ || targetFaces_->NumFaces() == 0) return nullptr;
  region->SetIntProPathDensity(pathDensity_);
  region->AddDerivedFace(targetFaces_->Face(0));
  region->AutoPartition();
  region->UpdateAfterAutoPartition();
  region->UpdateAfterIntPro();
  std::unique_ptr<msh_Mesh> mesh(region->GenerateMesh());
  if (mesh && region->Mesh() == mesh.get()) region->SetMesh(nullptr);
  region.reset();
  if (!mesh) return nullptr;
  SetMesh(mesh.get());
  return mesh;
}

void mms_MRRevolve2D::MarkAxisNodesAndElements(msh_Mesh const* source, char* onAxis, char* elementOnAxis) const {
  msh_DCoedgeArray const* coedges = source->Dcel();
  if (!coedges || !axisDirection_ || !axisPoint_) return;
  int const n = source->NumNodes(), m = source->NumElements();
  for (int i = 0; i < coedges->NumDEntities(); ++i) {
    msh_DCoedge const& d = coedges->Get(i);
    if (!gml_CoedgeOnStrLine(d.GCoedge(), *axisPoint_, *axisDirection_, 1.0e-4)) continue;
    for (int node : d.Nodes())
      if (node >= 0 && node < n) onAxis[node] = 1;
    for (int e : d.Elements())
      if (e >= 0 && e < m) elementOnAxis[e] = 1;
  }
}

int mms_MRRevolve2D::GetNumSubFacesOfSource(gml_FaceGI const* face) {
  CheckWedgeTopology();
  if (!MeshSourceWithMedialAxis()) return fullRevolution_ ? (touchesAxis_ ? 2 : 1) : 0;
  return mms_MRUniformSweep2D::GetNumSubFacesOfSource(face);
}

bool mms_MRRevolve2D::IsAuxGMReusable() {
  SetSourceTechnique();
  if (!fullRevolution_ && !touchesAxis_) return true;
  return splitWithMedialAxis_ == MeshSourceWithMedialAxis();
}

std::vector<unsigned> mms_MRRevolve2D::GetLayerOffsets(char const* onAxis, unsigned n) {
  std::vector<unsigned> offsets(n);
  unsigned value = n;
  for (unsigned i = 0; i < n; ++i) {
    if (onAxis[i]) {
      offsets[i] = 0;
      --value;
    } else {
      offsets[i] = value;
    }
  }
  return offsets;
}

std::unique_ptr<msh_NodeData> mms_MRRevolve2D::BuildLayerNodes(bme_NodeData const* sourceNodes, char const* onAxis) {
  int const L = pathDensity_;
  if (!axisDirection_ || !axisPoint_ || L < 1 || pathSeedPositions_.size() < 3 * (std::size_t(L) + 1)) return nullptr;
  gsl_Point const& linePoint = *axisPoint_;
  gsl_Vector const& direction = *axisDirection_;
  int const n = sourceNodes->NumNodes();
  int const last = fullRevolution_ ? L - 1 : L;
  auto nodes = std::make_unique<msh_NodeData>();
  nodes->Reserve(n * (last + 1));
  for (int i = 0; i < n; ++i) {
    double const* p = sourceNodes->Coords(i);
    nodes->Append(p[0], p[1], p[2], 0);
  }
  // Feet and radii of the off-axis nodes, taken once.
  std::vector<gsl_Point> feet;
  std::vector<double> radii;
  feet.reserve(std::size_t(n));
  radii.reserve(std::size_t(n));
  for (int i = 0; i < n; ++i) {
    if (onAxis[i]) continue;
    double const* c = sourceNodes->Coords(i);
    gsl_Point const p{double(float(c[0])), double(float(c[1])), double(float(c[2]))};
    feet.push_back(gml_ProjectPointOntoStrLine(p, linePoint, direction));
    radii.push_back(p.Distance(feet.back()));
  }
  for (int k = 1; k <= last; ++k) {
    double const* s = &pathSeedPositions_[3 * std::size_t(k)];
    gsl_Point const seed(s[0], s[1], s[2]);
    gsl_Point const foot = gml_ProjectPointOntoStrLine(seed, linePoint, direction);
    gsl_Vector radial = seed - foot;
    double const length = std::sqrt(radial.Dot(radial));
    // A seed on the axis has no angular position: every node of its layer
    // would fall onto the axis.
    if (!(length > 0.0) || IsOnAxis(seed)) Fail(kHexFailed);
    radial = radial * (1.0 / length);
    for (std::size_t j = 0; j < feet.size(); ++j) {
      gsl_Point const q = feet[j] + radial * radii[j];
      nodes->Append(float(q.X()), float(q.Y()), float(q.Z()), 0);
    }
  }
  return nodes;
}

std::unique_ptr<bme_ElementData> mms_MRRevolve2D::BuildRevolvedElements(bme_ElementData const* sourceElements,
                                                                        char const* onAxis, unsigned const* offsets,
                                                                        unsigned t) {
  int const L = pathDensity_;
  if ((fullRevolution_ && L < 3) || sourceElements->NumClasses() > 2) Fail(kHexFailed);
  if (L < 1) return nullptr;
  int const m = sourceElements->NumElements();
  // Every element is classified first, so that nothing is made when one is
  // degenerate.
  std::vector<Shape> shapes(static_cast<std::size_t>(m), Shape::Hex);
  std::vector<int> axisStart(static_cast<std::size_t>(m), -1);
  int hexes = 0, quadWedges = 0;
  // Revolved elements by their number in class order, as the discrete
  // topology counts them.
  std::vector<std::pair<int, int>> revolved;
  revolved.reserve(static_cast<std::size_t>(m));
  int ordinal = 0;
  for (int k = 0; k < sourceElements->NumClasses(); ++k) {
    bme_ElementClass const& cls = sourceElements->Class(k);
    int const corners = cls.Topology().NumCorners();
    if ((corners != 3 && corners != 4) || cls.NumNodesPerElement() != corners) {
      ordinal += cls.NumElements();
      continue;
    }
    for (int j = 0; j < cls.NumElements(); ++j, ++ordinal) {
      int const e = sourceElements->GlobalIndex(k, j);
      int const* c = cls.Connectivity(j);
      int count = 0;
      for (int i = 0; i < corners; ++i) count += onAxis[c[i]] ? 1 : 0;
      revolved.emplace_back(ordinal, e);
      if (corners == 3) {
        if (count != 0) Fail(kDegenerate);
        shapes[std::size_t(e)] = Shape::Wedge;
        continue;
      }
      if (count == 0) {
        ++hexes;
        continue;
      }
      if (count != 2) Fail(kDegenerate);
      int start = -1;
      for (int i = 0; i < 4; ++i)
        if (onAxis[c[i]] && onAxis[c[(i + 1) % 4]]) start = i;
      if (start < 0) Fail(kDegenerate);  // the two axis nodes lie across
      shapes[std::size_t(e)] = Shape::QuadWedge;
      axisStart[std::size_t(e)] = start;
      ++quadWedges;
    }
  }
  if (touchesAxis_) {
    // First-layer numbers: hexahedron-forming quadrilaterals, wedge-forming
    // quadrilaterals, triangles, each in source order.
    sourceElementMap_.assign(static_cast<std::size_t>(m), -1);
    int next[3] = {0, hexes, hexes + quadWedges};
    for (auto const& [at, e] : revolved) sourceElementMap_[std::size_t(at)] = next[int(shapes[std::size_t(e)])]++;
  }

  auto copyOf = [&](int s, int k) -> int {
    if (k == 0 || onAxis[s] || (fullRevolution_ && k == L)) return s;
    return int(unsigned(s) + offsets[s] + unsigned(k - 1) * t);
  };
  auto keeps = [&](int e) {
    return std::size_t(e) >= elementOrientation_.size() || elementOrientation_[std::size_t(e)] == 1;
  };
  struct Made {
    Shape shape;
    std::vector<int> rows;
    int count;
  };
  std::vector<Made> made;
  for (int k = 0; k < sourceElements->NumClasses(); ++k) {
    bme_ElementClass const& cls = sourceElements->Class(k);
    int const corners = cls.Topology().NumCorners();
    if ((corners != 3 && corners != 4) || cls.NumNodesPerElement() != corners) continue;
    int const count = cls.NumElements();
    Made hex{Shape::Hex, {}, 0}, wedge{corners == 4 ? Shape::QuadWedge : Shape::Wedge, {}, 0};
    for (int j = 0; j < count; ++j)
      (shapes[std::size_t(sourceElements->GlobalIndex(k, j))] == Shape::Hex ? hex : wedge).count += L;
    hex.rows.reserve(std::size_t(hex.count) * 8);
    wedge.rows.reserve(std::size_t(wedge.count) * 6);
    for (int layer = 0; layer < L; ++layer)
      for (int j = 0; j < count; ++j) {
        int const e = sourceElements->GlobalIndex(k, j);
        int const* c = cls.Connectivity(j);
        bool const o = keeps(e);
        if (shapes[std::size_t(e)] == Shape::Hex) {
          int const lower[4] = {copyOf(c[0], layer), copyOf(c[1], layer), copyOf(c[2], layer), copyOf(c[3], layer)};
          int const upper[4] = {copyOf(c[0], layer + 1), copyOf(c[1], layer + 1), copyOf(c[2], layer + 1),
                                copyOf(c[3], layer + 1)};
          int const* first = o ? lower : upper;
          int const* second = o ? upper : lower;
          hex.rows.insert(hex.rows.end(), first, first + 4);
          hex.rows.insert(hex.rows.end(), second, second + 4);
        } else if (shapes[std::size_t(e)] == Shape::QuadWedge) {
          int const i = axisStart[std::size_t(e)];
          int const A = c[i], B = c[(i + 1) % 4], P = c[(i + 3) % 4], Q = c[(i + 2) % 4];
          int const atA[3] = {A, copyOf(P, layer), copyOf(P, layer + 1)};
          int const atB[3] = {B, copyOf(Q, layer), copyOf(Q, layer + 1)};
          int const* first = o ? atA : atB;
          int const* second = o ? atB : atA;
          wedge.rows.insert(wedge.rows.end(), first, first + 3);
          wedge.rows.insert(wedge.rows.end(), second, second + 3);
        } else {
          int const lower[3] = {copyOf(c[0], layer), copyOf(c[1], layer), copyOf(c[2], layer)};
          int const upper[3] = {copyOf(c[0], layer + 1), copyOf(c[1], layer + 1), copyOf(c[2], layer + 1)};
          int const* first = o ? lower : upper;
          int const* second = o ? upper : lower;
          wedge.rows.insert(wedge.rows.end(), first, first + 3);
          wedge.rows.insert(wedge.rows.end(), second, second + 3);
        }
      }
    if (hex.count > 0) made.push_back(std::move(hex));
    if (wedge.count > 0) made.push_back(std::move(wedge));
  }
  if (made.size() == 3) {
    // Hexahedra, then one wedge class: those from quadrilaterals first.
    std::size_t hexAt = 0, quadAt = 0, triAt = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      if (made[i].shape == Shape::Hex) hexAt = i;
      if (made[i].shape == Shape::QuadWedge) quadAt = i;
      if (made[i].shape == Shape::Wedge) triAt = i;
    }
    Made merged{Shape::Wedge, std::move(made[quadAt].rows), made[quadAt].count + made[triAt].count};
    merged.rows.insert(merged.rows.end(), made[triAt].rows.begin(), made[triAt].rows.end());
    std::vector<Made> two;
    two.push_back(std::move(made[hexAt]));
    two.push_back(std::move(merged));
    made = std::move(two);
  }
  auto elements = std::make_unique<bme_ElementData>();
  for (Made& cls : made)
    elements->AddClass(bme_ElementClass::ConstructObject(cls.count, cls.shape == Shape::Hex ? "C3D8R" : "C3D6",
                                                         std::move(cls.rows)));
  if (made.size() >= 2 && int(mms_GetMeshTopology(cell_)) == 7) wedgesInHexRegion_ = true;
  return elements;
}

std::unique_ptr<msh_Mesh3D> mms_MRRevolve2D::BuildRevolvedMesh(msh_Mesh2D const* source, char const* onAxis,
                                                               unsigned const* offsets, unsigned t) {
  bme_NodeData const& sourceNodes = source->ConstGetNodeData();
  std::unique_ptr<msh_NodeData> nodes = BuildLayerNodes(&sourceNodes, onAxis);
  if (!nodes) return nullptr;
  int const n = sourceNodes.NumNodes();
  // The orientation compares each element's normal with the step of its
  // first node into layer 1, node i + n of this view. Every off-axis point
  // of the meridian half-plane steps to the same side of it, so an axis
  // node takes the step of the first node off the axis.
  int reference = -1;
  for (int i = 0; i < n && reference < 0; ++i)
    if (!onAxis[i]) reference = i;
  if (reference < 0) return nullptr;
  double const* from = sourceNodes.Coords(reference);
  double const* to = nodes->Coords(int(unsigned(reference) + offsets[reference]));
  double const step[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
  bme_NodeData view;
  view.Reserve(2 * n);
  for (int i = 0; i < n; ++i) {
    double const* p = sourceNodes.Coords(i);
    view.Append(p[0], p[1], p[2], 0, 0);
  }
  for (int i = 0; i < n; ++i) {
    double const* p = sourceNodes.Coords(i);
    if (onAxis[i]) {
      view.Append(p[0] + step[0], p[1] + step[1], p[2] + step[2], 0, 0);
    } else {
      double const* q = nodes->Coords(int(unsigned(i) + offsets[i]));
      view.Append(q[0], q[1], q[2], 0, 0);
    }
  }
  std::optional<std::vector<unsigned char>> orientation =
      ComputeElementOrientation(source, &source->ConstGetElementData(), &view, unsigned(n));
  if (!orientation) return nullptr;
  elementOrientation_ = std::move(*orientation);
  std::unique_ptr<bme_ElementData> elements =
      BuildRevolvedElements(&source->ConstGetElementData(), onAxis, offsets, t);
  if (!elements) return nullptr;
  return msh_MakeMesh<msh_Mesh3D>(std::move(nodes), std::move(elements));
}

void mms_MRRevolve2D::RenumberLayerIds(int* ids, int count, int base, int perLayer, int keptPerLayer, int extra) {
  int const L = pathDensity_;
  if (!touchesAxis_ || L < 1 || perLayer < 1 || sourceElementMap_.size() < std::size_t(perLayer)) {
    mms_MRUniformSweep2D::RenumberLayerIds(ids, count, base, perLayer, keptPerLayer, extra);
    return;
  }
  int const f = base / L;
  for (int i = 0; i < count; ++i) {
    int const j = ids[i] % perLayer, k = ids[i] / perLayer;
    int const h = sourceElementMap_[std::size_t(j)];
    if (h < f)
      ids[i] = h + f * k;
    else if (h < extra)
      ids[i] = base + (h - f) + (extra - f) * k;
    else
      ids[i] = base + L * (extra - f) + (h - extra) + (perLayer - extra) * k;
  }
}
