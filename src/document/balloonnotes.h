#pragma once

// Speech-balloon messages pinned to a point of the chart, chiefly the CPM checker's findings with their
// Recheck, Explain, Skip and Stop buttons, and the project's notepad that owns them. Drawing a note belongs
// to the visualizer; the organisations give notes their vertical origins.

#include <cstdint>
#include <functional>
#include <vector>

#include <boost/signals2/connection.hpp>
#include <boost/signals2/signal.hpp>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "layout/organizations.h"

class Activity;
class BalloonNoteEvent;

enum BalloonNoteType : std::int32_t { BN_ALL = 0, BN_CPMCHECKER = 2 };

// The finding a CPM-checker note shows.
enum CPMBalloonNoteType : std::int32_t {
    CPM_OPEN_START = 0,
    CPM_OPEN_FINISH = 1,
    CPM_EXCESSIVE_FREE_FLOAT = 2,
    CPM_EXCESSIVE_TOTAL_FLOAT = 3,
    CPM_EXCESSIVE_DURATION = 4,
    CPM_EXCESSIVE_LAG = 5,
    CPM_UNEXPLAINED_CONSTRAINT = 6
};

// Style bits of a note: placement preferences and buttons. A pressed button is known by its bit.
enum BalloonNoteStyle : int {
    BN_CENTER_BUTTONS = 0x1,
    BN_ABOVE = 0x2,
    BN_BELOW = 0x4,
    BN_LEFT = 0x8,
    BN_RIGHT = 0x10,
    BN_YES = 0x100,
    BN_NO = 0x200,
    BN_OK = 0x400,
    BN_CANCEL = 0x800,
    BN_RECHECK = 0x1000,
    BN_EXPLAIN = 0x2000,
    BN_SKIP = 0x4000,
    BN_STOP = 0x10000
};

constexpr int BN_PLACEMENT_MASK = BN_ABOVE | BN_BELOW | BN_LEFT | BN_RIGHT;
constexpr int BN_BUTTON_MASK = 0xFFF00;

// What the CPM checker's buttons ask of the view that runs the checker.
class CpmCheckerView {
public:
    virtual ~CpmCheckerView() = default;
    virtual void cpmRecheck() = 0;
    // True when an explanation was stored.
    virtual bool cpmExplain(CPMBalloonNoteType type, Activity const* activity) = 0;
    virtual void cpmNext(bool advance) = 0;
    virtual void stopCPMChecker() = 0;
};

class BalloonNote {
public:
    BalloonNote(BalloonNoteType type, int style);
    virtual ~BalloonNote() = default;
    BalloonNote(BalloonNote const&) = delete;
    BalloonNote& operator=(BalloonNote const&) = delete;

    // A plain note cannot act on a press: an assertion and false.
    virtual bool processEvent(BalloonNoteEvent& event);
    // The same buttons (placement bits ignored), type, title and text.
    virtual bool isSameAs(BalloonNote& other);
    // The point the note's tail points at; a plain note has none, (-1, -1). The mapper is the visualizer's
    // date-to-x scale.
    virtual wxPoint getOrigin(DateMapper const& mapper, ViewLayout view) const;

    BalloonNoteType getType() const { return m_type; }
    int getStyle() const { return m_style; }
    void setStyle(int style) { m_style = style; }
    wxString const& getTitle() const { return m_title; }
    wxString const& getText() const { return m_text; }
    void setTitle(wxString const& title) { m_title = title; }
    void setText(wxString const& text) { m_text = text; }
    bool isOriginSet() const { return m_originSet; }
    bool isHandled() const { return m_handled; }
    void setHandled(bool handled) { m_handled = handled; }

protected:
    int m_style;
    wxString m_title;
    wxString m_text;
    BalloonNoteType m_type;
    bool m_originSet = false;
    bool m_handled = false;
};

// A CPM-checker finding on one activity.
class BN_CPM : public BalloonNote, public CpmNoteAnchor {
public:
    // Recheck, Skip and Stop are added to the style. The activity is never null.
    BN_CPM(Activity const* activity, CPMBalloonNoteType cpmType, int style);

    bool processEvent(BalloonNoteEvent& event) override;
    // The same finding on the same activity.
    bool isSameAs(BalloonNote& other) override;
    wxPoint getOrigin(DateMapper const& mapper, ViewLayout view) const override;

    Activity const* activity() const override { return m_activity; }
    void setOrigin(int origin, ViewLayout view) override;
    CPMBalloonNoteType getCpmType() const { return m_cpmType; }

    static wxString titleOf(CPMBalloonNoteType type);
    static wxString adviceOf(CPMBalloonNoteType type);

    Activity const* m_activity;

private:
    CPMBalloonNoteType m_cpmType;
    int m_networkOrigin = 0;
    int m_barchartOrigin = 0;
};

// The project's notes, owned, in the order they were pushed.
class BalloonNotepad {
public:
    using NotesDeleted = boost::signals2::signal<void(std::vector<BalloonNote const*> const&)>;

    BalloonNotepad() = default;
    BalloonNotepad(BalloonNotepad const&) = delete;
    BalloonNotepad& operator=(BalloonNotepad const&) = delete;
    ~BalloonNotepad();

    // Takes the note unless an equal one is there; then false, and the caller keeps the note.
    bool pushBalloonNote(BalloonNote* note);
    // Appends the notes of the type, every note for BN_ALL; the notepad keeps them.
    bool getBalloonNotes(std::vector<BalloonNote*>& out, BalloonNoteType type) const;
    bool processEvent(BalloonNoteEvent& event);
    // Deletes every CPM-checker note; the others keep their order.
    void clearCPMNotes();
    // The CPM-checker notes, for the organisations to anchor.
    std::vector<CpmNoteAnchor*> cpmNotes() const;

    // Called with the notes about to be deleted, while they still exist: whoever keeps a note's address
    // (the mouse regions of the last paint) drops it here.
    boost::signals2::connection subscribeNotesDeleted(NotesDeleted::slot_type const& slot);

private:
    std::vector<BalloonNote*> m_notes;
    NotesDeleted m_notesDeleted;
};

// A pressed balloon button on its way from the chart to the notepad.
class BalloonNoteEvent : public wxCommandEvent {
public:
    BalloonNoteEvent();
    BalloonNoteEvent(BalloonNote* note, int button, CpmCheckerView* view);
    BalloonNoteEvent(BalloonNoteEvent const& other) = default;

    wxEvent* Clone() const override { return new BalloonNoteEvent(*this); }

    BalloonNote* getBalloonNote() const { return m_note; }
    int getButton() const { return m_button; }
    CpmCheckerView* getView() const { return m_view; }

private:
    int m_button = 0;
    BalloonNote* m_note = nullptr;
    CpmCheckerView* m_view = nullptr;

    wxDECLARE_DYNAMIC_CLASS_NO_ASSIGN(BalloonNoteEvent);
};

wxDECLARE_EVENT(qvmEVT_BALLOON, BalloonNoteEvent);
