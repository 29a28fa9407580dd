#include "sktK_GeomOps.h"

#include <cmath>
#include <cstdint>
#include <ctime>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "atr_Translate.h"
#include "cax_Wire.h"
#include "cmdC_WIP.h"
#include "gml_GeometricModel.h"
#include "sktK_Toolset.h"
#include "gsl_Util.h"
#include "nex_Exception.h"
#include "omi_Timer.h"
#include "pnt_DebugPrint.h"
#include "ske_Sketch.h"
#include "typ_DebugFlags.h"

namespace {
// The debug flag 9 report: a banner, a line per phase with its CPU
// seconds, and the totals.
class PhaseReport {
public:
  explicit PhaseReport(char const* name) : on_(typ_DebugFlags::GetDebugFlags(9) == 3), cpu_(std::clock()) {
    start_ = cpu_;
    timer_.Start();
    if (on_) pnt_debugPrint("%s\n", name);
  }
  void Phase(char const* label) {
    std::clock_t now = std::clock();
    if (on_) pnt_debugPrint("   %-30.30s %12.2f\n", label, double(now - cpu_) / CLOCKS_PER_SEC);
    cpu_ = now;
  }
  ~PhaseReport() {
    if (!on_) return;
    timer_.Stop();
    pnt_debugPrint("Total CPU time:    \t%12.2f\n", double(std::clock() - start_) / CLOCKS_PER_SEC);
    pnt_debugPrint("Total elapsed time:\t%12.2f\n", timer_.GetElapsedTime());
  }

private:
  bool on_;
  std::clock_t cpu_, start_;
  omi_Timer timer_;
};

// Puts the interesting-point switch back on every way out.
class IPSwitchOnAtExit {
public:
  explicit IPSwitchOnAtExit(ske_Sketch& s) : sketch_(s) {}
  ~IPSwitchOnAtExit() { sketch_.SetIPCalculationsOn(true); }

private:
  ske_Sketch& sketch_;
};

std::vector<unsigned> Ids(int count, int const* ids) {
  std::vector<unsigned> out;
  for (int i = 0; i < count && ids; ++i) out.push_back(unsigned(ids[i]));
  return out;
}

void TidyAll(ske_Sketch& s) { s.Tidy(ske_TidyOptions::All()); }

std::unique_ptr<ske_Sketch> Copy(ske_Sketch* sketch, std::vector<unsigned> const& ids) {
  if (!sketch->IsCopyable(int(ids.size()), ids.data()))
    NEX_THROW(nex_TextException(atr_Translate("Selection must not contain isolated blends")));
  auto copy = std::make_unique<ske_Sketch>(*sketch);
  copy->SetGridDisplayOn(false);
  copy->SetIPCalculationsOn(false);
  TidyAll(*copy);
  std::unordered_set<unsigned> keep(ids.begin(), ids.end());
  std::vector<unsigned> drop;
  for (int i = 1; i <= copy->NmrGeoms(); ++i) {
    unsigned id = copy->GetNthGeom(i)->GetID();
    if (ids.empty() || !keep.count(id)) drop.push_back(id);
  }
  if (!drop.empty()) copy->Delete(int(drop.size()), drop.data());
  std::vector<unsigned> dims;
  for (int i = 1; i <= copy->NmrDimensions(); ++i) dims.push_back(copy->GetNthDim(i)->GetID());
  if (!dims.empty()) copy->Delete(int(dims.size()), dims.data());
  TidyAll(*copy);
  return copy;
}

gsl_Vector Direction(double angleDeg, bool flip) {
  double a = angleDeg * M_PI / 180.0;
  gsl_Vector d(std::cos(a), std::sin(a), 0.0);
  return flip ? gsl_Vector(-d.x(), -d.y(), 0.0) : d;
}
}  // namespace

std::unique_ptr<ske_Sketch> sktK_CopyGeomsToNewSketch(ske_Sketch* sketch, int count, int const* ids) {
  if (!sketch) return nullptr;
  return Copy(sketch, Ids(count, ids));
}

std::unique_ptr<ske_Sketch> sktK_OffsetCurves(ske_Sketch* sketch, int count, int const* ids, bool flip,
                                              double distance, int corners) {
  if (!sketch) return nullptr;
  PhaseReport report("sktK_OffsetCurves");
  std::vector<unsigned> const selection = Ids(count, ids);
  std::unique_ptr<ske_Sketch> copy = Copy(sketch, selection);
  report.Phase("CopyGeomsToNewSketch");
  int const paths = copy->MakePaths(nullptr);
  if (paths <= 0) return nullptr;
  auto say = [](char const* key) { cmdC_GetWIP()->Verbose(atr_Translate(key)); };
  gsl_Vector const normal(0, 0, flip ? -1 : 1);
  std::vector<std::unique_ptr<gml_GeometricModel>> offsets;
  for (int k = paths == 1 ? 0 : 1; k <= (paths == 1 ? 0 : paths); ++k) {
    bool closed = false;
    TopoDS_Wire const wire = copy->GetWire(k, closed);
    if (wire.IsNull()) {
      say("Can't build wire");
      return nullptr;
    }
    TopoDS_Shape body;
    if (cax_Wire_MakeOffsetCurve(wire, distance, normal, corners, body) != 0 || body.IsNull()) {
      say("Can't offset wire");
      return nullptr;
    }
    auto model = std::make_unique<gml_GeometricModel>(body);
    if (model->IsEmpty() || model->NumberOfEdges() == 0) {
      say("Can't build wire from offset body");
      return nullptr;
    }
    offsets.push_back(std::move(model));
  }
  // The wires are in the copy's own coordinates: add them so.
  skm_Matrix const placed = copy->GetTransform();
  copy->SetTransform(skm_Matrix());
  for (auto const& m : offsets) sktK_GetToolset()->AddGeometry(copy.get(), *m);
  copy->SetTransform(placed);
  report.Phase("OffsetCurves");
  copy->Delete(int(selection.size()), selection.data());
  TidyAll(*copy);
  report.Phase("Delete original selection");
  return copy;
}

std::unique_ptr<ske_Sketch> sktK_LinearPattern(ske_Sketch* sketch, int count, int const* ids, int number1,
                                               double spacing1, double angle1, bool flip1, int number2,
                                               double spacing2, double angle2, bool flip2) {
  if (!sketch) return nullptr;
  PhaseReport report("sktK_LinearPattern");
  std::vector<unsigned> const selection = Ids(count, ids);
  std::unique_ptr<ske_Sketch> copy = Copy(sketch, selection);
  report.Phase("CopyGeomsToNewSketch");
  gsl_Vector const d1 = Direction(angle1, flip1), d2 = Direction(angle2, flip2);
  int const n = int(selection.size());
  for (int i = 1; i < number1; ++i) copy->CopyMove(n, selection.data(), d1 * (i * spacing1));
  std::vector<unsigned> all;
  for (int k = 1; k <= copy->NmrGeoms(); ++k) all.push_back(copy->GetNthGeom(k)->GetID());
  for (int j = 1; j < number2; ++j) copy->CopyMove(int(all.size()), all.data(), d2 * (j * spacing2));
  report.Phase("CopyMove by line");
  copy->Delete(n, selection.data());
  TidyAll(*copy);
  report.Phase("Delete original pattern");
  return copy;
}

std::unique_ptr<ske_Sketch> sktK_RadialPattern(ske_Sketch* sketch, int count, int const* ids, int n,
                                               double totalAngle, gsl_Point const& centre) {
  if (!sketch) return nullptr;
  PhaseReport report("sktK_RadialPattern");
  std::vector<unsigned> const selection = Ids(count, ids);
  std::unique_ptr<ske_Sketch> copy = Copy(sketch, selection);
  report.Phase("CopyGeomsToNewSketch");
  bool const whole = totalAngle == 360.0 || totalAngle == -360.0;
  double const step = whole ? totalAngle / n : (n > 1 ? totalAngle / (n - 1) : 0.0);
  int const m = int(selection.size());
  for (int i = 1; i < n; ++i) copy->CopyRotate(m, selection.data(), centre, i * step);
  report.Phase("CopyRotate");
  copy->Delete(m, selection.data());
  TidyAll(*copy);
  report.Phase("Delete original pattern");
  return copy;
}

void sktK_FuseCoincidentVertices(ske_Sketch* sketch) {
  if (!sketch) return;
  PhaseReport report("sktK_FuseCoincidentVertices");
  IPSwitchOnAtExit ipOn(*sketch);
  sketch->SetIPCalculationsOn(false);
  double const tol = gsl_Util::DistanceResolution();
  // The vertices by cell of a grid of the tolerance: a vertex meets only
  // those of its own and the neighbouring cells. Identifiers are taken
  // before anything is deleted and each vertex and owner is visited by
  // identifier.
  struct Cell {
    std::int64_t i, j;
    bool operator==(Cell const& o) const { return i == o.i && j == o.j; }
  };
  struct CellHash {
    std::size_t operator()(Cell const& c) const { return std::hash<std::int64_t>()(c.i * 73856093 ^ c.j * 19349663); }
  };
  auto cellOf = [tol](gp_Pnt2d const& p) {
    double const clamp = 1e15;
    return Cell{std::int64_t(std::floor(std::max(-clamp, std::min(clamp, p.X() / tol)))),
                std::int64_t(std::floor(std::max(-clamp, std::min(clamp, p.Y() / tol))))};
  };
  std::vector<unsigned> vertices;
  for (int k = 1; k <= sketch->NmrVertices(); ++k) vertices.push_back(sketch->GetNthVertex(k)->GetID());
  std::unordered_map<Cell, std::vector<std::size_t>, CellHash> grid;
  std::vector<gp_Pnt2d> at(vertices.size());
  for (std::size_t k = 0; k < vertices.size(); ++k) {
    at[k] = sketch->GetVert(vertices[k])->Point();
    grid[cellOf(at[k])].push_back(k);
  }
  struct Line {
    gsl_Point a, b;
  };
  struct Arc {
    gsl_Point start, end;
    gsl_Vector tangent;
  };
  std::vector<Line> lines;
  std::vector<Arc> arcs;
  std::unordered_set<unsigned> recorded;
  auto isBlend = [&](unsigned vertex) {
    ske_SkVertex const* v = sketch->GetVert(vertex);
    if (!v) return false;
    for (unsigned o : v->Owners())
      if (sketch->IsBlendGeom(o)) return true;
    return false;
  };
  auto point = [&](unsigned vertex) {
    gp_Pnt2d p = sketch->GetVert(vertex)->Point();
    return gsl_Point(p.X(), p.Y(), 0.0);
  };
  for (std::size_t b = 0; b < vertices.size(); ++b) {
    // Coincident with an earlier vertex?
    Cell const c = cellOf(at[b]);
    bool coincident = false;
    for (std::int64_t di = -1; di <= 1 && !coincident; ++di)
      for (std::int64_t dj = -1; dj <= 1 && !coincident; ++dj) {
        auto it = grid.find(Cell{c.i + di, c.j + dj});
        if (it == grid.end()) continue;
        for (std::size_t a : it->second)
          if (a < b && at[a].Distance(at[b]) <= tol) {
            coincident = true;
            break;
          }
      }
    if (!coincident) continue;
    ske_SkVertex const* v = sketch->GetVert(vertices[b]);
    if (!v) continue;
    std::vector<unsigned> const owners = v->Owners();
    for (unsigned o : owners) {
      if (recorded.count(o)) continue;
      ske_Geom const* g = sketch->GetGeom(o);
      if (!g || g->GetDrawType() != 0) continue;
      if (g->IsA(ske_Line::TypeId)) {
        if (isBlend(g->Vertex(0)) || isBlend(g->Vertex(1))) continue;
        lines.push_back({point(g->Vertex(0)), point(g->Vertex(1))});
      } else if (g->IsA(ske_Arc::TypeId) && !g->IsA(ske_Blend::TypeId)) {
        Arc arc{point(g->Vertex(0)), point(g->Vertex(1)), gsl_Vector()};
        if (!sketch->PointTangent(o, arc.start, arc.tangent)) continue;
        arcs.push_back(arc);
      } else {
        continue;
      }
      recorded.insert(o);
      unsigned id = o;
      sketch->Delete(1, &id);
    }
  }
  report.Phase("Delete");
  for (Line const& l : lines) sketch->CreateLine(l.a, l.b, 0, 0);
  for (Arc const& a : arcs) sketch->CreateArcSE(a.start, a.end, a.tangent, 0);
  report.Phase("Recreate");
  TidyAll(*sketch);
  report.Phase("Tidy");
}
