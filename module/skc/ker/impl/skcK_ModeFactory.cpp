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
template <class P>
modC_Procedure* Make() {
  return new P();
}
template <char const* kind>
modC_Procedure* MakeExport() {
  return new skcK_ExportAcisProcedure(cow_String(kind));
}
char const acisKind[] = "acis";
char const stepKind[] = "step";
template <class P, int argument>
modC_Procedure* MakeWith() {
  return new P(argument);
}
// The 71 modes, in the order they are looked up.
mmgK_ModeRow const modes[] = {
    {"skcK_CircleProc", MakeWith<skcK_SketchCircleProcedure, 0>},
    {"skcK_LineProc", MakeWith<skcK_SketchLineProcedure, 0>},
    {"skcK_ArcSEProc", Make<skcK_SketchArcSEProcedure>},
    {"skcK_RectangleProc", Make<skcK_RectangleProcedure>},
    {"skcK_ArcCSEProc", Make<skcK_SketchArcCSEProcedure>},
    {"skcK_Arc3PointsProc", Make<skcK_SketchArc3PointsProcedure>},
    {"skcK_DimensionProcedure", Make<skcK_DimensionProcedure>},
    {"skcK_ConAutomaticProcedure", Make<skcK_ConAutomaticProcedure>},
    {"skcK_ConDimAutoProc", Make<skcK_ConDimAutoProc>},
    {"skcK_ConParallelProcedure", Make<skcK_ConParallelProcedure>},
    {"skcK_ConPerpendicularProcedure", Make<skcK_ConPerpendicularProcedure>},
    {"skcK_ConTangentProcedure", Make<skcK_ConTangentProcedure>},
    {"skcK_ConCoincidentProcedure", Make<skcK_ConCoincidentProcedure>},
    {"skcK_ConConcentricProcedure", Make<skcK_ConConcentricProcedure>},
    {"skcK_ConFixedProcedure", Make<skcK_ConFixedProcedure>},
    {"skcK_ConEqualLengthProcedure", Make<skcK_ConEqualLengthProcedure>},
    {"skcK_ConHorizontalProcedure", Make<skcK_ConHorizontalProcedure>},
    {"skcK_ConVerticalProcedure", Make<skcK_ConVerticalProcedure>},
    {"skcK_ConSymmetryProcedure", Make<skcK_ConSymmetryProcedure>},
    {"skcK_ConMidpointProcedure", Make<skcK_ConMidpointProcedure>},
    {"skcK_ConEqualRadiusProcedure", Make<skcK_ConEqualRadiusProcedure>},
    {"skcK_ModifyDimProc", Make<skcK_ModifyDimProcedure>},
    {"skcK_DragProc", Make<skcK_DragProcedure>},
    {"skcK_DeleteProc", Make<skcK_DeleteProcedure>},
    {"skcK_BlendProc", Make<skcK_BlendProcedure>},
    {"skcK_TranslateProc", Make<skcK_TranslateProcedure>},
    {"skcK_RotateProc", Make<skcK_RotateProcedure>},
    {"skcK_ScaleProc", Make<skcK_ScaleProcedure>},
    {"skcK_MirrorProc", Make<skcK_MirrorProcedure>},
    {"skcK_OffsetProc", Make<skcK_OffsetProcedure>},
    {"skcK_UndoProc", Make<skcK_UndoProcedure>},
    {"skcK_RedoProc", Make<skcK_RedoProcedure>},
    {"skcK_LineCons2ptsProc", MakeWith<skcK_SketchLineProcedure, 1>},
    {"skcK_LineConsHorProc", MakeWith<skcK_ConsLineHorVerProc, 0>},
    {"skcK_LineConsVerProc", MakeWith<skcK_ConsLineHorVerProc, 1>},
    {"skcK_LineConsAngProc", Make<skcK_ConsLineAngProc>},
    {"skcK_CircleConsProc", MakeWith<skcK_SketchCircleProcedure, 1>},
    {"skcK_EllipseProc", Make<skcK_SketchEllipseProcedure>},
    {"skcK_SplineProc", Make<skcK_SplineProcedure>},
    {"skcK_SpotProc", Make<skcK_SpotProcedure>},
    {"skcK_ShiftGridOriginProc", Make<skcK_ShiftGridOriginProcedure>},
    {"skcK_ShiftGridAngleProc", Make<skcK_ShiftGridAngleProcedure>},
    {"skcK_ImageOriginProc", Make<skcK_ImageOriginProc>},
    {"skcK_ImageCalibrateProc", Make<skcK_ImageCalibrateProc>},
    {"skcK_RetrieveProc", Make<skcK_RetrieveProcedure>},
    {"skcK_SaveAsProc", Make<skcK_SaveAsProcedure>},
    {"skcK_ExportAcisProc", MakeExport<acisKind>},
    {"skcK_ExportIgesProc", Make<skcK_ExportIgesProcedure>},
    {"skcK_ExportStepProc", MakeExport<stepKind>},
    {"skcK_ProjectEdgeProc", Make<skcK_ProjectEdgesProcedure>},
    {"skcK_ProjectReferencesProc", Make<skcK_ProjectReferencesProcedure>},
    {"skcK_TrimCurveProc", Make<skcK_TrimCurveProcedure>},
    {"skcK_ExtendCurveProc", Make<skcK_ExtendCurveProcedure>},
    {"skcK_ResetViewProc", Make<skcK_ResetViewProcedure>},
    {"skcK_BreakCurveProc", Make<skcK_BreakCurveProcedure>},
    {"skcK_LinearPatternProc", Make<skcK_LinearPatternProcedure>},
    {"skcK_RadialPatternProc", Make<skcK_RadialPatternProcedure>},
    {"skcK_PatternDir1Proc", MakeWith<skcK_PatternDirProcedure, 1>},
    {"skcK_PatternDir2Proc", MakeWith<skcK_PatternDirProcedure, 2>},
    {"skcK_PatternCenterProc", Make<skcK_PatternCenterProcedure>},
    {"skcK_MergeCurveProc", Make<skcK_MergeVtxProcedure>},
    {"skcK_AddParameterProc", Make<skcK_AddParameterProcedure>},
    {"skcK_DistanceProc", Make<skcK_DistanceProcedure>},
    {"skcK_QueryConstraintProc", Make<skcK_QueryConstraintProcedure>},
    {"skcK_SketchDetailProc", Make<skcK_SketchDetailProcedure>},
    {"skcK_AngleProc", Make<skcK_AngleProcedure>},
    {"skcK_HighlightDimProc", Make<skcK_HighlightDimProcedure>},
    {"skcK_SetConstructionGeomProc", Make<skcK_SetConstructionGeomProc>},
    {"skcK_UnsetConstructionGeomProc", Make<skcK_UnsetConstructionGeomProc>},
    {"skcK_RepairShortEdgesProc", Make<skcK_RepairShortEdgesProcedure>},
    {"skcK_RemoveGapsAndOverlapsProc", Make<skcK_RemoveGapsAndOverlapsProcedure>},
};
}  // namespace

skcK_ModeFactory::skcK_ModeFactory() { mmgK_GetModeFactories()->RegisterFactory(cow_String("skc"), this); }

// Unregistered so that the registry never holds a factory that is gone.
skcK_ModeFactory::~skcK_ModeFactory() { mmgK_GetModeFactories()->UnregisterFactory(this); }

modC_Procedure* skcK_ModeFactory::MakeProcedure(cow_String const& mode) { return mmgK_MakeFromTable(modes, mode); }
