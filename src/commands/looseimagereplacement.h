#pragma once

#include <memory>

#include "commands/boundschedule.h"

class CommandContext;
class LooseImage;

// The part the move and the resize of a loose image share: the image under an id replaced by one of two
// kept copies. A replacement the layout refuses fails.
class LooseImageReplacement {
public:
    // The old image is the layout's; none of that id leaves the replacement invalid.
    LooseImageReplacement(LooseImage const& newImage, int id, CommandContext* context, char const* command);
    LooseImageReplacement(LooseImage const& newImage, int id, LooseImage const& oldImage,
                          CommandContext* context);
    ~LooseImageReplacement();

    // Installs the new image (forward) or the old one; invalidText is logged when the replacement is invalid.
    bool apply(bool forward, char const* invalidText, char const* reason);

private:
    bool m_valid = false;
    int m_id;
    std::unique_ptr<LooseImage> m_old;
    std::unique_ptr<LooseImage> m_new;
    CommandContext* m_context;
    BoundSchedule m_schedule;
};
