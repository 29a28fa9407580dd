#include "repK_RepairFragment.h"

#include <memory>
#include <vector>

#include "atr_Translate.h"
#include "brp_EntitySeq.h"
#include "brp_GeomSeqIntObj.h"
#include "cax_Body.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_OwnerId.h"
#include "ftr_PrimaryObject.h"
#include "ftsK_FeatureIntObj.h"
#include "gdy_CompositeHit.h"
#include "gml_GeometricModel.h"
#include "gml_LabelMap.h"
#include "nex_Exception.h"
#include "omu_Arguments.h"
#include "omu_PrimEnum.h"
#include "omu_PrimTuple.h"
#include "omu_ThreeNumbers.h"
#include "prtF_RepairFeatures.h"
#include "ptoK_utils.h"

namespace {
omu_InterfaceObj::memberTable const noMembers[] = {{nullptr, nullptr, nullptr}};
omu_InterfaceObj::methodTable const noMethods[] = {{nullptr, nullptr}};

char const* const sameOwner = "All selected entities must belong to\nthe same part or instance.";
char const* const sameOwnerOther = "All selected entities must belong\nto the same part or instance.";
char const* const wrongType = "Wrong argument type.";

[[noreturn]] void Refuse(char const* text) { NEX_THROW(nex_TextException(atr_Translate(text))); }

// A picked entity: the part or instance that owns it (1000 the object
// itself) and its component in that owner's present model.
struct Pick {
  int owner;
  gml_GeometricComponent* gc;
};

// Collects the entities of a keyword's value (a sequence, one entity, or a
// tuple or list of them) with their hit kinds; anything else is the wrong
// type.
void Collect(ftr_FeatureList const& list, omu_Primitive const& value, std::vector<std::pair<Pick, int>>& out) {
  auto add = [&](brp_SeqSource const& source, int index) {
    cow_String const& instance = source.InstanceName();
    int owner = instance.IsEmpty() ? ftr_OWNER_ID : list.GetId(instance);
    auto const* geom = dynamic_cast<brp_GeomSeqSource const*>(&source);
    gml_GeometricModel const* model = owner > 0 ? brp_ConstGetGM(list.ConstEvaluatedRep(), owner) : nullptr;
    // A pick stands for an entity of the geometry the object holds now.
    if (!geom || !model || geom->Model() != model)
      Refuse("The selected entities are not of the current geometry of this part or assembly.");
    gml_GeometricComponent* gc = model->GetComponent(brp_GmlKindOf(source.Kind()), index + 1);
    out.push_back({{owner, gc}, source.Kind()});
  };
  if (auto const* s = dynamic_cast<brp_EntitySeqIntObj const*>(&value)) {
    for (brp_EntitySeqIntObj::Item const& i : s->Items()) add(*i.source, i.index);
    return;
  }
  if (auto const* e = dynamic_cast<brp_EntityIntObj const*>(&value)) {
    add(*e->Source(), e->Index());
    return;
  }
  if (auto const* t = dynamic_cast<omu_PrimTuple const*>(&value)) {
    for (int i = 0; i < t->Length(); ++i) Collect(list, *t->ItemAt(i), out);
    return;
  }
  Refuse(wrongType);
}

// The picks of one kind, in order, with the request's owner (the first
// entity's; 0 before any). A pick of another kind, without a component or
// of another owner is refused.
class PickList {
public:
  PickList(ftr_FeatureList const& list, char const* ownerText) : list_(list), ownerText_(ownerText) {}
  void Read(omu_Arguments const& args, char const* keyword, int kind) {
    omu_Primitive const* value = args.Value(keyword);
    if (!value) return;
    std::vector<std::pair<Pick, int>> found;
    Collect(list_, *value, found);
    for (auto const& f : found) {
      if (f.second != kind || !f.first.gc) Refuse(wrongType);
      if (owner_ == 0) owner_ = f.first.owner;
      else if (f.first.owner != owner_) Refuse(ownerText_);
      picks_.push_back(f.first);
    }
  }
  bool Empty() const { return picks_.empty(); }
  int Owner() const { return owner_; }
  std::vector<Pick> const& Picks() const { return picks_; }
  // A new descriptor of each pick (handed over to the feature).
  template <class D, class GC>
  prtF_Descriptors<D> Descriptors(std::size_t from = 0) const {
    prtF_Descriptors<D> out;
    for (std::size_t i = from; i < picks_.size(); ++i)
      out.push_back(std::make_unique<D>(*gml_Cast<GC>(picks_[i].gc), picks_[i].owner));
    return out;
  }

private:
  ftr_FeatureList const& list_;
  char const* ownerText_;
  int owner_ = 0;
  std::vector<Pick> picks_;
};

prtF_Descriptors<geu_EdgeDescriptor> Edges(PickList const& p, std::size_t from = 0) {
  return p.Descriptors<geu_EdgeDescriptor, gml_EdgeGI>(from);
}
prtF_Descriptors<geu_FaceDescriptor> Faces(PickList const& p) { return p.Descriptors<geu_FaceDescriptor, gml_FaceGI>(); }

// The picks of a required list keyword; `emptyText` when there are none.
PickList RequiredList(ftr_FeatureList const& list, omu_Arguments const& args, char const* keyword, int kind,
                      char const* emptyText = "No entities selected.", char const* ownerText = sameOwner) {
  PickList picks(list, ownerText);
  picks.Read(args, keyword, kind);
  cax_ClearError();
  if (picks.Empty()) Refuse(emptyText);
  return picks;
}

// The feature set to change the model of its entities' owner (the part
// itself, or an instance of the assembly); 0, no entities, keeps the part.
template <class F>
std::unique_ptr<F> On(std::unique_ptr<F> feature, int owner) {
  if (owner > 0) feature->OnInstance(unsigned(owner));
  return feature;
}

void CheckFairing(int iterations) {
  if (iterations < 0) Refuse("Wrong value for maximum fairing iteration.\nPass a positive value.");
}

// A point keyword: a vertex of the object's geometry or three coordinates;
// null when the keyword gives none.
std::unique_ptr<gsl_Dot> CreateDot(ftr_FeatureList const& list, omu_Arguments const& args, char const* keyword) {
  omu_Primitive const* value = args.Value(keyword);
  if (!value) return nullptr;
  double xyz[3] = {0, 0, 0};
  if (dynamic_cast<omu_PrimTuple const*>(value) && omu_ReadThreeNumbers(value, xyz))
    return std::make_unique<gsl_Dot>(gsl_Point(xyz[0], xyz[1], xyz[2]));
  PickList vertex(list, sameOwner);
  vertex.Read(args, keyword, gdy_VERTEX_HIT);
  if (vertex.Picks().size() != 1) Refuse(wrongType);
  return std::make_unique<gsl_Dot>(gml_Cast<gml_VertexGI>(vertex.Picks()[0].gc)->Point());
}

constexpr char const* verticesType = "a sequence of vertices, one vertex, or a tuple of them";
constexpr char const* edgesType = "a sequence of edges, one edge, or a tuple of them";
constexpr char const* facesType = "a sequence of faces, one face, or a tuple of them";
constexpr char const* cellsType = "a sequence of cells, one cell, or a tuple of them";
constexpr omu_ArgDesc List(char const* keyword, bool required, char const* what, char const* kind) {
  return {keyword, omu_ARG_ANY, required, required ? nullptr : "()", what, nullptr, kind};
}
constexpr omu_ArgDesc Flag(char const* keyword, char const* otherwise, char const* what) {
  return {keyword, omu_ARG_BOOL, false, otherwise, what, nullptr};
}
constexpr omu_ArgDesc Fairing(char const* otherwise) {
  return {"maxFairingIteration", omu_ARG_INT, false, otherwise, "the fairing iteration limit (0 or more)", nullptr};
}
constexpr omu_ArgDesc End() { return {nullptr, omu_ARG_ANY, false, nullptr, nullptr, nullptr}; }

omu_ArgDesc const redundantArgs[] = {List("vertexList", false, "the redundant vertices", verticesType),
                                     List("edgeList", false, "the redundant edges", edgesType),
                                     Flag("removeEdgeVertices", "True", "whether an edge's vertices go with it"),
                                     End()};
omu_ArgDesc const smallEdgesArgs[] = {List("edgeList", true, "the small edges", edgesType), End()};
omu_ArgDesc const mergeArgs[] = {List("edgeList", true, "the edges to merge into one", edgesType),
                                 Flag("extendSelection", "True", "whether the merge may take in neighbouring edges"),
                                 End()};
omu_ArgDesc const removeFacesArgs[] = {List("faceList", true, "the faces to remove", facesType),
                                       Flag("deleteCells", "True", "whether the cells the faces bound go too"), End()};
omu_ArgDesc const facesArgs[] = {List("faceList", true, "the faces", facesType), End()};
omu_ArgDesc const cellsArgs[] = {List("cellList", true, "the cells to remove", cellsType), End()};
omu_ArgDesc const addFacesArgs[] = {List("edgeList", true, "the edges that bound the new faces", edgesType),
                                    Flag("tryAnalytical", "False", "whether an analytical surface is tried first"),
                                    Fairing("0"), End()};
omu_ArgDesc const addCellsArgs[] = {
    List("face", false, "one face of the shell (with flipside)", facesType),
    {"flipside", omu_ARG_ENUM, false, "SIDE1", "the side of the face the cell lies on", "SymbolicConstant"},
    List("faceList", false, "the faces of the closed shells", facesType),
    Flag("flipped", "False", "whether the cells lie on the other side"), End()};
omu_ArgDesc const stitchArgs[] = {
    {"desiredTolerance", omu_ARG_FLOAT, false, "-1.0", "the largest gap closed (negative: the kernel's choice)",
     nullptr},
    End()};
omu_ArgDesc const sliverArgs[] = {
    {"face", omu_ARG_ANY, true, nullptr, "a tuple holding the face with the sliver", nullptr, facesType},
    {"point1", omu_ARG_ANY, false, "None", "a vertex or (X, Y, Z) where the cut starts", nullptr},
    {"point2", omu_ARG_ANY, false, "None", "a vertex or (X, Y, Z) where the cut ends", nullptr}, End()};
omu_ArgDesc const invalidEdgesArgs[] = {List("edgeList", false, "the invalid edges (default: all)", edgesType),
                                        End()};
omu_ArgDesc const replaceArgs[] = {List("faceList", true, "the faces to replace", facesType),
                                   Flag("stitch", "False", "whether the new face is sewn into its neighbours"),
                                   Fairing("1500"), End()};
omu_ArgDesc const wireArgs[] = {List("wireEdgeList", true, "the wire edges to remove", edgesType), End()};
omu_ArgDesc const noArgs[] = {End()};
}  // namespace

#define REP_METHOD(name, args, what) {#name, OMU_METHOD(repK_RepairFragment, name), 0, args, what}
omu_InterfaceObj::methodTable const repK_RepairFragment::methods[] = {
    REP_METHOD(RemoveRedundantEntities, redundantArgs, "Removes redundant vertices and edges."),
    REP_METHOD(RepairSmallEdges, smallEdgesArgs, "Removes small edges."),
    REP_METHOD(MergeEdges, mergeArgs, "Merges edges into one."),
    REP_METHOD(RemoveFaces, removeFacesArgs, "Removes faces, leaving an opening."),
    REP_METHOD(RemoveFacesAndStitch, facesArgs, "Removes faces and closes the gap with the neighbours."),
    REP_METHOD(RemoveCells, cellsArgs, "Turns cells into their boundary shells."),
    REP_METHOD(AddFaces, addFacesArgs, "Adds faces spanning loops of edges."),
    REP_METHOD(AddCells, addCellsArgs, "Makes solid cells of closed shells."),
    REP_METHOD(Stitch, stitchArgs, "Closes the gaps between free edges of the part."),
    REP_METHOD(RepairSliver, sliverArgs, "Cuts a sliver off a face between two points and removes it."),
    REP_METHOD(RepairSmallFaces, facesArgs, "Removes small faces."),
    REP_METHOD(RepairFaceNormals, noArgs, "Makes the face normals of the part consistent."),
    REP_METHOD(RepairInvalidEdges, invalidEdgesArgs, "Repairs invalid edges (all of them without a list)."),
    REP_METHOD(ConvertToPrecise, noArgs, "Converts the part's geometry to precise geometry."),
    REP_METHOD(ConvertToAnalytical, noArgs, "Converts the part's spline geometry to analytical geometry."),
    REP_METHOD(ReplaceFaces, replaceArgs, "Replaces faces by one spanning their boundary."),
    REP_METHOD(RemoveWireEdges, wireArgs, "Removes wire edges."),
    {nullptr, nullptr}};
#undef REP_METHOD

repK_RepairFragment::repK_RepairFragment() {
  DescribeType("repK_RepairFragment", methods, noMembers, noMethods, noMembers);
}

cow_String repK_RepairFragment::CommandPath(cow_String const& path, cow_String const&, omu_Arguments&) const {
  return path + ".features";
}

void repK_RepairFragment::PreCheck() {
  cax_ClearError();
  auto* object = PrimaryObjectAs<ftr_PrimaryObject>();
  list_ = object ? &object->GetFeatureList() : nullptr;
  rep_ = list_ ? &list_->EvaluatedRep() : nullptr;
  if (!rep_) Refuse("Feature creation failed.");
}

omu_Owned repK_RepairFragment::Append(std::unique_ptr<ftr_Feature> feature, char const* failure, bool withReason) {
  if (!list_->RegenerateFeatureAndAppend(std::move(feature))) {
    // The kernel's own reason, when asked for and left, follows the text
    // after a blank line.
    char const* reason = withReason && cax_GetErrorNumber() ? cax_GetErrorString() : nullptr;
    if (reason && *reason) {
      atr_String text = atr_Translate(failure);
      text << "\n\n" << reason;
      NEX_THROW(nex_TextException(text));
    }
    Refuse(failure);
  }
  cow_List<int> const& ids = list_->Ids();
  int id = ids[ids.Length() - 1];
  return std::make_unique<ftsK_FeatureIntObj>(PrimaryObjShortcut(), unsigned(id), list_->ConstGet(id)->GetName());
}

omu_Owned repK_RepairFragment::RemoveRedundantEntities(omu_Arguments& args) {
  PreCheck();
  PickList picks(*list_, sameOwnerOther);
  picks.Read(args, "vertexList", gdy_VERTEX_HIT);
  std::size_t vertices = picks.Picks().size();
  picks.Read(args, "edgeList", gdy_EDGE_HIT);
  cax_ClearError();
  prtF_Descriptors<geu_VtxDescriptor> v;
  for (std::size_t i = 0; i < vertices; ++i)
    v.push_back(std::make_unique<geu_VtxDescriptor>(*gml_Cast<gml_VertexGI>(picks.Picks()[i].gc), picks.Picks()[i].owner));
  return Append(On(std::make_unique<prtF_RemoveRedundantEntities>(list_, Edges(picks, vertices), std::move(v),
                                                                  args.Flag("removeEdgeVertices", true)),
                   picks.Owner()),
                "None of the selected vertices\nor edges are redundant.");
}

omu_Owned repK_RepairFragment::RepairSmallEdges(omu_Arguments& args) {
  PreCheck();
  PickList picks = RequiredList(*list_, args, "edgeList", gdy_EDGE_HIT);
  return Append(On(std::make_unique<prtF_RemoveSmallEdges>(list_, Edges(picks)), picks.Owner()),
                "Repair small edges failed.\n\nSome possible causes of failure:\n - The part has more than one cell.\n"
                " - Invalid entities result from the operation.\n - The selected edges are wire edges.");
}

omu_Owned repK_RepairFragment::MergeEdges(omu_Arguments& args) {
  PreCheck();
  PickList picks = RequiredList(*list_, args, "edgeList", gdy_EDGE_HIT);
  return Append(
      On(std::make_unique<prtF_MergeEdges>(list_, Edges(picks), args.Flag("extendSelection", true)), picks.Owner()),
      "Merge edges failed.\n\nSome possible causes of failure:\n - The selected edges form a closed loop.\n"
      " - The selected edges are branched or disconnected.\n"
      " - The selected edges lie at the junction of a partition.");
}

omu_Owned repK_RepairFragment::RemoveFaces(omu_Arguments& args) {
  PreCheck();
  PickList picks = RequiredList(*list_, args, "faceList", gdy_FACE_HIT);
  return Append(
      On(std::make_unique<prtF_DeleteFaces>(list_, Faces(picks), args.Flag("deleteCells", true)), picks.Owner()),
      "Remove face failed.");
}

omu_Owned repK_RepairFragment::RemoveFacesAndStitch(omu_Arguments& args) {
  PreCheck();
  PickList picks = RequiredList(*list_, args, "faceList", gdy_FACE_HIT);
  return Append(On(std::make_unique<prtF_DeleteFacesAndStitch>(list_, Faces(picks)), picks.Owner()),
                "Remove face and stitch failed.");
}

omu_Owned repK_RepairFragment::RemoveCells(omu_Arguments& args) {
  PreCheck();
  PickList picks = RequiredList(*list_, args, "cellList", gdy_CELL_HIT);
  return Append(
      On(std::make_unique<prtF_DeleteCells>(list_, picks.Descriptors<geu_CellDescriptor, gml_CellGI>()), picks.Owner()),
      "Remove cells failed.");
}

omu_Owned repK_RepairFragment::AddFaces(omu_Arguments& args) {
  PreCheck();
  PickList picks = RequiredList(*list_, args, "edgeList", gdy_EDGE_HIT, "No edges selected.", sameOwnerOther);
  int iterations = args.Integer("maxFairingIteration", 0);
  CheckFairing(iterations);
  omu_Owned made =
      Append(On(std::make_unique<prtF_AddFaces>(list_, Edges(picks), args.Flag("tryAnalytical", false), iterations),
                picks.Owner()),
             "Create face failed.");
  auto* object = PrimaryObjectAs<ftr_PrimaryObject>();
  if (object->PrimaryObjectKind() == ftr_PART_KIND) ptoK_ModifyEulerianType(object);
  return made;
}

omu_Owned repK_RepairFragment::AddCells(omu_Arguments& args) {
  PreCheck();
  char const* failure = "Solid from shell failed.";
  PickList face(*list_, sameOwner);
  face.Read(args, "face", gdy_FACE_HIT);
  cax_ClearError();
  if (!face.Empty()) {
    if (face.Picks().size() != 1) Refuse(wrongType);
    auto const* side = dynamic_cast<omu_PrimEnumBase const*>(args.Value("flipside"));
    std::vector<int> sides{side && side->NumericValue() == gdy_SIDE2 ? 1 : 0};
    return Append(On(std::make_unique<prtF_AddCells>(list_, Faces(face), sides), face.Owner()), failure);
  }
  PickList picks = RequiredList(*list_, args, "faceList", gdy_FACE_HIT);
  return Append(On(std::make_unique<prtF_AddCells>(list_, Faces(picks), args.Flag("flipped", false)), picks.Owner()),
                failure);
}

omu_Owned repK_RepairFragment::Stitch(omu_Arguments& args) {
  PreCheck();
  return Append(std::make_unique<prtF_Stitch>(list_, args.Real("desiredTolerance", -1.0)), "Stitch failed.", true);
}

omu_Owned repK_RepairFragment::RepairSliver(omu_Arguments& args) {
  PreCheck();
  PickList face(*list_, sameOwner);
  face.Read(args, "face", gdy_FACE_HIT);
  if (face.Picks().size() != 1) Refuse(wrongType);
  std::unique_ptr<gsl_Dot> dot1 = CreateDot(*list_, args, "point1");
  std::unique_ptr<gsl_Dot> dot2 = CreateDot(*list_, args, "point2");
  cax_ClearError();
  if (!dot1 || !dot2) Refuse("Remove sliver failed.\n\nInput data incorrect.");
  // Made with owner 1000 whatever the face's.
  return Append(std::make_unique<prtF_RemoveSliverFaces>(list_, Faces(face), cow_COW<gsl_Dot>(std::move(dot1)),
                                                         cow_COW<gsl_Dot>(std::move(dot2))),
                "Remove sliver failed.\n\nSome possible causes of failure:\n - The part has more than one cell.\n"
                " - Invalid entities result from the operation.");
}

omu_Owned repK_RepairFragment::RepairSmallFaces(omu_Arguments& args) {
  PreCheck();
  PickList picks = RequiredList(*list_, args, "faceList", gdy_FACE_HIT);
  return Append(On(std::make_unique<prtF_RemoveSmallFaces>(list_, Faces(picks)), picks.Owner()),
                "Repair small faces failed.\n\nSome possible causes of failure:\n - The part has more than one cell.\n"
                " - Invalid entities result from the operation.");
}

omu_Owned repK_RepairFragment::RepairFaceNormals(omu_Arguments&) {
  PreCheck();
  gml_GeometricModel const* model = brp_ConstGetGM(*rep_, ftr_OWNER_ID);
  if (model && model->HasVirtualComps())
    NEX_THROW(nex_TextException(gml_LabelMap::Instance().LabelString("gml_UnsupportedVirtualTopology")));
  return Append(std::make_unique<prtF_RepairFaceNormals>(list_),
                "No face normals were flipped.\n\nSome possible causes:\n"
                " - It is a solid part having positive or zero volume.\n"
                " - It is a part having non-manifold geometry.\n"
                " - It is a 2D planar or axisymmetric part having all its\n"
                "   normals pointing in the correct (+Z) direction.\n");
}

omu_Owned repK_RepairFragment::RepairInvalidEdges(omu_Arguments& args) {
  PreCheck();
  PickList picks(*list_, sameOwner);
  picks.Read(args, "edgeList", gdy_EDGE_HIT);
  cax_ClearError();
  return Append(On(std::make_unique<prtF_RepairInvalidEdges>(list_, Edges(picks)), picks.Owner()),
                "Repair invalid edges failed.");
}

omu_Owned repK_RepairFragment::ConvertToPrecise(omu_Arguments&) {
  PreCheck();
  return Append(std::make_unique<prtF_ConvertToPrecise>(list_), "Convert to precise failed.");
}

omu_Owned repK_RepairFragment::ConvertToAnalytical(omu_Arguments&) {
  PreCheck();
  return Append(std::make_unique<prtF_ConvertToAnalytical>(list_), "Convert to analytical failed.");
}

omu_Owned repK_RepairFragment::ReplaceFaces(omu_Arguments& args) {
  PreCheck();
  PickList picks = RequiredList(*list_, args, "faceList", gdy_FACE_HIT, "Face list is empty.", sameOwnerOther);
  int iterations = args.Integer("maxFairingIteration", 1500);
  CheckFairing(iterations);
  return Append(On(std::make_unique<prtF_ReplaceFaces>(list_, Faces(picks), args.Flag("stitch", false), iterations),
                   picks.Owner()),
                "Replace face failed; reason unknown.");
}

omu_Owned repK_RepairFragment::RemoveWireEdges(omu_Arguments& args) {
  PreCheck();
  PickList picks = RequiredList(*list_, args, "wireEdgeList", gdy_EDGE_HIT);
  return Append(On(std::make_unique<prtF_DeleteWireEdges>(list_, Edges(picks)), picks.Owner()),
                "Remove wire edges failed.");
}
