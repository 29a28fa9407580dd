#include "gml_BoolOp.h"

#include <BRepAlgoAPI_BuilderAlgo.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <Bnd_Box.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopTools_MapOfShape.hxx>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "gml_BoxTree.h"
#include "gml_ToolGeometry.h"
#include "gsl_Util.h"

char const* const gml_BOOL_MARK = "VXM_BOOL_ATTR";
char const* const gml_BOOL_PARENTS = "VXM_BOOL_PATTR";
char const* const gml_PERS_ID = "VXM_PERS_ID";

namespace {
int const kKinds[4] = {gml_CellKind, gml_FaceKind, gml_EdgeKind, gml_VertexKind};

double Tol() { return gsl_Util::DistanceResolution(); }

// The shape's faces, edges and vertices with its solids left out: the
// kernel's distance between solids classifies points of each against the
// other solid for every pair of faces.
TopoDS_Shape Boundary(TopoDS_Shape const& s) {
  BRep_Builder builder;
  TopoDS_Compound out;
  builder.MakeCompound(out);
  for (TopExp_Explorer f(s, TopAbs_FACE); f.More(); f.Next()) builder.Add(out, f.Current());
  for (TopExp_Explorer e(s, TopAbs_EDGE, TopAbs_FACE); e.More(); e.Next()) builder.Add(out, e.Current());
  for (TopExp_Explorer v(s, TopAbs_VERTEX, TopAbs_EDGE); v.More(); v.Next()) builder.Add(out, v.Current());
  return out;
}

// One vertex of each solid of `s`, of each shell outside its solids and of
// each face outside its shells: a piece apart from the other body's
// boundary lies wholly inside or wholly outside it.
std::vector<gp_Pnt> PointOfEachPiece(TopoDS_Shape const& s) {
  std::vector<gp_Pnt> out;
  auto add = [&out](TopoDS_Shape const& piece) {
    TopExp_Explorer v(piece, TopAbs_VERTEX);
    if (v.More()) out.push_back(BRep_Tool::Pnt(TopoDS::Vertex(v.Current())));
  };
  for (TopExp_Explorer e(s, TopAbs_SOLID); e.More(); e.Next()) add(e.Current());
  for (TopExp_Explorer e(s, TopAbs_SHELL, TopAbs_SOLID); e.More(); e.Next()) add(e.Current());
  for (TopExp_Explorer e(s, TopAbs_FACE, TopAbs_SHELL); e.More(); e.Next()) add(e.Current());
  return out;
}

// Whether a piece of `inner` lies inside a solid of `outer`.
bool HasPieceInside(TopoDS_Shape const& outer, TopoDS_Shape const& inner) {
  std::vector<gp_Pnt> const points = PointOfEachPiece(inner);
  if (points.empty()) return false;
  for (TopExp_Explorer solid(outer, TopAbs_SOLID); solid.More(); solid.Next()) {
    BRepClass3d_SolidClassifier inside(solid.Current());
    for (gp_Pnt const& p : points) {
      inside.Perform(p, Tol());
      if (inside.State() == TopAbs_IN) return true;
    }
  }
  return false;
}

// Two bodies touch where their boundaries come within the tolerance, or
// where one lies inside a solid of the other (the distance between solids:
// nought where one holds the other).
bool Touch(TopoDS_Shape const& a, TopoDS_Shape const& b) {
  BRepExtrema_DistShapeShape d(Boundary(a), Boundary(b));
  if (d.IsDone() && d.NbSolution() > 0 && d.Value() <= Tol()) return true;
  return HasPieceInside(a, b) || HasPieceInside(b, a);
}

gml_BoxTree::Box BoxOf(TopoDS_Shape const& s) {
  Bnd_Box b;
  BRepBndLib::Add(s, b, false);
  double x0 = 0, y0 = 0, z0 = 0, x1 = 0, y1 = 0, z1 = 0;
  if (!b.IsVoid()) b.Get(x0, y0, z0, x1, y1, z1);
  return gml_BoxTree::Box{{x0, y0, z0}, {x1, y1, z1}};
}

void ImagesIn(BRepAlgoAPI_BuilderAlgo& algo, TopoDS_Shape const& s, std::vector<TopoDS_Shape>& out) {
  TopTools_ListOfShape const& modified = algo.Modified(s);
  if (!modified.IsEmpty()) {
    for (TopTools_ListOfShape::Iterator it(modified); it.More(); it.Next()) out.push_back(it.Value());
  } else if (!algo.IsDeleted(s)) {
    out.push_back(s);
  }
}

int Count(TopoDS_Shape const& s, TopAbs_ShapeEnum type) {
  TopTools_IndexedMapOfShape m;
  TopExp::MapShapes(s, type, m);
  return m.Extent();
}

void AddOnce(TopoDS_Shape const& s, std::vector<TopoDS_Shape>& out) {
  for (TopoDS_Shape const& o : out)
    if (o.IsSame(s)) return;
  out.push_back(s);
}

// For each result entity of one kind, the inputs (in order) whose entities
// became it.
std::vector<std::vector<int>> Owners(BRepAlgoAPI_BuilderAlgo& algo, std::vector<TopoDS_Shape> const& placed,
                                     TopTools_IndexedMapOfShape const& results, TopAbs_ShapeEnum type) {
  std::vector<std::vector<int>> owners(std::size_t(results.Extent()) + 1);
  std::vector<TopoDS_Shape> images;
  for (std::size_t b = 0; b < placed.size(); ++b) {
    TopTools_IndexedMapOfShape given;
    TopExp::MapShapes(placed[b], type, given);
    for (int i = 1; i <= given.Extent(); ++i) {
      images.clear();
      ImagesIn(algo, given(i), images);
      for (TopoDS_Shape const& image : images) {
        int j = results.FindIndex(image);
        if (j <= 0) continue;
        std::vector<int>& o = owners[std::size_t(j)];
        if (o.empty() || o.back() != int(b)) o.push_back(int(b));
      }
    }
  }
  return owners;
}

bool SharesOwner(std::vector<int> const& a, std::vector<int> const& b, std::vector<int> const& c) {
  for (int x : a)
    if (std::find(b.begin(), b.end(), x) != b.end() && std::find(c.begin(), c.end(), x) != c.end()) return true;
  return false;
}

// What the unifier must keep in a fuse's result: every vertex of an input
// and every edge but the fuse's seams. A seam is an edge between two faces
// that no single input has both of the faces and the edge of.
TopTools_MapOfShape KeptBySeamUnifier(BRepAlgoAPI_BuilderAlgo& algo, std::vector<TopoDS_Shape> const& placed,
                                      TopoDS_Shape const& result) {
  TopTools_IndexedMapOfShape faces, edges, vertices;
  TopExp::MapShapes(result, TopAbs_FACE, faces);
  TopExp::MapShapes(result, TopAbs_EDGE, edges);
  TopExp::MapShapes(result, TopAbs_VERTEX, vertices);
  std::vector<std::vector<int>> faceOwners = Owners(algo, placed, faces, TopAbs_FACE);
  std::vector<std::vector<int>> edgeOwners = Owners(algo, placed, edges, TopAbs_EDGE);
  std::vector<std::vector<int>> vertexOwners = Owners(algo, placed, vertices, TopAbs_VERTEX);
  TopTools_MapOfShape keep;
  for (int i = 1; i <= vertices.Extent(); ++i)
    if (!vertexOwners[std::size_t(i)].empty()) keep.Add(vertices(i));
  TopTools_IndexedDataMapOfShapeListOfShape facesOfEdges;
  TopExp::MapShapesAndAncestors(result, TopAbs_EDGE, TopAbs_FACE, facesOfEdges);
  for (int i = 1; i <= edges.Extent(); ++i) {
    std::vector<int> around;
    int at = facesOfEdges.FindIndex(edges(i));
    if (at > 0)
      for (TopTools_ListOfShape::Iterator it(facesOfEdges(at)); it.More(); it.Next()) {
        int f = faces.FindIndex(it.Value());
        if (f > 0 && std::find(around.begin(), around.end(), f) == around.end()) around.push_back(f);
      }
    // A seam of one periodic face is left to the unifier, which joins the
    // seams of the faces it joins.
    if (around.size() == 1 && BRep_Tool::IsClosed(TopoDS::Edge(edges(i)), TopoDS::Face(faces(around[0])))) continue;
    if (around.size() != 2 || SharesOwner(edgeOwners[std::size_t(i)], faceOwners[std::size_t(around[0])],
                                           faceOwners[std::size_t(around[1])]))
      keep.Add(edges(i));
  }
  return keep;
}
}  // namespace

TopoDS_Shape gml_BodyInstance::Placed() const {
  if (!body_) return TopoDS_Shape();
  TopoDS_Shape const& s = body_->Model().Body();
  if (s.IsNull() || transform_.IsIdentity()) return s;
  return s.Moved(TopLoc_Location(gml_ToTrsf(transform_)));
}

gml_BoolOp::gml_BoolOp(std::vector<gml_BodyInstance> tools, gml_BoolOptions const& options)
    : tools_(std::move(tools)), options_(options) {}

gml_BoolOp::~gml_BoolOp() { DeleteResultantBody(); }

std::vector<gml_BodyInstance const*> gml_BoolOp::Inputs() const {
  std::vector<gml_BodyInstance const*> out;
  for (gml_BodyInstance const& b : tools_) out.push_back(&b);
  return out;
}

cax_BODY gml_BoolOp::TakeResultantBody() {
  cax_BODY b = result_;
  result_ = nullptr;
  return b;
}

void gml_BoolOp::DeleteResultantBody() {
  cax_DeleteBody(result_);
  result_ = nullptr;
}

bool gml_BoolOp::Execute() {
  DeleteResultantBody();
  traces_.clear();
  maps_.Clear();
  unmerged_.Clear();
  std::vector<gml_BodyInstance const*> inputs = Inputs();
  std::vector<TopoDS_Shape> placed;
  for (gml_BodyInstance const* in : inputs) {
    placed.push_back(in->Placed());
    if (placed.back().IsNull()) {
      cax_SetError(cax_BadInputError, "A body of the Boolean is empty");
      return false;
    }
  }
  TopoDS_Shape shape;
  if (!cax_RunGuarded([&] { return Run(placed, shape); }) || shape.IsNull()) return false;
  if (!cax_RunGuarded([&] {
        FindUnmerged(placed);
        return true;
      }))
    return false;
  // Where each result entity came from.
  gml_BodyTables const resultShapes(shape);
  gml_ShapeTable const* results[4];
  for (int k = 0; k < 4; ++k) results[k] = &resultShapes.Shapes(k);
  std::vector<std::set<std::string>> marks[4];
  for (int k = 0; k < 4; ++k) marks[k].resize(std::size_t(results[k]->Extent()) + 1);
  std::vector<TopoDS_Shape> images;
  TopTools_IndexedDataMapOfShapeListOfShape solidsOfFaces;  // made when first wanted
  for (std::size_t b = 0; b < inputs.size(); ++b) {
    Trace t;
    t.index = inputs[b]->Body()->Index();
    t.model = &inputs[b]->Body()->Model();
    gml_BodyTables const givenShapes(placed[b]);
    for (int k = 0; k < 4; ++k) {
      gml_ShapeTable const& given = givenShapes.Shapes(k);
      t.became[k].resize(std::size_t(given.Extent()) + 1);
      for (int i = 1; i <= given.Extent(); ++i) {
        gml_GeometricComponent const* c = t.model->GetComponent(kKinds[k], i);
        std::string mark = std::to_string(t.index) + "_" + std::to_string(c ? c->PersistentId() : i);
        images.clear();
        Images(given(i), images);
        for (TopoDS_Shape const& image : images) {
          int j = results[k]->FindIndex(image);
          if (j <= 0) continue;
          t.became[k][std::size_t(i)].push_back(j);
          marks[k][std::size_t(j)].insert(mark);
        }
      }
    }
    // The kernel's history gives no image for the solids a fuse merges: a
    // solid became the result's solids that bound images of its faces.
    gml_ShapeTable const& givenSolids = givenShapes.Shapes(0);
    for (int i = 1; i <= givenSolids.Extent(); ++i) {
      std::vector<int>& solids = t.became[0][std::size_t(i)];
      if (!solids.empty()) continue;
      if (solidsOfFaces.IsEmpty()) TopExp::MapShapesAndAncestors(shape, TopAbs_FACE, TopAbs_SOLID, solidsOfFaces);
      TopTools_IndexedMapOfShape faces;
      TopExp::MapShapes(givenSolids(i), TopAbs_FACE, faces);
      std::set<int> found;
      for (int f = 1; f <= faces.Extent(); ++f) {
        images.clear();
        Images(faces(f), images);
        for (TopoDS_Shape const& image : images) {
          int at = solidsOfFaces.FindIndex(image);
          if (at <= 0) continue;
          for (TopTools_ListOfShape::Iterator it(solidsOfFaces(at)); it.More(); it.Next()) {
            int j = results[0]->FindIndex(it.Value());
            if (j > 0) found.insert(j);
          }
        }
      }
      gml_GeometricComponent const* c = t.model->GetComponent(gml_CellKind, i);
      std::string mark = std::to_string(t.index) + "_" + std::to_string(c ? c->PersistentId() : i);
      for (int j : found) {
        solids.push_back(j);
        marks[0][std::size_t(j)].insert(mark);
      }
    }
    traces_.push_back(std::move(t));
  }
  result_ = cax_Body_CreateBody(shape);
  for (int k = 0; k < 4; ++k)
    for (int j = 1; j <= results[k]->Extent(); ++j) {
      std::string value;
      for (std::string const& m : marks[k][std::size_t(j)]) {
        if (!value.empty()) value += ' ';
        value += m;
      }
      if (!value.empty()) result_->AppendStringAttribute((*results[k])(j), gml_BOOL_MARK, value);
    }
  return true;
}

void gml_BoolOp::PopulateBoolMaps() {
  maps_.Clear();
  if (!result_) return;
  PopulateBoolMaps(gml_BodyTables(result_->Shape()));
}

void gml_BoolOp::PopulateBoolMaps(gml_BodyTables const& results) {
  maps_.Clear();
  if (!result_) return;
  gml_BodyTables::Values const values = results.ValuesOf(result_, gml_PERS_ID);
  std::vector<int> ids[4];
  for (int k = 0; k < 4; ++k) {
    ids[k].assign(values[std::size_t(k)].size(), 0);
    for (std::size_t j = 1; j < values[std::size_t(k)].size(); ++j)
      if (!values[std::size_t(k)][j].empty()) ids[k][j] = std::atoi(values[std::size_t(k)][j].c_str());
  }
  for (Trace const& t : traces_) {
    auto map = std::make_shared<gml_BoolMap>();
    map->RecordGiven(*t.model);
    map->SetBodyIndex(t.index);
    for (int k = 0; k < 4; ++k) {
      gml_BoolMapTable* table = map->GetMap(kKinds[k]);
      for (std::size_t i = 1; i < t.became[k].size(); ++i) {
        gml_GeometricComponent const* c = t.model->GetComponent(kKinds[k], int(i));
        if (!c) continue;
        for (int j : t.became[k][i])
          if (std::size_t(j) < ids[k].size() && ids[k][std::size_t(j)] > 0)
            table->Add(c->PersistentId(), ids[k][std::size_t(j)]);
      }
    }
    maps_.Append(map);
  }
}

void gml_BoolOp::DeleteBoolMarksOnResultant() {
  if (!result_) return;
  result_->RenameStringAttributes(gml_BOOL_MARK, gml_BOOL_PARENTS);
}

// Merge.

struct gml_MergeOp::Kernel {
  std::unique_ptr<BRepAlgoAPI_BuilderAlgo> algo;
  // The seams' unifier after the fuse, when it was asked for and gave a
  // body.
  std::unique_ptr<ShapeUpgrade_UnifySameDomain> unify;
};

gml_MergeOp::gml_MergeOp(std::vector<gml_BodyInstance> bodies, gml_BoolOptions const& options)
    : gml_BoolOp(std::move(bodies), options), kernel_(new Kernel) {}
gml_MergeOp::~gml_MergeOp() = default;

bool gml_MergeOp::Run(std::vector<TopoDS_Shape> const& placed, TopoDS_Shape& result) {
  kernel_->algo.reset();
  kernel_->unify.reset();
  if (placed.size() == 1) {
    result = placed.front();
    return true;
  }
  TopTools_ListOfShape first, rest;
  for (std::size_t i = 0; i < placed.size(); ++i) (i == 0 ? first : rest).Append(placed[i]);
  if (options_.Unify()) {
    auto* fuse = new BRepAlgoAPI_Fuse();
    kernel_->algo.reset(fuse);
    fuse->SetArguments(first);
    fuse->SetTools(rest);
    fuse->Build();
  } else {
    // Kept intersections: every piece stays a cell of its own.
    auto* all = new BRepAlgoAPI_BuilderAlgo();
    kernel_->algo.reset(all);
    TopTools_ListOfShape args = first;
    args.Append(rest);
    all->SetArguments(args);
    all->Build();
  }
  if (!kernel_->algo->IsDone() || kernel_->algo->HasErrors()) return false;
  result = kernel_->algo->Shape();
  if (options_.Unify() && options_.unifySeams) UnifySeams(placed, result);
  return true;
}

void gml_MergeOp::UnifySeams(std::vector<TopoDS_Shape> const& placed, TopoDS_Shape& result) {
  // A unifier that fails leaves the fuse's result.
  try {
    auto unify = std::make_unique<ShapeUpgrade_UnifySameDomain>(result, true, true, false);
    unify->KeepShapes(KeptBySeamUnifier(*kernel_->algo, placed, result));
    unify->Build();
    TopoDS_Shape unified = unify->Shape();
    // Joining faces of one surface never adds or takes a solid.
    if (unified.IsNull() || Count(unified, TopAbs_SOLID) != Count(result, TopAbs_SOLID)) return;
    result = unified;
    kernel_->unify = std::move(unify);
  } catch (Standard_Failure const&) {
    kernel_->unify.reset();
  }
}

void gml_MergeOp::Images(TopoDS_Shape const& s, std::vector<TopoDS_Shape>& out) const {
  if (!kernel_->algo) {
    out.push_back(s);
    return;
  }
  if (!kernel_->unify) {
    ImagesIn(*kernel_->algo, s, out);
    return;
  }
  std::vector<TopoDS_Shape> fused;
  ImagesIn(*kernel_->algo, s, fused);
  Handle(BRepTools_History) const& history = kernel_->unify->History();
  for (TopoDS_Shape const& f : fused) {
    TopTools_ListOfShape const& modified = history->Modified(f);
    if (!modified.IsEmpty()) {
      for (TopTools_ListOfShape::Iterator it(modified); it.More(); it.Next()) AddOnce(it.Value(), out);
    } else if (!history->IsRemoved(f)) {
      AddOnce(f, out);
    }
  }
}

void gml_MergeOp::FindUnmerged(std::vector<TopoDS_Shape> const& placed) {
  // The bodies reached from the first through bodies they touch.
  std::vector<gml_BoxTree::Box> boxes;
  for (TopoDS_Shape const& s : placed) boxes.push_back(BoxOf(s));
  gml_BoxTree tree;
  tree.Build(boxes);
  std::vector<bool> reached(placed.size(), false);
  std::vector<std::size_t> front{0};
  reached[0] = true;
  std::vector<int> near;
  while (!front.empty()) {
    std::size_t i = front.back();
    front.pop_back();
    tree.QueryBox(boxes[i], Tol(), near);
    for (int j : near)
      if (!reached[std::size_t(j)] && Touch(placed[i], placed[std::size_t(j)])) {
        reached[std::size_t(j)] = true;
        front.push_back(std::size_t(j));
      }
  }
  for (std::size_t i = 0; i < placed.size(); ++i)
    if (!reached[i]) unmerged_.Add(int(i));
}

// Cut.

struct gml_CutOp::Kernel {
  std::unique_ptr<BRepAlgoAPI_Cut> algo;
};

gml_CutOp::gml_CutOp(gml_BodyInstance base, std::vector<gml_BodyInstance> tools, gml_BoolOptions const& options)
    : gml_BoolOp(std::move(tools), options), base_(std::move(base)), kernel_(new Kernel) {}
gml_CutOp::~gml_CutOp() = default;

std::vector<gml_BodyInstance const*> gml_CutOp::Inputs() const {
  std::vector<gml_BodyInstance const*> out = gml_BoolOp::Inputs();
  out.push_back(&base_);
  return out;
}

bool gml_CutOp::Run(std::vector<TopoDS_Shape> const& placed, TopoDS_Shape& result) {
  TopTools_ListOfShape base, tools;
  base.Append(placed.back());
  for (std::size_t i = 0; i + 1 < placed.size(); ++i) tools.Append(placed[i]);
  kernel_->algo = std::make_unique<BRepAlgoAPI_Cut>();
  kernel_->algo->SetArguments(base);
  kernel_->algo->SetTools(tools);
  kernel_->algo->Build();
  if (!kernel_->algo->IsDone() || kernel_->algo->HasErrors()) return false;
  result = kernel_->algo->Shape();
  return true;
}

void gml_CutOp::Images(TopoDS_Shape const& s, std::vector<TopoDS_Shape>& out) const { ImagesIn(*kernel_->algo, s, out); }

void gml_CutOp::FindUnmerged(std::vector<TopoDS_Shape> const& placed) {
  gml_BoxTree::Box base = BoxOf(placed.back());
  for (std::size_t i = 0; i + 1 < placed.size(); ++i) {
    gml_BoxTree::Box b = BoxOf(placed[i]);
    bool apart = false;
    for (int k = 0; k < 3; ++k)
      if (b.hi[k] < base.lo[k] - Tol() || b.lo[k] > base.hi[k] + Tol()) apart = true;
    if (apart || !Touch(placed[i], placed.back())) unmerged_.Add(int(i));
  }
}
