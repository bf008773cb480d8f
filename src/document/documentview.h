#pragma once

// What the project document asks of its view; the project view implements it beside the toolkit's view.

#include "document/pendingtyping.h"

class ProjectStatusBar;

class DocumentView {
public:
    virtual ~DocumentView() = default;

    // True while the user steps through the CPM checker's findings.
    virtual bool isCPMCheckingMode() const = 0;
    // The status bar of the view's frame; null while the view has none.
    virtual ProjectStatusBar* getStatusBar() const = 0;
    // The document is about to let go of its contents: whatever still reads them outside the view's own
    // windows (a print preview) closes first.
    virtual void documentClosing() {}
    // Enters the typing every pane of the view holds and has not entered (before a save or a close: the
    // project holds it, and closing asks about it). Refused: said as asked, and kept where it was typed.
    virtual TypingEntry commitPendingTyping(TypingRefusals how) = 0;
    // What the last walk that could not ask (TypingRefusals::Unsaid) left out.
    virtual std::vector<TypingLeftOut> typingLeftOut() const { return {}; }
    // Whether a pane of the view holds typing not entered yet.
    virtual bool holdsPendingTyping() const { return false; }
};
