/*
 * Loads libarchive at run time and hands out one process-wide table of its functions. The first
 * call of Archive() runs OpenArchiveOnce, which opens the library and has FillArchive look up each
 * function by name. Later calls return the remembered result, a null one included, so a failed
 * load is not tried again until the program restarts.
 */
#include "core/archive_library.h"

#include <QtGlobal>

#include "core/shared_library.h"

namespace qm {

namespace {

// The library's name is its ABI: libarchive 3 is libarchive.so.13.
static_assert(ARCHIVE_VERSION_NUMBER >= 3000000 && ARCHIVE_VERSION_NUMBER < 4000000,
              "the library's file name follows the headers' major version");
constexpr char kArchiveLibrary[] = "libarchive.so.13";

// The chain stops at the first name not found and leaves the later pointers null, so a table for
// which this returns false must not be used. A function added to ArchiveLibrary needs its row here
// too, or its pointer stays null. The compiler checks neither that nor that the quoted name
// matches the member beside it.
bool FillArchive(void* library, ArchiveLibrary& a) {
    return FindLibraryFunction(library, "archive_read_new", a.archive_read_new) &&
           FindLibraryFunction(library, "archive_read_free", a.archive_read_free) &&
           FindLibraryFunction(library, "archive_read_support_format_zip_seekable", a.archive_read_support_format_zip_seekable) &&
           FindLibraryFunction(library, "archive_read_open_memory", a.archive_read_open_memory) &&
           FindLibraryFunction(library, "archive_read_open_filename", a.archive_read_open_filename) &&
           FindLibraryFunction(library, "archive_read_next_header", a.archive_read_next_header) &&
           FindLibraryFunction(library, "archive_read_data", a.archive_read_data) &&
           FindLibraryFunction(library, "archive_entry_pathname_utf8", a.archive_entry_pathname_utf8) &&
           FindLibraryFunction(library, "archive_entry_pathname", a.archive_entry_pathname) &&
           FindLibraryFunction(library, "archive_entry_filetype", a.archive_entry_filetype) &&
           FindLibraryFunction(library, "archive_entry_hardlink", a.archive_entry_hardlink) &&
           FindLibraryFunction(library, "archive_entry_symlink", a.archive_entry_symlink) &&
           FindLibraryFunction(library, "archive_entry_is_encrypted", a.archive_entry_is_encrypted) &&
           FindLibraryFunction(library, "archive_entry_new", a.archive_entry_new) &&
           FindLibraryFunction(library, "archive_entry_free", a.archive_entry_free) &&
           FindLibraryFunction(library, "archive_entry_set_pathname_utf8", a.archive_entry_set_pathname_utf8) &&
           FindLibraryFunction(library, "archive_entry_set_size", a.archive_entry_set_size) &&
           FindLibraryFunction(library, "archive_entry_set_filetype", a.archive_entry_set_filetype) &&
           FindLibraryFunction(library, "archive_entry_set_perm", a.archive_entry_set_perm) &&
           FindLibraryFunction(library, "archive_entry_set_mtime", a.archive_entry_set_mtime) &&
           FindLibraryFunction(library, "archive_write_new", a.archive_write_new) &&
           FindLibraryFunction(library, "archive_write_free", a.archive_write_free) &&
           FindLibraryFunction(library, "archive_write_set_format_zip", a.archive_write_set_format_zip) &&
           FindLibraryFunction(library, "archive_write_set_options", a.archive_write_set_options) &&
           FindLibraryFunction(library, "archive_write_set_bytes_in_last_block", a.archive_write_set_bytes_in_last_block) &&
           FindLibraryFunction(library, "archive_write_open2", a.archive_write_open2) &&
           FindLibraryFunction(library, "archive_write_header", a.archive_write_header) &&
           FindLibraryFunction(library, "archive_write_data", a.archive_write_data) &&
           FindLibraryFunction(library, "archive_write_finish_entry", a.archive_write_finish_entry) &&
           FindLibraryFunction(library, "archive_write_close", a.archive_write_close);
}

// The table is static because callers keep its address. The handle is not closed here: the
// addresses in the table hold only while the library stays loaded.
const ArchiveLibrary* OpenArchiveOnce() {
    static ArchiveLibrary library;
    void* handle = OpenSharedLibrary(kArchiveLibrary);
    if (handle == nullptr) return nullptr;
    if (!FillArchive(handle, library)) {
        // Only this failure is logged here, which tells a library lacking a function from one that
        // could not be opened.
        qWarning("%s lacks a function the program calls", kArchiveLibrary);
        return nullptr;
    }
    return &library;
}

}  // namespace

// The static is initialised once even when several threads call first; the others wait for it.
// OpenedArchive() dereferences this result unchecked, so a caller must have seen it non-null
// before.
const ArchiveLibrary* Archive() {
    static const ArchiveLibrary* const library = OpenArchiveOnce();
    return library;
}

}  // namespace qm
