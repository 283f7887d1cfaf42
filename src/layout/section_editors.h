#pragma once

// The section editors that the layout windows open (windows 31 to 35) and
// the lists their Ok refills. Until the editors exist each opener only notes
// that it was reached, with what it was given (features_to_come.h).

#include <QtGlobal>

namespace qm {

// type: the section type; index: the record edited, -1 for a new one.
void OpenTextSectionEditorWindow(qint32 type, qint32 index, int owner);
void OpenSubjectTextsWindow(qint32 type, qint32 index, int owner);
void OpenSectionSubjectWindow(qint32 type, qint32 index, int owner);
void OpenCustomSurfaceEditorWindow(qint32 index, int owner);
void OpenGridLayoutEditorWindow(qint32 index, int owner);
void RefreshCustomSurfacePreview();

// The Forms and Documents windows' lists, when those windows exist.
void FillFormsList();
void FillDocumentsList();

}  // namespace qm
