#pragma once
// Booleans of part bodies for the assembly: gml_MergeOp unites bodies,
// gml_CutOp subtracts tool bodies from a base body. Each input is a part's
// model with a body index (gml_CaxBody), placed by a transform
// (gml_BodyInstance).
//
// The result body marks each of its cells, faces, edges and vertices with
// where it came from (attribute "VXM_BOOL_ATTR": the "index_persistentId"
// of every input entity it was made of). The Boolean maps (one per input
// body, PopulateBoolMaps) tell, for each input entity by persistent id, the
// persistent ids of the result entities it became, once the result carries
// persistent ids (gml_BasePersIdMapper, cax_Modeling_AddPersIds).
#include <memory>
#include <vector>

#include <TopoDS_Shape.hxx>

#include "cax_Body.h"
#include "cow_List.h"
#include "gml_BodyTables.h"
#include "gml_BoolMap.h"
#include "gml_GeometricModel.h"
#include "omu_Varray.h"

// Attribute names of the result marks and of the kept parents and ids.
extern char const* const gml_BOOL_MARK;      // "VXM_BOOL_ATTR"
extern char const* const gml_BOOL_PARENTS;   // "VXM_BOOL_PATTR"
extern char const* const gml_PERS_ID;        // "VXM_PERS_ID"

// A part's model given to a Boolean with its body index (1-based).
class gml_CaxBody : public mem_AllocationOperators {
public:
  gml_CaxBody(gml_GeometricModel const& model, int index) : model_(&model), index_(index) {}
  gml_GeometricModel const& Model() const { return *model_; }
  int Index() const { return index_; }

private:
  gml_GeometricModel const* model_;
  int index_;
};

class gml_BodyInstance {
public:
  gml_BodyInstance() = default;
  gml_BodyInstance(std::shared_ptr<gml_CaxBody const> body, gsl_Matrix const& transform)
      : body_(std::move(body)), transform_(transform) {}
  gml_CaxBody const* Body() const { return body_.get(); }
  gsl_Matrix const& Transform() const { return transform_; }
  // The body's shape placed by the transform (null for no body).
  TopoDS_Shape Placed() const;

private:
  std::shared_ptr<gml_CaxBody const> body_;
  gsl_Matrix transform_;
};

// Seven flags: 0 fuse away the faces between united bodies (one cell), 2 to
// 5 record the maps, 6 unused here. `unifySeams` (with flag 0): a face of
// one body and a face of another on one surface become one face where the
// fuse put an edge between them; an edge that bounds the same two faces in
// one of the bodies stays, and so does every vertex of the bodies.
struct gml_BoolOptions {
  bool flags[7] = {true, false, false, false, false, false, false};
  bool unifySeams = false;
  bool Unify() const { return flags[0]; }
  bool Maps() const { return flags[2] || flags[3] || flags[4] || flags[5]; }
};

class gml_BoolOp : public mem_AllocationOperators {
public:
  virtual ~gml_BoolOp();
  gml_BoolOp(gml_BoolOp const&) = delete;
  gml_BoolOp& operator=(gml_BoolOp const&) = delete;

  // Runs the Boolean; false when the kernel failed (the error state says why).
  bool Execute();
  // The result (owned by the operation until taken); null before Execute or
  // after a failure.
  cax_BODY ResultantBody() const { return result_; }
  cax_BODY TakeResultantBody();
  void DeleteResultantBody();
  // Positions, within the tool bodies, of the bodies left out: for a merge,
  // bodies that touch none of the others reached from the first; for a cut,
  // tools that do not touch the base.
  omu_Varray<int> const& Unmerged() const { return unmerged_; }
  // One map per input body, from its entities' persistent ids to the result
  // entities' persistent ids ("VXM_PERS_ID"), each carrying the body index.
  void PopulateBoolMaps();
  // The same with the result's shapes already numbered (`results` made from
  // the result's shape as it is now).
  void PopulateBoolMaps(gml_BodyTables const& results);
  cow_List<std::shared_ptr<gml_BoolMap>> const& BoolMaps() const { return maps_; }
  // The marks become the result's parents (kept for the next result).
  void DeleteBoolMarksOnResultant();

protected:
  gml_BoolOp(std::vector<gml_BodyInstance> tools, gml_BoolOptions const& options);
  // The kernel's part: the result shape, the history filled by `record`.
  virtual bool Run(std::vector<TopoDS_Shape> const& placed, TopoDS_Shape& result) = 0;
  virtual void FindUnmerged(std::vector<TopoDS_Shape> const& placed) = 0;
  // The images of an input sub-shape in the result (itself when untouched,
  // none when deleted).
  virtual void Images(TopoDS_Shape const& s, std::vector<TopoDS_Shape>& out) const = 0;
  // Every input: the tools, then the base of a cut.
  virtual std::vector<gml_BodyInstance const*> Inputs() const;

  std::vector<gml_BodyInstance> tools_;
  gml_BoolOptions options_;
  omu_Varray<int> unmerged_;

private:
  // Per input, per kind slot: for each input entity index, the result
  // entity indices it became.
  struct Trace {
    int index = 0;
    gml_GeometricModel const* model = nullptr;
    std::vector<std::vector<int>> became[4];
  };
  std::vector<Trace> traces_;
  cax_BODY result_ = nullptr;
  cow_List<std::shared_ptr<gml_BoolMap>> maps_;
};

class gml_MergeOp : public gml_BoolOp {
public:
  gml_MergeOp(std::vector<gml_BodyInstance> bodies, gml_BoolOptions const& options);
  ~gml_MergeOp() override;

protected:
  bool Run(std::vector<TopoDS_Shape> const& placed, TopoDS_Shape& result) override;
  void FindUnmerged(std::vector<TopoDS_Shape> const& placed) override;
  void Images(TopoDS_Shape const& s, std::vector<TopoDS_Shape>& out) const override;

private:
  void UnifySeams(std::vector<TopoDS_Shape> const& placed, TopoDS_Shape& result);

  struct Kernel;
  std::unique_ptr<Kernel> kernel_;
};

class gml_CutOp : public gml_BoolOp {
public:
  gml_CutOp(gml_BodyInstance base, std::vector<gml_BodyInstance> tools, gml_BoolOptions const& options);
  ~gml_CutOp() override;

protected:
  bool Run(std::vector<TopoDS_Shape> const& placed, TopoDS_Shape& result) override;
  void FindUnmerged(std::vector<TopoDS_Shape> const& placed) override;
  void Images(TopoDS_Shape const& s, std::vector<TopoDS_Shape>& out) const override;
  std::vector<gml_BodyInstance const*> Inputs() const override;

private:
  gml_BodyInstance base_;
  struct Kernel;
  std::unique_ptr<Kernel> kernel_;
};
