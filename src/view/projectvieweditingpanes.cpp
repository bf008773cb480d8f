// The view's editing panes (the activity editor and the task notes) and the menu items that reach them, the
// spell check and the code library; and what those panes and dialogs ask of the view.

#include <algorithm>
#include <memory>

#include <glog/logging.h>
#include <wx/aui/framemanager.h>
#include <wx/msgdlg.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

#include "controls/lowpanescroll.h"
#include "document/messagebox.h"
#include "document/projectcommandprocessor.h"
#include "document/projectdocument.h"
#include "document/shell.h"
#include "editing/codelibrary.h"
#include "editing/editablecolumns.h"
#include "editing/editactivity.h"
#include "editing/edituserdefinedfields.h"
#include "editing/predsuccpanel.h"
#include "editing/spellcheckrun.h"
#include "editing/tasknotesdlg.h"
#include "model/activitymanager.h"
#include "model/storepoint.h"
#include "view/activityeditorpane.h"
#include "view/activityselection.h"
#include "view/customchildframe.h"
#include "view/directvisualtextctrl.h"
#include "view/dockmanager.h"
#include "view/menulog.h"
#include "view/panes.h"
#include "view/projectview.h"
#include "view/resourcedialogs.h"
#include "view/tablewindows.h"
#include "view/viewdialogs.h"

namespace {

// What the view's windows ask of the activity editor, forwarded to the editor of this view.
class ActivityEditorLink : public ActivityEditorPane {
public:
    explicit ActivityEditorLink(EditActivity* editor) : m_editor(editor) {}
    void enter() override { m_editor->enter(); }
    void cancel() override { m_editor->cancel(); }
    void setColumnFocus(std::shared_ptr<Column> const& column, wxKeyEvent* key) override
    {
        m_editor->setColumnFocus(column, key);
    }
    bool editsColumn(Column const& column) const override { return activity_editor_edits(column); }
    void setTabHandler(std::function<void(bool back)> handler) override
    {
        m_editor->setTabHandler(std::move(handler));
    }

private:
    EditActivity* m_editor;
};

} // namespace

void ProjectView::createActivityEditorPanes()
{
    wxWindow* const managed = getManagedWindow();
    // A narrow window scrolls the editor's fields sideways; a low one, which gives the pane less than their
    // rows, up and down.
    m_editorPanel = new wxScrolledWindow(managed, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                         wxHSCROLL | wxVSCROLL, "panel");
    m_editorPanel->SetScrollRate(7, m_editorPanel->FromDIP(8));
    passWheelToLowPane(m_editorPanel);
    auto* const sizer = new wxBoxSizer(wxHORIZONTAL);
    m_editActivity = new EditActivity(m_editorPanel, this);
    sizer->Add(m_editActivity, 1, wxEXPAND);
    m_editorPanel->SetSizer(sizer);
    m_activityEditorLink = std::make_unique<ActivityEditorLink>(m_editActivity);
    setActivityEditor(m_activityEditorLink.get());
    m_taskNotes = new TaskNotes(this, managed, 10000, _("Task Notes"), wxDefaultPosition, wxSize(267, 185),
                                wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU | wxCLOSE_BOX | wxSTAY_ON_TOP);
    if (auto* const history = dynamic_cast<ProjectCommandProcessor*>(editingCommandProcessor()))
        history->setBeforeStep([this] { return commitPendingTyping() != TypingEntry::Refused; });
    Bind(wxEVT_MENU, &ProjectView::onViewActivityEditor, this, 1073);
    Bind(wxEVT_MENU, &ProjectView::onViewTaskNotes, this, 1074);
    Bind(wxEVT_MENU, &ProjectView::onInsertInsertActivity, this, 1085);
    Bind(wxEVT_MENU, &ProjectView::onInsertInsertActivityUnrelated, this, 1086);
    Bind(wxEVT_MENU, &ProjectView::onInsertInsertActivityRelated, this, ID_INSERT_RELATED);
    Bind(wxEVT_MENU, &ProjectView::onToolsSpellChecker, this, 1100);
    Bind(wxEVT_MENU, &ProjectView::onInfoCodeLibrary, this, 1141);
}

void ProjectView::dockActivityEditorPanes()
{
    if (m_editActivity == nullptr)
        return;
    // With nothing selected yet every field shows, so the pane is sized for the tallest editor.
    m_editActivity->updateControlVisibility();
    int const height = m_editorPanel->GetSizer()->GetMinSize().GetHeight();
    wxAuiPaneInfo editor = dockPaneInfo(dockPaneSetupOf(pane_activity_editor));
    editor.BestSize(1000, height).FloatingSize(1000, height);
    m_dockManager.AddPane(m_editorPanel, editor);
    m_dockManager.AddPane(m_taskNotes, dockPaneInfo(dockPaneSetupOf(pane_task_notes)));
}

// The one rule for the typing every pane holds (the fields and lag cells, the resource figures, the activity
// editor with its task notes and the table cell typed into, the diagram's in-place box): entered before every
// command of the project's window (a save or a close, an Undo or a Redo, Schedule Now, an insertion...) and a
// click that moves the selection. Typing that cannot be entered is said once by the pane that holds it, with
// this project in front whichever was, and stays in its field, and the step waits for it.
TypingEntry ProjectView::commitPendingTyping(TypingRefusals how)
{
    bool const unsaid = how == TypingRefusals::Unsaid;
    // In the middle of a command's Do or Undo (its own box up) the history takes no command: a step waits
    // for the command, and an end that cannot ask names what the panes hold, as typed.
    if (commandUnderWay(editingCommandProcessor())) {
        if (!unsaid)
            return TypingEntry::NothingPending;
        m_typingLeftOut.clear();
        for (PendingTypingPane const* const pane : m_typingPanes)
            pane->nameTyping(m_typingLeftOut);
        if (m_typingLeftOut.empty())
            return TypingEntry::NothingPending;
        LOG(WARNING) << "A command runs at the end: the typing the panes hold is named, not entered";
        return TypingEntry::Refused;
    }
    // A walk under way (one whose pane says a refusal and waits for the user) is the step that asked; an end
    // that cannot ask comes in the middle of it all the same, and walks the panes itself: nobody will answer
    // the box that waits.
    if (m_enteringTyping && !unsaid)
        return TypingEntry::Refused;
    // Put back however the walk ends.
    struct Walk {
        bool& underWay;
        bool before;
        MessageBoxHandler said;
        ~Walk()
        {
            underWay = before;
            setMessageBoxHandler(std::move(said));
        }
    } walk{m_enteringTyping, m_enteringTyping, MessageBoxHandler()};
    m_enteringTyping = true;
    if (unsaid) {
        // Nobody is there to answer: what a pane would say goes to the log, and a question takes its
        // cautious answer.
        walk.said =
            setMessageBoxHandler([](wxString const& text, wxString const& caption, long style, wxWindow*) {
                LOG(WARNING) << "Not said, as nobody can answer: " << caption.utf8_string() << ": "
                             << text.utf8_string();
                return static_cast<int>((style & wxCANCEL) != 0   ? wxCANCEL
                                        : (style & wxYES_NO) != 0 ? wxNO
                                                                  : wxOK);
            });
    } else {
        // A refusal is said in front of its own project: the user reads it beside the typing it is about.
        auto const saying = std::make_shared<MessageBoxHandler>();
        *saying = setMessageBoxHandler(
            [this, saying](wxString const& text, wxString const& caption, long style, wxWindow* parent) {
                // What the handler holds is read before it is replaced below, while it runs.
                std::shared_ptr<MessageBoxHandler> const said = saying;
                ProjectDocument* const document = projectDocument();
                wxDocManager* const manager = document != nullptr ? document->GetDocumentManager() : nullptr;
                if (manager != nullptr && manager->GetCurrentDocument() != document)
                    document->showToTheUser();
                MessageBoxHandler const inFront = setMessageBoxHandler(*said);
                int const answer = showMessageBox(text, caption, style, parent);
                setMessageBoxHandler(inFront);
                return answer;
            });
        walk.said = *saying;
    }
    if (unsaid)
        m_typingLeftOut.clear();
    TypingEntry answer = TypingEntry::NothingPending;
    for (PendingTypingPane* const pane : m_typingPanes) {
        if (answer == TypingEntry::Refused && !unsaid)
            break;
        answer = combinedTypingEntry(answer, unsaid ? pane->enterWhatCanBeEntered(m_typingLeftOut)
                                                    : pane->enterTyping());
    }
    if (answer == TypingEntry::Refused)
        LOG(WARNING) << "Typing that cannot be entered is pending: it stays where it was typed";
    return answer;
}

bool ProjectView::holdsPendingTyping() const
{
    return std::any_of(m_typingPanes.begin(), m_typingPanes.end(),
                       [](PendingTypingPane const* pane) { return pane->holdsTyping(); });
}

void ProjectView::onFrameIdle(wxIdleEvent& event)
{
    event.Skip();
    ProjectDocument const* const document = projectDocument();
    bool const marked = document != nullptr && !document->IsModified() && holdsPendingTyping();
    if (marked != m_titleMarksTyping)
        OnChangeFilename();
}

void ProjectView::onUpdateSave(wxUpdateUIEvent& event)
{
    ProjectDocument const* const document = projectDocument();
    if (document == nullptr) {
        event.Skip();
        return;
    }
    event.Enable(!document->IsChildDocument() && (!document->AlreadySaved() || holdsPendingTyping()));
}

bool ProjectView::passTypingBeforeCommand(wxCommandEvent const& command)
{
    if (commitPendingTyping() != TypingEntry::Refused)
        return true;
    LOG(WARNING) << "The command " << command.GetId() << " waits: typing that cannot be entered is pending";
    return false;
}

void ProjectView::onFrameChildFocus(wxChildFocusEvent& event)
{
    event.Skip();
    if (m_enteringTyping)
        return;
    for (PendingTypingPane* const pane : m_typingPanes) {
        if (pane->holdsTyping())
            pane->keyboardMovedInProject();
    }
}

void ProjectView::onFrameFocus(wxFocusEvent& event)
{
    event.Skip();
    // Once the tab's coming to the front is over: the keyboard may move on by itself.
    CallAfter([this] {
        if (m_frame == nullptr || m_enteringTyping || wxWindow::FindFocus() != m_frame)
            return;
        for (PendingTypingPane* const pane : m_typingPanes) {
            if (pane->holdsTyping()) {
                pane->keyboardBack();
                return;
            }
        }
    });
}

bool ProjectView::keyboardStaysInProject() const
{
    // A window of the frame's own, not the frame (which takes the keyboard as its tab comes to the front)
    // nor a dialog over it (a window of its own, whatever its parent).
    wxWindow const* focus = wxWindow::FindFocus();
    if (focus == m_frame)
        return false;
    while (focus != nullptr && focus != m_frame && !focus->IsTopLevel())
        focus = focus->GetParent();
    return focus != nullptr && focus == m_frame;
}

TypingEntry ProjectView::typingPaneLeft(PendingTypingPane& pane)
{
    // A walk under way enters every pane itself; what its boxes and questions take the keyboard for is no
    // leaving.
    if (m_enteringTyping || commandUnderWay(editingCommandProcessor()))
        return TypingEntry::NothingPending;
    // The keyboard went to another project (a tab switch, a question about that project), to a dialog or out
    // of the program: the typing stays where it was typed, and the project's next step (a save, a close, an
    // Undo, the end of the program) enters it, or stops at its refusal in front of this project.
    if (!keyboardStaysInProject())
        return TypingEntry::NothingPending;
    return pane.enterTyping();
}

void ProjectView::registerTypingPane(PendingTypingPane* pane)
{
    if (pane != nullptr && std::find(m_typingPanes.begin(), m_typingPanes.end(), pane) == m_typingPanes.end())
        m_typingPanes.push_back(pane);
}

void ProjectView::stopCommittingTypingFirst()
{
    m_typingPanes.clear();
    if (auto* const history = dynamic_cast<ProjectCommandProcessor*>(editingCommandProcessor()))
        history->setBeforeStep(nullptr);
}

// ---- Focus

void ProjectView::setDescriptionSelection(wxPoint range)
{
    if (m_editActivity != nullptr)
        m_editActivity->setDescriptionTextSelection(range);
}

void ProjectView::focusActivityTable()
{
    if (m_listView != nullptr)
        m_listView->SetFocus();
}

// ---- What the panes ask of the view

wxCommandProcessor* ProjectView::editingCommandProcessor()
{
    return projectDocument() != nullptr ? projectDocument()->GetCommandProcessor() : nullptr;
}

std::size_t ProjectView::selectedActivityCount() const
{
    return m_selection ? m_selection->activityCount() : 0;
}

Activity const* ProjectView::focusedSelectedActivity() const
{
    return m_selection ? m_selection->getFocused() : nullptr;
}

wxWindow* ProjectView::editingFrame()
{
    return m_frame;
}

bool ProjectView::chooseCostAccount(boost::uuids::uuid& account)
{
    ResourceDialogs* const dialogs = viewDialogs().resources;
    if (dialogs == nullptr) {
        showMessageBox(_("The cost account dialogs are not installed."), _("Assign to Cost Account"),
                       wxOK | wxICON_INFORMATION, m_frame);
        return false;
    }
    return dialogs->assignCostAccount(*this, wxString(), account);
}

// ---- Menu items

void ProjectView::onViewActivityEditor(wxCommandEvent&)
{
    MenuLog const log("View > Activity Editor");
    editActEnter();
    toggleDockPane(pane_activity_editor);
}

void ProjectView::onViewTaskNotes(wxCommandEvent&)
{
    MenuLog const log("View > Task Notes");
    toggleDockPane(pane_task_notes);
}

void ProjectView::onInsertInsertActivityRelated(wxCommandEvent& event)
{
    MenuLog const log("Insert > Insert Activity Related");
    if (m_editActivity != nullptr)
        m_editActivity->OnNewRelated(event);
}

void ProjectView::onInsertInsertActivityUnrelated(wxCommandEvent& event)
{
    MenuLog const log("Insert > Insert Activity Unrelated");
    if (m_editActivity != nullptr)
        m_editActivity->OnNewUnrelated(event);
}

void ProjectView::onToolsSpellChecker(wxCommandEvent&)
{
    MenuLog const log("Tools > Spell Checker");
    ApplicationShell* const shell = applicationShell();
    wxSpellCheckEngineInterface* const engine =
        shell != nullptr && shell->spellCheckerReady() ? shell->spellCheckEngine() : nullptr;
    spell_check_descriptions(*this, engine);
}

void ProjectView::onInfoCodeLibrary(wxCommandEvent&)
{
    MenuLog const log("Info > Code Library");
    CodeLibrary library(this, m_frame, 10000, _("Code Library"), wxDefaultPosition, wxSize(267, 185),
                        wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    library.ShowModal();
}
