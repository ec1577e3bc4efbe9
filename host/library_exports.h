// What a shared library exports, read from its ELF file without loading it, so that looking for
// a plug-in runs no code of the libraries that are not one.
#pragma once

#include <string>
#include <vector>

// True when the file is a regular file, an ELF shared object of this machine's byte order whose
// dynamic symbol table defines every one of names as a function in a section of code. False
// for anything else, unreadable or malformed; never waits on a pipe or device.
bool ExportsAll(const std::string& path, const std::vector<std::string>& names);
