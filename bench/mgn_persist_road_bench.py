"""Saving and opening meshed instances through the Python road: an assembly
of n independent instances of the STEP box, each meshed by a.generateMesh()
(edges seeded 4 each by the tests' extension), written by mdb.saveAs and
read back by mdb.openMdb; the time per instance of each should stay flat
across sizes, and every instance opens with the elements it was saved with.

    python3 mgn_persist_road_bench.py [--instances 4,16,64] [--seeds 4]
"""
import argparse
import os
import tempfile
import time

import trevlin
import mgn_testsupport as support
from mgn_road_bench import BOX, MODEL, fresh


def elements(n):
    a = trevlin.mdb.models[MODEL].rootAssembly
    return sum(len(a.instances["I%d" % i].elements) for i in range(n))


def row(n, seeds, directory):
    model = fresh()
    model.Part(name="Box").ImportGeometry(fileName=BOX)
    assembly = model.rootAssembly
    for i in range(n):
        assembly.Instance(name="I%d" % i, part=model.parts["Box"], dependent=False)
        support.seed_edges(MODEL, "", seeds, instance="I%d" % i)
    assembly.generateMesh()
    saved = elements(n)
    path = os.path.join(directory, "instances%d.trv" % n)
    start = time.perf_counter()
    trevlin.mdb.saveAs(pathName=path)
    save = time.perf_counter() - start
    start = time.perf_counter()
    trevlin.mdb.openMdb(pathName=path)
    opened = time.perf_counter() - start
    if elements(n) != saved:
        raise SystemExit("instances %d: %d elements saved, %d opened" % (n, saved, elements(n)))
    return n, saved, os.path.getsize(path) / 1e6, save * 1e3, save / n * 1e3, opened * 1e3, opened / n * 1e3


def main():
    parser = argparse.ArgumentParser()
    numbers = lambda t: [int(s) for s in t.split(",") if s]
    parser.add_argument("--instances", type=numbers, default=[4, 16, 64])
    parser.add_argument("--seeds", type=int, default=4)
    args = parser.parse_args()
    rows = []
    with tempfile.TemporaryDirectory() as directory:
        for n in args.instances:
            rows.append(row(n, args.seeds, directory))
            print("instances %-4d %8d elements %7.2f MB  saveAs %8.1f ms (%6.2f ms/instance)  "
                  "openMdb %8.1f ms (%6.2f ms/instance)" % rows[-1], flush=True)
    if len(rows) > 1:
        print("largest/smallest per instance: saveAs %.2f, openMdb %.2f"
              % (rows[-1][4] / rows[0][4], rows[-1][6] / rows[0][6]))


if __name__ == "__main__":
    main()
