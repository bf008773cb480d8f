/*
 * Shows the user what a parsed MPX or XML project holds and collects how it is to be imported.
 * ToolkitPrjconvImportDialog::choose drives it: the constructor builds the controls and loads the
 * blank options, choose hands over the path and the parsed file, syncWithProjectFile fills the
 * labels and the task list, and the modal loop runs. Ticks travel between the check boxes and
 * m_options through syncWithOptions, into the controls at construction and back on OK. The parsed
 * file is borrowed by pointer, so it must stay alive while the dialog is shown.
 */
#include "exchange/dialogs/importdlg.h"

#include <memory>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "exchange/dialogs/virtualrowlist.h"
#include "exchange/importer.h"
#include "exchange/taskoutline.h"
#include "exchangeoptions/importengine.h"
#include "prjconv/prjconv/records.h"

namespace {

enum {
    ID_IMPORT_TASKS = 10046,
    ID_IMPORT_TASK_RELATIONSHIPS = 10047,
    ID_SCHEDULE = 10048,
    ID_IMPORT_AVAILABLE_TASKS = 10049,
};

// The order matters: entries 0 and 1 are the introductions, which CreateControls sets at the
// margin, and the other five are caveats, which it indents. ForMpx runs parallel by index, so the
// 7 here, in ForMpx and in the loop of CreateControls must change together.
char const* const InformationTexts[7] = {
    "The MPX file format supports and does not support many features of the various Project Management "
    "software available. This missing functionality means that there could be data which is not available to "
    "import. Here is a list of some of the issues to consider when importing from an MPX project.",
    "The XML file format supports and does not support various features of the Project Management software "
    "available. This missing and extra functionality means that there could be data which is not available to "
    "import or data which is not supported by Quorval Project Manager. Here is a list of some of the issues to "
    "consider when importing from a XML project.",
    "Activity Code names are not stored in the MPX format.  You will need to rename codes manually if you wish "
    "to retain any code names you had.",
    "Only the first two levels of Activity Codes assigned to activities are stored.  You will need to reassign "
    "any codes more than two levels deep.",
    "The MPX format changes all Finish Milestones to tasks.  Quorval Project Manager will attempt to detect "
    "which tasks should actually be Finish Milestones and change their type accordingly.  On rare occasions "
    "this can result in a task being incorrectly changed to a Finish Milestone.  Check all Finish Milestones "
    "after importing to make sure they are correct.",
    "Certain types of relationship lag are not supported while importing from XML.",
    "The WBS tree is not used when importing from XML. You can manually recreate the organizational structure "
    "by using Activity Codes.",
};
// Which of the texts above belong to the MPX format; the others to XML.
bool const ForMpx[7] = {true, false, true, true, true, false, false};

// Only `text` is raised to capitals, so `ending` must be passed in capitals: "plan.xml" against
// "XML" compares "XML" with "XML" and matches, while an ending of "xml" would never match. A text
// shorter than the ending gives false.
bool endsWithNoCase(wxString const& text, wxString const& ending)
{
    return text.length() >= ending.length() && text.Right(ending.length()).Upper() == ending;
}

} // namespace

// wx creates the class by name through the default constructor, which builds no controls and loads
// no options. An object made that way needs Create before its control pointers may be used.
wxIMPLEMENT_DYNAMIC_CLASS(ImportDlg, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(ImportDlg, wxDialog)
    EVT_CHECKBOX(ID_IMPORT_TASKS, ImportDlg::OnImportTasksClick)
    EVT_BUTTON(wxID_OK, ImportDlg::OnOkClick)
    EVT_BUTTON(wxID_HELP, ImportDlg::OnHelpClick)
wxEND_EVENT_TABLE()
// clang-format on

ImportDlg::ImportDlg() = default;

ImportDlg::ImportDlg(wxWindow* parent, int id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                     long style)
{
    // Create must come first: it builds the check boxes and registers them in the option maps, and
    // syncWithOptions reaches the boxes through those maps.
    Create(parent, id, caption, pos, size, style);
    m_options = qvlimp::Importer::blankImportOptions(true);
    syncWithOptions(true);
}

ImportDlg::~ImportDlg() = default;

bool ImportDlg::Create(wxWindow* parent, int id, wxString const& caption, wxPoint const& pos, wxSize const& size,
                       long style)
{
    SetWindowVariant(wxWINDOW_VARIANT_SMALL);
    // Command events the dialog leaves unhandled stop here instead of travelling on to the parent
    // window.
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
    wxDialog::Create(parent, id, caption, pos, size, style, "dialog");
    CreateControls();
    // Sets the smallest size from the sizer. At this point the seven information texts are still
    // all visible and the counts read "#"; syncWithProjectFile later hides some texts and lays the
    // dialog out again without taking a new minimum.
    if (GetSizer() != nullptr)
        GetSizer()->SetSizeHints(this);
    Centre(wxBOTH);
    return true;
}

void ImportDlg::CreateControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    // The coloured panel serves as a border: the white panel inside it is inset by one dialog
    // unit, which leaves a thin line of the outer colour around the summary.
    auto* frame = new wxPanel(this, 10006, wxDefaultPosition, wxDefaultSize, wxNO_BORDER);
    frame->SetBackgroundColour(wxColour(127, 157, 185));
    top->Add(frame, 0, wxGROW | wxALL, 3);
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frame->SetSizer(frameSizer);
    auto* inner = new wxPanel(frame, 10007, wxDefaultPosition, wxSize(ConvertDialogToPixels(wxSize(267, -1)).x, -1));
    inner->SetBackgroundColour(*wxWHITE);
    frameSizer->Add(inner, 1, wxGROW | wxALL, ConvertDialogToPixels(wxSize(1, 1)).x);
    auto* innerSizer = new wxBoxSizer(wxVERTICAL);
    inner->SetSizer(innerSizer);
    auto* band = new wxPanel(inner, 10009);
    band->SetBackgroundColour(wxColour(233, 244, 255));
    innerSizer->Add(band, 0, wxGROW);
    auto* bandSizer = new wxBoxSizer(wxHORIZONTAL);
    band->SetSizer(bandSizer);
    m_projectName = new wxStaticText(band, wxID_STATIC, _("Project Name"));
    m_projectName->SetFont(wxFont(wxFontInfo(11).Family(wxFONTFAMILY_SWISS).Bold()));
    m_projectName->SetForegroundColour(wxColour(0, 70, 213));
    m_projectName->SetBackgroundColour(wxColour(233, 244, 255));
    bandSizer->Add(m_projectName, 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    // Adds one "number word" row to the white panel. The number label is handed back through the
    // pointer reference, so that syncWithProjectFile can replace the "#" once the file is known.
    auto countRow = [&](wxStaticText*& count, wxString const& word) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        innerSizer->Add(row, 0, wxGROW | wxALL, 3);
        count = new wxStaticText(inner, wxID_STATIC, "#");
        count->SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_SWISS).Bold()));
        count->SetBackgroundColour(*wxWHITE);
        row->Add(count, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
        auto* label = new wxStaticText(inner, wxID_STATIC, word);
        label->SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_SWISS)));
        label->SetBackgroundColour(*wxWHITE);
        row->Add(label, 0, wxALIGN_CENTER_VERTICAL);
    };
    countRow(m_taskCount, _("tasks"));
    countRow(m_calendarCount, _("calendars"));

    auto* notebook = new wxNotebook(this, 10008, wxDefaultPosition, wxDefaultSize, wxBK_TOP);
    top->Add(notebook, 1, wxGROW | wxALL, 3);
    auto* information = new wxPanel(notebook, 10050);
    auto* informationSizer = new wxBoxSizer(wxVERTICAL);
    information->SetSizer(informationSizer);
    auto* caveats = new wxBoxSizer(wxVERTICAL);
    for (int i = 0; i < 7; ++i) {
        auto* text = new wxStaticText(information, wxID_STATIC, wxGetTranslation(InformationTexts[i]));
        // Kept in the order of InformationTexts, because syncWithProjectFile pairs the entries
        // with ForMpx by position.
        m_information.push_back(text);
        if (i < 2) {
            text->Wrap(ConvertDialogToPixels(wxSize(260, 0)).x);
            informationSizer->Add(text, 0, wxGROW | wxALL, 3);
        } else {
            // Caveats wrap 13 dialog units narrower than the introductions (247 against 260),
            // which leaves room for the 7 unit indent their sizer gets below.
            text->Wrap(ConvertDialogToPixels(wxSize(247, 0)).x);
            caveats->Add(text, 0, wxGROW | wxALL, 3);
        }
    }
    informationSizer->Add(caveats, 0, wxGROW | wxLEFT, ConvertDialogToPixels(wxSize(7, 0)).x);
    notebook->AddPage(information, _("Information"), false);

    auto* tasks = new wxPanel(notebook, 10015);
    auto* tasksSizer = new wxBoxSizer(wxVERTICAL);
    tasks->SetSizer(tasksSizer);
    auto* grid = new wxFlexGridSizer(2, 2, 0, 0);
    tasksSizer->Add(grid, 0, wxGROW | wxALL, 3);
    m_importTasks = new wxCheckBox(tasks, ID_IMPORT_TASKS, _("Import tasks"));
    m_taskRelationships = new wxCheckBox(tasks, ID_IMPORT_TASK_RELATIONSHIPS, _("Task relationships"));
    grid->Add(m_importTasks, 0, wxALL, 3);
    grid->Add(m_taskRelationships, 0, wxALL, 3);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, tasks, _("Available tasks"));
    tasksSizer->Add(box, 1, wxGROW | wxALL, 3);
    // The list is a child of the static box, not of the page, as wx asks for controls laid out
    // inside a wxStaticBoxSizer.
    m_availableTasks = new VirtualRowList(box->GetStaticBox(), ID_IMPORT_AVAILABLE_TASKS,
                                          wxSize(-1, ConvertDialogToPixels(wxSize(0, 123)).y));
    box->Add(m_availableTasks, 1, wxGROW | wxALL, 3);
    notebook->AddPage(tasks, _("Tasks"), false);

    // This box is not connected to an import option: choose reads it directly into
    // scheduleAfterImport, so syncWithOptions neither loads nor stores it.
    m_scheduleAfterImport = new wxCheckBox(this, ID_SCHEDULE, _("Immediately schedule after importing"));
    m_scheduleAfterImport->SetValue(true);
    top->Add(m_scheduleAfterImport, 0, wxALL, 3);
    top->Add(new wxStaticLine(this, wxID_STATIC), 0, wxGROW);
    auto* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, _("&OK")));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, _("&Cancel")));
    buttons->AddButton(new wxButton(this, wxID_HELP, _("&Help")));
    buttons->Realize();
    top->Add(buttons, 0, wxGROW | wxALL, 3);
    // Never shown: the import offers no base-calendar override.
    m_baseCalendarChoice = new wxChoice(this, wxID_ANY);
    m_baseCalendarChoice->Hide();

    // Connected at the end, when both boxes exist. A further check box needs its own call here, or
    // its tick never reaches m_options.
    connectOptionToControl(IMEX_TASKS, m_importTasks);
    connectOptionToControl(IMEX_TASK_RELATIONSHIPS, m_taskRelationships);
}

// Records the pair in both directions: m_optionControls serves the loading of the controls,
// m_controlOptions the reading back. Both maps must hold the same pairs, or an option would be
// shown but not stored, or stored but not shown. The controls are not owned; they belong to their
// parent windows.
void ImportDlg::connectOptionToControl(ImExOption const& option, wxControl const* control)
{
    m_optionControls[option] = control;
    m_controlOptions[control] = option;
}

// With true, copies m_options into the check boxes; with false, copies the boxes back. Options
// without a connected box are skipped on the way in and keep their values on the way out.
// Connected controls that are not check boxes are passed over both ways.
void ImportDlg::syncWithOptions(bool toControls)
{
    if (toControls) {
        for (auto const& [option, value] : m_options) {
            auto const found = m_optionControls.find(option);
            if (found == m_optionControls.end())
                continue;
            // The maps hold pointers to const controls, so the const is cast away to set the tick.
            // SetValue sends no event, so OnImportTasksClick does not run here and the enabled
            // state of the relationships box stays as it was.
            if (auto* box = dynamic_cast<wxCheckBox*>(const_cast<wxControl*>(found->second)))
                box->SetValue(value);
        }
        return;
    }
    for (auto const& [control, option] : m_controlOptions) {
        if (auto const* box = dynamic_cast<wxCheckBox const*>(control))
            m_options[option] = box->GetValue();
    }
}

// Fills the summary, the task list and the information page from m_projectFile. Both m_projectFile
// and m_fileName must be set first: without a file nothing changes, and the ending of the name
// decides which format's rules and texts apply.
void ImportDlg::syncWithProjectFile()
{
    if (m_projectFile == nullptr)
        return;
    mpp::project_file const& file = *m_projectFile;
    // Cleared first so that a second call does not list the calendars twice. These names are what
    // choose later passes on as the calendars to import.
    m_calendarNames.clear();
    for (auto const& entry : file.calendars)
        m_calendarNames.push_back(wxString::FromUTF8(entry.first));

    // The project's own summary row becomes no activity: it is neither counted nor listed.
    bool const xml = endsWithNoCase(m_fileName, "XML");
    // The rows are written when shown, from the file's record, which outlives the dialog.
    auto tasks = std::make_shared<std::vector<mpp::project_task const*>>();
    tasks->reserve(file.tasks.size());
    // `ids` and `tasks` grow together in the loop below, so one row number indexes both. Map
    // entries without a task are left out as well: 12 entries of which one is empty and one is the
    // summary row give 10 rows and a count of 10.
    auto ids = std::make_shared<std::vector<std::int32_t>>();
    ids->reserve(file.tasks.size());
    for (auto const& [uid, task] : file.tasks) {
        if (!task || qvlexch::projectSummaryRow(*task, xml))
            continue;
        ids->push_back(uid);
        tasks->push_back(task.get());
    }
    // The list keeps this function and calls it while painting, long after this method has
    // returned. The captured shared pointers keep both vectors alive until then; the tasks they
    // point to still belong to the file.
    m_availableTasks->setRows(ids->size(), [ids, tasks](std::size_t row) {
        mpp::project_task const* const task = (*tasks)[row];
        return wxString::Format("%d - %s", (*ids)[row], wxString::FromUTF8(task ? task->name : std::string()));
    });

    wxString name = wxString::FromUTF8(file.title);
    // Without a title the file's name stands in, less its four-character extension: "Plan.XML" is
    // shown as "Plan". The test ignores case, and names without ".xml" stay whole.
    if (name.empty()) {
        name = wxString::FromUTF8(file.name);
        if (name.Lower().Contains(".xml"))
            name.RemoveLast(4);
    }
    // Ampersands show as themselves, not as mnemonics.
    name.Replace("&", "&&");
    m_projectName->SetLabel(name);
    m_taskCount->SetLabel(wxString::Format("%d", static_cast<int>(ids->size())));
    m_calendarCount->SetLabel(wxString::Format("%d", static_cast<int>(file.calendars.size())));

    bool const mpx = endsWithNoCase(m_fileName, "MPX");
    // For "plan.mpx" this shows texts 0, 2, 3 and 4; for a name with another ending it shows 1, 5
    // and 6.
    for (size_t i = 0; i < m_information.size(); ++i)
        m_information[i]->Show(ForMpx[i] == mpx);
    // Changed labels and hidden texts need a new layout. The name label sits in the band and the
    // band in the white panel, hence two parents up; the information page follows, then the dialog
    // itself.
    m_projectName->GetParent()->GetParent()->Layout();
    m_information[0]->GetParent()->Layout();
    Layout();
}

// Relationships make no sense without tasks, so unticking tasks remembers the relationships tick,
// clears it and greys the box; ticking tasks again brings the remembered state back. Because the
// box is cleared and not just disabled, OK then stores relationships as off.
void ImportDlg::OnImportTasksClick(wxCommandEvent& event)
{
    if (event.IsChecked()) {
        m_taskRelationships->Enable(true);
        m_taskRelationships->SetValue(m_savedRelationships);
    } else {
        m_savedRelationships = m_taskRelationships->GetValue();
        m_taskRelationships->SetValue(false);
        m_taskRelationships->Enable(false);
    }
    event.Skip();
}

void ImportDlg::OnOkClick(wxCommandEvent& event)
{
    // The ticks must be stored before Skip, which lets wxDialog's own OK handling go on to close
    // the dialog; choose reads m_options after that.
    syncWithOptions(false);
    event.Skip();
}

void ImportDlg::OnHelpClick(wxCommandEvent& event)
{
    // The callback is optional: with none set, the button shows no help.
    if (m_showHelp)
        m_showHelp(HelpSection);
    event.Skip();
}

wxBitmap ImportDlg::GetBitmapResource(wxString const&)
{
    return wxNullBitmap;
}

wxIcon ImportDlg::GetIconResource(wxString const&)
{
    return wxNullIcon;
}

// Runs the dialog and returns false on cancel, leaving `choices` untouched. Otherwise the options
// come from m_options, which OnOkClick has just filled, and the scheduling tick from its box. The
// path and file are set between construction and syncWithProjectFile, which needs both.
bool ToolkitPrjconvImportDialog::choose(wxString const& path, mpp::project_file const& file,
                                        qvlimp::PrjconvImportChoices& choices)
{
    ImportDlg dialog(m_parent ? m_parent() : nullptr);
    dialog.setHelp(m_showHelp);
    dialog.m_fileName = path;
    dialog.m_projectFile = &file;
    dialog.syncWithProjectFile();
    if (dialog.ShowModal() == wxID_CANCEL)
        return false;
    choices.options = dialog.m_options;
    choices.calendars = dialog.getCalendarImportList();
    choices.overrideBaseCalendar = dialog.overrideBaseCalendar();
    // overrideBaseCalendar returns false in this dialog, so baseCalendar keeps the value the
    // caller gave it.
    if (choices.overrideBaseCalendar)
        choices.baseCalendar = dialog.m_baseCalendarChoice->GetStringSelection();
    choices.scheduleAfterImport = dialog.m_scheduleAfterImport->GetValue();
    return true;
}
