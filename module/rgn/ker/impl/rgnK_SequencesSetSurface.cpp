// Journal text of sets and surfaces: keyword arguments of every entity kind
// (also in the exclusion form), skins and stringers as pairs of a
// reinforcement name and a sequence, one named sequence per hit, and
// surfaces by side with the side keywords.
#include <memory>

#include "atr_Translate.h"
#include "cmdC_WIP.h"
#include "cmdK_CommandDeliveryRole.h"
#include "gdy_Scene.h"
#include "omu_Literal.h"
#include "rgnK_CommandObj.h"
#include "sesC_JournalOptions.h"

namespace {
enum { EL, N, EF, EE, C, F, E, V, R, NKINDS };
int const kindCodes[NKINDS] = {gdy_ELEMENT_HIT, gdy_NODE_HIT, gdy_ELEMFACE_HIT, gdy_ELEMEDGE_HIT, gdy_CELL_HIT,
                               gdy_FACE_HIT,    gdy_EDGE_HIT, gdy_VERTEX_HIT,   gdy_REFPOINT_HIT};

int SlotOf(int kind) {
  for (int s = 0; s < NKINDS; ++s)
    if (kindCodes[s] == kind) return s;
  return -1;
}

bool IsGeometric(int s) { return s == C || s == F || s == E || s == V; }

void TrimCommas(cow_String& s) { s.TrimRight(","); }
void TrimPlus(cow_String& s) { s.TrimRight("+"); }

cow_String Decimal(int n) { return cow_String(n); }
}  // namespace

// Side keywords: each string is built the first time it is asked for and
// lives until the library is unloaded.
cow_String const& rgnK_CommandObj::ElementSideKeyword(int side) {
  switch (side) {
    case gdy_SIDE1: { static cow_String const s("side1Elements"); return s; }
    case gdy_SIDE2: { static cow_String const s("side2Elements"); return s; }
    case gdy_BOTHSIDES: { static cow_String const s("side12Elements"); return s; }
    case gdy_FACE1: { static cow_String const s("face1Elements"); return s; }
    case gdy_FACE2: { static cow_String const s("face2Elements"); return s; }
    case gdy_FACE3: { static cow_String const s("face3Elements"); return s; }
    case gdy_FACE4: { static cow_String const s("face4Elements"); return s; }
    case gdy_FACE5: { static cow_String const s("face5Elements"); return s; }
    case gdy_FACE6: { static cow_String const s("face6Elements"); return s; }
    case gdy_END1: { static cow_String const s("end1Elements"); return s; }
    case gdy_END2: { static cow_String const s("end2Elements"); return s; }
    case gdy_CIRCUM: { static cow_String const s("circumElements"); return s; }
    default: { static cow_String const s("invalidElements"); return s; }
  }
}

cow_String const& rgnK_CommandObj::FaceSideKeyword(int side) {
  switch (side) {
    case gdy_SIDE1: { static cow_String const s("side1Faces"); return s; }
    case gdy_SIDE2: { static cow_String const s("side2Faces"); return s; }
    case gdy_BOTHSIDES: { static cow_String const s("side12Faces"); return s; }
    default: { static cow_String const s("invalidFaces"); return s; }
  }
}

cow_String const& rgnK_CommandObj::EdgeSideKeyword(int side) {
  switch (side) {
    case gdy_SIDE1: { static cow_String const s("side1Edges"); return s; }
    case gdy_SIDE2: { static cow_String const s("side2Edges"); return s; }
    case gdy_BOTHSIDES: { static cow_String const s("side12Edges"); return s; }
    case gdy_END1: { static cow_String const s("end1Edges"); return s; }
    case gdy_END2: { static cow_String const s("end2Edges"); return s; }
    case gdy_CIRCUM: { static cow_String const s("circumEdges"); return s; }
    default: { static cow_String const s("invalidEdges"); return s; }
  }
}

void rgnK_CommandObj::InitSideMap(cow_Map<int, cow_List<int>>& map) {
  for (int code : {gdy_SIDE1, gdy_SIDE2, gdy_BOTHSIDES, gdy_END1, gdy_END2, gdy_CIRCUM}) map.Set(code, cow_List<int>());
}

void rgnK_CommandObj::InitElementSideMap(cow_Map<int, cow_List<int>>& map) {
  InitSideMap(map);
  for (int code = gdy_FACE1; code <= gdy_FACE6; ++code) map.Set(code, cow_List<int>());
}

void rgnK_CommandObj::CreateSetSequences(gdy_CompositeHitSet const* hits, gcu_GeomCommandObj const& command,
                                         cow_String& lines, cow_String& text, bool reinforcement, bool exclusion,
                                         bool keywords) {
  CheckHitNumbers(hits, command);
  if (!hits || hits->NumCompositeHits() == 0) return;
  if (CreateReinforcementSetSequences(hits, command, lines, text, keywords)) return;
  rgnK_HitInstances inst;
  GatherHitInstances(hits, inst);
  bool ignored = hits->GetCompositeHit(0)->Context().ignored;

  static char const* const plain[NKINDS] = {"elements=", "nodes=", "elementFaces=", "elementEdges=", "cells=",
                                            "faces=",    "edges=", "vertices=",     "referencePoints="};
  static char const* const words[NKINDS] = {"elements", "nodes", "elementFaces", "elementEdges", "cells",
                                            "faces",    "edges", "verts",        "refPoints"};
  static char const* const repositories[NKINDS] = {"elements", "nodes", "elementFaces", "elementEdges", "cells",
                                                   "faces",    "edges", "vertices",     "referencePoints"};
  cow_String kt[NKINDS];
  cow_String kindWord[NKINDS];
  for (int s = 0; s < NKINDS; ++s) kindWord[s] = words[s];
  if (exclusion) {
    kindWord[F] = "xFaces";
    kindWord[E] = "xEdges";
    kindWord[V] = "xVerts";
  }
  if (keywords)
    for (int s = 0; s < NKINDS; ++s) {
      if (!inst.Has(kindCodes[s])) continue;
      if (exclusion && (s == F || s == E || s == V))
        kt[s] << (s == F ? "xFaces=" : s == E ? "xEdges=" : "xVertices=");
      else
        kt[s] << plain[s];
    }
  if (inst.CountOf(gdy_REFPOINT_HIT) > 1) kt[R] << "(";

  cow_String all = lines;
  cow_String first = command.GetPrimObjString();
  if (!IsLineCurrent(first, all)) all << first << "\n";

  int mode = JournalMode();
  ftr_EvaluatedRep const* rep = RepOf(command);
  for (int j = 0; j < inst.all.Length(); ++j) {
    int id = inst.all[j];
    cow_String suffix = InstanceSuffix(command, j);
    cow_String path = InstancePath(command, id);
    omi_BlkBitVect bits[NKINDS];
    cow_List<omu_PrimTuple> positions[NKINDS];
    for (int i = 0; i < hits->NumCompositeHits(); ++i) {
      gdy_CompositeHit const* h = hits->GetCompositeHit(i);
      int s = SlotOf(h->Kind());
      if (h->InstanceId() != id || s < 0) continue;
      if (mode == sesC_COORDINATE && IsGeometric(s)) {
        for (int n : h->Numbers()) {
          brp_HitRecord record(h->Context(), n);
          positions[s].Append(command.GetGeomPosition(record, rep, false));
        }
      } else {
        bits[s] |= HitBitVector(*h);
      }
    }
    for (int s = 0; s < NKINDS; ++s) {
      cow_String repository(repositories[s]);
      if (ignored && s == E) repository = "ignoredEdges";
      if (ignored && s == V) repository = "ignoredVertices";
      AddKindSequence(command, bits[s], positions[s], inst.CountOf(kindCodes[s]), kindWord[s], repository, path,
                      kt[s], suffix, all, s == R, IsGeometric(s) ? -1 : 0);
    }
  }

  cow_String out;
  for (int s : {EL, N, EF, EE, V, E, F, C}) {
    if (!inst.Has(kindCodes[s])) continue;
    TrimPlus(kt[s]);
    out << kt[s] << ",";
  }
  if (inst.Has(gdy_REFPOINT_HIT)) {
    out << kt[R];
    if (inst.CountOf(gdy_REFPOINT_HIT) > 1) out << ")";
    out << ",";
  }
  TrimCommas(out);
  if (reinforcement && inst.reinforcement) out << ", reinforcement=True";
  lines = all;
  text = out;
}

bool rgnK_CommandObj::CreateReinforcementSetSequences(gdy_CompositeHitSet const* hits,
                                                      gcu_GeomCommandObj const& command, cow_String& lines,
                                                      cow_String& text, bool keywords) {
  gdy_CompositeHitSet bv;
  gdy_ConvertToBitVecHits(*hits, bv);
  bool any = false;
  for (int i = 0; i < bv.NumCompositeHits(); ++i) {
    gdy_CompositeHitCTX const& c = bv.GetCompositeHit(i)->Context();
    if (c.reinforcement && c.hitRecType == gdy_GEOM_HITREC) any = true;
  }
  if (!any) return false;

  cow_String all = lines;
  cow_String first = command.GetPrimObjString();
  if (!IsLineCurrent(first, all)) all << first << "\n";

  // The keyword of each hit follows from its own kind: faces are skin
  // faces, edges skin edges (21) or stringers (22).
  enum { SKIN_FACES, SKIN_EDGES, STRINGER_EDGES, NTEXTS };
  static char const* const opening[NTEXTS] = {"skinFaces=(", "skinEdges=(", "stringerEdges=("};
  cow_String texts[NTEXTS];
  bool met[NTEXTS] = {false, false, false};
  int skipped = 0;
  int mode = JournalMode();
  ftr_EvaluatedRep const* rep = RepOf(command);
  bool assembly = command.Type() == ftr_ROOT_ASSEMBLY_KIND;

  auto add = [&](int which, cow_String const& base, cow_String const& suffix, cow_String const& path,
                 omi_BlkBitVect const& bits, cow_List<omu_PrimTuple> const& positions, cow_String const& name) {
    if (bits.IsEmpty() && positions.IsEmpty()) return;
    cow_String variable = VariableName(base, suffix);
    cow_String variableLine(variable);
    variableLine << " = " << path << "." << (which == SKIN_FACES ? "faces" : "edges");
    if (!IsLineCurrent(variableLine, all)) all << variableLine << "\n";
    cow_String sequence(base);
    sequence << suffix;
    if (mode == sesC_MASK)
      all << MaskSequenceLine(sequence, variable, bits, -1);
    else if (mode != sesC_INDEX && !positions.IsEmpty())
      all << command.CreateGeomSequence(positions, sequence, variable);
    else
      all << IndexSequenceLine(sequence, variable, bits, -1);
    all << "\n";
    if (!met[which]) texts[which] << (keywords ? opening[which] : "(");
    met[which] = true;
    texts[which] << "(" << omu_PythonLiteral(name.View()) << "," << sequence << "),";
  };

  for (int k = 0; k < bv.NumCompositeHits(); ++k) {
    gdy_CompositeHit const* h = bv.GetCompositeHit(k);
    gdy_CompositeHitCTX const& c = h->Context();
    if (!c.reinforcement) {
      ++skipped;
      continue;
    }
    if (h->Kind() != gdy_FACE_HIT && h->Kind() != gdy_EDGE_HIT) continue;
    omi_BlkBitVect bits;
    cow_List<omu_PrimTuple> positions;
    if (mode == sesC_COORDINATE) {
      for (int n : h->Numbers()) {
        brp_HitRecord record(c, n);
        positions.Append(command.GetGeomPosition(record, rep, false));
      }
    } else {
      bits = HitBitVector(*h);
    }
    cow_String path = InstancePath(command, h->InstanceId());
    cow_String suffix = assembly ? Decimal(k + 1) : cow_String();
    bool faces = h->Kind() == gdy_FACE_HIT;
    cow_String base(faces ? "faces" : "edges");
    if (k != 0) base << k + 1;
    int which = faces ? SKIN_FACES : c.reinforcementKind == gdy_STRINGER_HIT ? STRINGER_EDGES : SKIN_EDGES;
    add(which, base, suffix, path, bits, positions, c.reinforcementName);
  }

  if (met[STRINGER_EDGES] && (met[SKIN_FACES] || met[SKIN_EDGES]))
    cmdC_GetWIP()->Error(atr_Translate("A set containing both skins and stringers is not supported."), wip_ERROR);

  cow_String out;
  for (int w : {SKIN_EDGES, STRINGER_EDGES, SKIN_FACES}) {
    if (!met[w]) continue;
    if (!out.IsEmpty()) out << ", ";
    out << texts[w] << ")";
  }
  if (skipped == 1)
    cmdC_GetWIP()->Warning(atr_Translate("Skipped %1 non-skin or non-stringer entity.", skipped));
  else if (skipped > 1)
    cmdC_GetWIP()->Warning(atr_Translate("Skipped %1 non-skin or non-stringer entities.", skipped));
  lines = all;
  text = out;
  return true;
}

void rgnK_CommandObj::CreateSetSequencePerHit(gdy_CompositeHitSet const* hits, gcu_GeomCommandObj const& command,
                                              cow_String& name) {
  if (!hits || hits->NumCompositeHits() == 0) return;
  cow_String base = name;
  cow_String gathered, sum;
  for (int i = 0; i < hits->NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = hits->GetCompositeHit(i);
    if (!h) continue;
    gdy_CompositeHitSet one;
    one.AddCompositeHit(h->Copy());
    cow_String lines, text;
    CreateSetSequences(&one, command, lines, text, true, false, true);
    gathered << lines;
    cmdK_CommandDeliveryRole::Instance().ProcessCommand(gathered);
    long eq = text.Find("=");
    cow_String value = eq < 0 ? text : text.SubString(std::size_t(eq + 1), text.Length());
    cow_String each(base);
    each << "_" << i;
    cow_String line(each);
    line << "=" << value;
    cmdK_CommandDeliveryRole::Instance().ProcessCommand(line);
    if (!sum.IsEmpty()) sum << "+";
    sum << each;
  }
  name = base;
  name << "=" << sum;
  cmdK_CommandDeliveryRole::Instance().ProcessCommand(name);
}

std::unique_ptr<gdy_CompositeHitSet> rgnK_CommandObj::ConvertMeshSurfaceHits(gdy_CompositeHitSet const* hits) {
  auto out = std::make_unique<gdy_CompositeHitSet>();
  if (!hits) return out;
  for (int i = 0; i < hits->NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = hits->GetCompositeHit(i);
    bool faces = h->Kind() == gdy_ELEMFACE_HIT;
    if (!faces && h->Kind() != gdy_ELEMEDGE_HIT) {
      out->AddCompositeHit(h->Copy());
      continue;
    }
    for (int n : h->Numbers()) {
      gdy_CompositeHitCTX ctx = h->Context();
      ctx.kind = gdy_ELEMENT_HIT;
      if (h->SurfType() != gdy_NO_SIDE)
        ctx.surfType = h->SurfType();
      else
        ctx.surfType = faces ? gdy_FACE1 + n % 8 : (gdy_FACE1 | (n % 4));
      out->AddHit(ctx, faces ? n / 8 : n / 32);
    }
  }
  return out;
}

void rgnK_CommandObj::CreateSurfaceSequences(gdy_CompositeHitSet const* hits, gcu_GeomCommandObj const& command,
                                             cow_String& lines, cow_String& text) {
  CheckHitNumbers(hits, command);
  if (!hits) return;
  std::unique_ptr<gdy_CompositeHitSet> converted = ConvertMeshSurfaceHits(hits);
  gdy_CompositeHitSet bv;
  gdy_ConvertToBitVecHits(*converted, bv);
  if (bv.HitCount() == 0) return;

  cow_Map<int, cow_List<int>> faceMap, edgeMap, elementMap;
  InitSideMap(faceMap);
  InitSideMap(edgeMap);
  InitElementSideMap(elementMap);
  cow_List<int> instances;
  for (int i = 0; i < bv.NumCompositeHits(); ++i) {
    gdy_CompositeHit const* h = bv.GetCompositeHit(i);
    if (!instances.Contains(h->InstanceId())) instances.Append(h->InstanceId());
    if (h->SurfType() == gdy_NO_SIDE) {
      atr_String message = atr_Translate("Skipping entity with invalid surface type for surface creation.");
      message << "\n";
      // Printed by the reporter, and kept in the record.
      cmdC_GetWIP()->Print(message);
      continue;
    }
    cow_Map<int, cow_List<int>>* map = h->Kind() == gdy_ELEMENT_HIT ? &elementMap
                                       : h->Kind() == gdy_FACE_HIT  ? &faceMap
                                       : h->Kind() == gdy_EDGE_HIT  ? &edgeMap
                                                                    : nullptr;
    if (!map) continue;
    cow_List<int>& l = map->Get(h->SurfType());
    if (!l.Contains(h->InstanceId())) l.Append(h->InstanceId());
  }

  bool indexMode = JournalMode() != sesC_COORDINATE;
  ftr_EvaluatedRep const* rep = RepOf(command);
  cow_String written = command.GetPrimObjString();
  written << "\n";
  cow_String surface;
  auto countOf = [](cow_Map<int, cow_List<int>> const& m, int side) {
    cow_List<int> const* l = m.Find(side);
    return l ? l->Length() : 0;
  };
  for (int side = gdy_FACE1; side <= 115; ++side) {
    cow_String elT, edT, faT;
    for (int j = 0; j < instances.Length(); ++j) {
      int id = instances[j];
      cow_String suffix = InstanceSuffix(command, j);
      cow_String path = InstancePath(command, id);
      cow_List<int> el, fa, ed;
      cow_List<omu_PrimTuple> faPos, edPos;
      for (int i = 0; i < bv.NumCompositeHits(); ++i) {
        gdy_CompositeHit const* h = bv.GetCompositeHit(i);
        if (h->InstanceId() != id || h->SurfType() != side) continue;
        for (int n : h->Numbers()) {
          if (h->Kind() == gdy_ELEMENT_HIT) {
            el.Append(n);
          } else if (h->Kind() == gdy_FACE_HIT || h->Kind() == gdy_EDGE_HIT) {
            bool isFace = h->Kind() == gdy_FACE_HIT;
            if (indexMode) {
              (isFace ? fa : ed).Append(n - 1);
            } else {
              brp_HitRecord record(h->Context(), n);
              (isFace ? faPos : edPos).Append(command.GetGeomPosition(record, rep, false));
            }
          }
        }
      }
      AddSurfaceKindSequence(command, el, cow_List<omu_PrimTuple>(), countOf(elementMap, side),
                             ElementSideKeyword(side), "elements", path, elT, suffix, written, false);
      AddSurfaceKindSequence(command, fa, faPos, countOf(faceMap, side), FaceSideKeyword(side), "faces", path, faT,
                             suffix, written, false);
      AddSurfaceKindSequence(command, ed, edPos, countOf(edgeMap, side), EdgeSideKeyword(side), "edges", path, edT,
                             suffix, written, false);
    }
    TrimPlus(elT);
    TrimPlus(edT);
    TrimPlus(faT);
    if (!elT.IsEmpty()) surface << ElementSideKeyword(side) << "=" << elT << ",";
    if (!edT.IsEmpty()) surface << EdgeSideKeyword(side) << "=" << edT << ",";
    if (!faT.IsEmpty()) surface << FaceSideKeyword(side) << "=" << faT << ",";
  }
  TrimCommas(surface);
  lines = written;
  text = surface;
}
