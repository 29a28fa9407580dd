"""Assemblies through the Python road, as a script builds them: the time of
one rootAssembly.Instance call in an assembly that already holds n
instances of a STEP part, and of opening a saved database of n instances
(which regenerates the assembly: every instance takes its part over again).
Dependent instances share the part's model, and independent ones borrow it
until they change it, so the time per instance should stay within a small
factor across the sizes. With --independent the instances are independent,
and the resident memory they take per instance is shown beside; --part
names the STEP file instanced.

    python3 aso_road_bench.py [--sizes 10,100,1000] [--calls 50] [--independent] [--part file.step]
"""
import argparse
import os
import shutil
import tempfile
import time

import trevlin

DATA = os.environ.get("TREVLIN_TEST_DATA") or os.path.join(os.path.dirname(__file__), "..", "tests", "data")
STEP = os.path.join(DATA, "prt_LBracket.step")


def resident_mb():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * 4096 / 2.0 ** 20


def measure(n, calls, directory, dependent, step):
    mdb = trevlin.mdb
    for key in list(mdb.models.keys()):
        if key != "Model-1":
            del mdb.models[key]
    model = mdb.Model(name="AsmBench")
    part = model.Part(name="Bracket")
    part.ImportGeometry(fileName=step)
    assembly = model.rootAssembly
    before = resident_mb()
    start = time.perf_counter()
    for i in range(n):
        assembly.Instance(name="I%d" % i, part=part, dependent=dependent)
    build = (time.perf_counter() - start) / n * 1e3
    held = (resident_mb() - before) / n
    start = time.perf_counter()
    for i in range(calls):
        assembly.Instance(name="New%d" % i, part=part, dependent=dependent)
    create = (time.perf_counter() - start) / calls * 1e3
    for i in range(calls):
        del assembly.instances["New%d" % i]
    path = os.path.join(directory, "asm%d.cae" % n)
    mdb.saveAs(pathName=path)
    start = time.perf_counter()
    mdb.openMdb(pathName=path)
    opened = (time.perf_counter() - start) * 1e3
    faces = len(mdb.models["AsmBench"].rootAssembly.instances["I%d" % (n - 1)].faces)
    return build, create, opened, opened / n, faces, held * 1024


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sizes", type=lambda t: [int(s) for s in t.split(",") if s], default=[10, 100, 1000])
    parser.add_argument("--calls", type=int, default=50)
    parser.add_argument("--independent", action="store_true")
    parser.add_argument("--part", default=STEP)
    args = parser.parse_args()
    directory = tempfile.mkdtemp()
    try:
        rows = []
        for n in args.sizes:
            rows.append((n,) + measure(n, args.calls, directory, not args.independent, args.part))
            print("n=%-6d build %8.3f ms/instance  Instance() %8.3f ms  openMdb %9.1f ms (%7.3f ms/instance, %d faces)"
                  "  %8.1f kB/instance" % rows[-1], flush=True)
        if len(rows) > 1:
            first, last = rows[0], rows[-1]
            print("largest/smallest per instance: Instance() %.2f, openMdb %.2f" % (last[2] / first[2], last[4] / first[4]))
    finally:
        shutil.rmtree(directory, ignore_errors=True)


if __name__ == "__main__":
    main()
