"""A read-only FUSE file system of one file, stall.iso, whose every read
answers only after STALL seconds: a network share that has stopped
answering, for a while."""
import errno
import os
import stat
import sys
import time

from fusepy import FUSE, FuseOSError, Operations

SIZE = 64 << 20


class Stall(Operations):
    def getattr(self, path, fh=None):
        if path == "/":
            return dict(st_mode=stat.S_IFDIR | 0o755, st_nlink=2)
        if path == "/stall.iso":
            return dict(st_mode=stat.S_IFREG | 0o444, st_nlink=1, st_size=SIZE, st_mtime=0, st_ctime=0, st_atime=0)
        raise FuseOSError(errno.ENOENT)

    def readdir(self, path, fh):
        return [".", "..", "stall.iso"]

    def open(self, path, flags):
        return 0

    def read(self, path, size, offset, fh):
        time.sleep(float(os.environ.get("STALL", "2")))
        return b"\0" * size


FUSE(Stall(), sys.argv[1], foreground=True, nothreads=False, ro=True, direct_io=True)
