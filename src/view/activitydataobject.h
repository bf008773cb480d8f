#pragma once

// The clipboard carriers of copied activities, under the format "schedule/activity". The clipboard object
// holds a bundle (document/activitybundle.h) and hands the clipboard its XML text: eight spaces, the text,
// its NUL and eight NULs, so that the byte count is the text's length plus 17. On paste an empty object is
// filled by the clipboard; bytes that are not a whole bundle are refused with the reason kept for the user.
//
// The second carrier moves plain activities between windows of one running program by drag and drop, over
// the same text.

#include <memory>
#include <vector>

#include <wx/dataobj.h>
#include <wx/dnd.h>

#include "document/activitybundle.h"

// The one format both carriers use.
wxDataFormat const& activity_data_format();

class SimpleActivityDataObject : public wxDataObjectSimple {
public:
    SimpleActivityDataObject();
    // Takes the containers over (the caller's are left empty), shares the resource library and the default
    // calendar, and re-points the library's assignments at its own activity copies.
    SimpleActivityDataObject(std::vector<Activity>&& activities, std::vector<Relationship>&& relationships,
                             ActivityBundle::CodeAssignments&& codes, UserDefinedFieldLibrary&& fields,
                             std::shared_ptr<ResourceLibrary> const& resources,
                             ActivityBundle::CalendarsByName&& calendars,
                             std::shared_ptr<schedule::Calendar> const& defaultCalendar,
                             ActivityBundle::ActivityCalendars&& activityCalendars,
                             ActivityBundle::NetworkLines&& networkLines);

    // Over a gathered bundle (gather_activity_bundle), taken over whole.
    explicit SimpleActivityDataObject(ActivityBundle&& bundle);
    // Over the text of a bundle already written (write_activity_bundle): a copy of many activities is then
    // never held twice. The bundle is read back from the text only when someone asks for it.
    static SimpleActivityDataObject* overText(std::string&& xml);

    size_t GetDataSize() const override;
    bool GetDataHere(void* buffer) const override;
    // False, with the reason in error(), for bytes that are not a whole bundle; the object is then empty.
    bool SetData(size_t size, void const* bytes) override;

    // Fills the cached text once; later calls keep it.
    void generateXml() const;
    bool parseXml(void const* bytes, size_t size);

    ActivityBundle& bundle()
    {
        readText();
        return m_bundle;
    }
    ActivityBundle const& bundle() const
    {
        readText();
        return m_bundle;
    }
    std::string const& xmlText() const { return m_xml; }
    wxString const& error() const { return m_error; }

private:
    void readText() const;

    // Empty while only the text is held (overText) and nobody asked for the bundle.
    mutable ActivityBundle m_bundle;
    // The text with its NUL, generated on the first request.
    mutable std::string m_xml;
    // The bundle is still to be read from the text.
    mutable bool m_textOnly = false;
    wxString m_error;
};

// Activities by drag and drop within one running program.
class ActivityDataObject : public wxDataObject {
public:
    // With activities, a copy of them; with null, nothing.
    explicit ActivityDataObject(std::vector<Activity> const* activities = nullptr);
    ~ActivityDataObject() override;

    // A new vector of the activities in the bytes; null when they are not a readable bundle.
    static std::vector<Activity>* New(void const* bytes, size_t size);
    // Appends copies of the held activities and holds nothing afterwards; false when nothing was held.
    bool GetActivities(std::vector<Activity>& out);

    wxDataFormat GetPreferredFormat(Direction direction = Get) const override;
    size_t GetFormatCount(Direction direction = Get) const override;
    void GetAllFormats(wxDataFormat* formats, Direction direction = Get) const override;
    size_t GetDataSize(wxDataFormat const& format) const override;
    bool GetDataHere(wxDataFormat const& format, void* buffer) const override;
    bool SetData(wxDataFormat const& format, size_t size, void const* bytes) override;

private:
    std::string const& text() const;

    wxDataFormat m_formatActivity;
    std::unique_ptr<std::vector<Activity>> m_activities;
    mutable std::string m_text;
};

// A window that takes activities dropped on it.
class ActivityDropTargetWindow {
public:
    virtual ~ActivityDropTargetWindow() = default;
    virtual bool onDropTarget(int x, int y, std::vector<Activity>* activities);
    virtual bool onDragOver(int x, int y, std::vector<Activity>* activities);
};

class ActivityDropTarget : public wxDropTarget {
public:
    explicit ActivityDropTarget(ActivityDropTargetWindow* window);

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult suggested) override;
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult suggested) override;
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult suggested) override;
    void OnLeave() override;

private:
    ActivityDataObject* m_object;
    ActivityDropTargetWindow* m_window;
};
