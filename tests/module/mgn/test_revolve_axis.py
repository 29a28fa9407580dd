"""Scripts mesh parts turned about an edge on the axis whose cells ask (their
controls set from C++) for a hex-dominated mesh by the sweep technique: the
revolve gives hexahedra off the axis and wedges along it, one layer of
each per element of the turn, and the swept-mesh checker passes."""
import math
import os
import unittest

import mgn_testsupport as support
from test_generate_mesh import DATA, MODEL, SWEEP, MeshingTest, types

HEX_DOMINATED = 8
SEEDS = 4  # elements on every edge: 4 x 4 quadrilaterals turned in 4 layers

# The square 0 <= x, z <= 1 of y = 0 turned about z.
QUARTER = os.path.join(DATA, "mgn_AxisQuarterTurn.step")
HALF = os.path.join(DATA, "mgn_AxisHalfTurn.step")


class AxisRevolveTest(MeshingTest):
    def test_turns_on_the_axis_give_hexahedra_and_wedges_along_it(self):
        for name, path in (("Quarter", QUARTER), ("Half", HALF)):
            with self.subTest(name):
                support.clear_records()
                p = self.part(name, path)
                support.seed_edges(MODEL, name, SEEDS)
                support.set_controls(MODEL, name, HEX_DOMINATED, SWEEP)
                self.assertIsNone(p.generateMesh())
                p = self.model.parts[name]
                self.assertEqual(dict(types(p)), {"C3D8R": 12 * SEEDS, "C3D6": 4 * SEEDS})
                on_axis = [math.hypot(n.coordinates[0], n.coordinates[1]) <= 1e-6 for n in p.nodes]
                for e in p.elements:
                    self.assertEqual(sum(on_axis[n] for n in e.connectivity), 2 if e.type == "C3D6" else 0,
                                     "%s %d" % (e.type, e.index))
                self.assertEqual(support.check_swept_mesh(MODEL, name), "")
                self.assertSound(name)
                self.assertShown(len(p.elements), "part: " + name)


if __name__ == "__main__":
    unittest.main()
