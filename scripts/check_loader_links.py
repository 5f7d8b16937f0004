#!/usr/bin/env python3
"""Reads shipped Windows binaries the way the system's loader does and says whether it would
link them to each other.

    check_loader_links.py BINARY...     the EXE and DLLs that ship together in one folder
    check_loader_links.py --self-test   the loader's look-up on known tables

The loader finds an import by name in a DLL's export name table: first at the import's hint,
then by a binary search that takes the table as sorted byte by byte. So every DLL's name table
must be in byte order, and every import of a binary from one of our DLLs must be found that way
in the DLL shipped beside it, at its hint: our import libraries give each import the place of
its name, so a hint that misses means they no longer match the DLLs. Imports from system DLLs
are not ours to check.
"""
import collections
import os
import struct
import sys

# Function addresses by ordinal - base; names in table order; for each name its function's index.
Exports = collections.namedtuple('Exports', 'base functions names indexes')


class Pe:
    """The export and import tables of one PE file (32- or 64-bit)."""

    def __init__(self, path):
        with open(path, 'rb') as f:
            self.data = f.read()
        pe = self.u32(0x3C)
        if self.data[pe:pe + 4] != b'PE\0\0':
            raise ValueError(f'{path}: not a PE file')
        sections, optional_size = struct.unpack_from('<H12xH', self.data, pe + 6)
        opt = pe + 24
        wide = self.u16(opt) == 0x20B  # PE32+
        self.thunk_size = 8 if wide else 4
        directories = opt + (112 if wide else 96)
        self.sections = [struct.unpack_from('<II4xI', self.data, s + 8)
                         for s in range(opt + optional_size, opt + optional_size + 40 * sections, 40)]
        self.exports = self.read_exports(*struct.unpack_from('<II', self.data, directories))
        self.imports = self.read_imports(*struct.unpack_from('<II', self.data, directories + 8))

    def u16(self, at):
        return struct.unpack_from('<H', self.data, at)[0]

    def u32(self, at):
        return struct.unpack_from('<I', self.data, at)[0]

    def offset(self, rva):
        for size, va, raw in self.sections:
            if va <= rva < va + size:
                return rva - va + raw
        raise ValueError(f'address {rva:#x} lies in no section')

    def text(self, rva):
        at = self.offset(rva)
        return self.data[at:self.data.index(b'\0', at)]

    def read_exports(self, rva, size):
        """The export table, or None when there is none."""
        if not size:
            return None
        base, functions, names, function_table, name_table, index_table = struct.unpack_from(
            '<16x6I', self.data, self.offset(rva))
        return Exports(base, self.array('I', function_table, functions),
                       [self.text(at) for at in self.array('I', name_table, names)],
                       self.array('H', index_table, names))

    def array(self, kind, rva, count):
        return list(struct.unpack_from(f'<{count}{kind}', self.data, self.offset(rva))) if count else []

    def read_imports(self, rva, size):
        """[(DLL name, [(hint, name) or (ordinal, None)])] in the file's order."""
        imports = []
        at = self.offset(rva) if size else None
        while at is not None:
            lookup, name, addresses = struct.unpack_from('<I8xII', self.data, at)
            if not (lookup or name or addresses):
                break
            # Unless the file was bound, the address table holds the same entries as the lookup.
            entries, thunk = [], self.offset(lookup or addresses)
            by_ordinal = 1 << (8 * self.thunk_size - 1)
            while value := int.from_bytes(self.data[thunk:thunk + self.thunk_size], 'little'):
                if value & by_ordinal:
                    entries.append((value & 0xFFFF, None))
                else:
                    entries.append((self.u16(self.offset(value)), self.text(value + 2)))
                thunk += self.thunk_size
            imports.append((self.text(name), entries))
            at += 20
        return imports


def loader_finds(names, hint, name):
    """Index in `names` where the loader finds `name`: at the hint, else by binary search."""
    if 0 <= hint < len(names) and names[hint] == name:
        return hint
    low, high = 0, len(names) - 1
    while low <= high:
        middle = (low + high) // 2
        if names[middle] == name:
            return middle
        if names[middle] > name:
            high = middle - 1
        else:
            low = middle + 1
    return None


def exported(exports, index):
    """Whether the function at this index of the address table is there."""
    return 0 <= index < len(exports.functions) and exports.functions[index] != 0


def out_of_order(names):
    return [(a, b) for a, b in zip(names, names[1:]) if not a < b]


def check(paths):
    """The loader's complaints about these binaries, and how many imports it would resolve."""
    binaries = {os.path.basename(p).upper(): Pe(p) for p in paths}
    dlls = {name: pe.exports for name, pe in binaries.items() if pe.exports}
    faults, resolved = [], 0
    for dll, exports in dlls.items():
        faults += [f'{dll}: export names out of byte order: {a.decode()} before {b.decode()}'
                   for a, b in out_of_order(exports.names)]
    for binary, pe in binaries.items():
        for dll, entries in pe.imports:
            dll = dll.decode().upper()
            exports = dlls.get(dll)
            if exports is None:
                if dll in binaries:
                    faults.append(f'{binary}: imports from {dll}, which exports nothing')
                continue
            for hint, name in entries:
                if name is None:
                    found = exported(exports, hint - exports.base)
                    what = f'ordinal {hint}'
                else:
                    at = loader_finds(exports.names, hint, name)
                    found = at is not None and exported(exports, exports.indexes[at])
                    what = f'{name.decode()} (hint {hint})'
                    if found and at != hint:
                        faults.append(f'{binary}: {dll}!{what} is found by the search at {at}, '
                                      'not at its hint')
                if found:
                    resolved += 1
                else:
                    faults.append(f'{binary}: {dll}!{what} is not found by the loader')
    return faults, resolved


def self_test():
    good = [b'MakeTime', b'MakeTime12', b'SecondsToTime', b'SecondsToTime12']
    # The order a linker gives when it sorts "Name@N" before removing "@N".
    bad = [b'MakeTime12', b'MakeTime', b'SecondsToTime12', b'SecondsToTime']
    cases = [  # table, hint, name, where the loader finds it
        (good, 0, b'MakeTime', 0),
        (good, 3, b'MakeTime12', 1),            # wrong hint: the search finds it
        (good, 99, b'SecondsToTime', 2),        # hint past the table
        (good, 1, b'SecondsToTime1', None),
        (bad, 3, b'SecondsToTime', 3),          # the hint alone still finds it
        (bad, 2, b'SecondsToTime', None),       # the hint misses and the search goes astray
        (bad, 2, b'MakeTime12', None),          # so does the search for the other one
    ]
    failures = [c for c in cases if loader_finds(c[0], c[1], c[2]) != c[3]]
    if out_of_order(good) or out_of_order(bad) != [(bad[0], bad[1]), (bad[2], bad[3])]:
        failures.append('byte order')
    for f in failures:
        print('wrong:', f)
    return not failures


def main(args):
    if args == ['--self-test']:
        return 0 if self_test() else 1
    if not args:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    faults, resolved = check(args)
    for fault in faults:
        print(fault)
    if not resolved:
        faults.append('no imports from our own DLLs: nothing was checked')
        print(faults[-1])
    if faults:
        return 1
    print(f'{len(args)} binaries: {resolved} imports from our own DLLs found as the loader finds them')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
