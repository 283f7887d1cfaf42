#pragma once

// The layout being edited while window 29 (normal form) or window 30
// (advanced form) is open, shared with the section editors. Nothing here
// reaches the service before a window's Ok. User-interface thread only.

#include <QString>
#include <QtGlobal>

#include "model/surface_edits.h"

namespace qm {

enum class LayoutEditMode : int { Edit = 0, Add = 1, Clone = 2 };

struct LayoutEditState {
    // Window 29: the normal records without the border digit; window 30: the
    // whole advanced form.
    QString editedSectionList;
    // Window 29's default border digit, 0 to 2.
    qint32 editedLayoutBorder = 1;
    // Set by the caller before a window opens; the windows never change it.
    LayoutEditMode layoutEditMode = LayoutEditMode::Edit;
    // A section editor adds a record at sectionEditRow (1), or replaces
    // record sectionEditRow (0).
    qint32 sectionEditIsNew = 0;
    qint32 sectionEditRow = 0;
    // Each window's own copied records, joined by ":"; kept for the run.
    QString layoutClipboard;
    QString advancedLayoutClipboard;
    void reset() { *this = LayoutEditState(); }
};
inline LayoutEditState layoutEdit;

struct LayoutFileState {
    // The name under which the last layout-file import uploaded its layout;
    // empty from the start of every import until that upload succeeds.
    QString lastImportedLayoutName;
    void reset() { *this = LayoutFileState(); }
};
inline LayoutFileState layoutFiles;

// The custom surface editor's selection and drag (window 32).
inline SurfaceEditing surfaceEditor;

// The client size each section editor that grows was last laid out for.
struct SectionEditorSizes {
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    int gridWidth = 0;
    int gridHeight = 0;
    void reset() { *this = SectionEditorSizes(); }
};
inline SectionEditorSizes sectionEditorSizes;

// Every global of this folder back to its start value.
void ResetLayoutState();

}  // namespace qm
