"""The main job in Python: import the library into a plain python3, look at
what it offers to scripts, run a command through command delivery and show
the journal it wrote.

    PYTHONPATH=build/python python3 examples/trevlin_example.py
"""
import os
import tempfile

import trevlin

print("Library started (use count %d)" % trevlin.useCount())
print("Python modules of the library:", ", ".join(trevlin.modules()) or "none yet")
print("Root object:", trevlin.mdb)

journal = os.path.join(tempfile.mkdtemp(), "trevlin.jnl")
trevlin.setJournalFile(journal)
trevlin.processCommand("total = sum(range(1, 11))")
trevlin.processCommand("print('Total from a delivered command:', total)")
try:
    trevlin.processCommand("total = 1 / 0")
except ZeroDivisionError as error:
    print("A failing command is reported and not journalled:", error)

with open(journal) as f:
    print("Journal %s:" % journal)
    print(f.read(), end="")
