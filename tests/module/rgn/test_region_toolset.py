"""The regionToolset module from a plain python3: Region(...) objects, their
text and members, and the module's constants and types."""
import unittest

import trevlin
import regionToolset
from regionToolset import Region, S1, CIRCUMF


class RegionToolsetTest(unittest.TestCase):
    def test_module_defines_types_and_constants(self):
        self.assertEqual(regionToolset.__types__, ("Set", "Surface", "Region"))
        self.assertEqual(repr(S1), "S1")
        self.assertEqual(repr(CIRCUMF), "CIRCUMF")
        self.assertNotEqual(S1, CIRCUMF)
        self.assertEqual(repr(regionToolset.SIDE1), "SIDE1")

    def test_surface_sides_and_ground_are_module_constants(self):
        sides = ["S1", "S2", "S3", "S4", "S5", "S6", "SPOS", "SNEG", "END1", "END2", "CIRCUMF"]
        for text in sides:
            self.assertEqual(repr(getattr(regionToolset, text)), text)
        for text in ("NOT_GROUND", "GROUND"):
            self.assertEqual(repr(getattr(regionToolset, text)), text)
        self.assertFalse(hasattr(regionToolset, "s1"))

    def test_an_empty_region(self):
        r = Region()
        self.assertEqual(repr(r), "Region()")
        self.assertEqual(r.faces, ())
        self.assertEqual(r.referencePoints, ())
        self.assertFalse(r.reinforcement)
        self.assertEqual(len(dir(r)), 33)

    def test_reinforcement_keyword(self):
        r = Region(reinforcement=True)
        self.assertTrue(r.reinforcement)
        self.assertEqual(repr(r), "Region()")

    def test_bad_calls_raise_python_errors(self):
        with self.assertRaises(TypeError):
            Region(bogus=1)
        with self.assertRaises(TypeError):
            Region(reinforcement="yes")


if __name__ == "__main__":
    unittest.main()
