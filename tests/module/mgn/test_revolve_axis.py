"""Scripts mesh parts turned about an edge on the axis whose cells ask (their
controls set from C++) for a hex-dominated mesh by the sweep technique: the
revolve gives hexahedra off the axis and wedges along it, one layer of
each per element of the turn, and the swept-mesh checker passes. The solid
cylinder, whose discs give the revolve no source side, is revolved once a
script cuts it into quarters by two planes through its axis."""
import math
import os
import unittest

import trevlin  # noqa: F401 (its import makes the scripting modules)
import mgn_testsupport as support
from partition import MIDDLE
from test_generate_mesh import (CYLINDER, DATA, HEX, MODEL, STRUCTURED, SWEEP, MeshingTest, hexahedron_volume,
                                types)

HEX_DOMINATED = 8
SEEDS = 4  # elements on every edge: 4 x 4 quadrilaterals turned in 4 layers

# The square 0 <= x, z <= 1 of y = 0 turned about z.
QUARTER = os.path.join(DATA, "mgn_AxisQuarterTurn.step")
HALF = os.path.join(DATA, "mgn_AxisHalfTurn.step")


class AxisRevolveTest(MeshingTest):
    def assertWedgesAlongTheAxis(self, p):
        on_axis = [math.hypot(n.coordinates[0], n.coordinates[1]) <= 1e-6 for n in p.nodes]
        for e in p.elements:
            self.assertEqual(sum(on_axis[n] for n in e.connectivity), 2 if e.type == "C3D6" else 0,
                             "%s %d" % (e.type, e.index))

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
                self.assertWedgesAlongTheAxis(p)
                self.assertEqual(support.check_swept_mesh(MODEL, name), "")
                self.assertSound(name)
                self.assertShown(len(p.elements), "part: " + name)

    def test_the_quarter_turn_meshes_by_its_default_and_structured_controls(self):
        # Cut into blocks about its midpoints (its ends have three sides):
        # hexahedra only, of the quarter cylinder's volume as its chords
        # leave it.
        for name, controls in (("Default", None), ("Structured", (HEX, STRUCTURED))):
            with self.subTest(name):
                support.clear_records()
                p = self.part(name, QUARTER)
                if controls:
                    support.set_controls(MODEL, name, *controls)
                self.assertIsNone(p.generateMesh())
                p = self.model.parts[name]
                self.assertEqual(set(types(p)), {"C3D8R"})
                self.assertSound(name)
                self.assertShown(len(p.elements), "part: " + name)
                volume = sum(hexahedron_volume([p.nodes[n].coordinates for n in e.connectivity])
                             for e in p.elements)
                self.assertLess(volume, math.pi / 4)
                self.assertGreater(volume, 0.95 * math.pi / 4)

    def test_a_solid_cylinder_cut_into_quarters_is_revolved(self):
        p = self.part("Cylinder", CYLINDER)  # radius 1 about z, 0 <= z <= 2
        # Planes normal to the circle at its middle, then to a half circle
        # at its middle: y = 0, then x = 0, both through the axis.
        for at in ((1.0, 0.0, 0.0), (0.0, 1.0, 0.0)):
            edge = p.edges.findAt(coordinates=at)
            self.assertTrue(p.PartitionCellByPlaneNormalToEdge(
                cells=p.cells, edge=edge, point=p.InterestingPoint(edge=edge, rule=MIDDLE)))
            p = self.model.parts["Cylinder"]
        self.assertEqual(len(p.cells), 4)
        support.seed_edges(MODEL, "Cylinder", SEEDS)
        support.set_controls(MODEL, "Cylinder", HEX_DOMINATED, SWEEP)
        self.assertIsNone(p.generateMesh())
        p = self.model.parts["Cylinder"]
        self.assertEqual(dict(types(p)), {"C3D8R": 4 * 12 * SEEDS, "C3D6": 4 * 4 * SEEDS})
        self.assertWedgesAlongTheAxis(p)
        # The quarters meet node for node across the cuts.
        self.assertSound("Cylinder")


if __name__ == "__main__":
    unittest.main()
