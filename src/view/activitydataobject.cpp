/*
 * Turns activities into bundle XML and back for the clipboard and for drag and drop. On the way
 * out both carriers write their text at the first request and cache it, so the size query and the
 * copy that follows see the same bytes. On the way in the bytes are parsed at once, and a parse
 * error becomes a false or null result instead of leaving as an exception. The drop target owns
 * one carrier that each drop fills and empties again.
 */
#include "view/activitydataobject.h"

#include <cstring>

#include <glog/logging.h>
#include <wx/log.h>

#include "model/resources.h"

namespace {

// GetDataSize and GetDataHere both build on these two widths and must agree, or the copy would
// overrun the buffer allotted for it.
constexpr std::size_t kLead = 8;
constexpr std::size_t kTrail = 8;

} // namespace

wxDataFormat const& activity_data_format()
{
    // Built at the first call rather than during static initialisation, then shared by all
    // callers.
    static wxDataFormat const format("schedule/activity");
    return format;
}

// ---- SimpleActivityDataObject

SimpleActivityDataObject::SimpleActivityDataObject() : wxDataObjectSimple(activity_data_format()) {}

SimpleActivityDataObject::SimpleActivityDataObject(
    std::vector<Activity>&& activities, std::vector<Relationship>&& relationships,
    ActivityBundle::CodeAssignments&& codes, UserDefinedFieldLibrary&& fields,
    std::shared_ptr<ResourceLibrary> const& resources, ActivityBundle::CalendarsByName&& calendars,
    std::shared_ptr<schedule::Calendar> const& defaultCalendar,
    ActivityBundle::ActivityCalendars&& activityCalendars, ActivityBundle::NetworkLines&& networkLines)
    : wxDataObjectSimple(activity_data_format()),
      m_bundle(std::move(activities), std::move(relationships), std::move(codes), std::move(fields),
               resources, std::move(calendars), defaultCalendar, std::move(activityCalendars),
               std::move(networkLines))
{
}

SimpleActivityDataObject::SimpleActivityDataObject(ActivityBundle&& bundle)
    : wxDataObjectSimple(activity_data_format()), m_bundle(std::move(bundle))
{
}

// The NUL is added here because generateXml, which otherwise adds it, leaves a text that is
// already there alone. That also lets the clipboard be served without the bundle ever being read.
// The caller owns the returned object.
SimpleActivityDataObject* SimpleActivityDataObject::overText(std::string&& xml)
{
    auto* const data = new SimpleActivityDataObject();
    data->m_xml = std::move(xml);
    data->m_xml.push_back('\0');
    data->m_textOnly = true;
    return data;
}

void SimpleActivityDataObject::readText() const
{
    if (!m_textOnly)
        return;
    // Cleared before parsing, so a text that fails to parse is reported once and not tried again
    // at each call of bundle().
    m_textOnly = false;
    try {
        m_bundle.parseXml(m_xml.data(), m_xml.size());
    } catch (ActivityBundleError const& error) {
        LOG(ERROR) << "The copied activities do not read back: " << error.what();
    }
}

void SimpleActivityDataObject::generateXml() const
{
    if (!m_xml.empty())
        return;
    m_xml = m_bundle.generateXml();
    m_xml.push_back('\0');
}

// For a text of 100 bytes m_xml holds 101 with its NUL, and the size is 8 + 101 + 8 = 117.
size_t SimpleActivityDataObject::GetDataSize() const
{
    generateXml();
    return kLead + m_xml.size() + kTrail;
}

// The buffer must have room for GetDataSize() bytes. The text is generated here too, so the call
// does not depend on the size having been asked for first.
bool SimpleActivityDataObject::GetDataHere(void* buffer) const
{
    generateXml();
    auto* const out = static_cast<char*>(buffer);
    std::memset(out, ' ', kLead);
    std::memcpy(out + kLead, m_xml.data(), m_xml.size());
    std::memset(out + kLead + m_xml.size(), '\0', kTrail);
    return true;
}

bool SimpleActivityDataObject::parseXml(void const* bytes, size_t size)
{
    // The old text goes first, so that generateXml writes the new bundle later, and the flag goes
    // with it, so that bundle() does not try to read from the emptied text.
    m_xml.clear();
    m_textOnly = false;
    m_error.clear();
    try {
        // Null bytes count as length zero whatever size says, which leaves the refusal to the
        // parser.
        m_bundle.parseXml(static_cast<char const*>(bytes), bytes != nullptr ? size : 0);
        return true;
    } catch (ActivityBundleError const& error) {
        m_error = wxString::FromUTF8(error.what());
        LOG(WARNING) << "Refused the clipboard's activities: " << error.what();
        return false;
    }
}

bool SimpleActivityDataObject::SetData(size_t size, void const* bytes)
{
    return parseXml(bytes, size);
}

// ---- ActivityDataObject

ActivityDataObject::ActivityDataObject(std::vector<Activity> const* activities)
{
    m_formatActivity.SetId("schedule/activity");
    if (activities != nullptr)
        m_activities = std::make_unique<std::vector<Activity>>(*activities);
}

ActivityDataObject::~ActivityDataObject() = default;

// The cache is filled only while activities are held; with none the text stays empty and
// GetDataSize answers 0. Unlike the clipboard carrier, this one puts no padding around the text
// and its NUL.
std::string const& ActivityDataObject::text() const
{
    if (m_text.empty() && m_activities) {
        ActivityBundle bundle;
        bundle.activities = *m_activities;
        m_text = bundle.generateXml();
        m_text.push_back('\0');
    }
    return m_text;
}

std::vector<Activity>* ActivityDataObject::New(void const* bytes, size_t size)
{
    ActivityBundle bundle;
    try {
        bundle.parseXml(static_cast<char const*>(bytes), bytes != nullptr ? size : 0);
    } catch (ActivityBundleError const& error) {
        LOG(WARNING) << "Dropped data that holds no activities: " << error.what();
        return nullptr;
    }
    // Ownership passes to the caller; SetData puts the vector straight into its unique_ptr.
    return new std::vector<Activity>(std::move(bundle.activities));
}

bool ActivityDataObject::GetActivities(std::vector<Activity>& out)
{
    if (!m_activities)
        return false;
    // Appends, so what out already holds stays. The cached text is dropped together with the
    // activities, or text() would go on serving activities that were handed over.
    out.insert(out.end(), m_activities->begin(), m_activities->end());
    m_activities.reset();
    m_text.clear();
    return true;
}

wxDataFormat ActivityDataObject::GetPreferredFormat(Direction) const
{
    return m_formatActivity;
}

size_t ActivityDataObject::GetFormatCount(Direction) const
{
    return 1;
}

void ActivityDataObject::GetAllFormats(wxDataFormat* formats, Direction) const
{
    formats[0] = m_formatActivity;
}

size_t ActivityDataObject::GetDataSize(wxDataFormat const& format) const
{
    if (format != m_formatActivity) {
        LOG(ERROR) << "Invalid format for copy & paste";
        return 0;
    }
    return text().size();
}

bool ActivityDataObject::GetDataHere(wxDataFormat const& format, void* buffer) const
{
    if (format != m_formatActivity) {
        LOG(ERROR) << "Invalid format for copy & paste.";
        return false;
    }
    if (!m_activities) {
        LOG(ERROR) << "Activities not initialized for copy";
        return false;
    }
    std::memcpy(buffer, text().data(), text().size());
    return true;
}

bool ActivityDataObject::SetData(wxDataFormat const& format, size_t size, void const* bytes)
{
    if (format != m_formatActivity) {
        wxFAIL_MSG("unsupported format");
        return false;
    }
    // New data replaces the old even when it cannot be read: the object then holds nothing and the
    // result is false.
    m_text.clear();
    m_activities.reset(New(bytes, size));
    return m_activities != nullptr;
}

// ---- Drop target

bool ActivityDropTargetWindow::onDropTarget(int, int, std::vector<Activity>*)
{
    return false;
}

bool ActivityDropTargetWindow::onDragOver(int, int, std::vector<Activity>*)
{
    return false;
}

ActivityDropTarget::ActivityDropTarget(ActivityDropTargetWindow* window)
    : m_object(new ActivityDataObject(nullptr)), m_window(window)
{
    // The base class takes ownership of the data object and deletes it; m_object is only a typed
    // pointer to the same object and must not be deleted here.
    SetDataObject(m_object);
}

wxDragResult ActivityDropTarget::OnEnter(wxCoord x, wxCoord y, wxDragResult suggested)
{
    return OnDragOver(x, y, suggested);
}

wxDragResult ActivityDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult suggested)
{
    // The data arrives only with the drop: while dragging over, the window is told of no activities.
    std::vector<Activity> activities;
    m_object->GetActivities(activities);
    if (m_window != nullptr)
        m_window->onDragOver(x, y, &activities);
    return suggested;
}

wxDragResult ActivityDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult suggested)
{
    // GetData has the toolkit fill m_object through SetData, so the activities can be fetched only
    // after it succeeds. Fetching them empties the object again, ready for the next drag.
    if (!GetData()) {
        wxLogError("Failed to get drag and drop data");
        return wxDragNone;
    }
    std::vector<Activity> activities;
    m_object->GetActivities(activities);
    if (m_window != nullptr)
        m_window->onDropTarget(x, y, &activities);
    return suggested;
}

void ActivityDropTarget::OnLeave() {}
