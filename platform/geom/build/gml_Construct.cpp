#include "gml_Construct.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include <memory>

#include <BOPTools_AlgoTools.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <BndLib_Add3dCurve.hxx>
#include <NCollection_Map.hxx>
#include <TopTools_ShapeMapHasher.hxx>
#include <Bnd_Box.hxx>
#include <Precision.hxx>
#include <TopTools_MapOfShape.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepLib.hxx>
#include <BRepTools_ReShape.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GCE2d_MakeSegment.hxx>
#include <IntTools_Context.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <gp_Pln.hxx>

#include "cax_Body.h"
#include "gsl_Util.h"

namespace {
TopoDS_Compound MakeCompound(std::vector<TopoDS_Shape> const& shapes) {
  TopoDS_Compound c;
  BRep_Builder b;
  b.MakeCompound(c);
  for (TopoDS_Shape const& s : shapes) b.Add(c, s);
  return c;
}

double ModelSize(gml_GeometricModel const* model) {
  double d = model->BBox().IsEmpty() ? 1.0 : model->BBox().Diagonal().Length();
  return d > 0.0 ? d : 1.0;
}

}  // namespace

namespace {
// The kernel's splitter on one argument; false, the error set, when it fails.
bool RunSplitter(BRepAlgoAPI_Splitter& splitter, TopoDS_Shape const& argument, TopoDS_Shape const& tools) {
  TopTools_ListOfShape args, toolList;
  args.Append(argument);
  toolList.Append(tools);
  splitter.SetArguments(args);
  splitter.SetTools(toolList);
  splitter.Build();
  if (!splitter.IsDone() || splitter.HasErrors()) {
    cax_SetError(cax_KernelError, "The split failed");
    return false;
  }
  return true;
}
}  // namespace

namespace {
// Where a split's result goes: into the model, which it changes, or into a
// new model made from the source, which it leaves as it is.
class SplitResult {
public:
  explicit SplitResult(gml_GeometricModel* model) : model_(model), source_(model) {}
  explicit SplitResult(gml_GeometricModel const& source) : source_(&source) {}
  gml_GeometricModel const* Source() const { return source_; }
  // `known`: boxes of new cells the operation knows (a new model takes them).
  bool Install(TopoDS_Shape const& body, Handle(BRepTools_History) const& history,
               gml_CellBoxes const& known = gml_CellBoxes()) {
    if (model_) return gml_InstallResult(model_, body, history);
    if (body.IsNull()) {
      cax_SetError(cax_KernelError, "The operation gave no body");
      return false;
    }
    made_ = source_->Derive(body, history, known);
    return true;
  }
  std::unique_ptr<gml_GeometricModel> Take() { return std::move(made_); }

private:
  gml_GeometricModel* model_ = nullptr;
  gml_GeometricModel const* source_;
  std::unique_ptr<gml_GeometricModel> made_;
};

bool SplitBody(SplitResult& result, TopoDS_Shape const& tools) {
  return cax_RunGuarded([&] {
    BRepAlgoAPI_Splitter splitter;
    return RunSplitter(splitter, result.Source()->Body(), tools) &&
           result.Install(splitter.Shape(), splitter.History());
  });
}
}  // namespace

bool gml_SplitBody(gml_GeometricModel* model, TopoDS_Shape const& tools) {
  SplitResult result(model);
  return SplitBody(result, tools);
}

namespace {
int SplitBodyAdding(SplitResult& result, TopoDS_Shape const& tools, TopAbs_ShapeEnum kind) {
  int added = -1;
  cax_RunGuarded([&] {
    BRepAlgoAPI_Splitter splitter;
    if (!RunSplitter(splitter, result.Source()->Body(), tools)) return false;
    TopTools_IndexedMapOfShape before, after;
    TopExp::MapShapes(result.Source()->Body(), kind, before);
    TopExp::MapShapes(splitter.Shape(), kind, after);
    if (after.Extent() <= before.Extent()) {
      added = 0;
      return true;
    }
    if (!result.Install(splitter.Shape(), splitter.History())) return false;
    added = 1;
    return true;
  });
  return added;
}
}  // namespace

int gml_SplitBodyAdding(gml_GeometricModel* model, TopoDS_Shape const& tools, TopAbs_ShapeEnum kind) {
  SplitResult result(model);
  return SplitBodyAdding(result, tools, kind);
}

std::unique_ptr<gml_GeometricModel> gml_SplitBodyAddingOf(gml_GeometricModel const& model, TopoDS_Shape const& tools,
                                                          TopAbs_ShapeEnum kind, int& added) {
  SplitResult result(model);
  added = SplitBodyAdding(result, tools, kind);
  return added == 1 ? result.Take() : nullptr;
}

namespace {
// The faces near the picked ones (sharing a vertex with one) in index
// order, and the cells they bound; false when the body is not solids
// alone, or a solid holding none of them may meet the tools (two solids
// can touch without sharing topology): only the whole body can be split.
// With `alone` (the splitter takes the picked faces only) a face beside
// them changes only at the edges it shares with them, so only the edges at
// the picked faces' vertices are to be straight, not the beside faces' own.
bool NearFaces(gml_GeometricModel const& model, std::vector<gml_FaceGI const*> const& picked,
               TopoDS_Shape const& tools, bool alone, std::vector<int>& near, std::vector<char>& nearCell) {
  TopoDS_Shape const& body = model.Body();
  bool compound = body.ShapeType() == TopAbs_COMPOUND;
  if (!compound && body.ShapeType() != TopAbs_SOLID) return false;
  if (compound)
    for (TopoDS_Iterator it(body); it.More(); it.Next())
      if (it.Value().ShapeType() != TopAbs_SOLID) return false;
  std::vector<char> mark(std::size_t(model.NumberOfFaces()) + 1, 0);
  nearCell.assign(std::size_t(model.NumberOfCells()) + 1, 0);
  auto take = [&](gml_FaceGI const* f) {
    if (!f || mark[std::size_t(f->GetGCIndex())]) return;
    mark[std::size_t(f->GetGCIndex())] = 1;
    for (gml_CellGI const* c : {f->PtrFrontCell(), f->PtrBackCell()})
      if (c) nearCell[std::size_t(c->GetGCIndex())] = 1;
  };
  std::vector<gml_EdgeGI const*> touching;
  for (gml_FaceGI const* f : picked) {
    if (!f || f->Model() != &model) return false;
    take(f);
    for (gml_CoedgeGI const* c : f->Coedges()) touching.push_back(c->Edge());
    for (gml_VertexGI const* v : f->Vertices())
      for (gml_EdgeGI const* e : v->Edges()) {
        touching.push_back(e);
        for (gml_CoedgeGI const* c : e->Coedges()) take(c->Face());
      }
  }
  for (int i = 1; i <= model.NumberOfFaces(); ++i)
    if (mark[std::size_t(i)]) near.push_back(i);
  // Only planar faces bounded by straight edges on a body with no tolerant
  // entity: there the split of the faces near the cut is known to be the
  // whole body's (curved faces and tolerant edges of real parts were not).
  if (model.Tolerance() > gsl_Util::DistanceResolution()) return false;
  for (int i : near) {
    gml_FaceGI const* f = model.GetFace(i);
    if (!f->IsPlanar()) return false;
    if (alone) continue;
    for (gml_CoedgeGI const* c : f->Coedges())
      if (c->Edge()->CurveKind() != gml_LineCurve) return false;
  }
  if (alone)
    for (gml_EdgeGI const* e : touching)
      if (e->CurveKind() != gml_LineCurve) return false;
  if (!compound) return true;
  Bnd_Box reach;
  BRepBndLib::Add(tools, reach, false);
  reach.Enlarge(Precision::Confusion());
  for (int c = 1; c <= model.NumberOfCells(); ++c)
    if (!nearCell[std::size_t(c)] && !model.CellKernelBox(c).IsOut(reach)) return false;
  return true;
}

// The pieces as one shape: the single piece, or a compound of them in order.
TopoDS_Shape Pieces(TopTools_ListOfShape const& images) {
  if (images.Extent() == 1) return images.First();
  TopoDS_Compound pieces;
  BRep_Builder b;
  b.MakeCompound(pieces);
  for (TopTools_ListOfShape::Iterator it(images); it.More(); it.Next()) b.Add(pieces, it.Value());
  return pieces;
}

// Whether the edge has two vertices and is a seam of no face: the pieces of
// such an edge are laid along it in the faces beside as the whole-body
// split lays them.
bool OpenAndNoSeam(gml_GeometricModel const& model, TopoDS_Shape const& edge) {
  auto const* e = gml_Cast<gml_EdgeGI>(model.ComponentOf(edge));
  if (!e || !e->StartVertex() || e->StartVertex() == e->EndVertex()) return false;
  std::vector<gml_FaceGI const*> faces;
  for (gml_CoedgeGI const* c : e->Coedges()) {
    if (std::find(faces.begin(), faces.end(), c->Face()) != faces.end()) return false;
    faces.push_back(c->Face());
  }
  return true;
}

// Puts faces reshaped in their places in the body: each face given goes
// through the reshape, and the shells, solids and compound holding it are
// rebuilt round the new faces as the reshape of the whole body rebuilds
// them (a shell's closedness read from the faces that changed); the cells
// holding none of them, and their faces, are not walked. Faces beside the
// cut whose edges were split (`split`: each edge with its pieces along its
// own sense) take the pieces in their wires without the reshape's walk.
class PlacedFaces {
public:
  PlacedFaces(gml_GeometricModel const& model, BRepTools_ReShape& reshape, TopAbs_ShapeEnum until,
              std::vector<int> const& faces, std::vector<int> const& picked,
              std::vector<std::pair<TopoDS_Shape, TopoDS_Shape>> const& split)
      : model_(model), reshape_(reshape), until_(until) {
    for (int i : faces) {
      gml_FaceGI const* f = model.GetFace(i);
      faces_.push_back(f->Shape().TShape().get());
      if (!std::binary_search(picked.begin(), picked.end(), i)) beside_.insert(f->Shape().TShape().get());
      for (gml_CellGI const* c : {f->PtrFrontCell(), f->PtrBackCell()})
        if (c) cells_.insert(model.ShapeOf(gml_CellKind, c->GetGCIndex()).TShape().get());
    }
    std::sort(faces_.begin(), faces_.end());
    // Located edges are left to the reshape, which matches them anywhere.
    for (auto const& e : split)
      if (e.first.Location().IsIdentity()) pieces_[e.first.TShape().get()] = e.second;
      else beside_.clear();
  }

  // The body with the faces in place; null when it cannot be made.
  TopoDS_Shape Body() {
    TopoDS_Shape const& body = model_.Body();
    if (body.ShapeType() == TopAbs_SOLID) return Solid(body);
    if (body.ShapeType() != TopAbs_COMPOUND) return TopoDS_Shape();
    return Rebuilt(body, [&](TopoDS_Shape const& child) {
      return cells_.count(child.TShape().get()) ? Solid(child) : child;
    });
  }

private:
  // A container remade round its children as `child` gives them (a
  // compound given for one child of another type adds its members); the
  // container itself when none changed.
  template <class Child>
  TopoDS_Shape Rebuilt(TopoDS_Shape const& shape, Child const& child, std::vector<TopoDS_Shape>* was = nullptr,
                       std::vector<TopoDS_Shape>* now = nullptr) {
    BRep_Builder b;
    TopoDS_Shape result = shape.EmptyCopied();
    result.Orientation(TopAbs_FORWARD);
    bool modified = false;
    for (TopoDS_Iterator it(shape, false); it.More(); it.Next()) {
      TopoDS_Shape const& sh = it.Value();
      TopoDS_Shape made = child(sh);
      if (made.IsNull()) {
        modified = true;
        continue;
      }
      if (!(made == sh)) {
        modified = true;
        if (was) was->push_back(sh);
      }
      if (shape.ShapeType() == TopAbs_COMPOUND || made.ShapeType() == sh.ShapeType()) {
        b.Add(result, made);
        if (now && !(made == sh)) now->push_back(made);
        continue;
      }
      for (TopoDS_Iterator sub(made); sub.More(); sub.Next())
        if (sub.Value().ShapeType() == sh.ShapeType()) {
          b.Add(result, sub.Value());
          if (now) now->push_back(sub.Value());
        }
    }
    if (!modified) return shape;
    result.Orientation(shape.Orientation());
    return result;
  }

  TopoDS_Shape Solid(TopoDS_Shape const& solid) {
    return Rebuilt(solid, [&](TopoDS_Shape const& child) {
      if (child.ShapeType() == TopAbs_SHELL) return Shell(child);
      return Face(child);
    });
  }

  // A face the reshape would give: a face beside the cut met first here
  // takes its edges' pieces directly, its wires' closedness kept (pieces
  // along an edge join where it ended).
  TopoDS_Shape Face(TopoDS_Shape const& face) {
    if (!std::binary_search(faces_.begin(), faces_.end(), static_cast<void const*>(face.TShape().get()))) return face;
    if (!beside_.count(face.TShape().get()) || reshape_.IsRecorded(face)) return reshape_.Apply(face, until_);
    std::vector<TopoDS_Shape> swapped;
    TopoDS_Shape made = Beside(face, swapped);
    if (made.IsNull()) return reshape_.Apply(face, until_);
    if (!made.IsEqual(face)) {
      reshape_.Replace(face, made);
      if (!swapped.empty()) {
        left_.insert(face.TShape().get());
        swapped_[made.TShape().get()] = std::move(swapped);
      }
    }
    return made;
  }

  // Null where a location or an inner or outer edge asks for the reshape.
  // `swapped` receives each split edge and its pieces where the face and
  // the wires holding them lie forward or reversed (nothing otherwise).
  TopoDS_Shape Beside(TopoDS_Shape const& face, std::vector<TopoDS_Shape>& swapped) const {
    if (!face.Location().IsIdentity()) return TopoDS_Shape();
    auto plain = [](TopoDS_Shape const& s) {
      return s.Orientation() == TopAbs_FORWARD || s.Orientation() == TopAbs_REVERSED;
    };
    bool senses = plain(face);
    BRep_Builder b;
    TopoDS_Shape result = face.EmptyCopied();
    result.Orientation(TopAbs_FORWARD);
    bool modified = false;
    for (TopoDS_Iterator w(face, false); w.More(); w.Next()) {
      TopoDS_Shape const& wire = w.Value();
      if (wire.ShapeType() != TopAbs_WIRE || !wire.Location().IsIdentity()) return TopoDS_Shape();
      TopoDS_Shape made = wire.EmptyCopied();
      made.Orientation(TopAbs_FORWARD);
      bool split = false;
      for (TopoDS_Iterator e(wire, false); e.More(); e.Next()) {
        TopoDS_Shape const& edge = e.Value();
        auto it = pieces_.find(edge.TShape().get());
        if (it == pieces_.end()) {
          b.Add(made, edge);
          continue;
        }
        if (!edge.Location().IsIdentity() ||
            (edge.Orientation() != TopAbs_FORWARD && edge.Orientation() != TopAbs_REVERSED))
          return TopoDS_Shape();
        split = true;
        TopoDS_Shape along = it->second;
        if (edge.Orientation() == TopAbs_REVERSED) along.Reverse();
        swapped.push_back(edge);
        if (along.ShapeType() == TopAbs_EDGE) {
          b.Add(made, along);
          swapped.push_back(along);
        } else {
          for (TopoDS_Iterator p(along); p.More(); p.Next()) {
            b.Add(made, p.Value());
            swapped.push_back(p.Value());
          }
        }
      }
      if (!split) {
        b.Add(result, wire);
        continue;
      }
      senses = senses && plain(wire);
      modified = true;
      made.Closed(wire.Closed() || BRep_Tool::IsClosed(made));
      made.Orientation(wire.Orientation());
      b.Add(result, made);
    }
    if (!senses) swapped.clear();
    if (!modified) return face;
    if (BRep_Tool::NaturalRestriction(TopoDS::Face(face))) b.NaturalRestriction(TopoDS::Face(result), true);
    result.Orientation(face.Orientation());
    return result;
  }

  TopoDS_Shape Shell(TopoDS_Shape const& shell) {
    std::vector<TopoDS_Shape> was, now;
    TopoDS_Shape result = Rebuilt(
        shell, [&](TopoDS_Shape const& child) { return Face(child); }, &was, &now);
    if (result.IsSame(shell)) return result;
    // The kernel's rule (BRep_Tool::IsClosed): every bounding edge twice.
    // A closed shell stays closed when the faces that left and those that
    // came bound the same edges an even number of times together. A face
    // beside the cut and the one it became differ by its split edges and
    // their pieces alone, which are all that is counted of the two.
    bool closed = false;
    if (shell.Closed()) {
      NCollection_Map<TopoDS_Shape, TopTools_ShapeMapHasher> odd;
      auto count = [&](TopoDS_Shape const& e) {
        TopoDS_Edge const& edge = TopoDS::Edge(e);
        if (BRep_Tool::Degenerated(edge) || edge.Orientation() == TopAbs_INTERNAL ||
            edge.Orientation() == TopAbs_EXTERNAL)
          return;
        if (!odd.Add(edge)) odd.Remove(edge);
      };
      for (TopoDS_Shape const& f : was)
        if (!left_.count(f.TShape().get()))
          for (TopExp_Explorer e(f, TopAbs_EDGE); e.More(); e.Next()) count(e.Current());
      for (TopoDS_Shape const& f : now) {
        auto it = swapped_.find(f.TShape().get());
        if (it != swapped_.end())
          for (TopoDS_Shape const& e : it->second) count(e);
        else
          for (TopExp_Explorer e(f, TopAbs_EDGE); e.More(); e.Next()) count(e.Current());
      }
      closed = odd.IsEmpty() && std::size_t(shell.NbChildren()) > was.size();
    }
    TopoDS_Shape forward = result.Oriented(TopAbs_FORWARD);
    result.Closed(closed || BRep_Tool::IsClosed(forward));
    return result;
  }

  gml_GeometricModel const& model_;
  BRepTools_ReShape& reshape_;
  TopAbs_ShapeEnum until_;
  // By their kernel shapes: the faces given (sorted: every face of a shell
  // rebuilt is looked for), those beside the cut and the cells holding them.
  std::vector<void const*> faces_;
  std::unordered_set<void const*> beside_, cells_;
  std::unordered_map<void const*, TopoDS_Shape> pieces_;    // split edge's pieces, by its kernel shape
  // Faces beside the cut that took pieces, by the kernel shapes they left
  // and became (with the split edges and pieces that tell them apart).
  std::unordered_set<void const*> left_;
  std::unordered_map<void const*, std::vector<TopoDS_Shape>> swapped_;
};

// The kernel's boxes of the cells a split near the picked faces changed.
// A solid's box joins its faces' and a planar face's its edges' (each
// widened by its tolerance, the face's too): the pieces cover the faces
// they came from, so a cell's box is the one it had with the edges the
// split made in its faces and the pieces' tolerances added.
gml_CellBoxes SplitCellBoxes(gml_GeometricModel const& model, std::vector<int> const& argument,
                             BRepAlgoAPI_Splitter& splitter,
                             std::vector<std::pair<int, TopoDS_Shape>> const& changedCells) {
  std::vector<Bnd_Box> grown(std::size_t(model.NumberOfCells()) + 1);
  std::vector<char> cut(grown.size(), 0);
  for (auto const& c : changedCells) grown[std::size_t(c.first)] = model.CellKernelBox(c.first);
  auto addEdge = [](TopoDS_Shape const& e, Bnd_Box& box) {
    TopoDS_Edge const& edge = TopoDS::Edge(e);
    if (!BRep_Tool::IsGeometric(edge)) return;
    BndLib_Add3dCurve::Add(BRepAdaptor_Curve(edge), BRep_Tool::Tolerance(edge), box);
  };
  auto cellsOf = [](gml_FaceGI const* f, auto const& take) {
    for (gml_CellGI const* c : {f->PtrFrontCell(), f->PtrBackCell()})
      if (c) take(std::size_t(c->GetGCIndex()));
  };
  TopTools_IndexedMapOfShape split;
  for (int i : argument) {
    gml_FaceGI const* f = model.GetFace(i);
    TopoDS_Shape face = f->Shape().Oriented(TopAbs_FORWARD);
    Bnd_Box pieces;
    for (TopTools_ListOfShape::Iterator it(splitter.Modified(face)); it.More(); it.Next()) {
      for (TopExp_Explorer e(it.Value(), TopAbs_EDGE); e.More(); e.Next()) addEdge(e.Current(), pieces);
      pieces.Enlarge(BRep_Tool::Tolerance(TopoDS::Face(it.Value())));
    }
    cellsOf(f, [&](std::size_t c) { grown[c].Add(pieces); });
    TopExp::MapShapes(face, TopAbs_EDGE, split);
  }
  // The pieces of a split edge lie in the faces beside too.
  for (int e = 1; e <= split.Extent(); ++e) {
    TopoDS_Shape edge = split(e).Oriented(TopAbs_FORWARD);
    TopTools_ListOfShape const& images = splitter.Modified(edge);
    auto const* ge = gml_Cast<gml_EdgeGI>(model.ComponentOf(edge));
    if (images.IsEmpty() || !ge) continue;
    Bnd_Box pieces;
    for (TopTools_ListOfShape::Iterator it(images); it.More(); it.Next()) addEdge(it.Value(), pieces);
    for (gml_CoedgeGI const* c : ge->Coedges()) cellsOf(c->Face(), [&](std::size_t i) { grown[i].Add(pieces); });
  }
  gml_CellBoxes known;
  for (auto const& c : changedCells) known.emplace_back(c.second, grown[std::size_t(c.first)]);
  return known;
}

// Splits faces by edges lying on them (`tools`) with the kernel's splitter
// run on part of the body; the rest of the body is rebuilt round the
// pieces, each face's pieces in its place, as a split of the whole body
// lays them out. With `alone` the splitter takes the picked faces only and
// the faces beside them take the pieces of their split edges in place
// (what the whole-body split does to a face whose boundary alone it
// splits); that is given up (-1) when the split changed a vertex or an
// edge otherwise. Without, it takes the faces sharing a vertex with them
// too. -1 when this cannot be done here (the whole body is to be split),
// 0 when no face was parted, 1 when `body` and `history` hold the result.
int SplitFacesNear(gml_GeometricModel const& model, std::vector<gml_FaceGI const*> const& picked,
                   TopoDS_Shape const& tools, bool alone, TopoDS_Shape& body, Handle(BRepTools_History)& history,
                   gml_CellBoxes& boxes) {
  std::vector<int> near;
  std::vector<char> nearCell;
  if (!NearFaces(model, picked, tools, alone, near, nearCell)) return -1;
  std::vector<int> argument;
  if (alone) {
    for (gml_FaceGI const* f : picked) argument.push_back(f->GetGCIndex());
    std::sort(argument.begin(), argument.end());
    argument.erase(std::unique(argument.begin(), argument.end()), argument.end());
  } else {
    argument = near;
  }
  BRepAlgoAPI_Splitter splitter;
  TopoDS_Compound faces;
  BRep_Builder b;
  b.MakeCompound(faces);
  for (int i : argument) b.Add(faces, model.ShapeOf(gml_FaceKind, i).Oriented(TopAbs_FORWARD));
  if (!RunSplitter(splitter, faces, tools)) return -1;
  BRepTools_ReShape reshape;
  int added = 0;
  for (int i : argument) {
    TopoDS_Shape face = model.ShapeOf(gml_FaceKind, i).Oriented(TopAbs_FORWARD);
    if (splitter.IsDeleted(face)) return -1;
    TopTools_ListOfShape const& images = splitter.Modified(face);
    if (images.IsEmpty()) continue;
    added += images.Extent() - 1;
    reshape.Replace(face, Pieces(images));
  }
  if (added <= 0) return 0;
  std::vector<std::pair<TopoDS_Shape, TopoDS_Shape>> split;
  if (alone) {
    TopTools_IndexedMapOfShape edges, vertices;
    for (int i : argument) {
      TopExp::MapShapes(model.ShapeOf(gml_FaceKind, i), TopAbs_EDGE, edges);
      TopExp::MapShapes(model.ShapeOf(gml_FaceKind, i), TopAbs_VERTEX, vertices);
    }
    Handle(IntTools_Context) context = new IntTools_Context;
    for (int v = 1; v <= vertices.Extent(); ++v)
      if (splitter.IsDeleted(vertices(v)) || !splitter.Modified(vertices(v)).IsEmpty()) return -1;
    for (int e = 1; e <= edges.Extent(); ++e) {
      TopoDS_Shape edge = edges(e).Oriented(TopAbs_FORWARD);
      if (splitter.IsDeleted(edge)) return -1;
      TopTools_ListOfShape const& images = splitter.Modified(edge);
      if (images.IsEmpty()) continue;
      if (images.Extent() < 2 || !OpenAndNoSeam(model, edge)) return -1;
      // Each piece along the edge, so that the edge's sense in a face
      // gives the pieces theirs.
      TopTools_ListOfShape along;
      for (TopTools_ListOfShape::Iterator it(images); it.More(); it.Next()) {
        TopoDS_Shape piece = it.Value();
        if (BOPTools_AlgoTools::IsSplitToReverse(piece, edge, context)) piece.Reverse();
        along.Append(piece);
      }
      reshape.Replace(edge, Pieces(along));
      split.emplace_back(edge, Pieces(along));
    }
  }
  body = PlacedFaces(model, reshape, alone ? TopAbs_EDGE : TopAbs_FACE, alone ? near : argument, argument, split)
             .Body();
  if (body.IsNull()) return -1;
  history = splitter.History();
  // The faces beside that took split edges, and the cells, became new shapes.
  if (alone)
    for (int i : near) {
      if (std::binary_search(argument.begin(), argument.end(), i)) continue;
      TopoDS_Shape const& face = model.ShapeOf(gml_FaceKind, i);
      TopoDS_Shape now = reshape.Value(face);
      if (!now.IsNull() && !now.IsSame(face)) history->AddModified(face, now);
    }
  std::vector<TopoDS_Shape> cellsNow;
  std::vector<std::pair<int, TopoDS_Shape>> changedCells;
  if (body.ShapeType() == TopAbs_SOLID) cellsNow.push_back(body);
  else
    for (TopoDS_Iterator it(body); it.More(); it.Next()) cellsNow.push_back(it.Value());
  if (cellsNow.size() != std::size_t(model.NumberOfCells())) return -1;
  for (int c = 1; c <= model.NumberOfCells(); ++c) {
    if (!nearCell[std::size_t(c)]) continue;
    TopoDS_Shape const& cell = model.ShapeOf(gml_CellKind, c);
    TopoDS_Shape const& now = cellsNow[std::size_t(c - 1)];
    if (!now.IsSame(cell)) {
      history->AddModified(cell, now);
      changedCells.emplace_back(c, now);
    }
  }
  boxes = SplitCellBoxes(model, argument, splitter, changedCells);
  return 1;
}


int SplitFacesAdding(SplitResult& result, std::vector<gml_FaceGI const*> const& faces, TopoDS_Shape const& tools) {
  int added = -1;
  bool const ran = cax_RunGuarded([&] {
    TopoDS_Shape body;
    Handle(BRepTools_History) history;
    gml_CellBoxes boxes;
    added = SplitFacesNear(*result.Source(), faces, tools, true, body, history, boxes);
    if (added < 0) added = SplitFacesNear(*result.Source(), faces, tools, false, body, history, boxes);
    if (added == 1 && !result.Install(body, history, boxes)) added = -1;
    return true;
  });
  if (ran && added >= 0) return added;
  // What could not be split near the faces is split whole.
  cax_ClearError();
  return SplitBodyAdding(result, tools, TopAbs_FACE);
}
}  // namespace

int gml_SplitFacesAdding(gml_GeometricModel* model, std::vector<gml_FaceGI const*> const& faces,
                         TopoDS_Shape const& tools) {
  SplitResult result(model);
  return SplitFacesAdding(result, faces, tools);
}

std::unique_ptr<gml_GeometricModel> gml_SplitFacesAddingOf(gml_GeometricModel const& model,
                                                           std::vector<gml_FaceGI const*> const& faces,
                                                           TopoDS_Shape const& tools, int& added) {
  SplitResult result(model);
  added = SplitFacesAdding(result, faces, tools);
  return added == 1 ? result.Take() : nullptr;
}

namespace {
bool IsSolidPart(TopoDS_Shape const& s) { return s.ShapeType() == TopAbs_SOLID; }

// Splits the solids of the body by the tools. The body's sheets, wires and
// points that share no vertex with a solid are set aside and kept as they
// are: the kernel's splitter takes one argument as free of crossings, and a
// sheet that crosses a solid without being joined to it keeps the solid
// from being split. Solids whose box the tools miss are left out of the
// splitter too, so one split costs what the cut solids cost, not the whole
// body; the split ones are put back in their places.
bool SplitSolids(SplitResult& result, TopoDS_Shape const& tools) {
  gml_GeometricModel const* model = result.Source();
  TopoDS_Shape const& body = model->Body();
  if (body.ShapeType() != TopAbs_COMPOUND) return SplitBody(result, tools);
  std::vector<TopoDS_Shape> children, solids, others;
  for (TopoDS_Iterator it(body); it.More(); it.Next()) {
    children.push_back(it.Value());
    bool solid = it.Value().ShapeType() == TopAbs_SOLID || TopExp_Explorer(it.Value(), TopAbs_SOLID).More();
    (solid ? solids : others).push_back(it.Value());
  }
  std::vector<TopoDS_Shape> aside;
  if (!others.empty()) {
    // The solids' vertices are walked only when there is something to
    // check against them: a body of solids alone needs none.
    TopTools_IndexedMapOfShape solidVertices;
    for (TopoDS_Shape const& s : solids) TopExp::MapShapes(s, TopAbs_VERTEX, solidVertices);
    for (TopoDS_Shape const& o : others) {
      bool touches = false;
      for (TopExp_Explorer v(o, TopAbs_VERTEX); v.More() && !touches; v.Next())
        touches = solidVertices.Contains(v.Current());
      (touches ? solids : aside).push_back(o);
    }
  }
  if (solids.empty()) return SplitBody(result, tools);

  // The solids the tools may reach. A solid sharing a face, an edge or a
  // vertex that the tools cut has that entity in its box, so it is taken.
  Bnd_Box reach;
  BRepBndLib::Add(tools, reach, false);
  reach.Enlarge(Precision::Confusion());
  TopTools_MapOfShape cut;
  std::vector<TopoDS_Shape> argument;
  bool onlySolids = true;
  for (TopoDS_Shape const& s : solids) {
    // A cell's box is kept by the model.
    gml_GeometricComponent const* cell = s.ShapeType() == TopAbs_SOLID ? model->ComponentOf(s) : nullptr;
    Bnd_Box box;
    if (cell) box = model->CellKernelBox(cell->GetGCIndex());
    else BRepBndLib::Add(s, box, false);
    if (box.IsOut(reach)) continue;
    cut.Add(s);
    argument.push_back(s);
    onlySolids = onlySolids && IsSolidPart(s);
  }
  if (aside.empty() && (!onlySolids || argument.empty() || argument.size() == solids.size())) return SplitBody(result, tools);
  if (!onlySolids || argument.empty()) {
    BRepAlgoAPI_Splitter splitter;
    if (!RunSplitter(splitter, MakeCompound(solids), tools)) return false;
    aside.push_back(splitter.Shape());
    return result.Install(MakeCompound(aside), splitter.History());
  }
  BRepAlgoAPI_Splitter splitter;
  if (!RunSplitter(splitter, MakeCompound(argument), tools)) return false;
  // Set-aside shapes first, as a split of all the solids leaves them.
  std::vector<TopoDS_Shape> placed = aside;
  TopTools_MapOfShape asideMap;
  for (TopoDS_Shape const& a : aside) asideMap.Add(a);
  for (TopoDS_Shape const& c : children) {
    if (asideMap.Contains(c)) continue;
    if (!cut.Contains(c)) {
      placed.push_back(c);
      continue;
    }
    if (splitter.IsDeleted(c)) continue;
    TopTools_ListOfShape const& images = splitter.Modified(c);
    if (images.IsEmpty()) placed.push_back(c);
    for (TopTools_ListOfShape::Iterator it(images); it.More(); it.Next()) placed.push_back(it.Value());
  }
  return result.Install(MakeCompound(placed), splitter.History());
}
}  // namespace

bool gml_CheckModel(gml_GeometricModel const* model) {
  cax_ClearError();
  if (!model || model->IsEmpty()) {
    cax_SetError(cax_BadInputError, "The model has no body");
    return false;
  }
  return true;
}


bool gml_InstallResult(gml_GeometricModel* model, TopoDS_Shape const& body, Handle(BRepTools_History) const& history) {
  if (!model || body.IsNull()) {
    cax_SetError(cax_KernelError, "The operation gave no body");
    return false;
  }
  model->SetBodyAndBBox(body, history);
  return true;
}

TopoDS_Shape gml_MakePlaneTool(gsl_Point const& origin, gsl_Vector const& normal, double size) {
  gp_Pln plane(gp_Pnt(origin.x(), origin.y(), origin.z()), gp_Dir(normal.x(), normal.y(), normal.z()));
  double h = 2.0 * size;
  return BRepBuilderAPI_MakeFace(plane, -h, h, -h, h).Shape();
}

bool gml_Split::Face(gml_GeometricModel* model, std::vector<gml_FaceGI*> const& faces, TopoDS_Shape const& tool) {
  if (!gml_CheckModel(model)) return false;
  if (tool.IsNull()) {
    cax_SetError(cax_BadInputError, "No splitting tool");
    return false;
  }
  std::vector<TopoDS_Shape> targets;
  for (gml_FaceGI* f : faces)
    if (f) targets.push_back(f->Shape());
  if (faces.empty()) targets.push_back(model->Body());
  return cax_RunGuarded([&] {
    // The curves where the tool crosses the faces; imprinting them splits
    // the faces and leaves the cells whole.
    std::vector<TopoDS_Shape> edges;
    for (TopoDS_Shape const& t : targets) {
      BRepAlgoAPI_Section section(t, tool, false);
      section.ComputePCurveOn1(true);
      section.Approximation(true);
      section.Build();
      if (!section.IsDone()) continue;
      for (TopExp_Explorer e(section.Shape(), TopAbs_EDGE); e.More(); e.Next()) edges.push_back(e.Current());
    }
    if (edges.empty()) {
      cax_SetError(cax_KernelError, "The tool does not cross the faces");
      return false;
    }
    return gml_SplitBody(model, MakeCompound(edges));
  });
}

bool gml_Split::FaceByPlane(gml_GeometricModel* model, std::vector<gml_FaceGI*> const& faces, gsl_Point const& origin,
                            gsl_Vector const& normal) {
  if (!gml_CheckModel(model)) return false;
  if (normal.IsZero()) {
    cax_SetError(cax_BadInputError, "The plane needs a normal");
    return false;
  }
  return Face(model, faces, gml_MakePlaneTool(origin, normal, ModelSize(model)));
}

bool gml_Split::FaceBetweenPoints(gml_GeometricModel* model, gml_FaceGI* face, gsl_Point const& a, gsl_Point const& b) {
  if (!gml_CheckModel(model)) return false;
  if (!face || face->Model() != model || a.IsEqual(b, model->Tolerance())) {
    cax_SetError(cax_BadInputError, "A face and two distinct points on it are needed");
    return false;
  }
  if (!face->Contains(a, 10 * model->Tolerance()) || !face->Contains(b, 10 * model->Tolerance())) {
    cax_SetError(cax_BadInputError, "The points do not lie on the face");
    return false;
  }
  std::unique_ptr<gml_ToolGeometry> path(gml_Construct::ShellSplitBetweenPoints(face, gsl_Matrix(), a, b));
  return path && gml_SplitBody(model, path->Shape());
}

namespace {
bool SplitCells(SplitResult& result, std::vector<gml_CellGI*> const& cells, TopoDS_Shape const& tool) {
  gml_GeometricModel const* model = result.Source();
  if (!gml_CheckModel(model)) return false;
  if (tool.IsNull() || model->NumberOfCells() == 0) {
    cax_SetError(cax_BadInputError, "Cells and a splitting tool are needed");
    return false;
  }
  std::vector<TopoDS_Shape> chosen;
  for (gml_CellGI* c : cells)
    if (c) chosen.push_back(c->Shape());
  return cax_RunGuarded([&] {
    if (chosen.empty()) return SplitBody(result, tool);
    // Only the part of the tool inside the chosen cells cuts: neither the
    // other cells nor the sheets and wires beside them.
    BRepAlgoAPI_Common common(tool, MakeCompound(chosen));
    if (!common.IsDone()) return false;
    return SplitSolids(result, common.Shape());
  });
}
}  // namespace

bool gml_Split::Cells(gml_GeometricModel* model, std::vector<gml_CellGI*> const& cells, TopoDS_Shape const& tool) {
  SplitResult result(model);
  return SplitCells(result, cells, tool);
}

std::unique_ptr<gml_GeometricModel> gml_Split::CellsOf(gml_GeometricModel const& model,
                                                        std::vector<gml_CellGI*> const& cells, TopoDS_Shape const& tool) {
  SplitResult result(model);
  if (!SplitCells(result, cells, tool)) return nullptr;
  return result.Take();
}

bool gml_Split::CellsByPlane(gml_GeometricModel* model, std::vector<gml_CellGI*> const& cells, gsl_Point const& origin,
                             gsl_Vector const& normal) {
  if (!gml_CheckModel(model)) return false;
  if (normal.IsZero()) {
    cax_SetError(cax_BadInputError, "The plane needs a normal");
    return false;
  }
  return Cells(model, cells, gml_MakePlaneTool(origin, normal, ModelSize(model)));
}

std::vector<gml_GeometricComponent*> gml_GetSplitGCs(gml_GeometricModel const* model, int kind, int persistentId) {
  if (!model) return {};
  return model->FindByPersistentId(kind, persistentId);
}

gml_CellGI* gml_GetNewCellFromOriginalCell(gml_GeometricModel const* copy, gml_CellGI const* cell) {
  if (!copy || !cell) return nullptr;
  for (int i = 1; i <= copy->NumberOfCells(); ++i)
    if (copy->GetCell(i)->PtrOriginalGC() == cell) return copy->GetCell(i);
  return nullptr;
}

bool gml_Construct::Boolean(TopoDS_Shape const& tool, gml_GeometricModel* model, int operation) {
  if (!gml_CheckModel(model)) return false;
  if (tool.IsNull() || operation < gml_Unite || operation > gml_Intersect) {
    cax_SetError(cax_BadInputError, "A tool body and a Boolean operation are needed");
    return false;
  }
  return cax_RunGuarded([&] {
    std::unique_ptr<BRepAlgoAPI_BooleanOperation> op;
    if (operation == gml_Unite) op = std::make_unique<BRepAlgoAPI_Fuse>(model->Body(), tool);
    else if (operation == gml_Subtract) op.reset(new BRepAlgoAPI_Cut(model->Body(), tool));
    else op.reset(new BRepAlgoAPI_Common(model->Body(), tool));
    if (!op->IsDone() || op->HasErrors()) {
      cax_SetError(cax_KernelError, "The Boolean operation failed");
      return false;
    }
    return gml_InstallResult(model, op->Shape(), op->History());
  });
}

bool gml_Construct::RemoveWireEdges(gml_GeometricModel* model) {
  if (!gml_CheckModel(model)) return false;
  std::vector<TopoDS_Shape> wires;
  for (gml_EdgeGI* e : model->GetWireEdges()) wires.push_back(e->Shape());
  return RemoveEdges(model, wires);
}

bool gml_Construct::RemoveWireEdges(gml_GeometricModel* model, std::vector<gml_EdgeGI*> const& edges) {
  if (!gml_CheckModel(model)) return false;
  if (edges.empty()) {
    cax_SetError(cax_BadInputError, "No entities given");
    return false;
  }
  std::vector<gml_EdgeGI*> wires = model->GetWireEdges();
  std::vector<TopoDS_Shape> shapes;
  for (gml_EdgeGI* e : edges) {
    if (!e || e->Model() != model || std::find(wires.begin(), wires.end(), e) == wires.end()) {
      cax_SetError(cax_BadInputError, "An edge is not a wire edge of this model");
      return false;
    }
    shapes.push_back(e->Shape());
  }
  return RemoveEdges(model, shapes);
}

bool gml_Construct::RemoveEdges(gml_GeometricModel* model, std::vector<TopoDS_Shape> const& edges) {
  if (!gml_CheckModel(model)) return false;
  if (edges.empty()) return true;
  return cax_RunGuarded([&] {
    Handle(BRepTools_ReShape) reshape = new BRepTools_ReShape();
    for (TopoDS_Shape const& e : edges) reshape->Remove(e);
    TopoDS_Shape result = reshape->Apply(model->Body());
    return gml_InstallResult(model, result, reshape->History());
  });
}

bool gml_Construct::RemoveAttachments(gml_GeometricModel* model, cax_BODY attachments, int& count) {
  count = 0;
  if (!gml_CheckModel(model) || !attachments) return false;
  std::vector<gml_GeometricComponent*> marked = model->GetAttachments();
  BRep_Builder b;
  TopoDS_Compound all, lines, points;
  b.MakeCompound(all);
  b.MakeCompound(lines);
  b.MakeCompound(points);
  for (gml_GeometricComponent* gc : marked)
    b.Add(model->AttachmentKind(gc) == gml_AttachmentLine ? lines : points, gc->Shape());
  b.Add(all, lines);
  b.Add(all, points);
  if (marked.empty()) {
    attachments->SetShape(all);
    return true;
  }
  bool ok = cax_RunGuarded([&] {
    Handle(BRepTools_ReShape) reshape = new BRepTools_ReShape();
    for (gml_GeometricComponent* gc : marked) reshape->Remove(gc->Shape());
    TopoDS_Shape result = reshape->Apply(model->Body());
    return gml_InstallResult(model, result, reshape->History());
  });
  if (!ok) return false;
  attachments->SetShape(all);
  count = int(marked.size());
  return true;
}

std::unique_ptr<gml_GeometricModel> gml_Construct::CombineAttachments(TopoDS_Shape const& attachments,
                                                                      gml_GeometricModel const& model) {
  std::unique_ptr<gml_GeometricModel> result = CombineCopy(attachments, model);
  if (!result) return nullptr;
  int kind = gml_AttachmentLine;
  for (TopoDS_Iterator part(attachments); part.More(); part.Next(), kind = gml_AttachmentPoint)
    for (TopoDS_Iterator it(part.Value()); it.More(); it.Next())
      result->SetAttachmentKind(result->ComponentOf(it.Value()), kind);
  return result;
}

bool gml_Construct::ShellSplitBetweenPoints(gml_GeometricModel* model, gml_FaceGI* face, gsl_Point const& a,
                                            gsl_Point const& b) {
  return gml_Split::FaceBetweenPoints(model, face, a, b);
}
