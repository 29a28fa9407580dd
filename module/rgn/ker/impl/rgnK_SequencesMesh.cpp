// Journal text of picked mesh entities: one variable and one sequence per
// composite hit, and picked element faces and edges as pairs of a sequence
// and a side label.
#include "cmdK_CommandDeliveryRole.h"
#include "omu_Primitive.h"
#include "rgnK_CommandObj.h"

cow_String rgnK_CommandObj::MeshVariableLine(gcu_GeomCommandObj const& command, cow_String const& variable,
                                             cow_String const& repository, int instance) {
  cow_String line;
  int type = command.Type();
  if (type == ftr_ROOT_ASSEMBLY_KIND) {
    line << variable << " = " << command.TempVariable().Name();
    cow_String name = command.GetPartInstName(unsigned(instance));
    if (!name.IsEmpty()) line << ".instances[" << omu_PrimString(name).AsString(0) << "]";
    // Always a "." before the repository, also for a hit without a named
    // instance (the assembly's own mesh).
    line << "." << repository;
  } else if (type == ftr_PART_KIND || type == ftr_ORPHAN_MESH_PART_KIND) {
    line << variable << " = " << command.TempVariable().Name() << "." << repository;
  }
  line << "\n";
  return line;
}

cow_String rgnK_CommandObj::CreateMeshSequence(gdy_CompositeHitSet const* hits, int setType,
                                               gcu_GeomCommandObj const& command, cow_String& lines,
                                               cow_String& text, bool issue) {
  if (!hits || hits->NumCompositeHits() == 0) return cow_String();
  int n = hits->NumCompositeHits();
  lines = command.GetPrimObjString();
  lines << "\n";
  cow_String sequence(n > 1 ? "(" : "");
  cow_String repository, varStem, nameStem;
  if (setType == 1) {
    repository = "nodes";
    varStem = "n";
    nameStem = "nodes";
  } else if (setType == 2) {
    repository = "elements";
    varStem = "z";
    nameStem = "elems";
  } else if (setType == 5) {
    repository = hits->GetCompositeHit(0)->Kind() == gdy_ELEMEDGE_HIT ? "elementEdges" : "elementFaces";
    varStem = "e";
    nameStem = repository;
  } else {
    return cow_String();
  }
  cow_String lastName;
  for (int k = 1; k <= n; ++k) {
    gdy_CompositeHit const* h = hits->GetCompositeHit(k - 1);
    cow_List<int> numbers;
    if (std::unique_ptr<gdy_CompHitTrav> t = h->CreateCompHitTrav()) {
      int v = 0;
      for (bool more = t->First(v); more; more = t->Next(v)) numbers.Append(v);
    }
    cow_String variable(varStem), name(nameStem);
    variable << k;
    name << k;
    lines << MeshVariableLine(command, variable, repository, h->InstanceId());
    lines << IndexSequenceLine(name, variable, numbers);
    sequence << name;
    lastName = name;
    if (n > 1) {
      lines << "\n";
      sequence << ",";
    }
  }
  if (n == 1) lines << "\n";
  if (issue) {
    cmdK_CommandDeliveryRole::Instance().ProcessCommand(lines);
    if (n > 1) sequence << ")";
    return sequence;
  }
  if (n == 1) {
    text = cow_String("(");
    text << lastName << ",)";
    return lastName;
  }
  sequence << ")";
  text = sequence;
  return sequence;
}

namespace {
char const* const sideNames[12] = {"face1Elems", "face2Elems", "face3Elems", "face4Elems",  "face5Elems",
                                   "face6Elems", "side1Elems", "side2Elems", "end1Elems",   "end2Elems",
                                   "circumElems", "side12Elems"};
char const* const sideLabels[12] = {"FACE1", "FACE2", "FACE3", "FACE4", "FACE5",  "FACE6",
                                    "SIDE1", "SIDE2", "END1",  "END2",  "CIRCUM", "BOTHSIDES"};
}  // namespace

cow_String rgnK_CommandObj::SideIndexSequenceLine(cow_String const& name, int hitNumber, cow_List<int> const& list,
                                                  cow_List<cow_String>& names, int listSize) const {
  cow_String sequence(name);
  if (listSize > 1) sequence << hitNumber;
  cow_String variable(name.Find("Face") >= 0 ? "f" : "e");
  variable << hitNumber;
  cow_String line = IndexSequenceLine(sequence, variable, list);
  line << "\n";
  names.Append(sequence);
  return line;
}

cow_String rgnK_CommandObj::SideGeometrySequenceLine(gcu_GeomCommandObj const& command, cow_String const& name,
                                                     int hitNumber, cow_List<omu_PrimTuple> const& positions,
                                                     cow_List<cow_String>& names, int listSize) const {
  cow_String sequence(name);
  if (listSize > 1) sequence << hitNumber;
  cow_String variable(name.Find("Face") >= 0 ? "f" : "e");
  variable << hitNumber;
  cow_String line = command.CreateGeomSequence(positions, sequence, variable);
  line << "\n";
  names.Append(sequence);
  return line;
}

void rgnK_CommandObj::InitSidePositionMap(cow_Map<int, cow_List<omu_PrimTuple>>& map) {
  for (int code : {gdy_SIDE1, gdy_SIDE2, gdy_BOTHSIDES, gdy_END1, gdy_END2, gdy_CIRCUM})
    map.Set(code, cow_List<omu_PrimTuple>());
}

cow_String rgnK_CommandObj::PairTupleText(cow_List<cow_String> const& names, cow_String const& item) {
  cow_String s;
  for (cow_String const& n : names) s << "(" << n << "," << item << "),";
  return s;
}

cow_String rgnK_CommandObj::CreateMeshSideSequences(gdy_CompositeHitSet const* hits, gcu_GeomCommandObj const& command,
                                                    cow_String& lines, cow_String& text, bool issue) {
  if (!hits || hits->NumCompositeHits() == 0) return cow_String();
  lines << command.GetPrimObjString() << "\n";
  int n = hits->NumCompositeHits();
  cow_String pairs;
  for (int i = 0; i < n; ++i) {
    gdy_CompositeHit const* h = hits->GetCompositeHit(i);
    bool faces = h->Kind() == gdy_ELEMFACE_HIT;
    if (!faces && h->Kind() != gdy_ELEMEDGE_HIT) continue;
    cow_String variable("e");
    variable << i + 1;
    lines << MeshVariableLine(command, variable, "elements", h->InstanceId());
    cow_List<int> lists[12];
    for (int code : h->Numbers()) {
      int element = faces ? code / 8 : code / 32;
      int index = h->SurfType() == gdy_NO_SIDE ? (faces ? code % 8 : code % 4) : h->SurfType() - gdy_FACE1;
      if (index < 0 || index >= 12) continue;
      if (!lists[index].Contains(element)) lists[index].Append(element);
    }
    for (int s = 0; s < 12; ++s) {
      if (lists[s].IsEmpty()) continue;
      cow_List<cow_String> names;
      lines << SideIndexSequenceLine(sideNames[s], i + 1, lists[s], names, n);
      pairs << PairTupleText(names, sideLabels[s]);
    }
  }
  text = cow_String("(");
  text << pairs << ")";
  if (issue) cmdK_CommandDeliveryRole::Instance().ProcessCommand(lines);
  return text;
}
