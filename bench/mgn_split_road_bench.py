"""A split of a meshed part through the Python road: the box cut at
z = 1.5 into two cells, meshed with n hexahedra an edge (2 n^3 elements),
then the top face of the upper cell split at its middle. The upper cell's
mesh goes and the lower one's (n^3 elements) is tied to the rebuilt
geometry. Reports, for n = 8, 16, 32 (more with --sizes), the split of the
meshed part cold (the first) and steady (the median of the later runs, each
on a fresh part), the same split of the unmeshed part, and the difference
per kept element: what keeping the mesh costs.

    python3 mgn_split_road_bench.py [--sizes 8,16,32] [--runs 3]
"""
import argparse
import os
import statistics
import time

import trevlin
import mgn_testsupport as support
from partition import MIDDLE

DATA = os.environ.get("TREVLIN_TEST_DATA") or os.path.join(os.path.dirname(__file__), "..", "tests", "data")
MODEL = "SplitBench"
HEX, STRUCTURED = 7, 2


def fresh_part(n):
    """The two-cell box, meshed with n hexahedra an edge (unmeshed for n 0)."""
    mdb = trevlin.mdb
    for key in list(mdb.models.keys()):
        if key != "Model-1":
            del mdb.models[key]
    model = mdb.Model(name=MODEL)
    model.Part(name="Box").ImportGeometry(fileName=os.path.join(DATA, "prt_Box.step"))
    p = model.parts["Box"]
    edge = p.edges.findAt(coordinates=(0.0, 0.0, 1.5))
    p.PartitionCellByPlaneNormalToEdge(cells=p.cells, edge=edge, point=p.InterestingPoint(edge=edge, rule=MIDDLE))
    p = model.parts["Box"]
    if n:
        support.set_controls(MODEL, "Box", HEX, STRUCTURED)
        support.seed_edges(MODEL, "Box", n)
        p.generateMesh()
    return p


def split(p):
    """Seconds of the top face's split, and the elements left."""
    top = p.faces.findAt(coordinates=(0.5, 1.0, 3.0))
    e1 = p.edges.findAt(coordinates=(0.5, 0.0, 3.0))
    e2 = p.edges.findAt(coordinates=(0.5, 2.0, 3.0))
    start = time.perf_counter()
    p.PartitionFaceByCurvedPathEdgeParams(face=top, edge1=e1, parameter1=0.5, edge2=e2, parameter2=0.5)
    return time.perf_counter() - start, len(p.elements)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sizes", default="8,16,32")
    parser.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    print("%6s %9s %9s %11s %11s %11s %14s" % ("n", "elements", "kept", "cold ms", "steady ms", "bare ms",
                                               "us per kept"))
    for n in (int(s) for s in args.sizes.split(",")):
        meshed = []
        kept = 0
        for _ in range(args.runs + 1):
            p = fresh_part(n)
            elements = len(p.elements)
            seconds, kept = split(p)
            meshed.append(seconds)
        bare = statistics.median(split(fresh_part(0))[0] for _ in range(args.runs))
        steady = statistics.median(meshed[1:])
        if kept != n ** 3:
            raise SystemExit("n = %d: %d elements kept, %d expected" % (n, kept, n ** 3))
        print("%6d %9d %9d %11.1f %11.1f %11.1f %14.2f" % (n, elements, kept, 1e3 * meshed[0], 1e3 * steady,
                                                           1e3 * bare, 1e6 * (steady - bare) / kept))


if __name__ == "__main__":
    main()
