"""The swept ring through the Python road, as a script meshes it: the STEP
ring (radii 1 and 2, height 1) with hexahedra by the sweep technique
(controls set from C++ by the tests' extension), the part's seed size set,
then p.generateMesh(), which partitions the annulus that is swept. Elements
per second at each seed size should stay within a small factor.

    python3 mgn_ring_bench.py [--sizes 0.05,0.025,0.0125]
"""
import argparse
import collections
import os
import time

import mgn_testsupport as support
from mgn_road_bench import MODEL, fresh

DATA = os.environ.get("TREVLIN_TEST_DATA") or os.path.join(os.path.dirname(__file__), "..", "tests", "data")
RING = os.path.join(DATA, "mgn_Ring.step")
HEX, SWEEP = 7, 3


def ring_row(size):
    model = fresh()
    model.Part(name="Ring").ImportGeometry(fileName=RING)
    support.set_controls(MODEL, "Ring", HEX, SWEEP)
    support.seed_part(MODEL, "Ring", size)
    start = time.perf_counter()
    model.parts["Ring"].generateMesh()
    meshed = time.perf_counter() - start
    start = time.perf_counter()
    counts = collections.Counter(e.type for e in model.parts["Ring"].elements)
    read = time.perf_counter() - start
    elements = sum(counts.values())
    return elements, meshed, elements / meshed, read, counts


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sizes", type=lambda t: [float(s) for s in t.split(",") if s], default=[0.05, 0.025, 0.0125])
    args = parser.parse_args()
    rows = []
    for size in args.sizes:
        rows.append(ring_row(size))
        elements, meshed, rate, read, counts = rows[-1]
        print("seed size %-6g %8d elements %s  generateMesh %7.3f s (%9.0f elements/s)  by type %6.3f s"
              % (size, elements, dict(counts), meshed, rate, read), flush=True)
    if len(rows) > 1:
        print("largest/smallest elements per second: %.2f" % (rows[-1][2] / rows[0][2]))


if __name__ == "__main__":
    main()
