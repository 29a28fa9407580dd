"""Revolved meshing through the Python road, as a script does it:
p.generateMesh() on the STEP square turned 90 degrees about its edge on the
axis, its cell hex-dominated by the sweep technique and every edge seeded n
elements (controls and seeds set from C++ by the tests' extension): n^3
elements, hexahedra and the wedges along the axis. Elements per second
should stay flat across the sizes.

    python3 mgn_revolve_road_bench.py [--seeds 22,46,100]   (about 10^4, 10^5, 10^6 elements)
"""
import argparse
import collections
import os
import time

import mgn_testsupport as support
from mgn_road_bench import MODEL, fresh

DATA = os.environ.get("TREVLIN_TEST_DATA") or os.path.join(os.path.dirname(__file__), "..", "tests", "data")
QUARTER = os.path.join(DATA, "mgn_AxisQuarterTurn.step")
HEX_DOMINATED, SWEEP = 8, 3


def row(n):
    model = fresh()
    model.Part(name="Quarter").ImportGeometry(fileName=QUARTER)
    support.set_controls(MODEL, "Quarter", HEX_DOMINATED, SWEEP)
    support.seed_edges(MODEL, "Quarter", n)
    start = time.perf_counter()
    model.parts["Quarter"].generateMesh()
    meshed = time.perf_counter() - start
    counts = collections.Counter(e.type for e in model.parts["Quarter"].elements)
    elements = sum(counts.values())
    return elements, counts["C3D8R"], counts["C3D6"], meshed, elements / meshed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seeds", type=lambda t: [int(s) for s in t.split(",") if s], default=[22, 46, 100])
    args = parser.parse_args()
    rows = []
    for n in args.seeds:
        rows.append(row(n))
        print("seeds %-3d %8d elements (%d C3D8R, %d C3D6)  generateMesh %7.3f s (%9.0f elements/s)"
              % ((n,) + rows[-1]), flush=True)
    if len(rows) > 1:
        print("largest/smallest elements per second: %.2f" % (rows[-1][4] / rows[0][4]))


if __name__ == "__main__":
    main()
