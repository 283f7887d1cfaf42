#include "layout/section_editors.h"

#include <QString>

#include "core/features_to_come.h"

namespace qm {

namespace {

QString Given(std::initializer_list<qint64> values) {
    QString text;
    for (qint64 value : values) text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + QString::number(value);
    return text;
}

}  // namespace

void OpenTextSectionEditorWindow(qint32 type, qint32 index, int owner) {
    ReachFeatureToCome(FeatureToCome::TextSectionEditor, Given({type, index, owner}));
}
void OpenSubjectTextsWindow(qint32 type, qint32 index, int owner) {
    ReachFeatureToCome(FeatureToCome::SubjectTextsWindow, Given({type, index, owner}));
}
void OpenSectionSubjectWindow(qint32 type, qint32 index, int owner) {
    ReachFeatureToCome(FeatureToCome::SectionSubjectWindow, Given({type, index, owner}));
}
void OpenCustomSurfaceEditorWindow(qint32 index, int owner) {
    ReachFeatureToCome(FeatureToCome::CustomSurfaceEditor, Given({index, owner}));
}
void OpenGridLayoutEditorWindow(qint32 index, int owner) {
    ReachFeatureToCome(FeatureToCome::GridLayoutEditor, Given({index, owner}));
}
void RefreshCustomSurfacePreview() { ReachFeatureToCome(FeatureToCome::CustomSurfacePreview); }
void FillFormsList() { ReachFeatureToCome(FeatureToCome::FormsList); }
void FillDocumentsList() { ReachFeatureToCome(FeatureToCome::DocumentsList); }

}  // namespace qm
