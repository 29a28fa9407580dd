#include "mms_GeneralSweepSupport.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "cax_MeshControls.h"
#include "cmdC_WIP.h"
#include "dns_Density.h"
#include "mms_MRTopRect.h"
#include "mms_SweepDriver.h"

namespace {

int CountOf(gml_CoedgeGI const* c) {
  dns_EdgeDensity const* d = dns_GetDensity(c->Edge());
  return d ? d->IntproNumElem() : 0;
}

int Total(mms_SideCurve const& side) {
  int n = 0;
  for (int k = 0; k < side.NumCoedges(); ++k) n += CountOf(side.GetCoedge(k));
  return n;
}

// Raises the smaller of two sides to the larger on its last coedge; true
// when it changed a count.
bool Match(mms_SideCurve const& a, mms_SideCurve const& b) {
  if (a.NumCoedges() == 0 || b.NumCoedges() == 0) return false;
  int ta = Total(a), tb = Total(b);
  if (ta == tb) return false;
  mms_SideCurve const& low = ta < tb ? a : b;
  gml_CoedgeGI const* last = low.GetCoedge(low.NumCoedges() - 1);
  mms_SetPropagatedCount(last->Edge(), CountOf(last) + std::abs(ta - tb));
  return true;
}

}  // namespace

std::string mms_PrepareGeneralSweep(mms_MRGenSweep2D& region, double size, int layers, bool medialAxis) {
  cax_MeshControls controls = gml_GetMeshControlData(region.Component());
  controls.SetAlgorithm(medialAxis ? 0 : 2);
  gml_SetMeshControlData(region.Component(), controls);
  mms_SweepDriverOptions options;
  options.elementSize = size;
  options.pathDensity = layers;
  std::string step = mms_RunSweepSteps(region, options);
  // The general sweep keeps no path seeds after the update: that is no
  // failure.
  if (!step.empty() && step != "UpdateAfterIntPro") return step;
  for (int round = 0; round < 100; ++round) {
    bool changed = false;
    for (unsigned i = 0; i < region.NumSideRegions(); ++i) {
      mms_MRTopRect* rect = region.SideRegion(i);
      if (!rect) continue;
      if (rect->Kind() == mms_TRK_FourSided) {
        changed = Match(rect->Side(0), rect->Side(2)) || changed;
        changed = Match(rect->Side(1), rect->Side(3)) || changed;
      } else if (rect->Kind() == mms_TRK_SeamedLoop) {
        changed = Match(rect->Side(0), rect->Side(2)) || changed;
      } else {
        changed = Match(rect->Side(0), rect->Side(1)) || changed;
      }
    }
    if (!changed) return {};
  }
  return "seeds";
}

mms_GeneralSweepResult mms_MeshByGeneralSweep(mms_MRGenSweep2D& region) {
  cmdC_WIP* wip = cmdC_GetWIP();
  wip->ClearRecords();
  mms_GeneralSweepResult result;
  result.mesh = region.GenerateMesh();
  for (cow_String const& t : wip->Texts(wip_Record::MILESTONE))
    if (t == cow_String("Generating swept mesh...")) ++result.milestones;
  return result;
}

std::string mms_CheckGeneralSweepMesh(msh_Mesh const& mesh, mms_MRGenSweep2D const& region) {
  std::ostringstream out;
  int const layers = region.PathDensity();
  int const nodes = mesh.NumNodes(), elements = mesh.NumElements();
  if (layers <= 0 || nodes % (layers + 1) != 0 || elements % layers != 0) {
    out << "counts " << nodes << " nodes, " << elements << " elements over " << layers << " layers";
    return out.str();
  }
  int const n = nodes / (layers + 1);
  std::vector<int> errors, warnings;
  bool unsupported = false;
  mesh.GetSolverQualityChecks(errors, warnings, unsupported, false, false);
  if (!errors.empty()) out << errors.size() << " bad solids (first " << errors.front() << "); ";
  gml_CellGI const* cell = static_cast<gml_CellGI const*>(region.Component());
  double const tolerance = 1e-4 * std::max(1.0, cell->BBox().Size());
  bme_NodeData const& data = mesh.ConstGetNodeData();
  auto at = [&](int node) {
    double const* p = data.Coords(node);
    return gsl_Point(p[0], p[1], p[2]);
  };
  int offSource = 0, offTarget = 0;
  for (int s = 0; s < n; ++s) {
    double d = 1e300;
    for (gml_FaceGI const* f : region.SourceFaces()->Faces()) d = std::min(d, f->DistanceTo(at(s)));
    if (d > tolerance) ++offSource;
    if (region.TargetFaces()->Face(0)->DistanceTo(at(layers * n + s)) > tolerance) ++offTarget;
  }
  if (offSource) out << offSource << " layer-0 nodes off the source; ";
  if (offTarget) out << offTarget << " last-layer nodes off the target; ";
  if (msh_DVertexArray const* v = mesh.Dvl())
    for (int i = 0; i < v->NumDEntities(); ++i) {
      msh_DVertex const& dv = v->Get(i);
      if (at(dv.NodeIndex()).Distance(dv.GVertex()->Point()) > tolerance || data.Kind(dv.NodeIndex()) != 3)
        out << "vertex node " << dv.NodeIndex() << "; ";
    }
  else
    out << "no discrete vertices; ";
  if (msh_DCoedgeArray const* c = mesh.Dcel()) {
    for (int i = 0; i < c->NumDEntities(); ++i) {
      msh_DCoedge const& dc = c->Get(i);
      for (int node : dc.Nodes())
        if (dc.GCoedge()->Edge()->DistanceTo(at(node)) > tolerance || data.Kind(node) < 2) {
          out << "coedge node " << node << "; ";
          break;
        }
    }
  } else {
    out << "no discrete coedges; ";
  }
  int faces = 0;
  if (msh_DFaceArray const* f = mesh.Dfl()) {
    faces = f->NumDEntities();
    for (int i = 0; i < f->NumDEntities(); ++i) {
      msh_DFace const& df = f->Get(i);
      for (int node : df.Nodes())
        if (df.GFace()->DistanceTo(at(node)) > tolerance || data.Kind(node) < 1) {
          out << "face node " << node << " off face " << df.GFace()->GetGCIndex() << "; ";
          break;
        }
    }
  }
  if (faces != int(cell->Faces().size())) out << faces << " discrete faces; ";
  if (!mesh.Dcl() || mesh.Dcl()->NumDEntities() != 1) out << "no discrete cell; ";
  return out.str();
}
