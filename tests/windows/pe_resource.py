#!/usr/bin/python3
"""Prints one resource of a Windows program (PE32+), found by type and id, as Windows finds it.

usage: pe_resource.py PROGRAM TYPE ID
TYPE and ID are numbers (24 and 1: the application manifest Windows reads at start-up). Exits 1,
saying why, when the program has no such resource.
"""

import struct
import sys


def sections(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        sys.exit("not a PE file")
    count, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    if struct.unpack_from("<H", data, optional)[0] != 0x20B:
        sys.exit("not a 64-bit program")
    # The resource table is the third data directory of the PE32+ optional header.
    rsrc_rva = struct.unpack_from("<I", data, optional + 112 + 2 * 8)[0]
    table = optional + optional_size
    found = []
    for i in range(count):
        _, vsize, rva, raw_size, raw = struct.unpack_from("<8sIIII", data, table + 40 * i)
        found.append((rva, max(vsize, raw_size), raw))
    return rsrc_rva, found


def at_rva(found, rva):
    for start, size, raw in found:
        if start <= rva < start + size:
            return raw + rva - start
    sys.exit("address 0x%x lies in no section" % rva)


def entries(data, base, offset):
    named, numbered = struct.unpack_from("<12xHH", data, base + offset)
    for i in range(named + numbered):
        name, target = struct.unpack_from("<II", data, base + offset + 16 + 8 * i)
        yield name, target


def find(data, base, offset, wanted):
    for name, target in entries(data, base, offset):
        if not name & 0x80000000 and name == wanted:
            return target
    return None


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__)
    data = open(argv[1], "rb").read()
    rsrc_rva, found = sections(data)
    if rsrc_rva == 0:
        sys.exit("no resources at all")
    base = at_rva(found, rsrc_rva)
    level = find(data, base, 0, int(argv[2]))
    if level is None or not level & 0x80000000:
        sys.exit("no resource of type %s" % argv[2])
    level = find(data, base, level & 0x7FFFFFFF, int(argv[3]))
    if level is None or not level & 0x80000000:
        sys.exit("no resource %s of type %s" % (argv[3], argv[2]))
    # The first language under the id.
    _, leaf = next(entries(data, base, level & 0x7FFFFFFF))
    rva, size = struct.unpack_from("<II", data, base + leaf)
    sys.stdout.buffer.write(data[at_rva(found, rva):at_rva(found, rva) + size])


if __name__ == "__main__":
    main(sys.argv)
