// The repair tests' extension for a python3 that has imported trevlin:
//   write_fixtures(dir)      damaged bodies built here, written as BREP
//                            files (tolerances and orientations kept):
//                            {name: path}
//   report(model, part)      the part's present body measured by
//                            OpenCASCADE alone: validity, counts, volume,
//                            area, free edges, the largest edge tolerance,
//                            the faces whose normal points into the body,
//                            the surface type and the normal's z of each face
//   write_plate_faces(path, k, gap)  a plate with k square bosses on a
//                            top of c x c tiles (c the ceiling of the
//                            square root of k), each boss top split in two
//                            along a diagonal (a redundant edge), written
//                            to STEP (BREP for a path ending ".brep") as
//                            separate faces each moved out by `gap`:
//                            5 + c^2 + 6k faces; gives the middle of each
//                            diagonal
//   feature(model, part, name)   what the part's repair feature of that
//                            name holds: its TypeId, `ok`, the count and
//                            owners of its entities and its own values
//   warnings(), clear_records()  the work-in-progress warning texts
//   run_mode(model, part, mode, answers, picks, toggles)  the repair mode
//                            of that name run headless on the part shown
//                            in a scene of its own: each dialog answered
//                            with the next first value of `answers`, each
//                            error acknowledged, each selection answered
//                            with the next pick of `picks` (a list of
//                            (hit kind, [entity numbers from 1]), or
//                            [("ip", edge, rule, parameter)] for an
//                            interesting point) after
//                            the options are set from `toggles` ({name:
//                            state}), each question with the next answer. {made, ended, steps: [(id,
//                            form, message or first value)], sent: the
//                            commands delivered, verbose, display,
//                            warnings}; a command holding `fail_on` runs
//                            out of memory instead of being delivered
//   write_command(model, part, writer, hits, flag)  the commands a repair
//                            writer delivers (and the interpreter runs) for
//                            the hits [(component type, number from 1)]
//   show_dialogs(on)         every repair warning dialog shown again (or not)
//   lock(model, part, on)    the part's feature list locked (kind 3) or not
//   mesh_nodes(model, part, instance="")  the nodes of the mesh held for
//                            the object or one of the assembly's instances
// A pick None confirms the selection as it stands; a pick that is a name
// chooses that set from the list (flipped to, and back for later picks). A part name "" stands
// for the root assembly; a dialog or question
// answer -1 backs out of it; a pick (kind, [numbers], (x, y, z)) is made at
// that location. Questions are recorded with the arrows and points shown.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepFilletAPI_MakeFillet.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <gp_Pln.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <ShapeFix_ShapeTolerance.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>

#include "bas_Mdb.h"
#include "rgnK_SelectSetStep.h"
#include "bas_NewModel.h"
#include "cmdK_CommandDeliveryRole.h"
#include "nex_Exception.h"
#include "omu_CommandException.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_Editor.h"
#include "gdy_Scene.h"
#include "modC_Driver.h"
#include "modC_Step.h"
#include "omu_PrimTuple.h"
#include "omu_Shortcut.h"
#include "cax_Body.h"
#include "cmdC_WIP.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gme_Mesh.h"
#include "gml_Construct.h"
#include "gml_GeometricModel.h"
#include "prtF_RepairFeatures.h"
#include "brp_HitRecord.h"
#include "repK_CommandObj.h"
#include "repK_SelectTargetProcedure.h"
#include "repK_ReplaceFacesProcedure.h"
#include "repK_SliverProcedure.h"
#include "tst_VirtualTopology.h"
#include "ipe_HitRecord.h"
#include "psl_RecordPickStep.h"
#include "rgnK_SelectRegionStep.h"

namespace py = pybind11;

namespace {
int Count(TopoDS_Shape const& s, TopAbs_ShapeEnum type) {
  TopTools_IndexedMapOfShape m;
  TopExp::MapShapes(s, type, m);
  return m.Extent();
}

std::vector<TopoDS_Face> FacesOf(TopoDS_Shape const& s) {
  std::vector<TopoDS_Face> out;
  for (TopExp_Explorer e(s, TopAbs_FACE); e.More(); e.Next()) out.push_back(TopoDS::Face(e.Current()));
  return out;
}

// The centre of a face's area, or of an edge's length.
gp_Pnt Centroid(TopoDS_Shape const& s) {
  GProp_GProps p;
  if (s.ShapeType() == TopAbs_EDGE) BRepGProp::LinearProperties(s, p);
  else BRepGProp::SurfaceProperties(s, p);
  return p.CentreOfMass();
}

// The face's normal, as its orientation gives it, at the middle of its
// parameter range.
gp_Dir Normal(TopoDS_Face const& f) {
  BRepAdaptor_Surface s(f);
  double u = 0.5 * (s.FirstUParameter() + s.LastUParameter());
  double v = 0.5 * (s.FirstVParameter() + s.LastVParameter());
  BRepLProp_SLProps props(s, u, v, 1, 1e-9);
  gp_Dir n = props.Normal();
  return f.Orientation() == TopAbs_REVERSED ? n.Reversed() : n;
}

TopoDS_Shape Box() { return BRepPrimAPI_MakeBox(10, 10, 10).Shape(); }

std::string Write(TopoDS_Shape const& s, std::string const& dir, std::string const& name) {
  std::string path = dir + "/" + name + ".brep";
  if (!BRepTools::Write(s, path.c_str())) throw py::value_error("cannot write " + path);
  return path;
}

// The box's faces each on its own (no shared edges), moved out along its
// normal by `gap`.
TopoDS_Shape SeparateFaces(TopoDS_Shape const& solid, double gap) {
  BRep_Builder b;
  TopoDS_Compound c;
  b.MakeCompound(c);
  for (TopoDS_Face const& f : FacesOf(solid)) {
    gp_Trsf t;
    t.SetTranslation(gp_Vec(Normal(f)) * gap);
    b.Add(c, BRepBuilderAPI_Transform(BRepBuilderAPI_Copy(f).Shape(), t, true).Shape());
  }
  return c;
}

// The box with the faces at the centroids' z = 10 (top) and y = 0 (front)
// turned inside out.
TopoDS_Shape TwoReversed() {
  BRep_Builder b;
  TopoDS_Shell shell;
  b.MakeShell(shell);
  for (TopoDS_Face const& f : FacesOf(Box())) {
    gp_Pnt c = Centroid(f);
    bool flip = std::abs(c.Z() - 10) < 1e-9 || std::abs(c.Y()) < 1e-9;
    b.Add(shell, flip ? f.Reversed() : TopoDS_Shape(f));
  }
  TopoDS_Solid solid;
  b.MakeSolid(solid);
  b.Add(solid, shell);
  return solid;
}

TopoDS_Face Polygon(std::vector<gp_Pnt> const& corners);

// A 10 x 10 square in z = 0 whose normal points along -Z.
TopoDS_Shape DownFace() {
  return Polygon({gp_Pnt(0, 0, 0), gp_Pnt(0, 10, 0), gp_Pnt(10, 10, 0), gp_Pnt(10, 0, 0)});
}

// The box with its edge along z at x = y = 10 rounded to radius 2.
TopoDS_Shape Filleted() {
  TopoDS_Shape box = Box();
  BRepFilletAPI_MakeFillet fillet(box);
  for (TopExp_Explorer e(box, TopAbs_EDGE); e.More(); e.Next()) {
    gp_Pnt c = Centroid(e.Current());
    if (std::abs(c.X() - 10) < 1e-9 && std::abs(c.Y() - 10) < 1e-9) fillet.Add(2.0, TopoDS::Edge(e.Current()));
  }
  return fillet.Shape();
}

// The box turned inside out: every face's normal points into it.
TopoDS_Shape InsideOut() { return Box().Reversed(); }

TopoDS_Shape WithWire() {
  BRep_Builder b;
  TopoDS_Compound c;
  b.MakeCompound(c);
  b.Add(c, Box());
  b.Add(c, BRepBuilderAPI_MakeEdge(gp_Pnt(20, 0, 0), gp_Pnt(30, 0, 0)).Edge());
  return c;
}

// The box with the tolerance of its edge along x at y = z = 0 raised.
TopoDS_Shape OneTolerantEdge(double tolerance) {
  TopoDS_Shape box = BRepBuilderAPI_Copy(Box()).Shape();
  for (TopExp_Explorer e(box, TopAbs_EDGE); e.More(); e.Next()) {
    gp_Pnt c = Centroid(e.Current());
    if (std::abs(c.Y()) < 1e-9 && std::abs(c.Z()) < 1e-9) {
      ShapeFix_ShapeTolerance().SetTolerance(e.Current(), tolerance, TopAbs_EDGE);
      break;
    }
  }
  return box;
}

// A cylinder (radius 5, height 10) whose faces are all B-spline surfaces.
TopoDS_Shape SplineCylinder() {
  return BRepBuilderAPI_NurbsConvert(BRepPrimAPI_MakeCylinder(5, 10).Shape(), true).Shape();
}

TopoDS_Face Polygon(std::vector<gp_Pnt> const& corners) {
  BRepBuilderAPI_MakePolygon p;
  for (gp_Pnt const& c : corners) p.Add(c);
  p.Close();
  return BRepBuilderAPI_MakeFace(p.Wire(), true).Face();
}

// The plate [0, 3c]^2 x [0, 1] with k bosses [x, x + 1]^2 x [1, 3] on a
// pitch of 3, as separate faces each moved out along its normal.
std::vector<std::array<double, 3>> PlateFaces(std::string const& path, int k, double gap) {
  int c = int(std::ceil(std::sqrt(double(k))));
  double side = 3.0 * c;
  BRep_Builder b;
  TopoDS_Compound out;
  b.MakeCompound(out);
  auto add = [&](TopoDS_Face const& f, gp_Vec const& n) {
    gp_Trsf t;
    t.SetTranslation(n * gap);
    b.Add(out, BRepBuilderAPI_Transform(f, t, false).Shape());
  };
  auto P = [](double x, double y, double z) { return gp_Pnt(x, y, z); };
  // Bottom and sides of the plate.
  add(Polygon({P(0, 0, 0), P(0, side, 0), P(side, side, 0), P(side, 0, 0)}), gp_Vec(0, 0, -1));
  add(Polygon({P(0, 0, 0), P(side, 0, 0), P(side, 0, 1), P(0, 0, 1)}), gp_Vec(0, -1, 0));
  add(Polygon({P(side, 0, 0), P(side, side, 0), P(side, side, 1), P(side, 0, 1)}), gp_Vec(1, 0, 0));
  add(Polygon({P(side, side, 0), P(0, side, 0), P(0, side, 1), P(side, side, 1)}), gp_Vec(0, 1, 0));
  add(Polygon({P(0, side, 0), P(0, 0, 0), P(0, 0, 1), P(0, side, 1)}), gp_Vec(-1, 0, 0));
  // The top in 3 x 3 tiles, each with a hole under its boss (when it has
  // one): every face keeps a few loops, as a part's faces do.
  std::vector<std::array<double, 3>> diagonals;
  for (int i = 0; i < c * c; ++i) {
    double x0 = (i % c) * 3.0, y0 = (i / c) * 3.0;
    BRepBuilderAPI_MakePolygon outer;
    for (gp_Pnt p : {P(x0, y0, 1), P(x0 + 3, y0, 1), P(x0 + 3, y0 + 3, 1), P(x0, y0 + 3, 1)}) outer.Add(p);
    outer.Close();
    BRepBuilderAPI_MakeFace tile(gp_Pln(P(0, 0, 1), gp_Dir(0, 0, 1)), outer.Wire());
    if (i < k) {
      double x = x0 + 1.0, y = y0 + 1.0;
      BRepBuilderAPI_MakePolygon hole;
      for (gp_Pnt p : {P(x, y, 1), P(x, y + 1, 1), P(x + 1, y + 1, 1), P(x + 1, y, 1)}) hole.Add(p);
      hole.Close();
      tile.Add(hole.Wire());
      add(Polygon({P(x, y, 1), P(x + 1, y, 1), P(x + 1, y, 3), P(x, y, 3)}), gp_Vec(0, -1, 0));
      add(Polygon({P(x + 1, y, 1), P(x + 1, y + 1, 1), P(x + 1, y + 1, 3), P(x + 1, y, 3)}), gp_Vec(1, 0, 0));
      add(Polygon({P(x + 1, y + 1, 1), P(x, y + 1, 1), P(x, y + 1, 3), P(x + 1, y + 1, 3)}), gp_Vec(0, 1, 0));
      add(Polygon({P(x, y + 1, 1), P(x, y, 1), P(x, y, 3), P(x, y + 1, 3)}), gp_Vec(-1, 0, 0));
      // The boss top in two triangles.
      add(Polygon({P(x, y, 3), P(x + 1, y, 3), P(x + 1, y + 1, 3)}), gp_Vec(0, 0, 1));
      add(Polygon({P(x, y, 3), P(x + 1, y + 1, 3), P(x, y + 1, 3)}), gp_Vec(0, 0, 1));
      diagonals.push_back({x + 0.5, y + 0.5, 3 + gap});
    }
    add(tile.Face(), gp_Vec(0, 0, 1));
  }
  bool written = path.size() > 5 && path.compare(path.size() - 5, 5, ".brep") == 0
                     ? BRepTools::Write(out, path.c_str())
                     : cax_WriteStepFile(out, path);
  if (!written) throw py::value_error("cannot write " + path);
  return diagonals;
}

TopoDS_Shape const& BodyOf(std::string const& model, std::string const& part) {
  bas_NewModel const* m = bas_Basis::Current().ConstGetModel(cow_String(model.c_str()));
  ftr_PrimaryObject const* p = m ? m->ConstGetPart(cow_String(part.c_str())) : nullptr;
  if (!p) throw py::value_error("no part " + part);
  gml_GeometricModel const* gm = brp_ConstGetGM(p->ConstGetFeatureList().ConstEvaluatedRep(), 1000);
  if (!gm) throw py::value_error("no geometry on " + part);
  return gm->Body();
}

template <class D>
void Entities(py::dict& d, prtF_DescriptorList<D> const& list, char const* key = "entities") {
  py::list owners;
  for (int i = 0; i < list.Count(); ++i) owners.append(list.At(i) ? list.At(i)->Owner() : 0);
  d[key] = owners;
}

py::dict FeatureFields(ftr_Feature const& f) {
  py::dict d;
  d["type"] = f.DynTypeId();
  d["ok"] = f.IsOk();
  if (auto const* x = dynamic_cast<prtF_AddCells const*>(&f)) {
    Entities(d, x->Faces());
    std::vector<int> sides;
    for (int s : x->Sides()) sides.push_back(s);
    d["sides"] = sides;
  } else if (auto const* x = dynamic_cast<prtF_DeleteFaces const*>(&f)) {
    Entities(d, x->Faces());
    d["deleteCells"] = x->DeleteCells();
  } else if (auto const* x = dynamic_cast<prtF_MergeEdges const*>(&f)) {
    Entities(d, x->Edges());
    d["extendSelection"] = x->ExtendSelection();
  } else if (auto const* x = dynamic_cast<prtF_ReplaceFaces const*>(&f)) {
    Entities(d, x->Faces());
    d["stitch"] = x->Stitch();
    d["iterations"] = x->Iterations();
  } else if (auto const* x = dynamic_cast<prtF_AddFaces const*>(&f)) {
    Entities(d, x->Edges());
    d["mba"] = x->Mba();
    d["iterations"] = x->Iterations();
  } else if (auto const* x = dynamic_cast<prtF_Stitch const*>(&f)) {
    d["gap"] = x->Gap();
    d["kind"] = x->Kind();
    d["all_free"] = x->AllFree();
  } else if (auto const* x = dynamic_cast<prtF_RemoveRedundantEntities const*>(&f)) {
    Entities(d, x->Edges());
    Entities(d, x->Vertices(), "vertices");
    d["removeVertices"] = x->RemoveVertices();
  } else if (auto const* x = dynamic_cast<prtF_RepairInvalidEdges const*>(&f)) {
    Entities(d, x->Entities());
  } else if (auto const* x = dynamic_cast<prtF_RemoveSliverFaces const*>(&f)) {
    Entities(d, x->Faces());
    d["points"] = !x->Dot1().IsNull() && !x->Dot2().IsNull();
  }
  return d;
}

// The box with a round boss of radius 2 and height 3 on the middle of its
// top: removing the boss's side alone leaves its top unable to meet the
// box's top; with the boss's top too the box's top closes the gap.
TopoDS_Shape Boss() {
  TopoDS_Shape boss = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(5, 5, 10), gp_Dir(0, 0, 1)), 2.0, 3.0).Shape();
  return BRepAlgoAPI_Fuse(Box(), boss).Shape();
}

char const* SurfaceName(TopoDS_Face const& f) {
  switch (BRepAdaptor_Surface(f).GetType()) {
    case GeomAbs_Plane: return "Plane";
    case GeomAbs_Cylinder: return "Cylinder";
    case GeomAbs_Cone: return "Cone";
    case GeomAbs_Sphere: return "Sphere";
    case GeomAbs_Torus: return "Torus";
    case GeomAbs_BSplineSurface: return "BSpline";
    case GeomAbs_BezierSurface: return "Bezier";
    default: return "Other";
  }
}
// The part shown in a scene of its own, current while this lives; its
// object is read again at each use (a command replaces it).
// While it lives, a command holding `failOn` is not delivered: memory runs
// out instead (a failure that is no text exception); every other command
// goes to the delivery role it stands in for.
class FailingDelivery : public cmdK_CommandDeliveryRole {
public:
  explicit FailingDelivery(std::string failOn)
      : real_(&cmdK_CommandDeliveryRole::Instance()), failOn_(std::move(failOn)) {
    if (!failOn_.empty()) omi_Singleton<cmdK_CommandDeliveryRole>::SetInstance(this);
  }
  ~FailingDelivery() override {
    if (!failOn_.empty()) omi_Singleton<cmdK_CommandDeliveryRole>::SetInstance(real_);
  }
  FailingDelivery(FailingDelivery const&) = delete;
  FailingDelivery& operator=(FailingDelivery const&) = delete;
  void ProcessCommand(cow_String const& text) override {
    if (text.View().find(failOn_) != std::string_view::npos) NEX_THROW(nex_OutOfMemoryException());
    real_->ProcessCommand(text);
  }

private:
  cmdK_CommandDeliveryRole* real_;
  std::string failOn_;
};

class ShownPart {
public:
  // An empty part name shows the root assembly.
  ShownPart(std::string const& model, std::string const& part)
      : path_(part.empty() ? "mdb.models['" + model + "'].rootAssembly"
                           : "mdb.models['" + model + "'].parts['" + part + "']"),
        command_(nullptr, omu_Shortcut(omu_SimpleTermShortcutImpl(path_.c_str()))) {
    auto object = [model, part]() -> ftr_PrimaryObject* {
      bas_NewModel const* m = bas_Basis::Current().ConstGetModel(cow_String(model.c_str()));
      if (!m) return nullptr;
      if (part.empty()) return const_cast<ftr_PrimaryObject*>(&m->ConstGetRootAssembly());
      return const_cast<ftr_PrimaryObject*>(m->ConstGetPart(cow_String(part.c_str())));
    };
    command_.SetPrimaryObjectSource(object);
    scene_.SetCommandObject(&command_);
    scene_.SetPrimaryObjectSource(object);
    previous_ = gcu_SetCurrentScene(&scene_);
    cmdC_GetWIP()->ClearRecords();
    before_ = cmdK_CommandDeliveryRole::Instance().Delivered().Length();
  }
  ~ShownPart() { gcu_SetCurrentScene(previous_); }
  // The arrows the scene's transient drawing holds, as vectors.
  std::vector<std::vector<double>> Arrows() {
    std::vector<std::vector<double>> out;
    if (gdy_Editor* editor = scene_.GetGdyEditor())
      for (auto const& a : editor->GetTransientEditor()->Arrows())
        out.push_back({a.vector[0], a.vector[1], a.vector[2]});
    return out;
  }
  // How many entities are highlighted.
  int Highlighted() { return scene_.GetGdyEditor()->Highlighted().HitCount(); }
  // The points it marks.
  std::vector<std::vector<double>> Points() {
    std::vector<std::vector<double>> out;
    if (gdy_Editor* editor = scene_.GetGdyEditor())
      for (g3d_Point const& p : editor->GetTransientEditor()->Points()) out.push_back({p.x, p.y, p.z});
    return out;
  }
  ShownPart(ShownPart const&) = delete;
  ShownPart& operator=(ShownPart const&) = delete;
  // The commands delivered since it was shown.
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    auto const& delivered = cmdK_CommandDeliveryRole::Instance().Delivered();
    for (int i = before_; i < delivered.Length(); ++i) out.push_back(delivered[i].Std());
    return out;
  }

private:
  std::string path_;
  gcu_GeomCommandObj command_;
  gdy_Scene scene_;
  gdy_Scene* previous_ = nullptr;
  int before_ = 0;
};
}  // namespace

namespace {
int InstanceId(std::string const& model, std::string const& instance) {
  bas_NewModel const* m = bas_Basis::Current().ConstGetModel(cow_String(model.c_str()));
  if (!m) throw py::value_error("no model " + model);
  int const id = m->ConstGetRootAssembly().ConstGetFeatureList().GetId(cow_String(instance.c_str()));
  if (id <= 0) throw py::value_error("no instance " + instance);
  return id;
}

// The nodes of the mesh an object (part, or "" for the assembly) holds
// for the owner (an instance name, or "" for the object itself).
int MeshNodes(std::string const& model, std::string const& part, std::string const& instance) {
  bas_NewModel const* m = bas_Basis::Current().ConstGetModel(cow_String(model.c_str()));
  if (!m) throw py::value_error("no model " + model);
  ftr_PrimaryObject const* object = part.empty() ? &m->ConstGetRootAssembly() : m->ConstGetPart(cow_String(part.c_str()));
  if (!object) throw py::value_error("no part " + part);
  int const owner = instance.empty() ? ftr_OWNER_ID : InstanceId(model, instance);
  gme_Mesh const* mesh = ftr_ConstGetGmeMesh(object->ConstGetFeatureList(), owner);
  return mesh ? mesh->NumNodes() : 0;
}
}  // namespace

PYBIND11_MODULE(rep_testsupport, m) {
  m.def("mesh_nodes", &MeshNodes, py::arg("model"), py::arg("part"), py::arg("instance") = "");
  m.def("write_fixtures", [](std::string const& dir) {
    std::map<std::string, std::string> out;
    out["box"] = Write(Box(), dir, "box");
    out["reversed"] = Write(TwoReversed(), dir, "reversed");
    out["filleted"] = Write(Filleted(), dir, "filleted");
    out["down_face"] = Write(DownFace(), dir, "down_face");
    out["inside_out"] = Write(InsideOut(), dir, "inside_out");
    out["faces"] = Write(SeparateFaces(Box(), 0.0), dir, "faces");
    out["gapped"] = Write(SeparateFaces(Box(), 0.002), dir, "gapped");
    out["cylinder_faces"] = Write(SeparateFaces(BRepPrimAPI_MakeCylinder(5, 10).Shape(), 0.0), dir, "cylinder_faces");
    out["wires"] = Write(WithWire(), dir, "wires");
    out["tolerant"] = Write(OneTolerantEdge(0.05), dir, "tolerant");
    out["splines"] = Write(SplineCylinder(), dir, "splines");
    out["boss"] = Write(Boss(), dir, "boss");
    return out;
  });
  // Declares the part's face (from 1) a virtual face standing for itself.
  m.def("make_face_virtual", [](std::string const& model, std::string const& part, int face) {
    bas_NewModel const* m = bas_Basis::Current().ConstGetModel(cow_String(model.c_str()));
    ftr_PrimaryObject const* p = m ? m->ConstGetPart(cow_String(part.c_str())) : nullptr;
    if (!p) throw py::value_error("no part " + part);
    ftr_EvaluatedRep& rep = const_cast<ftr_PrimaryObject*>(p)->GetFeatureList().EvaluatedRep();
    auto* gm = const_cast<gml_GeometricModel*>(brp_GetGMForChange(rep, 1000));
    if (!gm || !gm->GetFace(face)) throw py::value_error("no face " + std::to_string(face));
    gm->SetVirtualCompIntegrator(tst_VirtualMembersOf(*gm, {{face, {face}}}, gml_FaceKind));
  });
  // Marks the edge (from 1) of a part, or of an instance of the assembly
  // (part ""), as "non-meshable" or as an "attachment line".
  m.def("mark_edge", [](std::string const& model, std::string const& part, std::string const& instance, int edge,
                        std::string const& mark) {
    bas_NewModel const* m = bas_Basis::Current().ConstGetModel(cow_String(model.c_str()));
    ftr_PrimaryObject const* p = !m ? nullptr
                                 : part.empty() ? &m->ConstGetRootAssembly()
                                                : m->ConstGetPart(cow_String(part.c_str()));
    if (!p) throw py::value_error("no part " + part);
    int const owner = instance.empty() ? 1000 : InstanceId(model, instance);
    ftr_EvaluatedRep& rep = const_cast<ftr_PrimaryObject*>(p)->GetFeatureList().EvaluatedRep();
    auto* gm = const_cast<gml_GeometricModel*>(brp_GetGMForChange(rep, owner));
    gml_EdgeGI const* e = gm ? gm->GetEdge(edge) : nullptr;
    if (!e) throw py::value_error("no edge " + std::to_string(edge));
    if (mark == "non-meshable") gm->SetStringAttribute(e, gml_NonMeshableAttribute, "1");
    else if (mark == "attachment line") gm->SetAttachmentKind(e, gml_AttachmentLine);
    else throw py::value_error("no mark " + mark);
  });
  // The two vertices of the part's edge (from 1), read by the kernel.
  m.def("edge_ends", [](std::string const& model, std::string const& part, int edge) {
    bas_NewModel const* m = bas_Basis::Current().ConstGetModel(cow_String(model.c_str()));
    ftr_PrimaryObject const* p = m ? m->ConstGetPart(cow_String(part.c_str())) : nullptr;
    gml_GeometricModel const* gm = p ? brp_ConstGetGM(p->ConstGetFeatureList().ConstEvaluatedRep(), 1000) : nullptr;
    gml_EdgeGI const* e = gm ? gm->GetEdge(edge) : nullptr;
    if (!e) throw py::value_error("no edge " + std::to_string(edge));
    TopoDS_Vertex a, b;
    TopExp::Vertices(TopoDS::Edge(e->Shape()), a, b);
    auto xyz = [](TopoDS_Vertex const& v) {
      gp_Pnt q = BRep_Tool::Pnt(v);
      return std::vector<double>{q.X(), q.Y(), q.Z()};
    };
    return std::vector<std::vector<double>>{xyz(a), xyz(b)};
  });
  m.def("report", [](std::string const& model, std::string const& part) {
    TopoDS_Shape const& body = BodyOf(model, part);
    py::dict d;
    d["valid"] = bool(BRepCheck_Analyzer(body).IsValid());
    d["solids"] = Count(body, TopAbs_SOLID);
    d["shells"] = Count(body, TopAbs_SHELL);
    d["faces"] = Count(body, TopAbs_FACE);
    d["edges"] = Count(body, TopAbs_EDGE);
    d["vertices"] = Count(body, TopAbs_VERTEX);
    double volume = 0;
    for (TopExp_Explorer e(body, TopAbs_SOLID); e.More(); e.Next()) {
      GProp_GProps p;
      BRepGProp::VolumeProperties(e.Current(), p, 1e-9);
      volume += p.Mass();
    }
    d["volume"] = volume;
    GProp_GProps area;
    BRepGProp::SurfaceProperties(body, area, 1e-9);
    d["area"] = area.Mass();
    // Free edges: edges of exactly one face (open boundaries and gaps).
    TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
    TopExp::MapShapesAndUniqueAncestors(body, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
    int free = 0;
    for (int i = 1; i <= edgeFaces.Extent(); ++i)
      if (edgeFaces(i).Extent() == 1 && !BRep_Tool::Degenerated(TopoDS::Edge(edgeFaces.FindKey(i))) &&
          !BRep_Tool::IsClosed(TopoDS::Edge(edgeFaces.FindKey(i)), TopoDS::Face(edgeFaces(i).First())))
        ++free;
    d["free_edges"] = free;
    double tolerance = 0;
    for (TopExp_Explorer e(body, TopAbs_EDGE); e.More(); e.Next())
      tolerance = std::max(tolerance, BRep_Tool::Tolerance(TopoDS::Edge(e.Current())));
    d["max_edge_tolerance"] = tolerance;
    // Inward normals, against the middle of the body's box (the fixtures
    // are convex).
    Bnd_Box box;
    BRepBndLib::Add(body, box);
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    gp_Pnt mid(0.5 * (x0 + x1), 0.5 * (y0 + y1), 0.5 * (z0 + z1));
    int inward = 0;
    std::vector<std::string> surfaces;
    std::vector<double> normalsZ;
    for (TopExp_Explorer e(body, TopAbs_FACE); e.More(); e.Next()) {
      TopoDS_Face f = TopoDS::Face(e.Current());
      // The face as the shell holding it orients it.
      if (gp_Vec(mid, Centroid(f)).Dot(gp_Vec(Normal(f))) < 0) ++inward;
      surfaces.push_back(SurfaceName(f));
      normalsZ.push_back(Normal(f).Z());
    }
    d["inward_faces"] = inward;
    d["surfaces"] = surfaces;
    d["normals_z"] = normalsZ;
    return d;
  });
  m.def("write_plate_faces", &PlateFaces);
  m.def("feature", [](std::string const& model, std::string const& part, std::string const& name) {
    bas_NewModel const* m = bas_Basis::Current().ConstGetModel(cow_String(model.c_str()));
    ftr_PrimaryObject const* p = m ? m->ConstGetPart(cow_String(part.c_str())) : nullptr;
    ftr_Feature const* f = p ? p->ConstGetFeatureList().ConstGet(cow_String(name.c_str())) : nullptr;
    if (!f) throw py::value_error("no feature " + name);
    return FeatureFields(*f);
  });
  auto texts = [](wip_Record::Kind kind) {
    std::vector<std::string> out;
    for (cow_String const& t : cmdC_GetWIP()->Texts(kind)) out.push_back(t.Std());
    return out;
  };
  m.def("warnings", [texts] { return texts(wip_Record::WARNING); });
  m.def("clear_records", [] { cmdC_GetWIP()->ClearRecords(); });
  // The kernel's error text, as a repair leaves it.
  m.def("set_kernel_text", [](std::string const& text) { cax_SetError(cax_KernelError, text.c_str()); });
  m.def("show_dialogs", [](bool on) {
    repK_SelectTargetProcedure::showDeleteMeshWarning = on;
    repK_SelectTargetProcedure::showStitchWarning = on;
    repK_SelectTargetProcedure::showFaceNormalsWarning = on;
    repK_SelectTargetProcedure::showConvertToPreciseWarning = on;
    repK_SelectTargetProcedure::showConvertToAnalyticalWarning = on;
  });
  m.def("lock", [](std::string const& model, std::string const& part, bool on) {
    bas_NewModel const* m = bas_Basis::Current().ConstGetModel(cow_String(model.c_str()));
    ftr_PrimaryObject const* p = !m ? nullptr
                                 : part.empty() ? &m->ConstGetRootAssembly()
                                                : m->ConstGetPart(cow_String(part.c_str()));
    if (!p) throw py::value_error("no part " + part);
    auto& list = const_cast<ftr_FeatureList&>(p->ConstGetFeatureList());
    if (on) list.Lock(ftr_OWNER_ID, 3);
    else list.Unlock(ftr_OWNER_ID, 3);
  });
  // A pick: (hit kind, [entity numbers from 1]) on the shown object, or
  // (hit kind, [numbers], instance name) on an instance of the assembly.
  using Pick = py::tuple;
  m.def("write_command", [](std::string const& model, std::string const& part, std::string const& writer,
                            std::vector<std::pair<int, int>> const& hits, bool flag) {
    ShownPart shown(model, part);
    std::vector<brp_HitRecord> records;
    records.reserve(hits.size());
    for (auto const& [type, number] : hits)
      records.emplace_back(brp_HitRecord::brp_CType(type), 1000, number);
    std::vector<brp_HitRecord const*> pointers;
    for (brp_HitRecord const& r : records) pointers.push_back(&r);
    brp_HitRecord const* const* h = pointers.data();
    int const n = int(pointers.size());
    repK_CommandObj w;
    if (writer == "ReplaceFaces") w.ReplaceFacesCmd(h, n, flag);
    else if (writer == "RemoveRedundantEntities") w.RemoveRedundantEntitiesCmd(h, n, flag);
    else if (writer == "RemoveWireEdges") w.RemoveWireEdgesCmd(h, n);
    else if (writer == "RepairSmallEdges") w.RepairSmallEdgesCmd(h, n);
    else if (writer == "MergeEdges") w.MergeEdgesCmd(h, n, flag);
    else if (writer == "RemoveFaces") w.RemoveFacesCmd(h, n, flag);
    else if (writer == "RepairSmallFaces") w.RepairSmallFacesCmd(h, n);
    else if (writer == "RemoveCells") w.RemoveCellsCmd(h, n);
    else if (writer == "AddFaces") w.AddFacesCmd(h, n, flag);
    else if (writer == "AddCells") w.AddCellsCmd(h, n, flag);
    else if (writer == "Stitch") w.StitchCmd();
    else if (writer == "ConvertToPrecise") w.ConvertToPreciseCmd();
    else if (writer == "ConvertToAnalytical") w.ConvertToAnalyticalCmd();
    else if (writer == "RepairFaceNormals") w.RepairFaceNormalsCmd();
    else if (writer == "RepairInvalidEdges") w.RepairInvalidEdgesCmd(h, n);
    else if (writer == "RepairSliver" && n == 3) w.RepairSliverCmd(h, 1, *h[1], *h[2]);
    else throw py::value_error("no writer " + writer);
    return shown.Sent();
  });
  m.def("run_mode", [texts](std::string const& model, std::string const& part, std::string const& mode,
                            std::vector<int> const& answers, py::list const& picks,
                            std::map<std::string, bool> const& toggles, std::string const& failOn) {
    ShownPart shown(model, part);
    FailingDelivery failing(failOn);
    py::dict d;
    py::list steps, highlights;
    bool made = false;
    {
      modC_Driver driver;
      made = driver.StartMode("rep", mode.c_str());
      std::size_t next = 0, nextPick = 0;
      for (int guard = 0; guard < 20 && driver.IsRunning() && driver.Step(); ++guard) {
        modC_Step* step = driver.Step();
        bool const setNext = nextPick < std::size_t(picks.size()) && py::isinstance<py::str>(picks[nextPick]);
        if (auto* list = dynamic_cast<rgnK_SelectSetStep*>(step)) {
          // The set list in front: a pick that is a name chooses that
          // set; any other pick flips back to the viewport.
          if (!setNext) {
            driver.Flip();
            continue;
          }
          py::list names;
          for (cow_String const& n : list->Names()) names.append(n.Std());
          steps.append(py::make_tuple(driver.Procedure()->CurrentStep()->StepId(), std::string("set"), names));
          std::shared_ptr<omu_PrimTuple const> init = list->GetInitialValues();
          auto chosen = std::make_shared<omu_PrimTuple>(7);
          chosen->Put(*init->ItemAt(0));
          chosen->Put(*init->ItemAt(1));
          chosen->Put(0);
          chosen->Put(picks[nextPick++].cast<std::string>().c_str());
          for (int i = 4; i < 7; ++i) chosen->Put(*init->ItemAt(i));
          driver.SubmitForm(chosen);
        } else if (auto* error = dynamic_cast<modC_ErrorStep*>(step)) {
          steps.append(py::make_tuple(step->StepId(), error->FormName().Std(), error->Message().Std()));
          driver.Done();
        } else if (auto* dialog = dynamic_cast<modC_DialogStep*>(step)) {
          int shown = -1;
          if (dialog->GetInitialValues() && dialog->GetInitialValues()->Length() > 0) {
            omu_PrimTuple values(*dialog->GetInitialValues());
            values.Begin();
            values.Get(shown);
            values.End("");
          }
          steps.append(py::make_tuple(step->StepId(), dialog->FormName().Std(), shown));
          // An answer -1 backs out of the dialog.
          int const value = next < answers.size() ? answers[next++] : 0;
          if (value < 0) {
            driver.Backup();
            continue;
          }
          auto answer = std::make_shared<omu_PrimTuple>(1);
          answer->Put(value);
          driver.SubmitForm(answer);
        } else if (auto* warning = dynamic_cast<modC_WarningStep*>(step)) {
          steps.append(py::make_tuple(step->StepId(), std::string("warning"), warning->Message().Std()));
          highlights.append(shown.Highlighted());
          driver.Press(next < answers.size() ? answers[next++] : 0);
        } else if (auto* question = dynamic_cast<modC_YesNoStep*>(step)) {
          // A question: its prompt and the arrows shown while it is asked.
          steps.append(py::make_tuple(step->StepId(), std::string("question"), question->getPrompt().Std(),
                                      shown.Arrows(), shown.Points()));
          int const value = next < answers.size() ? answers[next++] : 0;
          if (value < 0)
            driver.Backup();
          else
            driver.Press(value);
        } else if (dynamic_cast<modC_PickStep*>(step) && nextPick < std::size_t(picks.size())) {
          auto* region = dynamic_cast<rgnK_BasicSelectRgnStep*>(driver.Procedure()->CurrentStep());
          py::list shown;
          if (region)
            for (auto const& [name, on] : toggles) {
              shown.append(py::make_tuple(name, region->OptionsStep().Toggle(cow_String(name.c_str()))));
              region->OptionsStep().SetToggle(cow_String(name.c_str()), on);
            }
          steps.append(py::make_tuple(region ? region->StepId() : -1, std::string("pick"), shown));
          if (setNext) {
            driver.Flip();
            continue;
          }
          if (picks[nextPick].is_none()) {
            // Confirmed as it stands (picks made before).
            ++nextPick;
            driver.Done();
            continue;
          }
          // ("ip", edge, rule, parameter): an interesting point on the edge.
          py::list const pickList = py::reinterpret_borrow<py::list>(picks[nextPick]);
          auto* records = dynamic_cast<psl_RecordPickStep*>(step);
          if (records && pickList.size() == 1 && py::isinstance<py::tuple>(pickList[0]) &&
              py::isinstance<py::str>(py::reinterpret_borrow<py::tuple>(pickList[0])[0])) {
            py::tuple const ip = py::reinterpret_borrow<py::tuple>(pickList[0]);
            gdy_HitRecordList list;
            list.Emplace<ipe_HitRecord>(ftr_OWNER_ID, ip[1].cast<int>(), ipe_IPRuleEnm(ip[2].cast<int>()),
                                        ip.size() > 3 ? ip[3].cast<double>() : 0.0);
            records->PickRecords(std::move(list));
            ++nextPick;
            driver.Done();
            continue;
          }
          gdy_CompositeHitSet hits;
          for (py::handle item : py::reinterpret_borrow<py::list>(picks[nextPick])) {
            py::tuple const pick = py::reinterpret_borrow<py::tuple>(item);
            int owner = 1000;
            if (pick.size() > 2 && py::isinstance<py::str>(pick[2]))
              owner = InstanceId(model, pick[2].cast<std::string>());
            if (pick.size() > 2 && !py::isinstance<py::str>(pick[2])) {
              // Picked at a location: one hit a number, carrying it.
              auto const xyz = pick[2].cast<std::vector<double>>();
              gdy_CompositeHitCTX ctx(gdy_SINGLE, gdy_COMPOSITE_HITREC, pick[0].cast<int>(), gdy_NO_SIDE, owner);
              for (int n : pick[1].cast<std::vector<int>>())
                hits.AddCompositeHit(
                    std::make_unique<gdy_SingleCompHit>(ctx, n, gdy_PickPoint{xyz[0], xyz[1], xyz[2]}));
              continue;
            }
            auto hit =
                std::make_unique<gdy_BitVecCompHit>(gdy_COMPOSITE_HITREC, pick[0].cast<int>(), gdy_NO_SIDE, owner);
            for (int n : pick[1].cast<std::vector<int>>()) hit->AddHit(n);
            hits.AddCompositeHit(std::move(hit));
          }
          ++nextPick;
          // A pick the step refuses: its text, and the step waits for the next.
          try {
            driver.Pick(hits);
          } catch (nex_CommandException const& e) {
            steps.append(py::make_tuple(region ? region->StepId() : -1, std::string("refused"),
                                        e.UserReport().Std()));
          }
        } else {
          steps.append(py::make_tuple(step->StepId(), step->FormName().Std(), std::string("(unanswered)")));
          break;
        }
      }
      d["ended"] = driver.IsEnded();
      // What is drawn when the answers ran out (the mode then ends).
      d["arrows"] = shown.Arrows();
      d["points"] = shown.Points();
      d["highlights"] = highlights;
      d["highlighted"] = shown.Highlighted();
      if (auto* sliver = dynamic_cast<repK_RemoveSliverFacesProcedure*>(driver.Procedure()))
        d["retry"] = sliver->Retry();
      if (auto* replace = dynamic_cast<repK_ReplaceFacesProcedure*>(driver.Procedure()))
        d["retry"] = replace->Retry();
    }
    d["made"] = made;
    d["steps"] = steps;
    d["sent"] = shown.Sent();
    d["verbose"] = texts(wip_Record::VERBOSE);
    d["display"] = texts(wip_Record::DISPLAY);
    d["warnings"] = texts(wip_Record::WARNING);
    return d;
  }, py::arg("model"), py::arg("part"), py::arg("mode"), py::arg("answers"), py::arg("picks"),
     py::arg("toggles"), py::arg("fail_on") = std::string());
}
