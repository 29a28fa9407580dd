// Curve parameters of the corner nodes of a discrete coedge.
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_Curve.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Edge.hxx>

#include <cmath>

#include "msh_Mesh.h"

std::vector<double> msh_DCoedge::BuildNodeParamArray(bme_Mesh const& mesh, TopoDS_Edge const& edge,
                                                     bool closed) const {
  std::vector<double> params;
  std::size_t const n = elements_.size();
  std::size_t const corners = closed ? n : n + 1;
  if (edge.IsNull() || n == 0 || nodes_.size() < corners) return params;
  double first = 0.0, last = 0.0;
  Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
  if (curve.IsNull()) return params;
  bme_NodeData const& nodes = mesh.ConstGetNodeData();
  bool const periodic = closed || curve->IsPeriodic();
  double const period = last - first;
  GeomAPI_ProjectPointOnCurve projection;
  params.reserve(n + 1);
  for (std::size_t k = 0; k < corners; ++k) {
    int const node = nodes_[k];
    if (node < 0 || node >= nodes.NumNodes()) return {};
    double const* c = nodes.Coords(node);
    double t = first;
    try {
      projection.Init(gp_Pnt(c[0], c[1], c[2]), curve, first, last);
      if (projection.NbPoints() == 0) return {};
      t = projection.LowerDistanceParameter();
    } catch (Standard_Failure const&) {
      return {};
    }
    params.push_back(t);
  }
  if (closed) params.push_back(params.front() + period);
  if (!periodic || period <= 0.0) return params;
  // A seam point projects to either end of the range: take for each
  // parameter the copy nearest to its neighbour, starting from the second.
  if (params.size() >= 2) {
    double& t0 = params[0];
    double const t1 = params[1];
    if (std::fabs(t0 + period - t1) < std::fabs(t0 - t1)) t0 += period;
    if (std::fabs(t0 - period - t1) < std::fabs(t0 - t1)) t0 -= period;
  }
  for (std::size_t k = 1; k < params.size(); ++k) {
    double& t = params[k];
    double const prev = params[k - 1];
    while (t - prev > period * 0.5) t -= period;
    while (prev - t > period * 0.5) t += period;
  }
  if (closed && n == 1) params[1] = params[0] + period;
  return params;
}
