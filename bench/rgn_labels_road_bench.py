"""Mesh sets from labels through the Python road, as a script makes them:
SetFromNodeLabels and SetFromElementLabels of 10^4, 10^5 and 10^6 labels on
one meshed box (seeded so that it holds over 10^6 nodes and elements). The
first call of each size is the cold run (the mesh's label index is built
then); the steady state is the best of the repeats. Time per label should
stay within a small factor across the sizes.

    python3 rgn_labels_road_bench.py [--sizes 10000,100000,1000000] [--seeds 100] [--repeats 3]
"""
import argparse
import os
import time

import trevlin
import mgn_testsupport as support

DATA = os.environ.get("TREVLIN_TEST_DATA") or os.path.join(os.path.dirname(__file__), "..", "tests", "data")
BOX = os.path.join(DATA, "prt_Box.step")
MODEL = "LabelBench"


def meshed_box(seeds):
    mdb = trevlin.mdb
    for key in list(mdb.models.keys()):
        if key != "Model-1":
            del mdb.models[key]
    part = mdb.Model(name=MODEL).Part(name="Box")
    part.ImportGeometry(fileName=BOX)
    support.seed_edges(MODEL, "Box", seeds)
    start = time.perf_counter()
    part.generateMesh()
    meshing = time.perf_counter() - start
    return mdb.models[MODEL].parts["Box"], meshing


def timed(call):
    start = time.perf_counter()
    result = call()
    return time.perf_counter() - start, result


def measure(part, method, labels, repeats):
    times = []
    made = None
    for _ in range(repeats):
        seconds, made = timed(lambda: getattr(part, method)(name="L", **{
            "nodeLabels" if method == "SetFromNodeLabels" else "elementLabels": labels}))
        times.append(seconds)
    entities = made.nodes if method == "SetFromNodeLabels" else made.elements
    if len(entities) != len(labels):
        raise SystemExit("%s made %d of %d entities" % (method, len(entities), len(labels)))
    return times[0], min(times[1:] or times)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sizes", type=lambda t: [int(s) for s in t.split(",") if s],
                        default=[10000, 100000, 1000000])
    parser.add_argument("--seeds", type=int, default=100)
    parser.add_argument("--repeats", type=int, default=3)
    args = parser.parse_args()
    part, meshing = meshed_box(args.seeds)
    nodes = [n.label for n in part.nodes]
    elements = [e.label for e in part.elements]
    print("box meshed with %d seeds per edge in %.1f s: %d nodes, %d elements"
          % (args.seeds, meshing, len(nodes), len(elements)), flush=True)
    for method, pool in (("SetFromNodeLabels", nodes), ("SetFromElementLabels", elements)):
        rows = []
        for n in args.sizes:
            if n > len(pool):
                print("%s: %d labels skipped (the mesh holds %d)" % (method, n, len(pool)))
                continue
            labels = tuple(pool[:n])
            cold, steady = measure(part, method, labels, args.repeats)
            rows.append((n, cold, steady))
            print("%-21s n=%-8d cold %8.3f s  steady %8.3f s  (%6.3f us/label)"
                  % (method, n, cold, steady, steady / n * 1e6), flush=True)
        if len(rows) > 1:
            first, last = rows[0], rows[-1]
            print("%s largest/smallest per label: %.2f" % (method, (last[2] / last[0]) / (first[2] / first[0])))


if __name__ == "__main__":
    main()
