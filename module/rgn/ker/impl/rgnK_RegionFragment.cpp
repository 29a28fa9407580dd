#include "rgnK_RegionFragment.h"

#include "atr_Translate.h"
#include "brp_GeomSeqIntObj.h"
#include "ftr_EvaluatedModels.h"
#include "gml_GeometricModel.h"
#include "mes_SeqIntObj.h"
#include "nex_Exception.h"
#include "omu_CommandException.h"
#include "rgnK_AllSetDictIntObj.h"
#include "rgnK_SetDictIntObj.h"


omu_InterfaceObj::memberTable const rgnK_RegionFragment::members[] = {
    {"sets", OMU_GETTER(rgnK_RegionFragment, GetSets), nullptr},
    {"surfaces", OMU_GETTER(rgnK_RegionFragment, GetSurfaces), nullptr},
    {"allSets", OMU_GETTER(rgnK_RegionFragment, GetAllSets), nullptr},
    {"allSurfaces", OMU_GETTER(rgnK_RegionFragment, GetAllSurfaces), nullptr},
    {"allInternalSets", OMU_GETTER(rgnK_RegionFragment, GetAllInternalSets), nullptr},
    {"allInternalSurfaces", OMU_GETTER(rgnK_RegionFragment, GetAllInternalSurfaces), nullptr},
    {nullptr, nullptr, nullptr}};

omu_InterfaceObj::methodTable const rgnK_RegionFragment::methods[] = {
    {"Set", OMU_METHOD(rgnK_RegionFragment, CmdSet)},
    {"SetFromElementLabels", OMU_METHOD(rgnK_RegionFragment, CmdSetFromElementLabels)},
    {"SetFromNodeLabels", OMU_METHOD(rgnK_RegionFragment, CmdSetFromNodeLabels)},
    {"SetFromColor", OMU_METHOD(rgnK_RegionFragment, CmdSetFromColor)},
    {"SetByMerge", OMU_METHOD(rgnK_RegionFragment, CmdSetByMerge)},
    {"Surface", OMU_METHOD(rgnK_RegionFragment, CmdSurface)},
    {"SurfaceFromLabels", OMU_METHOD(rgnK_RegionFragment, CmdSurfaceFromLabels)},
    {"SurfaceFromElsets", OMU_METHOD(rgnK_RegionFragment, CmdSurfaceFromElsets)},
    {"SurfaceByMerge", OMU_METHOD(rgnK_RegionFragment, CmdSurfaceByMerge)},
    {"RenameSet", OMU_METHOD(rgnK_RegionFragment, CmdRenameSet)},
    {"clashSets", OMU_METHOD(rgnK_RegionFragment, CmdClashSets)},
    {"deleteSets", OMU_METHOD(rgnK_RegionFragment, CmdDeleteSets)},
    {"deleteSurfaces", OMU_METHOD(rgnK_RegionFragment, CmdDeleteSurfaces)},
    {"markSetInternal", OMU_METHOD(rgnK_RegionFragment, CmdMarkSetInternal)},
    {"markSurfaceInternal", OMU_METHOD(rgnK_RegionFragment, CmdMarkSurfaceInternal)},
    {"isSetInternal", OMU_METHOD(rgnK_RegionFragment, CmdIsSetInternal)},
    {"isSurfaceInternal", OMU_METHOD(rgnK_RegionFragment, CmdIsSurfaceInternal)},
    {"GeometrySurface", OMU_METHOD(rgnK_RegionFragment, CmdGeometrySurface)},
    {"MeshSurface", OMU_METHOD(rgnK_RegionFragment, CmdMeshSurface)},
    {"MeshSurfaceFromLabels", OMU_METHOD(rgnK_RegionFragment, CmdSurfaceFromLabels)},
    {"MeshSurfaceFromElsets", OMU_METHOD(rgnK_RegionFragment, CmdSurfaceFromElsets)},
    {nullptr, nullptr}};

namespace {
omu_InterfaceObj::methodTable const noMethods[] = {{nullptr, nullptr}};
omu_InterfaceObj::memberTable const noMembers[] = {{nullptr, nullptr, nullptr}};

omu_Shortcut Member(omu_Shortcut const& owner, char const* name) {
  return omu_Shortcut(omu_SimpleMemShortcutImpl(owner, cow_String(name)));
}
}  // namespace

rgnK_RegionFragment::rgnK_RegionFragment() {
  DescribeType("rgnK_RegionFragment", methods, members, noMethods, noMembers);
}

rgnK_RegionFragment::rgnK_RegionFragment(rgnK_RegionFragment const& o) : ftr_PrimaryObjFragment(o), object_(o.object_) {}

cow_String rgnK_RegionFragment::CommandPath(cow_String const& path, cow_String const& method, omu_Arguments&) const {
  static char const* const setMethods[] = {"Set", "SetFromElementLabels", "SetFromNodeLabels", "SetFromColor",
                                           "SetByMerge", "RenameSet", "deleteSets", "markSetInternal"};
  static char const* const surfaceMethods[] = {"Surface", "SurfaceFromLabels", "SurfaceFromElsets",
                                               "SurfaceByMerge", "GeometrySurface", "MeshSurface",
                                               "MeshSurfaceFromLabels", "MeshSurfaceFromElsets", "deleteSurfaces",
                                               "markSurfaceInternal"};
  cow_String first, second;
  for (char const* m : setMethods)
    if (method == m) first = "sets", second = "allSets";
  for (char const* m : surfaceMethods)
    if (method == m) first = "surfaces", second = "allSurfaces";
  cow_String out(path);
  out << "." << first << "\n" << path << "." << second << "\n";
  if (path.Find(".rootAssembly") >= 0) {
    out << path << "." << second;
  } else {
    long parts = path.Find(".parts");
    out << (parts >= 0 ? path.SubString(0, std::size_t(parts)) : path) << ".rootAssembly." << second;
  }
  return out;
}

omu_Primitive* rgnK_RegionFragment::GetSets() {
  return new rgnK_SetDictIntObj(Member(BaseShortcut(), "sets"), PrimaryObjShortcut(), 5);
}
omu_Primitive* rgnK_RegionFragment::GetSurfaces() {
  return new rgnK_SurfDictIntObj(Member(BaseShortcut(), "surfaces"), PrimaryObjShortcut());
}
omu_Primitive* rgnK_RegionFragment::GetAllSets() {
  return new rgnK_AllSetDictIntObj(Member(BaseShortcut(), "allSets"), PrimaryObjShortcut(), false);
}
omu_Primitive* rgnK_RegionFragment::GetAllSurfaces() {
  return new rgnK_AllSurfDictIntObj(Member(BaseShortcut(), "allSurfaces"), PrimaryObjShortcut(), false);
}
omu_Primitive* rgnK_RegionFragment::GetAllInternalSets() {
  return new rgnK_AllSetDictIntObj(Member(BaseShortcut(), "allInternalSets"), PrimaryObjShortcut(), true);
}
omu_Primitive* rgnK_RegionFragment::GetAllInternalSurfaces() {
  return new rgnK_AllSurfDictIntObj(Member(BaseShortcut(), "allInternalSurfaces"), PrimaryObjShortcut(), true);
}

namespace {
// True when the list holds evaluated results: a geometric model that is not
// empty, a mesh, or reference points (a part keeps an empty model and no
// mesh under its own id until a feature gives it some).
bool HasEvaluatedData(ftr_FeatureList const& list) {
  ftr_EvaluatedRep const& rep = list.ConstEvaluatedRep();
  for (int id : rep.Ids()) {
    gml_GeometricModel const* gm = brp_ConstGetGM(rep, id);
    if ((gm && !gm->IsEmpty()) || ftr_ConstGetGmeMesh(list, id) || rep.GetGeom(id, "ref_PointTable")) return true;
  }
  return false;
}
}  // namespace

void rgnK_RegionFragment::GetClientData(bool requireGeometry) {
  object_ = PrimaryObjectAs<ftr_PrimaryObject>();
  if (!PrimaryObjShortcut().HasValue() || !object_)
    NEX_THROW(nex_TextException(atr_Translate("Error getting client data")));
  if (requireGeometry && !HasEvaluatedData(object_->ConstGetFeatureList()))
    NEX_THROW(nex_TextException(atr_Translate("Error getting client data")));
}

// ---------------------------------------------------------------- readers

namespace {
int KindOfHit(int hitKind) {
  switch (hitKind) {
    case gdy_VERTEX_HIT: return 1000;
    case gdy_EDGE_HIT: return 1001;
    case gdy_FACE_HIT: return 1002;
    case gdy_CELL_HIT: return 1003;
    default: return 0;
  }
}

omu_Primitive* Keyword(omu_Arguments& args, cow_String const& keyword) {
  omu_Primitive* value = nullptr;
  if (!args.Get(value, keyword.Text())) return nullptr;
  return value && value->Code() == omu_Primitive::NoneCode ? nullptr : value;
}
}  // namespace

int rgnK_GeomKindOf(omu_Primitive const& value) {
  if (auto const* s = dynamic_cast<brp_GeomSeqIntObj const*>(&value)) return KindOfHit(s->Kind());
  if (auto const* e = dynamic_cast<brp_GeomEntityIntObj const*>(&value)) return KindOfHit(e->Kind());
  return 0;
}

void rgnK_GetGeomIntObjs(brp_EntitySeqIntObj const& sequence, omu_Varray<void*>& out) {
  for (auto const& item : sequence.Items()) out.Add(item.source->MakeEntity(item.index));
}

void rgnK_RegionFragment::GetGeomSeqArgument(omu_Arguments& args, cow_String const& keyword, int kind,
                                            omu_Varray<void*>& out) {
  omu_Primitive* value = Keyword(args, keyword);
  if (!value) return;
  if (auto const* tuple = dynamic_cast<omu_PrimTuple const*>(value)) {
    CollectGeomSeqTuple(*tuple, out);
    return;
  }
  auto const* seq = dynamic_cast<brp_GeomSeqIntObj const*>(value);
  if (!seq) rgnK_WrongArgumentType(args, keyword, "a sequence of geometry or a tuple of them", *value);
  if (KindOfHit(seq->Kind()) == kind) rgnK_GetGeomIntObjs(*seq, out);
}

void rgnK_RegionFragment::CollectGeomSeqTuple(omu_PrimTuple const& tuple, omu_Varray<void*>& out) {
  for (int i = 0; i < tuple.Length(); ++i)
    if (auto const* seq = dynamic_cast<brp_GeomSeqIntObj const*>(tuple.ItemAt(i))) rgnK_GetGeomIntObjs(*seq, out);
}

void rgnK_RegionFragment::GetRefPointArgument(omu_Arguments& args, cow_String const& keyword,
                                             omu_Varray<void*>& out) {
  omu_Primitive* value = Keyword(args, keyword);
  if (!value) return;
  auto const* tuple = dynamic_cast<omu_PrimTuple const*>(value);
  if (!tuple) rgnK_WrongArgumentType(args, keyword, "a tuple of reference points", *value);
  CollectRefPointTuple(*tuple, out, keyword.Text(), &args);
}

void rgnK_RegionFragment::CollectRefPointTuple(omu_PrimTuple const& tuple, omu_Varray<void*>& out,
                                               char const* keyword, omu_PrimTuple const* args) {
  for (int i = 0; i < tuple.Length(); ++i) {
    omu_Primitive* item = tuple.ItemAt(i);
    if (auto const* rp = dynamic_cast<brp_RefPointIntObj const*>(item))
      out.Add(rp->Copy());
    else if (auto const* nested = dynamic_cast<omu_PrimTuple const*>(item))
      CollectRefPointTuple(*nested, out, keyword, args);
    else
      rgnK_WrongArgumentType(args ? *args : tuple, keyword, "a tuple of reference points", *item);
  }
}

namespace {
// Same entity of the same part or instance.
bool SameEntity(omu_Primitive const* a, omu_Primitive const* b) {
  auto const* x = dynamic_cast<brp_EntityIntObj const*>(a);
  auto const* y = dynamic_cast<brp_EntityIntObj const*>(b);
  return x && y && x->Index() == y->Index() && x->Source()->SameRepository(*y->Source());
}
}  // namespace

cow_String rgnK_RegionFragment::GetReinforcementArgument(omu_Arguments& args, cow_String const& keyword, int kind,
                                                         omu_Varray<void*>& out, rgnK_NameMap& names) {
  omu_Primitive* value = Keyword(args, keyword);
  if (!value) return cow_String();
  char const* expected = "a tuple of (name, entities) pairs";
  auto const* tuple = dynamic_cast<omu_PrimTuple const*>(value);
  if (!tuple) rgnK_WrongArgumentType(args, keyword, expected, *value);
  cow_String text = tuple->AsRepr();
  for (int i = 0; i < tuple->Length(); ++i) {
    auto const* pair = dynamic_cast<omu_PrimTuple const*>(tuple->ItemAt(i));
    if (!pair || pair->Length() != 2) rgnK_WrongArgumentType(args, keyword, expected, *tuple->ItemAt(i));
    auto const* name = dynamic_cast<omu_PrimString const*>(pair->ItemAt(0));
    if (!name) rgnK_WrongArgumentType(args, keyword, expected, *pair->ItemAt(0));
    omu_Varray<void*> collected;
    omu_Primitive* entities = pair->ItemAt(1);
    if (auto const* seq = dynamic_cast<brp_GeomSeqIntObj const*>(entities)) {
      if (KindOfHit(seq->Kind()) != kind) return cow_String();
      rgnK_GetGeomIntObjs(*seq, collected);
    } else if (auto const* nested = dynamic_cast<omu_PrimTuple const*>(entities)) {
      CollectGeomSeqTuple(*nested, collected);
    } else {
      rgnK_WrongArgumentType(args, keyword, expected, *entities);
    }
    for (void* p : collected) {
      auto* entity = static_cast<omu_Primitive*>(p);
      int at = -1;
      for (int j = 0; j < out.Length() && at < 0; ++j)
        if (SameEntity(static_cast<omu_Primitive*>(out[j]), entity)) at = j;
      if (at >= 0) {
        names.Get(at).Append(name->Value());
        delete entity;
      } else {
        names.Set(out.Length(), cow_List<cow_String>::Of(name->Value()));
        out.Add(entity);
      }
    }
  }
  return text;
}

void rgnK_RegionFragment::GetEntityArgument(omu_Arguments& args, int code, omu_Varray<void*>& out,
                                           cow_String const& keyword) {
  if (code == 50 || code == 51) {
    omu_Primitive* value = Keyword(args, keyword);
    auto const* tuple = dynamic_cast<omu_PrimTuple const*>(value);
    if (value && !tuple && !dynamic_cast<mes_SeqIntObj const*>(value))
      rgnK_WrongArgumentType(args, keyword, "a sequence of mesh entities or a tuple of them", *value);
    rgnK_CollectIntObjsOfType(tuple ? nullptr : value, tuple, tuple != nullptr, "mes_SeqIntObj", out);
  } else if (code >= 52 && code <= 55) {
    GetGeomSeqArgument(args, keyword, 1000 + code - 52, out);
  }
}

void rgnK_RegionFragment::DeleteIntObjs(omu_Varray<void*>& list) {
  for (void* p : list) delete static_cast<omu_Primitive*>(p);
  list.Clear();
}

void rgnK_CollectIntObjsOfType(omu_Primitive* single, omu_PrimTuple const* tuple, bool isTuple, char const* typeName,
                               omu_Varray<void*>& out) {
  // Mesh sequences are the one type read this way.
  auto check = [&](omu_Primitive* value) {
    if (!value || !dynamic_cast<mes_SeqIntObj*>(value) || cow_String(typeName) != "mes_SeqIntObj")
      rgnK_FeatureCreationFailed();
    out.Add(value);
  };
  if (isTuple) {
    for (int i = 0; tuple && i < tuple->Length(); ++i) check(tuple->ItemAt(i));
  } else if (single) {
    check(single);
  }
}

void rgnK_WrongArgumentType(omu_PrimTuple const& args, cow_String const& keyword, char const* expected,
                            omu_Primitive const& value) {
  atr_String m;
  if (!args.MethodName().IsEmpty()) m << args.MethodName() << "() ";
  m << "argument '" << keyword << "' must be " << expected << ", not " << value.TypeString();
  NEX_THROW(omu_TypeErrorException(m));
}

void rgnK_FeatureCreationFailed() {
  NEX_THROW(nex_TextException(atr_Translate("Feature creation failed.\n")));
}
