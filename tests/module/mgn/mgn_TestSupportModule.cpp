// The meshing tests' extension for a python3 that has imported trevlin:
//   displays(), clear_records()       the work-in-progress display texts
//   schedule_interrupt(n)             the user interrupts at the n-th check
//                                     from now (0: never)
//   set_controls(model, part, topology, technique, cells=None, instance="",
//                structured=0)        the mesh controls of the part's (or the
//                                     instance's) cells; structured: 1 allows
//                                     mapped faces, 2 forbids them, 0 the
//                                     mesher's default
//   check_mesh(model, part, instance="", incompatible=[])
//                                     the faults of the part's (or the
//                                     instance's) mesh, one a line; the
//                                     faces (indices) of incompatible
//                                     interfaces may hold free faces
//   meshed_cells(model, part, instance) the cells the user graph holds meshed
//   edge_seeds(model, part, instance) per edge the user's count (0: none)
//   cell_controls(model, part, instance) per cell (topology, technique)
//   borrows(model, instance)          whether the instance still shares its
//                                     part's model (until it changes it)
//   seed_edges(model, part, n, instance="")
//                                     n elements on every edge of the part
//                                     (or of the instance)
//   seed_part(model, part, size)      the part's global seed size
//   default_seed_size(model, part)    the seed size of a part without seeds
//   seed_edge_exactly(model, at, n, part="", instance="")
//                                     exactly n elements on the edge through
//                                     the point
//   check_swept_mesh(model, part)     the swept-mesh checker on each cell
//   tet_measures(model, part)         the part mesh's tetrahedra measured
//                                     apart from the code that made them
//   tet_hull(model, part, cell)       the faces of the cell's tetrahedra held
//                                     by one of them: (x, y, z per node,
//                                     three nodes per triangle)
//   tet_mesh(model, part)             the part mesh's tetrahedra: (x, y, z per
//                                     node, four nodes per tetrahedron)
//   tet_times(model, part)            per cell meshed with tetrahedra, the
//                                     seconds of its last run: (boundary
//                                     triangles, the mesher beneath, the
//                                     conversion)
//   tet_worker_peak_megabytes()       the largest peak memory a mesher's
//                                     worker process reported
//   solid_volumes(path)               the volume of each solid of a STEP or
//                                     BREP file, by OpenCASCADE
//   seam_crack(model, at, create=True, part="", instance="")
//                                     creates (or deletes) the seam crack of
//                                     the face through the point, as the
//                                     command does; its result
//   is_seam_crack(model, at, part="", instance="")
//                                     whether that face carries the mark
//   extrude_profile(model, part, outline, holes, depth)
//                                     adds to the part the extrude feature
//                                     of a sketch on z = 0: the closed
//                                     polygon `outline` [(x, y)] less the
//                                     circles `holes` [(x, y, r)], extruded
//                                     `depth` along z
//   revolve_profile(model, part, outline, angle)
//                                     adds the revolve feature of the
//                                     closed polygon turned `angle` degrees
//                                     about the sketch's y axis (its
//                                     centre line)
//   volumes(model, part)              (the part mesh's solids' volume, the
//                                     part's solids' volume by OpenCASCADE)
//   discrete_ties(model, part="", instance="")
//                                     what the native mesh holds on the
//                                     geometry: {vertex index: node point},
//                                     {edge index: [node points of each
//                                     coedge's chain, in its order]}
// Everything reads the current database, as the scripts see it.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <TopExp_Explorer.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <TopoDS.hxx>

#include "bas_Mdb.h"
#include "prtF_Extrude.h"
#include "prtF_Revolve.h"
#include "skc_Factories.h"
#include "skc_Sketch.h"
#include "cax_Body.h"
#include "cax_MeshControls.h"
#include "cmdC_WIP.h"
#include "dns_Density.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gml_GeometricModel.h"
#include "mgr_MGProxy.h"
#include "mgn_FaultReport.h"
#include "mgt_MeshPart.h"
#include "mgt_SeamCrackMgr.h"
#include "gml_SeamCrack.h"
#include "gdy_CompositeHit.h"
#include "mms_MRAutoTet.h"
#include "mms_MeshRegion.h"
#include "mms_SweptMeshChecks.h"
#include "msh_Mesh.h"
#include "tet_Backend.h"
#include "tst_Mesh.h"
#include "tst_TetQuality.h"
#include "tst_TetVolume.h"

namespace py = pybind11;

namespace {

// The closed polygon of the points on the sketch's plane.
void AddPolygon(skc_Sketch& sketch, std::vector<std::array<double, 2>> const& outline) {
  if (outline.size() < 3) throw py::value_error("an outline needs three points");
  skc_GeomFactory f(&sketch);
  for (std::size_t i = 0; i < outline.size(); ++i) {
    auto const& a = outline[i];
    auto const& b = outline[(i + 1) % outline.size()];
    f.CreateLine(gsl_Point(a[0], a[1], 0), gsl_Point(b[0], b[1], 0));
  }
}

// Appends the feature to the part's list as the host's command does; a
// feature the list refuses raises with the kernel's text.
void AppendFeature(std::string const& model, std::string const& part,
                   std::function<std::unique_ptr<ftr_Feature>(ftr_FeatureList&)> const& make) {
  bas_Mdb mdb = bas_Basis::Fetch();
  bas_NewModel* m = mdb.GetModel(cow_String(model.c_str()));
  ftr_PrimaryObject* po = m ? m->GetPart(cow_String(part.c_str())) : nullptr;
  if (!po) throw py::value_error("no part " + part);
  cax_ClearError();
  bool const ok = po->GetFeatureList().RegenerateFeatureAndAppend(make(po->GetFeatureList()));
  bas_Basis::Replace(mdb);
  if (!ok) throw py::value_error(std::string("feature refused: ") + (cax_GetErrorString() ? cax_GetErrorString() : ""));
}

mgt_MeshPart MeshPartOf(std::string const& model, std::string const& part, std::string const& instance) {
  bas_NewModel const* m = bas_Basis::Current().ConstGetModel(cow_String(model.c_str()));
  if (!m) throw py::value_error("no model " + model);
  if (!instance.empty()) {
    ftr_PrimaryObject const& assembly = m->ConstGetRootAssembly();
    int id = assembly.ConstGetFeatureList().GetId(cow_String(instance.c_str()));
    if (id <= 0) throw py::value_error("no instance " + instance);
    return mgt_MeshPart(&assembly, unsigned(id));
  }
  ftr_PrimaryObject const* p = m->ConstGetPart(cow_String(part.c_str()));
  if (!p) throw py::value_error("no part " + part);
  return mgt_MeshPart(p, 1000);
}

gml_GeometricModel const& ModelOf(mgt_MeshPart const& handle) {
  gml_GeometricModel const* gm = handle.ConstGetGM();
  if (!gm) throw py::value_error("no geometry");
  return *gm;
}

// The model of the part (or instance) for a change in place, as C++
// callers take it: an instance that borrows its part's model gets its own
// first, and a part's borrowers get theirs.
gml_GeometricModel const& ModelForChange(std::string const& model, std::string const& part,
                                         std::string const& instance) {
  bas_NewModel* m = bas_Basis::Changing().GetModel(cow_String(model.c_str()));
  if (!m) throw py::value_error("no model " + model);
  ftr_PrimaryObject* object = instance.empty() ? m->GetPart(cow_String(part.c_str())) : &m->GetRootAssembly();
  if (!object) throw py::value_error("no part " + part);
  int const id = instance.empty() ? ftr_OWNER_ID : object->ConstGetFeatureList().GetId(cow_String(instance.c_str()));
  if (id <= 0) throw py::value_error("no instance " + instance);
  gml_GeometricModel const* gm = brp_GetGMForChange(object->GetFeatureList().EvaluatedRep(), id);
  if (!gm) throw py::value_error("no geometry");
  return *gm;
}

// A boundary face of the model (one cell beside it) with its surface.
struct Boundary {
  gml_FaceGI const* face;
  Handle(Geom_Surface) surface;
  gsl_BBox box;
  bool interface;  // an incompatible interface between two cells
  // Made once per face: its search grid then serves every node.
  std::unique_ptr<GeomAPI_ProjectPointOnSurf> projection;
};

// The faults of a solid mesh on its model:
// - every corner Jacobian of each solid element is positive;
// - each solid element's corner tetrahedron at its first node has a
//   positive volume and every tetrahedron of its faces' fans about its
//   centroid has the sign of the whole element (none inverted or folded);
// - every element face used by one element only has all its corners on one
//   boundary face of the model: none lies inside the part (the meshes of
//   neighbouring cells conform) and the boundary nodes lie on the geometry;
// - the faces listed as incompatible interfaces (1-based) count as boundary
//   faces too, but each free element face's corner on them meets a node of
//   the other side there.
std::string CheckMesh(msh_Mesh const& mesh, gml_GeometricModel const& model, std::vector<int> const& incompatible) {
  mgn_FaultReport report;
  bme_ElementData const& ed = mesh.ConstGetElementData();
  bme_NodeData const& nd = mesh.ConstGetNodeData();
  gsl_BBox all;
  for (int i = 1; i <= model.NumberOfCells(); ++i) all.Add(model.GetCell(i)->BBox());
  double const size = all.Size();
  double const tol = std::max(1e-6, 1e-5 * size);
  std::vector<Boundary> boundary;
  for (int i = 1; i <= model.NumberOfFaces(); ++i) {
    gml_FaceGI const* f = model.GetFace(i);
    bool const interface = std::find(incompatible.begin(), incompatible.end(), i) != incompatible.end();
    if (!interface && (f->PtrFrontCell() != nullptr) == (f->PtrBackCell() != nullptr)) continue;
    gsl_BBox box = f->BBox();
    box.Enlarge(tol);
    Handle(Geom_Surface) const surface = BRep_Tool::Surface(TopoDS::Face(f->Shape()));
    double u1 = 0, u2 = 0, v1 = 0, v2 = 0;
    surface->Bounds(u1, u2, v1, v2);
    auto projection = std::make_unique<GeomAPI_ProjectPointOnSurf>();
    projection->Init(surface, u1, u2, v1, v2);
    boundary.push_back({f, surface, box, interface, std::move(projection)});
  }
  // Per node, the boundary faces whose surface holds it (computed once).
  std::map<int, std::vector<int>> onFaces;
  auto facesOf = [&](int node) -> std::vector<int> const& {
    auto [at, added] = onFaces.try_emplace(node);
    if (!added) return at->second;
    double const* p = nd.Coords(node);
    gsl_Point point(p[0], p[1], p[2]);
    for (std::size_t b = 0; b < boundary.size(); ++b) {
      if (!boundary[b].box.Contains(point)) continue;
      gp_Pnt const q(p[0], p[1], p[2]);
      GeomAPI_ProjectPointOnSurf& projection = *boundary[b].projection;
      projection.Perform(q);
      if (projection.IsDone() && projection.NbPoints() > 0 && projection.LowerDistance() < tol) {
        at->second.push_back(int(b));
        continue;
      }
      // The surface projection can stop short of the nearest point on a
      // B-spline surface: the exact distance to the face decides.
      BRepExtrema_DistShapeShape exact(BRepBuilderAPI_MakeVertex(q).Vertex(), boundary[b].face->Shape());
      if (exact.IsDone() && exact.Value() < tol) at->second.push_back(int(b));
    }
    return at->second;
  };
  std::map<std::vector<int>, int> faces;
  std::set<int> interfaceCorners;
  int solids = 0;
  for (int e = 0; e < ed.NumElements(); ++e) {
    shp_Topology const& t = ed.Topology(e);
    if (t.Dimension() != 3) continue;
    ++solids;
    int const* conn = ed.Connectivity(e);
    int const nc = t.NumCorners();
    double centre[3] = {0, 0, 0};
    for (int c = 0; c < nc; ++c)
      for (int k = 0; k < 3; ++k) centre[k] += nd.Coords(conn[c])[k] / nc;
    int const i1 = 1, i2 = nc == 8 ? 3 : 2, i3 = nc == 8 ? 4 : 3;
    if (tst_TetVolume6(nd.Coords(conn[0]), nd.Coords(conn[i1]), nd.Coords(conn[i2]), nd.Coords(conn[i3])) <= 0)
      report.Add("corner volume not positive", "element " + std::to_string(e) + " " + t.Name());
    std::vector<double> fan;
    for (int f = 0; f < t.NumFaces(); ++f) {
      unsigned char const* fn = t.FaceNodes(f);
      int const corners = t.NumFaceCorners(f);
      double mid[3] = {0, 0, 0};
      std::vector<int> key;
      for (int i = 0; i < corners; ++i) {
        key.push_back(conn[fn[i]]);
        for (int k = 0; k < 3; ++k) mid[k] += nd.Coords(conn[fn[i]])[k] / corners;
      }
      for (int i = 0; i < corners; ++i)
        fan.push_back(tst_TetVolume6(mid, nd.Coords(conn[fn[i]]), nd.Coords(conn[fn[(i + 1) % corners]]), centre));
      std::sort(key.begin(), key.end());
      ++faces[key];
    }
    double total = 0;
    for (double v : fan) total += v;
    for (double v : fan)
      if (v * total <= 0) {
        report.Add("folded element", "element " + std::to_string(e) + " " + t.Name());
        break;
      }
  }
  if (solids == 0) report.Add("no solid elements", std::to_string(ed.NumElements()) + " elements");
  std::string const inverted = tst_InvertedSolids(mesh);
  if (!inverted.empty()) report.Add("corner Jacobian not positive", inverted);
  for (auto const& [key, uses] : faces) {
    if (uses > 2) report.Add("element face shared by more than two elements", std::to_string(key[0]));
    if (uses != 1) continue;
    std::vector<int> common = facesOf(key[0]);
    for (std::size_t i = 1; i < key.size() && !common.empty(); ++i) {
      std::vector<int> const& here = facesOf(key[i]);
      std::vector<int> kept;
      std::set_intersection(common.begin(), common.end(), here.begin(), here.end(), std::back_inserter(kept));
      common.swap(kept);
    }
    bool const onInterface =
        !common.empty() && std::all_of(common.begin(), common.end(), [&](int b) { return boundary[b].interface; });
    if (onInterface) interfaceCorners.insert(key.begin(), key.end());
    if (common.empty()) {
      double const* p = nd.Coords(key[0]);
      std::ostringstream at;
      at << "node " << key[0] << " at (" << p[0] << ", " << p[1] << ", " << p[2] << ")";
      report.Add("free element face off the part's boundary", at.str());
    }
  }
  // The two sides of an incompatible interface meet node for node.
  std::map<std::array<long long, 3>, int> at;
  auto cellOf = [&](double const* p) {
    return std::array<long long, 3>{std::llround(p[0] / tol), std::llround(p[1] / tol), std::llround(p[2] / tol)};
  };
  for (int n : interfaceCorners) ++at[cellOf(nd.Coords(n))];
  for (int n : interfaceCorners) {
    double const* p = nd.Coords(n);
    int met = 0;
    for (long long dx = -1; dx <= 1; ++dx)
      for (long long dy = -1; dy <= 1; ++dy)
        for (long long dz = -1; dz <= 1; ++dz) {
          std::array<long long, 3> c = cellOf(p);
          auto it = at.find({c[0] + dx, c[1] + dy, c[2] + dz});
          if (it != at.end()) met += it->second;
        }
    if (met < 2) {
      std::ostringstream where;
      where << "node " << n << " at (" << p[0] << ", " << p[1] << ", " << p[2] << ")";
      report.Add("node of an incompatible interface without a node on the other side", where.str());
    }
  }
  return report.Text();
}

}  // namespace

// The mesh's tetrahedra measured from its nodes and connectivity alone:
// counts, the least and the summed volume, the least shape measure, the
// faces held by more than two tetrahedra, per cell the tetrahedra, their
// volume and least shape measure, and a digest of the coordinates and connectivity (equal
// for equal meshes).
py::dict TetMeasures(msh_Mesh const& mesh) {
  bme_NodeData const& nodes = mesh.ConstGetNodeData();
  bme_ElementData const& elements = mesh.ConstGetElementData();
  int tets = 0, others = 0;
  double volume = 0.0, least = 1e300, shape = 1e300;
  std::map<std::array<int, 3>, int> faces;
  std::vector<double> elementVolume(std::size_t(elements.NumElements()), 0.0);
  std::vector<double> elementShape(std::size_t(elements.NumElements()), 1e300);
  unsigned long long digest = 1469598103934665603ull;
  auto mix = [&](unsigned long long v) { digest = (digest ^ v) * 1099511628211ull; };
  for (int n = 0; n < nodes.NumNodes(); ++n)
    for (int k = 0; k < 3; ++k) {
      double v = nodes.Coords(n)[k];
      unsigned long long bits;
      std::memcpy(&bits, &v, sizeof bits);
      mix(bits);
    }
  for (int e = 0; e < elements.NumElements(); ++e) {
    if (elements.GetClass(e)->NumNodesPerElement() != 4) {
      ++others;
      continue;
    }
    ++tets;
    int const* c = elements.Connectivity(e);
    double const* corner[4];
    for (int k = 0; k < 4; ++k) {
      corner[k] = nodes.Coords(c[k]);
      mix(unsigned(c[k]));
    }
    double v = tst_TetVolume6(corner[0], corner[1], corner[2], corner[3]) / 6.0;
    elementVolume[std::size_t(e)] = v;
    volume += v;
    least = std::min(least, v);
    elementShape[std::size_t(e)] = tst_TetScaledJacobian(corner);
    shape = std::min(shape, elementShape[std::size_t(e)]);
    static int const face[4][3] = {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};
    for (auto const& f : face) {
      std::array<int, 3> key{c[f[0]], c[f[1]], c[f[2]]};
      std::sort(key.begin(), key.end());
      ++faces[key];
    }
  }
  int crowded = 0;
  for (auto const& f : faces) crowded += f.second > 2 ? 1 : 0;
  py::dict cells;
  if (msh_DCellArray const* dcl = mesh.Dcl())
    for (int i = 0; i < dcl->NumDEntities(); ++i) {
      msh_DCell const& cell = dcl->Get(i);
      double v = 0.0, worst = 1e300;
      for (int e : cell.Elements()) {
        v += elementVolume[std::size_t(e)];
        worst = std::min(worst, elementShape[std::size_t(e)]);
      }
      py::int_ index(cell.GCell() ? cell.GCell()->GetGCIndex() - 1 : -1);
      cells[index] = py::make_tuple(int(cell.Elements().size()), v, worst);
    }
  py::dict out;
  out["tets"] = tets;
  out["others"] = others;
  out["volume"] = volume;
  out["least_volume"] = tets ? least : 0.0;
  out["least_shape"] = tets ? shape : 0.0;
  out["crowded_faces"] = crowded;
  out["cells"] = cells;
  out["digest"] = digest;
  return out;
}

// The face of the part's or the instance's model through the point.
gml_GeometricComponent* FaceAt(mgt_MeshPart const& handle, std::array<double, 3> const& at) {
  gml_GeometricComponent* face = ModelOf(handle).FindAt(gml_FaceKind, gsl_Point(at[0], at[1], at[2]));
  if (!face) throw py::value_error("no face there");
  return face;
}

PYBIND11_MODULE(mgn_testsupport, m) {
  auto texts = [](wip_Record::Kind kind) {
    std::vector<std::string> out;
    for (cow_String const& t : cmdC_GetWIP()->Texts(kind)) out.push_back(t.Std());
    return out;
  };
  m.def("displays", [texts] { return texts(wip_Record::DISPLAY); });
  m.def("warnings", [texts] { return texts(wip_Record::WARNING); });
  m.def("clear_records", [] { cmdC_GetWIP()->ClearRecords(); });
  m.def("schedule_interrupt", [](int check) {
    cmdC_GetWIP()->ClearInterrupt();
    if (check > 0) cmdC_GetWIP()->ScheduleInterrupt(check);
  });
  m.def(
      "set_controls",
      [](std::string const& model, std::string const& part, int topology, int technique, py::object cells,
         std::string const& instance, int structured) {
        gml_GeometricModel const& gm = ModelForChange(model, part, instance);
        std::vector<int> indices;
        mgr_MGController::ComponentList changed;
        if (cells.is_none())
          for (int i = 0; i < gm.NumberOfCells(); ++i) indices.push_back(i);
        else
          indices = cells.cast<std::vector<int>>();
        for (int i : indices) {
          gml_CellGI const* cell = gm.GetCell(i + 1);
          if (!cell) throw py::index_error("no cell " + std::to_string(i));
          gml_SetMeshControlData(cell, cax_MeshControls(topology, technique, 0, structured, 0.0));
          changed.push_back(cell);
        }
        // The graphs follow the new controls, as after the host's command.
        mgr_MGController& controller = mgr_GetMGProxy(const_cast<gml_GeometricModel*>(&gm))->Controller();
        mgr_MGController::CellList cellsChanged;
        controller.UpdateUserGraph(changed, cellsChanged);
      },
      py::arg("model"), py::arg("part"), py::arg("topology"), py::arg("technique"), py::arg("cells") = py::none(),
      py::arg("instance") = "", py::arg("structured") = 0);
  // Per edge the user's element count (0: no seeds), per cell its mesh
  // topology and technique, of the part's or the instance's model.
  m.def(
      "edge_seeds",
      [](std::string const& model, std::string const& part, std::string const& instance) {
        gml_GeometricModel const& gm = ModelOf(MeshPartOf(model, part, instance));
        std::vector<int> out;
        for (int i = 1; i <= gm.NumberOfEdges(); ++i) {
          dns_EdgeDensity const* d = dns_GetDensity(gm.GetEdge(i));
          out.push_back(d ? d->NumElem() : 0);
        }
        return out;
      },
      py::arg("model"), py::arg("part") = "", py::arg("instance") = "");
  m.def(
      "cell_controls",
      [](std::string const& model, std::string const& part, std::string const& instance) {
        gml_GeometricModel const& gm = ModelOf(MeshPartOf(model, part, instance));
        std::vector<std::pair<int, int>> out;
        for (int i = 1; i <= gm.NumberOfCells(); ++i) {
          cax_MeshControls const c = gml_GetMeshControlData(gm.GetCell(i));
          out.emplace_back(c.Topology(), c.Technique());
        }
        return out;
      },
      py::arg("model"), py::arg("part") = "", py::arg("instance") = "");
  // Whether the instance still borrows its part's model (shares it until
  // it changes it).
  m.def("borrows", [](std::string const& model, std::string const& instance) {
    mgt_MeshPart const handle = MeshPartOf(model, "", instance);
    auto const* data = handle.ConstGetPrimaryObject()->ConstGetFeatureList().ConstEvaluatedRep().Get<ftr_GeomModelData>(
        int(handle.GetID()), "brp_EvaluatedGeom");
    return data && data->Borrowed();
  });
  m.def(
      "meshed_cells",
      [](std::string const& model, std::string const& part, std::string const& instance) {
        gml_GeometricModel const& gm = ModelOf(MeshPartOf(model, part, instance));
        std::vector<int> out;
        mgr_MGController const& controller = mgr_GetMGProxy(const_cast<gml_GeometricModel*>(&gm))->Controller();
        if (mgr_MeshabilityGraph const* graph = controller.UserGraph())
          for (gml_CellGI const* c : graph->GetMeshedCells()) out.push_back(c->GetGCIndex() - 1);
        std::sort(out.begin(), out.end());
        return out;
      },
      py::arg("model"), py::arg("part") = "", py::arg("instance") = "");
  m.def(
      "seed_edges",
      [](std::string const& model, std::string const& part, int n, std::string const& instance) {
        gml_GeometricModel const& gm = ModelForChange(model, part, instance);
        for (int i = 1; i <= gm.NumberOfEdges(); ++i) dns_SetDensity(gm.GetEdge(i))->SetNumElements(n);
      },
      py::arg("model"), py::arg("part"), py::arg("n"), py::arg("instance") = "");
  // The part's global seed size (a non-positive size removes it).
  m.def("seed_part", [](std::string const& model, std::string const& part, double size) {
    gml_GeometricModel const& gm = ModelForChange(model, part, "");
    dns_SetPartSeeds(const_cast<gml_GeometricModel*>(&gm), size);
  });
  // The seed size a part without seeds of its own is meshed at.
  m.def("default_seed_size", [](std::string const& model, std::string const& part) {
    return dns_DefaultSeedSize(ModelOf(MeshPartOf(model, part, "")));
  });
  // Exactly n elements on the edge through the point, of the part's
  // or an instance's geometry.
  m.def(
      "seed_edge_exactly",
      [](std::string const& model, std::array<double, 3> const& at, int n, std::string const& part,
         std::string const& instance) {
        gml_GeometricModel const& gm = ModelForChange(model, part, instance);
        auto* edge = gml_Cast<gml_EdgeGI>(gm.FindAt(gml_EdgeKind, gsl_Point(at[0], at[1], at[2])));
        if (!edge) throw py::value_error("no edge there");
        dns_EdgeDensity* d = dns_SetDensity(edge);
        d->SetNumElements(n);
        d->SetEDStatus(cax_SS_Exact);
      },
      py::arg("model"), py::arg("at"), py::arg("n"), py::arg("part") = "", py::arg("instance") = "");
  m.def(
      "check_mesh",
      [](std::string const& model, std::string const& part, std::string const& instance,
         std::vector<int> const& incompatible) {
        mgt_MeshPart handle = MeshPartOf(model, part, instance);
        msh_Mesh const* mesh = handle.ConstGetNativeMesh();
        if (!mesh) return std::string("no native mesh\n");
        std::vector<int> faces;
        for (int i : incompatible) faces.push_back(i + 1);
        return CheckMesh(*mesh, ModelOf(handle), faces);
      },
      py::arg("model"), py::arg("part") = "", py::arg("instance") = "", py::arg("incompatible") = std::vector<int>());
  m.def(
      "extrude_profile",
      [](std::string const& model, std::string const& part, std::vector<std::array<double, 2>> const& outline,
         std::vector<std::array<double, 3>> const& holes, double depth) {
        AppendFeature(model, part, [&](ftr_FeatureList& list) {
          skc_Sketch sketch;
          AddPolygon(sketch, outline);
          for (auto const& h : holes)
            skc_GeomFactory(&sketch).CreateCircle(gsl_Point(h[0], h[1], 0), gsl_Point(h[0] + h[2], h[1], 0));
          return std::make_unique<prtF_Extrude>(ftr_OWNER_ID, bdo_THREE_D, &list, sketch, gsl_Vector(0, 0, 1), depth);
        });
      },
      py::arg("model"), py::arg("part"), py::arg("outline"), py::arg("holes"), py::arg("depth"));
  m.def(
      "revolve_profile",
      [](std::string const& model, std::string const& part, std::vector<std::array<double, 2>> const& outline,
         double angle) {
        AppendFeature(model, part, [&](ftr_FeatureList& list) {
          skc_Sketch sketch;
          AddPolygon(sketch, outline);
          double low = 0.0, high = 0.0;
          for (auto const& p : outline) {
            low = std::min(low, p[1]);
            high = std::max(high, p[1]);
          }
          int const axis =
              skc_GeomFactory(&sketch).CreateLine(gsl_Point(0, low - 1, 0), gsl_Point(0, high + 1, 0), 2);
          if (!sketch.SetCenterLine(axis)) throw py::value_error("no centre line");
          return std::make_unique<prtF_Revolve>(ftr_OWNER_ID, &list, sketch, angle);
        });
      },
      py::arg("model"), py::arg("part"), py::arg("outline"), py::arg("angle"));
  m.def("volumes", [](std::string const& model, std::string const& part) {
    mgt_MeshPart handle = MeshPartOf(model, part, "");
    msh_Mesh const* mesh = handle.ConstGetNativeMesh();
    if (!mesh) throw py::value_error("no native mesh");
    gml_GeometricModel const& gm = ModelOf(handle);
    double solid = 0.0;
    for (int i = 1; i <= gm.NumberOfCells(); ++i) {
      GProp_GProps props;
      BRepGProp::VolumeProperties(gm.GetCell(i)->Shape(), props);
      solid += props.Mass();
    }
    return py::make_tuple(tst_SolidVolume(*mesh), solid);
  });
  m.def(
      "discrete_ties",
      [](std::string const& model, std::string const& part, std::string const& instance) {
        mgt_MeshPart handle = MeshPartOf(model, part, instance);
        msh_Mesh const* mesh = handle.ConstGetNativeMesh();
        if (!mesh) throw py::value_error("no native mesh");
        bme_NodeData const& nd = mesh->ConstGetNodeData();
        auto point = [&nd](int node) {
          double const* p = nd.Coords(node);
          return std::array<double, 3>{p[0], p[1], p[2]};
        };
        std::map<int, std::array<double, 3>> vertices;
        if (msh_DVertexArray const* a = mesh->Dvl())
          for (int i = 0; i < a->NumDEntities(); ++i)
            if (gml_VertexGI const* v = a->Get(i).GVertex()) vertices[v->GetGCIndex() - 1] = point(a->Get(i).NodeIndex());
        std::map<int, std::vector<std::vector<std::array<double, 3>>>> edges;
        if (msh_DCoedgeArray const* a = mesh->Dcel())
          for (int i = 0; i < a->NumDEntities(); ++i)
            if (gml_CoedgeGI const* c = a->Get(i).GCoedge()) {
              std::vector<std::array<double, 3>> chain;
              for (int n : a->Get(i).Nodes()) chain.push_back(point(n));
              edges[c->Edge()->GetGCIndex() - 1].push_back(std::move(chain));
            }
        return py::make_tuple(vertices, edges);
      },
      py::arg("model"), py::arg("part") = "", py::arg("instance") = "");
  m.def("tet_measures", [](std::string const& model, std::string const& part) {
    mgt_MeshPart handle = MeshPartOf(model, part, "");
    msh_Mesh const* mesh = handle.ConstGetNativeMesh();
    if (!mesh) throw py::value_error("no native mesh");
    return TetMeasures(*mesh);
  });
  m.def("tet_hull", [](std::string const& model, std::string const& part, int cell) {
    mgt_MeshPart handle = MeshPartOf(model, part, "");
    msh_Mesh const* mesh = handle.ConstGetNativeMesh();
    if (!mesh || !mesh->Dcl()) throw py::value_error("no native mesh with cells");
    std::map<std::array<int, 3>, std::pair<int, std::array<int, 3>>> faces;
    for (int i = 0; i < mesh->Dcl()->NumDEntities(); ++i) {
      msh_DCell const& c = mesh->Dcl()->Get(i);
      if (!c.GCell() || c.GCell()->GetGCIndex() - 1 != cell) continue;
      for (int e : c.Elements()) {
        int const* n = mesh->ConstGetElementData().Connectivity(e);
        static int const face[4][3] = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}};  // turned outward
        for (auto const& f : face) {
          std::array<int, 3> t{n[f[0]], n[f[1]], n[f[2]]}, key = t;
          std::sort(key.begin(), key.end());
          auto& entry = faces[key];
          ++entry.first;
          entry.second = t;
        }
      }
    }
    std::map<int, int> renumber;
    std::vector<double> xyz;
    std::vector<int> triangles;
    for (auto const& f : faces) {
      if (f.second.first != 1) continue;
      for (int n : f.second.second) {
        auto [at, added] = renumber.emplace(n, int(renumber.size()));
        if (added)
          for (int k = 0; k < 3; ++k) xyz.push_back(mesh->ConstGetNodeData().Coords(n)[k]);
        triangles.push_back(at->second);
      }
    }
    return py::make_tuple(xyz, triangles);
  });
  m.def("tet_mesh", [](std::string const& model, std::string const& part) {
    mgt_MeshPart handle = MeshPartOf(model, part, "");
    msh_Mesh const* mesh = handle.ConstGetNativeMesh();
    if (!mesh) throw py::value_error("no native mesh");
    bme_NodeData const& nd = mesh->ConstGetNodeData();
    bme_ElementData const& ed = mesh->ConstGetElementData();
    std::vector<double> xyz;
    xyz.reserve(std::size_t(nd.NumNodes()) * 3);
    for (int n = 0; n < nd.NumNodes(); ++n)
      for (int k = 0; k < 3; ++k) xyz.push_back(nd.Coords(n)[k]);
    std::vector<int> tets;
    for (int e = 0; e < ed.NumElements(); ++e) {
      if (ed.Topology(e).Dimension() != 3 || ed.Topology(e).NumCorners() != 4) continue;
      int const* c = ed.Connectivity(e);
      tets.insert(tets.end(), c, c + 4);
    }
    return py::make_tuple(xyz, tets);
  });
  m.def("tet_times", [](std::string const& model, std::string const& part) {
    gml_GeometricModel const& gm = ModelOf(MeshPartOf(model, part, ""));
    std::vector<std::array<double, 3>> out;
    for (int i = 1; i <= gm.NumberOfCells(); ++i)
      if (auto const* r = dynamic_cast<mms_MRAutoTet const*>(mms_GetMeshRegion(gm.GetCell(i)))) {
        mms_MRAutoTet::RunTimes const& t = r->LastRunTimes();
        out.push_back({t.boundary, t.mesher, t.conversion});
      }
    return out;
  });
  m.def("tet_worker_peak_megabytes", [] { return tet_WorkerPeakMegabytes(); });
  m.def("solid_volumes", [](std::string const& path) {
    TopoDS_Shape const shape = cax_ReadBodyFile(path);
    std::vector<double> out;
    for (TopExp_Explorer x(shape, TopAbs_SOLID); x.More(); x.Next()) {
      GProp_GProps props;
      BRepGProp::VolumeProperties(x.Current(), props);
      out.push_back(props.Mass());
    }
    return out;
  });
  m.def("check_swept_mesh", [](std::string const& model, std::string const& part) {
    mgt_MeshPart handle = MeshPartOf(model, part, "");
    msh_Mesh const* mesh = handle.ConstGetNativeMesh();
    if (!mesh) return std::string("no native mesh\n");
    gml_GeometricModel const& gm = ModelOf(handle);
    std::string out;
    for (int i = 1; i <= gm.NumberOfCells(); ++i) out += mms_CheckSweptMesh(*mesh, gm.GetCell(i));
    return out;
  });
  m.def(
      "seam_crack",
      [](std::string const& model, std::array<double, 3> const& at, bool create, std::string const& part,
         std::string const& instance) {
        mgt_MeshPart const handle = MeshPartOf(model, part, instance);
        int const owner = instance.empty() ? ftr_OWNER_ID : int(handle.GetID());
        gdy_CompositeHitSet picks;
        picks.AddCompositeHit(std::make_unique<gdy_SingleCompHit>(gdy_GEOM_HITREC, gdy_FACE_HIT, gdy_NO_SIDE, owner,
                                                                  FaceAt(handle, at)->GetGCIndex(), 0.0));
        bas_Mdb mdb = bas_Basis::Fetch();
        bas_NewModel* m = mdb.GetModel(cow_String(model.c_str()));
        ftr_PrimaryObject* po = instance.empty() ? m->GetPart(cow_String(part.c_str())) : &m->GetRootAssembly();
        mgt_SeamCrackMgr mgr;
        bool const ok = create ? mgr.CreateSeamCrack(po, &picks) : mgr.DeleteSeamCrack(po, &picks);
        bas_Basis::Replace(mdb);
        return ok;
      },
      py::arg("model"), py::arg("at"), py::arg("create") = true, py::arg("part") = "", py::arg("instance") = "");
  m.def(
      "is_seam_crack",
      [](std::string const& model, std::array<double, 3> const& at, std::string const& part,
         std::string const& instance) { return gml_GCIsSeamCrack(FaceAt(MeshPartOf(model, part, instance), at)); },
      py::arg("model"), py::arg("at"), py::arg("part") = "", py::arg("instance") = "");
}
