#include "gml_Repair.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <BOPAlgo_Alerts.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Defeaturing.hxx>
#include <BRepBndLib.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <Bnd_Box.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_Result.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepTools_History.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepFill_Filling.hxx>
#include <BRepGProp.hxx>
#include <BRepLib.hxx>
#include <BRepTools_ReShape.hxx>
#include <BRepTools.hxx>
#include <ElCLib.hxx>
#include <GC_MakeCircle.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BezierCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Line.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_BezierSurface.hxx>
#include <Geom2d_Curve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <ShapeCustom_Surface.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <ShapeAnalysis_CheckSmallFace.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <ShapeBuild_ReShape.hxx>
#include <ShapeFix_Edge.hxx>
#include <ShapeFix_FixSmallFace.hxx>
#include <ShapeFix_Shape.hxx>
#include <ShapeFix_Shell.hxx>
#include <ShapeFix_Wireframe.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_DataMapOfShapeListOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopTools_DataMapOfShapeInteger.hxx>
#include <TopTools_DataMapOfShapeShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Iterator.hxx>
#include <Precision.hxx>
#include <ShapeFix_ShapeTolerance.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Solid.hxx>

#include "cax_Body.h"
#include "gml_Construct.h"
#include "gml_FreeEdgeSewing.h"
#include "gml_GapCover.h"

namespace {
template <class T>
bool CheckList(gml_GeometricModel const* model, std::vector<T*> const& list) {
  if (list.empty()) {
    cax_SetError(cax_BadInputError, "No entities given");
    return false;
  }
  for (T* gc : list)
    if (!gc || gc->Model() != model) {
      cax_SetError(cax_BadInputError, "An entity is not of this model");
      return false;
    }
  return true;
}

template <class T>
std::vector<TopoDS_Shape> ShapesOf(std::vector<T*> const& list) {
  std::vector<TopoDS_Shape> shapes;
  for (T* gc : list) shapes.push_back(gc->Shape());
  return shapes;
}

// Records what a sewing did to every vertex, edge and face of its input.
Handle(BRepTools_History) SewingHistory(TopoDS_Shape const& input, BRepBuilderAPI_Sewing const& sewing) {
  Handle(BRepTools_History) h = new BRepTools_History();
  for (TopAbs_ShapeEnum type : {TopAbs_VERTEX, TopAbs_EDGE, TopAbs_FACE}) {
    TopTools_IndexedMapOfShape m;
    TopExp::MapShapes(input, type, m);
    for (int i = 1; i <= m.Extent(); ++i) {
      TopoDS_Shape const& s = m(i);
      TopoDS_Shape image;
      if (sewing.IsModifiedSubShape(s)) image = sewing.ModifiedSubShape(s);
      else if (sewing.IsModified(s)) image = sewing.Modified(s);
      if (image.IsNull() || image.IsSame(s)) continue;
      if (image.ShapeType() == type) {
        h->AddModified(s, image);
      } else {
        for (TopExp_Explorer e(image, type); e.More(); e.Next()) h->AddModified(s, e.Current());
      }
    }
  }
  return h;
}

// The shape with each closed shell made a solid (turned outwards); each
// solid of `input` is recorded as modified into the new solid that holds
// the image of its first face.
TopoDS_Shape SolidsOfClosedShells(TopoDS_Shape const& shape, TopoDS_Shape const& input,
                                  Handle(BRepTools_History) const& history) {
  std::vector<TopoDS_Solid> made;
  std::function<TopoDS_Shape(TopoDS_Shape const&)> convert = [&](TopoDS_Shape const& s) -> TopoDS_Shape {
    if (s.ShapeType() == TopAbs_SHELL && BRep_Tool::IsClosed(s)) {
      BRepBuilderAPI_MakeSolid make(TopoDS::Shell(s));
      if (!make.IsDone()) return s;
      TopoDS_Solid solid = make.Solid();
      BRepLib::OrientClosedSolid(solid);
      made.push_back(solid);
      return solid;
    }
    if (s.ShapeType() != TopAbs_COMPOUND) return s;
    BRep_Builder b;
    TopoDS_Compound c;
    b.MakeCompound(c);
    for (TopoDS_Iterator it(s); it.More(); it.Next()) b.Add(c, convert(it.Value()));
    return c;
  };
  TopoDS_Shape out = convert(shape);
  for (TopExp_Explorer old(input, TopAbs_SOLID); old.More(); old.Next()) {
    TopExp_Explorer first(old.Current(), TopAbs_FACE);
    if (!first.More()) continue;
    TopTools_ListOfShape images = history->Modified(first.Current());
    TopoDS_Shape image = images.IsEmpty() ? first.Current() : images.First();
    for (TopoDS_Solid const& solid : made) {
      bool holds = false;
      for (TopExp_Explorer f(solid, TopAbs_FACE); f.More() && !holds; f.Next()) holds = f.Current().IsSame(image);
      if (holds) {
        history->AddModified(old.Current(), solid);
        break;
      }
    }
  }
  return out;
}

// Sews `base` (the model's body, or what an earlier step made of it with
// `before` its history) together with the extra shapes, and installs the
// result.
bool SewInto(gml_GeometricModel* model, TopoDS_Shape const& base, Handle(BRepTools_History) const& before,
             std::vector<TopoDS_Shape> const& extra, double tolerance, bool allFree = false) {
  if (tolerance <= 0.0) tolerance = std::max(1e-6, 10 * model->Tolerance());
  BRepBuilderAPI_Sewing sewing(tolerance);
  sewing.Add(base);
  BRep_Builder b;
  TopoDS_Compound input;
  b.MakeCompound(input);
  b.Add(input, base);
  for (TopoDS_Shape const& s : extra) {
    sewing.Add(s);
    b.Add(input, s);
  }
  sewing.Perform();
  TopoDS_Shape result = sewing.SewedShape();
  if (result.IsNull()) return false;
  Handle(BRepTools_History) history = SewingHistory(input, sewing);
  if (!before.IsNull()) {
    before->Merge(history);
    history = before;
  }
  // Sewing gives shells: the body's solids are made again from the closed
  // ones, so a stitch never turns a solid into a sheet.
  if (!allFree && TopExp_Explorer(model->Body(), TopAbs_SOLID).More())
    result = SolidsOfClosedShells(result, input, history);
  return gml_InstallResult(model, result, history);
}

bool Sew(gml_GeometricModel* model, std::vector<TopoDS_Shape> const& extra, double tolerance,
         bool allFree = false) {
  // Plane faces with straight edges are sewn by our own sewing, in time
  // near-linear in the faces; the kernel's grows faster than that.
  if (extra.empty()) {
    gml_FreeEdgeSewing own(tolerance > 0.0 ? tolerance : std::max(1e-6, 10 * model->Tolerance()));
    if (own.Perform(model->Body())) return gml_InstallResult(model, own.Result(), own.History());
  }
  return SewInto(model, model->Body(), nullptr, extra, tolerance, allFree);
}

// A face spanning the closed wire: a plane where the wire is planar (when
// `planeFirst`), else a filling surface. The filling's iterations are
// capped at 3: each one refines the whole surface, and more gain nothing
// visible here. `error` is the filling's distance from the wire (0 for a
// plane).
TopoDS_Face SpanningFace(TopoDS_Wire const& wire, bool planeFirst, int iterations, double& error) {
  error = 0.0;
  if (planeFirst) {
    BRepBuilderAPI_MakeFace plane(wire, true);
    if (plane.IsDone()) return plane.Face();
  }
  BRepFill_Filling filling(3, 15, std::clamp(iterations > 0 ? iterations : 2, 1, 3));
  for (TopExp_Explorer e(wire, TopAbs_EDGE); e.More(); e.Next()) filling.Add(TopoDS::Edge(e.Current()), GeomAbs_C0);
  filling.Build();
  if (!filling.IsDone()) return TopoDS_Face();
  error = filling.G0Error();
  return filling.Face();
}

// Unifies faces and edges of one domain, keeping every shape in `keep`.
bool Unify(gml_GeometricModel* model, bool faces, TopTools_MapOfShape const& keep) {
  ShapeUpgrade_UnifySameDomain unify(model->Body(), true, faces, false);
  unify.KeepShapes(keep);
  unify.Build();
  return gml_InstallResult(model, unify.Shape(), unify.History());
}

// One unification apart from the body: `faces` put in a compound and
// unified, keeping every edge but the `open` ones and every vertex but
// the centres; the result and its history.
struct LocalUnification {
  std::vector<gml_FaceGI*> faces;
  TopoDS_Shape result;
  Handle(BRepTools_History) history;

  bool Run(bool mergeFaces, std::unordered_set<gml_VertexGI const*> const& centres,
           std::unordered_set<gml_EdgeGI const*> const& open) {
    BRep_Builder b;
    TopoDS_Compound around;
    b.MakeCompound(around);
    TopTools_MapOfShape keep;
    for (gml_FaceGI const* f : faces) {
      b.Add(around, f->Shape());
      for (gml_EdgeGI const* e : f->Edges()) {
        if (!open.count(e)) keep.Add(e->Shape());
        for (gml_VertexGI const* v : {e->StartVertex(), e->EndVertex()})
          if (v && !centres.count(v)) keep.Add(v->Shape());
      }
    }
    ShapeUpgrade_UnifySameDomain unify(around, true, mergeFaces, false);
    unify.KeepShapes(keep);
    unify.Build();
    result = unify.Shape();
    history = unify.History();
    return !history.IsNull();
  }

  bool Rebuilt(TopoDS_Shape const& s) const { return history->IsRemoved(s) || !history->Modified(s).IsEmpty(); }

  // Whether every edge (and vertex, with `vertices`) the unification
  // rebuilt lies on faces for which `inside` holds alone: an edge carries
  // their curves only.
  template <class Inside>
  bool StaysOn(Inside const& inside, bool vertices) const {
    for (gml_FaceGI const* f : faces)
      for (gml_EdgeGI const* e : f->Edges()) {
        if (Rebuilt(e->Shape()))
          for (gml_FaceGI const* g : e->Faces())
            if (!inside(g)) return false;
        if (vertices)
          for (gml_VertexGI const* v : {e->StartVertex(), e->EndVertex()})
            if (v && Rebuilt(v->Shape()))
              for (gml_EdgeGI const* ve : v->Edges())
                for (gml_FaceGI const* g : ve->Faces())
                  if (!inside(g)) return false;
      }
    return true;
  }
};

// The root of `i` in the forest `root`, the paths walked made short.
int Root(std::vector<int>& root, int i) {
  int r = i;
  while (root[r] != r) r = root[r];
  while (root[i] != r) i = std::exchange(root[i], r);
  return r;
}

// The faces of `local` by their roots in `root` (a face whose root is
// negative in none), each group in the order of `local`.
std::vector<std::vector<gml_FaceGI*>> UnificationGroups(std::vector<gml_FaceGI*> const& local,
                                                        std::vector<int>& root) {
  auto find = [&](int i) { return Root(root, i); };
  std::vector<std::vector<gml_FaceGI*>> groups;
  std::unordered_map<int, std::size_t> slot;
  for (std::size_t i = 0; i < local.size(); ++i) {
    if (root[i] < 0) continue;
    auto it = slot.emplace(find(static_cast<int>(i)), groups.size());
    if (it.second) groups.emplace_back();
    groups[it.first->second].push_back(local[i]);
  }
  return groups;
}

// Unifies round the centre vertices only: the faces holding them and the
// faces beside those are unified apart from the body (faces merged across
// `open` edges alone when `faces`, edges merged at the centres alone) and
// put back in their places. Faces that share nothing to unify are unified
// in groups apart, so the work grows with the faces round the centres,
// not with their square. Every face of an edge at a centre holds the
// centre, so an edge merged there is replaced in all its faces. Does
// nothing and gives false in `applied` where an edge at a centre bounds no
// face, or an edge rebuilt lies on a face not unified (the whole body is
// unified then).
bool UnifyAround(gml_GeometricModel* model, bool faces, std::vector<gml_VertexGI*> const& centres,
                 std::unordered_set<gml_EdgeGI const*> const& open, bool& applied) {
  applied = false;
  std::vector<gml_FaceGI*> local;
  std::unordered_map<gml_FaceGI const*, int> index;
  std::vector<int> root;
  auto take = [&](gml_FaceGI* f) {
    auto it = index.emplace(f, static_cast<int>(local.size()));
    if (it.second) {
      local.push_back(f);
      root.push_back(it.first->second);
    }
    return it.first->second;
  };
  auto join = [&](int a, int b) { root[Root(root, a)] = Root(root, b); };
  std::unordered_set<gml_VertexGI const*> centreSet(centres.begin(), centres.end());
  for (gml_VertexGI const* v : centres) {
    int first = -1;
    for (gml_EdgeGI const* e : v->Edges()) {
      if (e->IsWire()) return false;
      for (gml_FaceGI* f : e->Faces()) {
        int i = take(f);
        if (first < 0) first = i;
        else join(first, i);
      }
    }
  }
  if (local.empty()) return false;
  // With the faces beside them: the edges of a merged face are rebuilt,
  // and so are the faces across them. A face beside several groups goes
  // with none: a group that rebuilds an edge of it is unified with all.
  int const held = static_cast<int>(local.size());
  std::vector<std::pair<int, int>> beside;
  for (int i = 0; i < held; ++i)
    for (gml_EdgeGI const* e : local[i]->Edges())
      for (gml_FaceGI* f : e->Faces()) {
        int j = take(f);
        if (j < held) join(i, j);
        else beside.emplace_back(j, i);
      }
  std::vector<int> besideRoot(local.size() - held, -1);
  for (auto const& [j, i] : beside) {
    int& r = besideRoot[j - held];
    int const g = Root(root, i);
    r = r == -1 || r == g ? g : -2;
  }
  for (int j = held; j < static_cast<int>(local.size()); ++j) root[j] = besideRoot[j - held];
  applied = true;
  std::vector<LocalUnification> runs;
  std::vector<std::vector<gml_FaceGI*>> groups = UnificationGroups(local, root);
  if (groups.size() > 1) {
    std::unordered_map<gml_FaceGI const*, std::size_t> groupOf;
    for (std::size_t g = 0; g < groups.size(); ++g)
      for (gml_FaceGI const* f : groups[g]) groupOf.emplace(f, g);
    runs.resize(groups.size());
    for (std::size_t g = 0; g < groups.size() && !runs.empty(); ++g) {
      runs[g].faces = std::move(groups[g]);
      auto inGroup = [&](gml_FaceGI const* f) {
        auto it = groupOf.find(f);
        return it != groupOf.end() && it->second == g;
      };
      // What one group rebuilt reaching another's faces: unified as one.
      if (!runs[g].Run(faces, centreSet, open) || !runs[g].StaysOn(inGroup, true)) runs.clear();
    }
  }
  if (runs.empty()) {
    runs.resize(1);
    runs[0].faces = local;
    if (!runs[0].Run(faces, centreSet, open)) return false;
    if (!runs[0].StaysOn([&](gml_FaceGI const* f) { return index.count(f) > 0; }, false)) {
      applied = false;
      return false;
    }
  }
  Handle(BRepTools_History) history = runs[0].history;
  if (runs.size() > 1) {
    // The groups' histories in one: each speaks of shapes of its own faces.
    history = new BRepTools_History();
    for (LocalUnification const& run : runs) {
      TopTools_IndexedMapOfShape shapes;
      for (gml_FaceGI const* f : run.faces)
        for (TopAbs_ShapeEnum type : {TopAbs_FACE, TopAbs_WIRE, TopAbs_EDGE, TopAbs_VERTEX})
          TopExp::MapShapes(f->Shape(), type, shapes);
      for (int i = 1; i <= shapes.Extent(); ++i) {
        TopoDS_Shape const& s = shapes(i);
        if (run.history->IsRemoved(s)) {
          history->Remove(s);
          continue;
        }
        for (TopTools_ListOfShape::Iterator m(run.history->Modified(s)); m.More(); m.Next())
          history->AddModified(s, m.Value());
        for (TopTools_ListOfShape::Iterator m(run.history->Generated(s)); m.More(); m.Next())
          history->AddGenerated(s, m.Value());
      }
    }
  }
  Handle(BRepTools_ReShape) reshape = new BRepTools_ReShape();
  for (LocalUnification const& run : runs) {
    // The new faces as the result holds them: oriented as the faces they
    // replace were in the unified compound.
    TopTools_DataMapOfShapeShape oriented;
    for (TopExp_Explorer e(run.result, TopAbs_FACE); e.More(); e.Next()) oriented.Bind(e.Current(), e.Current());
    TopTools_MapOfShape placed;
    for (gml_FaceGI const* f : run.faces) {
      TopoDS_Shape const& face = f->Shape();
      TopTools_ListOfShape const& images = run.history->Modified(face);
      if (run.history->IsRemoved(face)) {
        reshape->Remove(face);
      } else if (!images.IsEmpty()) {
        // Faces merged into one: the first takes its place, the others go.
        TopoDS_Shape const& image = images.First();
        if (placed.Add(image)) reshape->Replace(face, oriented.IsBound(image) ? oriented(image) : image);
        else reshape->Remove(face);
      }
    }
  }
  TopoDS_Shape const& body = model->Body();
  TopoDS_Shape result = reshape->Apply(body);
  // Shells rebuilt by the replacement say again whether they are closed.
  for (TopExp_Explorer e(result, TopAbs_SHELL); e.More(); e.Next()) {
    TopoDS_Shape shell = e.Current();
    shell.Closed(BRep_Tool::IsClosed(shell));
  }
  // The shells and solids rebuilt round the new faces.
  for (TopAbs_ShapeEnum type : {TopAbs_SHELL, TopAbs_SOLID}) {
    TopTools_IndexedMapOfShape old;
    TopExp::MapShapes(body, type, old);
    for (int i = 1; i <= old.Extent(); ++i) {
      TopoDS_Shape image = reshape->Value(old(i));
      if (!image.IsNull() && !image.IsSame(old(i)) && image.ShapeType() == type) history->AddModified(old(i), image);
    }
  }
  return gml_InstallResult(model, result, history);
}

// Unify round the centres, or over the whole body where that cannot be
// done (keeping `keep`, the shapes outside the given entities).
bool UnifyLocally(gml_GeometricModel* model, bool faces, std::vector<gml_VertexGI*> const& centres,
                  std::unordered_set<gml_EdgeGI const*> const& open, TopTools_MapOfShape const& keep) {
  bool applied = false;
  bool ok = UnifyAround(model, faces, centres, open, applied);
  return applied ? ok : Unify(model, faces, keep);
}

double SignedVolume(TopoDS_Shape const& solid) {
  GProp_GProps props;
  BRepGProp::VolumeProperties(solid, props);
  return props.Mass();
}

bool FixNormals(gml_GeometricModel* model, bool solidsToo) {
  Handle(BRepTools_ReShape) reshape = new BRepTools_ReShape();
  bool changed = false;
  for (int i = 1; i <= model->NumberOfShells(); ++i) {
    gml_ShellGI* s = model->GetShell(i);
    if (s->Cell()) continue;
    ShapeFix_Shell fix;
    fix.Init(TopoDS::Shell(s->Shape()));
    if (fix.FixFaceOrientation(TopoDS::Shell(s->Shape()), true, false) && !fix.Shell().IsSame(s->Shape())) {
      reshape->Replace(s->Shape(), fix.Shell());
      changed = true;
    }
  }
  if (solidsToo)
    for (int i = 1; i <= model->NumberOfCells(); ++i) {
      TopoDS_Shape c = model->GetCell(i)->Shape();
      if (SignedVolume(c) < 0.0) {
        // A new solid of the shells as the cell sees them, turned: the
        // same solid reversed would be the same shape to the reshaper.
        BRep_Builder b;
        TopoDS_Solid turned;
        b.MakeSolid(turned);
        for (TopoDS_Iterator it(c, true, true); it.More(); it.Next()) b.Add(turned, it.Value().Reversed());
        reshape->Replace(c, turned);
        changed = true;
      }
    }
  if (!changed) {
    cax_SetError(cax_KernelError, "No face normals were flipped");
    return false;
  }
  return gml_InstallResult(model, reshape->Apply(model->Body()), reshape->History());
}

// Whether the history took out a vertex or an edge of the body that none
// of the removed faces holds: one it deleted, or two it made one.
bool TookOutOthers(TopoDS_Shape const& body, std::vector<TopoDS_Shape> const& removed,
                   Handle(BRepTools_History) const& history) {
  if (history.IsNull()) return false;
  TopTools_IndexedMapOfShape onRemoved;
  for (TopoDS_Shape const& f : removed) {
    TopExp::MapShapes(f, TopAbs_VERTEX, onRemoved);
    TopExp::MapShapes(f, TopAbs_EDGE, onRemoved);
  }
  for (TopAbs_ShapeEnum type : {TopAbs_VERTEX, TopAbs_EDGE}) {
    TopTools_IndexedMapOfShape all;
    TopExp::MapShapes(body, type, all);
    TopTools_MapOfShape images;
    for (int i = 1; i <= all.Extent(); ++i) {
      TopoDS_Shape const& s = all(i);
      if (onRemoved.Contains(s)) continue;
      if (history->IsRemoved(s)) return true;
      TopTools_ListOfShape const& modified = history->Modified(s);
      if (modified.IsEmpty() && !images.Add(s)) return true;
      // An image may be listed more than once (in both orientations).
      TopTools_MapOfShape own;
      for (TopTools_ListOfShape::Iterator m(modified); m.More(); m.Next())
        if (own.Add(m.Value()) && !images.Add(m.Value())) return true;
    }
  }
  return false;
}
}  // namespace

bool gml_Repair::RemoveFaces(gml_GeometricModel* model, std::vector<gml_FaceGI*> const& faces, bool deleteCells) {
  if (!gml_CheckModel(model) || !CheckList(model, faces)) return false;
  std::vector<TopoDS_Shape> shapes = ShapesOf(faces);
  std::vector<TopoDS_Shape> opened;
  if (deleteCells)
    for (gml_FaceGI* f : faces)
      for (gml_CellGI* c : {f->PtrFrontCell(), f->PtrBackCell()})
        if (c && std::find_if(opened.begin(), opened.end(), [&](TopoDS_Shape const& s) { return s.IsSame(c->Shape()); }) ==
                     opened.end())
          opened.push_back(c->Shape());
  return cax_RunGuarded([&] {
    Handle(BRepTools_ReShape) reshape = new BRepTools_ReShape();
    // Opened cells become the sheets of their remaining faces.
    for (TopoDS_Shape const& cell : opened) {
      BRep_Builder b;
      TopoDS_Compound sheets;
      b.MakeCompound(sheets);
      for (TopExp_Explorer e(cell, TopAbs_SHELL); e.More(); e.Next()) b.Add(sheets, e.Current());
      reshape->Replace(cell, sheets);
    }
    for (TopoDS_Shape const& f : shapes) reshape->Remove(f);
    TopoDS_Shape result = reshape->Apply(model->Body());
    return gml_InstallResult(model, result, reshape->History());
  });
}

bool gml_Repair::RemoveFacesAndStitch(gml_GeometricModel* model, std::vector<gml_FaceGI*> const& faces,
                                      bool* stitched) {
  if (stitched) *stitched = false;
  if (!gml_CheckModel(model) || !CheckList(model, faces)) return false;
  for (gml_FaceGI* f : faces)
    if (!f->PtrFrontCell() && !f->PtrBackCell()) {
      cax_SetError(cax_BadInputError, "Only faces of cells can be removed and stitched");
      return false;
    }
  std::vector<TopoDS_Shape> shapes = ShapesOf(faces);
  // The kernel closes gaps in solids only and drops every other part of
  // its input. Sheets (shells and faces outside cells) are put back as they
  // were; wire edges and free vertices go, and that is reported.
  std::vector<TopoDS_Shape> sheets;
  for (int i = 1; i <= model->NumberOfShells(); ++i)
    if (!model->GetShell(i)->Cell()) sheets.push_back(model->GetShell(i)->Shape());
  for (int i = 1; i <= model->NumberOfFaces(); ++i) {
    gml_FaceGI const* f = model->GetFace(i);
    if (!f->Shell() && !f->PtrFrontCell() && !f->PtrBackCell()) sheets.push_back(f->Shape());
  }
  bool dropped = model->NumberOfWireEdges() > 0;
  for (int i = 1; i <= model->NumberOfVertices() && !dropped; ++i) dropped = model->GetVertex(i)->Edges().empty();
  bool cleaned = false;
  bool ok = cax_RunGuarded([&] {
    BRepAlgoAPI_Defeaturing defeature;
    defeature.SetShape(model->Body());
    for (TopoDS_Shape const& f : shapes) defeature.AddFaceToRemove(f);
    defeature.SetRunParallel(false);
    defeature.Build();
    // A face group the kernel cannot take out is reported as a warning and
    // left in place: that is a failure too, not a half-done removal.
    if (!defeature.IsDone() || defeature.HasErrors() ||
        defeature.HasWarning(STANDARD_TYPE(BOPAlgo_AlertUnableToRemoveTheFeature))) {
      cax_SetError(cax_KernelError, "The faces could not be removed");
      return false;
    }
    TopoDS_Shape result = defeature.Shape();
    Handle(BRepTools_History) history = defeature.History();
    // Closing the gap itself may take out entities the faces did not hold
    // (a vertex joined with its twin across a gap).
    cleaned = TookOutOthers(model->Body(), shapes, history);
    if (!BRepCheck_Analyzer(result).IsValid()) {
      // Closing the gap left the part unsound: fix it, and tell whether
      // that took entities out.
      auto count = [](TopoDS_Shape const& s, TopAbs_ShapeEnum t) {
        TopTools_IndexedMapOfShape m;
        TopExp::MapShapes(s, t, m);
        return m.Extent();
      };
      Handle(ShapeBuild_ReShape) context = new ShapeBuild_ReShape();
      ShapeFix_Shape fix(result);
      fix.SetContext(context);
      fix.Perform();
      TopoDS_Shape fixed = fix.Shape();
      if (fixed.IsNull()) return false;
      cleaned = cleaned || count(fixed, TopAbs_EDGE) < count(result, TopAbs_EDGE) ||
                count(fixed, TopAbs_VERTEX) < count(result, TopAbs_VERTEX);
      if (!history.IsNull() && !context->History().IsNull()) history->Merge(context->History());
      result = fixed;
    }
    if (!sheets.empty()) {
      BRep_Builder b;
      TopoDS_Compound all;
      b.MakeCompound(all);
      b.Add(all, result);
      for (TopoDS_Shape const& sheet : sheets) b.Add(all, sheet);
      result = all;
    }
    return gml_InstallResult(model, result, history);
  });
  if (ok && stitched) *stitched = cleaned || dropped;
  return ok;
}

namespace {
// Whether the kernel can take the faces out of the body and close the gap
// by extending their neighbours.
bool RemovableTogether(TopoDS_Shape const& body, std::vector<TopoDS_Shape> const& faces) {
  BRepAlgoAPI_Defeaturing defeature;
  defeature.SetShape(body);
  for (TopoDS_Shape const& f : faces) defeature.AddFaceToRemove(f);
  defeature.SetRunParallel(false);
  defeature.SetToFillHistory(false);
  defeature.Build();
  return defeature.IsDone() && !defeature.HasErrors() &&
         !defeature.HasWarning(STANDARD_TYPE(BOPAlgo_AlertUnableToRemoveTheFeature)) &&
         BRepCheck_Analyzer(defeature.Shape()).IsValid();
}

// The body without what lies wholly outside a box and hangs only on holes
// of the faces that reach into it: each group of faces outside the box
// (joined by edges) whose every edge to a face reaching in lies on an
// inner loop of that face wholly outside the box goes, and so do those
// loops. The bosses, pockets and bores far from the box are taken off the
// faces they stand on, and the body stays closed; a Boolean on it then
// costs what lies round the box.
// The body's faces, their boxes and the faces of each edge, made once for
// every trim of one search.
struct BodyFaceIndex {
  explicit BodyFaceIndex(TopoDS_Shape const& body) {
    TopExp::MapShapes(body, TopAbs_FACE, faces);
    boxes.resize(std::size_t(faces.Extent()) + 1);
    for (int i = 1; i <= faces.Extent(); ++i) BRepBndLib::Add(faces(i), boxes[std::size_t(i)], false);
    TopExp::MapShapesAndAncestors(body, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
  }
  TopTools_IndexedMapOfShape faces;
  std::vector<Bnd_Box> boxes;  // by face index
  TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
};

class FarFeatureTrim {
public:
  FarFeatureTrim(TopoDS_Shape const& body, BodyFaceIndex const& index, Bnd_Box const& box) {
    TopTools_IndexedMapOfShape const& faces = index.faces;
    int const n = faces.Extent();
    std::vector<char> outside(n + 1, 0);
    for (int i = 1; i <= n; ++i) outside[i] = index.boxes[std::size_t(i)].IsOut(box);
    TopTools_IndexedDataMapOfShapeListOfShape const& edgeFaces = index.edgeFaces;
    auto across = [&](TopoDS_Shape const& edge, std::function<void(int)> const& visit) {
      int k = edgeFaces.FindIndex(edge);
      if (k == 0) return;
      for (TopTools_ListOfShape::Iterator it(edgeFaces(k)); it.More(); it.Next()) visit(faces.FindIndex(it.Value()));
    };
    // Inner loops wholly outside the box of faces reaching into it, with
    // only faces outside the box across them.
    std::vector<Loop> loops;
    TopTools_DataMapOfShapeInteger loopOfEdge;
    for (int i = 1; i <= n; ++i) {
      if (outside[i]) continue;
      TopoDS_Face const face = TopoDS::Face(faces(i));
      TopoDS_Wire const outer = BRepTools::OuterWire(face);
      for (TopoDS_Iterator w(face); w.More(); w.Next()) {
        if (w.Value().ShapeType() != TopAbs_WIRE || w.Value().IsSame(outer)) continue;
        Bnd_Box b;
        BRepBndLib::Add(w.Value(), b, false);
        if (!b.IsOut(box)) continue;
        bool far = true;
        for (TopExp_Explorer e(w.Value(), TopAbs_EDGE); e.More() && far; e.Next())
          across(e.Current(), [&](int j) { far = far && (j == i || (j > 0 && outside[j])); });
        if (!far) continue;
        for (TopExp_Explorer e(w.Value(), TopAbs_EDGE); e.More(); e.Next()) loopOfEdge.Bind(e.Current(), int(loops.size()));
        loops.push_back({i, w.Value(), {}});
      }
    }
    if (loops.empty()) return;
    // Groups of faces outside the box, joined by their edges.
    std::vector<int> group(n + 1, 0);
    std::vector<char> kept;  // by group: it touches what stays
    for (int i = 1; i <= n; ++i) {
      if (!outside[i] || group[i]) continue;
      kept.push_back(0);
      int const g = int(kept.size());
      std::vector<int> stack{i};
      group[i] = g;
      while (!stack.empty()) {
        int const f = stack.back();
        stack.pop_back();
        for (TopExp_Explorer e(faces(f), TopAbs_EDGE); e.More(); e.Next()) {
          int const loop = loopOfEdge.IsBound(e.Current()) ? loopOfEdge(e.Current()) : -1;
          across(e.Current(), [&](int j) {
            if (j <= 0 || j == f) return;
            if (outside[j]) {
              if (!group[j]) {
                group[j] = g;
                stack.push_back(j);
              }
            } else if (loop < 0 || loops[loop].face != j) {
              kept[g - 1] = 1;  // joined to a face reaching in, not by a far loop
            }
          });
          if (loop >= 0) loops[loop].groups.push_back(g);
        }
      }
    }
    // A loop goes only with every group across it, and a group only with
    // every loop it hangs on.
    for (bool changed = true; changed;) {
      changed = false;
      for (Loop& l : loops) {
        bool any = false, all = true;
        for (int g : l.groups) {
          any = any || kept[g - 1];
          all = all && kept[g - 1];
        }
        if (!any || all) continue;
        for (int g : l.groups) kept[g - 1] = 1;
        changed = true;
      }
    }
    reshape_ = new BRepTools_ReShape();
    bool trimmed = false;
    for (int i = 1; i <= n; ++i)
      if (outside[i] && !kept[group[i] - 1]) {
        reshape_->Remove(faces(i));
        trimmed = true;
      }
    std::unordered_map<int, std::vector<TopoDS_Shape>> dropped;
    for (Loop const& l : loops)
      if (!l.groups.empty() && !kept[l.groups.front() - 1]) dropped[l.face].push_back(l.wire);
    for (auto const& [i, wires] : dropped) {
      TopoDS_Face const face = TopoDS::Face(faces(i));
      TopoDS_Face trimmedFace = TopoDS::Face(face.EmptyCopied());
      BRep_Builder b;
      for (TopoDS_Iterator w(face); w.More(); w.Next())
        if (std::none_of(wires.begin(), wires.end(), [&](TopoDS_Shape const& x) { return x.IsSame(w.Value()); }))
          b.Add(trimmedFace, w.Value());
      reshape_->Replace(face, trimmedFace);
      trimmed = true;
    }
    if (trimmed) body_ = reshape_->Apply(body);
  }

  // The trimmed body, or null when nothing was taken off.
  TopoDS_Shape const& Body() const { return body_; }
  // What the face became in the trimmed body (null when it went).
  TopoDS_Shape Image(TopoDS_Shape const& face) const {
    return body_.IsNull() || reshape_.IsNull() ? face : reshape_->Value(face);
  }

private:
  struct Loop {
    int face;
    TopoDS_Shape wire;
    std::vector<int> groups;  // the groups across its edges
  };
  TopoDS_Shape body_;
  Handle(BRepTools_ReShape) reshape_;
};

// The body's faces as a trial sees them: the whole body, or the piece of
// it inside a box round the faces tried (the box of the patch and of the
// neighbours that may join it, grown by its own diagonal on every side),
// so that a trial's cost follows the patch and its surroundings rather
// than the body. Each face maps to its pieces in the body tried on.
class ExtensionTrialBody {
public:
  ExtensionTrialBody(TopoDS_Shape const& body, std::function<BodyFaceIndex const&()> const& index,
                     std::vector<gml_FaceGI*> const& patch, std::vector<gml_FaceGI*> const& ring)
      : body_(body) {
    Bnd_Box whole, around;
    BRepBndLib::Add(body, whole, false);
    for (auto const* faces : {&patch, &ring})
      for (gml_FaceGI const* f : *faces) BRepBndLib::Add(f->Shape(), around, false);
    if (whole.IsVoid() || around.IsVoid()) return;
    around.Enlarge(std::sqrt(around.SquareExtent()));
    double x0, y0, z0, x1, y1, z1;
    around.Get(x0, y0, z0, x1, y1, z1);
    double a0, b0, c0, a1, b1, c1;
    whole.Get(a0, b0, c0, a1, b1, c1);
    // A box holding the whole body leaves it as it is.
    if (x0 <= a0 && y0 <= b0 && z0 <= c0 && x1 >= a1 && y1 >= b1 && z1 >= c1) return;
    trim_ = std::make_unique<FarFeatureTrim>(body, index(), around);
    TopoDS_Shape const& cut = trim_->Body().IsNull() ? body : trim_->Body();
    BRepAlgoAPI_Common common(cut, BRepPrimAPI_MakeBox(gp_Pnt(x0, y0, z0), gp_Pnt(x1, y1, z1)).Shape());
    if (!common.IsDone() || common.HasErrors() || common.Shape().IsNull()) return;
    history_ = common.History();
    if (history_.IsNull()) return;
    piece_ = common.Shape();
    for (gml_FaceGI const* f : patch)
      if (Pieces(f).empty()) {
        piece_.Nullify();
        return;
      }
  }

  TopoDS_Shape const& Body() const { return piece_.IsNull() ? body_ : piece_; }

  // The pieces of the face in Body(); none when it lies outside.
  std::vector<TopoDS_Shape> Pieces(gml_FaceGI const* f) const {
    std::vector<TopoDS_Shape> out;
    if (piece_.IsNull()) {
      out.push_back(f->Shape());
      return out;
    }
    TopoDS_Shape const face = trim_->Image(f->Shape());
    if (face.IsNull()) return out;
    TopTools_ListOfShape const& images = history_->Modified(face);
    for (TopTools_ListOfShape::Iterator it(images); it.More(); it.Next()) out.push_back(it.Value());
    if (images.IsEmpty() && !history_->IsRemoved(face)) out.push_back(face);
    return out;
  }

  // Whether the faces can be removed together from Body(); a face with no
  // piece there is tried on the whole body. Not asked of the kernel where
  // no solid can remain.
  bool Removable(std::vector<gml_FaceGI*> const& faces) const {
    TopoDS_Shape const* body = nullptr;
    std::vector<TopoDS_Shape> const shapes = Shapes(faces, body);
    return !Refused(*body, shapes) && RemovableTogether(*body, shapes);
  }

  // Whether the faces' removal from the body they are tried on is proven
  // to leave no solid.
  bool Refused(std::vector<gml_FaceGI*> const& faces) const {
    TopoDS_Shape const* body = nullptr;
    std::vector<TopoDS_Shape> const shapes = Shapes(faces, body);
    return Refused(*body, shapes);
  }

private:
  // The faces' shapes in the body they are tried on, that body in `body`.
  std::vector<TopoDS_Shape> Shapes(std::vector<gml_FaceGI*> const& faces, TopoDS_Shape const*& body) const {
    std::vector<TopoDS_Shape> shapes;
    body = &Body();
    for (gml_FaceGI const* f : faces) {
      std::vector<TopoDS_Shape> pieces = Pieces(f);
      if (pieces.empty()) {
        body = &body_;
        return ShapesOf(faces);
      }
      shapes.insert(shapes.end(), pieces.begin(), pieces.end());
    }
    return shapes;
  }

  bool Refused(TopoDS_Shape const& body, std::vector<TopoDS_Shape> const& shapes) const {
    std::unique_ptr<gml_GapCover>& cover = &body == &body_ ? wholeCover_ : pieceCover_;
    if (!cover) cover = std::make_unique<gml_GapCover>(body);
    return cover->CannotCover(shapes);
  }

  // The faces of each body tried on, made at its first trial.
  mutable std::unique_ptr<gml_GapCover> pieceCover_, wholeCover_;
  TopoDS_Shape body_, piece_;
  std::unique_ptr<FarFeatureTrim> trim_;
  Handle(BRepTools_History) history_;
};
}  // namespace

namespace {
enum class Extension { None, Alone, Found };

// The search for the extension faces of one connected patch: each of the
// first 32 neighbours without holes with it, then all of them. With
// `aloneFirst` the patch is tried alone first (it may need none).
class PatchSearch {
public:
  PatchSearch(gml_GeometricModel const* model, std::function<BodyFaceIndex const&()> const& index,
              std::vector<gml_FaceGI*> const& patch, bool aloneFirst) {
    std::unordered_set<gml_FaceGI const*> inPatch(patch.begin(), patch.end());
    // The neighbours: faces sharing an edge with the patch, in edge order.
    // A face with holes is left out: it goes only with whatever fills its
    // holes, and the kernel rebuilds around every hole for each trial
    // (minutes on a plate of a hundred holes).
    std::vector<gml_FaceGI*> ring;
    std::unordered_set<gml_FaceGI const*> seen;
    for (gml_FaceGI const* f : patch)
      for (gml_EdgeGI const* e : f->Edges())
        for (gml_FaceGI* n : e->Faces())
          if (!inPatch.count(n) && seen.insert(n).second && n->Loops().size() <= 1) ring.push_back(n);
    if (aloneFirst) trials_.push_back({});
    // Single neighbours are tried for the first few only.
    constexpr std::size_t singles = 32;
    for (std::size_t i = 0; i < ring.size() && i < singles; ++i) trials_.push_back({ring[i]});
    if (ring.size() > 1) trials_.push_back(ring);
    if (!trials_.empty()) body_ = std::make_unique<ExtensionTrialBody>(model->Body(), index, patch, ring);
    patch_ = patch;
  }

  // Whether every trial is proven to leave no solid (or there is none).
  bool Hopeless() const {
    return std::all_of(trials_.begin(), trials_.end(), [&](auto const& added) { return body_->Refused(Trial(added)); });
  }

  // The trials in turn; the faces the first that succeeds adds go to `extra`.
  Extension Run(std::vector<gml_FaceGI*>& extra) const {
    for (std::vector<gml_FaceGI*> const& added : trials_)
      if (body_->Removable(Trial(added))) {
        extra.insert(extra.end(), added.begin(), added.end());
        return added.empty() ? Extension::Alone : Extension::Found;
      }
    return Extension::None;
  }

private:
  std::vector<gml_FaceGI*> Trial(std::vector<gml_FaceGI*> const& added) const {
    std::vector<gml_FaceGI*> trial(patch_);
    trial.insert(trial.end(), added.begin(), added.end());
    return trial;
  }

  std::vector<gml_FaceGI*> patch_;
  std::vector<std::vector<gml_FaceGI*>> trials_;  // the neighbours each adds
  std::unique_ptr<ExtensionTrialBody> body_;
};

// The patch's faces in groups joined by their edges, in patch order.
std::vector<std::vector<gml_FaceGI*>> ConnectedGroups(std::vector<gml_FaceGI*> const& patch) {
  std::unordered_map<gml_FaceGI const*, int> group;
  for (gml_FaceGI const* f : patch) group.emplace(f, -1);
  std::vector<std::vector<gml_FaceGI*>> groups;
  for (gml_FaceGI* start : patch) {
    if (group[start] >= 0) continue;
    int const g = int(groups.size());
    groups.emplace_back(1, start);
    group[start] = g;
    for (std::size_t i = 0; i < groups[std::size_t(g)].size(); ++i)
      for (gml_EdgeGI const* e : groups[std::size_t(g)][i]->Edges())
        for (gml_FaceGI* n : e->Faces()) {
          auto it = group.find(n);
          if (it == group.end() || it->second >= 0) continue;
          it->second = g;
          groups[std::size_t(g)].push_back(n);
        }
  }
  return groups;
}
}  // namespace

bool gml_Repair::FindExtensionFaces(gml_GeometricModel const* model, std::vector<gml_FaceGI*> const& patch,
                                    std::vector<gml_FaceGI*>& extra) {
  extra.clear();
  if (!model || model->Body().IsNull() || patch.empty()) return false;
  for (gml_FaceGI const* f : patch)
    if (!f || f->Model() != model || gml_IsVirtual(f)) return false;
  bool found = false;
  cax_RunGuarded([&] {
    std::unique_ptr<BodyFaceIndex> made;
    auto index = [&]() -> BodyFaceIndex const& {
      if (!made) made = std::make_unique<BodyFaceIndex>(model->Body());
      return *made;
    };
    // Patches apart from each other are searched apart, each on the piece
    // of the body round it; every one must then go, alone or extended.
    // A patch proven hopeless without the kernel ends the search before
    // any trial.
    std::vector<std::vector<gml_FaceGI*>> const groups = ConnectedGroups(patch);
    std::vector<std::unique_ptr<PatchSearch>> searches;
    for (std::vector<gml_FaceGI*> const& group : groups) {
      searches.push_back(std::make_unique<PatchSearch>(model, index, group, groups.size() > 1));
      if (searches.back()->Hopeless()) return true;
    }
    for (auto const& search : searches)
      if (search->Run(extra) == Extension::None) {
        extra.clear();
        return true;
      }
    found = !extra.empty();
    return true;
  });
  if (!found) extra.clear();
  return found;
}

bool gml_Repair::RemoveEdges(gml_GeometricModel* model, std::vector<gml_EdgeGI*> const& edges) {
  if (!gml_CheckModel(model) || !CheckList(model, edges)) return false;
  std::unordered_set<gml_EdgeGI const*> listed(edges.begin(), edges.end());
  TopTools_MapOfShape keep;
  for (int i = 1; i <= model->NumberOfEdges(); ++i)
    if (!listed.count(model->GetEdge(i))) keep.Add(model->GetEdge(i)->Shape());
  // The faces round the edges' vertices are unified, so edges left in
  // line by the merge are joined too.
  std::vector<gml_VertexGI*> centres;
  std::unordered_set<gml_VertexGI const*> seen;
  for (gml_EdgeGI* e : edges)
    for (gml_VertexGI* v : {e->StartVertex(), e->EndVertex()})
      if (v && seen.insert(v).second) centres.push_back(v);
  int before = model->NumberOfEdges();
  bool ok = cax_RunGuarded([&] { return UnifyLocally(model, true, centres, listed, keep); });
  if (ok && model->NumberOfEdges() == before) {
    cax_SetError(cax_KernelError, "None of the edges could be removed");
    return false;
  }
  return ok;
}

bool gml_Repair::RemoveVertices(gml_GeometricModel* model, std::vector<gml_VertexGI*> const& vertices) {
  if (!gml_CheckModel(model) || !CheckList(model, vertices)) return false;
  std::unordered_set<gml_VertexGI const*> listed(vertices.begin(), vertices.end());
  TopTools_MapOfShape keep;
  for (int i = 1; i <= model->NumberOfVertices(); ++i)
    if (!listed.count(model->GetVertex(i))) keep.Add(model->GetVertex(i)->Shape());
  std::vector<gml_VertexGI*> centres;
  std::unordered_set<gml_VertexGI const*> seen;
  for (gml_VertexGI* v : vertices)
    if (seen.insert(v).second) centres.push_back(v);
  int before = model->NumberOfVertices();
  bool ok = cax_RunGuarded([&] { return UnifyLocally(model, false, centres, {}, keep); });
  if (ok && model->NumberOfVertices() == before) {
    cax_SetError(cax_KernelError, "None of the vertices could be removed");
    return false;
  }
  return ok;
}

bool gml_Repair::MergeEdges(gml_GeometricModel* model, std::vector<gml_EdgeGI*> const& edges) {
  if (!gml_CheckModel(model) || !CheckList(model, edges)) return false;
  // A vertex may go only where two of the listed edges meet.
  std::unordered_map<gml_VertexGI*, int> uses;
  for (gml_EdgeGI* e : edges)
    for (gml_VertexGI* v : {e->StartVertex(), e->EndVertex()})
      if (v) ++uses[v];
  TopTools_MapOfShape keep;
  std::vector<gml_VertexGI*> centres;
  for (int i = 1; i <= model->NumberOfVertices(); ++i) {
    auto it = uses.find(model->GetVertex(i));
    if (it == uses.end() || it->second < 2) keep.Add(model->GetVertex(i)->Shape());
    else centres.push_back(model->GetVertex(i));
  }
  return cax_RunGuarded([&] { return UnifyLocally(model, false, centres, {}, keep); });
}

bool gml_Repair::RemoveCells(gml_GeometricModel* model, std::vector<gml_CellGI*> const& cells) {
  if (!gml_CheckModel(model) || !CheckList(model, cells)) return false;
  std::vector<TopoDS_Shape> shapes = ShapesOf(cells);
  return cax_RunGuarded([&] {
    Handle(BRepTools_ReShape) reshape = new BRepTools_ReShape();
    for (TopoDS_Shape const& cell : shapes) {
      BRep_Builder b;
      TopoDS_Compound sheets;
      b.MakeCompound(sheets);
      for (TopExp_Explorer e(cell, TopAbs_SHELL); e.More(); e.Next()) b.Add(sheets, e.Current());
      reshape->Replace(cell, sheets);
    }
    return gml_InstallResult(model, reshape->Apply(model->Body()), reshape->History());
  });
}

bool gml_Repair::AddFaces(gml_GeometricModel* model, std::vector<gml_EdgeGI*> const& edges,
                          gml_AddFacesOptions const& options) {
  if (!gml_CheckModel(model) || !CheckList(model, edges)) return false;
  std::vector<TopoDS_Shape> shapes = ShapesOf(edges);
  return cax_RunGuarded([&] {
    // Sorted edges may close several loops: one face for each.
    std::vector<TopoDS_Wire> wires;
    if (options.sortEdges) {
      Handle(TopTools_HSequenceOfShape) in = new TopTools_HSequenceOfShape();
      for (TopoDS_Shape const& e : shapes) in->Append(e);
      Handle(TopTools_HSequenceOfShape) chains;
      ShapeAnalysis_FreeBounds::ConnectEdgesToWires(in, 10 * model->Tolerance(), false, chains);
      if (!chains.IsNull())
        for (int i = 1; i <= chains->Length(); ++i) wires.push_back(TopoDS::Wire(chains->Value(i)));
    } else {
      BRepBuilderAPI_MakeWire make;
      for (TopoDS_Shape const& e : shapes) make.Add(TopoDS::Edge(e));
      if (make.IsDone()) wires.push_back(make.Wire());
    }
    if (wires.empty() ||
        std::any_of(wires.begin(), wires.end(), [](TopoDS_Wire const& w) { return w.IsNull() || !BRep_Tool::IsClosed(w); })) {
      cax_SetError(cax_BadInputError, "The edges do not form one closed chain");
      return false;
    }
    std::vector<TopoDS_Shape> faces;
    for (TopoDS_Wire const& wire : wires) {
      TopoDS_Face face;
      if (options.planar || !options.mba) {
        BRepBuilderAPI_MakeFace plane(wire, true);
        if (plane.IsDone()) face = plane.Face();
      }
      if (face.IsNull() && options.planar) {
        cax_SetError(cax_BadInputError, "The edges do not lie in one plane");
        return false;
      }
      if (face.IsNull()) {
        double error = 0.0;
        face = SpanningFace(wire, false, options.iterations, error);
        if (face.IsNull()) return false;
      }
      faces.push_back(face);
    }
    return Sew(model, faces, -1.0);
  });
}

bool gml_Repair::AddCells(gml_GeometricModel* model, std::vector<gml_FaceGI*> const& faces, bool flipped) {
  if (!gml_CheckModel(model)) return false;
  std::vector<TopoDS_Shape> sheets;
  for (int i = 1; i <= model->NumberOfShells(); ++i) {
    gml_ShellGI* s = model->GetShell(i);
    if (s->Cell()) continue;
    bool chosen = faces.empty();
    for (gml_FaceGI* f : faces) chosen = chosen || f->Shell() == s;
    if (chosen) sheets.push_back(s->Shape());
  }
  if (sheets.empty()) {
    cax_SetError(cax_BadInputError, "No sheet to close");
    return false;
  }
  std::vector<TopoDS_Shape> kept;
  for (int i = 1; i <= model->NumberOfCells(); ++i) kept.push_back(model->GetCell(i)->Shape());
  for (int i = 1; i <= model->NumberOfShells(); ++i) {
    TopoDS_Shape s = model->GetShell(i)->Shape();
    if (!model->GetShell(i)->Cell() &&
        std::none_of(sheets.begin(), sheets.end(), [&](TopoDS_Shape const& c) { return c.IsSame(s); }))
      kept.push_back(s);
  }
  for (gml_EdgeGI* e : model->GetWireEdges()) kept.push_back(e->Shape());
  return cax_RunGuarded([&] {
    // The new cells reuse the sheets' faces, so every face, edge and vertex
    // keeps its identity; only the cells are new.
    BRep_Builder b;
    TopoDS_Compound body;
    b.MakeCompound(body);
    for (TopoDS_Shape const& s : kept) b.Add(body, s);
    for (TopoDS_Shape const& sheet : sheets) {
      if (!BRep_Tool::IsClosed(sheet)) {
        cax_SetError(cax_KernelError, "Solid from shell failed");
        return false;
      }
      BRepBuilderAPI_MakeSolid make(TopoDS::Shell(sheet));
      if (!make.IsDone()) return false;
      TopoDS_Solid solid = make.Solid();
      BRepLib::OrientClosedSolid(solid);
      if (flipped) solid.Reverse();
      b.Add(body, solid);
    }
    return gml_InstallResult(model, body, nullptr);
  });
}

bool gml_Repair::RemoveSmallEdges(gml_GeometricModel* model, std::vector<gml_EdgeGI*> const& edges, double threshold) {
  if (!gml_CheckModel(model)) return false;
  if (threshold <= 0.0) {
    double longest = 0.0;
    for (gml_EdgeGI* e : edges) longest = std::max(longest, e->Length());
    threshold = longest > 0.0 ? longest * 1.01 : 10 * model->Tolerance();
  }
  // A picked edge is small only beside the edges of its faces: shorter
  // than a tenth of the longest of them (merging a long edge would leave a
  // vertex that spans it).
  for (gml_EdgeGI* e : edges) {
    double longest = 0.0;
    for (gml_FaceGI* f : e->Faces())
      for (TopExp_Explorer x(f->Shape(), TopAbs_EDGE); x.More(); x.Next())
        if (!x.Current().IsSame(e->Shape())) {
          GProp_GProps length;
          BRepGProp::LinearProperties(x.Current(), length);
          longest = std::max(longest, length.Mass());
        }
    if (e->Length() > 0.1 * longest) {
      cax_SetError(cax_BadInputError, "The edge is not small beside the edges of its faces");
      return false;
    }
  }
  return cax_RunGuarded([&] {
    ShapeFix_Wireframe fix(model->Body());
    fix.SetContext(new ShapeBuild_ReShape());
    fix.SetPrecision(threshold);
    fix.ModeDropSmallEdges() = true;
    bool merged;
    if (edges.empty()) {
      merged = fix.FixSmallEdges();
    } else {
      // The small edges of the body, of which only the given ones are merged.
      TopTools_MapOfShape small, multiple, given;
      TopTools_DataMapOfShapeListOfShape edgeFaces, faceSmall;
      fix.CheckSmallEdges(small, edgeFaces, faceSmall, multiple);
      for (gml_EdgeGI* e : edges)
        if (small.Contains(e->Shape())) given.Add(e->Shape());
      merged = given.Extent() == int(edges.size()) &&
               fix.MergeSmallEdges(given, edgeFaces, faceSmall, multiple, true) && !fix.Shape().IsNull();
    }
    if (!merged) {
      cax_SetError(cax_KernelError, "No small edges were removed");
      return false;
    }
    return gml_InstallResult(model, fix.Shape(), fix.Context()->History());
  });
}

namespace {

// The width of a face taken for a strip (its area over its longest edge), or
// 0 when the face is less than ten times as long as it is wide.
double StripWidth(TopoDS_Face const& face) {
  GProp_GProps props;
  BRepGProp::SurfaceProperties(face, props);
  double longest = 0.0;
  for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
    GProp_GProps length;
    BRepGProp::LinearProperties(e.Current(), length);
    longest = std::max(longest, length.Mass());
  }
  double width = longest > 0.0 ? props.Mass() / longest : 0.0;
  return width * 10.0 <= longest ? width : 0.0;
}

}  // namespace

bool gml_Repair::RemoveSmallFaces(gml_GeometricModel* model, std::vector<gml_FaceGI*> const& faces,
                                  double threshold) {
  if (!gml_CheckModel(model)) return false;
  double spotTolerance = threshold > 0.0 ? threshold : 10 * model->Tolerance();
  return cax_RunGuarded([&] {
    ShapeFix_FixSmallFace fix;
    fix.Init(model->Body());
    fix.SetPrecision(spotTolerance);
    TopoDS_Shape result;
    if (faces.empty()) {
      fix.Perform();
      result = fix.FixShape();
    } else {
      // Each given face goes as a spot (its vertices merged into one) or as
      // a strip (its two long edges merged into one shared by its
      // neighbours); a face that is neither fails the whole removal.
      ShapeAnalysis_CheckSmallFace check;
      for (gml_FaceGI* f : faces) {
        TopoDS_Face face = TopoDS::Face(f->Shape());
        gp_Pnt spot;
        double spotSize = 0.0;
        TopoDS_Edge e1, e2;
        double width = threshold > 0.0 ? threshold : 2.0 * StripWidth(face);
        bool done = false;
        if (check.IsSpotFace(face, spot, spotSize, spotTolerance) > 0)
          done = fix.ReplaceVerticesInCaseOfSpot(face, spotSize) && fix.RemoveFacesInCaseOfSpot(face);
        else if (width > 0.0 && check.CheckStripFace(face, e1, e2, width))
          done = fix.ReplaceInCaseOfStrip(face, e1, e2, width) && fix.RemoveFacesInCaseOfStrip(face);
        if (!done) {
          cax_SetError(cax_KernelError, "The face is not small");
          return false;
        }
      }
      // The neighbours' wires are mended over the faces left.
      fix.Init(fix.Context()->Apply(model->Body()));
      result = fix.FixShape();
      if (result.IsNull() || !BRepCheck_Analyzer(result).IsValid()) {
        cax_SetError(cax_KernelError, "Invalid entities result from the operation");
        return false;
      }
    }
    if (result.IsNull()) return false;
    return gml_InstallResult(model, result, fix.Context()->History());
  });
}

bool gml_Repair::RemoveSliverFaces(gml_GeometricModel* model, std::vector<gml_FaceGI*> const& faces, double width) {
  if (faces.empty()) return RemoveSmallFaces(model, {}, width);
  if (!gml_CheckModel(model)) return false;
  // The sliver is the piece of least area; it goes as a strip.
  gml_FaceGI* sliver = nullptr;
  double least = 0.0;
  bool measured = cax_RunGuarded([&] {
    for (gml_FaceGI* f : faces) {
      if (!f) return false;
      GProp_GProps props;
      BRepGProp::SurfaceProperties(f->Shape(), props);
      if (!sliver || props.Mass() < least) {
        sliver = f;
        least = props.Mass();
      }
    }
    return true;
  });
  if (!measured || !sliver) {
    cax_SetError(cax_BadInputError, "The sliver's faces are needed");
    return false;
  }
  // A wedge cut from a corner is twice as wide at its open end as on
  // average: its long edges are taken as one within three mean widths.
  if (width <= 0.0) {
    double mean = 0.0;
    cax_RunGuarded([&] {
      mean = StripWidth(TopoDS::Face(sliver->Shape()));
      return true;
    });
    width = 3.0 * mean;
    if (width <= 0.0) {
      cax_SetError(cax_KernelError, "The face is not small");
      return false;
    }
  }
  return RemoveSmallFaces(model, {sliver}, width);
}

bool gml_Repair::RepairFaceNormals(gml_GeometricModel* model, int space) {
  if (!gml_CheckModel(model)) return false;
  if (space != 2001 && space != 2002) return cax_RunGuarded([&] { return FixNormals(model, true); });
  // A planar or axisymmetric part faces +Z: each face whose normal points
  // along -Z is turned (a turned copy, which the reshaper takes for a new
  // face).
  return cax_RunGuarded([&] {
    Handle(BRepTools_ReShape) reshape = new BRepTools_ReShape();
    bool changed = false;
    for (int i = 1; i <= model->NumberOfFaces(); ++i) {
      gml_FaceGI* f = model->GetFace(i);
      gsl_Point p = f->InteriorPoint();
      if (f->NormalAtPoint(p).z() < 0.0) {
        reshape->Replace(f->Shape(), BRepBuilderAPI_Copy(f->Shape()).Shape().Reversed());
        changed = true;
      }
    }
    if (!changed) {
      cax_SetError(cax_KernelError, "No face normals were flipped");
      return false;
    }
    return gml_InstallResult(model, reshape->Apply(model->Body()), reshape->History());
  });
}

bool gml_Repair::FixShellBodyNormals(gml_GeometricModel* model) {
  if (!gml_CheckModel(model)) return false;
  return cax_RunGuarded([&] { return FixNormals(model, false); });
}

bool gml_Repair::RepairInvalidEdges(gml_GeometricModel* model, std::vector<gml_EdgeGI*> const& edges) {
  if (!gml_CheckModel(model)) return false;
  std::vector<gml_EdgeGI*> list = edges;
  // None given: every edge the checker finds fault with, on its own or on
  // one of its faces; with none, there is nothing to repair.
  if (list.empty() && !cax_RunGuarded([&] {
        BRepCheck_Analyzer check(model->Body());
        for (int i = 1; i <= model->NumberOfEdges(); ++i) {
          Handle(BRepCheck_Result) r = check.Result(model->GetEdge(i)->Shape());
          if (r.IsNull()) continue;
          bool bad = r->Status().First() != BRepCheck_NoError;
          for (r->InitContextIterator(); !bad && r->MoreShapeInContext(); r->NextShapeInContext())
            bad = r->StatusOnShape().First() != BRepCheck_NoError;
          if (bad) list.push_back(model->GetEdge(i));
        }
        return true;
      }))
    return false;
  if (list.empty()) return true;
  for (gml_EdgeGI* e : list)
    if (!e || e->Model() != model) {
      cax_SetError(cax_BadInputError, "An entity is not of this model");
      return false;
    }
  return cax_RunGuarded([&] {
    // These fixes change curves and tolerances in place, so they work on a
    // copy of the body: other models may share its shapes. The copy's
    // history keeps every identity.
    BRepBuilderAPI_Copy copier(model->Body());
    TopTools_ListOfShape args;
    args.Append(model->Body());
    Handle(BRepTools_History) history = new BRepTools_History(args, copier);
    auto image = [&](TopoDS_Shape const& s) { return copier.ModifiedShape(s).Oriented(s.Orientation()); };
    std::vector<std::pair<TopoDS_Edge, std::vector<TopoDS_Face>>> work;
    for (gml_EdgeGI* e : list) {
      std::vector<TopoDS_Face> faces;
      for (gml_FaceGI* f : e->Faces()) faces.push_back(TopoDS::Face(image(f->Shape())));
      work.emplace_back(TopoDS::Edge(image(e->Shape())), faces);
    }
    Handle(ShapeFix_Edge) fix = new ShapeFix_Edge();
    for (auto& [edge, faces] : work) {
      if (!BRep_Tool::Degenerated(edge) && !BRep_Tool::IsGeometric(edge)) fix->FixAddCurve3d(edge);
      for (TopoDS_Face const& f : faces) {
        fix->FixAddPCurve(edge, f, BRep_Tool::IsClosed(edge, f));
        fix->FixVertexTolerance(edge, f);
      }
      fix->FixSameParameter(edge);
    }
    model->SetBodyAndBBox(copier.Shape(), history);
    return true;
  });
}

bool gml_Repair::ReplaceGeomFaces(gml_GeometricModel* model, std::vector<gml_FaceGI*> const& faces, bool stitch,
                                  int maxFairingIteration) {
  if (!gml_CheckModel(model) || !CheckList(model, faces)) return false;
  std::vector<TopoDS_Shape> shapes = ShapesOf(faces);
  return cax_RunGuarded([&] {
    // The boundary of the set: the edges of an odd number of its faces,
    // in the order they are first met.
    std::vector<TopoDS_Shape> order;
    TopTools_DataMapOfShapeInteger uses;
    for (TopoDS_Shape const& f : shapes) {
      TopTools_IndexedMapOfShape edges;
      TopExp::MapShapes(f, TopAbs_EDGE, edges);
      for (int i = 1; i <= edges.Extent(); ++i) {
        if (BRep_Tool::Degenerated(TopoDS::Edge(edges(i)))) continue;
        if (!uses.IsBound(edges(i))) {
          uses.Bind(edges(i), 0);
          order.push_back(edges(i));
        }
        uses.ChangeFind(edges(i)) += 1;
      }
    }
    Handle(TopTools_HSequenceOfShape) boundary = new TopTools_HSequenceOfShape();
    for (TopoDS_Shape const& e : order)
      if (uses.Find(e) % 2 == 1) boundary->Append(e);
    Handle(TopTools_HSequenceOfShape) wires;
    ShapeAnalysis_FreeBounds::ConnectEdgesToWires(boundary, 10 * model->Tolerance(), false, wires);
    if (boundary->IsEmpty() || wires.IsNull() || wires->Length() != 1 ||
        !BRep_Tool::IsClosed(TopoDS::Wire(wires->Value(1)))) {
      cax_SetError(cax_BadInputError, "The faces' boundary is not one closed loop");
      return false;
    }
    double error = 0.0;
    TopoDS_Face face = SpanningFace(TopoDS::Wire(wires->Value(1)), true, maxFairingIteration, error);
    if (face.IsNull()) {
      cax_SetError(cax_KernelError, "No surface spans the faces' boundary");
      return false;
    }
    Handle(BRepTools_ReShape) reshape = new BRepTools_ReShape();
    for (TopoDS_Shape const& f : shapes) reshape->Remove(f);
    TopoDS_Shape rest = reshape->Apply(model->Body());
    // The new face is always sewn along the boundary (the body would be
    // open otherwise); with `stitch` the sewing closes the body's other
    // gaps too, up to ten times as wide.
    double tolerance = std::max({1e-6, 10 * model->Tolerance(), 2 * error});
    return SewInto(model, rest, reshape->History(), {face}, stitch ? 10 * tolerance : tolerance);
  });
}

namespace {
// Heals the body, then brings every tolerance down to the kernel's
// precision and lets the same-parameter check raise only those the
// geometry needs, until no entity is tolerant any more (a few rounds at
// most). Tolerances change in place, so the work runs on a copy.
// Heals the body, then brings every tolerance down to the kernel's
// precision and lets the same-parameter check raise only those the
// geometry needs, until no entity is tolerant any more (a few rounds at
// most). A tolerant body whose largest tolerance does not come down is
// refused rather than handed back as precise. Tolerances change in place,
// so the work runs on a copy.
bool MakePrecise(gml_GeometricModel* model, double tolerance) {
  double const before = cax_MaxTolerance(model->Body());
  BRepBuilderAPI_Copy copier(model->Body());
  TopTools_ListOfShape args;
  args.Append(model->Body());
  Handle(BRepTools_History) history = new BRepTools_History(args, copier);
  Handle(ShapeFix_Shape) fix = new ShapeFix_Shape(copier.Shape());
  if (tolerance > 0.0) fix->SetPrecision(tolerance);
  fix->Perform();
  history->Merge(fix->Context()->History());
  TopoDS_Shape shape = fix->Shape();
  double const precise = Precision::Confusion();
  // Tolerant: more than a hundred times the precision.
  for (int round = 0; round < 3 && cax_MaxTolerance(shape) > 100 * precise; ++round) {
    ShapeFix_ShapeTolerance().LimitTolerance(shape, precise, precise);
    BRepLib::SameParameter(shape, precise, true);
    BRepLib::UpdateTolerances(shape, false);
  }
  if (!BRepCheck_Analyzer(shape).IsValid()) {
    cax_SetError(cax_KernelError, "The precise geometry is not valid");
    return false;
  }
  if (before > 100 * precise && cax_MaxTolerance(shape) >= before) {
    cax_SetError(cax_KernelError, "The geometry cannot be made more precise");
    return false;
  }
  return gml_InstallResult(model, shape, history);
}
// The line or circle a spline edge lies on within the tolerance, running
// the edge's way, with the edge's range on it; null when it lies on
// neither (sixteen spans of the edge checked).
Handle(Geom_Curve) AnalyticalCurve(TopoDS_Edge const& edge, double tolerance, double& t0, double& t1) {
  double a, b;
  TopLoc_Location loc;
  Handle(Geom_Curve) c = BRep_Tool::Curve(edge, loc, a, b);
  if (c.IsNull() || !loc.IsIdentity() ||
      !(c->IsKind(STANDARD_TYPE(Geom_BSplineCurve)) || c->IsKind(STANDARD_TYPE(Geom_BezierCurve))))
    return nullptr;
  int const n = 16;
  std::vector<gp_Pnt> points;
  for (int i = 0; i <= n; ++i) points.push_back(c->Value(a + (b - a) * i / n));
  auto fits = [&](Handle(Geom_Curve) const& g) {
    for (gp_Pnt const& p : points) {
      GeomAPI_ProjectPointOnCurve onto(p, g);
      if (onto.NbPoints() == 0 || onto.LowerDistance() > tolerance) return false;
    }
    return true;
  };
  bool closed = points.front().Distance(points.back()) <= tolerance;
  if (!closed) {
    gp_Lin line(points.front(), gp_Dir(gp_Vec(points.front(), points.back())));
    Handle(Geom_Line) g = new Geom_Line(line);
    if (fits(g)) {
      t0 = ElCLib::Parameter(line, points.front());
      t1 = ElCLib::Parameter(line, points.back());
      return g;
    }
  }
  GC_MakeCircle make(points[0], points[n / 3], points[2 * n / 3]);
  if (!make.IsDone()) return nullptr;
  Handle(Geom_Circle) g = make.Value();
  if (!fits(g)) return nullptr;
  t0 = ElCLib::Parameter(g->Circ(), points.front());
  if (ElCLib::InPeriod(ElCLib::Parameter(g->Circ(), points[1]), t0, t0 + 2 * M_PI) > t0 + M_PI) {
    g->Reverse();
    t0 = ElCLib::Parameter(g->Circ(), points.front());
  }
  t1 = closed ? t0 + 2 * M_PI : ElCLib::InPeriod(ElCLib::Parameter(g->Circ(), points.back()), t0, t0 + 2 * M_PI);
  return g;
}

// Gives each spline edge the line or circle it lies on; its curves on its
// faces are made again.
void MakeAnalyticalEdges(TopoDS_Shape const& shape, double tolerance, Handle(ShapeFix_Edge) const& fixEdge) {
  BRep_Builder b;
  TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
  TopExp::MapShapesAndUniqueAncestors(shape, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
  for (int i = 1; i <= edgeFaces.Extent(); ++i) {
    TopoDS_Edge edge = TopoDS::Edge(edgeFaces.FindKey(i).Oriented(TopAbs_FORWARD));
    if (BRep_Tool::Degenerated(edge)) continue;
    double t0, t1;
    Handle(Geom_Curve) curve = AnalyticalCurve(edge, tolerance, t0, t1);
    if (curve.IsNull()) continue;
    std::vector<std::pair<TopoDS_Face, bool>> faces;
    for (TopoDS_Shape const& f : edgeFaces(i))
      faces.emplace_back(TopoDS::Face(f.Oriented(TopAbs_FORWARD)), BRep_Tool::IsClosed(edge, TopoDS::Face(f)));
    double t = BRep_Tool::Tolerance(edge);
    for (auto const& [face, seam] : faces) {
      if (seam) b.UpdateEdge(edge, Handle(Geom2d_Curve)(), Handle(Geom2d_Curve)(), face, t);
      else b.UpdateEdge(edge, Handle(Geom2d_Curve)(), face, t);
    }
    b.UpdateEdge(edge, curve, TopLoc_Location(), t);
    b.Range(edge, t0, t1);
    for (auto const& [face, seam] : faces) fixEdge->FixAddPCurve(edge, face, seam, tolerance);
  }
}

// Gives each B-spline or Bezier face the analytical surface (plane,
// cylinder, cone, sphere, torus) it lies on within the tolerance, keeping
// the side its normal points to; its edges get curves on the new surface.
// Surfaces change in place, so the work runs on a copy.
bool MakeAnalytical(gml_GeometricModel* model) {
  BRepBuilderAPI_Copy copier(model->Body());
  TopTools_ListOfShape args;
  args.Append(model->Body());
  Handle(BRepTools_History) history = new BRepTools_History(args, copier);
  TopoDS_Shape shape = copier.Shape();
  double const tolerance = std::max(1e-6, 10 * model->Tolerance());
  BRep_Builder b;
  Handle(ShapeFix_Edge) fixEdge = new ShapeFix_Edge();
  MakeAnalyticalEdges(shape, tolerance, fixEdge);
  int converted = 0;
  TopTools_IndexedMapOfShape faces;
  TopExp::MapShapes(shape, TopAbs_FACE, faces);
  for (int i = 1; i <= faces.Extent(); ++i) {
    TopoDS_Face face = TopoDS::Face(faces(i).Oriented(TopAbs_FORWARD));
    TopLoc_Location loc;
    Handle(Geom_Surface) surface = BRep_Tool::Surface(face, loc);
    if (surface.IsNull() || !(surface->IsKind(STANDARD_TYPE(Geom_BSplineSurface)) ||
                              surface->IsKind(STANDARD_TYPE(Geom_BezierSurface))))
      continue;
    Handle(Geom_Surface) analytical = ShapeCustom_Surface(surface).ConvertToAnalytical(tolerance, false);
    if (analytical.IsNull()) continue;
    // The normal keeps its side.
    double u0, u1, v0, v1;
    BRepTools::UVBounds(face, u0, u1, v0, v1);
    GeomLProp_SLProps old(surface, 0.5 * (u0 + u1), 0.5 * (v0 + v1), 1, 1e-9);
    GeomAPI_ProjectPointOnSurf onto(old.Value(), analytical);
    if (!old.IsNormalDefined() || onto.NbPoints() == 0) continue;
    double ua, va;
    onto.LowerDistanceParameters(ua, va);
    GeomLProp_SLProps now(analytical, ua, va, 1, 1e-9);
    if (!now.IsNormalDefined()) continue;
    if (now.Normal().Dot(old.Normal()) < 0) analytical = analytical->UReversed();
    std::vector<std::pair<TopoDS_Edge, bool>> edges;
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
      TopoDS_Edge edge = TopoDS::Edge(e.Current());
      if (std::none_of(edges.begin(), edges.end(), [&](auto const& x) { return x.first.IsSame(edge); }))
        edges.emplace_back(edge, BRep_Tool::IsClosed(edge, face));
    }
    for (auto const& [edge, seam] : edges) {
      double t = BRep_Tool::Tolerance(edge);
      if (seam) b.UpdateEdge(edge, Handle(Geom2d_Curve)(), Handle(Geom2d_Curve)(), face, t);
      else b.UpdateEdge(edge, Handle(Geom2d_Curve)(), face, t);
    }
    b.UpdateFace(face, analytical, loc, std::max(tolerance, BRep_Tool::Tolerance(face)));
    for (auto const& [edge, seam] : edges)
      if (!BRep_Tool::Degenerated(edge)) fixEdge->FixAddPCurve(edge, face, seam, tolerance);
    ++converted;
  }
  if (converted == 0) {
    cax_SetError(cax_KernelError, "No spline face lies on an analytical surface");
    return false;
  }
  BRepLib::SameParameter(shape, tolerance, true);
  BRepLib::UpdateTolerances(shape, false);
  // The new curves on periodic surfaces may sit a period away from the
  // seam: the wires are mended.
  Handle(ShapeFix_Shape) fix = new ShapeFix_Shape(shape);
  fix->SetPrecision(tolerance);
  fix->Perform();
  history->Merge(fix->Context()->History());
  shape = fix->Shape();
  if (!BRepCheck_Analyzer(shape).IsValid()) {
    cax_SetError(cax_KernelError, "The analytical geometry is not valid");
    return false;
  }
  return gml_InstallResult(model, shape, history);
}
}  // namespace

bool gml_Repair::Repair(gml_GeometricModel* model, int type, double tolerance, bool allFree) {
  if (!gml_CheckModel(model)) return false;
  switch (type) {
    case gml_RepairStitch:
    case gml_RepairStitchAll:
      return cax_RunGuarded([&] { return Sew(model, {}, tolerance, allFree); });
    case gml_RepairPrecise:
      return cax_RunGuarded([&] { return MakePrecise(model, tolerance); });
    case gml_RepairAnalytical:
      return cax_RunGuarded([&] { return MakeAnalytical(model); });
    default:
      cax_SetError(cax_BadInputError, "Unknown repair type");
      return false;
  }
}
