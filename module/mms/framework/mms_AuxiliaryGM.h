#pragma once
// The auxiliary geometric model (attribute type 4 on a part's model): a
// private copy of the model in which faces are auto-partitioned and cells
// sectioned for meshing, so that the part's own geometry is never cut. It
// remembers every attempt (a face is partitioned and a cell sectioned at
// most once per copy; failures are kept) and the faces on which the
// partition forbids transition meshes.
//
// Each face is partitioned in a model of its own made from the copies of
// the cells on either side of it (the face alone when it bounds no cell),
// and each cell is sectioned in a model of its copy: a cut then never
// invalidates the split faces handed out for other faces, and every split
// face lies on its copied cells. Split faces, their cells, edges, coedges
// and vertices point back (PtrOriginalGC) to the components of the part's
// model they lie on; cuts and section faces point back to nothing.
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "att_Attrib.h"
#include "gml_GeometricModel.h"
#include "gml_Lists.h"
#include "gsl_Geometry.h"

class mms_AuxiliaryGM : public att_Attrib {
public:
  // Makes the copy and appends itself to the model's attribute chain.
  mms_AuxiliaryGM(gml_GeometricModel const* model, int kind);
  ~mms_AuxiliaryGM() override;
  mms_AuxiliaryGM(mms_AuxiliaryGM const&) = delete;
  mms_AuxiliaryGM& operator=(mms_AuxiliaryGM const&) = delete;

  int AttribType() const override;

  // True when the face was partitioned or its partition failed (makes the
  // copy when it is not ready).
  bool IsFaceProcessed(gml_FaceGI const* face);
  // Partitions the face's copy once. `attempted` is true when this call
  // tried (or found a remembered failure).
  bool SubdivideFace(gml_FaceGI const* face, bool option, bool& attempted);
  // On success the face's split faces and their count.
  bool GetSplitFaces(gml_FaceGI const* face, std::unique_ptr<gml_FaceGI const*[]>& faces, bool option, int& count,
                     bool& attempted);
  // Readies split faces for meshing: mappability, densities and the
  // meshability settings of the face they were split from.
  void PrepareSplitFaces(gml_FaceGI const** faces, int count);
  // On success the faces of the cell's section by the half-plane from the axis along the
  // radial direction; `cached` is true when the section was made before.
  bool GetCellSectionFaces(gml_CellGI const* cell, gsl_Vector const* radialDirection, gsl_Vector const* axisDirection,
                           gsl_Point const* axisPoint, std::unique_ptr<gml_FaceGI const*[]>& faces, bool option, int& count,
                           bool& cached);

  // Set by the revolved cell region around its section queries.
  void SetRevolveMode(bool on) { revolveMode_ = on; }
  bool RevolveMode() const { return revolveMode_; }
  void SetAxisDirection(gsl_Vector const* direction) { axisDirection_ = direction; }
  void SetAxisPoint(gsl_Point const* point) { axisPoint_ = point; }

  int Kind() const { return kind_; }
  // The copy (null after an interruption dropped it) and whether it is ready.
  gml_GeometricModel const* Copy() const { return copy_.get(); }
  bool CopyReady() const { return copyReady_; }
  gml_FaceList const& SubdividedFaces() const { return *subdivided_; }
  gml_FaceList const& FailedFaces() const { return *failed_; }
  gml_FaceList const& NoTransitionFaces() const { return *noTransition_; }
  // The copy face of a model face; throws mut_MesException "mms_AuxiliaryGM:
  // ERROR*** Data corruption, face not listed" when it has none.
  gml_FaceGI* GetCopyFace(gml_FaceGI const* face);

private:
  void CopyModel();
  void ClearCopySeeds();
  void BuildFaceMap();
  void DropCopy();
  std::vector<gml_FaceGI*> SplitFacesOf(gml_FaceGI const* face);
  void TransferToSplitFaces(gml_FaceGI const* modelFace, gml_FaceGI const** faces, int count);
  void Partition(gml_FaceGI* face, bool option, bool ringRoundHole);
  bool SplitCell(gml_CellGI const* cell, gsl_Vector const* radialDirection, gsl_Vector const* axisDirection,
                 gsl_Point const* axisPoint, bool option);
  bool SplitCellByHalfPlane(gml_CellGI* copyCell, gsl_Vector const& radialDirection, gsl_Vector const& axisDirection,
                            gsl_Point const& axisPoint);
  void GetHalfPlaneCorners(gsl_Vector const& radialDirection, gsl_Vector const& axisDirection,
                           gsl_Point const& axisPoint, gsl_Point corners[4]) const;
  gml_FaceGI* FindSectionFace(gml_GeometricModel const& cellModel) const;
  bool SubdivideSectionFace(gml_FaceGI* sectionFace, bool option);
  bool IsCellSplit(gml_CellGI const* cell) const;
  bool IsCellFailed(gml_CellGI const* cell) const;

  struct SectionEntry {
    gml_CellGI const* cell;
    int sectionFaceId;  // persistent id in the cell's model
  };

  gml_GeometricModel const* model_;
  std::unique_ptr<gml_GeometricModel> copy_;
  int kind_;
  std::unordered_map<gml_FaceGI const*, gml_FaceGI*> faceMap_;
  std::vector<SectionEntry> sectionMap_;
  std::unique_ptr<gml_FaceList> subdivided_;
  std::unique_ptr<gml_FaceList> failed_;
  std::unique_ptr<gml_FaceList> noTransition_;
  std::vector<gml_CellGI const*> sectionedCells_;
  std::vector<gml_CellGI const*> failedCells_;
  bool copyReady_ = false;
  bool revolveMode_ = false;
  gsl_Vector const* axisDirection_ = nullptr;
  gsl_Point const* axisPoint_ = nullptr;
  std::unordered_set<gml_FaceGI const*> subdividedSet_, failedSet_;
  // A model of one face or cell of the copy, in which it is cut, with the
  // components of the part's model that its entities (by persistent id)
  // were copied from.
  struct PieceModel {
    std::unique_ptr<gml_GeometricModel> model;
    std::map<std::pair<int, int>, gml_GeometricComponent*> originals;
    int faceId = 0;  // persistent id of the partitioned face
  };
  PieceModel MakePieceModel(TopoDS_Shape const& shape) const;
  // The copy face together with the copied cells on either side of it.
  static TopoDS_Shape FaceWithCells(gml_FaceGI const* copyFace);
  // Points the model's components back to the part's model again.
  static void LinkToOriginals(PieceModel& piece);
  std::unordered_map<gml_FaceGI const*, PieceModel> faceModels_;
  std::unordered_map<gml_CellGI const*, PieceModel> cellModels_;
};

// The auxiliary model of the model: the first attribute of type 4 on its
// chain, or a new one of the kind.
mms_AuxiliaryGM* mms_GetAuxGM(gml_GeometricModel const* model, int kind);
// Deletes every auxiliary model on the model's chain.
void mms_RemoveAuxGM(gml_GeometricModel const* model);

// A model coedge and the coedges of split faces that lie on it (one per
// edge), in the order of the split faces and their coedges.
class mms_AuxCoedgeMap {
public:
  mms_AuxCoedgeMap(gml_CoedgeGI const* coedge, gml_FaceGI const** splitFaces, int count);
  ~mms_AuxCoedgeMap();
  mms_AuxCoedgeMap(mms_AuxCoedgeMap const&) = delete;
  mms_AuxCoedgeMap& operator=(mms_AuxCoedgeMap const&) = delete;
  gml_CoedgeGI const* Coedge() const { return coedge_; }
  gml_CoedgeList const* Coedges() const { return coedges_.get(); }

private:
  gml_CoedgeGI const* coedge_;
  std::unique_ptr<gml_CoedgeList> coedges_;
};
