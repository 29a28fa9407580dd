#pragma once
// The filters of a pick step for entities that a picking procedure names
// apart: wire edges, non-meshable edges and vertices (wires made without a
// Boolean carry the mark) and attachment lines and points. They are pick
// flags of the step (modC_PickStep::PickFlags), kept here so that steps
// that do not filter never see them.
//
//   modC_PickFilters::SetPickWireEdges(step, true);
//   modC_PickFilters::AllowNonMeshableEdges(step, false);
//
// A step that sets none of them takes every entity of its allowed kinds.
// Once one is set (on or off), edges that bound faces and plain vertices
// are taken as before, and the named ones as their filters say:
// - wire edges (of no other category) and non-meshable edges and vertices
//   only when their filter is on;
// - attachment lines and points of a part shown on its own always, and
//   in the assembly only when their filter is on;
// an entity of two categories when either takes it. A pick holding an
// entity the filters refuse is refused as a whole.
class gdy_CompositeHitSet;
class modC_PickStep;

enum modC_PickFilterFlag : unsigned {
  modC_PICK_WIRE_EDGES = 1u << 20,
  modC_PICK_NON_MESHABLE_EDGES = 1u << 21,
  modC_PICK_NON_MESHABLE_VERTICES = 1u << 22,
  modC_PICK_ATTACHMENT_LINES = 1u << 23,
  modC_PICK_ATTACHMENT_POINTS = 1u << 24,
  // Set once any filter was set, on or off.
  modC_PICK_FILTERED = 1u << 25
};

class modC_PickFilters {
public:
  static void SetPickWireEdges(modC_PickStep& step, bool on) { Set(step, modC_PICK_WIRE_EDGES, on); }
  static void AllowNonMeshableEdges(modC_PickStep& step, bool on) { Set(step, modC_PICK_NON_MESHABLE_EDGES, on); }
  static void AllowNonMeshableVertices(modC_PickStep& step, bool on) {
    Set(step, modC_PICK_NON_MESHABLE_VERTICES, on);
  }
  static void AllowAttachmentLines(modC_PickStep& step, bool on) { Set(step, modC_PICK_ATTACHMENT_LINES, on); }
  static void AllowAttachmentPoints(modC_PickStep& step, bool on) { Set(step, modC_PICK_ATTACHMENT_POINTS, on); }

  // Throws omu_ValueErrorException naming the first hit the step's filters
  // refuse, read on the current scene's object; nothing when it has none.
  static void Check(modC_PickStep const& step, gdy_CompositeHitSet const& hits);

private:
  static void Set(modC_PickStep& step, unsigned flag, bool on);
};
