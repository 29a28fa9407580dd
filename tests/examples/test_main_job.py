"""The main job run as a user runs it: a plain python3 on the example script,
which must finish, print no difference after reopening, and report what each
of its steps made."""
import os
import subprocess
import sys
import unittest

EXAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples", "trevlin_example.py")


class MainJobTest(unittest.TestCase):
    def test_the_example_runs_end_to_end(self):
        run = subprocess.run([sys.executable, EXAMPLE], capture_output=True, text=True, timeout=500)
        self.assertEqual(run.returncode, 0, run.stderr)
        lines = run.stdout.splitlines()
        self.assertNotIn("DIFFERENT", run.stdout)
        expected = [
            "Part LBracket from prt_LBracket.step: 1 cell, 8 faces, 18 edges, 12 vertices",
            "Regions: set Flange (2 faces), surface Load (1 face)",
            "Part Box: top face split in two, 7 faces, skins ['TopSkin']",
            "Assembly: instances ['Box-1', 'Bracket-1']",
            "The part's geometry is valid.",
            "Part Repaired: 7 faces after the split, 6 faces after removing the redundant edge",
            "Part Blocks: 2 elements, 16 nodes merged into 12 nodes",
            "Saved and opened again: 8 faces (same), sets ['Flange'], surfaces ['Load']",
        ]
        for line in expected:
            self.assertIn(line, lines)
        # Every part is meshed with hexahedra and says how many it made.
        for name in ("LBracket", "BoxWithHole", "Ring", "Cylinder"):
            mesh = [l for l in lines if l.startswith("Mesh of %s: " % name)]
            self.assertEqual(len(mesh), 1, name)
            self.assertRegex(mesh[0], r"^Mesh of %s: \d+ nodes, (\d+) elements \(\1 C3D8R\)$" % name)
        volume = [l for l in lines if l.startswith("Volume of LBracket: ")]
        self.assertEqual(len(volume), 1)
        self.assertAlmostEqual(float(volume[0].split(": ")[1]), 10.0, places=4)


if __name__ == "__main__":
    unittest.main()
