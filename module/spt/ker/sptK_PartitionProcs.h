#pragma once
// The seventeen partition procedures of the mode factory "spt". Each is a
// sequence of steps that collects exactly the picks and values its command
// writer takes (sptK_PartitionCommandSender), checks the first pick through
// the base (dependent, locked, initial-state and invalid instances, virtual
// topology for the automatic face partition, bottom-up meshes of picked
// cells; an error there backs up, step 900), asks before deleting meshes
// around the picks (step 800), issues its command and ends. Cancel and back
// up issue nothing.
//
// Stages are steps with identifiers 100 + their position: picks (an empty
// pick where one is needed shows an error and backs up), typed numbers,
// choices from a list and typed text (the name of the sketch variable that
// the host's sketcher session bound).
#include <map>
#include <optional>

#include "sptK_PartitionProc.h"

class gsl_Plane;

class sptK_SequenceProc : public sptK_PartitionProc {
public:
  void Start(omu_Primitive const* argument) override;
  void StepDoneHook(modC_Step* step) override;

  // What a stage asks for.
  struct Stage {
    enum Kind { PICK, REAL, LIST, TEXT } kind = PICK;
    atr_String prompt;
    std::vector<int> kinds;   // composite hit kinds a pick takes
    std::vector<int> datums;  // datum kinds a pick takes
    bool points = false;      // vertices, interesting points and datum points
    bool one = false;         // one pick only
    bool optional = false;    // the pick may be left empty
    cow_List<cow_String> items;  // the choices of a list
  };
  static constexpr int kFirstStageId = 100;

  // Answers so far, by stage position.
  gdy_HitRecordList const& Picks(int stage) const;
  double Real(int stage) const;
  int Choice(int stage) const;
  cow_String Text(int stage) const;

protected:
  // The stage at `position` given the answers before it; false when the
  // procedure has all it needs.
  virtual bool NextStage(int position, Stage& stage) const = 0;
  // Issues the command; false when nothing was issued.
  virtual bool Write() = 0;
  // Only the automatic face partition refuses virtual topology.
  virtual bool SkipsVirtualTopology() const { return true; }
  // Drawing after a stage is answered (arrows, points, lines).
  virtual void Draw(int) {}

  // Pick stages.
  static Stage Pick(char const* prompt, std::vector<int> kinds, bool one, std::vector<int> datums = {});
  static Stage PointPick(char const* prompt);
  static Stage Value(Stage::Kind kind, char const* prompt, cow_List<cow_String> items = cow_List<cow_String>());
  // The records of a stage as the writer takes them.
  std::vector<gdy_HitRecord const*> Hits(int stage) const;
  gdy_HitRecord const* First(int stage) const;
  // The point of a stage's point pick (datum point, interesting point or
  // vertex) as its instance places it.
  std::optional<gsl_Point> PickedPoint(int stage) const;
  // The plane of a sketch-plane pick (a planar face or a datum plane).
  std::optional<gsl_Plane> PlaneOf(gdy_HitRecord const* pick) const;
  // The sketch steps of the sketch procedures: the transform on the plane,
  // the projection of its coplanar edges; false when no transform was made.
  bool PlaceSketch(gdy_HitRecord const* plane, bool side2, gdy_HitRecord const* upEdge, int orientation,
                   cow_String const& sketch);
  // The arrow of a sketch plane's normal (a planar face or a datum plane),
  // turned round for its second side.
  void DrawPlaneSide(gdy_HitRecord const* plane, bool side2);

private:
  void RunStage(int position);
  bool CheckFirstPicks();
  void Finish();

  struct Answer {
    gdy_HitRecordList picks;
    double real = 0.0;
    int choice = -1;
    cow_String text;
  };
  std::map<int, Answer> answers_;
  Stage current_;
};

class sptK_CellSketchProc : public sptK_SequenceProc {
protected:
  bool NextStage(int position, Stage& stage) const override;
  bool Write() override;
};

class sptK_CellPatchProc : public sptK_SequenceProc {
protected:
  bool NextStage(int position, Stage& stage) const override;
  bool Write() override;
};

// Sweeps profile edges along a path, or extrudes them along a line.
class sptK_CellSweepProc : public sptK_SequenceProc {
protected:
  bool NextStage(int position, Stage& stage) const override;
  bool Write() override;
  void Draw(int position) override;
};

class sptK_CellExtendProc : public sptK_SequenceProc {
protected:
  bool NextStage(int position, Stage& stage) const override;
  bool Write() override;
};

class sptK_CellDatumPlaneProc : public sptK_SequenceProc {
protected:
  bool NextStage(int position, Stage& stage) const override;
  bool Write() override;
};

// A plane by a point and a normal, by three points, or normal to an edge.
class sptK_CellPlaneProc : public sptK_SequenceProc {
protected:
  bool NextStage(int position, Stage& stage) const override;
  bool Write() override;
  void Draw(int position) override;
};

class sptK_FaceAutoProc : public sptK_SequenceProc {
protected:
  bool NextStage(int position, Stage& stage) const override;
  bool Write() override;
  bool SkipsVirtualTopology() const override { return false; }
};

// Faces partitioned by a sketch: one on the first face itself, or one on
// another plane projected through the whole part, a distance from its plane,
// or as far as a point.
class sptK_FaceSketchProc : public sptK_SequenceProc {
public:
  enum Form { ON_FACE = 0, THRU_ALL = 1, DISTANCE = 2, REF_POINT = 3 };

protected:
  bool NextStage(int position, Stage& stage) const override;
  bool Write() override;
  void Draw(int position) override;
};

class sptK_FaceIntersectProc : public sptK_SequenceProc {
protected:
  bool NextStage(int position, Stage& stage) const override;
  bool Write() override;
};

class sptK_FaceExtendProc : public sptK_SequenceProc {
protected:
  bool NextStage(int position, Stage& stage) const override;
  bool Write() override;
};

// A curved path between two edges of a face, at parameters or at points.
class sptK_FaceCurveProc : public sptK_SequenceProc {
protected:
  bool NextStage(int position, Stage& stage) const override;
  bool Write() override;
};

class sptK_FaceDatumPlaneProc : public sptK_SequenceProc {
protected:
  bool NextStage(int position, Stage& stage) const override;
  bool Write() override;
};

// The shortest path between two points across faces.
class sptK_FaceStraightProc : public sptK_SequenceProc {
protected:
  bool NextStage(int position, Stage& stage) const override;
  bool Write() override;
  void Draw(int position) override;
};

class sptK_EdgeDatumPlaneProc : public sptK_SequenceProc {
protected:
  bool NextStage(int position, Stage& stage) const override;
  bool Write() override;
};

class sptK_EdgePointProc : public sptK_SequenceProc {
protected:
  bool NextStage(int position, Stage& stage) const override;
  bool Write() override;
};

// Splits an edge where it was picked: the pick point's normalised position
// along the edge.
class sptK_EdgeParamByLocationProc : public sptK_SequenceProc {
public:
  // The normalised arc-length position of the pick's point along its edge.
  double PickedParameter() const;

protected:
  bool NextStage(int position, Stage& stage) const override;
  bool Write() override;
};

class sptK_EdgeParameterProc : public sptK_SequenceProc {
protected:
  bool NextStage(int position, Stage& stage) const override;
  bool Write() override;
  void Draw(int position) override;
};
