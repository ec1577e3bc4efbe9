#!/usr/bin/python3
"""Inspects a built plug-in file (.vfx) the way the host and the loader see it.

  check_plugin.py --objdump OBJDUMP --plugin FILE.vfx --machine i386|amd64
                  --strings EFFECT_strings.h --version-header core/version_info.h

Checks, one function per part of the file: the PE header (machine, DLL), the exports (exactly
vxDLLApplyEffect, vxDLLGetDefault, vxDLLGetEffInfo at ordinals 1, 2, 3), the imports (system
DLLs only), the string table (exactly the entries of the effect's strings header) and the
version resource. The expected texts are read from the project's headers, never repeated here.
To check another resource kind, add a function taking the Plugin record to CHECKS.
"""

import argparse
import os
import re
import struct
import subprocess
import sys

import pefile

RT_STRING = 6
RT_VERSION = 16
LANG_ENGLISH_US = 0x409
MACHINES = {"i386": 0x14C, "amd64": 0x8664}
EXPORTS = [(1, "vxDLLApplyEffect"), (2, "vxDLLGetDefault"), (3, "vxDLLGetEffInfo")]
SYSTEM_DLLS = {"KERNEL32.DLL", "USER32.DLL", "GDI32.DLL", "COMCTL32.DLL", "COMDLG32.DLL",
               "ADVAPI32.DLL", "SHELL32.DLL", "OLE32.DLL", "OLEAUT32.DLL", "VERSION.DLL",
               "MSVCRT.DLL"}

C_STRING = r'"((?:[^"\\]|\\.)*)"'


def c_unescape(text):
    return text.encode("latin-1").decode("unicode_escape")


class Plugin:
    """The file under test and what the project's headers say it must contain."""

    def __init__(self, args):
        self.path = args.plugin
        self.file_name = os.path.basename(args.plugin)
        self.machine = MACHINES[args.machine]
        # "cuboids" or "marbles", from the strings header's name, for checks of one effect only.
        self.effect = os.path.basename(args.strings).split("_")[0]
        self.objdump = subprocess.run([args.objdump, "-p", args.plugin], check=True,
                                      capture_output=True, text=True).stdout
        self.pe = pefile.PE(args.plugin)
        header = open(args.strings, encoding="utf-8").read()
        self.strings = {int(i): c_unescape(t)
                        for i, t in re.findall(r"ENTRY\(\s*(\d+)\s*,\s*" + C_STRING + r"\s*\)", header)}
        self.description = c_unescape(re.search(r"#define\s+\w+_DESCRIPTION\s+" + C_STRING, header).group(1))
        self.expected_file_name = c_unescape(re.search(r"#define\s+\w+_FILE_NAME\s+" + C_STRING, header).group(1))
        version_header = open(args.version_header, encoding="utf-8").read()
        self.version = re.search(r"#define\s+PLUGIN_VERSION_TEXT\s+" + C_STRING, version_header).group(1)
        if not self.strings:
            raise SystemExit(f"no string entries found in {args.strings}")

    def resources(self, type_id):
        """Yields (resource id, language, data bytes) of every resource of one type."""
        if not hasattr(self.pe, "DIRECTORY_ENTRY_RESOURCE"):
            return
        for kind in self.pe.DIRECTORY_ENTRY_RESOURCE.entries:
            if kind.id != type_id:
                continue
            for name in kind.directory.entries:
                for language in name.directory.entries:
                    entry = language.data.struct
                    yield name.id, language.id, self.pe.get_data(entry.OffsetToData, entry.Size)


def check_pe_header(plugin):
    errors = []
    machine = plugin.pe.FILE_HEADER.Machine
    if machine != plugin.machine:
        errors.append(f"machine 0x{machine:x}, expected 0x{plugin.machine:x}")
    if not plugin.pe.FILE_HEADER.Characteristics & pefile.IMAGE_CHARACTERISTICS["IMAGE_FILE_DLL"]:
        errors.append("not a DLL")
    if plugin.file_name != plugin.expected_file_name:
        errors.append(f"file name {plugin.file_name}, expected {plugin.expected_file_name}")
    return errors


def check_exports(plugin):
    """Reads objdump's export table; the bracketed number is an index: ordinal = index + base."""
    base = re.search(r"^Ordinal Base\s+(\d+)", plugin.objdump, re.M)
    table = re.search(r"\[Ordinal/Name Pointer\] Table\n((?:\s+\[\s*\d+\]\s+\S+\n)*)", plugin.objdump)
    if not base or not table:
        return ["no export table"]
    exports = sorted((int(index) + int(base.group(1)), name)
                     for index, name in re.findall(r"\[\s*(\d+)\]\s+(\S+)", table.group(1)))
    return [] if exports == EXPORTS else [f"exports {exports}, expected {EXPORTS}"]


def check_imports(plugin):
    imported = {name.upper() for name in re.findall(r"DLL Name:\s+(\S+)", plugin.objdump)}
    others = sorted(imported - SYSTEM_DLLS)
    errors = [f"imports non-system DLLs: {', '.join(others)}"] if others else []
    if "KERNEL32.DLL" not in imported:
        errors.append(f"import table not read (found {sorted(imported)})")
    return errors


def check_string_table(plugin):
    """RT_STRING block n holds strings 16 (n - 1) to 16 n - 1, each a length and UTF-16 text."""
    found, errors = {}, []
    for block, language, data in plugin.resources(RT_STRING):
        if language != LANG_ENGLISH_US:
            errors.append(f"string block {block} has language 0x{language:x}")
        offset = 0
        for index in range(16):
            (length,) = struct.unpack_from("<H", data, offset)
            text = data[offset + 2:offset + 2 + 2 * length].decode("utf-16-le")
            offset += 2 + 2 * length
            if length:
                found[(block - 1) * 16 + index] = text
    if found != plugin.strings:
        for string_id in sorted(set(found) | set(plugin.strings)):
            if found.get(string_id) != plugin.strings.get(string_id):
                errors.append(f"string {string_id}: {found.get(string_id)!r}, "
                              f"expected {plugin.strings.get(string_id)!r}")
    return errors


def check_version(plugin):
    if not list(plugin.resources(RT_VERSION)) or not hasattr(plugin.pe, "VS_FIXEDFILEINFO"):
        return ["no version resource"]
    errors = []
    numbers = [int(part) for part in plugin.version.split(".")]
    packed = (numbers[0] << 16 | numbers[1], numbers[2] << 16 | numbers[3])
    fixed = plugin.pe.VS_FIXEDFILEINFO[0]
    if (fixed.FileVersionMS, fixed.FileVersionLS) != packed:
        errors.append(f"fixed file version 0x{fixed.FileVersionMS:08x}{fixed.FileVersionLS:08x}")
    if (fixed.ProductVersionMS, fixed.ProductVersionLS) != packed:
        errors.append(f"fixed product version 0x{fixed.ProductVersionMS:08x}{fixed.ProductVersionLS:08x}")
    values = {}
    for info in (item for group in plugin.pe.FileInfo for item in group):
        for table in getattr(info, "StringTable", []):
            for key, value in table.entries.items():
                values[key.decode() if isinstance(key, bytes) else key] = \
                    value.decode() if isinstance(value, bytes) else value
    expected = {"FileDescription": plugin.description, "FileVersion": plugin.version,
                "ProductVersion": plugin.version, "OriginalFilename": plugin.expected_file_name}
    for key, value in expected.items():
        if values.get(key) != value:
            errors.append(f"version text {key}: {values.get(key)!r}, expected {value!r}")
    return errors


CHECKS = [check_pe_header, check_exports, check_imports, check_string_table, check_version]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--plugin", required=True)
    parser.add_argument("--machine", required=True, choices=sorted(MACHINES))
    parser.add_argument("--strings", required=True)
    parser.add_argument("--version-header", required=True)
    plugin = Plugin(parser.parse_args())
    failed = False
    for check in CHECKS:
        errors = check(plugin)
        for error in errors:
            print(f"FAIL {plugin.file_name} {check.__name__}: {error}")
        if not errors:
            print(f"ok   {plugin.file_name} {check.__name__}")
        failed = failed or bool(errors)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
