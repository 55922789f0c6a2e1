"""A read-only FUSE file system that stalls: a network share that has
stopped answering, for a while (STALL seconds for each read).

  stallfs.py MOUNT           one file, stall.iso, whose every read stalls
  stallfs.py MOUNT FOLDER    FOLDER as it is, where only the files whose
                             names end with one of STALL_ENDINGS (comma-
                             separated) stall; the others answer at once
"""
import errno
import os
import stat
import sys
import time

from fusepy import FUSE, FuseOSError, Operations

SIZE = 64 << 20


def stall():
    time.sleep(float(os.environ.get("STALL", "2")))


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
        stall()
        return b"\0" * size


class Mirror(Operations):
    def __init__(self, folder, endings):
        self.folder = folder
        self.endings = tuple(ending for ending in endings if ending)

    def real(self, path):
        return os.path.join(self.folder, path.lstrip("/"))

    def getattr(self, path, fh=None):
        try:
            st = os.lstat(self.real(path))
        except OSError as error:
            raise FuseOSError(error.errno)
        keys = ("st_mode", "st_nlink", "st_size", "st_mtime", "st_ctime", "st_atime", "st_uid", "st_gid")
        return {key: getattr(st, key) for key in keys}

    def readdir(self, path, fh):
        return [".", ".."] + os.listdir(self.real(path))

    def open(self, path, flags):
        if flags & (os.O_WRONLY | os.O_RDWR):
            raise FuseOSError(errno.EROFS)
        return 0

    def read(self, path, size, offset, fh):
        if path.endswith(self.endings):
            stall()
        with open(self.real(path), "rb") as file:
            file.seek(offset)
            return file.read(size)


if len(sys.argv) > 2:
    system = Mirror(sys.argv[2], os.environ.get("STALL_ENDINGS", "").split(","))
else:
    system = Stall()
FUSE(system, sys.argv[1], foreground=True, nothreads=False, ro=True, direct_io=True)
