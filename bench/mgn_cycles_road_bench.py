"""Memory over repeated meshing, through the Python road as a long script
does it: p.generateMesh() then p.deleteMesh() on a STEP part, again and
again. Reports the cold first cycle, then for runs of several lengths the
time per cycle and the growth per cycle of the heap in use (malloc's own
count, so freed memory that the allocator keeps does not count) and of the
resident size, fitted over checkpoints after a warm-up. A flat road grows
by a few bytes per cycle at most (noise), whatever the run's length.

    python3 mgn_cycles_road_bench.py [--cycles 1000,3000,10000]
                                     [--parts prt_Box.step,prt_LBracket.step]
"""
import argparse
import ctypes
import os
import time

import trevlin

DATA = os.environ.get("TREVLIN_TEST_DATA") or os.path.join(os.path.dirname(__file__), "..", "tests", "data")
MODEL = "CycleBench"


class MallInfo(ctypes.Structure):
    _fields_ = [(name, ctypes.c_size_t) for name in ("arena", "ordblks", "smblks", "hblks", "hblkhd", "usmblks",
                                                     "fsmblks", "uordblks", "fordblks", "keepcost")]


LIBC = ctypes.CDLL("libc.so.6")
LIBC.mallinfo2.restype = MallInfo


def heap():
    info = LIBC.mallinfo2()
    return info.uordblks + info.hblkhd


def resident():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")


def slope(points):
    """Least-squares growth per cycle of (cycle, bytes) points."""
    n = len(points)
    mx = sum(x for x, _ in points) / n
    my = sum(y for _, y in points) / n
    sxx = sum((x - mx) ** 2 for x, _ in points)
    return sum((x - mx) * (y - my) for x, y in points) / sxx if sxx else 0.0


def fresh(step):
    mdb = trevlin.mdb
    for key in list(mdb.models.keys()):
        if key != "Model-1":
            del mdb.models[key]
    model = mdb.Model(name=MODEL)
    model.Part(name="P").ImportGeometry(fileName=os.path.join(DATA, step))
    return model


def cycle(model):
    p = model.parts["P"]
    p.generateMesh()
    elements = len(p.elements)
    p.deleteMesh()
    return elements


def run(step, cycles):
    model = fresh(step)
    start = time.perf_counter()
    elements = cycle(model)
    cold = time.perf_counter() - start
    warm = min(200, cycles // 10)
    for _ in range(warm):
        cycle(model)
    checkpoints = 10
    heaps, residents = [], []
    start = time.perf_counter()
    for i in range(cycles):
        if i % (cycles // checkpoints) == 0:
            heaps.append((i, heap()))
            residents.append((i, resident()))
        cycle(model)
    steady = (time.perf_counter() - start) / cycles
    heaps.append((cycles, heap()))
    residents.append((cycles, resident()))
    return elements, cold, steady, slope(heaps), slope(residents), heaps[-1][1] - heaps[0][1]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cycles", default="1000,3000,10000")
    parser.add_argument("--parts", default="prt_Box.step,prt_LBracket.step")
    args = parser.parse_args()
    # The meshing messages would fill the terminal: standard output goes
    # away while the cycles run.
    shown = os.dup(1)
    quiet = os.open(os.devnull, os.O_WRONLY)
    rows = []
    for step in args.parts.split(","):
        for cycles in (int(c) for c in args.cycles.split(",")):
            os.dup2(quiet, 1)
            try:
                rows.append((step, cycles) + run(step, cycles))
            finally:
                os.dup2(shown, 1)
    print("%-18s %7s %8s %10s %11s %12s %12s %12s" % ("part", "cycles", "elements", "cold ms", "ms/cycle",
                                                       "heap B/cyc", "rss B/cyc", "heap total B"))
    for step, cycles, elements, cold, steady, heap_slope, rss_slope, total in rows:
        print("%-18s %7d %8d %10.2f %11.3f %12.1f %12.1f %12d" % (step, cycles, elements, 1e3 * cold, 1e3 * steady,
                                                                  heap_slope, rss_slope, total))


if __name__ == "__main__":
    main()
