#pragma once
// Solving position constraints: each entry point finds a rigid transform of
// the movable instance that satisfies one geometric condition within the
// degrees of freedom its collector still has, writes it into `m` (given as
// the identity) and lowers the collector's freedom so that later
// constraints keep this one. Each answers true on success; a failure may
// have changed the states already, so callers keep a snapshot of the
// collector (asoF_CollectorData) to put back.
//
// Tolerances: the geometric tolerance of the geometry library for lengths,
// distances and dot products; 1e-5 for parallel and same-sense directions;
// 1e-8 for equal radii; 0.001 degree for perpendicular vectors.
#include "asoF_Collector.h"
#include "dtu_Datum.h"

// Moves p onto q.
bool asoF_SolvePointCoincidence(asoF_Collector& c, gsl_Point const& p, gsl_Point const& q, gsl_Matrix& m);
// Turns the movable direction d onto the fixed d_ref about p.
bool asoF_SolveDirectionAlignment(asoF_Collector& c, gsl_Vector const& dRef, gsl_Vector const& d,
                                  gsl_Point const& p, gsl_Matrix& m);
// Moves the movable line (p, d) onto the fixed line (q, d_ref) at clearance c.
bool asoF_SolveLineOnLine(asoF_Collector& c, gsl_Vector const& dRef, gsl_Vector const& d, gsl_Point const& q,
                          gsl_Point const& p, double clearance, gsl_Matrix& m);
// Places the movable plane (p, d) at clearance c from the fixed (q, d_ref).
bool asoF_SolvePlaneOnPlane(asoF_Collector& c, gsl_Vector const& dRef, gsl_Vector const& d, gsl_Point const& q,
                            gsl_Point const& p, double clearance, gsl_Matrix& m);
// Turns the movable system's axes onto the fixed system's; 1 on success.
int asoF_SolveCsysOrientation(asoF_Collector& c, dtu_DatumCsys const& movable, dtu_DatumCsys const& fixed,
                              gsl_Matrix& m);
// Neither shorter than the tolerance, and within 0.001 degree of 90 degrees.
bool asoF_IsPerpendicular(gsl_Vector const& a, gsl_Vector const& b);
