#include "skcK_ModeFactory.h"

#include "mmgK_ModeFactory.h"
#include "skcK_ConstraintProcedures.h"
#include "skcK_CurveProcedures.h"
#include "skcK_DimensionProcedure.h"
#include "skcK_DragProcedure.h"
#include "skcK_DrawProcedures.h"
#include "skcK_GridImageProcedures.h"
#include "skcK_EditProcedures.h"
#include "skcK_ExportProcedures.h"
#include "skcK_ModifyDimProcedure.h"
#include "skcK_PatternProcedures.h"
#include "skcK_ProjectionProcedures.h"
#include "skcK_QueryProcedures.h"
#include "skcK_RepairProcedures.h"
#include "skcK_RetrieveProcedure.h"
#include "skcK_SaveAsProcedure.h"

namespace {
template <char const* kind>
std::unique_ptr<modC_Procedure> MakeExport() {
  return std::make_unique<skcK_ExportAcisProcedure>(cow_String(kind));
}
char const acisKind[] = "acis";
char const stepKind[] = "step";
template <class P, int argument>
std::unique_ptr<modC_Procedure> MakeWith() {
  return std::make_unique<P>(argument);
}
// The 71 modes, in the order they are looked up.
mmgK_ModeRow const modes[] = {
    {"skcK_CircleProc", MakeWith<skcK_SketchCircleProcedure, 0>},
    {"skcK_LineProc", MakeWith<skcK_SketchLineProcedure, 0>},
    {"skcK_ArcSEProc", mmgK_Make<skcK_SketchArcSEProcedure>},
    {"skcK_RectangleProc", mmgK_Make<skcK_RectangleProcedure>},
    {"skcK_ArcCSEProc", mmgK_Make<skcK_SketchArcCSEProcedure>},
    {"skcK_Arc3PointsProc", mmgK_Make<skcK_SketchArc3PointsProcedure>},
    {"skcK_DimensionProcedure", mmgK_Make<skcK_DimensionProcedure>},
    {"skcK_ConAutomaticProcedure", mmgK_Make<skcK_ConAutomaticProcedure>},
    {"skcK_ConDimAutoProc", mmgK_Make<skcK_ConDimAutoProc>},
    {"skcK_ConParallelProcedure", mmgK_Make<skcK_ConParallelProcedure>},
    {"skcK_ConPerpendicularProcedure", mmgK_Make<skcK_ConPerpendicularProcedure>},
    {"skcK_ConTangentProcedure", mmgK_Make<skcK_ConTangentProcedure>},
    {"skcK_ConCoincidentProcedure", mmgK_Make<skcK_ConCoincidentProcedure>},
    {"skcK_ConConcentricProcedure", mmgK_Make<skcK_ConConcentricProcedure>},
    {"skcK_ConFixedProcedure", mmgK_Make<skcK_ConFixedProcedure>},
    {"skcK_ConEqualLengthProcedure", mmgK_Make<skcK_ConEqualLengthProcedure>},
    {"skcK_ConHorizontalProcedure", mmgK_Make<skcK_ConHorizontalProcedure>},
    {"skcK_ConVerticalProcedure", mmgK_Make<skcK_ConVerticalProcedure>},
    {"skcK_ConSymmetryProcedure", mmgK_Make<skcK_ConSymmetryProcedure>},
    {"skcK_ConMidpointProcedure", mmgK_Make<skcK_ConMidpointProcedure>},
    {"skcK_ConEqualRadiusProcedure", mmgK_Make<skcK_ConEqualRadiusProcedure>},
    {"skcK_ModifyDimProc", mmgK_Make<skcK_ModifyDimProcedure>},
    {"skcK_DragProc", mmgK_Make<skcK_DragProcedure>},
    {"skcK_DeleteProc", mmgK_Make<skcK_DeleteProcedure>},
    {"skcK_BlendProc", mmgK_Make<skcK_BlendProcedure>},
    {"skcK_TranslateProc", mmgK_Make<skcK_TranslateProcedure>},
    {"skcK_RotateProc", mmgK_Make<skcK_RotateProcedure>},
    {"skcK_ScaleProc", mmgK_Make<skcK_ScaleProcedure>},
    {"skcK_MirrorProc", mmgK_Make<skcK_MirrorProcedure>},
    {"skcK_OffsetProc", mmgK_Make<skcK_OffsetProcedure>},
    {"skcK_UndoProc", mmgK_Make<skcK_UndoProcedure>},
    {"skcK_RedoProc", mmgK_Make<skcK_RedoProcedure>},
    {"skcK_LineCons2ptsProc", MakeWith<skcK_SketchLineProcedure, 1>},
    {"skcK_LineConsHorProc", MakeWith<skcK_ConsLineHorVerProc, 0>},
    {"skcK_LineConsVerProc", MakeWith<skcK_ConsLineHorVerProc, 1>},
    {"skcK_LineConsAngProc", mmgK_Make<skcK_ConsLineAngProc>},
    {"skcK_CircleConsProc", MakeWith<skcK_SketchCircleProcedure, 1>},
    {"skcK_EllipseProc", mmgK_Make<skcK_SketchEllipseProcedure>},
    {"skcK_SplineProc", mmgK_Make<skcK_SplineProcedure>},
    {"skcK_SpotProc", mmgK_Make<skcK_SpotProcedure>},
    {"skcK_ShiftGridOriginProc", mmgK_Make<skcK_ShiftGridOriginProcedure>},
    {"skcK_ShiftGridAngleProc", mmgK_Make<skcK_ShiftGridAngleProcedure>},
    {"skcK_ImageOriginProc", mmgK_Make<skcK_ImageOriginProc>},
    {"skcK_ImageCalibrateProc", mmgK_Make<skcK_ImageCalibrateProc>},
    {"skcK_RetrieveProc", mmgK_Make<skcK_RetrieveProcedure>},
    {"skcK_SaveAsProc", mmgK_Make<skcK_SaveAsProcedure>},
    {"skcK_ExportAcisProc", MakeExport<acisKind>},
    {"skcK_ExportIgesProc", mmgK_Make<skcK_ExportIgesProcedure>},
    {"skcK_ExportStepProc", MakeExport<stepKind>},
    {"skcK_ProjectEdgeProc", mmgK_Make<skcK_ProjectEdgesProcedure>},
    {"skcK_ProjectReferencesProc", mmgK_Make<skcK_ProjectReferencesProcedure>},
    {"skcK_TrimCurveProc", mmgK_Make<skcK_TrimCurveProcedure>},
    {"skcK_ExtendCurveProc", mmgK_Make<skcK_ExtendCurveProcedure>},
    {"skcK_ResetViewProc", mmgK_Make<skcK_ResetViewProcedure>},
    {"skcK_BreakCurveProc", mmgK_Make<skcK_BreakCurveProcedure>},
    {"skcK_LinearPatternProc", mmgK_Make<skcK_LinearPatternProcedure>},
    {"skcK_RadialPatternProc", mmgK_Make<skcK_RadialPatternProcedure>},
    {"skcK_PatternDir1Proc", MakeWith<skcK_PatternDirProcedure, 1>},
    {"skcK_PatternDir2Proc", MakeWith<skcK_PatternDirProcedure, 2>},
    {"skcK_PatternCenterProc", mmgK_Make<skcK_PatternCenterProcedure>},
    {"skcK_MergeCurveProc", mmgK_Make<skcK_MergeVtxProcedure>},
    {"skcK_AddParameterProc", mmgK_Make<skcK_AddParameterProcedure>},
    {"skcK_DistanceProc", mmgK_Make<skcK_DistanceProcedure>},
    {"skcK_QueryConstraintProc", mmgK_Make<skcK_QueryConstraintProcedure>},
    {"skcK_SketchDetailProc", mmgK_Make<skcK_SketchDetailProcedure>},
    {"skcK_AngleProc", mmgK_Make<skcK_AngleProcedure>},
    {"skcK_HighlightDimProc", mmgK_Make<skcK_HighlightDimProcedure>},
    {"skcK_SetConstructionGeomProc", mmgK_Make<skcK_SetConstructionGeomProc>},
    {"skcK_UnsetConstructionGeomProc", mmgK_Make<skcK_UnsetConstructionGeomProc>},
    {"skcK_RepairShortEdgesProc", mmgK_Make<skcK_RepairShortEdgesProcedure>},
    {"skcK_RemoveGapsAndOverlapsProc", mmgK_Make<skcK_RemoveGapsAndOverlapsProcedure>},
};
}  // namespace

skcK_ModeFactory::skcK_ModeFactory() { mmgK_GetModeFactories()->RegisterFactory(cow_String("skc"), this); }

// Unregistered so that the registry never holds a factory that is gone.
skcK_ModeFactory::~skcK_ModeFactory() { mmgK_GetModeFactories()->UnregisterFactory(this); }

std::unique_ptr<modC_Procedure> skcK_ModeFactory::MakeProcedure(cow_String const& mode) {
  return mmgK_MakeFromTable(modes, mode);
}
