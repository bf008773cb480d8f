#pragma once

// A text whose copies share one buffer until one of them is given a new value. The project's title can be
// as long as a file allows, and each layout's printed footer starts out with the same text; a wide string
// per holder would multiply the memory of a giant title by the number of layouts.

#include <memory>

#include <wx/string.h>

class SharedText {
public:
    SharedText() = default;
    explicit SharedText(wxString const& text) : m_text(std::make_shared<wxString const>(text)) {}
    SharedText& operator=(wxString const& text)
    {
        m_text = std::make_shared<wxString const>(text);
        return *this;
    }
    SharedText& operator+=(wxString const& more)
    {
        auto grown = std::make_shared<wxString>(str());
        *grown += more;
        m_text = std::move(grown);
        return *this;
    }

    // The UTF-8 text decoded straight into the one buffer it keeps; null reads as empty. Invalid UTF-8
    // reads as the toolkit's own conversion reads it.
    static SharedText fromUtf8(char const* text);
    // Whether the NUL-terminated UTF-8 text decodes to this text, without decoding it into a buffer.
    bool equalsUtf8(char const* text) const;

    wxString const& str() const { return m_text ? *m_text : empty_(); }
    operator wxString const&() const { return str(); }
    bool empty() const { return str().empty(); }
    std::size_t length() const { return str().length(); }
    void clear() { m_text.reset(); }
    // Whether both hold the very same buffer (an empty text shares with any other empty one).
    bool shares(SharedText const& other) const { return m_text == other.m_text; }

    friend bool operator==(SharedText const& a, SharedText const& b) { return a.shares(b) || a.str() == b.str(); }
    friend bool operator!=(SharedText const& a, SharedText const& b) { return !(a == b); }
    template <class T> friend bool operator==(SharedText const& a, T const& b) { return a.str() == b; }
    template <class T> friend bool operator==(T const& a, SharedText const& b) { return a == b.str(); }
    template <class T> friend bool operator!=(SharedText const& a, T const& b) { return !(a.str() == b); }
    template <class T> friend bool operator!=(T const& a, SharedText const& b) { return !(a == b.str()); }

private:
    static wxString const& empty_()
    {
        static wxString const none;
        return none;
    }

    std::shared_ptr<wxString const> m_text;
};
