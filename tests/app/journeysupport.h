#pragma once

// What the journeys through the real main window do again and again: answer or record the message boxes,
// open a project in the main frame, send it menu commands, pick an activity, and close it again.

#include <initializer_list>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/date_time/gregorian/greg_date.hpp>
#include <boost/date_time/posix_time/ptime.hpp>

#include <gtest/gtest.h>
#include <wx/defs.h>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "document/messagebox.h"

class ActivityManager;
class AssignResources;
class Column;
class EditActivity;
class ProjectDocument;
class ProjectManager;
class ProjectView;
class Storepoint;
class wxDocument;
class wxGrid;
class wxListView;
class wxTextCtrl;
class wxWindow;

namespace journey {

// A message-box handler that fails the test on any message and answers OK.
MessageBoxHandler failOnMessages();
// A message-box handler that keeps each caption and answers `answer`.
MessageBoxHandler keepCaptions(std::vector<wxString>& captions, int answer = wxOK);
// A message-box handler that keeps each message as "caption: text" and answers OK.
MessageBoxHandler keepMessages(std::vector<wxString>& messages);

// The command event the control sends when it is clicked (or changed, for another type), through its
// handlers.
void click(wxWindow* control, wxEventType type = wxEVT_BUTTON);
// A click on the window's button of that id; the test fails when there is none.
void press(wxWindow* window, int id);
// The button event of that id sent to the window's own handlers, whether the button is there or not.
void sendButton(wxWindow& window, int id);
// Selects the rows of the list whose first column is the name (none for an empty name), each change sent as a
// click sends it.
void selectOnly(wxListView* list, wxString const& name);

// Opens the project file in the main frame as File > Open does, without questions; the test fails when no
// project view comes of it.
void openProject(wxString const& path, ProjectDocument*& document, ProjectView*& view);
// Closes the project (when there is one) without asking, and lets the application handle what the closing
// left for it.
void closeProject(ProjectDocument* document);
// A menu command as the view's frame receives it from its menu bar.
void command(ProjectView* view, int id);
// The activity picked in the table, as a click selects and focuses it.
void pick(ProjectView* view, char const* id);
// Where the activity's cell of the table column lies on the screen, as the table draws it now; the test fails
// when the table shows no such cell.
wxPoint tableCell(ProjectView* view, char const* id, std::shared_ptr<Column> const& column);
// What the project's table shows in the column of that header for the activity, as the table draws it; the
// test fails when the table has no such column.
wxString cellText(ProjectDocument& document, wxString const& header, char const* id);
// The middle of a cell of the grid on the screen.
wxPoint gridCell(wxGrid* grid, int row, int col);
// The middle of a part of the activity's node, on the screen, as the network draws it now (a part in
// MR_NetworkActivity's numbering: its bar, its duration, ...), the node scrolled into the chart's window first
// when it lies beyond it; no point when the network shows no such node.
wxPoint nodePart(ProjectView* view, wxString const& id, int part);
// The text control of the grid's open cell editor; null while no cell is being edited.
wxTextCtrl* openCellText(wxGrid* grid);

// Saves the project to the file and opens the file as File > Open does; null when it does not open.
ProjectDocument* saveAndOpen(ProjectManager& project, std::string const& file);
// Closes every open document without asking to save it, and lets the toolkit handle what that left.
void closeAllDocuments();
// A menu command sent to the document's project view, then the toolkit handles what it left; the test
// fails when the document has no project view.
void choose(wxDocument* document, int id);
// The project opened last, other than this one; null when there is none.
ProjectDocument* newestOtherThan(wxDocument const* document);
// The activities of the project's active storepoint.
ActivityManager& activities(wxDocument* document);

// Gives the activity 16 hours of the labour resource "Crew" (10 men, 8 hours a day), added to the library.
void assignCrew(ActivityManager& manager, char const* id);

// The window's class, label and place on the screen, for a test's message.
std::string placeOf(wxWindow const* window);
// Where the window lies on the screen. A box lies at its place in its parent's client area: its own screen
// rectangle starts where its client area does, below its label.
wxRect screenRectOf(wxWindow const* window);
// What of the window shows on the screen: its rectangle within the client areas of all its parents and within
// the area (the display's work area).
wxRect shownPart(wxWindow const* window, wxRect const& area);
// The windows within the window, at any depth, of which some part shows within the area.
void shownWindows(wxWindow* window, wxRect const& area, std::vector<wxWindow*>& found);
// Where the user turns the wheel to scroll the pane: over the pane between its controls where it shows some
// of itself, else over the middle of what it shows (a list there passes the turns on once it is at its end);
// never over a field, whose value a turn could change.
wxPoint wheelPointOf(wxWindow* pane, wxRect const& area);

// Shows the view's panes of these names, as their View menu commands do.
void showPanes(ProjectView* view, std::initializer_list<char const*> names);
// The constraint type of that text chosen in the activity editor, as its list sends the choice; the test
// fails when the list does not offer it.
void chooseConstraint(EditActivity& editor, wxString const& text);

// Every date and float the schedule gives one activity: two schedules of the same activities compare equal
// when each activity has the same of all.
struct ScheduledDates {
    int type = 0;
    boost::posix_time::ptime currentStart, currentFinish, earlyStart, earlyFinish, lateStart, lateFinish,
        actualStart, actualFinish;
    int totalFloat = 0, freeFloat = 0, floatUnit = 0;

    bool operator==(ScheduledDates const& other) const;
};
std::ostream& operator<<(std::ostream& out, ScheduledDates const& dates);
// Each activity's, by ID.
std::map<std::string, ScheduledDates> scheduledDates(ActivityManager const& manager);

} // namespace journey

// A journey through one project of the file at m_path, opened in the main frame, its message boxes answered by
// the handler the journey installs in place of m_previous; at its end the project is closed and the handler
// put back.
class ProjectJourney : public ::testing::Test {
protected:
    void TearDown() override
    {
        journey::closeProject(m_document);
        setMessageBoxHandler(m_previous);
    }
    void open() { journey::openProject(m_path, m_document, m_view); }
    void command(int id) { journey::command(m_view, id); }
    void pick(char const* id) { journey::pick(m_view, id); }
    // The activities of the open project's active storepoint.
    ActivityManager& manager() const;
    // The storepoint's activities scheduled from the day, which becomes the project's start and data date;
    // the project saved to m_path and opened.
    void openScheduled(ProjectManager& project, Storepoint& storepoint, boost::gregorian::date const& start);
    // The view's Resources pane; null when it has none.
    AssignResources* resourcesPane() const;
    // The total field of the Resources pane's row, when it lists one resource; null otherwise.
    wxTextCtrl* onlyRowTotal() const;

    std::string m_path;
    ProjectDocument* m_document = nullptr;
    ProjectView* m_view = nullptr;
    MessageBoxHandler m_previous;
};
