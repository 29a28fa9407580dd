#include "rgnK_CommandObj.h"

#include <cctype>
#include <string_view>

#include "brp_GeomSeqIntObj.h"
#include "cmdK_CommandDeliveryRole.h"
#include "ftr_EvaluatedModels.h"
#include "ftr_FeatureList.h"
#include "ftr_PrimaryObject.h"
#include "gdy_CommandSequence.h"
#include "gdy_Scene.h"
#include "gme_Mesh.h"
#include "gml_GeometricModel.h"
#include "omi_Singleton.h"
#include "omu_MethodCall.h"
#include "omu_Primitive.h"
#include "rgnK_SideDisplay.h"
#include "rgnK_Utils.h"
#include "sesC_JournalOptions.h"

int rgnK_HitInstances::CountOf(int kind) const {
  cow_List<int> const* l = byKind.Find(kind);
  return l ? l->Length() : 0;
}

rgnK_CommandObj::rgnK_CommandObj() : rgnK_CommandObj(nullptr) {}

rgnK_CommandObj::rgnK_CommandObj(ftr_PrimaryObject const* primary)
    : gcu_GeomCommandObj(primary, omu_Shortcut()), scratch_(gdy_COMPOSITE_HITREC, 0, gdy_NO_SIDE, 0), primary_(primary) {}

rgnK_CommandObj::~rgnK_CommandObj() = default;

ftr_PrimaryObject const* rgnK_CommandObj::PrimaryObject() const {
  if (primary_) return primary_;
  gdy_Scene* scene = gcu_GetCurrentScene(true);
  return scene ? scene->PrimaryObject() : nullptr;
}

bool rgnK_CommandObj::BindToCurrentScene() {
  gdy_Scene* scene = gcu_GetCurrentScene(false);
  if (!scene) return false;
  scene_ = scene->CommandObject();
  if (!scene_) return false;
  primObjText_ = scene_->GetPrimObjString();
  // The headless viewer keeps no display representation of its own, so the
  // binding does not depend on one.
  display_ = scene->GetDisplayRepresentation();
  return true;
}

void rgnK_CommandObj::SendMethodCall(cow_String const& method, omu_Arguments const& args) {
  if (!scene_) return;
  omu_MethodCall call(scene_->TempVariable().Name(), method, args);
  cmdK_CommandDeliveryRole::Instance().ProcessCommand(call.Text());
}

void rgnK_CommandObj::Set(cow_String const& name, gdy_CompositeHitSet const* hits,
                          gdy_CompositeHitSet const* excluded) {
  if (!BindToCurrentScene()) return;
  bool withExcluded = excluded && excluded->NumCompositeHits() > 0;
  omu_Arguments args(withExcluded ? 3 : 2);
  args.Put(name, "name");
  cow_String lines, text;
  if (hits) CreateSetSequences(hits, *scene_, lines, text, true, false, true);
  args.Put(std::make_unique<omu_PrimExpr>(text));
  if (withExcluded) {
    cow_String xtext;
    CreateExclusionSetSequences(excluded, *scene_, lines, xtext);
    args.Put(std::make_unique<omu_PrimExpr>(xtext));
  }
  cmdK_CommandDeliveryRole::Instance().ProcessCommand(lines);
  SendMethodCall("Set", args);
}

void rgnK_CommandObj::SurfaceCommand(cow_String const& name, gdy_CompositeHitSet const* hits) {
  if (!BindToCurrentScene()) return;
  omu_Arguments args(2);
  args.Put(name, "name");
  cow_String lines, text;
  if (hits) CreateSurfaceSequences(hits, *scene_, lines, text);
  args.Put(std::make_unique<omu_PrimExpr>(text));
  cmdK_CommandDeliveryRole::Instance().ProcessCommand(lines);
  SendMethodCall("Surface", args);
}

void rgnK_CommandObj::CreateSetBasedRegion(gdy_CompositeHitSet const* hits, gdy_CompositeHitSet const* excluded,
                                           gcu_GeomCommandObj const& command, cow_String& lines, cow_String& region) {
  cow_String l, text;
  if (hits) CreateSetSequences(hits, command, l, text, true, false, true);
  if (excluded && excluded->NumCompositeHits() > 0) {
    cow_String xtext;
    CreateExclusionSetSequences(excluded, command, l, xtext);
    text << ", " << xtext;
  }
  lines = l;
  region = cow_String("regionToolset.Region(");
  region << text << ")";
}

void rgnK_CommandObj::CreateSurfaceBasedRegion(gdy_CompositeHitSet const* hits, gcu_GeomCommandObj const& command,
                                               cow_String& lines, cow_String& region) {
  cow_String l, text;
  if (hits) CreateSurfaceSequences(hits, command, l, text);
  lines = l;
  region = cow_String("regionToolset.Region(");
  region << text << ")";
}

void rgnK_CommandObj::Records(brp_HitRecord const** records, int count, bool edgesOnly,
                              gcu_GeomCommandObj const& command, cow_String& lines, cow_String& region) {
  gdy_CompositeHitSet picks, excluded;
  for (int i = 0; i < count; ++i) {
    brp_HitRecord const* r = records[i];
    if (!r || (edgesOnly && r->EntityType() != brp_HitRecord::brp_EDGE)) continue;
    gdy_CompositeHitCTX ctx(gdy_SINGLE, gdy_GEOM_HITREC, brp_HitRecord::KindOf(r->EntityType()), gdy_NO_SIDE,
                            r->InstanceId());
    ctx.ignored = r->Ignored();
    picks.AddCompositeHit(std::make_unique<gdy_SingleCompHit>(ctx, r->EntityNumber()));
  }
  CreateSetBasedRegion(&picks, &excluded, command, lines, region);
}

void rgnK_CommandObj::GetRegionCommandStrings(brp_HitRecord const** records, int count,
                                              gcu_GeomCommandObj const& command, cow_String& lines,
                                              cow_String& region) {
  Records(records, count, false, command, lines, region);
}

void rgnK_CommandObj::GetEdgeCommandStrings(brp_HitRecord const** records, int count,
                                            gcu_GeomCommandObj const& command, cow_String& lines,
                                            cow_String& region) {
  Records(records, count, true, command, lines, region);
}

cow_String rgnK_CommandObj::CreateTempGCString(gcu_GeomCommandObj const& command, brp_HitRecord const** records,
                                               int count, cow_String const& name) {
  cow_String lines, region;
  GetRegionCommandStrings(records, count, command, lines, region);
  cow_List<int> instances;
  for (int i = 0; i < count; ++i)
    if (records[i] && !instances.Contains(records[i]->InstanceId())) instances.Append(records[i]->InstanceId());
  return rgnK_CreateTempGCString(lines, region, name, instances.Length() <= 1);
}

void rgnK_CommandObj::CountPickedFacesAndEdges(gdy_CompositeHitSet const* hits, int instance, int& faces,
                                               int& edges) {
  if (!hits) return;
  for (int i = 0; i < hits->NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = hits->GetCompositeHit(i);
    if (h->InstanceId() != instance) continue;
    if (h->Kind() == gdy_FACE_HIT) faces += h->HitCount();
    if (h->Kind() == gdy_EDGE_HIT) edges += h->HitCount();
  }
}

// Building blocks.

int rgnK_CommandObj::JournalMode() {
  return int(omi_Singleton<sesC_JournalOptions>::Instance()->GetReplayGeometry());
}

namespace {
// The element of a mesh pick's number: the number itself for an element,
// element * 8 + face for an element face, element * 32 + edge for an edge.
int PickedElement(int kind, int n) { return kind == gdy_ELEMFACE_HIT ? n / 8 : kind == gdy_ELEMEDGE_HIT ? n / 32 : n; }
}  // namespace

void rgnK_CommandObj::CheckHitNumbers(gdy_CompositeHitSet const* hits, gcu_GeomCommandObj const& command) const {
  if (!hits) return;
  ftr_EvaluatedRep const* rep = RepOf(command);
  ftr_PrimaryObject const* object = command.PrimaryObject() ? command.PrimaryObject() : PrimaryObject();
  for (int i = 0; i < hits->NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = hits->GetCompositeHit(i);
    if (h->Kind() == gdy_REFPOINT_HIT) continue;
    int kind = brp_GmlKindOf(h->Kind());
    gml_GeometricModel const* gm = kind && rep ? brp_ConstGetGM(*rep, h->InstanceId()) : nullptr;
    // Mesh numbers count from 0; without a mesh at hand only their sign is checked.
    bool nodes = h->Kind() == gdy_NODE_HIT;
    gme_Mesh const* mesh = !kind && object ? rgnK_InstanceMeshIfAny(object->ConstGetFeatureList(), h->InstanceId()) : nullptr;
    int count = gm ? gm->NumberOf(kind) : mesh ? (nodes ? mesh->NumNodes() : mesh->NumElements()) : 0;
    for (int n : h->Numbers()) {
      bool inRange = kind ? n >= 1 && n <= count : n >= 0 && (!mesh || PickedElement(h->Kind(), n) < count);
      if (inRange) continue;
      atr_String text("The picked entity number ");
      text << atr_String(n) << " names no entity";
      if (kind) text << " (the object has " << atr_String(count) << " of that kind)";
      if (mesh) text << " (the mesh has " << atr_String(count) << (nodes ? " nodes)" : " elements)");
      NEX_THROW(omu_ValueErrorException(text));
    }
  }
}

void rgnK_CommandObj::GatherHitInstances(gdy_CompositeHitSet const* hits, rgnK_HitInstances& out) {
  if (!hits) return;
  static int const kinds[] = {gdy_NODE_HIT, gdy_ELEMENT_HIT, gdy_ELEMFACE_HIT, gdy_ELEMEDGE_HIT, gdy_CELL_HIT,
                              gdy_FACE_HIT, gdy_EDGE_HIT,    gdy_VERTEX_HIT,   gdy_REFPOINT_HIT};
  for (int i = 0; i < hits->NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = hits->GetCompositeHit(i);
    int id = h->InstanceId();
    if (!out.all.Contains(id)) out.all.Append(id);
    for (int k : kinds)
      if (h->Kind() == k) {
        cow_List<int>& l = out.byKind.Get(k);
        if (!l.Contains(id)) l.Append(id);
      }
    if (h->Context().reinforcement) out.reinforcement = true;
    if (h->Kind() == gdy_ELEMENT_HIT) out.reinforcement = false;
  }
}

omi_BlkBitVect const& rgnK_CommandObj::HitBitVector(gdy_CompositeHit const& hit) {
  if (hit.Representation() == gdy_BIT_VECTOR) {
    if (auto const* b = dynamic_cast<gdy_BitVecCompHit const*>(&hit)) return b->BitVector();
  }
  scratch_.ClearHits();
  if (hit.Representation() == gdy_ID_LIST || hit.Representation() == gdy_SINGLE ||
      hit.Representation() == gdy_BIT_VECTOR)
    for (int n : hit.Numbers()) scratch_.AddHit(n);
  return scratch_.BitVector();
}

bool rgnK_CommandObj::IsLineCurrent(cow_String const& line, cow_String const& lines) {
  std::string_view t = lines.View();
  std::string needle = line.Std() + "\n";
  // The last occurrence that stands as a whole line.
  std::size_t at = std::string_view::npos;
  std::size_t from = t.size();
  while (true) {
    std::size_t p = t.rfind(needle, from);
    if (p == std::string_view::npos) return false;
    if (p == 0 || t[p - 1] == '\n') {
      at = p;
      break;
    }
    if (p == 0) return false;
    from = p - 1;
  }
  std::string_view l = line.View();
  std::size_t eq = l.find('=');
  if (eq == std::string_view::npos || eq == 0) return false;
  std::string_view var = l.substr(0, eq);
  while (!var.empty() && var.front() == ' ') var.remove_prefix(1);
  while (!var.empty() && var.back() == ' ') var.remove_suffix(1);
  std::string reassigned = "\n" + std::string(var) + " =";
  std::size_t end = at + needle.size() - 1;  // the line's own line break
  return t.find(reassigned, end) == std::string_view::npos;
}

namespace {
bool NeedsMask(cow_String const& name) {
  return name.Find("elementFaces") >= 0 || name.Find("elementEdges") >= 0;
}
}  // namespace

cow_String rgnK_CommandObj::IndexSequenceLine(cow_String const& name, cow_String const& variable,
                                              cow_List<int> const& numbers) {
  if (NeedsMask(name)) return MaskSequenceLine(name, variable, numbers);
  cow_String s(name);
  s << " = " << gdy_createCommandSequence(variable, numbers, 0);
  return s;
}

cow_String rgnK_CommandObj::IndexSequenceLine(cow_String const& name, cow_String const& variable,
                                              omi_BlkBitVect const& bits, int offset) {
  if (NeedsMask(name)) return MaskSequenceLine(name, variable, bits, offset);
  cow_String s(name);
  s << " = " << gdy_createCommandSequence(variable, bits, offset);
  return s;
}

cow_String rgnK_CommandObj::MaskSequenceLine(cow_String const& name, cow_String const& variable,
                                             cow_List<int> const& numbers) {
  cow_String s(name);
  s << " = " << variable << ".getSequenceFromMask(mask=" << gdy_createCommandSequenceInMask(variable, numbers, 0)
    << ")";
  return s;
}

cow_String rgnK_CommandObj::MaskSequenceLine(cow_String const& name, cow_String const& variable,
                                             omi_BlkBitVect const& bits, int offset) {
  cow_String s(name);
  s << " = " << variable << ".getSequenceFromMask(mask=" << gdy_createCommandSequenceInMask(variable, bits, offset)
    << ")";
  return s;
}

cow_String rgnK_CommandObj::IndexTupleLine(cow_String const& name, cow_String const& variable,
                                           cow_List<int> const& numbers) {
  cow_String s(name);
  s << "=(";
  for (int n : numbers) s << variable << "[" << n << "],";
  s << ")";
  return s;
}

cow_String rgnK_CommandObj::IndexTupleLine(cow_String const& name, cow_String const& variable,
                                           omi_BlkBitVect const& bits, int offset) {
  cow_String s(name);
  s << "=(";
  for (omi_BlkBitVectTrav t(bits); t.More(); t.Next()) s << variable << "[" << long(t.Current()) + offset << "],";
  s << ")";
  return s;
}

cow_String rgnK_CommandObj::VariableName(cow_String const& kindWord, cow_String const& suffix) {
  std::string_view w = kindWord.View();
  std::string v;
  if (!w.empty()) {
    v += char(std::tolower((unsigned char)w[0]));
    if (w[0] == 'x' && w.size() > 1) v += char(std::tolower((unsigned char)w[1]));
  }
  cow_String s(v);
  s << suffix;
  return s;
}

cow_String rgnK_CommandObj::InstancePath(gcu_GeomCommandObj const& command, int instance) {
  cow_String path(command.TempVariable().Name());
  if (command.Type() == ftr_ROOT_ASSEMBLY_KIND) {
    cow_String name = command.GetPartInstName(unsigned(instance));
    if (!name.IsEmpty()) path << ".instances[" << omu_PrimString(name).AsString(0) << "]";
  }
  return path;
}

cow_String rgnK_CommandObj::InstanceSuffix(gcu_GeomCommandObj const& command, int position) {
  if (command.Type() != ftr_ROOT_ASSEMBLY_KIND) return cow_String();
  return cow_String(position + 1);
}

ftr_EvaluatedRep const* rgnK_CommandObj::RepOf(gcu_GeomCommandObj const& command) const {
  ftr_PrimaryObject const* p = command.PrimaryObject();
  if (!p) p = PrimaryObject();
  return p ? &p->ConstGetFeatureList().ConstEvaluatedRep() : nullptr;
}

cow_String rgnK_CommandObj::BindVariable(cow_String const& kindWord, cow_String const& suffix,
                                         cow_String const& path, cow_String const& repository, cow_String& lines) {
  cow_String variable = VariableName(kindWord, suffix);
  cow_String variableLine(variable);
  variableLine << " = " << path << "." << repository;
  if (!IsLineCurrent(variableLine, lines)) lines << variableLine << "\n";
  return variable;
}

void rgnK_CommandObj::AddKindSequence(gcu_GeomCommandObj const& command, omi_BlkBitVect const& bits,
                                      cow_List<omu_PrimTuple> const& positions, int instances,
                                      cow_String const& kindWord, cow_String const& repository,
                                      cow_String const& path, cow_String& keywordText, cow_String const& suffix,
                                      cow_String& lines, bool tuple, int offset) const {
  if (bits.IsEmpty() && positions.IsEmpty()) return;
  cow_String variable = BindVariable(kindWord, suffix, path, repository, lines);
  cow_String name(kindWord);
  name << suffix;
  int mode = JournalMode();
  if (tuple)
    lines << IndexTupleLine(name, variable, bits, offset);
  else if (mode == sesC_MASK)
    lines << MaskSequenceLine(name, variable, bits, offset);
  else if (mode == sesC_COORDINATE && !positions.IsEmpty())
    lines << command.CreateGeomSequence(positions, name, variable);
  else
    lines << IndexSequenceLine(name, variable, bits, offset);
  lines << "\n";
  keywordText << name;
  if (instances > 1) keywordText << (tuple ? "," : "+");
}

void rgnK_CommandObj::AddSurfaceKindSequence(gcu_GeomCommandObj const& command, cow_List<int> const& numbers,
                                             cow_List<omu_PrimTuple> const& positions, int instances,
                                             cow_String const& kindWord, cow_String const& repository,
                                             cow_String const& path, cow_String& keywordText,
                                             cow_String const& suffix, cow_String& lines, bool tuple) const {
  if (numbers.IsEmpty() && positions.IsEmpty()) return;
  cow_String variable = BindVariable(kindWord, suffix, path, repository, lines);
  cow_String name(kindWord);
  name << suffix;
  int mode = JournalMode();
  if (tuple)
    lines << IndexTupleLine(name, variable, numbers);
  else if (mode == sesC_MASK && !numbers.IsEmpty())
    lines << MaskSequenceLine(name, variable, numbers);
  else if (mode == sesC_COORDINATE && !positions.IsEmpty())
    lines << command.CreateGeomSequence(positions, name, variable);
  else
    lines << IndexSequenceLine(name, variable, numbers);
  lines << "\n";
  keywordText << name;
  if (instances > 1) keywordText << (tuple ? "," : "+");
}
