/*
 * Holds the one process-wide notifier and falls back to logging while none is installed.
 */
#include "model/notifier.h"

#include <glog/logging.h>

namespace {

class LoggingNotifier : public ModelNotifier {
public:
    void showMessage(wxString const& caption, wxString const& text) override
    {
        LOG(WARNING) << caption.utf8_string() << ": " << text.utf8_string();
    }
};

std::shared_ptr<ModelNotifier>& installed()
{
    static std::shared_ptr<ModelNotifier> notifier;
    return notifier;
}

} // namespace

// The reference does not keep an installed notifier alive, so fetch it for each message instead of
// storing it across a setModelNotifier() call.
ModelNotifier& modelNotifier()
{
    static LoggingNotifier fallback;
    std::shared_ptr<ModelNotifier> const& notifier = installed();
    return notifier ? *notifier : fallback;
}

std::shared_ptr<ModelNotifier> setModelNotifier(std::shared_ptr<ModelNotifier> notifier)
{
    std::shared_ptr<ModelNotifier> previous = installed();
    installed() = std::move(notifier);
    return previous;
}
