"""Scripting calls through the Python road, as a script runs them: the time
of one set creation, rename and delete on a part that already holds n sets,
and of one part creation, rename and delete in a model that already holds n
parts. A call should cost what it touches, so the time per call at the
largest size should stay within a small factor of the smallest.

    python3 road_bench.py [--sets 1000,10000,100000] [--parts 1000,10000] [--calls 200]
"""
import argparse
import os
import sys
import time

import trevlin

DATA = os.environ.get("TREVLIN_TEST_DATA") or os.path.join(os.path.dirname(__file__), "..", "tests", "data")
STEP = os.path.join(DATA, "prt_LBracket.step")


def fresh_model(name):
    mdb = trevlin.mdb
    for key in list(mdb.models.keys()):
        if key != "Model-1":
            del mdb.models[key]
    return mdb.Model(name=name)


def per_call(calls, fn):
    start = time.perf_counter()
    for i in range(calls):
        fn(i)
    return (time.perf_counter() - start) / calls * 1e3


def sets_at(n, calls):
    model = fresh_model("SetBench")
    p = model.Part(name="P")
    p.ImportGeometry(fileName=STEP)
    faces = p.faces
    for i in range(n):
        p.Set(faces=faces[0:1], name="S%d" % i)
    sets = p.sets
    create = per_call(calls, lambda i: p.Set(faces=faces[0:1], name="New%d" % i))
    rename = per_call(calls, lambda i: sets.changeKey(fromName="New%d" % i, toName="Renamed%d" % i))
    delete = per_call(calls, lambda i: sets.__delitem__("Renamed%d" % i))
    return create, rename, delete


def parts_at(n, calls):
    model = fresh_model("PartBench")
    for i in range(n):
        model.Part(name="P%d" % i)
    parts = model.parts
    create = per_call(calls, lambda i: model.Part(name="New%d" % i))
    rename = per_call(calls, lambda i: parts.changeKey(fromName="New%d" % i, toName="Renamed%d" % i))
    delete = per_call(calls, lambda i: parts.__delitem__("Renamed%d" % i))
    return create, rename, delete


def report(what, sizes, calls, measure):
    rows = []
    for n in sizes:
        rows.append((n,) + measure(n, calls))
        print("%-6s n=%-7d create %8.3f ms  rename %8.3f ms  delete %8.3f ms" % ((what,) + rows[-1]), flush=True)
    if len(rows) > 1:
        first, last = rows[0], rows[-1]
        ratios = ["%s %.2f" % (k, last[i] / first[i]) for i, k in ((1, "create"), (2, "rename"), (3, "delete"))]
        print("%-6s largest/smallest: %s" % (what, ", ".join(ratios)), flush=True)


def sizes(text):
    return [int(s) for s in text.split(",") if s]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sets", type=sizes, default=[1000, 10000, 100000])
    parser.add_argument("--parts", type=sizes, default=[1000, 10000])
    parser.add_argument("--calls", type=int, default=200)
    args = parser.parse_args()
    report("sets", args.sets, args.calls, sets_at)
    report("parts", args.parts, args.calls, parts_at)
    return 0


if __name__ == "__main__":
    sys.exit(main())
