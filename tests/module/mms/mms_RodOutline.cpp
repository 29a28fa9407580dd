#include "mms_RodOutline.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <gp_Circ.hxx>

#include <algorithm>
#include <cmath>
#include <utility>

#include "bme_ElementData.h"
#include "bme_NodeData.h"
#include "msh_Mesh.h"

TopoDS_Face mms_RodOutline() {
  auto line = [](gp_Pnt a, gp_Pnt b) { return BRepBuilderAPI_MakeEdge(a, b).Edge(); };
  auto arc = [](gp_Pnt a, gp_Pnt m, gp_Pnt b) {
    return BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(a, m, b).Value()).Edge();
  };
  BRepBuilderAPI_MakeWire outline;
  outline.Add(line(gp_Pnt(0, -9, 0), gp_Pnt(70, -9, 0)));
  outline.Add(arc(gp_Pnt(70, -9, 0), gp_Pnt(79, 0, 0), gp_Pnt(70, 9, 0)));
  outline.Add(line(gp_Pnt(70, 9, 0), gp_Pnt(0, 9, 0)));
  outline.Add(arc(gp_Pnt(0, 9, 0), gp_Pnt(-9, 0, 0), gp_Pnt(0, -9, 0)));
  BRepBuilderAPI_MakeFace rod(outline.Wire(), true);
  for (auto [x, r] : {std::pair<double, double>{0.0, 4.0}, {70.0, 5.0}}) {
    gp_Circ const hole(gp_Ax2(gp_Pnt(x, 0, 0), gp_Dir(0, 0, -1)), r);
    rod.Add(BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(hole).Edge()).Wire());
  }
  return rod.IsDone() ? rod.Face() : TopoDS_Face();
}

double mms_ShortestQuadSide(msh_Mesh const& mesh) {
  bme_ElementData const& ed = mesh.ConstGetElementData();
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  double shortest = 1e300;
  for (int e = 0; e < ed.NumElements(); ++e) {
    int const* q = ed.Connectivity(e);
    for (int k = 0; k < 4; ++k) {
      double const* m = nd.Coords(q[k]);
      double const* n = nd.Coords(q[(k + 1) % 4]);
      shortest = std::min(shortest, std::hypot(n[0] - m[0], n[1] - m[1]));
    }
  }
  return shortest;
}
