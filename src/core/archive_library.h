#pragma once

// libarchive, opened when first needed rather than at launch: it brings
// libxml2, acl, bz2 and nettle with it, which the login window never needs.
// Every archive the program reads or writes goes through this table.

#include <archive.h>
#include <archive_entry.h>

namespace qm {

struct ArchiveLibrary {
    decltype(&::archive_read_new) archive_read_new = nullptr;
    decltype(&::archive_read_free) archive_read_free = nullptr;
    decltype(&::archive_read_support_format_zip_seekable) archive_read_support_format_zip_seekable = nullptr;
    decltype(&::archive_read_open_memory) archive_read_open_memory = nullptr;
    decltype(&::archive_read_open_filename) archive_read_open_filename = nullptr;
    decltype(&::archive_read_next_header) archive_read_next_header = nullptr;
    decltype(&::archive_read_data) archive_read_data = nullptr;
    decltype(&::archive_entry_pathname_utf8) archive_entry_pathname_utf8 = nullptr;
    decltype(&::archive_entry_pathname) archive_entry_pathname = nullptr;
    decltype(&::archive_entry_filetype) archive_entry_filetype = nullptr;
    decltype(&::archive_entry_hardlink) archive_entry_hardlink = nullptr;
    decltype(&::archive_entry_symlink) archive_entry_symlink = nullptr;
    decltype(&::archive_entry_is_encrypted) archive_entry_is_encrypted = nullptr;
    decltype(&::archive_entry_new) archive_entry_new = nullptr;
    decltype(&::archive_entry_free) archive_entry_free = nullptr;
    decltype(&::archive_entry_set_pathname_utf8) archive_entry_set_pathname_utf8 = nullptr;
    decltype(&::archive_entry_set_size) archive_entry_set_size = nullptr;
    decltype(&::archive_entry_set_filetype) archive_entry_set_filetype = nullptr;
    decltype(&::archive_entry_set_perm) archive_entry_set_perm = nullptr;
    decltype(&::archive_entry_set_mtime) archive_entry_set_mtime = nullptr;
    decltype(&::archive_write_new) archive_write_new = nullptr;
    decltype(&::archive_write_free) archive_write_free = nullptr;
    decltype(&::archive_write_set_format_zip) archive_write_set_format_zip = nullptr;
    decltype(&::archive_write_set_options) archive_write_set_options = nullptr;
    decltype(&::archive_write_set_bytes_in_last_block) archive_write_set_bytes_in_last_block = nullptr;
    decltype(&::archive_write_open2) archive_write_open2 = nullptr;
    decltype(&::archive_write_header) archive_write_header = nullptr;
    decltype(&::archive_write_data) archive_write_data = nullptr;
    decltype(&::archive_write_finish_entry) archive_write_finish_entry = nullptr;
    decltype(&::archive_write_close) archive_write_close = nullptr;
};

// The library's functions, opened on the first call (from any thread); null
// when it cannot be opened or lacks one of them, which a caller treats as the
// archive failing.
const ArchiveLibrary* Archive();

// The table where an archive is already open, and so the library with it.
inline const ArchiveLibrary& OpenedArchive() { return *Archive(); }

}  // namespace qm
