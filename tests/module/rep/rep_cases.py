"""The repair tests' common case: the damaged bodies written once per
class, a fresh model "Rep" per test, and parts imported into it."""
import shutil
import tempfile
import unittest

import trevlin
import rep_testsupport as support


class RepairCase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp()
        cls.fixtures = support.write_fixtures(cls.dir)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)

    def setUp(self):
        self.mdb = trevlin.mdb
        for name in list(self.mdb.models.keys()):
            if name != "Model-1":
                del self.mdb.models[name]
        self.model = self.mdb.Model(name="Rep")
