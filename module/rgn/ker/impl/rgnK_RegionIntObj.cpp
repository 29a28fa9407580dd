#include "rgnK_RegionIntObj.h"

#include "atr_Translate.h"
#include "brp_GeomSeqIntObj.h"
#include "ftr_OwnerId.h"
#include "mes_SeqIntObj.h"
#include "nex_Exception.h"
#include "omu_ArgumentReader.h"
#include "omu_Arguments.h"
#include "rgnK_ArgumentKinds.h"
#include "rgnK_Owner.h"
#include "rgnK_RegionFragment.h"
#include "rgnK_RegionToolset.h"

namespace {
char const* const geomKeywords[] = {"vertices", "edges", "faces", "cells", "xVertices", "xEdges", "xFaces",
                                    "side1Faces", "side2Faces", "side12Faces", "side1Edges", "side2Edges",
                                    "side12Edges", "end1Edges", "end2Edges", "circumEdges"};
char const* const meshKeywords[] = {"elements", "nodes", "elemFaces", "side1Elements", "side2Elements",
                                    "side12Elements", "face1Elements", "face2Elements", "face3Elements",
                                    "face4Elements", "face5Elements", "face6Elements", "end1Elements",
                                    "end2Elements", "circumElements"};
char const* const namedKeywords[] = {"skinFaces", "skinEdges", "stringerEdges"};

// The sequence of a keyword (null: absent or None; the reader checked it).
template <class T>
T* Read(omu_Arguments& args, char const* keyword) {
  return args.Object<T>(keyword);
}

omu_Owned EmptyTuple() { return std::make_unique<omu_PrimTuple>(0, '('); }
}  // namespace

// In the order of the reading: plain geometry, reference points, named
// skins and stringers, mesh, then the sided keywords.
omu_ArgDesc const rgnK_RegionIntObj::arguments[] = {
    rgnK_GeometryArg("vertices", "vertices", false),
    rgnK_GeometryArg("edges", "edges", false),
    rgnK_GeometryArg("faces", "faces", false),
    rgnK_GeometryArg("cells", "cells", false),
    rgnK_GeometryArg("xVertices", "vertices of a reinforcement's extra entities", false),
    rgnK_GeometryArg("xEdges", "edges of a reinforcement's extra entities", false),
    rgnK_GeometryArg("xFaces", "faces of a reinforcement's extra entities", false),
    rgnK_RefPointsArg(),
    rgnK_NamedArg("skinFaces", "named skins on faces"),
    rgnK_NamedArg("skinEdges", "named skins on edges"),
    rgnK_NamedArg("stringerEdges", "named stringers on edges"),
    rgnK_MeshArg("elements", "mesh elements", false),
    rgnK_MeshArg("nodes", "mesh nodes", false),
    rgnK_MeshArg("elemFaces", "element faces", false),
    rgnK_GeometryArg("side1Faces", "faces by their first side", false),
    rgnK_GeometryArg("side2Faces", "faces by their second side", false),
    rgnK_GeometryArg("side12Faces", "faces by both sides", false),
    rgnK_GeometryArg("side1Edges", "edges by their first side", false),
    rgnK_GeometryArg("side2Edges", "edges by their second side", false),
    rgnK_GeometryArg("side12Edges", "edges by both sides", false),
    rgnK_GeometryArg("end1Edges", "edges by their first end", false),
    rgnK_GeometryArg("end2Edges", "edges by their second end", false),
    rgnK_GeometryArg("circumEdges", "edges by their circumference", false),
    rgnK_MeshArg("side1Elements", "elements by their first side", false),
    rgnK_MeshArg("side2Elements", "elements by their second side", false),
    rgnK_MeshArg("side12Elements", "elements by both sides", false),
    rgnK_MeshArg("face1Elements", "elements by face 1", false),
    rgnK_MeshArg("face2Elements", "elements by face 2", false),
    rgnK_MeshArg("face3Elements", "elements by face 3", false),
    rgnK_MeshArg("face4Elements", "elements by face 4", false),
    rgnK_MeshArg("face5Elements", "elements by face 5", false),
    rgnK_MeshArg("face6Elements", "elements by face 6", false),
    rgnK_MeshArg("end1Elements", "elements by their first end", false),
    rgnK_MeshArg("end2Elements", "elements by their second end", false),
    rgnK_MeshArg("circumElements", "elements by their circumference", false),
    rgnK_FlagArg("reinforcement", "a region of reinforcement (always with skins or stringers)"),
    rgnK_ArgsEnd()};

omu_InterfaceObj::memberTable const rgnK_RegionIntObj::members[] = {
    {"vertices", OMU_GETTER(rgnK_RegionIntObj, GetGeom<VERTICES>), nullptr},
    {"edges", OMU_GETTER(rgnK_RegionIntObj, GetGeom<EDGES>), nullptr},
    {"faces", OMU_GETTER(rgnK_RegionIntObj, GetGeom<FACES>), nullptr},
    {"cells", OMU_GETTER(rgnK_RegionIntObj, GetGeom<CELLS>), nullptr},
    {"xVertices", OMU_GETTER(rgnK_RegionIntObj, GetGeom<X_VERTICES>), nullptr},
    {"xEdges", OMU_GETTER(rgnK_RegionIntObj, GetGeom<X_EDGES>), nullptr},
    {"xFaces", OMU_GETTER(rgnK_RegionIntObj, GetGeom<X_FACES>), nullptr},
    {"referencePoints", OMU_GETTER(rgnK_RegionIntObj, GetReferencePoints), nullptr},
    {"elements", OMU_GETTER(rgnK_RegionIntObj, GetMesh<ELEMENTS>), nullptr},
    {"nodes", OMU_GETTER(rgnK_RegionIntObj, GetMesh<NODES>), nullptr},
    {"elemFaces", OMU_GETTER(rgnK_RegionIntObj, GetMesh<ELEM_FACES>), nullptr},
    {"side1Faces", OMU_GETTER(rgnK_RegionIntObj, GetGeom<SIDE1_FACES>), nullptr},
    {"side2Faces", OMU_GETTER(rgnK_RegionIntObj, GetGeom<SIDE2_FACES>), nullptr},
    {"side12Faces", OMU_GETTER(rgnK_RegionIntObj, GetGeom<SIDE12_FACES>), nullptr},
    {"side1Edges", OMU_GETTER(rgnK_RegionIntObj, GetGeom<SIDE1_EDGES>), nullptr},
    {"side2Edges", OMU_GETTER(rgnK_RegionIntObj, GetGeom<SIDE2_EDGES>), nullptr},
    {"side12Edges", OMU_GETTER(rgnK_RegionIntObj, GetGeom<SIDE12_EDGES>), nullptr},
    {"end1Edges", OMU_GETTER(rgnK_RegionIntObj, GetGeom<END1_EDGES>), nullptr},
    {"end2Edges", OMU_GETTER(rgnK_RegionIntObj, GetGeom<END2_EDGES>), nullptr},
    {"circumEdges", OMU_GETTER(rgnK_RegionIntObj, GetGeom<CIRCUM_EDGES>), nullptr},
    {"side1Elements", OMU_GETTER(rgnK_RegionIntObj, GetMesh<SIDE1_ELEMENTS>), nullptr},
    {"side2Elements", OMU_GETTER(rgnK_RegionIntObj, GetMesh<SIDE2_ELEMENTS>), nullptr},
    {"side12Elements", OMU_GETTER(rgnK_RegionIntObj, GetMesh<SIDE12_ELEMENTS>), nullptr},
    {"face1Elements", OMU_GETTER(rgnK_RegionIntObj, GetMesh<FACE1_ELEMENTS>), nullptr},
    {"face2Elements", OMU_GETTER(rgnK_RegionIntObj, GetMesh<FACE2_ELEMENTS>), nullptr},
    {"face3Elements", OMU_GETTER(rgnK_RegionIntObj, GetMesh<FACE3_ELEMENTS>), nullptr},
    {"face4Elements", OMU_GETTER(rgnK_RegionIntObj, GetMesh<FACE4_ELEMENTS>), nullptr},
    {"face5Elements", OMU_GETTER(rgnK_RegionIntObj, GetMesh<FACE5_ELEMENTS>), nullptr},
    {"face6Elements", OMU_GETTER(rgnK_RegionIntObj, GetMesh<FACE6_ELEMENTS>), nullptr},
    {"end1Elements", OMU_GETTER(rgnK_RegionIntObj, GetMesh<END1_ELEMENTS>), nullptr},
    {"end2Elements", OMU_GETTER(rgnK_RegionIntObj, GetMesh<END2_ELEMENTS>), nullptr},
    {"circumElements", OMU_GETTER(rgnK_RegionIntObj, GetMesh<CIRCUM_ELEMENTS>), nullptr},
    {"reinforcement", OMU_GETTER(rgnK_RegionIntObj, GetReinforcement), nullptr},
    {nullptr, nullptr, nullptr}};

rgnK_RegionIntObj::rgnK_RegionIntObj(omu_Arguments& args) {
  DescribeType(TypeName(), nullptr, members);
  rgnK_RegionFragment& fragment = rgnK_RegionToolset::TheFragment();
  omu_ArgumentReader::Check(TypeName(), arguments, args);
  // Keywords are read in the order of the call: plain geometry, reference
  // points, named skin and stringer entities, mesh, then the sided ones.
  cow_String namedText[NAMED_LISTS];
  static int const namedKinds[NAMED_LISTS] = {1002, 1001, 1001};
  for (int f = VERTICES; f <= X_FACES; ++f)
    if (auto* s = Read<brp_GeomSeqIntObj>(args, geomKeywords[f])) geom_[f] = s->Copy();
  fragment.GetRefPointArgument(args, "referencePoints", refPoints_);
  for (int l = 0; l < NAMED_LISTS; ++l)
    namedText[l] = fragment.GetReinforcementArgument(args, namedKeywords[l], namedKinds[l], named_[l], names_[l]);
  for (int f = ELEMENTS; f <= ELEM_FACES; ++f)
    if (auto* s = Read<mes_SeqIntObj>(args, meshKeywords[f])) mesh_[f] = s->Copy();
  for (int f = SIDE1_FACES; f < GEOM_FIELDS; ++f)
    if (auto* s = Read<brp_GeomSeqIntObj>(args, geomKeywords[f])) geom_[f] = s->Copy();
  for (int f = SIDE1_ELEMENTS; f < MESH_FIELDS; ++f)
    if (auto* s = Read<mes_SeqIntObj>(args, meshKeywords[f])) mesh_[f] = s->Copy();
  reinforcement_ = args.Flag("reinforcement");
  skin_ = !named_[SKIN_FACES].IsEmpty() || !named_[SKIN_EDGES].IsEmpty();
  stringer_ = !named_[STRINGER_EDGES].IsEmpty();
  if (skin_ || stringer_) reinforcement_ = true;
  if (geom_[EDGES] && rgnK_GeomKindOf(*geom_[EDGES]) != 1001)
    NEX_THROW(nex_TextException(atr_Translate("Wrong entity type on 'edges'")));

  text_ = "Region(";
  for (int f : {CELLS, FACES, EDGES, VERTICES, X_FACES, X_EDGES, X_VERTICES})
    if (geom_[f]) text_ << geomKeywords[f] << "=" << geom_[f]->AsRepr() << ",";
  if (!refPoints_.IsEmpty()) {
    text_ << "referencePoints=(";
    for (omu_Primitive const* p : refPoints_) text_ << p->AsRepr() << ",";
    text_ << "),";
  }
  for (int f : {ELEMENTS, NODES, ELEM_FACES})
    if (mesh_[f]) text_ << meshKeywords[f] << "=" << mesh_[f]->AsRepr() << ",";
  for (int f = SIDE1_FACES; f < GEOM_FIELDS; ++f)
    if (geom_[f]) text_ << geomKeywords[f] << "=" << geom_[f]->AsRepr() << ",";
  for (int f = SIDE1_ELEMENTS; f < MESH_FIELDS; ++f)
    if (mesh_[f]) text_ << meshKeywords[f] << "=" << mesh_[f]->AsRepr() << ",";
  for (int l = 0; l < NAMED_LISTS; ++l)
    if (!named_[l].IsEmpty()) text_ << namedKeywords[l] << "=" << namedText[l] << ",";
  text_.TrimRight(",");
  text_ << ")";
}

rgnK_RegionIntObj::rgnK_RegionIntObj(rgnK_RegionIntObj const& o)
    : omu_InterfaceObj(o),
      refPoints_(o.refPoints_.Copy()),
      reinforcement_(o.reinforcement_),
      skin_(o.skin_),
      stringer_(o.stringer_),
      text_(o.text_) {
  for (int f = 0; f < GEOM_FIELDS; ++f)
    if (o.geom_[f]) geom_[f] = o.geom_[f]->Copy();
  for (int f = 0; f < MESH_FIELDS; ++f)
    if (o.mesh_[f]) mesh_[f] = o.mesh_[f]->Copy();
  for (int l = 0; l < NAMED_LISTS; ++l) {
    named_[l] = o.named_[l].Copy();
    names_[l] = o.names_[l];
  }
}

template <int F>
omu_Owned rgnK_RegionIntObj::GetGeom() {
  return geom_[F] ? geom_[F]->Copy() : EmptyTuple();
}

template <int F>
omu_Owned rgnK_RegionIntObj::GetMesh() {
  return mesh_[F] ? mesh_[F]->Copy() : EmptyTuple();
}

omu_Owned rgnK_RegionIntObj::GetReferencePoints() {
  auto t = std::make_unique<omu_PrimTuple>(refPoints_.Length(), '(');
  for (omu_Primitive const* p : refPoints_) t->Put(p->Copy());
  return t;
}

omu_Owned rgnK_RegionIntObj::GetReinforcement() { return std::make_unique<omu_PrimBoolean>(reinforcement_); }

namespace {
// The entities of a stored geometry sequence (new objects).
void Entities(std::unique_ptr<omu_Primitive> const& seq, omu_ObjList& out) {
  if (auto const* s = dynamic_cast<brp_EntitySeqIntObj const*>(seq.get())) rgnK_GetGeomIntObjs(*s, out);
}
// The list of one mesh sequence (borrowed).
omu_ObjRefs One(std::unique_ptr<omu_Primitive> const& seq) { return omu_ObjRefs::Of(seq.get()); }
}  // namespace

int rgnK_RegionIntObj::CreateSet(ftr_PrimaryObject& object, cow_String const& name, bool internal) {
  rgnK_RegionFragment& fragment = rgnK_RegionToolset::TheFragment();
  omu_ObjList lists[7];
  for (int f = VERTICES; f <= X_FACES; ++f) Entities(geom_[f], lists[f]);
  bool mesh = mesh_[NODES] || mesh_[ELEMENTS] || mesh_[ELEM_FACES];
  bool geometry = !lists[VERTICES].IsEmpty() || !lists[EDGES].IsEmpty() || !lists[FACES].IsEmpty() ||
                  !lists[CELLS].IsEmpty() || !refPoints_.IsEmpty() || skin_ || stringer_;
  if (!mesh && !geometry) return 0;
  // One name cannot stand for a geometric set and a mesh set at once.
  if (mesh && geometry)
    NEX_THROW(nex_TextException(atr_Translate("A region cannot hold both geometry and mesh entities.")));
  if (geometry) {
    if (skin_)
      return fragment.InternalGeometrySet(object, name, lists[VERTICES], named_[SKIN_EDGES], named_[SKIN_FACES],
                                          lists[CELLS], refPoints_, internal, reinforcement_, lists[X_VERTICES],
                                          lists[X_EDGES], lists[X_FACES], true, false, names_[SKIN_EDGES],
                                          names_[SKIN_FACES]);
    if (stringer_)
      return fragment.InternalGeometrySet(object, name, lists[VERTICES], named_[STRINGER_EDGES], lists[FACES],
                                          lists[CELLS], refPoints_, internal, reinforcement_, lists[X_VERTICES],
                                          lists[X_EDGES], lists[X_FACES], false, true, names_[STRINGER_EDGES]);
    return fragment.InternalGeometrySet(object, name, lists[VERTICES], lists[EDGES], lists[FACES], lists[CELLS],
                                        refPoints_, internal, reinforcement_, lists[X_VERTICES], lists[X_EDGES],
                                        lists[X_FACES], false, false);
  }
  if (mesh_[ELEM_FACES])
    return fragment.InternalMeshSet(object, name, One(mesh_[NODES]), One(mesh_[ELEMENTS]), One(mesh_[ELEM_FACES]),
                                    omu_ObjRefs(), internal, false, false);
  return fragment.InternalNodeElementSet(object, name, One(mesh_[NODES]), One(mesh_[ELEMENTS]), internal);
}

int rgnK_RegionIntObj::CreateSurface(ftr_PrimaryObject& object, cow_String const& name, bool internal) {
  rgnK_RegionFragment& fragment = rgnK_RegionToolset::TheFragment();
  std::vector<omu_ObjList> geomLists(9);
  for (int f = SIDE1_FACES; f < GEOM_FIELDS; ++f) Entities(geom_[f], geomLists[std::size_t(f - SIDE1_FACES)]);
  // Sides 1, 2, both, ends 1, 2, circumference, then faces 1 to 6.
  static MeshField const order[12] = {SIDE1_ELEMENTS, SIDE2_ELEMENTS, SIDE12_ELEMENTS, END1_ELEMENTS,
                                      END2_ELEMENTS,  CIRCUM_ELEMENTS, FACE1_ELEMENTS, FACE2_ELEMENTS,
                                      FACE3_ELEMENTS, FACE4_ELEMENTS, FACE5_ELEMENTS, FACE6_ELEMENTS};
  std::vector<omu_ObjRefs> meshLists(12);
  bool mesh = false;
  for (int i = 0; i < 12; ++i) {
    meshLists[std::size_t(i)] = One(mesh_[order[i]]);
    mesh = mesh || mesh_[order[i]];
  }
  bool geometry = false;
  for (auto const& l : geomLists) geometry = geometry || !l.IsEmpty();
  if (mesh == geometry) return 0;
  if (mesh) return fragment.InternalMeshSurfaceFromSides(object, name, meshLists, internal);
  return fragment.SurfaceOnGeom(object, name, std::vector<omu_ObjRefs>(geomLists.begin(), geomLists.end()), internal);
}

void rgnK_RegionIntObj::GetCompositeHits(gdy_CompositeHitSet& hits, ftr_FeatureList const* list) const {
  auto instance = [&](cow_String const& name) {
    return name.IsEmpty() || !list ? ftr_OWNER_ID : rgnK_InstanceIdFromName(*list, name);
  };
  for (int f : {VERTICES, EDGES, FACES, CELLS})
    if (auto const* s = dynamic_cast<brp_EntitySeqIntObj const*>(geom_[f].get()))
      for (auto const& item : s->Items())
        hits.AddHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_GEOM_HITREC, item.source->Kind(), gdy_NO_SIDE,
                                        instance(item.source->InstanceName())),
                    item.index + 1);
  for (int f : {ELEMENTS, NODES})
    if (auto const* s = dynamic_cast<brp_EntitySeqIntObj const*>(mesh_[f].get()))
      for (auto const& item : s->Items())
        hits.AddHit(gdy_CompositeHitCTX(gdy_BIT_VECTOR, gdy_GEOM_HITREC, item.source->Kind(), gdy_NO_SIDE,
                                        instance(item.source->InstanceName())),
                    item.index);
  for (omu_Primitive const* p : refPoints_) {
    auto const* rp = static_cast<brp_RefPointIntObj const*>(p);
    hits.AddHit(gdy_CompositeHitCTX(gdy_SINGLE, gdy_GEOM_HITREC, gdy_REFPOINT_HIT, gdy_NO_SIDE,
                                    instance(rp->InstanceName())),
                rp->Id());
  }
  for (int l = 0; l < NAMED_LISTS; ++l)
    for (int i = 0; i < named_[l].Length(); ++i) {
      cow_List<cow_String> const* names = names_[l].Find(i);
      auto const* e = static_cast<brp_EntityIntObj const*>(named_[l][i]);
      if (!names) continue;
      for (cow_String const& n : *names) {
        gdy_CompositeHitCTX ctx(gdy_BIT_VECTOR, gdy_GEOM_HITREC, e->Kind(), gdy_NO_SIDE,
                                instance(e->Source()->InstanceName()));
        ctx.reinforcement = true;
        ctx.reinforcementKind = l == STRINGER_EDGES ? gdy_STRINGER_HIT : gdy_SKIN_HIT;
        ctx.reinforcementName = n;
        hits.AddHit(ctx, e->Index() + 1);
      }
    }
}
