"""The revolved mesh beside Gmsh's: runs mms_revolvedmesh_Bench (whole
GenerateMesh runs of the 90-degree cases) and mms_revolvegmsh_Bench (Gmsh
4.8 revolving the same rectangles; a binary of its own, since Gmsh's linear
algebra cannot share a process with ours) and prints one table of elements
per second, case by case and size by size.

    python3 mms_revolve_vs_gmsh.py [BENCH_DIR] [--repetitions N]
"""
import argparse
import json
import os
import subprocess
import sys

CASES = [("QuarterRing", "BM_QuarterRing", "BM_GmshQuarterRing"),
         ("QuarterAtAxis", "BM_QuarterAtAxis", "BM_GmshQuarterAtAxis")]


def run(binary, pattern, repetitions):
    out = subprocess.run([binary, "--benchmark_filter=" + pattern, "--benchmark_format=json",
                          "--benchmark_repetitions=%d" % repetitions, "--benchmark_report_aggregates_only=true"],
                         check=True, capture_output=True, text=True).stdout
    rates = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name", "median") != "median" or b.get("error_occurred"):
            continue
        rates[int(b["elements"])] = b["elements/s"]
    return rates


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bench_dir", nargs="?", default=os.path.join("build-rel", "bench"))
    parser.add_argument("--repetitions", type=int, default=3)
    args = parser.parse_args()
    ours = os.path.join(args.bench_dir, "mms_revolvedmesh_Bench")
    gmsh = os.path.join(args.bench_dir, "mms_revolvegmsh_Bench")
    print("%-14s %10s %14s %14s %8s" % ("case", "elements", "ours el/s", "Gmsh el/s", "ratio"))
    for name, mine, theirs in CASES:
        a = run(ours, "^%s/n:[0-9]+/layers:[0-9]+/part:0" % mine, args.repetitions)
        b = run(gmsh, "^%s/" % theirs, args.repetitions)
        for elements in sorted(a):
            # Gmsh counts the same solids; match the nearest count.
            near = min(b, key=lambda e: abs(e - elements)) if b else None
            g = b[near] if near is not None else float("nan")
            print("%-14s %10d %14.3g %14.3g %8.1f" % (name, elements, a[elements], g, a[elements] / g))
    return 0


if __name__ == "__main__":
    sys.exit(main())
