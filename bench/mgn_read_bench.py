"""Reading a mesh back through the Python road: the STEP box meshed by
p.generateMesh() with structured hexahedra, n elements on every edge (n^3
bricks), then the loops a script runs over it: the elements' types, labels
and connectivity, the nodes' coordinates. Microseconds per entity should
stay flat across sizes; the first (cold) loop is shown beside the best of
--repeat.

    python3 mgn_read_bench.py [--edges 25,50,100] [--repeat 3]
"""
import argparse

import mgn_testsupport as support
from mgn_road_bench import BOX, MODEL, fresh
from mgn_save_open_bench import HEX, STRUCTURED, timed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--edges", type=lambda t: [int(s) for s in t.split(",") if s], default=[25, 50, 100])
    parser.add_argument("--repeat", type=int, default=3)
    args = parser.parse_args()
    loops = (
        ("type", lambda p: [e.type for e in p.elements], "elements"),
        ("label", lambda p: [e.label for e in p.elements], "elements"),
        ("connectivity", lambda p: [e.connectivity for e in p.elements], "elements"),
        ("coordinates", lambda p: [n.coordinates for n in p.nodes], "nodes"),
    )
    print("%9s %12s %12s %12s" % ("entities", "loop", "cold us/ent", "best us/ent"))
    for n in args.edges:
        model = fresh()
        model.Part(name="Box").ImportGeometry(fileName=BOX)
        support.set_controls(MODEL, "Box", HEX, STRUCTURED)
        support.seed_edges(MODEL, "Box", n)
        part = model.parts["Box"]
        part.generateMesh()
        for name, loop, kind in loops:
            count = len(getattr(part, kind))
            cold, best = timed(lambda: loop(part), args.repeat)
            print("%9d %12s %12.3f %12.3f" % (count, name, cold / count * 1e6, best / count * 1e6), flush=True)


if __name__ == "__main__":
    main()
