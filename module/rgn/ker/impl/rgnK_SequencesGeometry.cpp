// Journal text of picked geometry: cells, faces, edges, vertices and
// reference points of any number of instances, and one entity type of a
// list of hit records.
#include <unordered_set>

#include "cmdK_CommandDeliveryRole.h"
#include "ftr_EvaluatedRep.h"
#include "gdy_CommandSequence.h"
#include "gdy_Scene.h"
#include "omu_Arguments.h"
#include "rgnK_CommandObj.h"
#include "sesC_JournalOptions.h"

namespace {
enum { C, F, E, V, R, NKINDS };
int const kindCodes[NKINDS] = {gdy_CELL_HIT, gdy_FACE_HIT, gdy_EDGE_HIT, gdy_VERTEX_HIT, gdy_REFPOINT_HIT};

int SlotOf(int kind) {
  for (int s = 0; s < NKINDS; ++s)
    if (kindCodes[s] == kind) return s;
  return -1;
}

void TrimPlus(cow_String& s) { s.TrimRight("+"); }
}  // namespace

cow_String rgnK_CommandObj::CreateGeometrySequences(gdy_CompositeHitSet const* hits, gcu_GeomCommandObj const& command,
                                                    gdy_DisplayRep const*, cow_String& lines, cow_String& text,
                                                    bool issue, bool reinforcement) {
  CheckHitNumbers(hits, command);
  if (!hits || hits->HitCount() == 0) return cow_String();
  rgnK_HitInstances inst;
  GatherHitInstances(hits, inst);
  bool ignored = hits->NumCompositeHits() > 0 && hits->GetCompositeHit(0)->Context().ignored;

  static char const* const keywords[NKINDS] = {"cellSeq=", "faceSeq=", "edgeSeq=", "vertexSeq=", "referencePoints="};
  cow_String kt[NKINDS];
  for (int s = 0; s < NKINDS; ++s) {
    if (issue && inst.Has(kindCodes[s])) kt[s] << keywords[s];
    if (inst.CountOf(kindCodes[s]) > 1) kt[s] << "(";
  }

  int mode = JournalMode();
  ftr_EvaluatedRep const* rep = RepOf(command);
  cow_String written;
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
      if (mode == sesC_COORDINATE) {
        for (int n : h->Numbers()) {
          if (s == R) {
            bits[R].SetBit(uint32_t(n));
          } else {
            brp_HitRecord record(h->Context(), n);
            positions[s].Append(command.GetGeomPosition(record, rep, false));
          }
        }
      } else {
        bits[s] |= HitBitVector(*h);
      }
    }
    AddKindSequence(command, bits[C], positions[C], inst.CountOf(gdy_CELL_HIT), "cells", "cells", path, kt[C], suffix,
                    written, false, -1);
    AddKindSequence(command, bits[F], positions[F], inst.CountOf(gdy_FACE_HIT), "faces", "faces", path, kt[F], suffix,
                    written, false, -1);
    AddKindSequence(command, bits[E], positions[E], inst.CountOf(gdy_EDGE_HIT), "edges",
                    ignored ? "ignoredEdges" : "edges", path, kt[E], suffix, written, false, -1);
    AddKindSequence(command, bits[V], positions[V], inst.CountOf(gdy_VERTEX_HIT), "verts",
                    ignored ? "ignoredVertices" : "vertices", path, kt[V], suffix, written, false, -1);
    AddKindSequence(command, bits[R], positions[R], inst.CountOf(gdy_REFPOINT_HIT), "refPoints", "referencePoints",
                    path, kt[R], suffix, written, true, 0);
  }
  for (int s : {V, E, F, C}) TrimPlus(kt[s]);
  for (int s = 0; s < NKINDS; ++s)
    if (inst.CountOf(kindCodes[s]) > 1) kt[s] << ")";

  cow_String result;
  int const order[] = {V, E, F, C, R};
  int last = -1;
  for (int s : order)
    if (inst.Has(kindCodes[s])) last = s;
  for (int s : order) {
    if (!inst.Has(kindCodes[s])) continue;
    result << kt[s];
    if (!(issue && s == last)) result << ",";
  }
  if (reinforcement && inst.reinforcement) result << ",reinforcement=True";

  lines = command.GetPrimObjString();
  lines << "\n" << written;
  if (issue)
    cmdK_CommandDeliveryRole::Instance().ProcessCommand(lines);
  else {
    text = cow_String("(");
    text << result << ")";
  }
  return result;
}

cow_String rgnK_CommandObj::CreateSequenceCmd(brp_HitRecord const** records, int count, gdy_DisplayRep const* display,
                                              ftr_EvaluatedRep const& rep, brp_HitRecord::brp_CType type,
                                              cow_String const& sequenceName, cow_String const& variable,
                                              gcu_GeomCommandObj const* command) {
  gcu_GeomCommandObj const& writer = command ? *command : *this;
  cow_List<brp_HitRecord const*> chosen;
  for (int i = 0; i < count; ++i)
    if (records[i] && records[i]->HitRecType() == gdy_GEOM_HITREC && records[i]->EntityType() == type)
      chosen.Append(records[i]);
  if (JournalMode() != sesC_COORDINATE) {
    cow_List<int> numbers;
    // Each number once, in pick order (a set: no scan of the list per pick).
    std::unordered_set<int> seen;
    for (brp_HitRecord const* r : chosen) {
      int n = 0;
      if (writer.GetGeomJournalNum(*r, display, n) && seen.insert(n).second) numbers.Append(n);
    }
    return IndexSequenceLine(sequenceName, variable, numbers);
  }
  omu_PrimTuple tuple(chosen.Length(), '(');
  for (brp_HitRecord const* r : chosen) {
    omu_Arguments args;
    writer.GetGeomPosition(*r, &rep, args, "coordinates", type == brp_HitRecord::brp_FACE ? "normal" : "");
    cow_String call(variable);
    call << ".findAt" << args.AsString(0);
    tuple.Put(std::make_unique<omu_PrimExpr>(call));
  }
  cow_String s(sequenceName);
  s << "=" << tuple.AsString(0);
  return s;
}
