#pragma once

// Stand-ins for the interfaces the lower layers call upward. A member a
// test gives a function answers through it; any other goes to what was
// installed before (the program's own, when WireProgram installed it), else
// does nothing. Before every test the test main installs an empty stand-in for
// each interface of the layers it links (support/state_reset.h), so a test's
// own stand-in never outlives its test.

#include "core/credentials.h"
#include "editor/leave_main_window_state.h"
#include "sync/paragraph_saving_state.h"
#include "sync/sync_state.h"
#include "text/favourites_state.h"
#include "ui/main_window_state.h"

#include <functional>

namespace qm_test {

// A stand-in installs itself over what `wired` holds, which becomes its rest,
// and puts that back when it goes.
template <typename Interface, qm::Wired<Interface>& wired>
class StandIn : public Interface {
public:
    // Not owned, and null until Install() finds something in the slot, so each override checks it
    // before forwarding.
    Interface* rest = nullptr;

    StandIn() = default;
    // The slot keeps the address of this very object, so a copy would share its rest without being
    // the one installed.
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;
    ~StandIn() override {
        if (wired.installed() == this) wired.install(rest);
    }
    void Install() {
        // On a second call in a row rest is left alone; otherwise it would point to this object
        // and a forwarded call would call itself without end.
        if (wired.installed() != this) rest = wired.installed();
        wired.install(this);
    }
};

class StandInDrawing final : public StandIn<qm::MainWindowDrawing, qm::mainWindowDrawing> {
public:
    // An empty function means the call is not taken over; a test may set or clear one at any time,
    // before or after Install().
    std::function<void()> pupilGrid, statements, previewPage, statusGrid, assessmentGrid;
    std::function<bool(int tab, qm::HeadingGroup& group)> headingGroup;

    void DrawPupilGrid() override { Run(pupilGrid, &qm::MainWindowDrawing::DrawPupilGrid); }
    void DrawStatements() override { Run(statements, &qm::MainWindowDrawing::DrawStatements); }
    bool FillHeadingGroup(int tab, qm::HeadingGroup& group) override {
        if (headingGroup) return headingGroup(tab, group);
        // With nothing below, false is returned and the group is left as the caller passed it.
        return rest != nullptr && rest->FillHeadingGroup(tab, group);
    }
    void ShowChosenPreviewPage() override { Run(previewPage, &qm::MainWindowDrawing::ShowChosenPreviewPage); }
    void RedrawStatusGrid() override { Run(statusGrid, &qm::MainWindowDrawing::RedrawStatusGrid); }
    void RedrawAssessmentGrid() override { Run(assessmentGrid, &qm::MainWindowDrawing::RedrawAssessmentGrid); }

private:
    // The member pointer names the interface's method, but the call through rest is virtual, so it
    // reaches the override of whatever object lies below. A function set by the test replaces that
    // call; it does not run in addition to it.
    void Run(const std::function<void()>& own, void (qm::MainWindowDrawing::*program)()) {
        if (own) own();
        else if (rest != nullptr) (rest->*program)();
    }
};

class StandInSaveViews final : public StandIn<qm::SaveOutcomeViews, qm::saveOutcomeViews> {
public:
    std::function<void()> queuePageEdits, saveList, localBackups;
    std::function<int(qint32 student, qint32 subject, qint32 otherUser, const QString& yours, const QString& others)>
        conflict;
    std::function<void(const qm::Credentials& credentials)> reopen;
    std::function<void(int position, int length)> progress;

    void QueuePageEdits() override { Run(queuePageEdits, &qm::SaveOutcomeViews::QueuePageEdits); }
    void ShowSaveList() override { Run(saveList, &qm::SaveOutcomeViews::ShowSaveList); }
    int AskAboutConflict(qint32 student, qint32 subject, qint32 otherUser, const QString& yours,
                         const QString& others) override {
        if (conflict) return conflict(student, subject, otherUser, yours, others);
        // 0 is the answer when neither the test nor a rest gives one.
        return rest != nullptr ? rest->AskAboutConflict(student, subject, otherUser, yours, others) : 0;
    }
    // No function member stands for this call or for the next one: they pass through to rest, and
    // a test that needs to see them must derive its own class.
    void TypeWaitingKeysInto(const qm::PendingParagraph& entry) override {
        if (rest != nullptr) rest->TypeWaitingKeysInto(entry);
    }
    void WaitingKeysAnswered(bool replaced) override {
        if (rest != nullptr) rest->WaitingKeysAnswered(replaced);
    }
    void ReopenOpenPupil(const qm::Credentials& credentials) override {
        if (reopen) reopen(credentials);
        else if (rest != nullptr) rest->ReopenOpenPupil(credentials);
    }
    void ShowSaveProgress(int position, int length) override {
        if (progress) progress(position, length);
        else if (rest != nullptr) rest->ShowSaveProgress(position, length);
    }
    void ShowLocalBackups() override { Run(localBackups, &qm::SaveOutcomeViews::ShowLocalBackups); }

private:
    void Run(const std::function<void()>& own, void (qm::SaveOutcomeViews::*program)()) {
        if (own) own();
        else if (rest != nullptr) (rest->*program)();
    }
};

class StandInDownloadViews final : public StandIn<qm::DownloadViews, qm::downloadViews> {
public:
    std::function<void(qm::DownloadedList list)> showAgain;

    void ShowAgain(qm::DownloadedList list) override {
        if (showAgain) showAgain(list);
        else if (rest != nullptr) rest->ShowAgain(list);
    }
};

class StandInStatementList final : public StandIn<qm::StatementListNeeds, qm::statementListNeeds> {
public:
    std::function<void(const QString& bank, const QString& heading, const qm::StatementListing& how)> listBank;
    std::function<bool(int control)> switchPressed;
    std::function<void(int control, bool pressed)> setSwitch;

    void ListBank(const QString& bank, const QString& heading, const qm::StatementListing& how) override {
        if (listBank) listBank(bank, heading, how);
        else if (rest != nullptr) rest->ListBank(bank, heading, how);
    }
    bool SwitchPressed(int control) override {
        if (switchPressed) return switchPressed(control);
        return rest != nullptr && rest->SwitchPressed(control);
    }
    void SetSwitch(int control, bool pressed) override {
        if (setSwitch) setSwitch(control, pressed);
        else if (rest != nullptr) rest->SetSwitch(control, pressed);
    }
};

class StandInLeaving final : public StandIn<qm::MainWindowLeaving, qm::mainWindowLeaving> {
public:
    std::function<void()> settleTypedAttendance;

    void SettleTypedAttendance() override {
        if (settleTypedAttendance) settleTypedAttendance();
        else if (rest != nullptr) rest->SettleTypedAttendance();
    }
};

// The empty stand-ins the test main installs after each layer's reset.
inline void InstallQuietStatementList() {
    // Static, because the slot holds only its address and must still find it after this function
    // returns.
    static StandInStatementList quiet;
    qm::statementListNeeds.install(&quiet);
}
inline void InstallQuietSyncViews() {
    static StandInDownloadViews quietDownloads;
    static StandInSaveViews quietSaves;
    qm::downloadViews.install(&quietDownloads);
    qm::saveOutcomeViews.install(&quietSaves);
}
inline void InstallQuietDrawing() {
    static StandInDrawing quiet;
    qm::mainWindowDrawing.install(&quiet);
}
inline void InstallQuietLeaving() {
    static StandInLeaving quiet;
    qm::mainWindowLeaving.install(&quiet);
}

}  // namespace qm_test
