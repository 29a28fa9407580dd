#pragma once
// rgnK_CommandObj: the region command writer. Interactive procedures turn
// what the user picked into journal text with it: a few lines that bind
// short variables to repositories of a part or instance and to sequences of
// entities taken from them, then a sequence or keyword text that a command
// uses. It creates sets and surfaces by delivering those lines and a "Set"
// or "Surface" call, and gives other commands the text of a region,
// "regionToolset.Region(...)", with the lines that must run first.
//
// Entities are addressed as the session's geometry journal mode says
// (sesC_JournalOptions: 0 coordinates, 1 index, 2 mask); reference points
// always as tuples of subscripts. A variable line is written only while it
// is not already current in the lines; names typed by users enter the text
// only as quoted Python literals.
#include "brp_HitRecord.h"
#include "cow_List.h"
#include "cow_Map.h"
#include "cow_String.h"
#include "gcu_GeomCommandObj.h"
#include "gdy_CompositeHit.h"
#include "ftr_PrimaryObjFragment.h"
#include "omi_BlkBitVect.h"
#include "omu_PrimTuple.h"

class ftr_EvaluatedRep;
class ftr_PrimaryObject;
class gdy_DisplayRep;

// The instances of a pick: all of them in order of first appearance, those
// of each hit kind, and whether the pick is a reinforcement pick.
struct rgnK_HitInstances {
  cow_List<int> all;
  cow_Map<int, cow_List<int>> byKind;
  bool reinforcement = false;
  bool Has(int kind) const { return CountOf(kind) > 0; }
  int CountOf(int kind) const;
};

class rgnK_CommandObj : public gcu_GeomCommandObj {
public:
  rgnK_CommandObj();
  explicit rgnK_CommandObj(ftr_PrimaryObject const* primary);
  ~rgnK_CommandObj() override;

  // The given primary object, or else that of the current scene.
  ftr_PrimaryObject const* PrimaryObject() const;
  // Binds to the current scene's command object; false without a scene or
  // a command object.
  bool BindToCurrentScene();
  gcu_GeomCommandObj const* SceneCommandObject() const { return scene_; }
  cow_String const& PrimObjText() const { return primObjText_; }
  // Delivers "<variable>.<method>(<arguments>)" on the scene command
  // object's variable; nothing when unbound.
  void SendMethodCall(cow_String const& method, omu_Arguments const& args);

  // Sets and surfaces of a pick, delivered to the host.
  void Set(cow_String const& name, gdy_CompositeHitSet const* hits, gdy_CompositeHitSet const* excluded);
  void GeometrySet(cow_String const& name, gdy_CompositeHitSet const* hits) { Set(name, hits, nullptr); }
  void ElementSet(cow_String const& name, gdy_CompositeHitSet const* hits) { Set(name, hits, nullptr); }
  void NodeSet(cow_String const& name, gdy_CompositeHitSet const* hits) { Set(name, hits, nullptr); }
  void MeshSurface(cow_String const& name, gdy_CompositeHitSet const* hits) { SurfaceCommand(name, hits); }
  void GeometrySurface(cow_String const& name, gdy_CompositeHitSet const* hits) { SurfaceCommand(name, hits); }

  // Region text of a pick ("regionToolset.Region(...)") and its lines;
  // nothing is delivered.
  void CreateSetBasedRegion(gdy_CompositeHitSet const* hits, gdy_CompositeHitSet const* excluded,
                            gcu_GeomCommandObj const& command, cow_String& lines, cow_String& region);
  void CreateSurfaceBasedRegion(gdy_CompositeHitSet const* hits, gcu_GeomCommandObj const& command,
                                cow_String& lines, cow_String& region);
  void GetRegionCommandStrings(brp_HitRecord const** records, int count, gcu_GeomCommandObj const& command,
                               cow_String& lines, cow_String& region);
  void GetEdgeCommandStrings(brp_HitRecord const** records, int count, gcu_GeomCommandObj const& command,
                             cow_String& lines, cow_String& region);
  cow_String CreateTempGCString(gcu_GeomCommandObj const& command, brp_HitRecord const** records, int count,
                                cow_String const& name);
  // Adds the face (kind 10) and edge (kind 11) hits of the instance.
  static void CountPickedFacesAndEdges(gdy_CompositeHitSet const* hits, int instance, int& faces, int& edges);

  // Geometry sequences.
  cow_String CreateGeometrySequences(gdy_CompositeHitSet const* hits, gcu_GeomCommandObj const& command,
                                     gdy_DisplayRep const* display, cow_String& lines, cow_String& text, bool issue,
                                     bool reinforcement);
  cow_String CreateSequenceCmd(brp_HitRecord const** records, int count, gdy_DisplayRep const* display,
                               ftr_EvaluatedRep const& rep, brp_HitRecord::brp_CType type,
                               cow_String const& sequenceName, cow_String const& variable,
                               gcu_GeomCommandObj const* command = nullptr);

  // Mesh sequences (set type 1 nodes, 2 elements, 5 element faces or edges).
  cow_String CreateMeshSequence(gdy_CompositeHitSet const* hits, int setType, gcu_GeomCommandObj const& command,
                                cow_String& lines, cow_String& text, bool issue);
  static cow_String MeshVariableLine(gcu_GeomCommandObj const& command, cow_String const& variable,
                                     cow_String const& repository, int instance);
  cow_String CreateMeshSideSequences(gdy_CompositeHitSet const* hits, gcu_GeomCommandObj const& command,
                                     cow_String& lines, cow_String& text, bool issue);
  cow_String SideIndexSequenceLine(cow_String const& name, int hitNumber, cow_List<int> const& list,
                                   cow_List<cow_String>& names, int listSize) const;
  cow_String SideGeometrySequenceLine(gcu_GeomCommandObj const& command, cow_String const& name, int hitNumber,
                                      cow_List<omu_PrimTuple> const& positions, cow_List<cow_String>& names,
                                      int listSize) const;
  static void InitSidePositionMap(cow_Map<int, cow_List<omu_PrimTuple>>& map);
  static cow_String PairTupleText(cow_List<cow_String> const& names, cow_String const& item);

  // Set and surface sequences.
  void CreateSetSequences(gdy_CompositeHitSet const* hits, gcu_GeomCommandObj const& command, cow_String& lines,
                          cow_String& text, bool reinforcement, bool exclusion, bool keywords);
  void CreateExclusionSetSequences(gdy_CompositeHitSet const* hits, gcu_GeomCommandObj const& command,
                                   cow_String& lines, cow_String& text) {
    CreateSetSequences(hits, command, lines, text, false, true, true);
  }
  bool CreateReinforcementSetSequences(gdy_CompositeHitSet const* hits, gcu_GeomCommandObj const& command,
                                       cow_String& lines, cow_String& text, bool keywords);
  void CreateSetSequencePerHit(gdy_CompositeHitSet const* hits, gcu_GeomCommandObj const& command, cow_String& name);
  void CreateSurfaceSequences(gdy_CompositeHitSet const* hits, gcu_GeomCommandObj const& command, cow_String& lines,
                              cow_String& text);
  // A new set with element faces and edges as element hits carrying their
  // side codes.
  static std::unique_ptr<gdy_CompositeHitSet> ConvertMeshSurfaceHits(gdy_CompositeHitSet const* hits);
  static cow_String const& ElementSideKeyword(int side);
  static cow_String const& FaceSideKeyword(int side);
  static cow_String const& EdgeSideKeyword(int side);
  static void InitSideMap(cow_Map<int, cow_List<int>>& map);
  static void InitElementSideMap(cow_Map<int, cow_List<int>>& map);

  // Building blocks.
  // Refuses (omu_ValueErrorException) picked numbers that name no entity:
  // negative ones, and geometry numbers outside 1 to the instance's count.
  void CheckHitNumbers(gdy_CompositeHitSet const* hits, gcu_GeomCommandObj const& command) const;
  static void GatherHitInstances(gdy_CompositeHitSet const* hits, rgnK_HitInstances& out);
  omi_BlkBitVect const& HitBitVector(gdy_CompositeHit const& hit);
  // True when the line stands whole in the lines and the variable it
  // assigns is not assigned again after it.
  static bool IsLineCurrent(cow_String const& line, cow_String const& lines);
  static cow_String IndexSequenceLine(cow_String const& name, cow_String const& variable, cow_List<int> const& numbers);
  static cow_String IndexSequenceLine(cow_String const& name, cow_String const& variable, omi_BlkBitVect const& bits,
                                      int offset);
  static cow_String MaskSequenceLine(cow_String const& name, cow_String const& variable, cow_List<int> const& numbers);
  static cow_String MaskSequenceLine(cow_String const& name, cow_String const& variable, omi_BlkBitVect const& bits,
                                     int offset);
  static cow_String IndexTupleLine(cow_String const& name, cow_String const& variable, cow_List<int> const& numbers);
  static cow_String IndexTupleLine(cow_String const& name, cow_String const& variable, omi_BlkBitVect const& bits,
                                   int offset);
  void AddKindSequence(gcu_GeomCommandObj const& command, omi_BlkBitVect const& bits,
                       cow_List<omu_PrimTuple> const& positions, int instances, cow_String const& kindWord,
                       cow_String const& repository, cow_String const& path, cow_String& keywordText,
                       cow_String const& suffix, cow_String& lines, bool tuple, int offset) const;
  void AddSurfaceKindSequence(gcu_GeomCommandObj const& command, cow_List<int> const& numbers,
                              cow_List<omu_PrimTuple> const& positions, int instances, cow_String const& kindWord,
                              cow_String const& repository, cow_String const& path, cow_String& keywordText,
                              cow_String const& suffix, cow_String& lines, bool tuple) const;
  // The object variable, with ".instances[<name>]" for a named instance of
  // the assembly.
  static cow_String InstancePath(gcu_GeomCommandObj const& command, int instance);
  // The number (from 1) of the instance's position for the assembly, else "".
  static cow_String InstanceSuffix(gcu_GeomCommandObj const& command, int position);
  // The variable of a kind word: its first letter lower-cased, or the first
  // two for the exclusion words ("xFaces": "xf"), then the suffix.
  static cow_String VariableName(cow_String const& kindWord, cow_String const& suffix);
  // The repository variable of a kind ("f1"), with its binding line
  // ("f1 = <path>.faces") appended unless that line is already current.
  static cow_String BindVariable(cow_String const& kindWord, cow_String const& suffix, cow_String const& path,
                                 cow_String const& repository, cow_String& lines);
  // The session's geometry journal mode.
  static int JournalMode();

private:
  void SurfaceCommand(cow_String const& name, gdy_CompositeHitSet const* hits);
  ftr_EvaluatedRep const* RepOf(gcu_GeomCommandObj const& command) const;
  void Records(brp_HitRecord const** records, int count, bool edgesOnly, gcu_GeomCommandObj const& command,
               cow_String& lines, cow_String& region);

  gcu_GeomCommandObj* scene_ = nullptr;
  gdy_DisplayRep const* display_ = nullptr;
  cow_String primObjText_;
  gdy_BitVecCompHit scratch_;
  ftr_PrimaryObject const* primary_ = nullptr;
};
