"""Output of calls into the library, for the Python tests."""
import os
import tempfile


def captured(call, fd):
    """The result of `call` and what it wrote to a file descriptor
    (1: messages, 2: warnings and errors)."""
    with tempfile.TemporaryFile(mode="w+b") as out:
        saved = os.dup(fd)
        try:
            os.dup2(out.fileno(), fd)
            result = call()
        finally:
            os.dup2(saved, fd)
            os.close(saved)
        out.seek(0)
        return result, out.read().decode()
