"""The virtual-topology procedures driven from Python on
CAD-made parts: the steps they wait at, what they show in magenta, the
feature they make, the lines they print and journal."""
import os
import tempfile
import unittest

import trevlin
import vtc_testsupport as support


class ProceduresTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.journal = os.path.join(self.dir, "procedures.jnl")
        support.journal_to(self.journal)

    def tearDown(self):
        support.end()
        for name in os.listdir(self.dir):
            os.remove(os.path.join(self.dir, name))
        os.rmdir(self.dir)

    def part(self, shape, n=0):
        path = os.path.join(self.dir, shape + ".brep")
        support.write_shape(shape, path, n)
        model = trevlin.mdb.models["Model-1"]
        model.Part(name="Block").ImportGeometry(fileName=path)
        support.show("Block")
        return model.parts["Block"]

    def journalled(self):
        with open(self.journal) as f:
            return f.read()

    def test_combining_the_split_top_makes_a_soften_feature_and_journals(self):
        p = self.part("split_top_box")
        before = list(p.features.keys())
        self.assertTrue(support.start("vtcK_CombineFacesProc"))
        self.assertEqual(support.step()[:3], (202, "selectPickStep", "Select the faces to combine"))
        support.pick("face", [(0.5, 0.5, 1.0)])
        self.assertEqual(support.step()[0], 203)
        self.assertEqual(support.step()[3], "Two or more faces must be selected.")
        support.done()
        support.pick("face", [(0.5, 0.5, 1.0), (1.5, 0.5, 1.0)])
        # A new pick at once; one feature more.
        self.assertEqual(support.step()[0], 202)
        after = list(p.features.keys())
        self.assertEqual(len(after), len(before) + 1)
        journal = self.journalled()
        self.assertIn("pickedEntities = (", journal)
        self.assertIn("p.ignoreEntity(entities=pickedEntities)", journal)
        support.cancel()

    def test_ignoring_splits_asks_for_their_end_vertices(self):
        for answer in (0, 1):
            with self.subTest(answer=answer):
                p = self.part("strip_plate", 3)
                count = len(p.features.keys())
                self.assertTrue(support.start("vtcK_SoftenEntityProc"))
                self.assertEqual(support.step()[2], "Select the entities to be ignored during meshing")
                support.pick("edge", [(1.0, 0.5, 0.0), (2.0, 0.5, 0.0)])
                sequence, name, prompt, _ = support.step()
                self.assertEqual((sequence, name), (204, "autoCombineStep"))
                self.assertEqual(prompt, "OK to also ignore the end vertices highlighted in magenta?")
                ends = [support.number("vertex", (x, y, 0.0)) for x in (1.0, 2.0) for y in (0.0, 1.0)]
                self.assertEqual(sorted(support.magenta()), sorted(ends))
                support.press(answer)
                self.assertEqual(support.step()[0], 202)
                self.assertEqual(len(p.features.keys()), count + 1)
                last = self.journalled().rsplit("pickedEntities = ", 1)[0]
                # Yes ignores the vertices in the same command.
                self.assertEqual("p.vertices" in last.rsplit("p = ", 1)[1], answer == 0)
                support.cancel()

    def test_combining_edges_refuses_one_edge_then_joins_two(self):
        p = self.part("notched_plate")
        count = len(p.features.keys())
        self.assertTrue(support.start("vtcK_CombineEdgesProc"))
        self.assertEqual(support.step()[2], "Select the edges to combine")
        support.pick("edge", [(0.5, 1.0, 0.0)])
        self.assertEqual(support.step()[0::3], (203, "Two or more edges must be selected."))
        support.done()
        self.assertEqual(len(p.features.keys()), count)
        support.pick("edge", [(0.5, 1.0, 0.0), (1.02, 1.0, 0.0)])
        self.assertEqual(support.step()[0], 202)
        self.assertEqual(len(p.features.keys()), count + 1)
        self.assertTrue(self.journalled().endswith("p.ignoreEntity(entities=pickedEntities)\n"))
        support.done()
        self.assertFalse(support.running())

    def test_backing_up_from_the_question_returns_to_the_pick(self):
        self.part("strip_plate", 2)
        self.assertTrue(support.start("vtcK_SoftenEntityProc"))
        support.pick("edge", [(1.0, 0.5, 0.0)])
        self.assertEqual(support.step()[0], 204)
        self.assertTrue(support.backup())
        self.assertEqual(support.step()[0], 202)
        support.done()
        self.assertEqual(support.step()[0], 204)
        support.cancel()
        self.assertFalse(support.running())

    def test_creating_virtual_topology_measures_searches_and_applies(self):
        p = self.part("notched_plate")
        count = len(p.features.keys())
        self.assertTrue(support.start("vtcK_AutoVirtualTopoProc"))
        self.assertEqual(support.step()[2], "Select target regions for virtual topology creation by")
        support.pick("face", [(0.5, 0.5, 0.0)])
        self.assertEqual(support.step()[0], 902)
        values = support.dialog()
        self.assertEqual(len(values), 18)
        self.assertEqual(values[4:10], [1.0] * 6)
        self.assertEqual(values[13:17], [10.0, 10.0, 30.0, 6.0])
        support.verbose()
        # The notch's short edge measured, then found at 0.1.
        support.submit(values[:3] + [10] + values[4:])
        self.assertEqual(support.step()[0], 903)
        support.pick("edge", [(1.02, 1.0, 0.0)])
        self.assertEqual(support.verbose(), ["Edge length: 0.05"])
        values = support.dialog()
        support.change(values[:3] + [30] + values[4:11] + [0.1] + values[12:])
        self.assertEqual(support.verbose(), ["One edge shorter than 0.1 was found and highlighted."])
        self.assertEqual(support.magenta(), [support.number("edge", (1.02, 1.0, 0.0))])
        # Preview, then Apply: the part gains the feature, the journal the
        # command, and the dialog comes back.
        support.change(values[:3] + [3] + values[4:11] + [0.1] + values[12:])
        lines = support.verbose()
        self.assertEqual(len(lines), 1)
        self.assertTrue(lines[0].endswith(" entities will be ignored."), lines[0])
        self.assertEqual(len(p.features.keys()), count)
        support.submit(values[:3] + [2] + values[4:11] + [0.1] + values[12:])
        self.assertEqual(support.step()[0], 902)
        self.assertEqual(len(p.features.keys()), count + 1)
        self.assertIn("p.createVirtualTopology(mergeShortEdges=True, shortEdgeThreshold=0.1", self.journalled())
        values = support.dialog()
        support.submit(values[:3] + [4] + values[4:])
        self.assertFalse(support.running())


if __name__ == "__main__":
    unittest.main()
