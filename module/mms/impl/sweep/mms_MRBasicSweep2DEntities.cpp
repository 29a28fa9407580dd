// The source's part of a swept mesh: per source element whether its solid
// keeps the node order, and the source's discrete coedges and faces carried
// into the swept mesh, renumbered class by class when hexahedra and wedges
// are mixed.
#include <cmath>

#include "gsl_Util.h"
#include "mms_MRBasicSweep2D.h"
#include "msh_Mesh.h"

namespace {

constexpr double kMinAngle = 0.015707963267948967;  // pi / 200
constexpr double kMaxAngle = 3.1258846903218442;    // pi - pi / 200

gsl_Vector Between(double const* a, double const* b) { return gsl_Vector(b[0] - a[0], b[1] - a[1], b[2] - a[2]); }

// The normal of the element's first three nodes and the step from its
// first node to that node's copy in the first layer.
struct Facing {
  gsl_Vector u, w, normal, step;
};
Facing FacingOf(bme_ElementData const& elements, int element, bme_NodeData const& swept, int n) {
  int const* c = elements.Connectivity(element);
  double const* a = swept.Coords(c[0]);
  Facing f;
  f.u = Between(a, swept.Coords(c[1]));
  f.w = Between(a, swept.Coords(c[2]));
  f.normal = f.u.Cross(f.w);
  f.step = Between(a, swept.Coords(c[0] + n));
  return f;
}

// A triangle that shows the element's facing: a normal not zero within a
// tolerance of its size, and an angle at the first node neither near 0 nor
// near pi.
bool Usable(Facing const& f) {
  double m = f.u.x();
  for (double v : {f.u.y(), f.u.z(), f.w.x(), f.w.y(), f.w.z()}) m = std::max(m, v);
  double const tolerance = m * m / 10000.0;
  if (gsl_RealEqual(f.normal.x(), 0.0, tolerance) && gsl_RealEqual(f.normal.y(), 0.0, tolerance) &&
      gsl_RealEqual(f.normal.z(), 0.0, tolerance))
    return false;
  double const angle = f.u.Angle(f.w);
  return angle > kMinAngle && angle < kMaxAngle;
}

// The element count of the source class of 4-node elements.
int QuadCount(bme_ElementData const& elements) {
  for (int k = 0; k < elements.NumClasses() && k < 2; ++k)
    if (elements.Class(k).NumNodesPerElement() == 4) return elements.Class(k).NumElements();
  return 0;
}

void MarkOnFace(bme_NodeData& nodes, int node) {
  if (node >= 0 && node < nodes.NumNodes() && nodes.Kind(node) == 0) nodes.SetKind(node, 1);
}

}  // namespace

std::optional<std::vector<unsigned char>> mms_MRBasicSweep2D::ComputeElementOrientation(
    msh_Mesh2D const* source, bme_ElementData const* sourceElements, bme_NodeData const* sweptNodes,
    unsigned n) const {
  std::vector<unsigned char> orientation(std::size_t(source->NumElements()), 1);
  msh_DFaceArray const* faces = source->Dfl();
  for (int i = 0; faces && i < faces->NumDEntities(); ++i) {
    msh_DFace const& face = faces->Get(i);
    if (IsFaceDerived(face.GFace(), false)) {
      for (int e : face.Elements()) {
        Facing f = FacingOf(*sourceElements, e, *sweptNodes, int(n));
        if (f.normal.Dot(f.step) < 0.0) orientation[std::size_t(e)] = 0;
      }
      continue;
    }
    bool found = false;
    for (int e : face.Elements()) {
      Facing f = FacingOf(*sourceElements, e, *sweptNodes, int(n));
      if (!Usable(f)) continue;
      found = true;
      if (f.normal.Dot(f.step) < 0.0)
        for (int k : face.Elements()) orientation[std::size_t(k)] = 0;
      break;
    }
    if (!found) return std::nullopt;
  }
  return orientation;
}

void mms_MRBasicSweep2D::RenumberSourceIds(std::vector<int>& ids, msh_Mesh const* source, msh_Mesh const* swept) {
  bme_ElementData const& sweptElements = swept->ConstGetElementData();
  if (sweptElements.NumClasses() != 2 || ids.empty()) return;
  bme_ElementData const& sourceElements = source->ConstGetElementData();
  int const q = sweptElements.Class(0).NumElements();
  int const e = source->NumElements();
  int const f = sourceElements.NumClasses() > 0 ? sourceElements.Class(0).NumElements() : 0;
  int const c = MeshSourceWithTri() ? 0 : QuadCount(sourceElements);
  RenumberLayerIds(ids.data(), int(ids.size()), q, e, f, c);
}

void mms_MRBasicSweep2D::CopySourceDiscreteCoedges(msh_DCoedgeArray* target, msh_Mesh const* source,
                                                   msh_Mesh const* swept) {
  msh_DCoedgeArray const* coedges = source->Dcel();
  for (int i = 0; coedges && i < coedges->NumDEntities(); ++i) {
    auto copy = std::make_unique<msh_DCoedge>(coedges->Get(i));
    RenumberSourceIds(copy->Elements(), source, swept);
    target->Append(std::move(copy));
  }
}

void mms_MRBasicSweep2D::CopySourceDiscreteFaces(msh_DFaceArray* target, msh_Mesh const* source, msh_Mesh* swept,
                                                 bool useOrientation) {
  auto code = [&](int element) {
    bool keep = !useOrientation || std::size_t(element) >= elementOrientation_.size() ||
                elementOrientation_[std::size_t(element)] == 1;
    return (unsigned char)(keep ? 1 : 2);
  };
  bme_NodeData& nodes = swept->GetNodeData();
  if (HasSingleSourceFace() && sourceFaces_ && sourceFaces_->NumFaces() == 1) {
    int const n = source->NumNodes(), e = source->NumElements();
    std::vector<int> nodeIds(static_cast<std::size_t>(n)), elements(static_cast<std::size_t>(e));
    std::vector<unsigned char> codes(static_cast<std::size_t>(e));
    for (int k = 0; k < n; ++k) {
      nodeIds[std::size_t(k)] = k;
      MarkOnFace(nodes, k);
    }
    for (int k = 0; k < e; ++k) {
      elements[std::size_t(k)] = k;
      codes[std::size_t(k)] = code(k);
    }
    RenumberSourceIds(elements, source, swept);
    auto face = std::make_unique<msh_DFace>(sourceFaces_->Face(0));
    face->SetDataMembers(cell_, std::move(nodeIds), std::move(elements), std::move(codes));
    target->Append(std::move(face));
    return;
  }
  msh_DFaceArray const* faces = source->Dfl();
  for (int i = 0; faces && i < faces->NumDEntities(); ++i) {
    auto copy = std::make_unique<msh_DFace>(faces->Get(i));
    for (int k : copy->Nodes()) MarkOnFace(nodes, k);
    copy->SetGCell(cell_);
    copy->SetBoundary(true);
    copy->SetPreview(false);
    std::vector<unsigned char>& codes = copy->FaceCodes();
    codes.resize(copy->Elements().size());
    for (std::size_t k = 0; k < codes.size(); ++k) codes[k] = code(copy->Elements()[k]);
    RenumberSourceIds(copy->Elements(), source, swept);
    target->Append(std::move(copy));
  }
}
