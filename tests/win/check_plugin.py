#!/usr/bin/python3
"""Inspects a built plug-in file (.vfx) the way the host and the loader see it.

  check_plugin.py --objdump OBJDUMP --plugin FILE.vfx --machine i386|amd64
                  --strings EFFECT_strings.h --version-header core/version_info.h

Checks, one function per part of the file: the PE header (machine, DLL), the exports (exactly
vxDLLApplyEffect, vxDLLGetDefault, vxDLLGetEffInfo at ordinals 1, 2, 3), the imports (system
DLLs only), the string table (exactly the entries of the effect's strings header), the version
resource, the options dialog template (id, language, title, font, exactly the control ids of the
effect's resource header) and the icons (exactly the header's, each two images, drawn as their
names say). The expected texts and ids are read from the project's headers, never repeated here.
To check another resource kind, add a function taking the Plugin record to CHECKS.
"""

import argparse
import os
import re
import struct
import subprocess
import sys

import pefile

RT_ICON = 3
RT_DIALOG = 5
RT_STRING = 6
RT_GROUP_ICON = 14
RT_VERSION = 16
LANG_ENGLISH_US = 0x409
LANG_GERMAN = 0x407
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
        # The effect's resource header (<effect>/<effect>_resource.h): dialog, icon, control ids.
        resource_header = os.path.join(os.path.dirname(args.strings), f"{self.effect}_resource.h")
        self.resource_ids = {name: int(value) for name, value in re.findall(
            r"#define\s+(ID[DIC]_\w+)\s+(\d+)", open(resource_header, encoding="utf-8").read())}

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


# The language of each effect's dialog template.
DIALOG_LANGUAGES = {"cuboids": LANG_ENGLISH_US, "marbles": LANG_GERMAN}
DIALOG_STYLE = 0x80000000 | 0x00C00000 | 0x00080000 | 0x80 | 0x40  # WS_POPUP, WS_CAPTION,
#                                          WS_SYSMENU, DS_MODALFRAME, DS_SETFONT
COMBOBOX_CLASS, CBS_DROPDOWN, CBS_SORT, WS_VSCROLL = 0x85, 0x2, 0x100, 0x00200000


def read_sz_or_ord(data, offset):
    """A dialog template's name field: 0xFFFF and an ordinal, or a NUL-terminated UTF-16 text."""
    (first,) = struct.unpack_from("<H", data, offset)
    if first == 0xFFFF:
        return struct.unpack_from("<H", data, offset + 2)[0], offset + 4
    end = offset
    while struct.unpack_from("<H", data, end)[0] != 0:
        end += 2
    return data[offset:end].decode("utf-16-le"), end + 2


def parse_dialog(data):
    """A classic DLGTEMPLATE: its header fields and its items (style, id, class, title)."""
    style, _, count, x, y, width, height = struct.unpack_from("<IIHhhhh", data, 0)
    menu, offset = read_sz_or_ord(data, 18)
    window_class, offset = read_sz_or_ord(data, offset)
    title, offset = read_sz_or_ord(data, offset)
    font_size, font = None, None
    if style & 0x40:
        (font_size,) = struct.unpack_from("<H", data, offset)
        font, offset = read_sz_or_ord(data, offset + 2)
    items = []
    for _ in range(count):
        offset = (offset + 3) & ~3
        item_style, _, _, _, _, _, item_id = struct.unpack_from("<IIhhhhH", data, offset)
        item_class, offset = read_sz_or_ord(data, offset + 18)
        item_title, offset = read_sz_or_ord(data, offset)
        (extra,) = struct.unpack_from("<H", data, offset)
        offset += 2 + extra
        items.append({"style": item_style, "id": item_id, "class": item_class, "title": item_title})
    return {"style": style, "size": (width, height), "menu": menu, "class": window_class,
            "title": title, "font": (font_size, font), "items": items}


def check_dialog(plugin):
    """The options dialog template: its id and language, the title "Options for <effect name>",
    the font, the window style, and exactly the control ids of the resource header, once each."""
    expected_id = next(value for name, value in plugin.resource_ids.items() if name.startswith("IDD_"))
    found = list(plugin.resources(RT_DIALOG))
    if [(name, language) for name, language, _ in found] != [(expected_id, DIALOG_LANGUAGES[plugin.effect])]:
        return [f"dialogs {[(name, hex(language)) for name, language, _ in found]}, expected "
                f"{expected_id} in language {DIALOG_LANGUAGES[plugin.effect]:#x}"]
    dialog = parse_dialog(found[0][2])
    errors = []
    if dialog["style"] & DIALOG_STYLE != DIALOG_STYLE:
        errors.append(f"dialog style {dialog['style']:#x}")
    expected_title = "Options for " + plugin.strings[103]
    if dialog["title"] != expected_title:
        errors.append(f"title {dialog['title']!r}, expected {expected_title!r}")
    if dialog["font"] != (8, "MS Sans Serif"):
        errors.append(f"font {dialog['font']}")
    ids = sorted(item["id"] for item in dialog["items"] if item["id"] != 0xFFFF)
    expected_ids = sorted([1] + [value for name, value in plugin.resource_ids.items()
                                 if name.startswith("IDC_")])
    if ids != expected_ids:
        errors.append(f"control ids {ids}, expected {expected_ids} (the header's and OK)")
    for item in dialog["items"]:
        if item["class"] == COMBOBOX_CLASS and (item["style"] & 3 != CBS_DROPDOWN or item["style"] & CBS_SORT
                                                or not item["style"] & WS_VSCROLL):
            errors.append(f"combo box {item['id']}: style {item['style']:#x}, expected an unsorted "
                          "drop-down with an edit field and a vertical scroll bar")
    return errors


ICON_FORMATS = [(16, 4), (32, 8)]  # (size, bits per pixel) of the two images of every icon


def icon_pixels(data):
    """An RT_ICON image (BITMAPINFOHEADER with doubled height, palette, colour rows, AND mask
    rows, both bottom row first) as rows of colours, top row first: an (r, g, b) triple where
    the AND mask is clear, None where it is set (transparent)."""
    header_size, size = struct.unpack_from("<Ii", data, 0)
    (bits,) = struct.unpack_from("<H", data, 14)
    palette = [(data[offset + 2], data[offset + 1], data[offset])
               for offset in range(header_size, header_size + 4 * (1 << bits), 4)]
    xor_offset = header_size + 4 * len(palette)
    xor_stride = ((size * bits + 31) // 32) * 4
    and_offset = xor_offset + xor_stride * size
    and_stride = ((size + 31) // 32) * 4
    rows = []
    for row in range(size - 1, -1, -1):
        line = []
        for x in range(size):
            byte = data[xor_offset + row * xor_stride + x * bits // 8]
            index = (byte >> (8 - bits - x * bits % 8)) & ((1 << bits) - 1)
            transparent = data[and_offset + row * and_stride + x // 8] >> (7 - x % 8) & 1
            line.append(None if transparent else palette[index])
        rows.append(line)
    return rows


def outermost_width(rows, side):
    """Opaque pixels in the outermost line of the picture that has any, seen from side."""
    lines = {"top": rows, "bottom": rows[::-1], "left": [list(c) for c in zip(*rows)],
             "right": [list(c) for c in zip(*rows)][::-1]}[side]
    return next((sum(p is not None for p in line) for line in lines if any(p is not None for p in line)), 0)


def check_icon_drawing(rows, shape):
    """White shapes outlined in black on a transparent background, pointing as named: an arrow
    ends in a narrow tip on the side it points to and a broad shaft end opposite; arrowheads
    pointing in have their broad bases on all four edges, arrowheads pointing out their tips."""
    errors = []
    size = len(rows)
    colours = {p for line in rows for p in line if p is not None}
    if colours != {(0, 0, 0), (255, 255, 255)}:
        errors.append(f"opaque colours {sorted(colours)}, expected black and white")
    if any(rows[y][x] is not None for y in (0, size - 1) for x in (0, size - 1)):
        errors.append("corners not transparent")
    for y in range(size):
        for x in range(size):
            if rows[y][x] == (255, 255, 255) and any(
                    not (0 <= x + dx < size and 0 <= y + dy < size) or rows[y + dy][x + dx] is None
                    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
                errors.append(f"white pixel ({x}, {y}) not outlined")
    width = {side: outermost_width(rows, side) for side in ("top", "bottom", "left", "right")}
    opposite = {"right": "left", "left": "right", "down": "top", "up": "bottom"}
    tip_side = {"right": "right", "left": "left", "down": "bottom", "up": "top"}
    if shape in tip_side and not width[tip_side[shape]] < width[opposite[shape]]:
        errors.append(f"does not point {shape}: outermost widths {width}")
    if shape == "inward" and not min(width.values()) > size // 4:
        errors.append(f"arrowhead bases not on every edge: outermost widths {width}")
    if shape == "outward" and not max(width.values()) <= size // 4:
        errors.append(f"arrowhead tips not on every edge: outermost widths {width}")
    return errors


def check_icons(plugin):
    """Exactly the icons of the resource header (IDI_<NAME>_<SHAPE>), each a group of a 16 x 16
    image in 16 colours and a 32 x 32 image in 256 colours, drawn as its shape says."""
    expected = {value: name.rsplit("_", 1)[1].lower()
                for name, value in plugin.resource_ids.items() if name.startswith("IDI_")}
    groups = {name: data for name, _, data in plugin.resources(RT_GROUP_ICON)}
    images = {name: data for name, _, data in plugin.resources(RT_ICON)}
    if sorted(groups) != sorted(expected):
        return [f"group icons {sorted(groups)}, expected {sorted(expected)}"]
    errors = []
    for group_id, shape in sorted(expected.items()):
        data = groups[group_id]
        _, kind, count = struct.unpack_from("<HHH", data, 0)
        entries = [struct.unpack_from("<BBBBHHIH", data, 6 + 14 * i) for i in range(count)]
        formats = sorted((width, bits) for width, height, _, _, _, bits, _, _ in entries if width == height)
        if kind != 1 or formats != ICON_FORMATS or len(entries) != len(ICON_FORMATS):
            errors.append(f"icon {group_id}: images {[(e[0], e[1], e[5]) for e in entries]}, "
                          f"expected {ICON_FORMATS}")
            continue
        for width, _, colour_count, _, _, bits, _, image_id in entries:
            where = f"icon {group_id} ({shape}) {width}x{width}"
            if colour_count != (1 << bits) % 256:
                errors.append(f"{where}: colour count {colour_count}")
            if image_id not in images:
                errors.append(f"{where}: image {image_id} missing")
                continue
            image = images[image_id]
            header_width, header_height = struct.unpack_from("<ii", image, 4)
            header_bits = struct.unpack_from("<H", image, 14)[0]
            if (header_width, header_height, header_bits) != (width, 2 * width, bits):
                errors.append(f"{where}: bitmap {header_width}x{header_height}, {header_bits} bpp")
                continue
            rows = icon_pixels(image)
            errors += [f"{where}: {error}" for error in check_icon_drawing(rows, shape)]
    return errors


CHECKS = [check_pe_header, check_exports, check_imports, check_string_table, check_version,
          check_dialog, check_icons]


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
