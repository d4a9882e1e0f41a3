#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace gv {

// The Windows profile functions over a Windows-style INI file:
//
//   ; comment
//   [Section]
//   Key=Value
//
// Section and key names match without regard to case, and blanks around names and values
// are not part of them. Values are stored as they are: no escaping, so backslashes and "/"
// read back as written. As on Windows, a value read in matching single or double quotes
// loses them; a value that would lose its outer blanks or quotes is therefore written in
// double quotes, so whatever is written reads back the same. The file's bytes are in the
// process's 8-bit code page (ansiCodePage).

// Reads the value of `key` in `section`, or `defaultValue` (without trailing blanks) when the
// file, the section or the key is missing or the file cannot be read. The bytes go to the
// start of `returned`, followed by a 0 byte: at most size - 1 of them, so a buffer of 100
// receives at most 99 (fewer where the 99th would cut a double-byte character in half). The rest of
// the buffer is left as it was. Never writes beyond `returned`. Returns the number of bytes copied
// before the 0.
std::uint32_t GetPrivateProfileStringA(const QString &section, const QString &key,
                                       const QString &defaultValue, QByteArray &returned,
                                       std::uint32_t size, const QString &fileName);

// Sets `key` in `section` to `value`, creating the file, the section or the key as needed
// and keeping every other line of the file byte for byte. The file is replaced in one step,
// so a failure leaves the old file whole. Returns false when nothing was written: the file
// cannot be read or written (a folder, no permission, a missing folder), or a name or the
// value cannot be stored in a line of its own (a line break, a 0, "=" in the key, "]" in
// the section, an empty section or key).
bool WritePrivateProfileStringA(const QString &section, const QString &key, const QString &value,
                                const QString &fileName);

} // namespace gv
