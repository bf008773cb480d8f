#pragma once

// What a pane holds typed and has not entered, and the two moments every such pane goes through alike: while
// it enters its typing (a walk asking meanwhile waits for it), and after the keyboard moved (where it went is
// known once the move is over, and one move is looked at once, however often it is told).

#include <functional>
#include <utility>

#include <boost/optional.hpp>
#include <wx/event.h>

// A look at where the keyboard went, once the move under way is over.
class KeyboardMoveLook {
public:
    // `look` once the move is over; a move told again before that is the same move.
    void lookOnce(wxEvtHandler& pane, std::function<void()> look)
    {
        if (m_waiting)
            return;
        m_waiting = true;
        pane.CallAfter([this, look = std::move(look)] {
            m_waiting = false;
            look();
        });
    }

private:
    bool m_waiting = false;
};

template <typename Typed> class HeldTyping {
public:
    bool holds() const { return m_typed.has_value(); }
    explicit operator bool() const { return holds(); }
    Typed const& operator*() const { return *m_typed; }
    Typed const* operator->() const { return m_typed.get_ptr(); }
    Typed* operator->() { return m_typed.get_ptr(); }
    void hold(Typed typed) { m_typed = std::move(typed); }
    void drop() { m_typed.reset(); }

    // While the pane enters what it holds, or says why it cannot.
    bool entering() const { return m_entering; }
    class Entering {
    public:
        explicit Entering(HeldTyping& held) : m_flag(held.m_entering), m_before(held.m_entering)
        {
            m_flag = true;
        }
        ~Entering() { m_flag = m_before; }
        Entering(Entering const&) = delete;
        Entering& operator=(Entering const&) = delete;

    private:
        bool& m_flag;
        bool m_before;
    };

    // `look` once the move of the keyboard under way is over, when the pane then holds typing it is not
    // entering.
    void lookOnceMoved(wxEvtHandler& pane, std::function<void()> look)
    {
        if (!holds() || m_entering)
            return;
        m_look.lookOnce(pane, [this, look = std::move(look)] {
            if (holds() && !m_entering)
                look();
        });
    }

private:
    boost::optional<Typed> m_typed;
    bool m_entering = false;
    KeyboardMoveLook m_look;
};
